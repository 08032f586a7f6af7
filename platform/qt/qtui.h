#pragma once
// The Qt 6 front end of the panel model: draws every panel on the screen, turns the operator's
// mouse and keyboard into the model's events, and answers popups, printing, bitmaps and the
// clipboard. This header carries no Qt type, so the program's start-up can use it as it is.
//
// Threads: start() on the main thread makes it the GUI thread. Its model loop then runs inside
// Qt's event loop (runUserInterface() runs Qt's loop); every other thread keeps its own model
// loop and may call the model, and popups, from there.

#include <string>

namespace ui::qt {

struct Options {
    // Repaints per second of the panels; changes are collected and drawn at this rate.
    int refreshRate = 25;
    // When not empty, panel and text printing goes to this PDF file instead of the printer.
    std::string printToPdf;
};

// Creates the QApplication (once per process), puts LC_NUMERIC back to "C", installs the Qt
// front end (ui::setFrontEnd) and joins the calling thread's model loop to Qt's event loop.
// Returns 0, or -1 when Qt cannot start (no display for the chosen platform plugin).
int start(int& argc, char** argv, const Options& options = {});
// Removes the front end and closes every window; popups still waiting are answered as
// cancelled. The QApplication stays for the rest of the process.
void stop();
bool running();

// Sends later printing to a PDF file ("" = the printer again).
void setPrintToPdf(const std::string& path);

// ---- for tests and benchmarks (GUI thread) ----
// Runs Qt's pending events (and the model loop's) for up to `milliseconds`, or once when 0.
void processEvents(int milliseconds = 0);
// Collects the changes marked since the last refresh and applies them to the widgets, then
// lets Qt paint what changed (what one refresh tick does, without waiting for it).
void refreshNow();
// Paints a panel once, whole, into memory, the way the screen draws it (benchmarks).
int paintPanel(int panel);
// Number of refresh ticks that applied at least one change (tests check the coalescing).
long long refreshCount();
// Renders a panel (shown or not) as the screen would show it, into a PNG or BMP file chosen
// by the extension. Returns 0 or a negative ui error code.
int savePanelImage(int panel, const std::string& path);

} // namespace ui::qt
