// The simulated brake against the program that measures it: what the simulator's brake loses
// beside its load cell is what the program's torque chain adds back, for every bench type.
#include "bench/MeasurementTick.h"
#include "sim/plant.h"

#include <gtest/gtest.h>

namespace {

TEST(SimulatedBrakeLoss, IsWhatTheProgramAddsBackForEveryBenchType) {
    for (int type = -1; type <= 9; ++type)
        for (int layout : {0, 1})
            for (double offset : {110.0, 75.0})
                for (double x = 0.0; x <= 8000.0; x += 25.0) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " layout " << layout
                                                    << " offset " << offset << " at " << x);
                    EXPECT_DOUBLE_EQ(benchsim::Plant::brakeLoss(type, layout, x, offset),
                                     BrakeLoss(type, layout, x, offset));
                }
}

} // namespace
