#pragma once
// The bench as the delivered files configure it (tolv.cfg restored from tolv.bck and applied),
// the controller port opened by the settings against the simulator, and the measurement tick on
// the communication thread under the virtual clock. Each tick is recorded with what the
// protections read and raised, and with the simulator's poll count, so that a test can tell on
// which tick a limit was crossed, a warning shown and its first word sent.

#include "bench/modes/modes_fixture.h"

#include "bench/MeasurementTick.h"
#include "bench/Warnings.h"
#include "bench/vermFIO.h"
#include "platform/ini/ini.h"
#include "support/simbench.h"
#include "support/wire.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace protecttest {

struct TickRecord {
    long long polls = 0; // the simulator's polls when the tick ended
    double coolant = 0, oilTemp = 0, oilPressure = 0, rpm = 0, brakeTemp = 0;
    int coverOpen = 0, brakeSwitchOpen = 0;
    int coolantPanel = 0, oilTempPanel = 0, oilPressPanel = 0, brakePanel = 0;
    int coverPanel = 0, brakeSwitchPanel = 0;
};

using testsupport::WireWord;

// While not NaN, every tick also steps the throttle towards this set point (percent), as the
// energy-balance recorder has it do.
extern std::atomic<double> FollowThrottleSetPoint;

class ProtectSystem : public modestest::ModesFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string sim(const std::string& line) { return bench_.command(line); }
    // One key of tolv.cfg changed, and the configuration applied again.
    void configure(const char* key, const std::string& value);
    // Lets the tick run n more times.
    void ticks(int n);
    std::vector<TickRecord> recorded();
    int tickCount();
    // Every word on the wire since the last "clear".
    std::vector<WireWord> wire();
    // The operator's throttle slider, and time for the actuator to get there.
    void throttleTo(double percent);
    // The first tick at or after `from` for which pred holds; -1 when none.
    template <class Pred> int firstTick(int from, Pred pred) {
        const std::vector<TickRecord> all = recorded();
        for (int i = from; i < static_cast<int>(all.size()); ++i)
            if (pred(all[i])) return i;
        return -1;
    }
    // The ticks that ran after `tick` before the first word of `kind` with value `word` (any
    // value when word is -1) went out after that tick; -1 when none did.
    int ticksToWord(int tick, const std::string& kind, int word = -1);
    // Runs fn on a thread of its own while the virtual clock moves on, for the main thread's
    // exchanges with the controller that pause its polling (they wait for the clock).
    void whileTicking(const std::function<void()>& fn);

    testsupport::SimBench bench_;
};

} // namespace protecttest
