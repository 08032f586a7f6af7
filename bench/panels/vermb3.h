/*
 * Gives names to the numbers in a second panel file, covering measuring, calibration, energy and
 * report screens, by the same route of list macros expanded once at the end. Panels and menu bars
 * come first because the control and menu item rows use their names as owners. The lists stay
 * defined after the header has been read, so other code can expand them with a macro of its own
 * and see the same rows. Nothing is stored or run here beyond what the entry macros produce. All
 * numbers are local: panels to this panel file, controls to their panel, items to their menu bar.
 */
#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb3.uir"
// (the barometer and humidity panel, the load-cell calibration wizard, the energy-balance recorder
// with its settings, the energy-balance calculator and the energy-flow diagram, the temperature
// and pressure screen, its print screen and the motor report) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

// The nine rows use numbers between 1 and 11 and leave out 4 and 7, so neither the count of rows
// nor the highest number may serve as a loop bound for the other. Names end in Panel or
// PanelNumber without any difference in what the row holds. The controls list refers to panels by
// these names, so after a panel is renumbered one edit here is enough and its control rows stay as
// they are. Renaming a panel, by contrast, means changing each control row that mentions it. Two
// recorder screens are easily confused: kEnergySettingsPanelNumber is 2,
// kEnergyRecorderPanelNumber is 5.
#define VERMB3_PANELS(X)                                                                           \
    X(kHumBaroPanelNumber, 1)                                                                      \
    X(kCalPanelNumber, 3)                                                                          \
    X(kMotorReportPanel, 9)                                                                        \
    X(kTempPrintPanel, 10)                                                                         \
    X(kTempScreenPanel, 11)                                                                        \
    X(kEnergySettingsPanelNumber, 2)                                                               \
    X(kEnergyRecorderPanelNumber, 5)                                                               \
    X(kEnergyCalcPanelNumber, 6)                                                                   \
    X(kEnergyFlowPanelNumber, 8)

// With a single row the list fits on the line of its define and needs no backslash. To add a
// second bar, end this line with a backslash and put the new row on the next one; without the
// backslash the row would fall outside the macro and be read as ordinary code. The value 1 is also
// kHumBaroPanelNumber in the panel list, which causes no clash because bars and panels are
// separate sets of numbers.
#define VERMB3_MENUBARS(X) X(kPieMenuBar, 1)

