// The main configuration: its globals, the key table and the application of the section.

#include "bench/ConfigSettings.h"

#include "bench/BrakeCommand.h"
#include "bench/ControlModes.h"
#include "bench/Hydraulic.h"
#include "bench/MicroProcessor.h"
#include "bench/PowerCorrection.h"
#include "bench/ProgramRun.h"
#include "bench/Record.h"
#include "bench/ScreenPanels.h"
#include "bench/TCPLink.h"
#include "bench/panels/popups.h"
#include "bench/panels/vermb1.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ini/ini.h"
#include "platform/serial/serial.h"
#include "platform/ui/ui.h"
#include "settings/SensorConfig.h"
#include "testprograms/CurveGraph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Keeps the bench configuration in global variables and puts it into effect on the gauges, graph
// axes, throttle patterns, serial ports and TCP link. Rows of kKeys tie a key to its variable
// through a KeyTarget, and reading, writing and resetting all go through those rows.
// SetSettingsFromFile reads ranges of rows named by their first and last key and applies each
// group after reading it, so the row order is part of the logic. Its last step lets
// PlanTcpRegistration compare the wanted TCP role with the one remembered here. The serial ports
// are handled apart, by EnableDisableLabcrdRS232, which works from the switches as they stand when
// it is called.
ProgramSettings Program;

// The initial values from here down repeat the loadValue column of kKeys, which
// ResetConfigVariablesToLoadValues writes back. Change both together, or a reset gives another
// state than a program start.
std::atomic<double> MaxDuurtestLogFileSize{0.0};
std::atomic<double> Total_Noks{0.0};
std::atomic<int> NormalThrotCommOnOff{0};
// Indexes kStandardNames when the settings are applied. A value outside 0 to 6 stays stored here,
// but the displayed name is then not updated.
std::atomic<int> CorFact{0};
std::atomic<int> ElekBrakeTempOnOff{1};
std::atomic<int> CoolantBrakeTempOnOff{0};
std::atomic<int> EGTBrakeTempOnOff{0};
std::atomic<double> MaxRpmSlewRate{250.0};
// Starts at 0 and becomes 100 only when a read finds the key missing. A stored value that is not a
// number leaves the present value, so on a first read it would stay 0.
std::atomic<double> gearBoxEfficiency{0.0};
std::atomic<int> AuxTempCorr{0};
// Read with its fraction but written back whole: 6500.8 in memory is stored as 6500.
std::atomic<double> RPMmaxProt{6500.0};
std::atomic<double> RPMmaxProtSupply{0.0};
std::atomic<int> ThrottleReduction{10};
// The three dial ranges feed more than the gauges: they also set the curve-graph defaults, and
// this one scales the colour ramp of the speed meter. A change takes effect on the screen when
// SetSettingsFromFile applies it.
std::atomic<double> RPMDial{0.0};
std::atomic<double> NmDial{0.0};
std::atomic<double> kWDial{0.0};
std::atomic<int> RPMSensOnOff{0};
std::atomic<int> TorqueSensOnOff{0};
std::atomic<int> BrakeTempSensOnOff{0};
std::atomic<int> ThrottlePosSensOnOff{0};
std::atomic<int> IntTempSensOnOff{0};
std::atomic<int> RemoteModuleOnOff{0};
std::atomic<int> CoollantTempSens{0};
std::atomic<int> OilTempSensOnOff{0};
std::atomic<int> NTC_OilSensor{0};
std::atomic<int> OilPressSensOnOff{0};
std::atomic<int> TypeOfOilPressSens{0};
std::atomic<int> TypeOfBrakeTempSensor{0};
std::atomic<int> ManifoldSensOnOff{0};
std::atomic<int> TypeOfManifoldSensor{0};
std::atomic<int> TypeOfGenTempSensor{0};
std::atomic<int> TypeOfAirFlowSensor{0};
std::atomic<int> AuxSensOnOff{0};
std::atomic<int> CoollantInOldSensOnOff{0};
std::atomic<int> CoollantOutOldSensOnOff{0};
std::atomic<int> TypeOfCoolantSensor{0};
std::atomic<int> TypeOfWaterFlowSensor{0};
std::atomic<int> TypeOfEGTSensor{0};
std::atomic<int> TypeOfBarometricPressureSensor{0};
std::atomic<int> ExhaustTempOldOnOff{0};
std::atomic<int> WeatherStationOnOff{0};
std::atomic<int> Exh1TempOnOff{0};
std::atomic<int> Exh2TempOnOff{0};
std::atomic<int> AirFlowSensOnOff{0};
std::atomic<int> FuelSensOnOff{0};
std::atomic<double> BrakeWT{0.0};
std::atomic<double> FuelWT{0.0};
// Besides the values from the file it can hold 2 at run time, for a server with a client
// connected. Reading the section overwrites that 2, so SetSettingsFromFile saves it first and
// restores it if the link is kept.
std::atomic<int> TCPonof{0};
std::atomic<int> RS232onoffA{0};
std::atomic<int> comportA{0};
std::atomic<int> RS232onoffB{0};
std::atomic<int> comportB{0};
// Holds 15 characters and the terminating zero, enough for the longest dotted IPv4 address (four
// groups of three digits and three dots). Longer text is cut by ReadConfigKey. A char array cannot
// be swapped atomically, hence the limit to one thread.
char IPBuff[kIPBuffLength + 1] = "";
std::atomic<double> OilPressureCritical{0.0};
std::atomic<double> RpmOilPressureCritical{0.0};
std::atomic<double> CoollantTempCritical{0.0};
std::atomic<double> OilTempCritical{0.0};
std::atomic<int> OilPressLowWarningOnOff{0};
std::atomic<int> CoollantWarnOnOff{0};
std::atomic<int> OilWarnOnOff{0};
// A missing key leaves this as it is, so 0 after a fresh start. The 150 in its table row, like the
// 110 of MinBrakeTemp, is the dialog's own default and is not applied by ReadConfigKey.
std::atomic<double> MaxBrakeTemp{0.0};
std::atomic<double> MinBrakeTemp{0.0};
std::atomic<int> BrakeTempWarnOnOff{0};
std::atomic<int> BrakeWarningTime{0};
std::atomic<int> QuorixOnOff{0};
std::atomic<int> HeatbOnOff{0};
std::atomic<int> Fuelconsumption{0};
std::atomic<int> Temperatures{0};
std::atomic<int> AllowAutotest{0};
std::atomic<int> AllowSemiAutotest{0};
std::atomic<int> AllowHumidityPress{0};
std::atomic<int> RPMcontroller{0};
// Falls back to 110 both for a missing key and for a value that is not a number, and does so on
// each read, even if another value was in memory before.
std::atomic<double> ZQT310_Offset{110.0};
std::atomic<int> Do_AutoZero_Calibration{1};

