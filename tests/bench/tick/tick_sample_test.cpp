// Whole lines across threads: a reader that copies the tick's sample, or the decoded frame, while
// the communication thread writes the next one gets every field from the same tick or frame.
// Each writer step sets every field to the step's number, so a copy with two numbers in it is a
// mixed line.

#include "bench/BenchState.h"
#include "bench/EngineValues.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/TickSample.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kSteps = 20000;

std::vector<std::atomic<double>*> TickValues() {
    std::vector<std::atomic<double>*> v = {
        &TickRpm,      &TickTorque,    &TorqueZero,       &TickPower,
        &TickCoolant,  &TickOilTemp,   &TickOilPressure,  &TickManifold,
        &TickExhaust1, &TickExhaust2,  &TickExhaustPress, &TickRemotePot,
        &throttlepos,  &throtslideval, &Auxtemp,          &BrakeVolts};
    for (int i = 0; i < kEngineFieldCount; ++i)
        v.push_back(&EngineField(Engine, i));
    for (auto& s : StripRow)
        v.push_back(&s);
    return v;
}

// Every value of the sample, by the names the sample gives them.
std::vector<double> SampleValues(const TickSample& s) {
    std::vector<double> v = {s.TickRpm,      s.TickTorque,    s.TorqueZero,       s.TickPower,
                             s.TickCoolant,  s.TickOilTemp,   s.TickOilPressure,  s.TickManifold,
                             s.TickExhaust1, s.TickExhaust2,  s.TickExhaustPress, s.TickRemotePot,
                             s.throttlepos,  s.throtslideval, s.Auxtemp,          s.BrakeVolts};
    for (int i = 0; i < kEngineFieldCount; ++i)
        v.push_back(EngineLineField(s.Engine, i));
    for (double x : s.StripRow)
        v.push_back(x);
    return v;
}

class TickSampleTest : public testing::Test {
  protected:
    void SetUp() override { ResetBenchState(); }
    void TearDown() override { ResetBenchState(); }
};

TEST_F(TickSampleTest, NoSampleBeforeTheFirstTick) {
    const TickSample s = LatestTickSample();
    EXPECT_EQ(s.Sequence, 0u);
    for (double v : SampleValues(s))
        EXPECT_EQ(v, 0.0);
}

TEST_F(TickSampleTest, AReaderNeverSeesTwoTicksInOneSample) {
    const auto sources = TickValues();
    std::atomic<bool> done{false};
    std::thread tick([&] {
        for (int step = 1; step <= kSteps; ++step) {
            for (auto* v : sources)
                v->store(step);
            PublishTickSample();
        }
        done = true;
    });

    std::uint64_t copies = 0, last = 0, mixed = 0, backwards = 0;
    std::string firstMixed;
    while (!done || copies == 0) {
        const TickSample s = LatestTickSample();
        ++copies;
        if (s.Sequence < last) ++backwards;
        last = s.Sequence;
        const auto values = SampleValues(s);
        const std::set<double> distinct(values.begin(), values.end());
        // The first sample of step k carries sequence k: a value of another step, or a field
        // the publish left out (still 0), shows as a second number.
        if (distinct.size() != 1 || *distinct.begin() != static_cast<double>(s.Sequence)) {
            if (s.Sequence == 0 && distinct == std::set<double>{0.0}) continue;
            if (mixed++ == 0) firstMixed = "sequence " + std::to_string(s.Sequence);
        }
    }
    tick.join();
    EXPECT_EQ(mixed, 0u) << firstMixed << " of " << copies << " copies";
    EXPECT_EQ(backwards, 0u);
    EXPECT_EQ(LatestTickSample().Sequence, static_cast<std::uint64_t>(kSteps));
}

// The frame fields of the decoded record, each as a double.
std::vector<double> FrameFields(const DaqValues& d) {
    std::vector<double> v;
    for (int k = 0; k < 8; ++k) {
        v.push_back(d.Ch192[k]);
        v.push_back(d.Ch1112A[k]);
        v.push_back(d.Ch1112B[k]);
    }
    for (const std::atomic<double>* f :
         {&d.SpeedCount, &d.FrameRpm, &d.Speed2, &d.TorqueVolts, &d.PressureVolts,
          &d.FuelScaleVolts, &d.PotVolts, &d.FlowFreq, &d.FuelFreq, &d.BrakeVolts, &d.SpeedScale})
        v.push_back(*f);
    v.push_back(d.DigitalInputs);
    return v;
}

void SetFrameFields(DaqValues& d, int step) {
    for (int k = 0; k < 8; ++k)
        d.Ch192[k] = d.Ch1112A[k] = d.Ch1112B[k] = step;
    for (std::atomic<double>* f :
         {&d.SpeedCount, &d.FrameRpm, &d.Speed2, &d.TorqueVolts, &d.PressureVolts,
          &d.FuelScaleVolts, &d.PotVolts, &d.FlowFreq, &d.FuelFreq, &d.BrakeVolts, &d.SpeedScale})
        *f = step;
    d.DigitalInputs = step;
}

TEST_F(TickSampleTest, ACopyOfTheDecodedFrameHoldsOneFrame) {
    std::atomic<bool> done{false};
    // As the frame decoder does: the frame into Daq, then Daq copied whole into Daq2.
    std::thread decoder([&] {
        for (int step = 1; step <= kSteps; ++step) {
            {
                const DaqFrameWrite writing(Daq);
                SetFrameFields(Daq, step);
            }
            Daq2 = Daq;
        }
        done = true;
    });

    std::uint64_t copies = 0, mixed = 0;
    while (!done || copies == 0) {
        for (const DaqValues* source : {&Daq, &Daq2}) {
            const DaqValues copy = *source;
            ++copies;
            const auto values = FrameFields(copy);
            if (std::set<double>(values.begin(), values.end()).size() != 1) ++mixed;
        }
    }
    decoder.join();
    EXPECT_EQ(mixed, 0u) << "of " << copies << " copies";
    EXPECT_EQ(FrameFields(Daq2).front(), kSteps);
}

} // namespace
