// The simulated bench behind the firmware: the brake's speed loop and open-loop voltage, the
// engine's torque curve, the throttle actuators, and sensor volts that the program's readers
// turn back into the model's values.
#include "sim/controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace {

using namespace benchsim;

struct Bench {
    // One speed pulse a turn, so that the speed words below read as rpm.
    Bench() {
        // The torque, speed and voltage tolerances below assume a model without noise.
        c.plant().set("noise", "0", err);
        c.plant().set("noks", "1", err);
    }
    // to_string writes six decimals, so finer digits of v are lost. A refused name or value ends
    // only this function: the failure is recorded, but the calling test runs on.
    void set(const std::string& name, double v) {
        ASSERT_TRUE(c.plant().set(name, std::to_string(v), err)) << err;
    }
    // One poll with one command word, as the program sends it, 0.1 s of simulated time.
    std::string poll(std::uint16_t word) {
        // The 'V' opens the exchange and its answer is dropped; only the reply to the word is
        // returned. That reply is the frame only if the word completes the poll. A lone relay word
        // would give an empty string here, because the firmware then waits for a partner.
        c.receive(reinterpret_cast<const std::uint8_t*>("V"), 1, now);
        // Low byte first: 3000 is 0x0BB8 and goes out as B8, 0B.
        std::uint8_t w[2] = {static_cast<std::uint8_t>(word & 0xFF),
                             static_cast<std::uint8_t>(word >> 8)};
        // This is the firmware's clock for its waits, and it moves 0.02 s per poll. It is not the
        // simulated time, of which pollFor counts ten polls to the second.
        now += 0.02;
        return c.receive(w, 2, now);
    }
    std::string pollFor(double seconds, std::uint16_t word) {
        std::string last;
        // Rounded rather than cut off, so that a product falling just below a whole number does
        // not lose a poll. 5.0 s gives 50 polls.
        for (int k = 0; k < std::lround(seconds * 10); ++k)
            last = poll(word);
        return last;
    }
    // The casts to unsigned matter where char is signed: a byte of 0x80 or more would otherwise
    // turn negative and spoil the word. The result is a double so that the scalings done on it are
    // not integer divisions.
    static double word(const std::string& f, int w) {
        return static_cast<std::uint8_t>(f[2 * w]) | static_cast<std::uint8_t>(f[2 * w + 1]) << 8;
    }
    // The inverse of the command word's scaling. With noks 4 and ratio 2, a count of 8000 reads as
    // 8000 * 2 / 4 = 4000 rpm.
    double speedCountRpm(const std::string& f) const { return word(f, 0) * ratio / noks; }
    // Torque from the load-cell word with the simulator's default cell (0.5 V + 8 mV/Nm).
    static double torque(const std::string& f) { return (word(f, 2) / 4095 * 5 - 0.5) / 0.008; }

    Controller c;
    std::string err;
    // noks and ratio are the test's own copies for converting counts. A test that changes them in
    // the plant must change them here too, or speedCountRpm gives the wrong speed.
    double now = 0, noks = 1, ratio = 1;
};

TEST(SimBench, SpeedLoopSettlesAtTheRequestedSpeedWithinAFewSeconds) {
    struct Case {
        double throttle, rpm, noks, ratio;
    };
    const Case cases[] = {{100, 2000, 1, 1},
                          {100, 3000, 1, 1},
                          {100, 5000, 1, 1},
                          {50, 2500, 1, 1},
                          {100, 4000, 4, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.throttle << "% " << k.rpm << " rpm noks " << k.noks
                                        << " ratio " << k.ratio);
        Bench b;
        // Both sides are set: the copies for the conversion here, and the plant's values below.
        b.noks = k.noks;
        b.ratio = k.ratio;
        b.set("noks", k.noks);
        b.set("ratio", k.ratio);
        b.set("throttle", k.throttle);
        // The set point is in counts, not rpm: 4000 rpm with noks 4 and ratio 2 is sent as 8000.
        const auto word = static_cast<std::uint16_t>(k.rpm * k.noks / k.ratio);
        b.pollFor(5.0, word);
        // Ten polls in a row must be within 1 %, so a speed that merely passes through the set
        // point while still swinging does not count as settled.
        for (int n = 0; n < 10; ++n) {
            std::string f = b.poll(word);
            EXPECT_NEAR(b.speedCountRpm(f), k.rpm, k.rpm * 0.01);
        }
    }
}