// Has no key of its own: it is recomputed from MaxDuurtestLogFileSize each time the section is
// applied, so setting only the megabyte value does not move the limit.
std::atomic<long long> MaxDuurLog{0};
// Plain doubles because CustumCurveSettings changes them through double pointers, which an atomic
// could not supply.
double DefaultCrvRPM = 0.0;
double DefaultCrvNm = 0.0;
double DefaultCrvKw = 0.0;

// ---- key targets ----

double KeyTarget::number() const {
    // With one pointer set, the order of these tests does not matter. A text target matches none
    // of them and yields 0.
    if (atomicInt != nullptr) return atomicInt->load();
    if (atomicReal != nullptr) return atomicReal->load();
    if (plainInt != nullptr) return *plainInt;
    return 0.0;
}

// Stores through whichever numeric pointer is set and does nothing for a text target. Integer
// targets lose the fraction, so 10.9 becomes 10.
void KeyTarget::setNumber(double v) const {
    if (atomicInt != nullptr) atomicInt->store(conv::toInt<int>(v));
    if (atomicReal != nullptr) atomicReal->store(v);
    if (plainInt != nullptr) *plainInt = conv::toInt<int>(v);
}

namespace {

// The At overloads pick the right pointer from the variable's type, so a table row cannot pair a
// variable with the wrong kind of target. Pointers not named here keep their nullptr default,
// which number and setNumber test for.
constexpr KeyTarget At(std::atomic<int>& v) {
    return {.atomicInt = &v};
}
constexpr KeyTarget At(std::atomic<double>& v) {
    return {.atomicReal = &v};
}
// Serves the plain int variables of the table, which are read and written without any
// synchronisation.
constexpr KeyTarget At(int& v) {
    return {.plainInt = &v};
}
// Binds to a real array, not a pointer, so the size comes from the declaration: IPBuff with 16
// bytes gives a textMax of 15. Growing the buffer adjusts the limit by itself.
template <std::size_t N> constexpr KeyTarget At(char (&v)[N]) {
    return {.text = v, .textMax = N - 1};
}

using enum KeyType;
using enum WhenAbsent;

// Shortens the dialogDefault column: the row gives the dialog no value of its own for a missing
// key.
constexpr std::optional<double> none = std::nullopt;

// The whole section in file order. SetSettingsFromFile reads the rows down to
// "Do_AutoZero_Calibration" in this order; the settings dialog writes every row whose dialog
// is not "no".
// clang-format off
const ConfigKey kKeys[] = {
    {"Throttle Minimum Value",   "Throttle.MinimumValue",   Real,    At(Throttle.MinimumValue),   0, Unchanged, 0, "written", none},
    {"Throttle Maximum Value",   "Throttle.MaximumValue",   Real,    At(Throttle.MaximumValue),   0, Unchanged, 0, "written", none},
    {"ThrottleCtrlMaxVoltage",   "Throttle.CtrlMaxVoltage", Real,    At(Throttle.CtrlMaxVoltage), 0, Unchanged, 0, "written", none},
    {"ThrottleCtrlMinVoltage",   "Throttle.CtrlMinVoltage", Real,    At(Throttle.CtrlMinVoltage), 0, Unchanged, 0, "written", none},
    {"Throttle uP Enables",      "Throttle.UPEnables",      Integer, At(Throttle.UPEnables),      0, Unchanged, 0, "GEN", none, 26},
    {"Throttle uP DeadBand",     "Throttle.UPDeadBand",     Integer, At(Throttle.UPDeadBand),     0, Unchanged, 0, "GEN", none, 15},
    {"Throttle uP CtrlMinValue", "Throttle.UPCtrlMinValue", Integer, At(Throttle.UPCtrlMinValue), 0, Unchanged, 0, "GEN", none, 16},
    {"Throttle uP CtrlMaxValue", "Throttle.UPCtrlMaxValue", Integer, At(Throttle.UPCtrlMaxValue), 0, Unchanged, 0, "GEN", none, 17},
    {"MaxDuurtestLogFileSize",   "MaxDuurtestLogFileSize",  Real,    At(MaxDuurtestLogFileSize),  0, Unchanged, 0, "GEN", none, 2},
    {"Noks",                     "Total_Noks",              Real,    At(Total_Noks),              0, Unchanged, 0, "GEN", none, 20},
    {"Ratio Engine/Drum",        "Program.Ratio",           Real,    At(Program.Ratio),           0, Unchanged, 0, "GEN", none, 14},
    {"Throttle Control Speed",   "Throttle.ControlSpeed",   Real,    At(Throttle.ControlSpeed),   0, Unchanged, 0, "GEN", none, 19},
    {"Normal Throttle Command",  "NormalThrotCommOnOff",    Integer, At(NormalThrotCommOnOff),    0, Unchanged, 0, "GEN", none, 4},
    {"CorrectionFactor",         "CorFact",                 Integer, At(CorFact),                 0, Unchanged, 0, "GEN", none, 23},
    {"ElektronicsBrakeTempOnoff",    "ElekBrakeTempOnOff",    Integer, At(ElekBrakeTempOnOff),    1, Unchanged, 0, "GEN", none, 10},
    {"CoolantBrakeTempOnoff",        "CoolantBrakeTempOnOff", Integer, At(CoolantBrakeTempOnOff), 0, Unchanged, 0, "GEN", none, 9},
    {"ExhaustGasTempBrakeTempOnoff", "EGTBrakeTempOnOff",     Integer, At(EGTBrakeTempOnOff),     0, Unchanged, 0, "GEN", none, 8},
    {"Max RPM Slewrate",          "MaxRpmSlewRate",    Real,    At(MaxRpmSlewRate),    250, Unchanged, 0,   "GEN", none, 13},
    {"GearBox Efficiency",        "gearBoxEfficiency", Real,    At(gearBoxEfficiency), 0,   Default,   100, "GEN", 100, 18},
    {"Correction Temp Selection", "AuxTempCorr",       Integer, At(AuxTempCorr),       0,   Unchanged, 0,   "GEN", none, 12},
    {"RPMmaximalProtection", "RPMmaxProt",        RealWrittenWhole, At(RPMmaxProt),        6500, Unchanged, 0, "EPR", none, 2},
    {"RPMmaxProtSupply",     "RPMmaxProtSupply",  RealWrittenWhole, At(RPMmaxProtSupply),  0,    Unchanged, 0, "EPR", none, 4},
    {"ThrottleReduktion",    "ThrottleReduction", Integer,          At(ThrottleReduction), 10,   Unchanged, 0, "EPR", none, 3},
    {"RPMdial",              "RPMDial",           RealWrittenWhole, At(RPMDial),           0,    Unchanged, 0, "GAG", none, 2},
    {"NmDial",               "NmDial",            RealWrittenWhole, At(NmDial),            0,    Unchanged, 0, "GAG", none, 3},
    {"kWDial",               "kWDial",            RealWrittenWhole, At(kWDial),            0,    Unchanged, 0, "GAG", none, 4},
    {"RPM check",             "RPMSensOnOff",         Integer, At(RPMSensOnOff),         0, Unchanged, 0, "SNS", none, 2},
    {"Torque check",          "TorqueSensOnOff",      Integer, At(TorqueSensOnOff),      0, Unchanged, 0, "SNS", none, 3},
    {"Brake  T check",        "BrakeTempSensOnOff",   Integer, At(BrakeTempSensOnOff),   0, Unchanged, 0, "SNS", none, 4},
    {"Throttle check",        "ThrottlePosSensOnOff", Integer, At(ThrottlePosSensOnOff), 0, Unchanged, 0, "SNS", none, 5},
    {"Throttle Control Unit", "Throttle.ControlUnit", Integer, At(Throttle.ControlUnit), 0, Unchanged, 0, "SNS", none, 29},
    {"Int. Temp check",                 "IntTempSensOnOff",        Integer, At(IntTempSensOnOff),        0, Unchanged, 0, "SNS", none, 6},
    {"Remote Module check",             "RemoteModuleOnOff",       Integer, At(RemoteModuleOnOff),       0, Unchanged, 0, "SNS", none, 7},
    {"Coollant T check",                "CoollantTempSens",        Integer, At(CoollantTempSens),        0, Unchanged, 0, "SNS", none, 13},
    {"Oil T check",                     "OilTempSensOnOff",        Integer, At(OilTempSensOnOff),        0, Unchanged, 0, "SNS", none, 14},
    {"Oil Sensor Type",                 "NTC_OilSensor",           Integer, At(NTC_OilSensor),           0, Unchanged, 0, "SNS", none, 33},
    {"Oil Press check",                 "OilPressSensOnOff",       Integer, At(OilPressSensOnOff),       0, Unchanged, 0, "SNS", none, 15},
    {"Oil Press Type",                  "TypeOfOilPressSens",      Integer, At(TypeOfOilPressSens),      0, Unchanged, 0, "SNS", none, 34},
    {"TypeOfBrakeSensorIndex",          "TypeOfBrakeTempSensor",   Integer, At(TypeOfBrakeTempSensor),   0, Unchanged, 0, "SNS", none, 30},
    {"Manifold check",                  "ManifoldSensOnOff",       Integer, At(ManifoldSensOnOff),       0, Unchanged, 0, "SNS", none, 16},
    {"Manifold Pressure Sensor Type",   "TypeOfManifoldSensor",    Integer, At(TypeOfManifoldSensor),    0, Unchanged, 0, "SNS", none, 25},
    {"General Temperature Sensor Type", "TypeOfGenTempSensor",     Integer, At(TypeOfGenTempSensor),     0, Unchanged, 0, "SNS", none, 32},
    {"AirFlow Sensor Type",             "TypeOfAirFlowSensor",     Integer, At(TypeOfAirFlowSensor),     0, Unchanged, 0, "SNS", none, 28},
    {"Aux check",                       "AuxSensOnOff",            Integer, At(AuxSensOnOff),            0, Unchanged, 0, "SNS", none, 17},
    {"Coollant in Old check",           "CoollantInOldSensOnOff",  Integer, At(CoollantInOldSensOnOff),  0, Unchanged, 0, "SNS", none, 10},
    {"Coolant out Old check",           "CoollantOutOldSensOnOff", Integer, At(CoollantOutOldSensOnOff), 0, Unchanged, 0, "SNS", none, 11},
    {"Coolant Sensor Type",             "TypeOfCoolantSensor",     Integer, At(TypeOfCoolantSensor),     0, Unchanged, 0, "SNS", none, 31},
    {"Coolant Flow Sensor Type",        "TypeOfWaterFlowSensor",   Integer, At(TypeOfWaterFlowSensor),   0, Unchanged, 0, "SNS", none, 26},
    {"Coolant Flow Sensor PPL",         "WaterFlow.PulsesPerLitre", Real,   At(WaterFlow.PulsesPerLitre), 0, Unchanged, 0, "SNS", none, 42},
    {"EGT Sensor Type",                 "TypeOfEGTSensor",         Integer, At(TypeOfEGTSensor),         0, Unchanged, 0, "SNS", none, 44},
    {"Barometric Sensor Type", "TypeOfBarometricPressureSensor", Integer, At(TypeOfBarometricPressureSensor), 0, Unchanged, 0, "SNS", 0, 27},
    {"Exhaust T Old check",   "ExhaustTempOldOnOff", Integer, At(ExhaustTempOldOnOff), 0, Unchanged, 0, "SNS", none, 12},
    {"Weather Station check", "WeatherStationOnOff", Integer, At(WeatherStationOnOff), 0, Unchanged, 0, "SNS", none, 19},
    {"Exh1 T check",          "Exh1TempOnOff",       Integer, At(Exh1TempOnOff),       0, Unchanged, 0, "SNS", none, 18},
    {"Exh2 T check",          "Exh2TempOnOff",       Integer, At(Exh2TempOnOff),       0, Unchanged, 0, "SNS", none, 9},
    {"Air Flow check",        "AirFlowSensOnOff",    Integer, At(AirFlowSensOnOff),    0, Unchanged, 0, "SNS", none, 20},
    {"Fuel Flow check",       "FuelSensOnOff",       Integer, At(FuelSensOnOff),       0, Unchanged, 0, "SNS", none, 8},
    {"BrakeWT",               "BrakeWT",             Real,    At(BrakeWT),             0, Unchanged, 0, "SNS", none, 24},
    {"FuelWT",                "FuelWT",              Real,    At(FuelWT),              0, Unchanged, 0, "SNS", none, 23},
    {"TypeOfTesterIndex",     "Program.TesterType",  Integer, At(Program.TesterType),  0, Unchanged, 0, "GEN", none, 22},
    {"TCPonof",           "TCPonof",     Integer, At(TCPonof),     0, Unchanged, 0, "COM", none, 2},
    {"RS232measurementA", "RS232onoffA", Integer, At(RS232onoffA), 0, Unchanged, 0, "COM", none, 3},
    {"RS232comA",         "comportA",    Integer, At(comportA),    0, Unchanged, 0, "COM", none, 5},
    {"RS232measurementB", "RS232onoffB", Integer, At(RS232onoffB), 0, Unchanged, 0, "COM", none, 4},
    {"RS232comB",         "comportB",    Integer, At(comportB),    0, Unchanged, 0, "COM", none, 6},
    {"Server IP",         "IPBuff",      Text,    At(IPBuff),      0, EmptyText, 0, "COM", none, 7},
    {"OilPressureCritical",        "OilPressureCritical",     Real,             At(OilPressureCritical),     0, Unchanged, 0, "OPR", none, 3},
    {"RpmOilPressureCritical",     "RpmOilPressureCritical",  RealWrittenWhole, At(RpmOilPressureCritical),  0, Unchanged, 0, "OPR", none, 2},
    {"CoollantTempCritical",       "CoollantTempCritical",    RealWrittenWhole, At(CoollantTempCritical),    0, Unchanged, 0, "TWR", none, 4},
    {"OilTempCritical",            "OilTempCritical",         RealWrittenWhole, At(OilTempCritical),         0, Unchanged, 0, "TWR", none, 6},
    {"OilPressureLowWarningOnOff", "OilPressLowWarningOnOff", Integer,          At(OilPressLowWarningOnOff), 0, Unchanged, 0, "OPR", none, 5},
    {"CoollantWarningOnOff",       "CoollantWarnOnOff",       Integer,          At(CoollantWarnOnOff),       0, Unchanged, 0, "TWR", none, 8},
    {"OilTempWarningOnOff",        "OilWarnOnOff",            Integer,          At(OilWarnOnOff),            0, Unchanged, 0, "TWR", none, 9},
    {"MaxBrakeTemp",               "MaxBrakeTemp",            RealWrittenWhole, At(MaxBrakeTemp),            0, Unchanged, 0, "TWR", 150, 2},
    {"MinBrakeTemp",               "MinBrakeTemp",            RealWrittenWhole, At(MinBrakeTemp),            0, Unchanged, 0, "TWR", 110, 3},
    {"BrakeWarnOnOff",             "BrakeTempWarnOnOff",      Integer,          At(BrakeTempWarnOnOff),      0, Unchanged, 0, "TWR", 1, 5},
    {"BrakeWarnTime",              "BrakeWarningTime",        Integer,          At(BrakeWarningTime),        0, Unchanged, 0, "TWR", none, 13},
    {"Quorix1000",         "QuorixOnOff",           Integer, At(QuorixOnOff),           0, Unchanged, 0, "service", none},
    {"HeatBalance",        "HeatbOnOff",            Integer, At(HeatbOnOff),            0, Unchanged, 0, "service", none},
    {"Fuelconsumption",    "Fuelconsumption",       Integer, At(Fuelconsumption),       0, Unchanged, 0, "service", none},
    {"Temperatures",       "Temperatures",          Integer, At(Temperatures),          0, Unchanged, 0, "service", none},
    {"AllowAutotest",      "AllowAutotest",         Integer, At(AllowAutotest),         0, Unchanged, 0, "service", none},
    {"AllowSemiAutotest",  "AllowSemiAutotest",     Integer, At(AllowSemiAutotest),     0, Unchanged, 0, "service", none},
    {"AllowHumidityPress", "AllowHumidityPress",    Integer, At(AllowHumidityPress),    0, Unchanged, 0, "service", none},
    {"RPMcontroller",      "RPMcontroller",         Integer, At(RPMcontroller),         0, Unchanged, 0, "service", none},
    {"ChangeLayout1",      "Program.ChangeLayout1", Integer, At(Program.ChangeLayout1), 0, Unchanged, 0, "service", none},
    {"ChangeLayout2",      "Program.ChangeLayout2", Integer, At(Program.ChangeLayout2), 0, Unchanged, 0, "service", none},
    {"ChangeLayout3",      "Program.ChangeLayout3", Integer, At(Program.ChangeLayout3), 0, Unchanged, 0, "service", none},
    {"TolvTorqueOffset",        "ZQT310_Offset",           Real,    At(ZQT310_Offset),           110, DefaultOrNotNumber, 110, "service", none},
    {"Do_AutoZero_Calibration", "Do_AutoZero_Calibration", Integer, At(Do_AutoZero_Calibration), 1,   DefaultOrNotNumber, 1,   "service", none},
    {"Show Hydraulic panel",   "Hydr.ShowHydraulic", Integer, At(Hydr.ShowHydraulic), 0, NotReadHere, 0, "service", none},
    {"Show Ostrabundel setup", "Hydr.AltBenchSetup", Integer, At(Hydr.AltBenchSetup), 0, NotReadHere, 0, "service", none},
    {"Panel Settings top",     "pnlpos.top",         Integer, At(pnlpos.top),         0, NotReadHere, 0, "no", none},
    {"Panel Settings left",    "pnlpos.left",        Integer, At(pnlpos.left),        0, NotReadHere, 0, "no", none},
    {"Panel Settings width",   "pnlpos.width",       Integer, At(pnlpos.width),       0, NotReadHere, 0, "no", none},
    {"Panel Settings height",  "pnlpos.height",      Integer, At(pnlpos.height),      0, NotReadHere, 0, "no", none},
    {"Engine Runtime",         "HoursMeter.StoredHours", Real, At(HoursMeter.StoredHours), 0, NotReadHere, 0, "no", none},
    {"NM_TO_FTLBS_Factor",     "NM_TO_FTLBS_Factor", Real, At(NM_TO_FTLBS_Factor), 1, NotReadHere, 0, "no", none},
    {"PK_to_HP_Factor",        "PK_to_HP_Factor",    Real, At(PK_to_HP_Factor),    1, NotReadHere, 0, "no", none},
    {"HydraulicFlowInGPM",     "HydraulicFlowInGPM", Real, At(HydraulicFlowInGPM), 1, NotReadHere, 0, "no", none},
};
// clang-format on

// What was registered last, so that re-applying the settings keeps a running link.
int registeredTcpRole = 0;
// A copy of the address, not a pointer to IPBuff: the read of the section overwrites IPBuff before
// the comparison, and only a copy can show that the address changed.
std::string registeredServerAddress;

// Linear search by exact spelling, double blanks and odd letters included. An unknown name returns
// the table size, one past the last row, so callers must compare against the size before indexing.
std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        if (name == kKeys[i].name) return i;
    }
    return std::size(kKeys);
}

} // namespace

