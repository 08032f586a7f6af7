// Arbitrary bytes as the server's side of the stream, cut where the first byte says: the
// client's reader may accept only messages of finite numbers in their fields' ranges, never
// keeps more than one block's length waiting, and still reads a good block afterwards.

#include "bench/TCPMessages.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] + 1u;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    std::size_t left = size - 1;
    TCPMessageReader reader;
    auto check = [](const TCPMessage& m) {
        if (m.count < 1 || m.count > kTCPEngineFieldCount) std::abort();
        if (m.kind == TCPMessage::Kind::Fuel && m.count != 6) std::abort();
        for (int i = 0; i < m.count; ++i)
            if (!std::isfinite(m.values[static_cast<std::size_t>(i)])) std::abort();
        if (m.kind == TCPMessage::Kind::Engine && m.count == kTCPEngineFieldCount &&
            (m.values[21] < 0.0 || m.values[21] > 100.0))
            std::abort();
    };
    while (left > 0) {
        const std::size_t n = left < piece ? left : piece;
        reader.feed(bytes, n, check);
        if (reader.pending() >= kTCPEngineBlockSize) std::abort();
        bytes += n;
        left -= n;
    }
    std::array<double, kTCPEngineFieldCount> v{};
    v[0] = 1234.5;
    const std::string good = std::string(1, '\0') + FormatTCPEngineBlock(v);
    int after = 0;
    reader.feed(good.data(), good.size(), [&](const TCPMessage& m) {
        check(m);
        if (m.values[0] == 1234.5) ++after;
    });
    if (after != 1) std::abort();
    return 0;
}