// The engine gives the example curve at the crank; the load cell weighs it less the loss of the
// brake type set, which grows with speed above each type's threshold.
TEST(SimBench, FullThrottleTorqueFollowsTheExampleCurveAndTheLoadCellMissesTheBrakesLoss) {
    struct Case {
        int testerType;
        double rpm, engineNm, lossNm;
    };
    const Case cases[] = {
        {0, 1500, 113.4, 0.0},   {0, 2490, 143.0, 1.715}, {0, 3990, 140.1, 6.965},
        {0, 5240, 118.0, 11.34}, {0, 6000, 103.4, 14.0},  {3, 6000, 103.4, 0.0},
        {4, 3990, 140.1, 5.281}, {4, 6000, 103.4, 10.72},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.testerType << " at " << k.rpm << " rpm");
        Bench b;
        b.set("tester_type", k.testerType);
        b.set("throttle", 100);
        std::string f = b.pollFor(8.0, static_cast<std::uint16_t>(k.rpm));
        EXPECT_NEAR(b.torque(f) + k.lossNm, k.engineNm, k.engineNm * 0.03);
        EXPECT_NEAR(b.c.plant().loadCellTorque() + k.lossNm, b.c.plant().crankTorque(), 0.05);
        EXPECT_NEAR(b.c.plant().crankTorque(), k.engineNm, k.engineNm * 0.03);
    }
}

TEST(SimBench, BrakeVoltageWordHoldsTheBrakeOpenLoop) {
    Bench b;
    b.set("throttle", 100);
    const std::uint16_t twoVolts = 64000 + 409; // 2.0 V x 204.6
    std::string f = b.pollFor(15.0, twoVolts);
    std::string readBack;
    for (int k = 0; k < 8; ++k) {
        f = b.poll(twoVolts);
        if (f[16] == '0') readBack = f;
    }
    ASSERT_FALSE(readBack.empty());
    EXPECT_NEAR(Bench::word(readBack, 6) / 1023 * 5, 2.0, 0.01);

    // Steady where engine and brake torque meet; less throttle slows the engine under the same
    // volts instead of the brake letting go.
    const double held = b.speedCountRpm(f);
    EXPECT_NEAR(b.speedCountRpm(b.pollFor(1.0, twoVolts)), held, held * 0.01);
    b.set("throttle", 60);
    f = b.pollFor(6.0, twoVolts);
    EXPECT_LT(b.speedCountRpm(f), held - 200);
    EXPECT_NEAR(b.c.plant().brakeVolts(), 2.0, 0.01);
}

TEST(SimBench, TooMuchBrakeStallsTheEngine) {
    Bench b;
    b.pollFor(3.0, 65023); // 5 V at idle
    // Compared with exactly 0, so an engine still creeping round does not pass.
    EXPECT_EQ(b.c.plant().rpm(), 0);
    std::string v;
    b.c.plant().get("engine", v);
    EXPECT_EQ(v, "0");
}

TEST(SimBench, ThrottleFollowsMotorPulsesAndActuatorSetPoints) {
    Bench b;
    // Ten opening pulses give 5.0 %, which is 0.5 % a poll. The four closing pulses below take off
    // 2.0 % and leave 3.0 %.
    for (int k = 0; k < 10; ++k)
        b.poll(65040);
    EXPECT_NEAR(b.c.plant().throttle(), 5.0, 1e-9);
    for (int k = 0; k < 4; ++k)
        b.poll(65041);
    EXPECT_NEAR(b.c.plant().throttle(), 3.0, 1e-9);
    // The position sensor: 0.5 V closed .. 4.5 V open.
    EXPECT_NEAR(b.c.plant().channelVolts(Board::B192, 6), 0.5 + 0.03 * 4.0, 1e-9);

    b.set("throttle_unit", 1);
    // The word counts from 31000 with 1023 counts for 5 V: 460 is 2.248 V, and 2.248 / 4.5 is
    // 49.96 %.
    b.pollFor(1.0, 31000 + 460); // 2.25 V of the 4.5-V analog actuator the delivered files drive
    EXPECT_NEAR(b.c.plant().throttle(), 50.0, 0.2);

    b.set("throttle_unit", 2);
    // The word counts from 35001 with 4095 counts for 5 V, or 819 per volt, so 3270 is 3.993 V.
    b.pollFor(1.0, 35001 + 3270); // 4.0 V within the factory limits 0.02..4.98 V
    // The closed limit is 16 counts and the span up to the open limit is 4062, so the throttle
    // stands at (3270 - 16) / 4062 = 80.1 %.
    EXPECT_NEAR(b.c.plant().throttle(), (3270 / 819.0 - 16 / 819.0) / (4062 / 819.0) * 100, 0.2);
}

