#include "platform/core/random.h"

#include <atomic>
#include <cstdint>

namespace prng {
namespace {

// 32 bits are enough: the result only depends on bits 16..30 of the state, so the sequence
// is the same as with a wider state.
std::atomic<std::uint32_t> next{1};

} // namespace

void srand(unsigned int seed) {
    next.store(seed, std::memory_order_relaxed);
}

int rand() {
    std::uint32_t old = next.load(std::memory_order_relaxed);
    std::uint32_t now;
    do {
        now = old * 1103515245u + 12345u;
    } while (!next.compare_exchange_weak(old, now, std::memory_order_relaxed));
    return static_cast<int>((now / 65536u) % 32768u);
}

} // namespace prng
