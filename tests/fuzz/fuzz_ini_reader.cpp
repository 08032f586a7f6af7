// Arbitrary bytes as a settings file, read both from memory and from disk, in both orders, then
// changed and written out: nothing may crash, and what the store writes must read back to the
// same text.

#include "platform/ini/ini.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string scratchFile() {
    static const std::string path = "/tmp/fuzz_ini_" + std::to_string(::getpid()) + ".ini";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const ini::Order order : {ini::Order::File, ini::Order::Sorted}) {
        ini::Store store(order);
        store.readText(text);
        for (const std::string& section : store.sections())
            for (const std::string& key : store.keys(section)) {
                double d = 0.0;
                int i = 0;
                bool b = false;
                std::string s;
                store.getDouble(section, key, d);
                store.getInt(section, key, i);
                store.getBool(section, key, b);
                store.getString(section, key, s, 40);
            }
        store.putDouble("Fuzz", "Value", 1.5);
        const std::string head = text.substr(0, 8);
        store.putString("Fuzz", head, text.substr(head.size(), 16));
        const std::string written = store.toText();
        ini::Store again(order);
        again.readText(written);
        if (again.toText() != written) std::abort();
    }
    if (std::FILE* f = std::fopen(scratchFile().c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        ini::Store fromDisk;
        fromDisk.readFile(scratchFile());
    }
    return 0;
}
