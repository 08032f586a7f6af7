#pragma once
// The two PID records: the software torque controller's settings (PID_Nm, [PID CONTROL NM] of
// PID.ini) and what the speed set-point word needs of the controller's own loop (PID,
// [PID CONTROL]). The PID dialog and start-up write them on the main thread while the tick reads
// them on the communication thread, so every field is atomic.

#include <atomic>
#include <string>
#include <string_view>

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

// PID.ini; the start-up restore names it in lower case, and file names match without regard
// to case.
constexpr const char* kPIDFile = "PID.ini";

// Reads PID.ini into PID_Nm ([PID CONTROL NM]) and PID ([PID CONTROL]). Each key present
// overwrites its field; a missing key or file changes nothing.
void ReadPIDSettings();
// Writes the whole of PID.ini afresh from the two records. False when it could not be written.
bool WritePIDSettings();
// The torque controller's gains can be used: a divisor that is neither 0 nor infinite or NaN,
// and finite factors. Until then torque and power modes would only ever send 0 V.
bool TorquePidUsable();

// Why the bytes of PID.ini cannot be used (a key of the two records missing or not a number, a
// file cut short); empty when they can.
std::string PIDFileProblem(std::string_view bytes, std::string_view delivered);

// Both PID records back to all 0, as before PID.ini is read.
void ResetPIDSettings();
