/*
 * Packs seven 16-bit words low byte first, then two 8-bit readings, a channel character and an
 * input byte, and puts the low byte of the sum of these 18 bytes in byte 18.
 */
#pragma once
// A measurement frame built from its fields, as the controller sends it.

#include "bench/PICFrame.h"

#include <array>
#include <cstdint>

namespace linktest {

using Frame = std::array<unsigned char, kPICFrameSize>;

struct Fields {
    std::uint16_t w[7] = {3000, 100, 4095, 2048, 819, 1638, 0};
    unsigned char a = 0, b = 0;
    char channel = '0';
    unsigned char inputs = 0;
};

inline Frame frameOf(const Fields& f) {
    Frame out{};
    for (int k = 0; k < 7; ++k) {
        // 3000 is 0x0BB8 and goes out as 0xB8, 0x0B.
        out[2 * k] = f.w[k] & 0xFF;
        out[2 * k + 1] = f.w[k] >> 8;
    }
    out[14] = f.a;
    out[15] = f.b;
    out[16] = static_cast<unsigned char>(f.channel);
    out[17] = f.inputs;
    unsigned sum = 0;
    for (int k = 0; k < 18; ++k)
        sum += out[k];
    out[18] = sum & 0xFF;
    return out;
}

} // namespace linktest
