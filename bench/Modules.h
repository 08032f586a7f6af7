#pragma once
// The program's modules in one list: for each, the callbacks it binds by the names its panel
// files use and the Reset that gives its state back as a fresh program holds it. Start-up
// registers every module's callbacks before it loads a panel; ResetBenchState walks the same
// list, so no module is reset or registered from a hand list of its own elsewhere.

#include <span>

struct BenchModule {
    const char* name;            // the module's source file
    void (*registerCallbacks)(); // nullptr: its panel files bind no callback of it
    void (*reset)();             // nullptr: no state of its own
};

// In the order the resets run.
std::span<const BenchModule> BenchModules();

// Registers every module's callbacks, in the list's order. A name a panel file binds that no
// module registers is a feature not built yet: its menu item or control stays dimmed.
void RegisterBenchCallbacks();
