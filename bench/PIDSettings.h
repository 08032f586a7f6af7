#pragma once
// The two PID records: the software torque controller's settings (PID_Nm, [PID CONTROL NM] of
// PID.ini) and what the speed set-point word needs of the controller's own loop (PID,
// [PID CONTROL]). The PID dialog and start-up write them on the main thread while the tick reads
// them on the communication thread, so every field is atomic.

#include <atomic>

struct PIDSettings {
    std::atomic<double> PFactor{0.0};      // "P-FACTOR"
    std::atomic<double> DFactor{0.0};      // "D-FACTOR"
    std::atomic<double> IFactor{0.0};      // "I-FACTOR"
    std::atomic<double> Tolerance{0.0};    // "TOLERANCE": band (Nm) without derivative term
    std::atomic<double> Deler{0.0};        // "DELER": common divisor of the three terms
    std::atomic<int> TimeSetting{0};       // "TIME": kept, shown and saved only
    std::atomic<int> Disable{0};           // "PID DISABLE": 1 = the controller's own loop is off
    std::atomic<double> OutputRatio{0.0};  // "Output Ratio": open-loop scale meanwhile
    std::atomic<double> StartVoltage{0.0}; // "START VOLTAGE": least brake voltage (V)
};

extern PIDSettings PID;    // the controller's own speed loop: Disable and OutputRatio
extern PIDSettings PID_Nm; // the software torque controller
