#pragma once
// The scripted front end: no screen. Popups are answered from queues a test fills (and recorded
// with what was asked), printing, bitmaps, the clipboard and the wait cursor are recorded, and
// the display has a fixed size the test chooses. Thread-safe: the communication thread's popups
// are answered the same way.

#include "platform/ui/frontend.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace ui {

class ScriptedFrontEnd : public FrontEnd {
  public:
    enum class PopupKind { Message, Confirm, Prompt, FileSelect, PopupMenu };
    struct PopupRecord {
        PopupKind kind = PopupKind::Message;
        std::string title, text;
        std::string yesLabel, noLabel;                             // confirm
        int maxLength = 0;                                         // prompt
        FileSelectRequest fileRequest;                             // file select
        int menuBar = 0, menuId = 0, panel = 0, top = 0, left = 0; // popup menu
        std::string menuName;               // popup menu: the menu's name and its items' names
        std::vector<std::string> itemNames; // as shown (separators left out)
        bool scripted = false;              // an answer was queued (else the default was used)
        // The answer given: confirm ANSWER_*, prompt 1/0 (ok/cancel), file status, menu item.
        int answer = 0;
        std::string answerText; // prompt text or file path
    };
    struct PrintRecord {
        enum Kind { Panel, TextFile } kind = Panel;
        int panel = 0;
        std::string file; // panel file of the panel ("vermb1.uir"), or the text file path
        int number = 0;   // panel number
        std::string title;
        PrintOptions options;
        int result = OK;
        // Panel: each control's value as text at print time (numbers as "%.6g");
        // TextFile: the file's bytes.
        std::map<int, std::string> values;
        std::string contents;
    };
    struct ImageRecord {
        int panel = 0, ctrl = 0;
        bool includeLabel = false;
        std::string path; // "" for the clipboard
    };

    ScriptedFrontEnd();

    // --- script ---
    void setDisplaySize(int width, int height);
    void setMaxPanelSize(int width, int height); // default: the display size
    void setWorkArea(int width, int height);     // default: the display size
    void setMenuBarHeight(int pixels);
    // Answers used in order, one queue per popup kind. Messages are always acknowledged.
    void queueConfirm(int answer); // ANSWER_YES / ANSWER_NO
    void queuePrompt(const std::string& text);
    void queuePromptCancel();
    void queueFile(const std::string& path); // FILE_EXISTING when it exists, else FILE_NEW
    void queueFileCancel();
    void queuePopupMenuChoice(int item); // 0: dismissed
    void queuePrintDialog(bool print);   // answer of the next print dialog
    // Defaults when a queue is empty: confirm ANSWER_NO, prompt cancelled, file cancelled,
    // popup menu dismissed, print dialog printed.

    // --- records ---
    std::vector<PopupRecord> popups() const;
    std::vector<PopupRecord> messages() const; // only the message popups
    std::vector<PrintRecord> prints() const;
    std::vector<ImageRecord> images() const;
    std::vector<int> clipboardCopies() const; // panel of each clipboard copy (see images())
    bool waitCursor() const;
    int unansweredCount() const; // popups answered by a default
    void clearRecords();
    // Structural notifications seen, as "loaded 5", "shown 5", "hidden 5", "discarded 5".
    std::vector<std::string> notifications() const;

    // --- FrontEnd ---
    void panelLoaded(int panel) override;
    void panelDiscarded(int panel) override;
    void panelShown(int panel) override;
    void panelHidden(int panel) override;
    void popupInstalled(int panel) override;
    void popupRemoved(int panel) override;
    Size displaySize() override;
    Size maxPanelSize() override;
    Size workArea() override;
    int menuBarHeight() override;
    void message(const std::string& title, const std::string& text) override;
    int confirm(const std::string& title, const std::string& text, const std::string& yesLabel,
                const std::string& noLabel) override;
    bool prompt(const std::string& title, const std::string& text, int maxLength,
                std::string& answer) override;
    int fileSelect(const FileSelectRequest& request, std::string& path) override;
    int popupMenu(int menuBar, int menuId, int panel, int top, int left) override;
    int printPanel(int panel, const PrintOptions& options) override;
    int printTextFile(const std::string& path) override;
    int saveCtrlImage(int panel, int ctrl, bool includeLabel, const std::string& path) override;
    int copyCtrlImageToClipboard(int panel, int ctrl, bool includeLabel) override;
    void setWaitCursor(bool on) override;

  private:
    struct FileAnswer {
        bool cancel = false;
        std::string path;
    };
    mutable std::mutex m_;
    Size display_{1920, 1080};
    Size maxPanel_{0, 0}; // 0: the display size
    Size work_{0, 0};     // 0: the display size
    int menuBarHeight_ = 20;
    std::deque<int> confirms_;
    std::deque<std::pair<bool, std::string>> prompts_;
    std::deque<FileAnswer> files_;
    std::deque<int> menuChoices_;
    std::deque<bool> printDialogs_;
    std::vector<PopupRecord> popups_;
    std::vector<PrintRecord> prints_;
    std::vector<ImageRecord> images_;
    std::vector<int> clipboard_;
    std::vector<std::string> notes_;
    bool waitCursor_ = false;
    int unanswered_ = 0;
};

} // namespace ui
