#pragma once
// The two PID records back at their start values (all zero), as a run begins.

#include "bench/PIDSettings.h"

namespace testsupport {

inline void ResetPidRecords() {
    for (PIDSettings* r : {&PID, &PID_Nm}) {
        r->PFactor = r->DFactor = r->IFactor = r->Tolerance = r->Deler = 0.0;
        r->OutputRatio = r->StartVoltage = 0.0;
        r->TimeSetting = r->Disable = 0;
    }
}

} // namespace testsupport
