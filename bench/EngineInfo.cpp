// The engine identification panel and the about box.

#include "bench/EngineInfo.h"

#include "bench/ControlModes.h"
#include "bench/CurveRecord.h"
#include "bench/MenuBar.h"
#include "bench/ProgramRun.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb1.h"
#include "bench/panels/vermb2.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/ui/ui.h"

#include <cstring>
#include <string>

// Runs two dialogs from one panel file through a shared open and close path: opening dims the main
// menu and stores the panel handle, closing discards the panel, zeroes the handle and restores the
// menu. A handle above 0 is what marks a dialog as open. OK in the engine dialog copies its three
// entries into the shared lines, stamps the time and refreshes the main and print panels.
std::atomic<int> panelHandleMotorGeg{0};
int panelHandleAboutQVM = 0;
char Aboutqvm[84] = " ";

namespace {

constexpr const char* kPanelFile = "vermb2.uir";
constexpr std::size_t kDatumTimeChars = 11;

// Dims the main menu and loads the dialog into `handle` when it is not open yet, scaled and
// centred as every child window is. False (the menu restored) when the file does not hold it.
template <typename Handle> bool OpenDialog(Handle& handle, int number) {
    // The menu is dimmed before the open check, so a repeat call on an open dialog keeps it
    // dimmed; closing or a failed load gives it back.
    DisableMenubarEddyC(1);
    if (handle > 0) return true;
    const int p = ui::loadPanel(0, kPanelFile, number);
    if (p <= 0) {
        ui::messagePopup("", "Cannot find panel or file to load!");
        DisableMenubarEddyC(0);
        SetSettingsForMenubar();
        return false;
    }
    ResizePanel(p, 1);
    handle = p;
    return true;
}

// An entry's text as one engine line: never longer than the line holds.
void TakeLine(int panel, int control, char (&line)[kEngineLineSize]) {
    std::string text;
    ui::getCtrlVal(panel, control, text);
    // The cap of 81 leaves the last of the 82 bytes for the terminator: a 90-character entry keeps
    // its first 81, and the zero goes to index 81.
    const std::size_t n = std::min<std::size_t>(text.size(), kEngineLineMax);
    std::memcpy(line, text.data(), n);
    line[n] = '\0';
}

// A template because one handle is atomic and the other a plain int; the reference lets the zero
// reach the global.
template <typename Handle> void CloseDialog(Handle& handle) {
    ui::discardPanel(handle);
    handle = 0;
    DisableMenubarEddyC(0);
    SetSettingsForMenubar();
}

} // namespace

// The panel files and the main menu bind these names.
void RegisterEngineInfoCallbacks() {
    ui::registerCallback("SetEngineName", SetEngineName);
    ui::registerCallback("ExitMotorBenamingen", ExitMotorBenamingen);
    ui::registerCallback("AboutQVM", AboutQVM);
    ui::registerCallback("ExitAboutQVM", ExitAboutQVM);
}

// ---- engine identification ----

int SetEngineName(int, int, void*, int) {
    if (!OpenDialog(panelHandleMotorGeg, kEnginePanel)) return 0;
    const int p = panelHandleMotorGeg;
    ui::setActiveCtrl(p, kEngineLine1);
    BenamingenMotorgegevens();
    ui::displayPanel(p);
    // Written even when the dialog was already open, so typing not yet confirmed gives way to the
    // lines last taken over.
    ui::setCtrlVal(p, kEngineLine1, MottxtLine1);
    ui::setCtrlVal(p, kEngineLine2, MottxtLine2);
    ui::setCtrlVal(p, kEngineLine3, MottxtLine3);
    return 0;
}

void BenamingenMotorgegevens() {
    ApplyLanguageLabels({.panels = {panelHandleMotorGeg}, .lineLimit = kLangLimit82});
}

int ExitMotorBenamingen(int panel, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT) return 0;
    TakeLine(panel, kEngineLine1, MottxtLine1);
    ui::setCtrlVal(vermbpanl, kMainEngineLine1, MottxtLine1);
    TakeLine(panel, kEngineLine2, MottxtLine2);
    ui::setCtrlVal(vermbpanl, kMainEngineLine2, MottxtLine2);
    TakeLine(panel, kEngineLine3, MottxtLine3);

    const clk::DateTime t = clk::now();
    const std::string time = clk::timeString(t).substr(0, kDatumTimeChars);
    // Day and month take two digits and the year four, so with two spaces and at most 11
    // characters of time the stamp is 23 characters, well inside datum.
    const std::string date =
        conv::format("%02d-%02d-%04d  %s", t.day, t.month, t.year, time.c_str());
    std::snprintf(datum, sizeof datum, "%s", date.c_str());
    // Replaces the whole description, including a correction caption that a plotted test added to
    // it.
    ui::setCtrlVal(vermbpanl, kMainDescription, datum);

    ui::setCtrlVal(plotgraphpanl, kPrintEngineLine1, MottxtLine1);
    ui::setCtrlVal(plotgraphpanl, kPrintEngineLine2, MottxtLine2);
    ui::setCtrlVal(plotgraphpanl, kPrintDescription, datum);

    CloseDialog(panelHandleMotorGeg);
    return 0;
}

// ---- about box ----

void displayAboutQVM() {
    // Read before opening, because OpenDialog fills the handle; the title is set only on a fresh
    // load.
    const bool wasOpen = panelHandleAboutQVM > 0;
    if (!OpenDialog(panelHandleAboutQVM, kAboutPanel)) return;
    if (!wasOpen) ui::setPanelAttribute(panelHandleAboutQVM, ui::ATTR_TITLE, Aboutqvm);
    const std::string version = std::string("Pervalintor ") + kProgramVersion;
    ui::setCtrlVal(panelHandleAboutQVM, kAboutVersion, version);
    ui::displayPanel(panelHandleAboutQVM);
}

int AboutQVM(int, int, void*, int) {
    displayAboutQVM();
    return 0;
}

int ExitAboutQVM(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) CloseDialog(panelHandleAboutQVM);
    return 0;
}

void ResetEngineInfo() {
    panelHandleMotorGeg = 0;
    panelHandleAboutQVM = 0;
}
