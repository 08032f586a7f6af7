// The throttle against the simulated bench: it follows a set point with each actuator kind, and
// its position sensor is calibrated from the simulator's sensor on the settings dialog, stored in
// tolv.cfg with the dialog's OK and read back;
// a calibration whose two points cannot be told apart is refused and changes nothing.

#include "protect_fixture.h"

#include "bench/panels/vermb4.h"
#include "platform/ui/scripted.h"
#include "settings/ver1sett.h"
#include "support/wait.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

namespace {

using protecttest::FollowThrottleSetPoint;
using protecttest::ProtectSystem;

// Runs a hook at each message popup, in the thread that shows it: the operator moving the
// throttle before confirming.
class OperatorFrontEnd : public ui::ScriptedFrontEnd {
  public:
    std::function<void(int)> onMessage; // 1 for the first popup
    void message(const std::string& title, const std::string& text) override {
        ScriptedFrontEnd::message(title, text);
        if (onMessage) onMessage(++shown_);
    }

  private:
    int shown_ = 0;
};

class ThrottleSystem : public ProtectSystem {
  protected:
    void SetUp() override {
        ProtectSystem::SetUp();
        if (HasFatalFailure()) return;
        front_ = std::make_shared<OperatorFrontEnd>();
        ui::setFrontEnd(front_);
    }

    // The simulator's throttle held at a position; returns once the frames report it.
    void holdThrottle(double percent) {
        sim("set throttle " + std::to_string(percent));
        const double volts = 0.5 + percent / 100.0 * 4.0; // the simulator's sensor
        testsupport::waitUntil([&] { return std::fabs(Daq.Ch192[6] - volts) <= 0.005; }, 10.0);
    }

    std::string fileText(const char* name) {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    double simThrottle() { return std::stod(sim("get throttle").substr(3)); }

    std::shared_ptr<OperatorFrontEnd> front_;
};

TEST_F(ThrottleSystem, FollowsItsSetPointWithEachActuatorKind) {
    for (int unit : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "actuator kind " << unit);
        configure("Throttle Control Unit", std::to_string(unit));
        sim("set throttle_unit " + std::to_string(unit));
        sim("set throttle 10");
        ticks(2);
        sim("set throttle auto");
        if (unit == 2) whileTicking([] { SendThrottleControlSettings(0); });
        Throttle.SetPoint = 10.0;
        FollowThrottleSetPoint = 60.0;
        ticks(400);
        EXPECT_NEAR(simThrottle(), 60.0, kThrottleBand);
        EXPECT_NEAR(throttlepos * 10.0, 60.0, kThrottleBand);
        FollowThrottleSetPoint = std::numeric_limits<double>::quiet_NaN();
    }
}

TEST_F(ThrottleSystem, CalibrationIsStoredAndReadBack) {
    front_->onMessage = [&](int popup) {
        if (popup == 1) {
            holdThrottle(0.0);
            // A reversed analog actuator asked for a step past 100 % computes a negative voltage.
            Throttle.ControlVoltage = -0.0225;
        } else if (popup == 2) {
            holdThrottle(100.0);
            Throttle.ControlVoltage = 4.5;
        }
    };
    sim("clear");
    // From the settings dialog's button; the file takes it with the dialog's OK.
    const std::string before = fileText("tolv.cfg");
    displayVermSett();
    const int gen = SettingsPage("GEN");
    ASSERT_GT(gen, 0);
    whileTicking(
        [gen] { CALIBRATETHROTTLE(gen, kGenCalibrateThrottle, ui::EVENT_COMMIT, nullptr, 0, 0); });
    EXPECT_EQ(fileText("tolv.cfg"), before);
    press(panelHandleVermSett, kSettOkButton);
    ASSERT_EQ(panelHandleVermSett, 0);
    ASSERT_EQ(front_->messages().size(), 3u);
    EXPECT_EQ(front_->messages()[2].title, Popup4_title);
    EXPECT_NEAR(Throttle.MinimumValue, 0.5, 0.002);
    EXPECT_NEAR(Throttle.MaximumValue, 4.5, 0.002);
    EXPECT_EQ(Throttle.CtrlMinVoltage, 0.0); // a word of the actuator's range
    EXPECT_EQ(Throttle.CtrlMaxVoltage, 4.5);
    // 0 V and 4.5 V: words 0 and 3685. The block is one-way: the simulator stores it a moment
    // after the program has sent it.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return sim("events").find("T stored: 000A650E0000") != std::string::npos; }, 10.0))
        << sim("events");

    const double stored[] = {Throttle.MinimumValue, Throttle.MaximumValue};
    Throttle.MinimumValue = Throttle.MaximumValue = 0.0;
    Throttle.CtrlMinVoltage = Throttle.CtrlMaxVoltage = 0.0;
    SetSettingsFromFile();
    EXPECT_DOUBLE_EQ(Throttle.MinimumValue, stored[0]);
    EXPECT_DOUBLE_EQ(Throttle.MaximumValue, stored[1]);
    EXPECT_EQ(Throttle.CtrlMinVoltage, 0.0);
    EXPECT_EQ(Throttle.CtrlMaxVoltage, 4.5);

    // The calibrated sensor reads the simulator's throttle.
    sim("set throttle 40");
    ticks(60);
    EXPECT_NEAR(throttlepos * 10.0, 40.0, 0.5);
}

TEST_F(ThrottleSystem, PointsCloserThanATenthOfAVoltAreRefused) {
    front_->onMessage = [&](int popup) {
        if (popup == 1) holdThrottle(30.0);
        if (popup == 2) holdThrottle(31.0); // 0.04 V further
    };
    const std::string before = fileText("tolv.cfg");
    const double min = Throttle.MinimumValue, max = Throttle.MaximumValue;
    whileTicking([] { CALIBRATETHROTTLE(0, 0, ui::EVENT_COMMIT, nullptr, 0, 0); });
    ASSERT_EQ(front_->messages().size(), 3u);
    EXPECT_EQ(front_->messages()[2].title, ThrCalibRefused_title);
    EXPECT_EQ(Throttle.MinimumValue, min);
    EXPECT_EQ(Throttle.MaximumValue, max);
    EXPECT_EQ(fileText("tolv.cfg"), before);
}

} // namespace
