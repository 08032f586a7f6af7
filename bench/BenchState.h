#pragma once
// The bench's whole state at once: ResetBenchState puts every module's globals back to what a
// freshly started program holds, so tests (and anything else that needs a clean bench) start
// from one known state instead of each resetting the globals it happens to know of.

#include <cstddef>
#include <new>
#include <type_traits>

// Calls every module's Reset, in the module list's order, and registers every module's
// callbacks again. Only while the communication thread is stopped: the records are rebuilt in
// place, and nothing else may read them meanwhile. Language texts stay as loaded.
void ResetBenchState();

// A record of atomics cannot be assigned; rebuilding it in place gives it its initial values.
// Same precondition as ResetBenchState: no other thread uses the record meanwhile.
template <class T> void ResetRecord(T& record) {
    static_assert(std::is_nothrow_default_constructible_v<T>);
    record.~T();
    ::new (static_cast<void*>(&record)) T();
}
template <class T, std::size_t N> void ResetRecord(T (&records)[N]) {
    for (T& r : records)
        ResetRecord(r);
}
