// The program as delivered, against the simulated bench: the whole start-up from the delivered
// files in a fresh program folder, the simulator on the controller port, and the operator's
// view of what the bench does.

#include "analysis/HumBaro.h"
#include "bench/BenchState.h"
#include "bench/CalibrationWizard.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PIDSettings.h"
#include "bench/TorqueControl.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/modbus/modbus.h"
#include "sim/plant.h"
#include "sim/simulator.h"
#include "support/harness.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

class Delivered : public startuptest::ProgramRun {
  protected:
    void SetUp() override {
        ProgramRun::SetUp();
        startSimulator();
    }

    // Runs the program from its start-up to its quit button; `operate` plays the operator once
    // the event loop has been reached.
    int runAndQuit(const std::function<void()>& operate = {}) {
        return runProgram([&] {
            if (operate) operate();
            press(vermbpanl, kMainQuitButton);
        });
    }

    // The mean of what a display shows over `seconds` of ticks.
    double shown(int ctrl, double seconds) {
        double sum = 0.0;
        const int n = static_cast<int>(seconds * 10.0 + 0.5);
        for (int k = 0; k < n; ++k) {
            advance(0.1);
            sum += num(vermbpanl, ctrl);
        }
        return sum / n;
    }

    std::vector<std::string> messageTitles() {
        std::vector<std::string> out;
        for (const auto& m : messages())
            out.push_back(m.title);
        return out;
    }
};

// ---- speed ----

// The speed meter follows the bench from standstill to the dial's top: the delivered pulse count
// leaves the speed count room above it, so the reading never drops to 0 while the engine runs.
TEST_F(Delivered, SpeedFollowsTheBenchUpToTheDialsTop) {
    std::vector<std::pair<double, double>> readings;
    runAndQuit([&] {
        sim("set noise 0");
        for (double rpm : {0.0, 900.0, 1500.0, 4000.0, 6500.0, 8000.0}) {
            sim("set rpm " + std::to_string(rpm));
            advance(2.0);
            readings.emplace_back(rpm, shown(kMainSpeedDisplay, 0.5));
        }
    });
    ASSERT_TRUE(loopReached_);
    EXPECT_TRUE(messageTitles().empty());
    EXPECT_LE(SpeedCountAtDialTop(), kTopSpeedCount);
    for (auto [rpm, reading] : readings)
        EXPECT_NEAR(reading, rpm, 1.0) << rpm;
}

// A pulse count whose dial top cannot be counted is told at start-up.
TEST_F(Delivered, APulseCountTheSpeedWordCannotHoldIsToldAtStartUp) {
    configure({{"Noks", "60"}});
    runAndQuit();
    ASSERT_TRUE(loopReached_);
    const auto shownNow = messages();
    ASSERT_EQ(shownNow.size(), 1u);
    EXPECT_EQ(shownNow[0].title, "Speed pulses");
    EXPECT_NE(shownNow[0].text.find("480000"), std::string::npos) << shownNow[0].text;
    EXPECT_NE(shownNow[0].text.find("1083 rpm"), std::string::npos) << shownNow[0].text;
}

// The speed word of the controller's last poll; -1 when none went out.
int lastSpeedWord(const std::string& words) {
    std::istringstream polls(words);
    int word = -1;
    for (std::string line; std::getline(polls, line);) {
        const std::size_t at = line.find(":speed");
        if (line.rfind("poll=", 0) == 0 && at != std::string::npos)
            word = std::atoi(line.c_str() + line.rfind(' ', at) + 1);
    }
    return word;
}

