#pragma once
// The settings password and its file, pwd.pwd: the word "PASSWORD", a line end and the password
// field, scrambled as a whole by a keyless byte permutation seeded with the file's length. The
// field is a salted one-way hash (platform/core/password.h); a field in any other form is a
// plain-text password of an older installation and is rewritten as a hash once it has opened.
//
// The password panel guards the settings dialog, the PID settings and the service panel, and
// changes the password. No password is held in the program: the factory password (the field of
// a new file and of the delivered pwd.bck) and the service password are hashes in tolv.cfg's
// [Installation Settings]. The factory password opens only while the file still holds it, that
// is until the operator sets a password of his own.

#include <string>
#include <string_view>

constexpr const char* kPasswordFile = "pwd.pwd";
constexpr const char* kPasswordBackup = "pwd.bck";
constexpr const char* kFactoryPasswordKey = "Settings Factory Password";
constexpr const char* kServicePasswordKey = "Service Password";

// Longest password the entries take, and the shortest new one.
constexpr std::size_t kPasswordMaxLength = 50;
constexpr std::size_t kPasswordMinLength = 4;

// The permutation and its inverse, in place; files of 0 or 1 bytes stay as they are. They
// reseed the program's pseudo-random generator.
void ScrambleBytes(std::string& bytes);
void UnscrambleBytes(std::string& bytes);

// What the password file holds.
enum class PasswordFileState {
    Missing,    // no file
    Unreadable, // cannot be read (a folder in its place)
    NoWord,     // no "PASSWORD" among its words
    NoField,    // nothing after the word
    BadHash,    // a field in the hash form that is damaged
    PlainText,  // a password in plain text (files of older installations)
    Hashed,     // a hash
};
struct StoredPassword {
    PasswordFileState state = PasswordFileState::Missing;
    std::string field;
};
// Reads pwd.pwd without changing it.
StoredPassword ReadPassword();
// The same judgement of scrambled bytes.
StoredPassword PasswordFromBytes(std::string_view scrambled);
// A file whose password can be checked (hashed or plain text).
bool PasswordUsable(PasswordFileState state);

// Why the scrambled bytes are no usable password file; empty when they are one.
std::string PasswordFileProblem(std::string_view scrambled);

// Replaces pwd.pwd by a file holding the hash of `password` (WritePassword) or the field as
// given (WritePasswordField): the scrambled bytes go to a temporary file that is flushed and
// renamed over pwd.pwd, so a failure leaves the old file as it was. False on any failure.
bool WritePassword(std::string_view password);
bool WritePasswordField(std::string_view field);

// Whether `typed` opens: the stored password (or, when `service`, the service password too).
// A plain-text field that opens is rewritten as its hash at once.
enum class PasswordAnswer { Opens, Wrong, FileUnusable };
PasswordAnswer CheckPassword(std::string_view typed, bool service);

// The wait after wrong passwords: 1 s after the first, doubling up to 30 s; a right one ends it.
double PasswordWaitAfter(int wrongTries);
// Seconds until the next try is taken (0 when it is taken now).
double PasswordWaitLeft();

// The gates: the password panel opens and `granted` runs once the right password has been
// typed; a wrong one keeps the panel and the next try waits. The service gate also takes the
// service password.
void SettingsPasswordCheck(void (*granted)());
void ServicePasswordCheck(void (*granted)());

// The password panel for a change of the password (the settings dialog's button): the old
// password, then the new one twice. Returns 0.
int PerformSecurityCheck();
void BenamingenPassWordPanel();

extern int pwdpanelh; // the password panel, 0 while not loaded

void RegisterPasswordCallbacks();
// No panel, no wait, nothing asked.
void ResetPasswordFile();
