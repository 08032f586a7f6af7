#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "Warnings.uir"
// (the engine-protection warning panels) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define WARNINGS_PANELS(X)                                                                         \
    X(kWarnBrakeTempPanel, 2)                                                                      \
    X(kWarnCoolantPanel, 3)                                                                        \
    X(kWarnOilTempPanel, 4)                                                                        \
    X(kWarnOilPressPanel, 5)                                                                       \
    X(kWarnBrakeSwitchPanel, 6)                                                                    \
    X(kWarnCoverPanel, 7)

#define WARNINGS_MENUBARS(X)

#define WARNINGS_CONTROLS(X)                                                                       \
    X(kWarnBrakeTemp, kWarnBrakeTempPanel, 2, numeric)                                             \
    X(kWarnBrakeSpeed, kWarnBrakeTempPanel, 3, numeric)                                            \
    X(kWarnBrakeWarning1, kWarnBrakeTempPanel, 4, textmsg)                                         \
    X(kWarnBrakeWarning2, kWarnBrakeTempPanel, 5, textmsg) /* the blinking line */                 \
    X(kWarnBrakeMessage1, kWarnBrakeTempPanel, 6, textmsg) /* .. 10 for messages 1..5 */           \
    X(kWarnCloseButton, kWarnCoolantPanel, 2, command) /* dimmed while the panel is being shown */ \
    X(kWarnTextBox, kWarnCoolantPanel, 3, textbox)                                                 \
    X(kWarnZqtText, kWarnCoverPanel, 2, textmsg)                                                   \
    X(kWarnZqtClose, kWarnCoverPanel, 3,                                                           \
      command) /* the cover panel's is undimmed once the engine has stopped */

#define WARNINGS_MENU_ITEMS(X)

WARNINGS_PANELS(PANEL_CONSTANT)
WARNINGS_MENUBARS(PANEL_CONSTANT)
WARNINGS_CONTROLS(CONTROL_CONSTANT)
WARNINGS_MENU_ITEMS(MENU_ITEM_CONSTANT)
