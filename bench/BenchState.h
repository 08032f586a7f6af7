#pragma once
// The bench's whole state at once: ResetBenchState puts every module's globals back to what a
// freshly started program holds, so tests (and anything else that needs a clean bench) start
// from one known state instead of each resetting the globals it happens to know of.

#include "bench/Record.h"

// Calls every module's Reset, in the module list's order, and registers every module's
// callbacks again. Only while the communication thread is stopped: the records are rebuilt in
// place, and nothing else may read them meanwhile. Language texts stay as loaded.
void ResetBenchState();
