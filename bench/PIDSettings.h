#pragma once
// The two PID records: the software torque controller's settings (PID_Nm, [PID CONTROL NM] of
// PID.ini) and what the speed set-point word needs of the controller's own loop (PID,
// [PID CONTROL]). The PID dialog and start-up write them on the main thread while the tick reads
// them on the communication thread, so every field is atomic.

#include <atomic>
#include <cstddef>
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

// ---- the controller's own parameters ----

// The eleven parameters of the controller's speed loop, in the order its reply lists them.
enum PIDParameter {
    kPidLeadValue,
    kPidPValue,
    kPidIValue,
    kPidDValue,
    kPidNValue,
    kPidDBValue,
    kPidCRValue,
    kPidICRValue,
    kPidDCRValue,
    kPidFValue,
    kPidMValue,
    kPidParameterCount
};
using PIDParameters = int[kPidParameterCount];

// The longest reply to 'p' that is read; a longer one is not read at all.
constexpr int kPidReplyMax = 100;
// The send text's buffer: 79 characters and the terminating zero.
constexpr std::size_t kPidSendTextSize = 80;

// Parses a reply to 'p': its first character skipped, then the values after their tags
// ("1P20I40D0N1DB2CR0ICR0DCR0F0M0"). Fills the parameters in order up to the first that does
// not match and returns how many it filled.
int ParsePIDReply(std::string_view reply, PIDParameters& values);
// The text sent after 'P' ("%dp%di%dd%dn%db%dc%df%dt%ds%dm%d#": F before ICR and DCR). False
// when it would not fit in 79 characters: then nothing may be sent.
bool BuildPIDSendText(const PIDParameters& values, char (&text)[kPidSendTextSize]);

// ---- the PID dialog ("pid.uir" panel 1) ----

extern std::atomic<int> pid_ph; // the dialog, 0 while closed

// Main-menu item Settings > PID settings.
int PIDSETT(int menuBar, int menuItem, void* callbackData, int panel);
// The exchanges run on the communication thread, which owns the port; both return at once and
// show their outcome on the dialog.
int GET_PID(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int SEND_PID(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int PID_DISABLE(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int APPLY_BUTTON(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int CLOSEPIDSET(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
void PID_Controls_Dimmed();
void PID_Controls_Enabled();
// The dialog's texts and status texts in the chosen language; nothing while it is closed.
void BenamingenPidDialog();
// True while an exchange with the controller runs (tests wait for its end).
bool PIDExchangeRunning();

// Both PID records back to all 0, as before PID.ini is read, and the dialog closed.
void ResetPIDSettings();
// Registers the callbacks its panel file and the main menu name.
void RegisterPIDSettingsCallbacks();
