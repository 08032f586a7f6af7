#pragma once
// The program's own pseudo-random generator. Stored files depend on its exact sequence, so it
// must not vary with the C library of the machine: it is the generator of the C standard's own
// example (next = next * 1103515245 + 12345, value = next / 65536 % 32768), seeded with 1 until
// srand is called. One sequence per process, as with the C functions; calls from several
// threads are free of data races but interleave.

namespace prng {

inline constexpr int kRandMax = 32767;

void srand(unsigned int seed);
int rand(); // 0 .. kRandMax

} // namespace prng
