// Modal popups as Qt dialogs: message, confirm, prompt, file select and popup menus. They run
// on the GUI thread; while one is open, Qt's loop keeps running the model's events and ticks.

#include "platform/qt/qtgui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/files/files.h"

namespace ui::qt {

namespace {

// A popup opens over the active panel, which owns it only in the window system's eyes. It is
// never the panel's child: the panel may be discarded just before its popup opens (a settings
// panel that closes and then says what was wrong) or while the popup is up, and a child would
// be deleted with its panel from inside the popup's own exec().
void placeOverActivePanel(QWidget* popup) {
    auto* w = dynamic_cast<PanelWindow*>(QApplication::activeWindow());
    // A panel the program has discarded is on its way off the screen.
    if (!w || !w->windowHandle() || !read::panel(w->area()->handle()).valid) return;
    popup->winId(); // the popup's own window, to be given its owner
    if (QWindow* own = popup->windowHandle()) own->setTransientParent(w->windowHandle());
}

// An empty title would make the window system show the program's file name instead: a blank
// keeps it empty to the eye.
QString popupTitle(const std::string& title) {
    return title.empty() ? QStringLiteral(" ") : toQt(title);
}

// Splits at semicolons and drops blanks: "*.txt; *.log;" gives "*.txt" and "*.log".
QStringList patterns(const std::string& list) {
    QStringList out;
    for (const QString& p : toQt(list).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty()) out << p.trimmed();
    return out;
}

bool isPattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// A file dialog that may refuse to be cancelled.
class FileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;
    bool cancelAllowed = true;
    // Qt's dialogs send Escape, the Cancel button and the window's close button through reject(),
    // so ignoring it here blocks all three.
    void reject() override {
        if (cancelAllowed) QFileDialog::reject();
    }
};

} // namespace

void Gui::message(const std::string& title, const std::string& text) {
    QMessageBox box(QMessageBox::NoIcon, popupTitle(title), toQt(text), QMessageBox::Ok);
    placeOverActivePanel(&box);
    box.exec();
}

int Gui::confirm(const std::string& title, const std::string& text, const std::string& yes,
                 const std::string& no) {
    QMessageBox box(QMessageBox::Question, popupTitle(title), toQt(text), QMessageBox::NoButton);
    placeOverActivePanel(&box);
    QPushButton* y = box.addButton(toQt(yes), QMessageBox::YesRole);
    QPushButton* n = box.addButton(toQt(no), QMessageBox::NoRole);
    box.setDefaultButton(y);
    box.setEscapeButton(n);
    box.exec();
    return box.clickedButton() == y ? ANSWER_YES : ANSWER_NO;
}

bool Gui::prompt(const std::string& title, const std::string& text, int maxLength,
                 std::string& answer) {
    QDialog dlg;
    placeOverActivePanel(&dlg);
    dlg.setWindowTitle(popupTitle(title));
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(toQt(text));
    auto* edit = new QLineEdit;
    if (maxLength > 0) edit->setMaxLength(maxLength);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return false;
    answer = fromQt(edit->text());
    return true;
}

int Gui::fileSelect(const FileSelectRequest& r, std::string& path) {
    const QString start =
        QString::fromStdString(fs::resolve(r.startFolder.empty() ? "." : r.startFolder));
    FileDialog dlg(nullptr, toQt(r.title), start);
    placeOverActivePanel(&dlg);
    // Our own dialog everywhere: it honours every option below, also offscreen.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(r.mode == FILE_SAVE ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(r.mode == FILE_SAVE ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dlg.setOption(QFileDialog::ReadOnly, !r.allowNewFolders);
    QStringList filters;
    if (isPattern(r.defaultName)) filters << toQt(r.defaultName);
    for (const QString& p : patterns(r.typeList))
        if (!filters.contains(p)) filters << p;
    if (!r.restrictExtension || filters.isEmpty()) filters << QStringLiteral("*");
    dlg.setNameFilters(filters);
    if (!r.defaultName.empty() && !isPattern(r.defaultName)) dlg.selectFile(toQt(r.defaultName));
    if (r.restrictFolder) {
        const QString home = dlg.directory().absolutePath();
        QObject::connect(&dlg, &QFileDialog::directoryEntered, &dlg,
                         [&dlg, home](const QString& d) {
                             if (QDir(d).absolutePath() != home) dlg.setDirectory(home);
                         });
    }
    if (!r.allowCancel) {
        dlg.cancelAllowed = false;
        if (auto* box = dlg.findChild<QDialogButtonBox*>())
            if (QPushButton* c = box->button(QDialogButtonBox::Cancel)) c->hide();
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return FILE_NONE_SELECTED;
    path = fromQt(dlg.selectedFiles().first());
    return fs::exists(path) == fs::Exists::Yes ? FILE_EXISTING : FILE_NEW;
}

// Returns the id of the chosen item, or 0 when the menu bar is not valid, the menu id is not found
// or the popup is dismissed.
int Gui::popupMenu(int menuBar, int menuId, int panel, int top, int left) {
    const read::MenuBarState mb = read::menuBar(menuBar);
    if (!mb.valid) return 0;
    // Points into mb, so mb has to live until the popup has been filled.
    const read::Menu* menu = nullptr;
    for (const read::Menu& m : mb.menus)
        if (m.id == menuId) menu = &m;
    if (!menu) return 0;
    QMenu popup;
    int chosen = 0;
    // The handler writes to chosen while exec runs below; both are locals of this call.
    fillMenu(&popup, menuBar, menu->items, [&chosen](int id) { chosen = id; });
    QPoint at(left, top);
    // With a panel given, top and left count from its area and are turned into screen coordinates.
    // Without one they are used as screen coordinates directly.
    if (PanelArea* a = panel ? ensureArea(panel) : nullptr) at = a->mapToGlobal(at);
    popup.exec(at);
    return chosen;
}

// Qt stacks override cursors, and each one set needs its own restore. The depth stays at 0 or 1,
// so repeated calls with true push a single cursor and one call with false removes it.
void Gui::setWaitCursor(bool on) {
    if (on && waitCursorDepth_ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        waitCursorDepth_ = 1;
    } else if (!on && waitCursorDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        waitCursorDepth_ = 0;
    }
}

} // namespace ui::qt
