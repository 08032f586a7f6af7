#include "platform/registry/registry.h"

#include "platform/files/files.h"
#include "platform/ini/ini.h"

#include <charconv>
#include <mutex>

namespace reg {
namespace {

// One lock for the whole file: a write is a read, a change and a rewrite, and the two
// threads must not interleave theirs.
std::mutex fileMutex;

constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::string_view kStringPrefix = "sz:";

std::string filePath() {
    return fs::join(fs::programFolder(), kFileName);
}

std::string sectionName(Root root, std::string_view key) {
    std::string name = root == Root::LocalMachine ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\";
    name += key;
    return name;
}

// The stored text of a value, type prefix included; false when absent.
bool readRaw(Root root, std::string_view key, std::string_view value, std::string& raw) {
    std::lock_guard lock(fileMutex);
    ini::Store store;
    if (store.readFile(filePath()) != ini::Read::Ok) return false;
    return store.getString(sectionName(root, key), value, raw);
}

bool writeRaw(Root root, std::string_view key, std::string_view value, const std::string& raw) {
    std::lock_guard lock(fileMutex);
    ini::Store store;
    // A file that exists but cannot be read is left alone rather than replaced by one value.
    if (store.readFile(filePath()) == ini::Read::Failed) return false;
    return store.putString(sectionName(root, key), value, raw) && store.writeFile(filePath());
}

} // namespace

bool keyExists(Root root, std::string_view key) {
    std::lock_guard lock(fileMutex);
    ini::Store store;
    return store.readFile(filePath()) == ini::Read::Ok && store.hasSection(sectionName(root, key));
}

bool readDword(Root root, std::string_view key, std::string_view value, std::uint32_t& out) {
    std::string raw;
    if (!readRaw(root, key, value, raw) || !raw.starts_with(kDwordPrefix)) return false;
    const char* first = raw.data() + kDwordPrefix.size();
    const char* last = raw.data() + raw.size();
    std::uint32_t data = 0;
    const auto r = std::from_chars(first, last, data);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = data;
    return true;
}

bool readString(Root root, std::string_view key, std::string_view value, std::string& out,
                std::size_t maxLength) {
    std::string raw;
    if (!readRaw(root, key, value, raw) || !raw.starts_with(kStringPrefix)) return false;
    out = raw.substr(kStringPrefix.size(), maxLength);
    return true;
}

bool writeDword(Root root, std::string_view key, std::string_view value, std::uint32_t data) {
    return writeRaw(root, key, value, std::string(kDwordPrefix) + std::to_string(data));
}

bool writeString(Root root, std::string_view key, std::string_view value, std::string_view data) {
    return writeRaw(root, key, value, std::string(kStringPrefix) + std::string(data));
}

} // namespace reg
