#pragma once
// The software torque controller: on each tick in torque mode it turns the desired torque (from
// the remote potentiometer, a typed set point, a power law, a constant power or the engine-load
// test) and the measured torque into a brake voltage. Also the hand-over dialogs that make the
// operator turn the remote potentiometer to a safe end before the brake changes between speed
// and torque control, and the seven power-law factor sets with their editor and plm.ini.

#include <atomic>
#include <string>
#include <string_view>

// ---- power-law factor sets: desired torque = Coefficient x rpm ^ Exponent ----

struct PowerLawFactor {
    std::atomic<double> Exponent{0.0};
    std::atomic<double> Coefficient{0.0};
};
extern PowerLawFactor Factor1, Factor2, Factor3, Factor4, Factor5, Factor6, Factor7;
// Factor set n (1..7), nullptr for any other n.
PowerLawFactor* PowerLawFactorSet(int n);

// The set the operator picked last. The tick must never combine the constant of one set with the
// exponent of another, so the pair is written and read as one through the two functions below;
// the globals themselves are for display and tests.
extern std::atomic<double> ActivePowerLawConstant;
extern std::atomic<double> ActivePowerLawExponent;
void SetActivePowerLaw(double constant, double exponent);
void GetActivePowerLaw(double* constant, double* exponent);

// ---- controller state ----

extern std::atomic<double> Gewenst_Nm;   // desired torque of the last step, Nm
extern std::atomic<double> NmIntegral;   // integral term, V, 0..5
extern std::atomic<double> NmHistory[3]; // measured torque of the last three steps, newest first
// Puts the controller state back to program start (tests).
void ResetTorqueController();

// One controller step on the tick. source 0: setpointInput is the remote potentiometer voltage
// (5 V = 0 Nm, 0 V = NmDial); otherwise the typed set point (Nm, or the typed power in
// constant-power mode). measuredTorque is the engine torque. The desired torque goes to
// *desiredTorque (when given). Returns the brake voltage, never a NaN.
double PID_Nm_regelaar(double setpointInput, double measuredTorque, double* desiredTorque,
                       int source);

// ---- hand-over dialogs ("popups.uir" panel 2) ----

extern int PopUpHandle; // loaded once and kept; 0 until then
extern int TimeOutCntr; // tenths of a second the operator has left
// Texts of the dialogs, filled by the main screen's label filler.
extern char TitleTurnPot[84];
extern char TurnPotLeft[84];
extern char TurnPotRight[84];

// 0: the operator turned the potentiometer to its end in time; 1: time-out after 10 s.
int SwitchToNmControl();      // the potentiometer must reach its 0 Nm end (4.75 V or above)
int SwitchBackToRPMControl(); // ... its top-speed end (0.2 V or below)

// ---- power-law menu items and editor ("vermb1.uir" panel 2) ----

int FACTOR_1(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_2(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_3(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_4(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_5(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_6(int menuBar, int menuItem, void* callbackData, int panel);
int FACTOR_7(int menuBar, int menuItem, void* callbackData, int panel);
int EDIT_POWERLAW(int menuBar, int menuItem, void* callbackData, int panel);

void LoadPowerLawModeEditor();
// Control numbers of factor set n on the editor.
constexpr int PowerLawExponentControl(int n) {
    return 19 - 2 * n;
}
constexpr int PowerLawConstantControl(int n) {
    return 18 - 2 * n;
}
int CANCEL_PLM(int panel, int control, int event, void* callbackData, int eventData1,
               int eventData2);
int CLOSE_EDIT_PLM(int panel, int control, int event, void* callbackData, int eventData1,
                   int eventData2);

// ---- plm.ini ----

constexpr const char* kPowerLawFile = "plm.ini";
constexpr const char* kPowerLawSection = "Power Law Mode Settings";
// A missing file or key leaves the factor sets as they are. Returns 1.
int ReadPLM_Settings();
// Writes plm.ini afresh with the fourteen values. Returns 1, or 0 when it was not written.
int SavePLM_Settings();
// Why the bytes of plm.ini cannot be used (one of the fourteen values missing or not a number,
// a file cut short); empty when they can.
std::string PowerLawFileProblem(std::string_view bytes, std::string_view delivered);

// The controller state above, the seven power laws, the active law and the hand-over popup
// back to their start-up values.
void ResetTorqueControl();
// Registers the callbacks its panel files name; the module list calls it at start-up.
void RegisterTorqueControlCallbacks();
