/*
 * Switches the calling thread between SCHED_FIFO and SCHED_OTHER, fitting the priority to the
 * system's range and the soft limit before asking.
 */
#include "platform/core/realtime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

namespace rt {

Grant requestForThisThread(int wanted) {
    Grant g;
    int priority =
        std::clamp(wanted, sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    // An unprivileged request above the soft limit would be refused outright, so wanted 80 under a
    // limit of 50 asks for 50.
    rlimit limit{};
    // A limit of 0 still lets a privileged process through, so it only lowers the request.
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur > 0 && static_cast<rlim_t>(priority) > limit.rlim_cur)
        priority = static_cast<int>(limit.rlim_cur);
    sched_param param{};
    param.sched_priority = priority;
    // The pthread call returns its error code instead of setting errno, hence strerror(rc) below.
    const int rc = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    if (rc == 0) {
        g.granted = true;
        g.priority = priority;
        return g;
    }
    g.why = std::strerror(rc);
    if (rc == EPERM && getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur == 0)
        g.why += " (RLIMIT_RTPRIO is 0)";
    return g;
}

void dropForThisThread() {
    sched_param param{};
    // SCHED_OTHER accepts no static priority but 0.
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}

} // namespace rt
