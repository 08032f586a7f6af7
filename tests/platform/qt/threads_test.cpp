// The communication thread and the screen: its writes at the tick's pace all reach the screen,
// and its popups wait for the operator's answer on the GUI thread.

#include "fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

class QtThreads : public QtPanelTest {};

TEST_F(QtThreads, TickWritesFromAnotherThreadAllReachTheScreen) {
    ui::displayPanel(panel_);
    pump();
    const long long before = ui::qt::refreshCount();
    constexpr int kTicks = 30; // three seconds at ten per second
    std::atomic<bool> done{false};
    std::thread comm([&] {
        for (int i = 1; i <= kTicks; ++i) {
            ui::setCtrlVal(panel_, 2, double(i));
            ui::setCtrlVal(panel_, 3, i * 10.0);
            // Odd ticks are red and even ones green, so the last tick, 30, leaves green.
            ui::setCtrlAttribute(panel_, 7, ui::ATTR_ON_COLOR,
                                 i % 2 ? ui::COLOR_RED : ui::COLOR_GREEN);
            const double v[] = {double(i), 100.0 - i};
            ui::plotStripChart(panel_, 24, v, 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Set after the last write, so the loop below cannot end while writes are still to come.
        done = true;
    });
    // The GUI thread has to keep handling events here; joining straight away would hold up every
    // refresh until the writes were over.
    while (!done)
        ui::qt::processEvents(10);
    comm.join();
    pump();

    // The model is checked before the drawn copy, which tells a lost write from a point that never
    // reached the screen.
    std::vector<double> model;
    ASSERT_EQ(ui::getStripChartPoints(panel_, 24, 2, model), 0);
    ASSERT_EQ(model.size(), std::size_t(kTicks));
    const ui::read::StripChartState* strip = host(24)->shownStrip();
    ASSERT_NE(strip, nullptr);
    ASSERT_GE(strip->traces.size(), 2u);
    for (int t = 0; t < 2; ++t) {
        const std::vector<double>& shown = strip->traces[static_cast<std::size_t>(t)].points;
        ASSERT_EQ(shown.size(), std::size_t(kTicks));
        // Index i holds tick i + 1: the traces start at 1 and 99 and end at 30 and 70.
        for (int i = 0; i < kTicks; ++i)
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], t == 0 ? i + 1 : 100.0 - (i + 1));
    }
    EXPECT_EQ(widget<QLineEdit>(2)->text().toStdString(), "30.0");
    EXPECT_EQ(host(3)->state().number, 300.0);
    EXPECT_EQ(host(7)->state().onColor, ui::COLOR_GREEN);
    // The screen kept up while the writes came in, not only at the end.
    EXPECT_GE(ui::qt::refreshCount() - before, kTicks / 2);
}

TEST_F(QtThreads, ConfirmFromAnotherThreadWaitsForTheAnswer) {
    QString seen;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            // Read before the click, which ends the dialog.
            seen = box->text();
            for (auto* b : box->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("Delete")) b->click();
        }
    });
    answer.start(10);
    // -1 stands for no answer yet; it is atomic because the other thread stores the reply while
    // this one polls it.
    std::atomic<int> reply{-1};
    std::thread comm(
        [&] { reply = ui::confirmPopup("Table", "Delete Record 3? \xB0", "Delete", "Keep"); });
    // Joining first would deadlock: the other thread is held until the dialog is answered, and
    // both the dialog and the answering timer need this thread's event loop.
    ASSERT_TRUE(waitFor([&] { return reply.load() != -1; }, 5000));
    comm.join();
    EXPECT_EQ(reply.load(), ui::ANSWER_YES);
    // The popup took the degree sign as one Windows-1252 byte; the box must show it as the proper
    // character.
    EXPECT_EQ(seen, QString::fromUtf8("Delete Record 3? \xC2\xB0"));
}
