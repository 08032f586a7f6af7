#pragma once
// The main menu bar's items with the callback names they bind, and the three rules that dim
// them: windows that run alone, the automatic test, the equipment the configuration switches
// off. Every module that opens a window of its own dims the menu through here.

#include "bench/panels/vermb1.h"

// Each item of the bar with the callback name its panel file binds. An item is live only when
// a module has registered a menu callback under that name (its window exists) and nothing holds
// it back; every other item stays dimmed whatever the rules below say.
struct MainMenuEntry {
    int item;
    const char* callback;
};
extern const MainMenuEntry kMainMenuEntries[];
extern const int kMainMenuEntryCount;
// False for an item that must not be picked yet: no module opens its window, or it stays
// held back on purpose (see MenuBar.cpp).
bool MainMenuItemBuilt(int item);

// ---- the dimming rules ----
// 1 dims menus Program, View, Settings, Test programs and the fifth menu; 0 undims them.
void DisableMenubarEddyC(int dim);
// The automatic test's set: 1 dims Program, View, Settings and the items 32, 34, 36, 37, 40 and
// 45 and makes the stop item (38) usable; 0 turns all of that round.
void DisableMenubarEddyCexPow(int dim);
// Reads the feature switches of tolv.cfg again and dims the items of equipment switched off.
void SetSettingsForMenubar();
