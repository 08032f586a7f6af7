#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb2.uir"
// (the about box and the engine identification) that the code addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define VERMB2_PANELS(X)                                                                           \
    X(kAboutPanel, 1)                                                                              \
    X(kEnginePanel, 2)

#define VERMB2_MENUBARS(X)

#define VERMB2_CONTROLS(X)                                                                         \
    X(kAboutVersion, kAboutPanel, 4, textmsg)                                                      \
    X(kAboutOk, kAboutPanel, 5, command)                                                           \
    X(kEngineLine1, kEnginePanel, 2, string)                                                       \
    X(kEngineLine2, kEnginePanel, 3, string)                                                       \
    X(kEngineLine3, kEnginePanel, 4, string)                                                       \
    X(kEngineOk, kEnginePanel, 5, command)

#define VERMB2_MENU_ITEMS(X)

VERMB2_PANELS(PANEL_CONSTANT)
VERMB2_MENUBARS(PANEL_CONSTANT)
VERMB2_CONTROLS(CONTROL_CONSTANT)
VERMB2_MENU_ITEMS(MENU_ITEM_CONSTANT)
