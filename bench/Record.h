#pragma once
// Putting a module's record back to its initial values, for records of atomics that cannot be
// assigned. Kept apart from the bench's whole-state reset so that a module needs only this.

#include <cstddef>
#include <new>
#include <type_traits>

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