// What the operator types as the speed set point, after 3000 rpm stood there: a finite number
// is held to the speed dial's 8000 rpm, anything else is refused and 3000 rpm stays, on the
// field and on the wire (the delivered 3 pulses a turn at ratio 1: 3 counts an rpm).
TEST_F(Delivered, ATypedSpeedSetPointIsHeldToTheDialAndWhatIsNoNumberIsRefused) {
    struct Case {
        const char* typed;
        double shown;
        int word;
    };
    const Case cases[] = {
        {"4500", 4500, 13500}, {"2500,5", 2500.5, 7501}, {"99999999", 8000, 24000},
        {"8001", 8000, 24000}, {"nan", 3000, 9000},      {"inf", 3000, 9000},
        {"abc", 3000, 9000},   {"1e309", 3000, 9000},    {"", 3000, 9000},
    };
    std::vector<double> shownNow;
    std::vector<int> words;
    runAndQuit([&] {
        sim("set noise 0");
        pick(vermbpanl, kMainSetpointRing, 1);
        for (const Case& c : cases) {
            commit(vermbpanl, kMainSetpointControl, 3000.0);
            advance(0.5);
            // The test harness's typing fails the test for a refused text; the model is asked
            // directly, as the screen's field does.
            ui::input::commitValue(vermbpanl, kMainSetpointControl, std::string_view(c.typed));
            settle();
            sim("clear");
            advance(1.0);
            shownNow.push_back(num(vermbpanl, kMainSetpointControl));
            words.push_back(lastSpeedWord(sim("words")));
        }
    });
    ASSERT_EQ(shownNow.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shownNow[i], cases[i].shown) << cases[i].typed;
        EXPECT_EQ(words[i], cases[i].word) << cases[i].typed;
    }
    EXPECT_TRUE(messageTitles().empty());
}

// ---- torque ----

// One step of the simulator's 12-bit load-cell converter (0..5 V) at its 0.008 V/Nm, which the
// delivered calibration matches.
constexpr double kLoadCellResolution = 5.0 / 4095.0 / 0.008;

double simValue(const std::string& reply) {
    return reply.rfind("ok ", 0) == 0 ? std::stod(reply.substr(3)) : std::nan("");
}

// Torque control with the gains of the delivered PID.ini holds the typed torque.
TEST_F(Delivered, TorqueControlFromTheDeliveredPidFileHoldsFiftyNewtonMetres) {
    double held = 0.0, bench = 0.0, rpm = 0.0;
    runAndQuit([&] {
        sim("set noise 0");
        sim("set throttle 50");
        advance(3.0);
        sim("set pot 5");
        click(vermbpanl, kMainTorqueMeter);
        ASSERT_EQ(Nm_ControlOnOff, 1);
        pick(vermbpanl, kMainSetpointRing, 1);
        commit(vermbpanl, kMainSetpointControl, 50.0);
        advance(20.0);
        held = shown(kMainTorqueDisplay, 5.0);
        bench = simValue(sim("get torque"));
        rpm = num(vermbpanl, kMainSpeedDisplay);
    });
    EXPECT_EQ(PID_Nm.Deler, 1000.0);
    EXPECT_NEAR(held, 50.0, kLoadCellResolution);
    EXPECT_NEAR(bench, 50.0, kLoadCellResolution) << rpm;
    EXPECT_GT(rpm, 1000.0);
    EXPECT_TRUE(messageTitles().empty());
}

// A PID.ini without a usable divisor keeps torque control off and says why.
TEST_F(Delivered, APidFileWithoutADivisorKeepsTorqueControlOff) {
    ini::Store pid;
    ASSERT_TRUE(pid.readFile("pid.bck"));
    pid.putInt("PID CONTROL NM", "DELER", 0);
    ASSERT_TRUE(pid.writeFile("PID.ini"));
    runAndQuit([&] {
        sim("set pot 5");
        click(vermbpanl, kMainTorqueMeter);
    });
    EXPECT_EQ(Nm_ControlOnOff, 0);
    EXPECT_EQ(SoftRPMControlOnOff, 1);
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Torque control"});
}

// The manual brake never goes below the start voltage of the delivered PID.ini (0.3 V).
TEST_F(Delivered, TheManualBrakeFloorIsTheFilesStartVoltage) {
    double floorVolts = 0.0;
    runAndQuit([&] {
        sim("set throttle 30");
        advance(2.0);
        commit(vermbpanl, kMainManualBrakeBox, 1);
        change(vermbpanl, kMainBrakeKnob, 0.0);
        advance(2.0);
        floorVolts = simValue(sim("get brake_volts"));
    });
    EXPECT_EQ(PID_Nm.StartVoltage, 0.3);
    EXPECT_NEAR(floorVolts, 0.3, 0.01);
}

