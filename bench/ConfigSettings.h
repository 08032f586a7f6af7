#pragma once
// The bench's main configuration: one global per key of [Configuration Settings] in tolv.cfg,
// the one table that ties every key to its global, type and defaults (shared by the readers,
// the settings dialog and the tests), and the routines that put the section into effect:
// gauges, graph axes, throttle patterns, main-screen details, serial ports and the TCP role.
//
// The measurement tick and the controller link read these globals on the communication
// thread while the main thread re-applies the settings, so every number is atomic.

#include "bench/Throttle.h"
#include "platform/ini/ini.h"

#include <atomic>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// ---- ProgramSettings ----

struct RpmColorRampEntry {
    double value = 0.0;
    int colour = 0;
};

struct ProgramSettings {
    std::atomic<double> Ratio{0.0};       // engine speed = drum speed x Ratio
    std::atomic<int> LastSetpointKind{0}; // last set-point word: 0 speed, 1 brake voltage
    std::atomic<int> RelayPending{0};     // 2 while a relay or special word is queued
    std::atomic<int> ThrottlePending{0};  // 3 while a throttle word is queued
    std::atomic<int> SavedSoftRpm{0};     // speed-control flag saved under manual brake
    std::atomic<int> SavedNmControl{0};   // torque-control flag saved under manual brake
    std::atomic<int> TesterType{0};       // tester (brake) type index
    std::atomic<int> CoverOpen{0};        // 1 while the cover of a ZQT480 bench is open
    std::atomic<int> BrakeSwitchOpen{0};  // 1 while its brake switch is open
    std::atomic<int> EgtStartOk{0};       // exhaust temperature inside the start window
    std::atomic<int> ChangeLayout1{0};    // report column and brake-loss variant
    std::atomic<int> ChangeLayout2{0};    // air/fuel ratio and air flow columns
    std::atomic<int> ChangeLayout3{0};    // temperature print-out option
    // Colour map of the main screen's engine-speed meter; main thread only. The colours come
    // from the panel at start-up, the values from RPMDial.
    RpmColorRampEntry RpmColorRamp[3];
    int RpmRampHiColor = 0;
    int RpmRampInterp = 0;
};
extern ProgramSettings Program;

// ---- one global per key (key name in the comment; value at load where it is not 0) ----

