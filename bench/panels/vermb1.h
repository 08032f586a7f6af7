/*
 * Builds the named numbers through which code reaches the panels, menu bars, controls and menu
 * items of one panel file. Four list macros hold the data and take the name of an entry macro as
 * their parameter X, so the same rows can be expanded again elsewhere for another purpose. The
 * four calls at the end expand them with the entry macros that panel_constants.h is included for.
 * Control and menu item rows refer to their panel or menu bar by its name in the first two lists,
 * so those lists are expanded first. A control or item number has meaning only together with that
 * owner.
 */
#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb1.uir"
// (the main screen with its logo, status panel, curve print copy, power-law editor, hour
// meter, curve-graph axis settings and automatic-test settings, and their menu bars) that the code
// addresses. Each table lists name, number and, for a control, its panel and kind; the
// panel-constants test checks every entry against res/panels, so a number edited in one place fails
// there.

#include "bench/panels/panel_constants.h"

// X is a parameter, not a macro that has to exist: passing PANEL_CONSTANT turns the first row into
// PANEL_CONSTANT(kLogoPanel, 9), which is then expanded in turn. The rows are not in number order,
// and that does no harm because each carries its own number; the eleven rows use 1 to 11 once
// each. The numbers belong to this panel file alone: 9 is the logo panel here and the motor report
// in vermb3.h, and kStatusPanel (10) is a different panel from kStatusPanelNumber (2) in popups.h.
// Keep a panel number together with the file it was loaded from.
#define VERMB1_PANELS(X)                                                                           \
    X(kLogoPanel, 9)                                                                               \
    X(kMainPanel, 11)                                                                              \
    X(kStatusPanel, 10)                                                                            \
    X(kPlotPanel, 4)                                                                               \
    X(kEditorPanel, 2)                                                                             \
    X(kHourMeterPanel, 8)                                                                          \
    X(kGraphPanel, 3)                                                                              \
    X(kAutoTestSettingsPanel, 1)                                                                   \
    X(kRpmLambdaPanelNumber, 7)                                                                    \
    X(kAltPumpPanelNumber, 5)                                                                      \
    X(kPumpPanelNumber, 6)

// Menu bars are numbered apart from panels, so the same value occurs in both lists: 3 is
// kMainMenuBar here and kGraphPanel above. A bare 3 therefore does not tell which of the two is
// meant, and the compiler cannot be counted on to notice a mix-up if both are plain integers. A
// row has the same two-part shape as a panel row, name and number, which is why this list can be
// expanded with PANEL_CONSTANT too. The menu item rows further down name these bars as their
// owners.
#define VERMB1_MENUBARS(X)                                                                         \
    X(kMainMenuBar, 3)                                                                             \
    X(kPowerMenuBar, 2)                                                                            \
    X(kAutoTestMenuBar, 1)

