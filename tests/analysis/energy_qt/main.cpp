// Test main of the energy balance on the Qt screen: Qt draws offscreen unless the caller chose a
// platform; each test starts the Qt front end itself, over the harness's program folder.
#include <gtest/gtest.h>

#include <cstdlib>

// Fontconfig's caches live as long as the process (see the front-end tests).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
