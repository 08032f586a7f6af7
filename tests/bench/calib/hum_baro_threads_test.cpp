// The tick's ambient step on its own thread while the operator opens and closes the panel: the
// step never writes to a discarded panel, and the readings go on.

#include "bench/panels/vermb3.h"
#include "calib_fixture.h"

#include <atomic>
#include <thread>

namespace {

using HumBaroThreads = calibtest::CalibFixture;

TEST_F(HumBaroThreads, TickAndCloseExcludeEachOther) {
    TCPonof = 3;
    Engine.BarPress = 1001.0;
    Engine.Humidity = 55.0;
    Engine.RoomTemp = 21.0;
    std::atomic<bool> stop{false};
    std::atomic<int> ticks{0};
    std::thread tick([&] {
        while (!stop) {
            UpdateHumBaroPanel();
            ++ticks;
        }
    });
    for (int i = 0; i < 50; ++i) {
        displayVermAirpHumidityP();
        const int panel = Hum_BaroPanel;
        EXPECT_GT(panel, 0);
        if (panel <= 0) break; // the tick thread must still be joined
        const int seen = ticks;
        while (ticks < seen + 2)
            std::this_thread::yield();
        EXPECT_EQ(num(panel, kHumBaroPressField), 1001.0);
        press(panel, kHumCloseButton);
        EXPECT_EQ(Hum_BaroPanel, 0);
    }
    stop = true;
    tick.join();
    EXPECT_EQ(BaroMetPress, 1001.0);
    EXPECT_EQ(HumidityValue, 55.0);
    EXPECT_EQ(RoomTemp, 21.0);
}

} // namespace
