#pragma once
// Real-time scheduling for a thread whose wake-ups must be on time (the controller link's). A
// bench installation grants it to its operators through RLIMIT_RTPRIO (or the process holds
// CAP_SYS_NICE); elsewhere the request is refused and the thread keeps its normal priority.

#include <string>

namespace rt {

struct Grant {
    bool granted = false;
    int priority = 0; // the SCHED_FIFO priority obtained
    std::string why;  // when refused: what the system said
};

// Asks for SCHED_FIFO at `wanted` for the calling thread, lowered to what RLIMIT_RTPRIO allows.
Grant requestForThisThread(int wanted);

// Back to normal scheduling for the calling thread (benchmarks compare both).
void dropForThisThread();

} // namespace rt