// The program's own reading of each channel, for the sensor types the simulator encodes.
double ntcDegrees(double v) {
    // Volts fall as the temperature rises, so the tests go from the coldest segment to the
    // hottest, and the order of the comparisons matters. Neighbouring segments meet: at 1.25 V
    // both the second and the third give 80 degrees. 85 degrees lies on the third, at 0.82 + 15 *
    // 0.0215 = 1.1425 V.
    if (v >= 1.54) return 70 + (v - 1.54) / -0.039;
    if (v >= 1.25) return 80 + (v - 1.25) / -0.029;
    if (v >= 0.82) return 100 + (v - 0.82) / -0.0215;
    return 140 + (v - 0.34) / -0.012;
}

TEST(SimBench, SensorVoltsReadBackAsTheModelValues) {
    struct Case {
        const char* quantity;
        double value;
        Board board;
        int channel;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        double (*read)(double v);
        double tolerance;
    };
    const Case cases[] = {
        {"coolant_in", 85, Board::B1112A, 1, ntcDegrees, 0.01},
        {"coolant_out", 20, Board::B1112A, 2, ntcDegrees, 0.01},
        {"oil_temp", 125, Board::B1112A, 3, ntcDegrees, 0.01},
        {"room", 23, Board::B1112A, 0,
         [](double v) {
             // The sensor forms a divider with 1000 ohms on 5 V: the current is (5 - v) / 1000,
             // and v over that current is the sensor's resistance. At 2.5 V it is 1000 ohms, which
             // the next line turns into 298.15 K, or 25 degrees, less the offset of 7, giving 18.
             double r = v / ((5 - v) / 1000);
             return 4000 / (4000 / 298.15 + std::log(r / 1000)) - 273.15 - 7.0;
         },
         0.01},
        {"exhaust1", 750, Board::B1112B, 0, [](double v) { return (v - 2.467) / 0.00359 + 600; },
         0.01},
        {"oil_press", 4.2, Board::B1112B, 4, [](double v) { return (v / 1.0 - 0.5) / 4 * 10; },
         1e-6},
        {"humidity", 65, Board::B1112B, 7, [](double v) { return (v - 0.6) * 30.303030303030305; },
         1e-6},
        {"baro", 1013, Board::B192, 3, [](double v) { return (v / 5 + 0.1518) / 0.01059 * 10; },
         1e-6},
        {"manifold", -400, Board::B192, 5, [](double v) { return 700 / (1.5 - 0.498) * (v - 1.5); },
         1e-6},
        {"pot", 3.3, Board::B192, 2, [](double v) { return v; }, 1e-9},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.quantity);
        // A new bench for each quantity and no poll in between, so the model gets no time to move
        // the value just set.
        Bench b;
        b.set(k.quantity, k.value);
        EXPECT_NEAR(k.read(b.c.plant().channelVolts(k.board, k.channel)), k.value, k.tolerance);
    }
    // A channel override wins until released.
    Bench b;
    // Forced to 1.54 V, which is 70 degrees on the curve above. The last check therefore relies on
    // the model's own coolant temperature not being 70.
    b.set("v.1112a.1", 1.54);
    EXPECT_EQ(b.c.plant().channelVolts(Board::B1112A, 1), 1.54);
    // Goes to the plant directly because the helper takes only numbers.
    ASSERT_TRUE(b.c.plant().set("v.1112a.1", "auto", b.err));
    EXPECT_NE(b.c.plant().channelVolts(Board::B1112A, 1), 1.54);
}

