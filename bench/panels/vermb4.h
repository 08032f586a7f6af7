#pragma once
// Numbers of the panels and controls of the panel file "vermb4.uir" (the settings dialog and its
// seven tab pages, the password panel, the service panel and the sensor panels) that the code
// addresses. The controls that show a configuration key are named
// by the key table (bench/ConfigSettings.cpp); these are the others.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define VERMB4_PANELS(X)                                                                           \
    X(kSettingsPanel, 8)                                                                           \
    X(kSettGenPage, 4)                                                                             \
    X(kSettEprPage, 9)                                                                             \
    X(kSettGagPage, 3)                                                                             \
    X(kSettComPage, 2)                                                                             \
    X(kSettSnsPage, 11)                                                                            \
    X(kSettOprPage, 12)                                                                            \
    X(kSettTwrPage, 13)                                                                            \
    X(kPasswordPanel, 10)                                                                          \
    X(kServicePanel, 1)                                                                            \
    X(kServiceMenuPage, 14)                                                                        \
    X(kWaterFlowPanel, 6)                                                                          \
    X(kPT100Panel, 7)                                                                              \
    X(kModBusPanel, 5)

#define VERMB4_MENUBARS(X)

#define VERMB4_CONTROLS(X)                                                                         \
    X(kSettTab, kSettingsPanel, 4, tab)                                                            \
    X(kSettOkButton, kSettingsPanel, 2, command)                                                   \
    X(kSettCancelButton, kSettingsPanel, 3, command)                                               \
    X(kGenReversedThrottle, kSettGenPage, 3, checkbox)                                             \
    X(kGenNormalThrottle, kSettGenPage, 4, checkbox)                                               \
    X(kGenChangePassword, kSettGenPage, 5, command)                                                \
    X(kGenCalibrateThrottle, kSettGenPage, 6, command)                                             \
    X(kGenDefaultThrottle, kSettGenPage, 7, command)                                               \
    X(kGenEgtBrakeTemp, kSettGenPage, 8, checkbox)                                                 \
    X(kGenCoolantBrakeTemp, kSettGenPage, 9, checkbox)                                             \
    X(kGenElekBrakeTemp, kSettGenPage, 10, checkbox)                                               \
    X(kGenCorrStation, kSettGenPage, 11, checkbox)                                                 \
    X(kGenCorrAux, kSettGenPage, 12, checkbox)                                                     \
    X(kGenControlSpeed, kSettGenPage, 19, numeric)                                                 \
    X(kGenCorrectionRing, kSettGenPage, 23, ring)                                                  \
    X(kGenReadThrottleBlock, kSettGenPage, 24, command)                                            \
    X(kGenSendThrottleBlock, kSettGenPage, 25, command)                                            \
    X(kGenThrottleLamp, kSettGenPage, 37, led)                                                     \
    X(kComTcpRing, kSettComPage, 2, ring)                                                          \
    X(kComPortAOn, kSettComPage, 3, checkbox)                                                      \
    X(kComPortBOn, kSettComPage, 4, checkbox)                                                      \
    X(kComPortA, kSettComPage, 5, numeric)                                                         \
    X(kComPortB, kSettComPage, 6, numeric)                                                         \
    X(kComServerButton, kSettComPage, 7, command)                                                  \
    X(kComServerText, kSettComPage, 9, textmsg)                                                    \
    X(kSnsFuelBox, kSettSnsPage, 8, checkbox)                                                      \
    X(kSnsWeatherBox, kSettSnsPage, 19, checkbox)                                                  \
    X(kSnsFuelCalButton, kSettSnsPage, 23, command)                                                \
    X(kSnsTorqueCalButton, kSettSnsPage, 24, command)                                              \
    X(kSnsFlowKindRing, kSettSnsPage, 26, ring)                                                    \
    X(kSnsThrottleUnitRing, kSettSnsPage, 29, ring)                                                \
    X(kSnsFlowPulses, kSettSnsPage, 42, numeric)                                                   \
    X(kSnsFlowConfigButton, kSettSnsPage, 43, command)                                             \
    X(kSnsPT100Button, kSettSnsPage, 45, command)                                                  \
    X(kSnsModBusButton, kSettSnsPage, 46, command)                                                 \
    X(kOprInfoBox, kSettOprPage, 6, textbox)                                                       \
    X(kTwrInfoBox, kSettTwrPage, 14, textbox)                                                      \
    X(kPwdEntry, kPasswordPanel, 2, password)                                                      \
    X(kPwdReEntry, kPasswordPanel, 3, password)                                                    \
    X(kPwdCancelButton, kPasswordPanel, 4, command)                                                \
    X(kPwdOkButton, kPasswordPanel, 5, command)                                                    \
    X(kPwdWaitTimer, kPasswordPanel, 6, timer)                                                     \
    X(kPwdWaitText, kPasswordPanel, 7, textmsg)                                                    \
    X(kServiceTab, kServicePanel, 3, tab)                                                          \
    X(kServiceCloseButton, kServicePanel, 2, command)                                              \
    X(kServiceTorqueOffset, kServiceMenuPage, 34, numeric)                                         \
    X(kFlowTypeRing, kWaterFlowPanel, 2, ring)                                                     \
    X(kFlowRangeRing, kWaterFlowPanel, 3, ring)                                                    \
    X(kFlowDipDiameter, kWaterFlowPanel, 4, numeric)                                               \
    X(kFlowRealDiameter, kWaterFlowPanel, 5, numeric)                                              \
    X(kFlowFittingK, kWaterFlowPanel, 6, numeric)                                                  \
    X(kFlowSensorK, kWaterFlowPanel, 7, numeric)                                                   \
    X(kFlowCloseButton, kWaterFlowPanel, 8, command)                                               \
    X(kPT100RangeRing, kPT100Panel, 2, ring)                                                       \
    X(kPT100MinVoltage, kPT100Panel, 3, numeric)                                                   \
    X(kPT100MaxVoltage, kPT100Panel, 4, numeric)                                                   \
    X(kPT100MinTemp, kPT100Panel, 5, numeric)                                                      \
    X(kPT100MaxTemp, kPT100Panel, 6, numeric)                                                      \
    X(kPT100SaveButton, kPT100Panel, 7, command)                                                   \
    X(kPT100CloseButton, kPT100Panel, 8, command)                                                  \
    X(kModBusVersion, kModBusPanel, 2, textmsg)                                                    \
    X(kModBusEnable, kModBusPanel, 3, switch)                                                      \
    X(kModBusComPort, kModBusPanel, 4, numeric)                                                    \
    X(kModBusOffset, kModBusPanel, 5, numeric)                                                     \
    X(kModBusCoolTempObj, kModBusPanel, 6, numeric)                                                \
    X(kModBusOkButton, kModBusPanel, 12, command)

#define VERMB4_MENU_ITEMS(X)

VERMB4_PANELS(PANEL_CONSTANT)
VERMB4_CONTROLS(CONTROL_CONSTANT)