// The span views the static table itself, so it stays valid for the whole run and keeps the row
// order on which the range reads depend.
std::span<const ConfigKey> ConfigKeys() {
    return kKeys;
}

// The pointer leads into the static table: callers must not free it, and it stays valid while the
// program runs.
const ConfigKey* FindConfigKey(std::string_view name) {
    const std::size_t i = IndexOf(name);
    return i < std::size(kKeys) ? &kKeys[i] : nullptr;
}

// Walks the entire table, including the rows marked NotReadHere, so panel position, engine hours
// and unit factors go back to their load values too. A later SetSettingsFromFile does not read
// those rows again.
void ResetConfigVariablesToLoadValues() {
    for (const ConfigKey& k : kKeys) {
        // Text is tested first because setNumber has no effect on a text target; writing the
        // terminator at index 0 is enough to empty it.
        if (k.target.text != nullptr) {
            k.target.text[0] = '\0';
        } else {
            k.target.setNumber(k.loadValue);
        }
    }
    // These have no table row, so the loop above does not reach them.
    MaxDuurLog = 0;
    DefaultCrvRPM = DefaultCrvNm = DefaultCrvKw = 0.0;
    // With role 0 remembered, the next application of the settings sees no link as its own: it
    // keeps none, closes none and registers afresh if role 1 or 3 is wanted.
    registeredTcpRole = 0;
    registeredServerAddress.clear();
}

