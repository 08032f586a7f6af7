// Popups are modal Qt dialogs answered on the GUI thread, whichever thread asked.

#include "fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <fstream>

namespace {

// Answers the next modal dialog with `act` as soon as it is up.
void answerNextDialog(std::function<void(QWidget*)> act) {
    // On the heap because it must outlive this function: the caller goes on into a popup call that
    // blocks, and the timer then fires from the event loop running behind the dialog.
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // Stopped before act runs, so a dialog that stays up is not answered again 10 ms
            // later. deleteLater, because the timer is still emitting this very signal.
            t->stop();
            t->deleteLater();
            act(w);
        }
    });
    t->start(10);
}

} // namespace

class QtPopups : public QtPanelTest {};

TEST_F(QtPopups, PromptOnTheGuiThreadKeepsEventsFlowing) {
    ui::setCtrlAttribute(panel_, 25, ui::ATTR_ENABLED, 1);
    answerNextDialog([](QWidget* w) {
        auto* edit = w->findChild<QLineEdit*>();
        EXPECT_EQ(edit->maxLength(), 15);
        // Leave the dialog up long enough for the timer to tick behind it.
        QTimer::singleShot(150, w, [w, edit] {
            // The shot is tied to w, so Qt drops it if the dialog is destroyed first; edit is a
            // child of w and still exists here.
            edit->setText(QStringLiteral("192.168.0.10"));
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
    });
    std::string ip;
    EXPECT_EQ(ui::promptPopup("IP", "Server address", 15, ip), 0);
    EXPECT_EQ(ip, "192.168.0.10");
    // Two ticks while the dialog was held open show that the modal prompt did not stall the
    // panel's timer control.
    EXPECT_GE(events().of(25, ui::EVENT_TIMER_TICK).size(), 2u);
    ui::setCtrlAttribute(panel_, 25, ui::ATTR_ENABLED, 0);

    answerNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    // Filled beforehand so that a cancelled prompt writing to its output would show.
    ip = "kept";
    EXPECT_EQ(ui::promptPopup("IP", "Server address", 15, ip), ui::ERR_CANCELLED);
    EXPECT_EQ(ip, "kept");
}

TEST_F(QtPopups, FileSelectHonoursFolderPatternAndExtension) {
    std::ofstream(tempPath("a.crv")) << "x";
    std::ofstream(tempPath("b.txt")) << "x";
    QStringList shown;
    QFileDialog::AcceptMode mode{};
    bool readOnly = false;
    // The dialog fills its list in the background; the name is typed and OK pressed until it
    // takes them.
    QTimer typist;
    // Runs every 20 ms until the popup returns. It is declared after the locals it captures, so it
    // is destroyed before them.
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        shown = dlg->nameFilters();
        mode = dlg->acceptMode();
        readOnly = dlg->testOption(QFileDialog::ReadOnly);
        EXPECT_EQ(dlg->directory().absolutePath().toStdString(), tmp_);
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("new curve"));
        // Called through QDialog because QFileDialog makes its own accept protected; the virtual
        // call still reaches it.
        static_cast<QDialog*>(dlg)->accept();
    });
    typist.start(20);
    ui::FileSelectRequest r;
    r.startFolder = tmp_;
    r.defaultName = "*.crv";
    r.title = "Save curve";
    r.mode = ui::FILE_SAVE;
    r.restrictExtension = true;
    r.allowNewFolders = true;
    std::string path;
    EXPECT_EQ(ui::fileSelectPopup(r, path), ui::FILE_NEW);
    typist.stop();
    // The typed name has no extension; with restrictExtension set, the pattern *.crv supplies it.
    // No such file exists yet, hence FILE_NEW.
    EXPECT_EQ(path, tmp_ + "/new curve.crv");
    EXPECT_EQ(shown, QStringList{QStringLiteral("*.crv")});
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_FALSE(readOnly);

    answerNextDialog([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    r.mode = ui::FILE_LOAD;
    r.allowNewFolders = false;
    // Unlike a cancelled prompt, a cancelled file selection empties its output, so the old value
    // must be gone.
    path = "old";
    EXPECT_EQ(ui::fileSelectPopup(r, path), ui::FILE_NONE_SELECTED);
    EXPECT_TRUE(path.empty());
}

TEST_F(QtPopups, PopupMenuReturnsTheChosenItem) {
    const int bar = ui::loadMenuBar(0, "allkinds.uir", 1);
    ASSERT_GT(bar, 0);
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            t->stop();
            t->deleteLater();
            for (QAction* a : menu->actions())
                if (a->data().toInt() == 6) a->trigger();
            // trigger() alone does not close a QMenu; closing it lets runPopupMenu return.
            menu->close();
        }
    });
    t->start(10);
    EXPECT_EQ(ui::runPopupMenu(bar, 4, panel_, 100, 100), 6);
    EXPECT_EQ(events().menuPicks(6), 1); // its callback ran
}