// Control numbers start again on each panel, so pass the panel named in the row along with the
// control. Number 2 is kMainPowerMeter on kMainPanel but kStatusSetpoint on kStatusPanel. Name
// prefixes do not settle the owner: the kRec controls sit on kMainPanel and the kPrint ones on
// kPlotPanel. Do not compute one number from another: kLambdaAfr18, 14, 10 and 12 are 9, 10, 11
// and 12, which follows no order of the figures in their names. Both pump panels have the flow
// unit ring at 7, yet temperature is 2 on one and 9 on the other. Gaps such as 17 and 18 on
// kMainPanel are allowed.
#define VERMB1_CONTROLS(X)                                                                         \
    X(kLogoGraph, kLogoPanel, 3, graph)                                                            \
    X(kLogoStatusText, kLogoPanel, 7, textmsg)                                                     \
    X(kMainPowerMeter, kMainPanel, 2, meter)                                                       \
    X(kMainTorqueMeter, kMainPanel, 3, meter)                                                      \
    X(kMainPowerSetpoint, kMainPanel, 4, gauge)                                                    \
    X(kMainTorqueSetpoint, kMainPanel, 5, gauge)                                                   \
    X(kMainSpeedSetpoint, kMainPanel, 6, gauge)                                                    \
    X(kMainSpeedMeter, kMainPanel, 7, meter)                                                       \
    X(kMainManualBrakeBox, kMainPanel, 8, checkbox)                                                \
    X(kMainExhaustTemp, kMainPanel, 9, numeric)                                                    \
    X(kMainCoolantTemp, kMainPanel, 10, numeric)                                                   \
    X(kMainAmbientTemp, kMainPanel, 11, numeric)                                                   \
    X(kMainBrakeTempGauge, kMainPanel, 12, gauge)                                                  \
    X(kMainGraph, kMainPanel, 13, graph)                                                           \
    X(kMainBrakeSlider, kMainPanel, 14, slide) /* brake output, percent of 5 V */                  \
    X(kMainThrottleSlider, kMainPanel, 15, slide)                                                  \
    X(kMainThrottlePosition, kMainPanel, 16, slide)                                                \
    X(kMainTorqueTraceBox, kMainPanel, 19, checkbox) /* its label carries the torque unit */       \
    X(kMainPowerTraceBox, kMainPanel, 20, checkbox)  /* its label carries the power unit */        \
    X(kRecButtonRewind, kMainPanel, 21, command)                                                   \
    X(kRecButtonStop, kMainPanel, 22, command)                                                     \
    X(kRecButtonPause, kMainPanel, 23, command)                                                    \
    X(kRecButtonRecord, kMainPanel, 24, command)                                                   \
    X(kRecButtonPlay, kMainPanel, 25, toggle) /* toggle: on while playing */                       \
    X(kRecButtonForward, kMainPanel, 26, command)                                                  \
    X(kRecButtonOpen, kMainPanel, 27, command)                                                     \
    X(kRecButtonSave, kMainPanel, 28, command)                                                     \
    X(kMainCurveLoad, kMainPanel, 29, command)                                                     \
    X(kMainCurveSave, kMainPanel, 30, command)                                                     \
    X(kMainCurveErase, kMainPanel, 31, command)                                                    \
    X(kMainCurveAxes, kMainPanel, 32, command)                                                     \
    X(kRecIndex, kMainPanel, 33, numeric) /* index display; its label shows the state */           \
    X(kMainQuitButton, kMainPanel, 34, command)                                                    \
    X(kMainOpeningLamp, kMainPanel, 35, led)                                                       \
    X(kMainClosingLamp, kMainPanel, 36, led)                                                       \
    X(kMainPowerDisplay, kMainPanel, 37, numeric)                                                  \
    X(kMainTorqueDisplay, kMainPanel, 38, numeric)                                                 \
    X(kMainSpeedDisplay, kMainPanel, 39, numeric)                                                  \
    X(kMainFtLbsButton, kMainPanel, 40, command)                                                   \
    X(kMainNmButton, kMainPanel, 41, command)                                                      \
    X(kMainHpButton, kMainPanel, 42, command)                                                      \
    X(kMainKwButton, kMainPanel, 43, command)                                                      \
    X(kMainZoomIn, kMainPanel, 44, command)                                                        \
    X(kMainPowerUnit, kMainPanel, 45, textmsg)                                                     \
    X(kMainZoomOut, kMainPanel, 46, command)                                                       \
    X(kMainTorqueUnit, kMainPanel, 47, textmsg)                                                    \
    X(kMainEngineLine1, kMainPanel, 48, textmsg)                                                   \
    X(kMainEngineLine2, kMainPanel, 49, textmsg)                                                   \
    X(kMainDescription, kMainPanel, 50, textmsg)                                                   \
    X(kRecPlayback, kMainPanel, 51, timer)                                                         \
    X(kMainPrintCurveButton, kMainPanel, 52, command) /* playback timer */                         \
    X(kMainManualThrottleBox, kMainPanel, 53, checkbox)                                            \
    X(kMainPrintValuesButton, kMainPanel, 54, command)                                             \
    X(kRecRedrawTimer, kMainPanel, 55, timer)                                                      \
    X(kMainFlashTimer, kMainPanel, 56, timer)                                                      \
    X(kMainThrottleSetpointFigures, kMainPanel, 57, numeric)                                       \
    X(kMainCorrectionFactor, kMainPanel, 59, numeric) /* its label names the standard */           \
    X(kMainSetpointControl, kMainPanel, 60, numeric)                                               \
    X(kMainBrakeKnob, kMainPanel, 61, knob)                                                        \
    X(kMainSetpointRing, kMainPanel, 62, ring)                                                     \
    X(kMainBrake1Led, kMainPanel, 63, led)                                                         \
    X(kMainBrake2Led, kMainPanel, 64, led)                                                         \
    X(kRecChart, kMainPanel, 68, stripchart)                                                       \
    X(kMainTorqueCaption, kMainPanel, 69, textmsg)                                                 \
    X(kMainPowerCaption, kMainPanel, 71, textmsg)                                                  \
    X(kMainHydraulicAnchor, kMainPanel, 72, textmsg)                                               \
    X(kMainStatusLine, kMainPanel, 87,                                                             \
      textmsg) /* where the link tells what it cannot show with values */                          \
    X(kStatusSetpoint, kStatusPanel, 2, numeric)                                                   \
    X(kStatusOilPressure, kStatusPanel, 3, numeric)                                                \
    X(kStatusCoolant, kStatusPanel, 4, numeric)                                                    \
    X(kStatusOilOrExhaust, kStatusPanel, 5, numeric)                                               \
    X(kStatusStopButton, kStatusPanel, 6, command)                                                 \
    X(kStatusSamples, kStatusPanel, 7, numeric)                                                    \
    X(kStatusStableLamp, kStatusPanel, 8, led)                                                     \
    X(kStatusCaption, kStatusPanel, 9, textmsg)                                                    \
    X(kStatusMessage, kStatusPanel, 10, textmsg)                                                   \
    X(kStatusPicture, kStatusPanel, 11, picture)                                                   \
    X(kPrintGraph, kPlotPanel, 2, graph)                                                           \
    X(kPrintDescription, kPlotPanel, 3, textmsg)                                                   \
    X(kPrintDate, kPlotPanel, 6, textmsg)                                                          \
    X(kPrintEngineLine1, kPlotPanel, 4, textmsg)                                                   \
    X(kPrintEngineLine2, kPlotPanel, 5, textmsg)                                                   \
    X(kPrintPowerUnit, kPlotPanel, 9, textmsg)                                                     \
    X(kPrintTorqueUnit, kPlotPanel, 10, textmsg)                                                   \
    X(kHourMeterClose, kHourMeterPanel, 2, command)                                                \
    X(kHourMeterHours, kHourMeterPanel, 3, numeric)                                                \
    X(kGraphNmMax, kGraphPanel, 2, numeric)                                                        \
    X(kGraphNmMin, kGraphPanel, 3, numeric)                                                        \
    X(kGraphNmDivisions, kGraphPanel, 4, numeric)                                                  \
    X(kGraphKwMax, kGraphPanel, 5, numeric)                                                        \
    X(kGraphKwMin, kGraphPanel, 6, numeric)                                                        \
    X(kGraphKwDivisions, kGraphPanel, 7, numeric)                                                  \
    X(kGraphRpmMax, kGraphPanel, 8, numeric)                                                       \
    X(kGraphRpmMin, kGraphPanel, 9, numeric)                                                       \
    X(kGraphRpmDivisions, kGraphPanel, 10, numeric)                                                \
    X(kGraphScalingMode, kGraphPanel, 11, ring)                                                    \
    X(kGraphGridAxis, kGraphPanel, 12, ring)                                                       \
    X(kGraphClose, kGraphPanel, 13, command)                                                       \
    X(kAtsStartRpm, kAutoTestSettingsPanel, 2, numeric)                                            \
    X(kAtsStopRpm, kAutoTestSettingsPanel, 3, numeric)                                             \
    X(kAtsStepRing, kAutoTestSettingsPanel, 4, ring)                                               \
    X(kAtsDeviationRing, kAutoTestSettingsPanel, 5, ring)                                          \
    X(kAtsStableRing, kAutoTestSettingsPanel, 6, ring)                                             \
    X(kAtsHighToLow, kAutoTestSettingsPanel, 7, radio)                                             \
    X(kAtsLowToHigh, kAutoTestSettingsPanel, 8, radio)                                             \
    X(kAtsPath, kAutoTestSettingsPanel, 9, string)                                                 \
    X(kAtsMinEgt, kAutoTestSettingsPanel, 10, numeric)                                             \
    X(kAtsMaxEgt, kAutoTestSettingsPanel, 11, numeric)                                             \
    X(kAtsSaveButton, kAutoTestSettingsPanel, 12, command)                                         \
    X(kAtsResetButton, kAutoTestSettingsPanel, 13, command)                                        \
    X(kAtsCloseButton, kAutoTestSettingsPanel, 14, command)                                        \
    X(kEditorCancel, kEditorPanel, 2, command)                                                     \
    X(kEditorSaveAndClose, kEditorPanel, 3, command)                                               \
    X(kRpmLambdaCloseButton, kRpmLambdaPanelNumber, 2, command)                                    \
    X(kLambdaSpeed2, kRpmLambdaPanelNumber, 3, numeric)                                            \
    X(kLambdaAfr, kRpmLambdaPanelNumber, 4, numeric)                                               \
    X(kRpmLambdaRatioButton, kRpmLambdaPanelNumber, 5, command)                                    \
    X(kLambdaAfr18, kRpmLambdaPanelNumber, 9, slide)                                               \
    X(kLambdaAfr14, kRpmLambdaPanelNumber, 10, slide)                                              \
    X(kLambdaAfr10, kRpmLambdaPanelNumber, 11, slide)                                              \
    X(kLambdaAfr12, kRpmLambdaPanelNumber, 12, slide)                                              \
    X(kRpmLambdaPulses, kRpmLambdaPanelNumber, 15, numeric)                                        \
    X(kRpmLambdaMeasuredSpeed, kRpmLambdaPanelNumber, 16, numeric)                                 \
    X(kAltPumpTemp, kAltPumpPanelNumber, 2, numeric)                                               \
    X(kAltPumpPressure, kAltPumpPanelNumber, 3, numeric)                                           \
    X(kAltPumpFlow, kAltPumpPanelNumber, 4, numeric)                                               \
    X(kAltPumpFlowUnitRing, kAltPumpPanelNumber, 7, ring)                                          \
    X(kPumpTestFlow, kPumpPanelNumber, 2, numeric)                                                 \
    X(kPumpTestDruk, kPumpPanelNumber, 3, numeric)                                                 \
    X(kPumpTestOlieT, kPumpPanelNumber, 4, numeric)                                                \
    X(kPumpTestWerkRPM, kPumpPanelNumber, 5, numeric)                                              \
    X(kPumpTestOliesoort, kPumpPanelNumber, 6, string)                                             \
    X(kPumpFlowUnitRing, kPumpPanelNumber, 7, ring)                                                \
    X(kPumpSaveButton, kPumpPanelNumber, 8, command)                                               \
    X(kPumpTemp, kPumpPanelNumber, 9, numeric)                                                     \
    X(kPumpPressure, kPumpPanelNumber, 10, numeric)                                                \
    X(kPumpFlow, kPumpPanelNumber, 11, numeric)                                                    \
    X(kPumpEfficiency, kPumpPanelNumber, 12, numeric)                                              \
    X(kPumpLoss, kPumpPanelNumber, 13, numeric)                                                    \
    X(kPumpHydraulicPower, kPumpPanelNumber, 14, numeric)

