#pragma once
// Fixture of the panel-model tests: the test panel file installed, and callbacks that record
// every event they get (with the thread and the virtual time) and can act on it.

#include "support/harness.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace uitest {

struct Seen {
    enum Kind { Ctrl, Panel, Menu } kind;
    int handle = 0; // panel or menu bar
    int ctrl = 0;   // control or menu item
    int event = 0;
    int data1 = 0, data2 = 0; // menu: data1 = panel
    std::thread::id thread;
    double time = 0;
};

// The events seen so far, and an optional action run inside every callback (outside any lock).
std::vector<Seen> seen();
void clearSeen();
void onEvent(std::function<void(const Seen&)> action);
// Events of one kind and event code, in order.
std::vector<Seen> seenOf(int event, Seen::Kind kind = Seen::Ctrl);

class ModelTest : public testsupport::UiTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Loads a panel of the test file, failing the test when it cannot.
    int load(int number, int parent = 0);
};

constexpr const char* kFile = "uitest.uir";

} // namespace uitest
