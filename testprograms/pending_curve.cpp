// Stand-ins for routines whose module is not in this tree yet.

#include "testprograms/pending_curve.h"

int SetEngineName(int, int, void*, int) {
    // Filled in later.
    return 0;
}
