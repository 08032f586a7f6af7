#pragma once
// How the per-file tables of panel, control and menu numbers become constants. A table entry
// carries more than its number (its panel and the kind of control) so that one test can check
// every constant against the panel files; the code sees plain ints.

#define PANEL_CONSTANT(name, number) inline constexpr int name = number;
#define CONTROL_CONSTANT(name, panel, number, kind) inline constexpr int name = number;
#define MENU_ITEM_CONSTANT(name, menuBar, id) inline constexpr int name = id;