// Item numbers count per menu bar: 3 is kMenuExit on kMainMenuBar, kPowerItemConstant on
// kPowerMenuBar and kAtsMenuLoad on kAutoTestMenuBar, so a handler shared by several bars must
// look at the bar before the item. Titles such as kMenuProgram and the entries below them share
// one run of numbers within a bar. The runs have gaps, so a loop over a range may meet numbers
// that have no name here; on kPowerMenuBar, 4 and 6 to 12 are unnamed, between kPowerItemFirstLaw
// (5) and its neighbours. The four languages are consecutive, 12 to 15, in the order Dutch,
// English, French, German.
#define VERMB1_MENU_ITEMS(X)                                                                       \
    X(kMenuProgram, kMainMenuBar, 2)                                                               \
    X(kMenuExit, kMainMenuBar, 3)                                                                  \
    X(kMenuAbout, kMainMenuBar, 5)                                                                 \
    X(kMenuSettings, kMainMenuBar, 6)                                                              \
    X(kMenuSetPoints, kMainMenuBar, 7)                                                             \
    X(kMenuCalibrate, kMainMenuBar, 8)                                                             \
    X(kMenuPID, kMainMenuBar, 9)                                                                   \
    X(kMenuLanguage, kMainMenuBar, 10)                                                             \
    X(kMenuLangDutch, kMainMenuBar, 12)                                                            \
    X(kMenuLangEnglish, kMainMenuBar, 13)                                                          \
    X(kMenuLangFrench, kMainMenuBar, 14)                                                           \
    X(kMenuLangGerman, kMainMenuBar, 15)                                                           \
    X(kMenuSimulateRpm, kMainMenuBar, 17)                                                          \
    X(kMenuView, kMainMenuBar, 18)                                                                 \
    X(kMenuFuel, kMainMenuBar, 19)                                                                 \
    X(kMenuEnergyCalculator, kMainMenuBar, 23)                                                     \
    X(kMenuHeatBalance, kMainMenuBar, 24)                                                          \
    X(kMenuQuorix, kMainMenuBar, 25)                                                               \
    X(kMenuHumidity, kMainMenuBar, 26)                                                             \
    X(kMenuTemperatures, kMainMenuBar, 27)                                                         \
    X(kMenuTestPrograms, kMainMenuBar, 31)                                                         \
    X(kMenuEngineName, kMainMenuBar, 32)                                                           \
    X(kMenuSemiAutoTest, kMainMenuBar, 34)                                                         \
    X(kMenuAutoTestSettings, kMainMenuBar, 36)                                                     \
    X(kMenuStartAutoTest, kMainMenuBar, 37)                                                        \
    X(kMenuStopAutoTest, kMainMenuBar, 38)                                                         \
    X(kMenuDurationTest, kMainMenuBar, 40)                                                         \
    X(kMenuTestReports, kMainMenuBar, 45)                                                          \
    X(kMenuExtra, kMainMenuBar, 46)                                                                \
    X(kMenuEnergyRecorder, kMainMenuBar, 47)                                                       \
    X(kMenuEnergyFlow, kMainMenuBar, 48)                                                           \
    X(kMenuTables, kMainMenuBar, 49)                                                               \
    X(kMenuLogViewer, kMainMenuBar, 50)                                                            \
    X(kMenuDurationLoadTest, kMainMenuBar, 51)                                                     \
    X(kMenuEngineLoadTest, kMainMenuBar, 52)                                                       \
    X(kMenuCurveEditor, kMainMenuBar, 53)                                                          \
    X(kMenuHourMeter, kMainMenuBar, 54)                                                            \
    X(kMenuRpmLambda, kMainMenuBar, 55)                                                            \
    X(kPowerMenu, kPowerMenuBar, 2)                                                                \
    X(kPowerItemConstant, kPowerMenuBar, 3)  /* constant power; items above it are power laws */   \
    X(kPowerItemFirstLaw, kPowerMenuBar, 5)  /* checked in the panel file */                       \
    X(kPowerItemPrevious, kPowerMenuBar, 13) /* stands for the item picked last */                 \
    X(kAtsMenuFile, kAutoTestMenuBar, 2)                                                           \
    X(kAtsMenuLoad, kAutoTestMenuBar, 3)                                                           \
    X(kAtsMenuSave, kAutoTestMenuBar, 4)                                                           \
    X(kAtsMenuExit, kAutoTestMenuBar, 5)                                                           \
    X(kAtsMenuSettings, kAutoTestMenuBar, 6)                                                       \
    X(kAtsMenuReset, kAutoTestMenuBar, 7)

// Keep panels and menu bars ahead of the controls and items that refer to them by name, and keep
// the include above all four calls. The entry macro must fit the row: PANEL_CONSTANT for two
// arguments, MENU_ITEM_CONSTANT for three, CONTROL_CONSTANT for four; a row with a surplus or
// missing argument stops the build here. No semicolons stand after the calls or between the rows,
// so whatever ends a declaration has to come from the entry macro itself. Each list expands on a
// single source line, so an error in one row may be reported at this call instead of at the row.
VERMB1_PANELS(PANEL_CONSTANT)
VERMB1_MENUBARS(PANEL_CONSTANT)
VERMB1_CONTROLS(CONTROL_CONSTANT)
VERMB1_MENU_ITEMS(MENU_ITEM_CONSTANT)
