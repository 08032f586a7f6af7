// The program's entry point: starts the Qt front end, runs the bench program on it, and
// takes the front end down again when the program's event loop has ended.
#include "bench/vermban1.h"
#include "platform/qt/qtui.h"

int main(int argc, char** argv) {
    if (ui::qt::start(argc, argv) != 0) return -1;
    const int rc = VermbankMain();
    ui::qt::stop();
    return rc;
}
