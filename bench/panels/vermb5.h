/*
 * Lists the numbers as rows of a macro parameter X and passes the lists to the generators of
 * panel_constants.h at the end. Control rows refer to a panel and menu rows to the menu bar by
 * name, so those two lists rest on the two before them. Three control rows stand for a whole
 * series: they give only the base number, to which the index of a test point is added.
 */
#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb5.uir"
// (the semi-automatic power test: its log, settings and question panels and menu bar) that the code
// addresses. Each table lists name, number and, for a control, its panel and kind; the
// panel-constants test checks every entry against res/panels, so a number edited in one place fails
// there.

#include "bench/panels/panel_constants.h"

// Row order and numbering are independent of the control list below, where the question panel,
// number 1 here, comes last.
#define VERMB5_PANELS(X)                                                                           \
    X(kSemiQuestionPanel, 1)                                                                       \
    X(kSemiLogPanel, 2)                                                                            \
    X(kSemiSettingsPanel, 3)

// The menu bar has number 1 just as kSemiQuestionPanel does; the two are counted separately, so
// the numbers do not clash.
#define VERMB5_MENUBARS(X) X(kSemiMenuBar, 1)

// The series at 100, 200 and 300 lie a hundred apart, so the point index i has to stay below 100:
// point 3 uses lamp 103, torque 203 and power 303, but i = 100 would turn the lamp number into
// kSemiPointTorque. The radio buttons of the settings panel form three consecutive runs, 2 to 5, 6
// to 9 and 10 to 11, and a control inserted within a run would break it up.
#define VERMB5_CONTROLS(X)                                                                         \
    X(kSemiClose, kSemiLogPanel, 2, command)                                                       \
    X(kSemiStableLamp, kSemiLogPanel, 3, led)                                                      \
    X(kSemiSpeed, kSemiLogPanel, 4, numeric)                                                       \
    X(kSemiCoolant, kSemiLogPanel, 5, numeric)                                                     \
    X(kSemiOilPressure, kSemiLogPanel, 6, numeric)                                                 \
    X(kSemiPointLamp, kSemiLogPanel, 100, led)       /* + i */                                     \
    X(kSemiPointTorque, kSemiLogPanel, 200, numeric) /* + i */                                     \
    X(kSemiPointPower, kSemiLogPanel, 300, numeric)  /* + i */                                     \
    X(kSemi05Sec, kSemiSettingsPanel, 2, radio)                                                    \
    X(kSemi10Sec, kSemiSettingsPanel, 3, radio)                                                    \
    X(kSemi15Sec, kSemiSettingsPanel, 4, radio)                                                    \
    X(kSemi20Sec, kSemiSettingsPanel, 5, radio)                                                    \
    X(kSemi100Rpm, kSemiSettingsPanel, 6, radio)                                                   \
    X(kSemi150Rpm, kSemiSettingsPanel, 7, radio)                                                   \
    X(kSemi200Rpm, kSemiSettingsPanel, 8, radio)                                                   \
    X(kSemi250Rpm, kSemiSettingsPanel, 9, radio)                                                   \
    X(kSemiLowToHigh, kSemiSettingsPanel, 10, radio)                                               \
    X(kSemiHighToLow, kSemiSettingsPanel, 11, radio)                                               \
    X(kSemiCatchArea, kSemiSettingsPanel, 12, numeric)                                             \
    X(kSemiAccept, kSemiSettingsPanel, 13, command)                                                \
    X(kSemiDeltaRpmText, kSemiSettingsPanel, 14, textmsg)                                          \
    X(kSemiStableSecText, kSemiSettingsPanel, 15, textmsg)                                         \
    X(kSemiDirectionText, kSemiSettingsPanel, 16, textmsg)                                         \
    X(kSemiMessage1, kSemiQuestionPanel, 2, textmsg)                                               \
    X(kSemiMessage2, kSemiQuestionPanel, 3, textmsg)                                               \
    X(kSemiYes, kSemiQuestionPanel, 4, command)                                                    \
    X(kSemiNo, kSemiQuestionPanel, 5, command)

// The columns are name, menu bar and number, so the number comes last as it does not in the panel
// rows. The first number used here is 2.
#define VERMB5_MENU_ITEMS(X)                                                                       \
    X(kSemiMenuTest, kSemiMenuBar, 2)                                                              \
    X(kSemiMenuExit, kSemiMenuBar, 3)                                                              \
    X(kSemiMenuSettings, kSemiMenuBar, 4)                                                          \
    X(kSemiMenuTestSettings, kSemiMenuBar, 5)                                                      \
    X(kSemiMenuData, kSemiMenuBar, 6)                                                              \
    X(kSemiMenuPlot, kSemiMenuBar, 7)

// The order follows the references: panels and menu bars first, then the rows that name them.
VERMB5_PANELS(PANEL_CONSTANT)
VERMB5_MENUBARS(PANEL_CONSTANT)
VERMB5_CONTROLS(CONTROL_CONSTANT)
VERMB5_MENU_ITEMS(MENU_ITEM_CONSTANT)