// The result tells whether the store supplied the value, not whether the variable changed: a
// fallback to absentValue still returns false.
bool ReadConfigKey(const ini::Store& store, const ConfigKey& k) {
    // Leaves before the store is touched, so a range read can run over such rows without
    // disturbing values that their owners manage.
    if (k.absent == WhenAbsent::NotReadHere) return false;
    ini::Got got;
    if (k.type == KeyType::Text) {
        std::string text;
        got = store.getString(kConfigSection, k.name, text, k.target.textMax);
        // An absent key leaves the text empty: the address is never a stale one.
        if (got || k.absent == WhenAbsent::EmptyText) {
            // The copy is limited again to the buffer, whatever length came back, so the
            // terminator lands at index 15 of IPBuff at the latest, its last byte.
            const std::size_t n = std::min(text.size(), k.target.textMax);
            std::memcpy(k.target.text, text.data(), n);
            k.target.text[n] = '\0';
        }
        // Text is finished here; the numeric fallback below must not run for it.
        return static_cast<bool>(got);
    }
    if (k.type == KeyType::Integer) {
        // Starts from the present value and stores only after a successful read, so a failed one
        // leaves the variable alone unless a default applies below.
        int v = conv::toInt<int>(k.target.number());
        got = store.getInt(kConfigSection, k.name, v);
        if (got) k.target.setNumber(v);
    } else {
        // RealWrittenWhole keys take this branch as well: a fraction typed into the file is
        // honoured on reading, although PutConfigKey would not write it.
        double v = k.target.number();
        got = store.getDouble(kConfigSection, k.name, v);
        if (got) k.target.setNumber(v);
    }
    if (!got) {
        // Separates a missing key from an unusable one. With "abc" stored, gearbox efficiency
        // (Default) keeps its value, while the torque offset (DefaultOrNotNumber) becomes 110;
        // with the key missing they become 100 and 110.
        const bool useDefault = (k.absent == WhenAbsent::Default && got == ini::Got::Absent) ||
                                k.absent == WhenAbsent::DefaultOrNotNumber;
        if (useDefault) k.target.setNumber(k.absentValue);
    }
    return static_cast<bool>(got);
}