// With the speed read right, the torque shown is the bench's: the standstill zero is taken at
// standstill, not while an overflowing speed count read 0 at 900 rpm.
TEST_F(Delivered, TheTorqueShownAtNineHundredRpmIsTheBenchs) {
    double held = 0.0, bench = 0.0, rpm = 0.0;
    runAndQuit([&] {
        sim("set noise 0");
        sim("set throttle 40");
        pick(vermbpanl, kMainSetpointRing, 1);
        commit(vermbpanl, kMainSetpointControl, 900.0);
        advance(20.0);
        held = shown(kMainTorqueDisplay, 3.0);
        bench = simValue(sim("get torque"));
        rpm = shown(kMainSpeedDisplay, 1.0);
    });
    EXPECT_NEAR(rpm, 900.0, 20.0);
    EXPECT_GT(bench, 20.0);
    EXPECT_NEAR(TorqueZero, 0.0, kLoadCellResolution);
    EXPECT_NEAR(held, bench, 2.0 * kLoadCellResolution);
}

// Above 2000 rpm the delivered brake loses torque that its load cell does not weigh; the program
// adds it back, so torque and power on the screen are the engine's at the crank, within a step
// of the load cell's converter.
TEST_F(Delivered, TorqueAndPowerShownAtSpeedAreTheEnginesWithTheBrakesLossAddedBack) {
    struct Case {
        double rpm, throttle;
    };
    const Case cases[] = {{6000.0, 100.0}, {3500.0, 60.0}};
    struct Seen {
        double rpm, torque, power, engineTorque, enginePower, loadCell;
    };
    std::vector<Seen> seen;
    runAndQuit([&] {
        sim("set noise 0");
        pick(vermbpanl, kMainSetpointRing, 1);
        for (const Case& c : cases) {
            sim("set throttle " + std::to_string(c.throttle));
            commit(vermbpanl, kMainSetpointControl, c.rpm);
            advance(20.0);
            Seen s{};
            s.torque = shown(kMainTorqueDisplay, 2.0);
            s.power = shown(kMainPowerDisplay, 2.0);
            s.rpm = shown(kMainSpeedDisplay, 1.0);
            s.engineTorque = simValue(sim("get torque"));
            s.enginePower = simValue(sim("get power"));
            s.loadCell = simValue(sim("get load_cell_torque"));
            seen.push_back(s);
        }
    });
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t k = 0; k < seen.size(); ++k) {
        const Seen& s = seen[k];
        SCOPED_TRACE(cases[k].rpm);
        EXPECT_NEAR(s.rpm, cases[k].rpm, 20.0);
        const double loss = 0.0035 * (s.rpm - 2000.0); // the delivered bench type 0
        EXPECT_NEAR(s.engineTorque - s.loadCell, loss, 0.1);
        EXPECT_NEAR(s.torque, s.engineTorque, kLoadCellResolution);
        const double powerResolution = kLoadCellResolution * s.rpm / 60.0 * 6.283185307179586e-3;
        EXPECT_NEAR(s.power, s.enginePower, powerResolution);
    }
    EXPECT_NEAR(seen[0].engineTorque, benchsim::Plant::fullThrottleTorque(seen[0].rpm), 0.5);
    EXPECT_TRUE(messageTitles().empty());
}

// ---- every quantity ----

// The fields of the "Print values" output, by name.
std::map<std::string, double> printedValues(const std::string& out) {
    std::map<std::string, double> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        values[line.substr(0, tab)] = std::atof(line.c_str() + tab + 1);
    }
    return values;
}