extern std::atomic<double> MaxDuurtestLogFileSize;      // "MaxDuurtestLogFileSize", megabytes
extern std::atomic<double> Total_Noks;                  // "Noks"
extern std::atomic<int> NormalThrotCommOnOff;           // "Normal Throttle Command"
extern std::atomic<int> CorFact;                        // "CorrectionFactor" 0..6
extern std::atomic<int> ElekBrakeTempOnOff;             // "ElektronicsBrakeTempOnoff" (1)
extern std::atomic<int> CoolantBrakeTempOnOff;          // "CoolantBrakeTempOnoff"
extern std::atomic<int> EGTBrakeTempOnOff;              // "ExhaustGasTempBrakeTempOnoff"
extern std::atomic<double> MaxRpmSlewRate;              // "Max RPM Slewrate" (250)
extern std::atomic<double> gearBoxEfficiency;           // "GearBox Efficiency", percent
extern std::atomic<int> AuxTempCorr;                    // "Correction Temp Selection"
extern std::atomic<double> RPMmaxProt;                  // "RPMmaximalProtection" (6500)
extern std::atomic<double> RPMmaxProtSupply;            // "RPMmaxProtSupply"
extern std::atomic<int> ThrottleReduction;              // "ThrottleReduktion" (10)
extern std::atomic<double> RPMDial;                     // "RPMdial"
extern std::atomic<double> NmDial;                      // "NmDial"
extern std::atomic<double> kWDial;                      // "kWDial"
extern std::atomic<int> RPMSensOnOff;                   // "RPM check"
extern std::atomic<int> TorqueSensOnOff;                // "Torque check"
extern std::atomic<int> BrakeTempSensOnOff;             // "Brake  T check" (two blanks)
extern std::atomic<int> ThrottlePosSensOnOff;           // "Throttle check"
extern std::atomic<int> IntTempSensOnOff;               // "Int. Temp check"
extern std::atomic<int> RemoteModuleOnOff;              // "Remote Module check"
extern std::atomic<int> CoollantTempSens;               // "Coollant T check"
extern std::atomic<int> OilTempSensOnOff;               // "Oil T check"
extern std::atomic<int> NTC_OilSensor;                  // "Oil Sensor Type"
extern std::atomic<int> OilPressSensOnOff;              // "Oil Press check"
extern std::atomic<int> TypeOfOilPressSens;             // "Oil Press Type"
extern std::atomic<int> TypeOfBrakeTempSensor;          // "TypeOfBrakeSensorIndex"
extern std::atomic<int> ManifoldSensOnOff;              // "Manifold check"
extern std::atomic<int> TypeOfManifoldSensor;           // "Manifold Pressure Sensor Type"
extern std::atomic<int> TypeOfGenTempSensor;            // "General Temperature Sensor Type"
extern std::atomic<int> TypeOfAirFlowSensor;            // "AirFlow Sensor Type"
extern std::atomic<int> AuxSensOnOff;                   // "Aux check"
extern std::atomic<int> CoollantInOldSensOnOff;         // "Coollant in Old check"
extern std::atomic<int> CoollantOutOldSensOnOff;        // "Coolant out Old check"
extern std::atomic<int> TypeOfCoolantSensor;            // "Coolant Sensor Type"
extern std::atomic<int> TypeOfWaterFlowSensor;          // "Coolant Flow Sensor Type"
extern std::atomic<int> TypeOfEGTSensor;                // "EGT Sensor Type"
extern std::atomic<int> TypeOfBarometricPressureSensor; // "Barometric Sensor Type"
extern std::atomic<int> ExhaustTempOldOnOff;            // "Exhaust T Old check"
extern std::atomic<int> WeatherStationOnOff;            // "Weather Station check"
extern std::atomic<int> Exh1TempOnOff;                  // "Exh1 T check"
extern std::atomic<int> Exh2TempOnOff;                  // "Exh2 T check"
extern std::atomic<int> AirFlowSensOnOff;               // "Air Flow check"
extern std::atomic<int> FuelSensOnOff;                  // "Fuel Flow check"
extern std::atomic<double> BrakeWT;                     // "BrakeWT"
extern std::atomic<double> FuelWT;                      // "FuelWT"
extern std::atomic<int> TCPonof;                        // "TCPonof": 0 off, 1 server, 3 client
extern std::atomic<int> RS232onoffA;                    // "RS232measurementA"
extern std::atomic<int> comportA;                       // "RS232comA"
extern std::atomic<int> RS232onoffB;                    // "RS232measurementB"
extern std::atomic<int> comportB;                       // "RS232comB"
constexpr std::size_t kIPBuffLength = 15;
extern char IPBuff[kIPBuffLength + 1];             // "Server IP" (main thread only)
extern std::atomic<double> OilPressureCritical;    // "OilPressureCritical"
extern std::atomic<double> RpmOilPressureCritical; // "RpmOilPressureCritical"
extern std::atomic<double> CoollantTempCritical;   // "CoollantTempCritical"
extern std::atomic<double> OilTempCritical;        // "OilTempCritical"
extern std::atomic<int> OilPressLowWarningOnOff;   // "OilPressureLowWarningOnOff"
extern std::atomic<int> CoollantWarnOnOff;         // "CoollantWarningOnOff"
extern std::atomic<int> OilWarnOnOff;              // "OilTempWarningOnOff"
extern std::atomic<double> MaxBrakeTemp;           // "MaxBrakeTemp"
extern std::atomic<double> MinBrakeTemp;           // "MinBrakeTemp"
extern std::atomic<int> BrakeTempWarnOnOff;        // "BrakeWarnOnOff"
extern std::atomic<int> BrakeWarningTime;          // "BrakeWarnTime"
extern std::atomic<int> QuorixOnOff;               // "Quorix1000"
extern std::atomic<int> HeatbOnOff;                // "HeatBalance"
extern std::atomic<int> Fuelconsumption;           // "Fuelconsumption"
extern std::atomic<int> Temperatures;              // "Temperatures"
extern std::atomic<int> AllowAutotest;             // "AllowAutotest"
extern std::atomic<int> AllowSemiAutotest;         // "AllowSemiAutotest"
extern std::atomic<int> AllowHumidityPress;        // "AllowHumidityPress"
extern std::atomic<int> RPMcontroller;             // "RPMcontroller"
extern std::atomic<double> ZQT310_Offset;          // "TolvTorqueOffset" (110)
extern std::atomic<int> Do_AutoZero_Calibration;   // "Do_AutoZero_Calibration" (1)

// ---- values derived when the section is applied ----

