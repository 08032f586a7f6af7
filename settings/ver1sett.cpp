// The settings dialog, not built yet: see the header.

#include "settings/ver1sett.h"

std::atomic<int> GeneralPanelHandle{0};

void ResetSettingsDialog() {
    GeneralPanelHandle = 0;
}
