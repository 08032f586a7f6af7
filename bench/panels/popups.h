#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "popups.uir"
// (the communication monitor and the status popups) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define POPUPS_PANELS(X)                                                                           \
    X(kComPanelNumber, 1)                                                                          \
    X(kStatusPanelNumber, 2)

#define POPUPS_MENUBARS(X)

#define POPUPS_CONTROLS(X)                                                                         \
    X(kComPanelFrameMonitor, kComPanelNumber, 2, textmsg)                                          \
    X(kComPanelCommandMonitor, kComPanelNumber, 3, textmsg)                                        \
    X(kComPanelPollTimer, kComPanelNumber, 5, timer)                                               \
    X(kComPanelHealth, kComPanelNumber, 6, textmsg)                                                \
    X(kComPanelTickTimer, kComPanelNumber, 11, timer)                                              \
    X(kStatusPopupText, kStatusPanelNumber, 2, textmsg)                                            \
    X(kHandOverCountdown, kStatusPanelNumber, 3, numeric)

#define POPUPS_MENU_ITEMS(X)

POPUPS_PANELS(PANEL_CONSTANT)
POPUPS_MENUBARS(PANEL_CONSTANT)
POPUPS_CONTROLS(CONTROL_CONSTANT)
POPUPS_MENU_ITEMS(MENU_ITEM_CONSTANT)
