#pragma once
// The shared test harness: a fixture that runs the panel model headless in a temporary program
// folder made from the repository's res/, with the scripted front end and the virtual clock
// installed, and helpers that act as the operator would and read back what the screen shows.
//
// The test's own thread is the main thread: panels the test (or the code it calls) loads belong
// to it, and their callbacks run when the helpers let the loops settle. A LoopThread plays the
// communication thread, with a loop of its own. Code that runs runUserInterface() itself (a
// whole program's main) belongs in a LoopThread too: the test's thread drives the virtual clock
// and must stay free to advance it.

#include "platform/clock/clock.h"
#include "platform/ui/frontend.h"
#include "platform/ui/scripted.h"
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The lines of a text as a program file holds them, without their line ends (LF or CR LF).
std::vector<std::string> TextLines(const std::string& text);

// A second thread running its own event loop, as the communication thread does.
class LoopThread {
  public:
    LoopThread();
    ~LoopThread(); // quits the loop and joins
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;
    // Runs fn in the thread and waits until it (and what it set off) has run; on the thread
    // that drives the virtual clock, it returns early when fn waits for virtual time to pass.
    void run(std::function<void()> fn);
    int loopId() const { return loopId_; }
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    std::thread thread_;
    int loopId_ = 0;
};

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    ui::ScriptedFrontEnd& fe() { return *fe_; }
    const std::string& programFolder() const { return folder_; }
    std::string path(const std::string& relative) const { return folder_ + "/" + relative; }
    // Copies a file or folder into the program folder (relative destination).
    void install(const std::string& source, const std::string& relativeDest);
    // Writes a text file into the program folder.
    void writeFile(const std::string& relative, const std::string& contents);
    std::string readFile(const std::string& relative) const;

    // ---- the operator (each waits until the events have run in their own thread) ----
    void press(int panel, int ctrl);                // command button: commit
    void commit(int panel, int ctrl, double value); // set the value, then commit
    void commit(int panel, int ctrl, const std::string& text);
    void type(int panel, int ctrl, const std::string& text) { commit(panel, ctrl, text); }
    void change(int panel, int ctrl, double value); // value changed, no commit
    void pick(int panel, int ctrl, int index);      // ring or list item
    void editCell(int panel, int ctrl, ui::Cell cell, double value);
    void editCell(int panel, int ctrl, ui::Cell cell, const std::string& text);
    void click(int panel, int ctrl, int x = 0, int y = 0);
    void rightClick(int panel, int ctrl, int x = 0, int y = 0);
    void key(int panel, int key);
    void keys(int panel, const std::string& text); // one key press per character
    void pickMenu(int menuBar, int item);
    void closeBox(int panel);
    void resize(int panel, int width, int height);
    void placeCursor(int panel, int graph, int cursor, double x, double y);
    void pickTab(int panel, int tab, int index);

    // ---- answers for the next popups ----
    void answerConfirm(bool yes) { fe_->queueConfirm(yes ? ui::ANSWER_YES : ui::ANSWER_NO); }
    void answerPrompt(const std::string& text) { fe_->queuePrompt(text); }
    void cancelPrompt() { fe_->queuePromptCancel(); }
    void answerFile(const std::string& path) { fe_->queueFile(path); }
    void cancelFile() { fe_->queueFileCancel(); }
    void answerPopupMenu(int item) { fe_->queuePopupMenuChoice(item); }
    void answerPrintDialog(bool print) { fe_->queuePrintDialog(print); }

    // ---- time ----
    void advance(double seconds) { clk::advance(seconds); }
    // Under the real clock (a test may switch to it) this runs the main thread's pending events.
    void settle() {
        if (clk::isVirtual())
            clk::settle();
        else
            ui::processSystemEvents();
    }

    // ---- what the screen shows ----
    double num(int panel, int ctrl);
    std::string text(int panel, int ctrl);
    int attr(int panel, int ctrl, int attribute);
    double attrNum(int panel, int ctrl, int attribute);
    std::string attrText(int panel, int ctrl, int attribute);
    int panelAttr(int panel, int attribute);
    std::string title(int panel);
    bool shown(int panel);
    std::vector<double> trace(int panel, int chart, int trace);
    ui::read::GraphState graph(int panel, int ctrl) { return ui::read::graph(panel, ctrl); }
    ui::read::TableState table(int panel, int ctrl) { return ui::read::table(panel, ctrl); }
    int menuAttr(int menuBar, int id, int attribute);
    std::vector<ui::ScriptedFrontEnd::PopupRecord> popups() { return fe_->popups(); }
    std::vector<ui::ScriptedFrontEnd::PopupRecord> messages() { return fe_->messages(); }
    std::vector<ui::ScriptedFrontEnd::PrintRecord> prints() { return fe_->prints(); }

  private:
    void done(int rc, const char* what, int panel, int ctrl);
    std::shared_ptr<ui::ScriptedFrontEnd> fe_;
    std::string folder_;
    std::string oldCwd_;
    std::string oldProgramFolder_;
};

} // namespace testsupport
