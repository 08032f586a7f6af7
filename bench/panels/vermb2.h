#pragma once
// Numbers of the panels, menu bars, controls and menu items of the panel file "vermb2.uir"
// (the about box, the engine identification and the two-curve table viewer) that the code
// addresses.
// Each table lists name, number and, for a control, its panel and kind; the panel-constants
// test checks every entry against res/panels, so a number edited in one place fails there.

#include "bench/panels/panel_constants.h"

#define VERMB2_PANELS(X)                                                                           \
    X(kAboutPanel, 1)                                                                              \
    X(kEnginePanel, 2)                                                                             \
    X(kTableViewPanel, 3)

#define VERMB2_MENUBARS(X)

#define VERMB2_CONTROLS(X)                                                                         \
    X(kAboutVersion, kAboutPanel, 4, textmsg)                                                      \
    X(kAboutOk, kAboutPanel, 5, command)                                                           \
    X(kEngineLine1, kEnginePanel, 2, string)                                                       \
    X(kEngineLine2, kEnginePanel, 3, string)                                                       \
    X(kEngineLine3, kEnginePanel, 4, string)                                                       \
    X(kEngineOk, kEnginePanel, 5, command)                                                         \
    X(kTvList1, kTableViewPanel, 11, list)                                                         \
    X(kTvStep1, kTableViewPanel, 12, numeric)                                                      \
    X(kTvPath1, kTableViewPanel, 13, textmsg)                                                      \
    X(kTvOpen1, kTableViewPanel, 15, command)                                                      \
    X(kTvClear1, kTableViewPanel, 17, command)                                                     \
    X(kTvPrint1, kTableViewPanel, 19, command)                                                     \
    X(kTvList2, kTableViewPanel, 9, list)                                                          \
    X(kTvStep2, kTableViewPanel, 10, numeric)                                                      \
    X(kTvPath2, kTableViewPanel, 14, textmsg)                                                      \
    X(kTvOpen2, kTableViewPanel, 16, command)                                                      \
    X(kTvClear2, kTableViewPanel, 18, command)                                                     \
    X(kTvPrint2, kTableViewPanel, 20, command)                                                     \
    X(kTvOk, kTableViewPanel, 23, command)

#define VERMB2_MENU_ITEMS(X)

VERMB2_PANELS(PANEL_CONSTANT)
VERMB2_MENUBARS(PANEL_CONSTANT)
VERMB2_CONTROLS(CONTROL_CONSTANT)
VERMB2_MENU_ITEMS(MENU_ITEM_CONSTANT)
