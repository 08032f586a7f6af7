// One reset over every module that owns globals. A module added with globals adds its Reset here.

#include "bench/BenchState.h"

#include "analysis/HumBaro.h"
#include "analysis/TestReports.h"
#include "analysis/ViewTmp1.h"
#include "analysis/fuelcon.h"
#include "bench/BrakeCommand.h"
#include "bench/Calibration.h"
#include "bench/CalibrationWizard.h"
#include "bench/CommandWords.h"
#include "bench/ConfigSettings.h"
#include "bench/ControlModes.h"
#include "bench/EngineInfo.h"
#include "bench/EngineValues.h"
#include "bench/Hydraulic.h"
#include "bench/MainMenu.h"
#include "bench/MeasurementTick.h"
#include "bench/MicroProcessor.h"
#include "bench/ModBus.h"
#include "bench/PIDSettings.h"
#include "bench/PowerCorrection.h"
#include "bench/SensorChannels.h"
#include "bench/StripChart.h"
#include "bench/TCPLink.h"
#include "bench/Throttle.h"
#include "bench/TickSample.h"
#include "bench/TorqueControl.h"
#include "bench/Warnings.h"
#include "bench/vermFIO.h"
#include "bench/vermban1.h"
#include "settings/SensorConfig.h"
#include "settings/ver1sett.h"
#include "testprograms/AutoPowerTest.h"
#include "testprograms/CurveGraph.h"
#include "testprograms/DurationLoadTest.h"
#include "testprograms/DurationTest.h"
#include "testprograms/EngineLoadTest.h"
#include "testprograms/ManualTest.h"
#include "testprograms/autotest.h"

void ResetBenchState() {
    // bench core
    ResetStartUpState();
    ResetConfigSettings();
    ResetLanguageChoice();
    ResetEngineValues();
    ResetMicroProcessor();
    ResetCommandWordState();
    ResetSensorStates(); // with the air-flow sensor's state
    ResetCalibration();
    ResetCalibrationWizard();
    ResetCorrectionFactor();
    ResetMeasurementTick();
    ResetTickSample();
    ResetBrakeCommand();
    ResetControlModes();
    ResetDisplayUnits();
    ResetTorqueControl();
    ResetPIDSettings();
    ResetThrottle();
    ResetWarnings();
    ResetStripChart();
    ResetModBus();
    ResetEngineInfo();
    ResetMainMenu();
    ResetHydraulic();
    ResetTCPLink();
    // settings
    ResetSettingsDialog();
    ResetSensorConfig();
    // test programs
    ResetCurveRecord();
    ResetCurveGraphState();
    ResetAutoPowerTestState();
    ResetManualTest();
    ResetDurationTest();
    ResetDurationLoadTest();
    ResetEngineLoadTest();
    // analysis
    ResetHumBaro();
    ResetTestReports();
    ResetReportPrint();
    ResetFuelConsumption();
    ResetTemperatureScreen();
}
