// The controller link as the operator meets it through the program's own start-up: the
// delivered configuration read from its files, the simulator found through serialports.ini by
// its stable device name. A controller that does not identify itself leaves the measurement off
// and says so; one that goes away and comes back on the same name is found again.

#include "bench/BenchState.h"
#include "bench/ConfigSettings.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/modbus/modbus.h"
#include "support/harness.h"
#include "support/simbench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class LinkStartup : public testsupport::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ResetBenchState();
        fs::setProgramFolder(programFolder());
        HoursMeter.StoredHours = 0.0;
        HoursMeter.Ticks = 0;
        DefaultLang.set(" ");
        bench_.useDeviceLink(path("ttyBENCH0"));
        std::string error;
        // The delivered configuration uses controller port A, port number 1.
        ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
    }

    void TearDown() override {
        ui::loop::setRunHook(nullptr, nullptr);
        bench_.stop();
        modbus::destroy(ModBusHandle.exchange(0));
        vermbpanl = statuspanelhandle = MainMenuBarHandle = plotgraphpanl = startuplogohandle = 0;
        myPanel = PanelGeometry{};
        ResetBenchState();
        UiTest::TearDown();
    }

    // Runs the program; `whileRunning` plays the operator once the event loop has been reached.
    void runProgram(const std::function<void()>& whileRunning) {
        ui::loop::setRunHook(
            [&] {
                whileRunning();
                return 0;
            },
            [](int) {});
        VermbankMain();
    }

    int tickEnabled() { return attr(Panel[PanelController], kComPanelTickTimer, ui::ATTR_ENABLED); }
    std::string statusLine() { return text(vermbpanl, kMainStatusLine); }

    testsupport::SimBench bench_;
};

TEST_F(LinkStartup, AControllerThatDoesNotIdentifyItselfLeavesTheTickOff) {
    struct Case {
        const char* setup; // simulator command before the start
        const char* status;
        bool noControllerPopup;
    };
    const Case cases[] = {
        {"ident",
         "The controller on port 1 acknowledges but sends no identification: no measurement",
         false},
        {"fault silence", "The controller does not answer on port 1: no measurement", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        bench_.command(c.setup);
        fe().clearRecords();
        int tick = -1;
        std::string status;
        runProgram([&] {
            advance(1.0);
            tick = tickEnabled();
            status = statusLine();
        });
        EXPECT_EQ(tick, 0);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ComStatus, 0);
        const auto shown = messages();
        EXPECT_EQ(!shown.empty() && shown[0].text == "No Controller Found!", c.noControllerPopup);
        bench_.command("fault clear");
        bench_.command("ident BENCHSIM V1.7");
        StopCommunicationThread();
    }
}

TEST_F(LinkStartup, AControllerSwitchedOffAndOnIsFoundAgainOnItsDeviceName) {
    int tick = 0;
    LinkState lost = LinkState::Online, back = LinkState::Closed;
    std::string lostStatus, backStatus;
    int lostDimmed = -1, backDimmed = -1;
    std::uint64_t framesBack = 0;
    runProgram([&] {
        advance(1.0);
        tick = tickEnabled();
        bench_.stopSimulator();
        for (int k = 0; k < 100 && PICLink.state() == LinkState::Online; ++k)
            advance(0.01);
        lost = PICLink.state();
        lostStatus = statusLine();
        lostDimmed = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);
        advance(2.0);

        std::string error;
        ASSERT_TRUE(bench_.start(programFolder(), 1, error)) << error;
        const std::uint64_t before = PICLink.health().goodFrames;
        advance(3.0); // within a few seconds
        back = PICLink.state();
        backStatus = statusLine();
        backDimmed = attr(vermbpanl, kMainSpeedMeter, ui::ATTR_DIMMED);
        framesBack = PICLink.health().goodFrames - before;
    });
    EXPECT_EQ(tick, 1);
    EXPECT_EQ(lost, LinkState::Vanished);
    EXPECT_NE(lostStatus.find("The controller does not answer"), std::string::npos) << lostStatus;
    EXPECT_EQ(lostDimmed, 1);
    EXPECT_EQ(back, LinkState::Online);
    EXPECT_EQ(backStatus, "");
    EXPECT_EQ(backDimmed, 0);
    EXPECT_GT(framesBack, 10u);
}

} // namespace