// Each quantity of the main screen and of "Print values" reads what the bench holds, within a
// step of its converter: the multiplexed temperature, humidity and oil-pressure channels carry
// 8 bits over 5 V (19.6 mV), the load cell, potentiometer, barometer, manifold and throttle 12.
TEST_F(Delivered, EveryQuantityShownAndPrintedIsTheBenchs) {
    constexpr double kStep8 = 5.0 / 255.0;
    constexpr double kStep12 = 5.0 / 4095.0;
    struct Quantity {
        const char* sim;
        double value;
        const char* printed; // "" when not printed
        int shownIn;         // main-screen control, 0 when not shown
        double scale;        // program's unit per simulator unit
        double resolution;   // one converter step, in the program's unit
    };
    const Quantity quantities[] = {
        {"rpm", 1500, "RPMreal", kMainSpeedDisplay, 1.0, 1.0 / benchsim::kDefaultNoks},
        {"rpm", 1500, "RPMslow", 0, 1.0, 1.0 / benchsim::kDefaultNoks},
        {"torque", 60, "Nm", kMainTorqueDisplay, 1.0, kStep12 / 0.008},
        {"brake_temp", 70, "BrakeTemp", kMainBrakeTempGauge, 1.0, kStep8 / 0.029},
        {"throttle", 40, "ThrottlePos", kMainThrottlePosition, 0.1, kStep12 / 0.04 * 0.1},
        {"room", 22, "AmbientTemp", kMainAmbientTemp, 1.0, 0.5},
        {"room", 22, "RoomTemp", 0, 1.0, 0.5},
        {"pot", 2.0, "RemotePot", 0, 1.0, 0.03}, // the reader's dead band
        {"exhaust1", 650, "Exhaust1", kMainExhaustTemp, 1.0, kStep8 / 0.00359},
        {"exhaust2", 630, "Exhaust2", 0, 1.0, kStep8 / 0.00359},
        {"coolant_in", 82, "CoollantIn", kMainCoolantTemp, 1.0, kStep8 / 0.0215},
        {"coolant_in", 82, "CoollantTemp", 0, 1.0, kStep8 / 0.0215},
        {"coolant_out", 88, "CoollantOut", 0, 1.0, kStep8 / 0.0215},
        {"baro", 1005, "BarPress", 0, 1.0, kStep12 / 0.005295},
        {"humidity", 45, "Humidity", 0, 1.0, kStep8 * 30.303030303030305},
        {"oil_temp", 95, "OilTemp", 0, 1.0, kStep8 / 0.0215},
        {"oil_press", 3.5, "OilPressure", 0, 1.0, kStep8 / 0.4},
        {"manifold", -300, "ManifoldPress", 0, 1.0, kStep12 * 700.0 / 1.002},
    };
    std::string printed;
    std::map<int, double> screen;
    std::map<std::string, double> bench;
    double power = 0.0, benchPower = 0.0;
    runAndQuit([&] {
        sim("set noise 0");
        sim("set rpm 0");
        advance(5.0); // the pressure zeros are taken at standstill
        for (const Quantity& q : quantities)
            sim(std::string("set ") + q.sim + " " + std::to_string(q.value));
        advance(60.0);
        testing::internal::CaptureStdout();
        press(vermbpanl, kMainPrintValuesButton);
        printed = testing::internal::GetCapturedStdout();
        for (const Quantity& q : quantities) {
            bench[q.sim] = simValue(sim(std::string("get ") + q.sim));
            if (q.shownIn != 0) screen[q.shownIn] = num(vermbpanl, q.shownIn);
        }
        power = num(vermbpanl, kMainPowerDisplay);
        benchPower = simValue(sim("get power"));
    });
    const std::map<std::string, double> values = printedValues(printed);
    for (const Quantity& q : quantities) {
        SCOPED_TRACE(q.printed);
        const double expected = bench[q.sim] * q.scale;
        ASSERT_EQ(values.count(q.printed), 1u) << printed;
        // The print-out has one decimal.
        EXPECT_NEAR(values.at(q.printed), expected, q.resolution + 0.05);
        if (q.shownIn != 0) {
            EXPECT_NEAR(screen[q.shownIn], expected / q.scale, q.resolution / q.scale);
        }
    }
    EXPECT_NEAR(power, benchPower, 0.03);
}

// ---- settings files ----

// Every write of a file beyond `bytes` fails, as on a full disk; the test runs as a user whom
// file modes do not stop.
class WritesFail {
  public:
    explicit WritesFail(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~WritesFail() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }
    WritesFail(const WritesFail&) = delete;
    WritesFail& operator=(const WritesFail&) = delete;