// Byte limit of the duration-test log: megabytes x 1 000 000, in 64 bits so that sizes above
// 2147 MB do not wrap.
extern std::atomic<long long> MaxDuurLog;
// Default maxima of the curve graphs' axes: the dial ranges, torque and power adjusted by the
// axis table (CustumCurveSettings). Main thread only.
extern double DefaultCrvRPM;
extern double DefaultCrvNm;
extern double DefaultCrvKw;

// ---- the key table ----

enum class KeyType {
    Integer,          // written and read as a whole number
    Real,             // written and read as a real number
    RealWrittenWhole, // read as a real number; the settings dialog writes it truncated
    Text
};

// What reading the section does when the key is missing.
enum class WhenAbsent {
    Unchanged,          // the variable keeps its present value
    Default,            // the variable takes absentValue (a value that is not a number: unchanged)
    DefaultOrNotNumber, // absentValue also when the value is not a number
    EmptyText,          // the text is emptied first, then read
    NotReadHere         // read once at start-up by its owner, not by SetSettingsFromFile
};

// Where a key's value lives. Exactly one pointer is set.
struct KeyTarget {
    std::atomic<int>* atomicInt = nullptr;
    std::atomic<double>* atomicReal = nullptr;
    int* plainInt = nullptr;
    char* text = nullptr;
    std::size_t textMax = 0; // characters, without the terminating zero

    double number() const;          // current value of a numeric target
    void setNumber(double v) const; // ints truncate through the double-to-int helper
};

struct ConfigKey {
    const char* name;     // key in [Configuration Settings], exactly as stored
    const char* variable; // the variable's name, for messages and tests
    KeyType type;
    KeyTarget target;
    double loadValue; // the variable's value when the program starts
    WhenAbsent absent;
    double absentValue; // for Default and DefaultOrNotNumber
    const char* dialog; // settings-dialog tab ("GEN", "EPR", "GAG", "COM", "SNS", "OPR",
                        // "TWR"), "service" (service panel), "written" (not shown, but
                        // written by the dialog's OK) or "no"
    std::optional<double> dialogDefault; // the dialog's own value for an absent key
    int control = 0; // the control on its tab's page that shows the value (0: none)

    bool readBySettings() const { return absent != WhenAbsent::NotReadHere; }
    bool writtenByDialog() const { return std::string_view(dialog) != "no"; }
};

// All 100 keys of the section, in file order.
std::span<const ConfigKey> ConfigKeys();
// The entry of a key name, or nullptr.
const ConfigKey* FindConfigKey(std::string_view name);
// Puts every variable of the table back to its value at load (for tests and a fresh start),
// the derived values to 0, and forgets the TCP role registered last.
void ResetConfigVariablesToLoadValues();

// Reads one key from a store into its variable by the key's type and absent rule (a text
// longer than its buffer keeps its first characters). True when the store held a usable value.
// Keys not read here (WhenAbsent::NotReadHere) are left alone.
bool ReadConfigKey(const ini::Store& store, const ConfigKey& key);
// Puts the variable's present value into the store by the key's type: integers and the
// "written whole" reals as whole numbers (truncated toward zero), reals so that they read back
// equal, texts as they are.
void PutConfigKey(ini::Store& store, const ConfigKey& key);

constexpr const char* kConfigSection = "Configuration Settings";

// ---- operations ----

// Reads [Configuration Settings] of tolv.cfg into the variables and applies it: gauge ranges,
// graph axes, speed colour ramp, correction-standard name, throttle patterns, main-screen
// details and finally the TCP role.
void SetSettingsFromFile();
// Opens or closes controller port A (and so the measurement tick) and port B by the settings.
void EnableDisableLabcrdRS232();
// Adjusts the torque or power axis maximum in place by the axis table; rpmMax is not used.
void CustumCurveSettings(double* rpmMax, double* nmMax, double* kwMax);

// The decision of the TCP step: what to close and what to register, from the role and server
// address registered last (role 0: none), whether that link is up, and the configured ones.
struct TcpRegistrationPlan {
    bool keep = false; // the running link stays as it is
    bool closeServer = false;
    bool closeClient = false;
    bool registerServer = false;
    bool registerClient = false;
};
TcpRegistrationPlan PlanTcpRegistration(int registeredRole, std::string_view registeredAddress,
                                        bool linkUp, int wantedRole,
                                        std::string_view wantedAddress);

// Port B's state, for the settings dialog and tests.
bool PortBIsOpen();

// Program and every configuration variable back to its value at program start.
void ResetConfigSettings();
