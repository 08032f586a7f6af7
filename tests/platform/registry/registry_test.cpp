/*
 * Checks the reg functions through their public calls and through the text file that holds the
 * values. Each test first makes a ProgramFolder, which stands for the folder of that file and lets
 * the test read or write its raw text. Values go in with writeDword or writeString and come back
 * with the typed reads, so most checks are round trips by root, key and value name. Two tests also
 * compare the file text itself, which fixes the stored format as well as the behaviour.
 */
#include "platform/registry/registry.h"

#include "platform/files/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using reg::Root;

// The out parameters are seeded with 7 and "kept" and checked at the end, because a failed read
// must leave the caller's default in place.
TEST(Registry, AbsentFileKeyOrValueReadsAsAbsent) {
    ProgramFolder pf;
    std::uint32_t d = 7;
    std::string s = "kept";
    EXPECT_FALSE(reg::keyExists(Root::LocalMachine, reg::kHydraulicsKey));
    EXPECT_FALSE(reg::readDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", d));
    EXPECT_FALSE(reg::readString(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", s));

    // This single write creates the file and the key. Each lookup that must fail below differs
    // from it in one part: the root, the value name or the key.
    ASSERT_TRUE(reg::writeDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", 120));
    EXPECT_TRUE(reg::keyExists(Root::LocalMachine, reg::kHydraulicsKey));
    EXPECT_FALSE(reg::keyExists(Root::CurrentUser, reg::kHydraulicsKey)); // the other root
    EXPECT_FALSE(reg::readDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Druk", d));
    EXPECT_FALSE(reg::readDword(Root::LocalMachine, reg::kLastUsedKey, "Test Flow", d));
    EXPECT_EQ(d, 7u);
    EXPECT_EQ(s, "kept");
}

TEST(Registry, ValuesOfTheThreeKeysReadBackWithTheirTypes) {
    ProgramFolder pf;
    ASSERT_TRUE(reg::writeDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", 120));
    ASSERT_TRUE(
        reg::writeString(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", " ISO VG 46"));
    // An empty string is a stored value, so reading it later returns true with "", unlike an
    // absent name.
    ASSERT_TRUE(reg::writeString(Root::LocalMachine, reg::kHydraulicsKey, "Empty", ""));
    ASSERT_TRUE(
        reg::writeDword(Root::LocalMachine, reg::kLastUsedKey, "Pulses per 360 degrees", 60));
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(reg::writeDword(Root::CurrentUser, reg::kTraceOnOffKey,
                                    "TraceOn_" + std::to_string(i), i % 2));
    // Overwrites the 120 written above with the largest 32-bit value, which a signed conversion
    // would turn into -1.
    ASSERT_TRUE(reg::writeDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", 4294967295u));

    std::uint32_t d = 0;
    EXPECT_TRUE(reg::readDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", d));
    EXPECT_EQ(d, 4294967295u);
    EXPECT_TRUE(reg::readDword(Root::LocalMachine, reg::kLastUsedKey, "Pulses per 360 degrees", d));
    EXPECT_EQ(d, 60u);
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(reg::readDword(Root::CurrentUser, reg::kTraceOnOffKey,
                                   "TraceOn_" + std::to_string(i), d));
        EXPECT_EQ(d, static_cast<std::uint32_t>(i % 2));
    }
    std::string s;
    EXPECT_TRUE(reg::readString(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", s));
    EXPECT_EQ(s, " ISO VG 46");
    // The last argument caps the characters returned: 4 of " ISO VG 46" gives " ISO", the leading
    // blank counted.
    EXPECT_TRUE(reg::readString(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", s, 4));
    EXPECT_EQ(s, " ISO");
    EXPECT_TRUE(reg::readString(Root::LocalMachine, reg::kHydraulicsKey, "Empty", s));
    EXPECT_EQ(s, "");
    // A value of the other type does not read.
    EXPECT_FALSE(reg::readDword(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", d));
    EXPECT_FALSE(reg::readString(Root::LocalMachine, reg::kHydraulicsKey, "Test Flow", s));

    // Flow was rewritten last yet still stands first in its section, and the blank after "sz:"
    // belongs to the value.
    const std::string file = pf.read(reg::kFileName);
    EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pervalintor\\Hydraulics]\r\n"
                        "Test Flow = dword:4294967295\r\n"
                        "Test Oliesoort = sz: ISO VG 46\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\SOFTWARE\\Pervalintor\\TraceOnOff]\r\n"),
              std::string::npos);
}

TEST(Registry, UnreadableValuesAndRefusedWrites) {
    ProgramFolder pf;
    // Four ways to spoil a number: no digits, one above 4294967295, a negative, and no "dword:"
    // prefix.
    const std::string text = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Pervalintor\\Hydraulics]\r\n"
                             "Test Flow = dword:abc\r\n"
                             "Test Druk = dword:4294967296\r\n"
                             "Test OlieT = dword:-1\r\n"
                             "Test WerkRPM = 1500\r\n";
    pf.write(reg::kFileName, text);
    std::uint32_t d = 5;
    for (const char* name : {"Test Flow", "Test Druk", "Test OlieT", "Test WerkRPM"})
        EXPECT_FALSE(reg::readDword(Root::LocalMachine, reg::kHydraulicsKey, name, d)) << name;
    EXPECT_EQ(d, 5u);
    // Values are stored one to a line, so a line break inside one is refused and the file stays
    // byte for byte the same.
    EXPECT_FALSE(
        reg::writeString(Root::LocalMachine, reg::kHydraulicsKey, "Test Oliesoort", "two\nlines"));
    EXPECT_EQ(pf.read(reg::kFileName), text);
}

TEST(Registry, WritesFromTwoThreadsAreNotLost) {
    ProgramFolder pf;
    auto writer = [](const char* prefix) {
        for (int i = 0; i < 20; ++i)
            reg::writeDword(Root::CurrentUser, reg::kTraceOnOffKey, prefix + std::to_string(i),
                            static_cast<std::uint32_t>(i));
    };
    // Both threads add names to the same key. A write based on an outdated copy of the file would
    // drop the other thread's value.
    std::thread t(writer, "A_");
    writer("B_");
    t.join();
    for (const char* prefix : {"A_", "B_"})
        for (int i = 0; i < 20; ++i) {
            // 99 lies outside the written range 0 to 19, so it cannot pass for a value read back.
            std::uint32_t d = 99;
            EXPECT_TRUE(reg::readDword(Root::CurrentUser, reg::kTraceOnOffKey,
                                       prefix + std::to_string(i), d));
            EXPECT_EQ(d, static_cast<std::uint32_t>(i));
        }
}

} // namespace
