// Test main of the Qt front end: Qt starts offscreen unless the caller chose a platform.
#include "platform/qt/qtui.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Fontconfig keeps caches for the life of the process and never free them; LeakSanitizer
// would report them at exit. Built into the tests, this list also covers the test-discovery run
// at build time, so no environment is needed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// Qt's painting hands big image conversions to its own worker threads, synchronised inside Qt
// where ThreadSanitizer cannot see it (Qt is not built with it). Only the allocations those
// libraries make themselves are left out; every access our code makes is still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n";
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (ui::qt::start(argc, argv) != 0) return 1;
    const int rc = RUN_ALL_TESTS();
    ui::qt::stop();
    return rc;
}