// Changes the store in memory through the put calls and checks neither the absent rule nor the
// dialog column; which rows are written is the caller's choice.
void PutConfigKey(ini::Store& store, const ConfigKey& k) {
    switch (k.type) {
    case KeyType::Integer:
    case KeyType::RealWrittenWhole:
        // Goes through long long, so the truncated value of a real variable is not held to the int
        // range: 149.9 is written as 149.
        store.putInt(kConfigSection, k.name, conv::toInt<long long>(k.target.number()));
        break;
    case KeyType::Real:
        store.putDouble(kConfigSection, k.name, k.target.number());
        break;
    case KeyType::Text:
        // Relies on the buffer being zero-terminated, which ReadConfigKey and the reset both
        // ensure.
        store.putString(kConfigSection, k.name, k.target.text);
        break;
    }
}

// ---- applying the section ----

namespace {

// Reads the table rows from `first` to `last` (inclusive) in table order.
void ReadKeys(const ini::Store& store, std::string_view first, std::string_view last) {
    // An unknown last name gives the table size, so the second test in the loop is what stops at
    // the final row. An unknown first name starts past the end and reads nothing, without any
    // message; renaming a key in the table therefore means renaming it in the calls too.
    const std::size_t end = IndexOf(last);
    for (std::size_t i = IndexOf(first); i <= end && i < std::size(kKeys); ++i) {
        ReadConfigKey(store, kKeys[i]);
    }
}

// A range whose first and last row are the same, so exactly one key is read.
void ReadKeys(const ini::Store& store, std::string_view only) {
    ReadKeys(store, only, only);
}

// The position is the CorFact value, so the order must not change. A new entry also needs the 0 to
// 6 check in SetSettingsFromFile widened.
const char* const kStandardNames[] = {"",         "DIN70020", "JISD1001", "ISO1585",
                                      "SAEJ1349", "SAEJ1940", "SAEJ1995"};

// Shared by EnableDisableLabcrdRS232, which opens and closes it, and PortBIsOpen.
serial::Port PortB;

} // namespace

