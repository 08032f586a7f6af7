// One reset over every module of the module list; a module with state adds its row there.

#include "bench/BenchState.h"

#include "bench/Modules.h"

void ResetBenchState() {
    for (const BenchModule& m : BenchModules())
        if (m.reset != nullptr) m.reset();
    // A fresh program has every callback bound: a test's stand-in for one ends here too.
    RegisterBenchCallbacks();
}