// Backslashes join all rows into one line before comments are removed, so use the slash-star form
// inside the list: a double slash would swallow every row after it. Some numbers follow a pattern.
// For calibration weight n the lamp is 12 + n, the volts field 16 + 2n and the torque field 17 +
// 2n; weight 2 gives 14, 20 and 21. The trace boxes run backwards: kTmpFirstTraceBox is 73 and
// kTmpLastTraceBox 58, a span of 73 - 58 + 1 = 16 numbers, counted down from first to last. The
// kTmp and kTpr numbers do not correspond: speed is 15 on one, 2 on the other.
#define VERMB3_CONTROLS(X)                                                                         \
    X(kHumBaroPressField, kHumBaroPanelNumber, 2, numeric)                                         \
    X(kHumBaroPressGauge, kHumBaroPanelNumber, 3, gauge)                                           \
    X(kHumHumidityField, kHumBaroPanelNumber, 4, numeric)                                          \
    X(kHumHumidityGauge, kHumBaroPanelNumber, 5, gauge)                                            \
    X(kHumRoomTempField, kHumBaroPanelNumber, 6, numeric)                                          \
    X(kHumRoomTempGauge, kHumBaroPanelNumber, 7, gauge)                                            \
    X(kHumAuxTempField, kHumBaroPanelNumber, 8, numeric)                                           \
    X(kHumAuxTempGauge, kHumBaroPanelNumber, 9, gauge)                                             \
    X(kHumCloseButton, kHumBaroPanelNumber, 10, command)                                           \
    X(kCalNextButton, kCalPanelNumber, 2, command)                                                 \
    X(kCalCalibrateButton, kCalPanelNumber, 3, command)                                            \
    X(kCalOkButton, kCalPanelNumber, 4, command)                                                   \
    X(kCalCancelButton, kCalPanelNumber, 5, command)                                               \
    X(kCalUpperLine, kCalPanelNumber, 6, textmsg)                                                  \
    X(kCalLowerLine, kCalPanelNumber, 7, textmsg)                                                  \
    X(kCalStepIndicator, kCalPanelNumber, 8, numeric)                                              \
    X(kCalLiveVolts, kCalPanelNumber, 9, numeric)                                                  \
    X(kCalOneWeight, kCalPanelNumber, 10,                                                          \
      radio)\
    X(kCalThreeWeights, kCalPanelNumber, 11, radio)                                                \
    X(kCalZeroLamp, kCalPanelNumber, 12, led)                                                      \
    X(kCalWeight1Lamp, kCalPanelNumber, 13, led)                                                   \
    X(kCalWeight2Lamp, kCalPanelNumber, 14, led)                                                   \
    X(kCalWeight3Lamp, kCalPanelNumber, 15, led)                                                   \
    X(kCalDoneLamp, kCalPanelNumber, 16, led)                                                      \
    X(kCalZeroVolts, kCalPanelNumber, 17, numeric)                                                 \
    X(kCalWeight1Volts, kCalPanelNumber, 18, numeric)                                              \
    X(kCalWeight1Torque, kCalPanelNumber, 19, numeric)                                             \
    X(kCalWeight2Volts, kCalPanelNumber, 20, numeric)                                              \
    X(kCalWeight2Torque, kCalPanelNumber, 21, numeric)                                             \
    X(kCalWeight3Volts, kCalPanelNumber, 22, numeric)                                              \
    X(kCalWeight3Torque, kCalPanelNumber, 23, numeric)                                             \
    X(kCalTimer, kCalPanelNumber, 24, timer)                                                       \
    X(kCalIntroText, kCalPanelNumber, 25, textmsg)                                                 \
    X(kTmpCoolant, kTempScreenPanel, 2, numeric)                                                   \
    X(kTmpAuxTemp, kTempScreenPanel, 3, numeric)                                                   \
    X(kTmpOilTemp, kTempScreenPanel, 4, numeric)                                                   \
    X(kTmpIntakeAir, kTempScreenPanel, 5, numeric)                                                 \
    X(kTmpExhaust1, kTempScreenPanel, 6, numeric)                                                  \
    X(kTmpExhaust2, kTempScreenPanel, 7, numeric)                                                  \
    X(kTmpFuelTemp, kTempScreenPanel, 8, numeric)                                                  \
    X(kTmpFuelWeight, kTempScreenPanel, 9, numeric)                                                \
    X(kTmpWaterFlow, kTempScreenPanel, 10, numeric)                                                \
    X(kTmpAirFlow, kTempScreenPanel, 11, numeric)                                                  \
    X(kTmpOilPressure, kTempScreenPanel, 12, numeric)                                              \
    X(kTmpManifold1, kTempScreenPanel, 13, numeric)                                                \
    X(kTmpManifold2, kTempScreenPanel, 14, numeric)                                                \
    X(kTmpSpeed, kTempScreenPanel, 15, numeric)                                                    \
    X(kTmpTorque, kTempScreenPanel, 16, numeric)                                                   \
    X(kTmpPower, kTempScreenPanel, 17, numeric)                                                    \
    X(kTmpChart, kTempScreenPanel, 18, stripchart)                                                 \
    X(kTmpOpen, kTempScreenPanel, 19, command)                                                     \
    X(kTmpStop, kTempScreenPanel, 20, command)                                                     \
    X(kTmpSave, kTempScreenPanel, 21, command)                                                     \
    X(kTmpPause, kTempScreenPanel, 22, command)                                                    \
    X(kTmpPlay, kTempScreenPanel, 23, command)                                                     \
    X(kTmpRecord, kTempScreenPanel, 24, command)                                                   \
    X(kTmpFastForward, kTempScreenPanel, 25, command)                                              \
    X(kTmpFastBackward, kTempScreenPanel, 26, command)                                             \
    X(kTmpPrint, kTempScreenPanel, 27, command)                                                    \
    X(kTmpF1, kTempScreenPanel, 28, command)                                                       \
    X(kTmpExitButton, kTempScreenPanel, 29, command)                                               \
    X(kTmpInterval, kTempScreenPanel, 30, numeric)                                                 \
    X(kTmpStatus, kTempScreenPanel, 31, textmsg)                                                   \
    X(kTmpRecordLamp, kTempScreenPanel, 32, led)                                                   \
    X(kTmpForwardLamp, kTempScreenPanel, 33, led)                                                  \
    X(kTmpPlayLamp, kTempScreenPanel, 34, led)                                                     \
    X(kTmpPauseLamp, kTempScreenPanel, 35, led)                                                    \
    X(kTmpTorqueUnit, kTempScreenPanel, 36, textmsg)                                               \
    X(kTmpPowerUnit, kTempScreenPanel, 37, textmsg)                                                \
    X(kTmpPlayTimer, kTempScreenPanel, 54, timer)                                                  \
    X(kTmpPlotTimer, kTempScreenPanel, 55, timer)                                                  \
    X(kTmpLastTraceBox, kTempScreenPanel, 58, checkbox)                                            \
    X(kTmpFirstTraceBox, kTempScreenPanel, 73, checkbox)                                           \
    X(kTprSpeed, kTempPrintPanel, 2, numeric)                                                      \
    X(kTprTorque, kTempPrintPanel, 3, numeric)                                                     \
    X(kTprPower, kTempPrintPanel, 4, numeric)                                                      \
    X(kTprCoolant, kTempPrintPanel, 5, numeric)                                                    \
    X(kTprOilTemp, kTempPrintPanel, 6, numeric)                                                    \
    X(kTprAuxTemp, kTempPrintPanel, 7, numeric)                                                    \
    X(kTprExhaust1, kTempPrintPanel, 8, numeric)                                                   \
    X(kTprExhaust2, kTempPrintPanel, 9, numeric)                                                   \
    X(kTprHumidity, kTempPrintPanel, 10, numeric)                                                  \
    X(kTprRoomTemp, kTempPrintPanel, 11, numeric)                                                  \
    X(kTprBarometer, kTempPrintPanel, 12, numeric)                                                 \
    X(kTprManifold1, kTempPrintPanel, 13, numeric)                                                 \
    X(kTprManifold2, kTempPrintPanel, 14, numeric)                                                 \
    X(kTprOilPressure, kTempPrintPanel, 15, numeric)                                               \
    X(kTprThrottle, kTempPrintPanel, 16, numeric)                                                  \
    X(kTprDate, kTempPrintPanel, 17, string)                                                       \
    X(kTprTime, kTempPrintPanel, 18, string)                                                       \
    X(kTprIdent, kTempPrintPanel, 19, string)                                                      \
    X(kTprProject, kTempPrintPanel, 20, string)                                                    \
    X(kTprClient, kTempPrintPanel, 21, string)                                                     \
    X(kTprPrintButton, kTempPrintPanel, 22, command)                                               \
    X(kTprSaveButton, kTempPrintPanel, 23, command)                                                \
    X(kTprLoadButton, kTempPrintPanel, 24, command)                                                \
    X(kTprCloseButton, kTempPrintPanel, 25, command)                                               \
    X(kTprTorqueUnit, kTempPrintPanel, 26, textmsg)                                                \
    X(kTprPowerUnit, kTempPrintPanel, 27, textmsg)                                                 \
    X(kTprCompanyName, kTempPrintPanel, 28, textmsg)                                               \
    X(kRepTitle, kMotorReportPanel, 2, textmsg)                                                    \
    X(kRepClientCaption, kMotorReportPanel, 3, textmsg)                                            \
    X(kRepDateTime, kMotorReportPanel, 4, textmsg)                                                 \
    X(kRepLogo, kMotorReportPanel, 5, picture)                                                     \
    X(kRepHeadPlaceholder, kMotorReportPanel, 6, decoration)                                       \
    X(kRepClientName, kMotorReportPanel, 7, textmsg)                                               \
    X(kRepDateTimeCaption, kMotorReportPanel, 8, textmsg)                                          \
    X(kRepAddressCaption, kMotorReportPanel, 9, textmsg)                                           \
    X(kRepContactTable, kMotorReportPanel, 10, table)                                              \
    X(kRepMeasuredTable, kMotorReportPanel, 11, table)                                             \
    X(kRepConditionsTable, kMotorReportPanel, 12, table)                                           \
    X(kRepAddress, kMotorReportPanel, 15, textmsg)                                                 \
    X(kRepAddressPlaceholder, kMotorReportPanel, 16, decoration)                                   \
    X(kErSetRpm, kEnergySettingsPanelNumber, 2, numeric)                                           \
    X(kErSetThrottle, kEnergySettingsPanelNumber, 3, numeric)                                      \
    X(kErActivate, kEnergySettingsPanelNumber, 4, command)                                         \
    X(kErIdle, kEnergySettingsPanelNumber, 5, command)                                             \
    X(kErChart, kEnergyRecorderPanelNumber, 2, stripchart)                                         \
    X(kErRadIn, kEnergyRecorderPanelNumber, 3, numeric)                                            \
    X(kErRadOut, kEnergyRecorderPanelNumber, 4, numeric)                                           \
    X(kErFuelTemp, kEnergyRecorderPanelNumber, 5, numeric)                                         \
    X(kErExhaust1, kEnergyRecorderPanelNumber, 6, numeric)                                         \
    X(kErExhaust2, kEnergyRecorderPanelNumber, 7, numeric)                                         \
    X(kErIntakeAir, kEnergyRecorderPanelNumber, 8, numeric)                                        \
    X(kErCoolantFlow, kEnergyRecorderPanelNumber, 9, numeric)                                      \
    X(kErAirFlow, kEnergyRecorderPanelNumber, 10, numeric)                                         \
    X(kErFuelWeight, kEnergyRecorderPanelNumber, 11, numeric)                                      \
    X(kErExhaustPress, kEnergyRecorderPanelNumber, 12, numeric)                                    \
    X(kErOilTemp, kEnergyRecorderPanelNumber, 13, numeric)                                         \
    X(kErOilPressure, kEnergyRecorderPanelNumber, 14, numeric)                                     \
    X(kErRpm, kEnergyRecorderPanelNumber, 15, numeric)                                             \
    X(kErTorque, kEnergyRecorderPanelNumber, 16, numeric)                                          \
    X(kErPower, kEnergyRecorderPanelNumber, 17, numeric)                                           \
    X(kErFuelRate, kEnergyRecorderPanelNumber, 18, numeric)                                        \
    X(kErAfr, kEnergyRecorderPanelNumber, 19, numeric)                                             \
    X(kErMeasTime, kEnergyRecorderPanelNumber, 20, numeric)                                        \
    X(kErFuelUsed, kEnergyRecorderPanelNumber, 21, numeric)                                        \
    X(kErMassFlow, kEnergyRecorderPanelNumber, 22, numeric)                                        \
    X(kErFlowTotal, kEnergyRecorderPanelNumber, 23, numeric)                                       \
    X(kErClose, kEnergyRecorderPanelNumber, 24, command)                                           \
    X(kErJump, kEnergyRecorderPanelNumber, 25, command)                                            \
    X(kErStart, kEnergyRecorderPanelNumber, 26, command)                                           \
    X(kErStop, kEnergyRecorderPanelNumber, 27, command)                                            \
    X(kEcLoad, kEnergyCalcPanelNumber, 2, command)                                                 \
    X(kEcPath, kEnergyCalcPanelNumber, 3, textmsg)                                                 \
    X(kEcFileDate, kEnergyCalcPanelNumber, 4, textmsg)                                             \
    X(kEcFileTime, kEnergyCalcPanelNumber, 5, textmsg)                                             \
    X(kEcChemButton, kEnergyCalcPanelNumber, 6, command)                                           \
    X(kEcFuelRing, kEnergyCalcPanelNumber, 7, ring)                                                \
    X(kEcLhv, kEnergyCalcPanelNumber, 8, numeric)                                                  \
    X(kEcCpAir, kEnergyCalcPanelNumber, 9, numeric)                                                \
    X(kEcCFuel, kEnergyCalcPanelNumber, 10, numeric)                                               \
    X(kEcCpExhaust, kEnergyCalcPanelNumber, 11, numeric)                                           \
    X(kEcMeasTime, kEnergyCalcPanelNumber, 12, numeric)                                            \
    X(kEcFuelRate, kEnergyCalcPanelNumber, 13, numeric)                                            \
    X(kEcChemical, kEnergyCalcPanelNumber, 14, numeric)                                            \
    X(kEcMeanRpm, kEnergyCalcPanelNumber, 15, numeric)                                             \
    X(kEcEffective, kEnergyCalcPanelNumber, 16, numeric)                                           \
    X(kEcCoolant, kEnergyCalcPanelNumber, 17, numeric)                                             \
    X(kEcAfr, kEnergyCalcPanelNumber, 18, numeric)                                                 \
    X(kEcExhaust, kEnergyCalcPanelNumber, 19, numeric)                                             \
    X(kEcOthers, kEnergyCalcPanelNumber, 20, numeric)                                              \
    X(kEcChemCanvas, kEnergyCalcPanelNumber, 21, canvas)                                           \
    X(kEcMechCanvas, kEnergyCalcPanelNumber, 22, canvas)                                           \
    X(kEcRefPower, kEnergyCalcPanelNumber, 23, numeric)                                            \
    X(kEcMechButton, kEnergyCalcPanelNumber, 24, command)                                          \
    X(kEcEfficiency, kEnergyCalcPanelNumber, 25, numeric)                                          \
    X(kEcHelp, kEnergyCalcPanelNumber, 26, command)                                                \
    X(kEcClose, kEnergyCalcPanelNumber, 27, command)                                               \
    X(kEcPrint, kEnergyCalcPanelNumber, 28, command)                                               \
    X(kEfCanvas, kEnergyFlowPanelNumber, 2, canvas)                                                \
    X(kEfClose, kEnergyFlowPanelNumber, 3, command)

