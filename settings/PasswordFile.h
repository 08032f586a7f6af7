#pragma once
// The settings password's file, pwd.pwd: the word "PASSWORD", a line end and the password
// field, scrambled as a whole by a keyless byte permutation seeded with the file's length. The
// password panel that reads and writes it is not built yet; start-up already needs to tell a
// password file from a damaged one.

#include <string>
#include <string_view>

constexpr const char* kPasswordFile = "pwd.pwd";
constexpr const char* kPasswordBackup = "pwd.bck";

// The permutation and its inverse, in place; files of 0 or 1 bytes stay as they are. They
// reseed the program's pseudo-random generator.
void ScrambleBytes(std::string& bytes);
void UnscrambleBytes(std::string& bytes);

// Why the scrambled bytes are no password file (they do not unscramble to a text holding the
// word "PASSWORD"); empty when they are one.
std::string PasswordFileProblem(std::string_view scrambled);

// The settings password's check in front of the settings dialog and the PID settings: calls
// `granted` once the operator is let through. The password panel is not built yet, so it asks
// nothing and lets everyone through at once.
void SettingsPasswordCheck(void (*granted)());
