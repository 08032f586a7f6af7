#include "sensors_fixture.h"

#include <thread>

// Panels on the main thread call some readers while the tick calls them on the communication
// thread. Run under ThreadSanitizer this shows that the smoothing states are guarded; without
// it, that both threads' steps all count.
TEST_F(SensorTest, ReadersSharedWithMainThreadPanels) {
    Daq.Ch1112A[0] = 2.5;
    Daq.Ch192[3] = 4.0;
    Daq2.Ch1112B[7] = 2.0;
    Daq.FuelScaleVolts = 2.0;
    FuelWT = 1.0;
    ampli_fact_FF = 1.0;
    TypeOfBarometricPressureSensor = 2;

    constexpr int kRounds = 2000;
    auto panelOrTick = [] {
        double ambient = 0, room = 0, baro = 0, humidity = 0, fuel = 0;
        for (int i = 0; i < kRounds; ++i) {
            GetTempAmbient(&ambient);
            GetRoomTemp(&room);
            GetBaroPressure(&baro);
            GetRHU_Humidity(&humidity);
            FFin(&fuel);
        }
    };
    std::thread tick(panelOrTick);
    panelOrTick();
    tick.join();

    // 25 degC at the NTC, shown 7 lower; the other readers settled as well.
    EXPECT_NEAR(Engine.AmbientTemp, 18.0, 0.002);
    EXPECT_NEAR(Engine.RoomTemp, 18.0, 0.002);
    EXPECT_NEAR(Engine.BarPress, (4.0 * 18.75 + 30.625) * 10, 0.25);
    EXPECT_NEAR(Engine.Humidity, 1.4 * 30.303030303030305, 0.002);
    EXPECT_EQ(Engine.FuelWeight, 200.0);
}
