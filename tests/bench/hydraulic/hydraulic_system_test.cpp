// The hydraulic pump test mode in the whole program, started from the delivered files with
// "Show Hydraulic panel" on, against the simulated bench with a pump on its brake shaft. The
// expected readings are worked out here from the pump's sensors and the Part's formulas, not
// read back from the program.

#include "bench/Hydraulic.h"
#include "bench/MeasurementTick.h"
#include "bench/Warnings.h"
#include "bench/panels/vermb1.h"
#include "platform/registry/registry.h"
#include "support/program_run.h"
#include "support/wire.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

namespace {

constexpr double kGpm = 0.2641721; // the ring's factor: US gallons in a litre

// Pump loss the standard bench adds to the shaft power (kW).
double PumpLoss(double rpm) {
    return 2.2964469e-6 * rpm * rpm - 0.0017931 * rpm + 0.4853053;
}

class Hydraulic : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    void configureBench(int alt) {
        configure({{"Show Hydraulic panel", "1"}, {"Show Ostrabundel setup", std::to_string(alt)}});
    }

    // The pump at a held operating point; the drive turns at `rpm` (at most 2000 drum rpm, so
    // the delivered brake has no loss of its own to add back; 0 leaves the engine idling).
    void operate(int alt, double rpm, double bar, double lpm, double degC) {
        sim("set noise 0");
        sim("set pump " + std::to_string(alt == 1 ? 2 : 1));
        if (rpm > 0) sim("set rpm " + std::to_string(rpm));
        sim("set pump_press " + std::to_string(bar));
        sim("set pump_flow " + std::to_string(lpm));
        sim("set fluid_temp " + std::to_string(degC));
    }

    double simValue(const std::string& name) {
        const std::string reply = sim("get " + name); // "ok VALUE[ held]"
        return std::stod(reply.substr(3));
    }

    void run(double seconds) {
        for (double t = 0; t < seconds; t += 0.5)
            advance(0.5);
    }

    // Shaft power the bench measures at the pump (kW), from the simulated torque and speed.
    double ShaftPower() {
        return simValue("torque") * simValue("rpm") * 2.0 * std::numbers::pi / 60000.0;
    }
};

