#pragma once
// Numbers of the panels, menu bar, controls and menu items of the panel file "fuelcons.uir"
// (the fuel-scale calibration wizard, the fuel consumption panel and the test overview) that
// the code addresses. The panel-constants test checks every entry against res/panels.

#include "bench/panels/panel_constants.h"

#define FUELCONS_PANELS(X)                                                                         \
    X(kFuelCalPanelNumber, 1)                                                                      \
    X(kFuelPanelNumber, 2)                                                                         \
    X(kFuelOverviewPanelNumber, 4)

#define FUELCONS_MENUBARS(X) X(kFuelMenuBar, 1)

#define FUELCONS_CONTROLS(X)                                                                       \
    X(kFcalUseSoftware, kFuelCalPanelNumber, 2, checkbox)                                          \
    X(kFcalExtVolt, kFuelCalPanelNumber, 3, numeric)                                               \
    X(kFcalZeroVolt, kFuelCalPanelNumber, 4, numeric)                                              \
    X(kFcalAmplifier, kFuelCalPanelNumber, 5, numeric)                                             \
    X(kFcalCellRange, kFuelCalPanelNumber, 6, numeric)                                             \
    X(kFcalCellSensitivity, kFuelCalPanelNumber, 7, numeric)                                       \
    X(kFcalTankWeight, kFuelCalPanelNumber, 8, numeric)                                            \
    X(kFcalFiltering, kFuelCalPanelNumber, 9, checkbox)                                            \
    X(kFcalUseFlow, kFuelCalPanelNumber, 10, checkbox)                                             \
    X(kFcalZeroFreq, kFuelCalPanelNumber, 11, numeric)                                             \
    X(kFcalPulses, kFuelCalPanelNumber, 12, numeric)                                               \
    X(kFcalFuelType, kFuelCalPanelNumber, 13, ring)                                                \
    X(kFcalPicture, kFuelCalPanelNumber, 14, canvas)                                               \
    X(kFcalInstruction, kFuelCalPanelNumber, 15, textmsg)                                          \
    X(kFcalHint, kFuelCalPanelNumber, 16, textmsg)                                                 \
    X(kFcalOk, kFuelCalPanelNumber, 17, command)                                                   \
    X(kFcalCancel, kFuelCalPanelNumber, 18, command)                                               \
    X(kFcalNext, kFuelCalPanelNumber, 19, command)                                                 \
    X(kFcalCalibrate, kFuelCalPanelNumber, 20, command)                                            \
    X(kFcalIntro, kFuelCalPanelNumber, 21, textmsg)                                                \
    X(kFcalZeroReading, kFuelCalPanelNumber, 22, numeric)                                          \
    X(kFcalSpanReading, kFuelCalPanelNumber, 23, numeric)                                          \
    X(kFcalGain, kFuelCalPanelNumber, 24, numeric)                                                 \
    X(kFuelTestTime, kFuelPanelNumber, 2, numeric)                                                 \
    X(kFuelStartTest, kFuelPanelNumber, 3, command)                                                \
    X(kFuelStopTest, kFuelPanelNumber, 4, command)                                                 \
    X(kFuelTankGauge, kFuelPanelNumber, 5, gauge)                                                  \
    X(kFuelWeight, kFuelPanelNumber, 6, numeric)                                                   \
    X(kFuelGramsPerSecond, kFuelPanelNumber, 7, numeric)                                           \
    X(kFuelPlay, kFuelPanelNumber, 8, command)                                                     \
    X(kFuelRecord, kFuelPanelNumber, 9, command)                                                   \
    X(kFuelFastForward, kFuelPanelNumber, 10, command)                                             \
    X(kFuelPause, kFuelPanelNumber, 11, command)                                                   \
    X(kFuelFastBackward, kFuelPanelNumber, 12, command)                                            \
    X(kFuelOpen, kFuelPanelNumber, 13, command)                                                    \
    X(kFuelStop, kFuelPanelNumber, 14, command)                                                    \
    X(kFuelSave, kFuelPanelNumber, 15, command)                                                    \
    X(kFuelPrint, kFuelPanelNumber, 16, command)                                                   \
    X(kFuelExit, kFuelPanelNumber, 17, command)                                                    \
    X(kFuelFlowMeter, kFuelPanelNumber, 18, meter)                                                 \
    X(kFuelSfcAverage, kFuelPanelNumber, 19, numeric)                                              \
    X(kFuelSfcMeter, kFuelPanelNumber, 20, meter)                                                  \
    X(kFuelSpeed, kFuelPanelNumber, 21, numeric)                                                   \
    X(kFuelTorque, kFuelPanelNumber, 22, numeric)                                                  \
    X(kFuelPower, kFuelPanelNumber, 23, numeric)                                                   \
    X(kFuelMeterNetFreq, kFuelPanelNumber, 24, numeric)                                            \
    X(kFuelMeterMassFlow, kFuelPanelNumber, 25, numeric)                                           \
    X(kFuelMeterTotal, kFuelPanelNumber, 26, numeric)                                              \
    X(kFuelFlowFreq, kFuelPanelNumber, 27, numeric)                                                \
    X(kFuelFuelFreq, kFuelPanelNumber, 28, numeric)                                                \
    X(kFuelPlaySpeed, kFuelPanelNumber, 29, numeric)                                               \
    X(kFuelSampleCount, kFuelPanelNumber, 30, numeric)                                             \
    X(kFuelPlayTimer, kFuelPanelNumber, 31, timer)                                                 \
    X(kFuelMeasureTimer, kFuelPanelNumber, 32, timer)                                              \
    X(kFuelRecordTimeTimer, kFuelPanelNumber, 33, timer)                                           \
    X(kFuelChart, kFuelPanelNumber, 34, stripchart)                                                \
    X(kSfcStartWeight, kFuelOverviewPanelNumber, 2, numeric)                                       \
    X(kSfcEndWeight, kFuelOverviewPanelNumber, 3, numeric)                                         \
    X(kSfcConsumed, kFuelOverviewPanelNumber, 4, numeric)                                          \
    X(kSfcValue, kFuelOverviewPanelNumber, 5, numeric)                                             \
    X(kSfcAveragePower, kFuelOverviewPanelNumber, 6, numeric)                                      \
    X(kSfcMeasureTime, kFuelOverviewPanelNumber, 7, numeric)                                       \
    X(kSfcAverageSpeed, kFuelOverviewPanelNumber, 8, numeric)                                      \
    X(kSfcThrottle, kFuelOverviewPanelNumber, 9, numeric)                                          \
    X(kSfcDate, kFuelOverviewPanelNumber, 10, string)                                              \
    X(kSfcTime, kFuelOverviewPanelNumber, 11, string)                                              \
    X(kSfcName, kFuelOverviewPanelNumber, 12, string)                                              \
    X(kSfcPrint, kFuelOverviewPanelNumber, 13, command)                                            \
    X(kSfcOk, kFuelOverviewPanelNumber, 14, command)

#define FUELCONS_MENU_ITEMS(X)                                                                     \
    X(kFuelMenuFile, kFuelMenuBar, 2)                                                              \
    X(kFuelMenuExit, kFuelMenuBar, 3)                                                              \
    X(kFuelMenuSettings, kFuelMenuBar, 4)                                                          \
    X(kFuelMenuCalibrate, kFuelMenuBar, 5)

FUELCONS_PANELS(PANEL_CONSTANT)
FUELCONS_MENUBARS(PANEL_CONSTANT)
FUELCONS_CONTROLS(CONTROL_CONSTANT)
FUELCONS_MENU_ITEMS(MENU_ITEM_CONSTANT)