TEST(SimBench, TemperaturesRiseWithLoadAndFallWithCoolantFlow) {
    const char* quantities[] = {"coolant_out", "coolant_in", "oil_temp", "exhaust1", "brake_temp"};
    // Gives the temperatures after a run at 4000 rpm, each time on a new bench so that no heat
    // carries over between runs.
    auto run = [&](double throttle, double flow) {
        Bench b;
        b.set("throttle", throttle);
        b.set("coolant_flow", flow);
        b.pollFor(5.0, 4000);
        // Moves the model on without further polls, since temperatures change far more slowly than
        // speed.
        b.c.step(300);
        std::map<std::string, double> out;
        for (const char* q : quantities) {
            std::string v;
            b.c.plant().get(q, v);
            out[q] = std::stod(v);
        }
        return out;
    };
    // cooled and hot differ only in coolant flow, both at full throttle; idle and loaded differ
    // only in throttle.
    auto idle = run(10, 60), loaded = run(100, 60), cooled = run(100, 120), hot = run(100, 30);
    for (const char* q : quantities) {
        SCOPED_TRACE(q);
        EXPECT_GT(loaded[q], idle[q] + 5);
        // The exhaust temperature is left out of the flow comparison; it is only required to rise
        // with load.
        if (std::string(q) != "exhaust1") {
            EXPECT_LT(cooled[q], hot[q]);
        }
    }
}

TEST(SimBench, OilPressureFollowsSpeedAndTheFuelScaleEmpties) {
    Bench b;
    b.set("throttle", 100);
    b.pollFor(5.0, 2000);
    // Read from the plant rather than from a frame, whose multiplexed channel depends on how many
    // polls have gone by. On this sensor 0.5 V stands for 1.25 units of pressure.
    double slow = b.c.plant().channelVolts(Board::B1112B, 4);
    b.pollFor(5.0, 5000);
    double fast = b.c.plant().channelVolts(Board::B1112B, 4);
    EXPECT_GT(fast, slow + 0.5);

    double before = b.c.plant().channelVolts(Board::B192, 1);
    // Running at load for 300 polls must lower the scale's voltage by more than 0.03 V.
    b.pollFor(30.0, 5000);
    EXPECT_LT(b.c.plant().channelVolts(Board::B192, 1), before - 0.03);
}

// The pump's flow follows the speed and its pressure the flow up to the relief valve; its
// torque loads the shaft, and its sensors stand where the pump bench of its kind reads them.
TEST(SimBench, PumpFlowFollowsSpeedAndPressureBuildsUpToTheRelief) {
    Bench b;
    b.set("pump", 1);
    b.set("pump_cc", 20);
    b.set("pump_valve", 2);
    b.set("pump_relief", 250);
    std::string value;
    auto get = [&](const char* name) {
        b.c.plant().get(name, value);
        return std::stod(value);
    };
    b.set("rpm", 2000);
    b.pollFor(3.0, 2000);
    EXPECT_NEAR(get("pump_flow"), 20 * 2000 / 1000.0 * 0.95, 0.01); // 38 l/min, 5 % leaks
    EXPECT_NEAR(get("pump_press"), 76.0, 0.05);
    // 76 bar on 20 cm3 at 90 %: 26.9 Nm on the load cell.
    EXPECT_NEAR(get("load_cell_torque"), 76e5 * 20e-6 / (2 * M_PI) / 0.9, 0.1);
    const Plant& p = b.c.plant();
    EXPECT_NEAR(p.channelVolts(Board::B192, 5), 1.0 + 76.0 / 150.0, 0.001);
    EXPECT_NEAR(p.channelVolts(Board::B192, 6), 1.0 + 38.0 / 40.0, 0.001);
    b.set("pump_valve", 7); // 266 bar at 38 l/min
    b.pollFor(3.0, 2000);
    EXPECT_NEAR(get("pump_press"), 250.0, 0.05) << "the relief valve opens";

    b.set("pump", 2);
    b.set("pump_flow", 85.714);
    b.set("pump_press", 100);
    b.set("fluid_temp", 30);
    EXPECT_NEAR(Plant::pumpFlowFrequency(85.714), 10.0, 1e-3);
    EXPECT_NEAR(p.channelVolts(Board::B192, 1), 1.0 + 100.0 / 250.0, 1e-9);
    EXPECT_NEAR(p.channelVolts(Board::B192, 7), 1.0 + 40.0 / 32.5, 1e-9);
    b.set("pump", 0);
    EXPECT_NEAR(p.channelVolts(Board::B192, 1), 0.5 + 0.4 * get("fuel_weight") / 1000.0, 1e-5)
        << "the fuel scale again";
}

} // namespace
