#pragma once
// The few machine and user values the program keeps outside its settings files (hydraulic test
// conditions, pulses per revolution, strip-chart trace switches). They live in "registry.ini"
// in the program folder: one section per key, named by its root and path
// ("[HKEY_LOCAL_MACHINE\SOFTWARE\Pervalintor\Hydraulics]"), one line per value, typed
// ("Test Flow = dword:120", "Test Oliesoort = sz:ISO VG 46"). An absent file, key or value, or a
// value of the other type, reads as absent. Names are exact. A string keeps its leading blanks
// but not its trailing ones. Calls from both threads are safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

enum class Root { LocalMachine, CurrentUser };

inline constexpr const char* kFileName = "registry.ini";
inline constexpr const char* kHydraulicsKey = "SOFTWARE\\Pervalintor\\Hydraulics";       // HKLM
inline constexpr const char* kLastUsedKey = "SOFTWARE\\Pervalintor\\Last Used Settings"; // HKLM
inline constexpr const char* kTraceOnOffKey = "SOFTWARE\\Pervalintor\\TraceOnOff";       // HKCU

bool keyExists(Root root, std::string_view key);

// Reads leave `out` unchanged and return false when the value is absent or not of the type.
bool readDword(Root root, std::string_view key, std::string_view value, std::uint32_t& out);
bool readString(Root root, std::string_view key, std::string_view value, std::string& out,
                std::size_t maxLength = static_cast<std::size_t>(-1));

// Writes create the key when needed. They fail when the file cannot be written or a string
// holds a line break.
bool writeDword(Root root, std::string_view key, std::string_view value, std::uint32_t data);
bool writeString(Root root, std::string_view key, std::string_view value, std::string_view data);

} // namespace reg