// Decides without touching any link or global, so each case can be tested by its arguments alone.
// Example: registered as client with the link up and role 1 wanted gives closeClient and
// registerServer.
TcpRegistrationPlan PlanTcpRegistration(int registeredRole, std::string_view registeredAddress,
                                        bool linkUp, int wantedRole,
                                        std::string_view wantedAddress) {
    TcpRegistrationPlan plan;
    // For any other wanted role the plan stays empty: nothing is kept, closed or registered, and
    // the caller leaves its remembered role as it is.
    if (wantedRole != 1 && wantedRole != 3) return plan;
    const bool sameRole = registeredRole == wantedRole;
    // The server address matters only to a client, so editing it does not disturb a running
    // server.
    const bool sameAddress = wantedRole == 1 || registeredAddress == wantedAddress;
    // All three conditions are needed: a matching role with a link that is down goes on to a new
    // registration.
    if (sameRole && sameAddress && linkUp) {
        plan.keep = true;
        return plan;
    }
    // Only a link that is up gets closed. Registered as server, link down and server wanted again
    // gives registerServer alone.
    plan.closeServer = registeredRole == 1 && linkUp;
    plan.closeClient = registeredRole == 3 && linkUp;
    plan.registerServer = wantedRole == 1;
    plan.registerClient = wantedRole == 3;
    return plan;
}

// Looks up the exact pair of torque row and power column and replaces one of the two values;
// without a match both stay as they are. Example: 125 and 60 hit the first row and column, so
// torque becomes 150; 350 and 100 give a power of 175 with torque still 350.
void CustumCurveSettings(double* /*rpmMax*/, double* nmMax, double* kwMax) {
    static constexpr int kPower[] = {60, 100, 150, 250, 600, 1200};
    // Each row has one value per entry of kPower, in the same order. setsTorque tells which axis
    // that value replaces: torque in the rows 125 and 250, power in the others.
    struct Row {
        int torque;
        bool setsTorque;
        int value[6];
    };
    static constexpr Row kRows[] = {
        {125, true, {150, 125, 150, 125, 150, 150}},
        {250, true, {300, 250, 300, 250, 300, 300}},
        {350, false, {70, 175, 175, 350, 700, 1400}},
        {700, false, {70, 140, 175, 350, 700, 1400}},
        {1400, false, {70, 140, 175, 350, 700, 1400}},
        {2200, false, {55, 110, 220, 275, 550, 1100}},
    };
    // Both keys are taken before the search, so overwriting one of the values cannot cause a
    // second match in a later row. The truncation lets 350.4 match the row 350.
    const int n = conv::toInt<int>(*nmMax);
    const int k = conv::toInt<int>(*kwMax);
    for (const Row& row : kRows) {
        if (row.torque != n) continue;
        for (int c = 0; c < 6; ++c) {
            // Torques and powers each occur once in their lists, so at most one assignment happens
            // although neither loop stops early.
            if (kPower[c] != k) continue;
            (row.setsTorque ? *nmMax : *kwMax) = row.value[c];
        }
    }
}

