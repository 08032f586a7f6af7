#pragma once
// The settings dialog. Not built yet: its general tab is never open.

#include <atomic>

extern std::atomic<int> GeneralPanelHandle; // general tab of the settings dialog, 0 when closed

// The dialog closed.
void ResetSettingsDialog();
