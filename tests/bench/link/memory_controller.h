#pragma once
// The simulated controller's firmware played inline on an in-memory pair, as the controller
// link's device: every answer is there when the poll's write returns, so a link-fault test on
// the virtual clock spends no real time on answers that do not come.

#include "bench/MicroProcessor.h"
#include "platform/clock/clock.h"
#include "platform/link/link.h"
#include "sim/controller.h"
#include "support/simbench.h"

#include <mutex>
#include <string>

namespace linktest {

class MemoryController {
  public:
    MemoryController() {
        controller_.setIdent("BENCHSIM V1.7");
        controller_.setPollPeriod(0.02);
        std::string error;
        controller_.plant().set("noks", std::to_string(testsupport::kBenchNoks), error);
        pair_.serveB([this](const std::string& in) { return serve(in); });
    }

    // The controller link talks to this controller from now on, with the fault tests' time-out.
    void attach() {
        PICLink.useLink(pair_.handA());
        PICLink.setReadTimeout(testsupport::SimBench::kReadTimeout);
    }
    // The link's side ends first, then serial port A is its link again.
    void detach() {
        StopCommunicationThread();
        ClosePortController();
        PICLink.useLink(nullptr);
        PICLink.setReadTimeout(testsupport::SimBench::kProgramReadTimeout);
    }

    // count 0: until cleared.
    void fault(benchsim::Fault f, int count = 1) {
        std::lock_guard lk(m_);
        controller_.injectFault(f, count);
    }
    void clearFaults() {
        std::lock_guard lk(m_);
        controller_.clearFaults();
    }

  private:
    // On the thread that wrote: the program's clock is the firmware's, so its waits for command
    // words that may not come end in step with the program's.
    std::string serve(const std::string& in) {
        std::lock_guard lk(m_);
        const double now = clk::timer();
        std::string out;
        if (controller_.deadline() <= now) out += controller_.expire(now);
        return out + controller_.receive(reinterpret_cast<const std::uint8_t*>(in.data()),
                                         in.size(), now);
    }

    std::mutex m_;
    benchsim::Controller controller_;
    lnk::MemoryPair pair_;
};

} // namespace linktest