// Each step first reads its rows and then works from the globals, so a key that is missing still
// has its present value applied. The ranges together must cover each row up to
// "Do_AutoZero_Calibration"; a row added between two ranges would not be read.
void SetSettingsFromFile() {
    // Taken before step 16 overwrites TCPonof with the value from the file; otherwise a run-time 2
    // would be lost.
    const int tcpBefore = TCPonof;

    // 1. A missing or unreadable file makes every key absent.
    ini::Store store;
    // The steps below run even with an empty store. Most variables then keep their values, while
    // gearbox efficiency becomes 100, the torque offset 110, automatic zeroing 1 and the server
    // address empty.
    ReadConfigFile(store);

    // 2. Throttle calibration and the controller-driven actuator's block.
    ReadKeys(store, "Throttle Minimum Value", "Throttle uP CtrlMaxValue");

    // 3. Duration-test log limit, in 64 bits: 3000 MB is 3e9 bytes.
    ReadKeys(store, "MaxDuurtestLogFileSize");
    // The multiplication is done in double and converted once at the end, so fractions of a
    // megabyte count: 0.5 gives 500000 bytes.
    MaxDuurLog = conv::toInt<long long>(MaxDuurtestLogFileSize * 1000.0 * 1000.0);

    // 4. Speed pulses, ratio, throttle speed and sense, standard, brake-temperature sources.
    ReadKeys(store, "Noks", "Max RPM Slewrate");
    // The three readings are switched independently, so several can show at once or none.
    ui::setCtrlAttribute(vermbpanl, kMainAmbientTemp, ui::ATTR_VISIBLE, ElekBrakeTempOnOff != 0);
    ui::setCtrlAttribute(vermbpanl, kMainCoolantTemp, ui::ATTR_VISIBLE, CoolantBrakeTempOnOff != 0);
    ui::setCtrlAttribute(vermbpanl, kMainExhaustTemp, ui::ATTR_VISIBLE, EGTBrakeTempOnOff != 0);

    // 5. Gearbox efficiency: 100 % when the key is absent.
    ReadKeys(store, "GearBox Efficiency");

    // 6. Name of the correction standard; an unknown index leaves the name shown.
    const int standard = CorFact;
    if (standard >= 0 && standard <= 6) PowerCorrectionNaming(kStandardNames[standard]);

    // 7. Temperature source of the correction; throttle command patterns.
    ReadKeys(store, "Correction Temp Selection");
    // Uses the switch read back in step 4, so this step must stay behind it.
    const bool normal = NormalThrotCommOnOff != 0;
    // The open and close patterns trade places and Reversed follows: a non-zero switch gives 8, 16
    // and 0, a zero switch gives 16, 8 and 1. The three assignments must stay consistent.
    Throttle.OpenPattern = normal ? 8 : 16;
    Throttle.ClosePattern = normal ? 16 : 8;
    Throttle.StopPattern = 0;
    Throttle.Reversed = normal ? 0 : 1;

    // 8. Protection limits and dial ranges.
    ReadKeys(store, "RPMmaximalProtection", "kWDial");

    // 9. Curve-graph defaults: the dial ranges, torque or power adjusted by the axis table;
    // GraphSet keeps the dial ranges as they are.
    DefaultCrvRPM = GraphSet.RpmMax = RPMDial;
    DefaultCrvNm = GraphSet.NmMax = NmDial;
    DefaultCrvKw = GraphSet.KwMax = kWDial;
    // Comes after GraphSet has its copies, so only the DefaultCrv values are adjusted. With dials
    // of 350 Nm and 100 kW, DefaultCrvKw becomes 175 while GraphSet keeps 100.
    CustumCurveSettings(&DefaultCrvRPM, &DefaultCrvNm, &DefaultCrvKw);

    // 10. Gauge maxima: torque 3 and 5, power 2 and 4, engine speed 7 and 6.
    ui::setCtrlAttribute(vermbpanl, kMainTorqueMeter, ui::ATTR_MAX_VALUE, NmDial.load());
    ui::setCtrlAttribute(vermbpanl, kMainTorqueSetpoint, ui::ATTR_MAX_VALUE, NmDial.load());
    ui::setCtrlAttribute(vermbpanl, kMainPowerMeter, ui::ATTR_MAX_VALUE, kWDial.load());
    ui::setCtrlAttribute(vermbpanl, kMainPowerSetpoint, ui::ATTR_MAX_VALUE, kWDial.load());
    ui::setCtrlAttribute(vermbpanl, kMainSpeedMeter, ui::ATTR_MAX_VALUE, RPMDial.load());
    ui::setCtrlAttribute(vermbpanl, kMainSpeedSetpoint, ui::ATTR_MAX_VALUE, RPMDial.load());

    // 11. Colour ramp of the engine-speed meter.
    static constexpr double kRampShare[3] = {0.5, 0.6, 0.95};
    std::vector<ui::ColorMapEntry> ramp;
    for (int i = 0; i < 3; ++i) {
        // With an RPMDial of 6000 the three thresholds are 3000, 3600 and 5700. Only the values
        // are rewritten; the colours already in Program are reused.
        Program.RpmColorRamp[i].value = kRampShare[i] * RPMDial;
        ramp.push_back({Program.RpmColorRamp[i].value, Program.RpmColorRamp[i].colour});
    }
    ui::setColorRamp(vermbpanl, kMainSpeedMeter, ramp, Program.RpmRampHiColor,
                     Program.RpmRampInterp != 0);

    // 12. Axes of the main graph and of its print copy.
    for (const auto& [panel, graph] : {std::pair{vermbpanl, 13}, std::pair{plotgraphpanl, 2}}) {
        // Needs the maxima from step 9. With dials of 125 Nm and 60 kW the left axis runs from 0
        // to 150, although the torque gauge ends at 125.
        ui::setAxisScalingMode(panel, graph, ui::AXIS_RIGHT_Y, ui::SCALE_MANUAL, 0.0, DefaultCrvKw);
        ui::setAxisScalingMode(panel, graph, ui::AXIS_LEFT_Y, ui::SCALE_MANUAL, 0.0, DefaultCrvNm);
        ui::setAxisScalingMode(panel, graph, ui::AXIS_X, ui::SCALE_MANUAL, 0.0, DefaultCrvRPM);
    }

    // 13. Sensor switches and the throttle actuator: its controls only for an actuator.
    ReadKeys(store, "RPM check", "Throttle Control Unit");
    // Any non-zero unit counts as an actuator, whatever its kind.
    const bool actuator = Throttle.ControlUnit != 0;
    ui::setCtrlAttribute(vermbpanl, kMainThrottleSlider, ui::ATTR_VISIBLE, actuator);
    ui::setCtrlAttribute(vermbpanl, kMainThrottleSetpointFigures, ui::ATTR_VISIBLE, actuator);

    // 14. Sensor kinds; a coolant-flow sensor without a usable pulse count gets the usual one.
    ReadKeys(store, "Int. Temp check", "Barometric Sensor Type");
    // Must follow the read, because the load value is 0 and a missing key leaves it there. The
    // replacement stays in the variable, so a later PutConfigKey of this row would store 39.756.
    if (WaterFlow.PulsesPerLitre < 1.0) WaterFlow.PulsesPerLitre = 39.756;

    // 15. Remaining sensors, calibration weights, tester type with its display precision.
    ReadKeys(store, "Exhaust T Old check", "TypeOfTesterIndex");
    const int tester = Program.TesterType;
    // Tester types 5 and 6 show one decimal, the others whole numbers. Both cases are set
    // explicitly, so switching types also takes the decimal away again.
    const int decimals = (tester == 5 || tester == 6) ? 1 : 0;
    for (int ctrl : {37, 38, 60})
        ui::setCtrlAttribute(vermbpanl, ctrl, ui::ATTR_PRECISION, decimals);

    // 16. Links.
    ReadKeys(store, "TCPonof", "Server IP");

    // 17. Warnings, feature switches, layouts.
    ReadKeys(store, "OilPressureCritical", "ChangeLayout3");

    // 18. Torque offset and automatic zeroing (110 and 1 also for a value that is no number).
    ReadKeys(store, "TolvTorqueOffset", "Do_AutoZero_Calibration");

    // 19. The store goes with this scope. 20. The TCP role: a link that is up and configured
    // as before is kept, so a second registration never breaks it; a changed role or server
    // address closes the old link before the new one registers.
    const int wanted = TCPonof;
    // Only the flag belonging to the role registered last counts. A Clientconnected of 1 says
    // nothing while the remembered role is 1, and with role 0 the link is taken as down.
    const bool linkUp = (registeredTcpRole == 1 && ServerConnected == 1) ||
                        (registeredTcpRole == 3 && Clientconnected == 1);
    const TcpRegistrationPlan plan =
        PlanTcpRegistration(registeredTcpRole, registeredServerAddress, linkUp, wanted, IPBuff);
    if (plan.keep) {
        // The file says "server"; a client connected meanwhile is still connected.
        if (wanted == 1 && tcpBefore == 2) TCPonof = 2;
        // Nothing needs to be remembered here: a kept link has the same role as before and, for a
        // client, the same address.
        return;
    }
    if (plan.closeServer) TCPunregisterServer();
    if (plan.closeClient) TCPdisconnectClient();
    if (plan.registerServer) {
        // Cleared before the call, as clearing it afterwards would wipe out a state set during
        // registration. The client flag below follows the same order.
        ServerConnected = 0;
        TCPregisterServer();
    }
    if (plan.registerClient) {
        Clientconnected = 0;
        TCPregisterClient();
    }
    if (plan.registerServer || plan.registerClient) {
        // Records the attempt, not its success. If the link does not come up, the next application
        // finds linkUp false and registers again instead of keeping it.
        registeredTcpRole = wanted;
        registeredServerAddress = IPBuff;
    }
}

