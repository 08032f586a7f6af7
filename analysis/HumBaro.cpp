/*
 * Reads the three ambient values on every tick into shared variables and, while a small panel is
 * open, shows them there with the intake-air temperature. The tick and the panel's open and close
 * code meet only in Hum_BaroPanel: its changes are made under panelLock, and the tick holds the
 * same lock from reading the handle until the last control is written. The shared values are
 * refreshed whether or not the panel is open.
 */
#include "analysis/HumBaro.h"

#include "bench/EngineValues.h"
#include "bench/ScreenPanels.h"
#include "bench/SensorChannels.h"
#include "bench/panels/vermb3.h"
#include "bench/vermFIO.h"
#include "platform/ui/ui.h"

#include <mutex>
#include <string>

std::atomic<int> Hum_BaroPanel{0};

namespace {

constexpr const char* kPanelFile = "vermb3.uir";

// Held by the tick while it writes to the panel and by Close while it discards it, so the tick
// never writes to a discarded panel. Never held across a call that waits for the other thread.
std::mutex panelLock;

// One quantity with the two controls that show it, so that the field and its gauge always get the
// same value.
struct Reading {
    int field;
    int gauge;
    double value;
};

} // namespace

void BenamingenHumBaroPanel() {
    const int panel = Hum_BaroPanel;
    struct Label {
        const char* key;
        int ctrl;
        std::string text;
    };
    Label labels[] = {{"HumBar_BaroPress", kHumBaroPressGauge, {}},
                      {"HumBar_Humidity", kHumHumidityGauge, {}},
                      {"HumBar_RoomTemp", kHumRoomTempGauge, {}},
                      {"HumBar_AuxTemp", kHumAuxTempGauge, {}}};
    // A key that no line holds keeps the label it has.
    for (Label& l : labels)
        ui::getCtrlAttribute(panel, l.ctrl, ui::ATTR_LABEL_TEXT, l.text);
    const LanguageText texts[] = {
        LangBuffer(labels[0].key, labels[0].text),
        LangBuffer(labels[1].key, labels[1].text),
        LangBuffer(labels[2].key, labels[2].text),
        LangBuffer(labels[3].key, labels[3].text),
    };
    ApplyLanguageLabels({.panels = {panel}, .more = texts, .lineLimit = kLangLimit82});
    for (Label& l : labels) {
        // Two words joined by '_' stand on two lines under the narrow gauges.
        const std::size_t at = l.text.find('_');
        // Only the first '_' turns into a line break: "Room_Temp_C" would become "Room" above
        // "Temp_C".
        if (at != std::string::npos) l.text[at] = '\n';
        ui::setCtrlAttribute(panel, l.ctrl, ui::ATTR_LABEL_TEXT, l.text);
    }
}

void displayVermAirpHumidityP() {
    if (Hum_BaroPanel == 0) {
        const int panel = ui::loadPanel(0, kPanelFile, kHumBaroPanelNumber);
        if (panel <= 0) return;
        ResizePanel(panel, 1);
        // The handle is published only once the panel is loaded and resized, so the tick never
        // writes to one that is still being prepared.
        const std::lock_guard lock(panelLock);
        Hum_BaroPanel = panel;
    }
    const int panel = Hum_BaroPanel;
    ui::setPanelAttribute(panel, ui::ATTR_TOP, kHumBaroPanelTop);
    ui::setPanelAttribute(panel, ui::ATTR_LEFT, kHumBaroPanelLeft);
    BenamingenHumBaroPanel();
    ui::displayPanel(panel);
}

void UpdateHumBaroPanel() {
    double p = 0.0, h = 0.0, t = 0.0;
    GetBaroPressure(&p);
    GetRHU_Humidity(&h);
    GetRoomTemp(&t);
    BaroMetPress = p;
    HumidityValue = h;
    RoomTemp = t;

    // Taken after the shared values are stored, so a closing panel never delays them. The handle
    // must be read under the lock, or the panel could be discarded between the test and the
    // writes.
    const std::lock_guard lock(panelLock);
    const int panel = Hum_BaroPanel;
    if (panel == 0) return;
    const Reading readings[] = {{kHumBaroPressField, kHumBaroPressGauge, p},
                                {kHumHumidityField, kHumHumidityGauge, h},
                                {kHumRoomTempField, kHumRoomTempGauge, t},
                                {kHumAuxTempField, kHumAuxTempGauge, Engine.IntakeAirTemp}};
    for (const Reading& r : readings) {
        ui::setCtrlVal(panel, r.field, r.value);
        ui::setCtrlVal(panel, r.gauge, r.value);
    }
}

int CLOSEBUTTON(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    // Discarding and zeroing happen under one lock, so the tick finds either a live panel or 0.
    const std::lock_guard lock(panelLock);
    ui::discardPanel(panel);
    Hum_BaroPanel = 0;
    return 0;
}

void RegisterHumBaroCallbacks() {
    ui::registerCallback("CLOSEBUTTON", CLOSEBUTTON);
}

void ResetHumBaro() {
    std::lock_guard lock(panelLock);
    Hum_BaroPanel = 0;
}
