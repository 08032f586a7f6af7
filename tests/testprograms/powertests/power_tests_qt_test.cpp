// The automatic power test through the Qt front end (offscreen) on the real clock: the whole
// program started from the delivered configuration against the simulated controller, the
// operator's menu picks, entries and button presses coming as the screen's input does, and the
// curve drawn on the main graph at the end.

#include "program_fixture.h"

#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "platform/clock/clock.h"
#include "platform/qt/qtgui.h"
#include "platform/qt/qtui.h"
#include "support/wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// Fontconfig keeps its caches for the life of the process; LeakSanitizer would report them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace std::chrono_literals;

class PowerTestsQt : public powertest::ProgramFixture {
  protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        if (HasFatalFailure()) return;
        clk::useRealClock();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "test_power_tests_qt";
        static char* argv[] = {name, nullptr};
        ASSERT_EQ(ui::qt::start(argc, argv), 0);
    }

    void TearDown() override {
        ui::qt::stop();
        ProgramFixture::TearDown();
    }
};

TEST_F(PowerTestsQt, AnAutomaticTestRunsFromTheMenuToTheCurveOnTheGraph) {
    int points = 0;
    std::size_t plots = 0;
    bool ended = false;
    std::thread operatorThread([&] {
        ASSERT_TRUE(
            testsupport::waitUntil([] { return ComStatus == 1 && MainMenuBarHandle > 0; }, 30.0));
        sim_->command("set throttle 100");
        sim_->command("set pot " + PotFor(2000.0));
        std::this_thread::sleep_for(3s);

        ui::input::pickMenuItem(MainMenuBarHandle, kMenuAutoTestSettings);
        ASSERT_TRUE(testsupport::waitUntil([] { return AutoTestPanelHandle != 0; }, 10.0));
        const int p = AutoTestPanelHandle;
        ui::input::commitValue(p, kAtsStartRpm, 2000.0);
        ui::input::commitValue(p, kAtsStopRpm, 3000.0);
        ui::input::pickIndex(p, kAtsStepRing, 5);      // 500 rpm
        ui::input::pickIndex(p, kAtsDeviationRing, 3); // 25 rpm
        ui::input::pickIndex(p, kAtsStableRing, 0);    // 0.5 s
        ui::input::commitValue(p, kAtsLowToHigh, 1);
        ui::input::commit(p, kAtsCloseButton);
        ASSERT_TRUE(testsupport::waitUntil([] { return AutoTestPanelHandle == 0; }, 10.0));
        // The engine identification comes next and runs alone until its OK.
        ASSERT_TRUE(testsupport::waitUntil([] { return panelHandleMotorGeg != 0; }, 10.0));
        ui::input::commit(panelHandleMotorGeg, kEngineOk);
        ASSERT_TRUE(testsupport::waitUntil([] { return panelHandleMotorGeg == 0; }, 10.0));

        ui::input::pickMenuItem(MainMenuBarHandle, kMenuStartAutoTest);
        ASSERT_TRUE(testsupport::waitUntil([] { return AutoTestCVI == 1; }, 10.0));
        ended = testsupport::waitUntil([] { return AutoTestCVI == 0; }, 60.0);
        std::this_thread::sleep_for(200ms);
        points = ArrayEnd;
        plots = ui::read::graph(vermbpanl, kMainGraph).plots.size();
        ui::input::commit(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(VermbankMain(), 0);
    operatorThread.join();
    EXPECT_TRUE(ended);
    ASSERT_EQ(points, 3);
    EXPECT_EQ(plots, 2u);
    for (int i = 0; i < 3; ++i) {
        // On the real clock a loaded machine polls less often, so half a second of stable speed
        // is less of the bench's time and the engine may still be settling: the close checks are
        // the virtual-clock test's.
        EXPECT_NEAR(AutoTest[i].Revolutions, 2000.0 + 500.0 * i, 75.0);
        EXPECT_NEAR(AutoTest[i].Torque, ExpectedTorque(AutoTest[i].Revolutions), 4.0);
    }
}

// Fresh settings (every speed 0) are closed: the panel goes and a message says what is missing,
// over a panel that is no longer there.
TEST_F(PowerTestsQt, ClosingFreshSettingsTellsWhatIsMissingAndTheProgramRunsOn) {
    std::string told;
    std::thread operatorThread([&] {
        ASSERT_TRUE(
            testsupport::waitUntil([] { return ComStatus == 1 && MainMenuBarHandle > 0; }, 30.0));
        ui::input::pickMenuItem(MainMenuBarHandle, kMenuAutoTestSettings);
        ASSERT_TRUE(testsupport::waitUntil([] { return AutoTestPanelHandle != 0; }, 10.0));
        // As the operator finds it: the settings window in front, taking the input.
        const int settings = AutoTestPanelHandle;
        ASSERT_TRUE(testsupport::waitUntil(
            [settings] {
                return ui::qt::Gui::call<bool>(
                    [settings] {
                        QWidget* w = ui::qt::Gui::instance()->window(settings);
                        return w && QApplication::activeWindow() == w;
                    },
                    false);
            },
            10.0));
        ui::input::commit(settings, kAtsCloseButton);
        ASSERT_TRUE(testsupport::waitUntil([] { return AutoTestPanelHandle == 0; }, 10.0));
        // The operator reads the message and presses OK.
        const auto answer = [&] {
            return ui::qt::Gui::call<bool>(
                [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!box) return false;
                    told = box->text().toStdString();
                    box->button(QMessageBox::Ok)->click();
                    return true;
                },
                false);
        };
        EXPECT_TRUE(testsupport::waitUntil(answer, 10.0));
        std::this_thread::sleep_for(300ms);
        ui::input::commit(vermbpanl, kMainQuitButton);
    });
    EXPECT_EQ(VermbankMain(), 0);
    operatorThread.join();
    EXPECT_EQ(told, "Every setting must be above 0");
}

} // namespace