// Works from the current globals and does not read the file, so settings must be loaded first.
// Ports A and B are handled one after the other, and a failure on A does not stop B.
void EnableDisableLabcrdRS232() {
    if (RS232onoffA == 1) {
        const int result = OpenPortController();
        // Only a handle above 0 gets its timer switched; without one the port is still opened or
        // closed.
        const int panel = Panel[PanelController];
        if (result == 1) {
            // The pause comes before the timer is enabled, leaving the freshly opened port a
            // moment before this call starts the ticks.
            clk::delay(0.01);
            if (panel > 0) ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 1);
        } else {
            // A controller that does not answer, or answers without identifying itself, gives
            // no values: a tick would show those of an empty frame as if live. The link has
            // said why on the status line. A TCP client's tick runs on the server's values.
            ClosePortController();
            if (panel > 0 && TCPonof != 3)
                ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
        }
    } else {
        // With port A switched off the timer stops for each TCP role; the exception for a client
        // applies only after a failed opening.
        ClosePortController();
        const int panel = Panel[PanelController];
        if (panel > 0) ui::setCtrlAttribute(panel, kComPanelTickTimer, ui::ATTR_ENABLED, 0);
    }

    // As with port A, only the value 1 means on; any other value closes the port.
    if (RS232onoffB == 1) {
        // A failed opening is reported and nothing more: RS232onoffB stays 1, so the next call
        // tries again.
        if (PortB.open(comportB, 9600, 512, 512) != serial::Error::None) {
            ui::messagePopup("ERROR", "rs232port");
        }
    } else {
        PortB.close();
    }
}

// Asks the port itself and not the RS232onoffB switch, as the two can differ after a failed
// opening.
bool PortBIsOpen() {
    return PortB.isOpen();
}

// Program is reset as a whole first, since many of its fields have no key. The table pass then
// writes the load values of those that do, along with the other variables. No port or link is
// closed by either step.
void ResetConfigSettings() {
    ResetRecord(Program);
    ResetConfigVariablesToLoadValues();
}
