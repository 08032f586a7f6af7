// The power curve in memory.

#include "testprograms/autotest.h"

TestPoint AutoTest[kAutoTestPoints];
std::atomic<int> ArrayEnd{0};
TestPoint Log[kSemiAutoLogPoints];
std::mutex CurveLock;
std::string CurvePath;
