// The module list. A new module adds its row here: its RegisterXCallbacks (or nullptr) and its
// Reset. The names its panel files bind then resolve; take them off the not-built list of
// tests/bench/modules/modules_test.cpp, which fails while a name on it resolves.

#include "bench/Modules.h"

#include "analysis/EnergyBalance.h"
#include "analysis/EnergyCalc.h"
#include "analysis/FuelCalibration.h"
#include "analysis/HumBaro.h"
#include "analysis/TempPrint.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/Ambient.h"
#include "bench/BrakeCommand.h"
#include "bench/Calibration.h"
#include "bench/CalibrationWizard.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/CurveRecord.h"
#include "bench/EngineInfo.h"
#include "bench/EngineValues.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PIDSettings.h"
#include "bench/PowerCorrection.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/TCPLink.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/TorqueControl.h"
#include "bench/Warnings.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "settings/PasswordFile.h"
#include "settings/SensorConfig.h"
#include "settings/ServicePanel.h"
#include "settings/ver1sett.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveEditor.h"
#include "testprograms/CurveGraph.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationLogViewer.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/LoadTestLog.h"
#include "testprograms/ManualTest.h"
#include "testprograms/TableViewer.h"
#include "testprograms/autotest.h"

namespace {

// clang-format off
constexpr BenchModule kModules[] = {
    // bench core
    {"vermban1",          RegisterStartUpCallbacks,           nullptr},
    {"ScreenPanels",      nullptr,                            ResetScreenPanels},
    {"ProgramRun",        nullptr,                            ResetProgramRun},
    {"ConfigSettings",    nullptr,                            ResetConfigSettings},
    {"vermFIO",           nullptr,                            ResetLanguageChoice},
    {"EngineValues",      nullptr,                            ResetEngineValues},
    {"MicroProcessor",    RegisterMicroProcessorCallbacks,    ResetMicroProcessor},
    {"CommandWords",      nullptr,                            ResetCommandWordState},
    // with the air-flow sensor's state
    {"SensorChannels",    nullptr,                            ResetSensorStates},
    {"Calibration",       nullptr,                            ResetCalibration},
    {"CalibrationWizard", RegisterCalibrationWizardCallbacks, ResetCalibrationWizard},
    {"PowerCorrection",   nullptr,                            ResetCorrectionFactor},
    {"Ambient",           nullptr,                            ResetAmbient},
    {"MeasurementTick",   RegisterMeasurementTickCallbacks,   ResetMeasurementTick},
    {"TickSample",        nullptr,                            ResetTickSample},
    {"BrakeCommand",      nullptr,                            ResetBrakeCommand},
    {"ControlModes",      RegisterControlModesCallbacks,      ResetControlModes},
    {"DisplayUnits",      RegisterDisplayUnitsCallbacks,      ResetDisplayUnits},
    {"TorqueControl",     RegisterTorqueControlCallbacks,     ResetTorqueControl},
    {"PIDSettings",       RegisterPIDSettingsCallbacks,       ResetPIDSettings},
    {"Throttle",          RegisterThrottleCallbacks,          ResetThrottle},
    {"Warnings",          RegisterWarningsCallbacks,          ResetWarnings},
    {"StripChart",        RegisterStripChartCallbacks,        ResetStripChart},
    {"ModBus",            nullptr,                            ResetModBus},
    {"EngineInfo",        RegisterEngineInfoCallbacks,        ResetEngineInfo},
    {"MainMenu",          RegisterMainMenuCallbacks,          nullptr},
    {"Hydraulic",         RegisterHydraulicCallbacks,         ResetHydraulic},
    {"TCPLink",           nullptr,                            ResetTCPLink},
    // settings
    {"ver1sett",          RegisterSettingsDialogCallbacks,    ResetSettingsDialog},
    {"PasswordFile",      RegisterPasswordCallbacks,          ResetPasswordFile},
    {"ServicePanel",      RegisterServicePanelCallbacks,      ResetServicePanel},
    {"SensorConfig",      RegisterSensorConfigCallbacks,      ResetSensorConfig},
    // the curve in memory and the test programs that fill it
    {"CurveRecord",       nullptr,                            ResetCurveRecord},
    {"CurveGraph",        RegisterCurveGraphCallbacks,        ResetCurveGraphState},
    {"AutoPowerTest",     RegisterAutoPowerTestCallbacks,     ResetAutoPowerTestState},
    {"ManualTest",        RegisterManualTestCallbacks,        ResetManualTest},
    {"DurationTest",      RegisterDurationTestCallbacks,      ResetDurationTest},
    {"DurationLogViewer", RegisterDurationLogViewerCallbacks, ResetDurationLogViewer},
    {"DurationLoadTest",  RegisterDurationLoadTestCallbacks,  ResetDurationLoadTest},
    {"EngineLoadTest",    RegisterEngineLoadTestCallbacks,    ResetEngineLoadTest},
    {"LoadTestLog",       nullptr,                            ResetLoadTestLogs},
    {"CurveEditor",       RegisterCurveEditorCallbacks,       ResetCurveEditor},
    {"TableViewer",       RegisterTableViewerCallbacks,       ResetTableViewer},
    // analysis
    {"HumBaro",           RegisterHumBaroCallbacks,           ResetHumBaro},
    {"TestReports",       RegisterTestReportCallbacks,        ResetTestReports},
    {"ReportPrint",       nullptr,                            ResetReportPrint},
    {"fuelcon",           RegisterFuelConsumptionCallbacks,   ResetFuelConsumption},
    {"FuelCalibration",   RegisterFuelCalibrationCallbacks,   ResetFuelCalibration},
    {"ViewTmp1",          RegisterTemperatureScreenCallbacks, ResetTemperatureScreen},
    {"TempPrint",         RegisterTempPrintCallbacks,         ResetTempPrint},
    {"EnergyBalance",     RegisterEnergyBalanceCallbacks,     ResetEnergyBalance},
    {"EnergyCalc",        RegisterEnergyCalcCallbacks,        ResetEnergyCalc},
};
// clang-format on

} // namespace

// The span points into kModules, which has static storage and is built from constants, so it stays
// valid for the whole run, owns nothing, and can be asked for even while other files' globals are
// still being constructed. A caller that walks it must test a row's pointer before calling through
// it: vermban1 and MainMenu have no reset, and rows such as ModBus have no registration. A call
// through nullptr is undefined behaviour.
std::span<const BenchModule> BenchModules() {
    // The array carries its own length into the span, so a row added or removed reaches the
    // callers without a count to keep in step. The order of the rows goes with it, and moving a
    // row moves its reset: ScreenPanels now comes before ProgramRun, and EngineValues before
    // MicroProcessor. Before moving one, check what its reset function reads or changes in other
    // modules.
    return kModules;
}

// Runs on the caller's thread from the top row to the bottom one. vermban1 registers first, the
// five rows from ScreenPanels to EngineValues are passed over, and MicroProcessor is next;
// EnergyCalc comes last. Nothing here remembers an earlier call, so calling it twice runs the
// registrations twice. The functions return void, so a registration that did not work cannot be
// noticed at this point.
void RegisterBenchCallbacks() {
    // The null test lets a module take part in the resets alone: ModBus has nullptr in the second
    // column and ResetModBus in the third, so it is skipped here and still stands in the list.
    // Without the test the loop would already call through a null pointer at the second row,
    // ScreenPanels. A module that has callbacks but whose row says nullptr compiles just the same,
    // and this loop then leaves its names unregistered.
    for (const BenchModule& m : kModules)
        if (m.registerCallbacks != nullptr) m.registerCallbacks();
}