// All three rows belong to kPieMenuBar, where the title kPieMenu takes 2 and its commands save and
// copy follow as 3 and 4. The same values mean other things on the bars of vermb1.h, for instance
// 3 is kMenuExit on kMainMenuBar, so an item number should be compared with these names only once
// the bar is known to be this one. The last row has no backslash because it ends the macro; a row
// added below it needs one placed here first, and a blank line between rows would cut the list
// short.
#define VERMB3_MENU_ITEMS(X)                                                                       \
    X(kPieMenu, kPieMenuBar, 2)                                                                    \
    X(kPieMenuSave, kPieMenuBar, 3)                                                                \
    X(kPieMenuCopy, kPieMenuBar, 4)

// These calls are where the names come into being; the defines above only describe rows and
// produce nothing until expanded. A name used twice, in one list or in two, shows up at this point
// as a clash if the entry macros declare it in the same scope. A number used twice on one panel is
// a different matter: two names may hold equal values, and equal numbers on different panels are
// normal here, such as kCalNextButton and kTmpCoolant, both 2. A new row in any of the lists is
// picked up here without further change, provided its owner is a name from the first two.
VERMB3_PANELS(PANEL_CONSTANT)
VERMB3_MENUBARS(PANEL_CONSTANT)
VERMB3_CONTROLS(CONTROL_CONSTANT)
VERMB3_MENU_ITEMS(MENU_ITEM_CONSTANT)