// The standard bench reads pressure, flow and temperature on board 192 channels 5, 6 and 7;
// the alternative bench reads the pressure on word 3 and the flow from a pulse frequency, and
// computes no power or efficiency.
TEST_F(Hydraulic, OperatingPointsOnBothBenchesShowTheirPumpValues) {
    struct Case {
        int alt;
        double rpm, bar, lpm, degC;
    };
    const Case cases[] = {
        {0, 1500.0, 150.0, 35.0, 45.0},
        {0, 1800.0, 210.0, 60.0, 60.0},
        {1, 1200.0, 100.0, 85.714, 30.0}, // 10 Hz from the flow meter
        {1, 1800.0, 350.0, 40.0, 70.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bench " << c.alt << " at " << c.rpm << " rpm");
        ResetBenchState(); // the run before leaves its warnings and settings
        configureBench(c.alt);
        double pressure = 0, flow = 0, temperature = 0, power = 0, loss = 0, efficiency = 0;
        double expectedEfficiency = 0;
        ASSERT_EQ(runProgram([&] {
                      operate(c.alt, c.rpm, c.bar, c.lpm, c.degC);
                      run(30.0);
                      const int p = Hydr.HydrPanel;
                      const bool alt = c.alt == 1;
                      pressure = num(p, alt ? kAltPumpPressure : kPumpPressure);
                      flow = num(p, alt ? kAltPumpFlow : kPumpFlow);
                      temperature = num(p, alt ? kAltPumpTemp : kPumpTemp);
                      if (!alt) {
                          power = num(p, kPumpHydraulicPower);
                          loss = num(p, kPumpLoss);
                          efficiency = num(p, kPumpEfficiency);
                          expectedEfficiency =
                              (ShaftPower() + PumpLoss(c.rpm)) / (c.bar * c.lpm / 600.0) * 100.0;
                      }
                      press(vermbpanl, kMainQuitButton);
                  }),
                  0);
        // One converter step of 5 V / 4095 is 0.18 bar (0.31 on the alternative bench), 0.05
        // l/min and 0.03 degC; the standard bench's smoothing of the volts creeps by 1 mV.
        EXPECT_NEAR(pressure, c.bar, c.alt == 1 ? 0.35 : 0.4);
        EXPECT_NEAR(flow, c.lpm, 0.06);
        EXPECT_NEAR(temperature, c.degC, 0.05);
        EXPECT_NEAR(TickOilPressure, pressure, 0.01) << "the fluid takes the oil pressure's place";
        EXPECT_NEAR(TickCoolant, flow, 0.01) << "and the flow the coolant's";
        if (c.alt == 0) {
            EXPECT_NEAR(power, c.bar * c.lpm / 600.0, 0.02);
            EXPECT_NEAR(loss, PumpLoss(c.rpm), 1e-9);
            EXPECT_NEAR(efficiency, expectedEfficiency, expectedEfficiency * 0.01);
        }
    }
}

// The flow-unit ring shows the flow in gallons on both benches and is kept for the next start.
TEST_F(Hydraulic, FlowUnitRingShowsGallonsAndIsKeptForTheNextStart) {
    for (int alt : {0, 1}) {
        SCOPED_TRACE(alt);
        ResetBenchState(); // the run before leaves its warnings and settings
        configureBench(alt);
        double litres = 0, gallons = 0;
        const int flowCtrl = alt == 1 ? kAltPumpFlow : kPumpFlow;
        ASSERT_EQ(runProgram([&] {
                      operate(alt, 1500.0, 100.0, 50.0, 40.0);
                      run(30.0);
                      litres = num(Hydr.HydrPanel, flowCtrl);
                      pick(Hydr.HydrPanel, kPumpFlowUnitRing, 1);
                      advance(0.5);
                      gallons = num(Hydr.HydrPanel, flowCtrl);
                      press(vermbpanl, kMainQuitButton);
                  }),
                  0);
        EXPECT_NEAR(litres, 50.0, 0.06);
        EXPECT_NEAR(gallons, 50.0 * kGpm, 0.02);
        double stored = 0;
        ReadSingleSett("HydraulicFlowInGPM", &stored);
        EXPECT_DOUBLE_EQ(stored, kGpm);
        double shownAgain = 0;
        ASSERT_EQ(runProgram([&] {
                      shownAgain = num(Hydr.HydrPanel, kPumpFlowUnitRing);
                      press(vermbpanl, kMainQuitButton);
                  }),
                  0);
        EXPECT_DOUBLE_EQ(shownAgain, kGpm);
        WriteSingleSett("HydraulicFlowInGPM", 1.0);
    }
}

// Until the pump builds pressure there is no efficiency and nothing of it stays in the
// smoothing: ten seconds after the pressure comes (the readings take some eight seconds to
// settle) the efficiency is the pump's, not the remains of a ratio to the sensors' floor.
TEST_F(Hydraulic, EfficiencyStartsFromNothingWhenThePumpBuildsPressure) {
    configureBench(0);
    double before = -1, beforeState = -1, after = 0, expected = 0;
    ASSERT_EQ(runProgram([&] {
                  operate(0, 1800.0, 0.0, 40.0, 40.0);
                  run(10.0);
                  before = num(Hydr.HydrPanel, kPumpEfficiency);
                  beforeState = Hydr.HydrEfficiencyPrev;
                  sim("set pump_press 120");
                  run(10.0);
                  after = num(Hydr.HydrPanel, kPumpEfficiency);
                  expected = (ShaftPower() + PumpLoss(1800.0)) / (120.0 * 40.0 / 600.0) * 100.0;
                  press(vermbpanl, kMainQuitButton);
              }),
              0);
    EXPECT_EQ(before, 0.0);
    EXPECT_EQ(beforeState, 0.0);
    EXPECT_NEAR(after, expected, expected * 0.01);
}

// The oil-pressure protection acts on the pump's pressure once the pump panel reads it, and on
// the engine's oil pressure while there is no pump panel: never on readings nobody took.
TEST_F(Hydraulic, OilPressureProtectionActsOnlyOnRealReadings) {
    struct Case {
        const char* name;
        bool panel;       // the pump panel is among the panel files
        double pumpBar;   // what the pump builds
        double engineBar; // what the engine's oil sender reads
        bool acts;        // below the delivered 1 bar above 1500 rpm
        double tickBar;   // the tick's oil pressure
    };
    const Case cases[] = {
        {"pump under pressure, engine sender dry", true, 150.0, 0.5, false, 150.0},
        {"pump without pressure", true, 0.0, 4.0, true, 0.001},
        {"no pump panel: the engine's own pressure", false, 150.0, 4.0, false, 4.0},
        {"no pump panel: the engine's pressure is lost", false, 150.0, 0.5, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBenchState(); // the run before leaves its warnings and settings
        configureBench(0);
        if (!c.panel) {
            std::ifstream in(path("panels/vermb1.json"));
            nlohmann::json doc = nlohmann::json::parse(in);
            auto& panels = doc["panels"];
            for (auto it = panels.begin(); it != panels.end(); ++it)
                if ((*it)["number"] == kPumpPanelNumber) {
                    panels.erase(it);
                    break;
                }
            writeFile("panels/vermb1.json", doc.dump());
        }
        bool acted = false;
        double tickBar = -1;
        ASSERT_EQ(runProgram([&] {
                      // Readings settle at idle before the speed comes.
                      operate(0, 0.0, c.pumpBar, 60.0, 40.0);
                      sim("set oil_press " + std::to_string(c.engineBar));
                      run(10.0);
                      sim("set rpm 3000");
                      for (int k = 0; k < 16 && !acted; ++k) {
                          advance(0.5);
                          acted = oilpresspanel != 0;
                      }
                      tickBar = TickOilPressure;
                      press(vermbpanl, kMainQuitButton);
                  }),
                  0);
        EXPECT_EQ(acted, c.acts);
        EXPECT_NEAR(tickBar, c.tickBar, c.tickBar * 0.01 + 0.05);
        if (!c.panel)
            install(std::string(BENCH_SOURCE_DIR) + "/res/panels/vermb1.json",
                    "panels/vermb1.json");
    }
}

// The test conditions typed on the pump panel are saved to the registry and shown again at the
// next start.
TEST_F(Hydraulic, SavedTestConditionsComeBackAtTheNextStart) {
    configureBench(0);
    ASSERT_EQ(runProgram([&] {
                  const int p = Hydr.HydrPanel;
                  commit(p, kPumpTestFlow, 45.0);
                  commit(p, kPumpTestDruk, 180.0);
                  commit(p, kPumpTestOlieT, 55.0);
                  commit(p, kPumpTestWerkRPM, 1500.0);
                  type(p, kPumpTestOliesoort, "ISO VG 32");
                  press(p, kPumpSaveButton);
                  press(vermbpanl, kMainQuitButton);
              }),
              0);
    std::uint32_t flow = 0;
    std::string fluid;
    EXPECT_TRUE(reg::readDword(reg::Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", flow));
    EXPECT_EQ(flow, 45u);
    ResetBenchState(); // the run before leaves its warnings and settings
    double druk = 0, speed = 0;
    ASSERT_EQ(runProgram([&] {
                  druk = num(Hydr.HydrPanel, kPumpTestDruk);
                  speed = num(Hydr.HydrPanel, kPumpTestWerkRPM);
                  fluid = text(Hydr.HydrPanel, kPumpTestOliesoort);
                  press(vermbpanl, kMainQuitButton);
              }),
              0);
    EXPECT_EQ(druk, 180.0);
    EXPECT_EQ(speed, 1500.0);
    EXPECT_EQ(fluid, "ISO VG 32");
    EXPECT_EQ(Hydr.TestOlieTSet, 55u);
}

} // namespace
