// The main screen's handles, the panel table, the display's geometry and panel scaling.

#include "bench/ScreenPanels.h"

#include "bench/Record.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

int startuplogohandle = 0;
int vermbpanl = 0;
int statuspanelhandle = 0;
int MainMenuBarHandle = 0;
int plotgraphpanl = 0;
std::atomic<int> Panel[PanelSlotCount] = {};

ScreenInfo Screen;
PanelGeometry myPanel;
double myPanelratio = 1.0;
PanelPosition pnlpos;

namespace {

int PanelInt(int panel, int attr) {
    int v = 0;
    ui::getPanelAttribute(panel, attr, v);
    return v;
}

} // namespace

void SetPanelSlot(PanelSlot slot, int panel) {
    Panel[slot] = panel;
}

int ResizePanel(int panel, int centre) {
    int width = 0, height = 0;
    if (ui::getPanelAttribute(panel, ui::ATTR_WIDTH, width) < 0 ||
        ui::getPanelAttribute(panel, ui::ATTR_HEIGHT, height) < 0)
        return 0;
    // The controls shrink and grow with the window, or a smaller display cuts them off at its
    // right and bottom edges (a 900-pixel report window at 882 cut its Close button).
    ui::setPanelAttribute(panel, ui::ATTR_SCALE_CONTENTS_ON_RESIZE, 1);
    ui::setPanelAttribute(panel, ui::ATTR_HEIGHT, conv::toInt<int>(myPanel.Scale * height));
    ui::setPanelAttribute(panel, ui::ATTR_WIDTH, conv::toInt<int>(myPanel.Scale * width));
    if (centre != 0) {
        ui::setPanelAttribute(panel, ui::ATTR_TOP, ui::AUTO_CENTER);
        ui::setPanelAttribute(panel, ui::ATTR_LEFT, ui::AUTO_CENTER);
    } else {
        ui::setPanelAttribute(panel, ui::ATTR_TOP,
                              PanelInt(vermbpanl, ui::ATTR_TOP) +
                                  PanelInt(vermbpanl, ui::ATTR_MENU_HEIGHT));
        ui::setPanelAttribute(panel, ui::ATTR_LEFT, PanelInt(vermbpanl, ui::ATTR_LEFT));
    }
    return 0;
}

void ResetScreenPanels() {
    startuplogohandle = vermbpanl = statuspanelhandle = MainMenuBarHandle = plotgraphpanl = 0;
    for (auto& slot : Panel)
        slot = 0;
    ResetRecord(Screen);
    ResetRecord(myPanel);
    myPanelratio = 1.0;
    ResetRecord(pnlpos);
}