  private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// The engine hours and units that cannot be stored at shut-down are told, and tolv.cfg stays
// as it was: when the rewrite fails, and when the file cannot be read whole to be rewritten.
TEST_F(Delivered, ShutDownTellsWhenTheConfigurationCannotBeStored) {
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable" : "write fails");
        fe().clearRecords();
        std::string before;
        runProgram([&] {
            advance(1.0);
            if (unreadable) {
                fs::deleteFile("tolv.cfg");
                fs::makeFolder("tolv.cfg");
                writeFile("tolv.cfg/inside", "x");
            }
            before = unreadable ? "" : readFile("tolv.cfg");
            WritesFail full(16);
            press(vermbpanl, kMainQuitButton);
        });
        EXPECT_EQ(quitCode_, 0);
        EXPECT_EQ(messageTitles(), std::vector<std::string>{"Not saved"});
        const auto shownNow = messages();
        if (!shownNow.empty()) {
            EXPECT_NE(shownNow[0].text.find("engine hours"), std::string::npos) << shownNow[0].text;
        }
        if (!unreadable) {
            EXPECT_EQ(readFile("tolv.cfg"), before);
        }
        EXPECT_TRUE(fs::isFolder("tolv.cfg") == unreadable);
    }
}

// A calibration or power-law set that cannot be stored keeps its window open with a message;
// the old files stay.
TEST_F(Delivered, CalibrationAndPowerLawWindowsStayOpenWhenTheirFileCannotBeWritten) {
    std::string calibration, powerLaw;
    int wizardAfterFailure = 0, wizardAfterSuccess = -1, editorAfterFailure = 0;
    runAndQuit([&] {
        calibration = readFile("TLC_Calibration.cfg");
        pickMenu(MainMenuBarHandle, kMenuCalibrate);
        ASSERT_GT(CalibrationPanel, 0);
        {
            WritesFail full(16);
            press(CalibrationPanel, kCalOkButton);
        }
        wizardAfterFailure = CalibrationPanel;
        EXPECT_EQ(readFile("TLC_Calibration.cfg"), calibration);
        press(CalibrationPanel, kCalOkButton);
        wizardAfterSuccess = CalibrationPanel;

        answerPopupMenu(1);
        click(vermbpanl, kMainPowerMeter, 900, 100);
        const int editor = Panel[PanelPowerLawEditor];
        ASSERT_GT(editor, 0);
        powerLaw = readFile("plm.ini");
        {
            WritesFail full(16);
            press(editor, kEditorSaveAndClose);
        }
        editorAfterFailure = Panel[PanelPowerLawEditor];
        EXPECT_EQ(readFile("plm.ini"), powerLaw);
    });
    EXPECT_GT(wizardAfterFailure, 0);
    EXPECT_EQ(wizardAfterSuccess, 0);
    EXPECT_GT(editorAfterFailure, 0);
    EXPECT_EQ(messageTitles(), (std::vector<std::string>{"Not saved", "Not saved"}));
}

// An installation whose tolv.cfg predates the hashed reset word gets the delivered one at
// start-up, so that the hour meter can be reset; a reset that cannot be stored is told and
// keeps the hours.
TEST_F(Delivered, TheHourMeterResetWordWorksOnAnOlderInstallation) {
    ini::Store store;
    ASSERT_TRUE(store.readFile("tolv.bck"));
    store.removeSection(kInstallationSection);
    store.putDouble(kConfigSection, "Engine Runtime", 12.5);
    ASSERT_TRUE(store.writeFile("tolv.cfg"));
    double failedReset = -1.0, reset = -1.0;
    runAndQuit([&] {
        pickMenu(MainMenuBarHandle, kMenuHourMeter);
        const int panel = Panel[PanelHourMeter];
        ASSERT_GT(panel, 0);
        {
            WritesFail full(16);
            keys(panel, "fraxo");
        }
        failedReset = HoursMeter.StoredHours;
        keys(panel, "fraxo");
        reset = HoursMeter.StoredHours;
    });
    EXPECT_EQ(failedReset, 12.5);
    EXPECT_EQ(reset, 0.0);
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Not saved"});
    ini::Store after;
    ASSERT_TRUE(after.readFile("tolv.cfg"));
    EXPECT_TRUE(after.hasKey(kInstallationSection, kHourMeterWordKey));
}

// A tolv.cfg that holds no configuration is kept as tolv.bad and the delivered one restored;
// rewrites a killed program left behind are removed, other files stay.
TEST_F(Delivered, ADamagedConfigurationIsSetAsideAndRestored) {
    // Random bytes (NULs and line ends among them) and then one long line.
    std::string garbage;
    unsigned state = 12345;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1103515245u + 12345u;
        garbage += static_cast<char>(state >> 24);
    }
    garbage += std::string(20000, 'x');
    writeFile("tolv.cfg", garbage);
    writeFile(".tolv.cfg.tmp4242-7", "half a rewrite");
    writeFile(".plm.ini.tmp17-0", "half a rewrite");
    writeFile(".notes.tmpx-1", "mine");
    writeFile("notes.tmp1-2", "mine");
    runAndQuit();
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Configuration"});
    EXPECT_EQ(readFile("tolv.bad"), garbage);
    EXPECT_EQ(RPMDial, 8000.0);
    EXPECT_EQ(Total_Noks, benchsim::kDefaultNoks);
    EXPECT_EQ(fs::exists(".tolv.cfg.tmp4242-7"), fs::Exists::No);
    EXPECT_EQ(fs::exists(".plm.ini.tmp17-0"), fs::Exists::No);
    EXPECT_EQ(fs::exists(".notes.tmpx-1"), fs::Exists::Yes);
    EXPECT_EQ(fs::exists("notes.tmp1-2"), fs::Exists::Yes);
}

// Without tolv.bck there is nothing to restore from: the damaged file stays where it is, and the
// operator is not told that it was restored.
TEST_F(Delivered, ADamagedConfigurationWithoutItsBackupStaysAndIsToldSo) {
    const std::string garbage(20000, 'x');
    writeFile("tolv.cfg", garbage);
    ASSERT_TRUE(fs::deleteFile("tolv.bck"));
    runAndQuit();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Configuration");
    EXPECT_EQ(messages()[0].text.find("has been restored"), std::string::npos);
    EXPECT_NE(messages()[0].text.find("tolv.bck"), std::string::npos);
    EXPECT_EQ(fs::exists("tolv.bad"), fs::Exists::No);
    EXPECT_EQ(readFile("tolv.cfg").rfind(garbage, 0), 0u) << "the damaged file was moved away";
}

// ---- main menu ----

TEST_F(Delivered, TheMenuOpensTheBuiltWindowsAndExits) {
    // The delivered configuration switches the humidity sensors off, which dims their item.
    configure({{"AllowHumidityPress", "1"}});
    int humidity = 0, wizard = 0;
    runProgram([&] {
        pickMenu(MainMenuBarHandle, kMenuHumidity);
        humidity = Hum_BaroPanel;
        pickMenu(MainMenuBarHandle, kMenuCalibrate);
        wizard = CalibrationPanel;
        press(CalibrationPanel, kCalCancelButton);
        pickMenu(MainMenuBarHandle, kMenuExit);
    });
    EXPECT_GT(humidity, 0);
    EXPECT_GT(wizard, 0);
    EXPECT_EQ(quitCode_, 0);
    EXPECT_EQ(ComStatus, 0);
}

// ---- sensors ----

// A coolant or oil NTC reads as an NTC whatever the general sensor type (here a 4-20 mA
// transmitter for the general inputs).
TEST_F(Delivered, CoolantAndOilNtcsReadWhateverTheGeneralSensorType) {
    configure({{"General Temperature Sensor Type", "1"}});
    double coolant = 0.0, oil = 0.0;
    runAndQuit([&] {
        sim("set noise 0");
        sim("set coolant_in 85");
        sim("set oil_temp 95");
        advance(30.0);
        coolant = num(vermbpanl, kMainCoolantTemp);
        oil = Engine.OilTemp;
    });
    EXPECT_NEAR(coolant, 85.0, 5.0 / 255.0 / 0.0215);
    EXPECT_NEAR(oil, 95.0, 5.0 / 255.0 / 0.0215);
}

} // namespace
