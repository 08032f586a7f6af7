// The settings password: its file, the check with its growing wait, and the password panel.

#include "settings/PasswordFile.h"

#include "bench/ControlModes.h"
#include "bench/ScreenPanels.h"
#include "bench/panels/vermb4.h"
#include "bench/vermFIO.h"
#include "platform/clock/clock.h"
#include "platform/core/convert.h"
#include "platform/core/password.h"
#include "platform/core/random.h"
#include "platform/files/files.h"
#include "platform/ini/ini.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// Keeps one password in a scrambled file, checks typed text against it with a wait that grows
// after wrong tries, and runs the panel that asks for it. A gate goes through Ask, which stores
// the purpose and the function to run, and then OpenPanel. The OK button leads to TakePassword or
// TakeNewPassword, as askingNew says. TakePassword relies on CheckPassword, which gets the stored
// field from ReadPassword and keeps the count of tries through Right and Wrong. Panel handle,
// purpose, granted function and wait are single file-level variables, so there can be one question
// at a time.
int pwdpanelh = 0;

namespace {

constexpr const char* kPanelFile = "vermb4.uir";
constexpr const char* kWord = "PASSWORD";
constexpr double kLongestWait = 30.0;

// The exchange partners of one scrambling, in the order they are drawn.
std::vector<std::size_t> Partners(std::size_t n) {
    // The sequence depends on the length alone, so a scrambled text of n bytes gets the same
    // partners again when it is unscrambled. A byte added or removed changes the seed and the text
    // no longer comes back.
    prng::srand(static_cast<unsigned int>(n));
    std::vector<std::size_t> partners(n);
    // n is at least 2 here, as both callers return early for shorter texts; with 0 the remainder
    // would be undefined.
    for (std::size_t& j : partners)
        j = static_cast<std::size_t>(prng::rand()) % n;
    return partners;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The white-space-separated words of a text.
std::vector<std::string_view> Words(std::string_view text) {
    // The words are views into the caller's text, which must outlive them and stay unchanged.
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        // White space at the end of the text leaves end equal to i, so no empty word is added and
        // callers may read a word's first character.
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// Equal texts, in a time that does not tell how much of them matched.
bool SameText(std::string_view a, std::string_view b) {
    // A difference in length is noted first, since the loop pads the shorter text with zeros and
    // would take trailing null bytes for a match.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const std::size_t n = std::max(a.size(), b.size());
    // The loop runs over the longer text without an early exit, and a bit once set in diff stays
    // set. "abc" against "abd" gives 0x63 ^ 0x64 = 7 and so false.
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

// A hash of the installation settings; empty when absent or not a hash.
std::string InstallationHash(const char* key) {
    ini::Store store;
    std::string hash;
    if (!ReadConfigFile(store) || !store.getString(kInstallationSection, key, hash)) return "";
    return pw::wellFormed(hash) ? hash : "";
}

// ---- the wait after wrong passwords ----

int wrongTries = 0;
double nextTry = 0.0; // clk::timer() from which a try is taken

void Wrong() {
    ++wrongTries;
    // The count is raised before the wait is worked out, so the first wrong try passes 1 and waits
    // 1 s.
    nextTry = clk::timer() + PasswordWaitAfter(wrongTries);
}

void Right() {
    wrongTries = 0;
    nextTry = 0.0;
}

// ---- the panel ----

enum class Purpose { Settings, Service, Change };
Purpose purpose = Purpose::Settings;
// Run by TakePassword after the panel has closed; null for a change of the password, which has
// nothing to open.
void (*granted)() = nullptr;
bool askingNew = false; // the change's second step: the new password twice

std::string titleText = "Settings password";
std::string enterPwdText = "Enter the password";
std::string enterOldText = "Enter the old password";
std::string enterNewText = "Enter the new password";
std::string reEnterNewText = "Enter the new password again";

void ClosePanel() {
    // The purpose, the granted function and the wait stay as they are: TakePassword still needs
    // the first two after closing, and closing the panel does not shorten a wait.
    if (pwdpanelh > 0) ui::discardPanel(pwdpanelh);
    pwdpanelh = 0;
    askingNew = false;
}

std::string Entry(int control) {
    std::string text;
    ui::getCtrlVal(pwdpanelh, control, text);
    return text;
}

// The panel while a try waits: OK and the entry dimmed, the seconds left shown.
void ShowWait() {
    if (pwdpanelh <= 0) return;
    // Called when the panel opens, after a wrong password and at each timer tick. The timer is
    // enabled just while waiting, so the tick that finds no time left also switches it off.
    const double left = PasswordWaitLeft();
    const bool waiting = left > 0.0;
    ui::setCtrlAttribute(pwdpanelh, kPwdOkButton, ui::ATTR_DIMMED, waiting ? 1 : 0);
    ui::setCtrlAttribute(pwdpanelh, kPwdEntry, ui::ATTR_DIMMED, waiting ? 1 : 0);
    // Rounded up, so that 0.3 s left reads as 1 and the text does not show 0 while OK is still
    // dimmed.
    ui::setCtrlVal(pwdpanelh, kPwdWaitText,
                   waiting ? conv::format("Wrong password: next try in %.0f s", std::ceil(left))
                           : std::string());
    ui::setCtrlAttribute(pwdpanelh, kPwdWaitTimer, ui::ATTR_ENABLED, waiting ? 1 : 0);
    if (!waiting) ui::setActiveCtrl(pwdpanelh, kPwdEntry);
}

std::string UnusableText(const StoredPassword& s) {
    std::string why;
    switch (s.state) {
    case PasswordFileState::Missing:
        why = "it is missing and could not be made anew with the factory password of tolv.cfg";
        break;
    case PasswordFileState::Unreadable:
        why = "it cannot be read";
        break;
    case PasswordFileState::NoWord:
        why = "it holds no password";
        break;
    case PasswordFileState::NoField:
        why = "it holds no password after its word";
        break;
    case PasswordFileState::BadHash:
        why = "its password is damaged";
        break;
    default:
        break;
    }
    return conv::format("%s cannot be used: %s.\nCopy the delivered %s over %s: the factory "
                        "password then opens the settings until a new one is set.",
                        kPasswordFile, why.c_str(), kPasswordBackup, kPasswordFile);
}

void TellUnusable() {
    // The file is read again because CheckPassword reports that it is unusable but not why.
    ui::messagePopup("Settings password", UnusableText(ReadPassword()));
}

void OpenPanel(bool newPassword) {
    // A panel that is already loaded is reused and only gets new captions.
    if (pwdpanelh <= 0) {
        const int p = ui::loadPanel(0, kPanelFile, kPasswordPanel);
        if (p <= 0) {
            ui::messagePopup("", "Cannot find panel or file to load!");
            return;
        }
        // Set before the labels are applied, as BenamingenPassWordPanel works on this handle.
        // After a failed load it stays 0 and the next request tries again.
        pwdpanelh = p;
        ResizePanel(p, 1);
        BenamingenPassWordPanel();
        ui::setPanelAttribute(p, ui::ATTR_TITLE, titleText);
    }
    askingNew = newPassword;
    const std::string& caption =
        newPassword ? enterNewText : (purpose == Purpose::Change ? enterOldText : enterPwdText);
    ui::setCtrlAttribute(pwdpanelh, kPwdEntry, ui::ATTR_LABEL_TEXT, caption);
    ui::setCtrlAttribute(pwdpanelh, kPwdReEntry, ui::ATTR_LABEL_TEXT, reEnterNewText);
    ui::setCtrlAttribute(pwdpanelh, kPwdReEntry, ui::ATTR_VISIBLE, newPassword ? 1 : 0);
    // Done before the panel shows, so that a wait left over from a panel closed earlier is seen at
    // once.
    ShowWait();
    ui::displayPanel(pwdpanelh);
}

// While a panel is open, a second request is dropped together with its purpose and function; the
// first caller's function is still the one that runs.
void Ask(Purpose why, void (*then)()) {
    if (pwdpanelh > 0) { // one question at a time: the open one comes forward
        ui::displayPanel(pwdpanelh);
        return;
    }
    // A file that cannot open anything is told before a password is asked in vain.
    const StoredPassword s = ReadPassword();
    // A missing file does not stop the question when the factory hash is there, as CheckPassword
    // then writes a new file from it.
    const bool creatable =
        s.state == PasswordFileState::Missing && !InstallationHash(kFactoryPasswordKey).empty();
    // The service gate asks even with an unusable file, because the service password is checked
    // without that file.
    if (!PasswordUsable(s.state) && !creatable && why != Purpose::Service) {
        ui::messagePopup("Settings password", UnusableText(s));
        return;
    }
    // Both are set before OpenPanel, which picks the caption by the purpose.
    purpose = why;
    granted = then;
    OpenPanel(false);
}

// OK on the old or only password.
void TakePassword() {
    if (PasswordWaitLeft() > 0.0) return;
    const std::string typed = Entry(kPwdEntry);
    switch (CheckPassword(typed, purpose == Purpose::Service)) {
    case PasswordAnswer::Opens:
        break;
    case PasswordAnswer::Wrong:
        // The panel stays open; OK and the entry are dimmed until the wait is over.
        ShowWait();
        return;
    case PasswordAnswer::FileUnusable:
        ClosePanel();
        TellUnusable();
        return;
    }
    if (purpose == Purpose::Change) {
        // A fresh panel, so that nothing typed for the old password stays in it.
        ClosePanel();
        OpenPanel(true);
        return;
    }
    // Closed before the granted function runs, so that this function may ask for a password
    // itself: Ask would otherwise just bring the old panel forward.
    ClosePanel();
    if (granted != nullptr) granted();
}

// OK on the new password typed twice.
void TakeNewPassword() {
    const std::string first = Entry(kPwdEntry);
    const std::string second = Entry(kPwdReEntry);
    // Unequal entries are not written; the focus moves to the second one and both keep their text.
    if (first != second) {
        ui::setActiveCtrl(pwdpanelh, kPwdReEntry);
        return;
    }
    // Counted in bytes, both limits included: 4 and 50 pass, 3 and 51 do not.
    if (first.size() < kPasswordMinLength || first.size() > kPasswordMaxLength) {
        ui::messagePopup("Settings password",
                         conv::format("A password has %zu to %zu characters: it is not changed.",
                                      kPasswordMinLength, kPasswordMaxLength));
        ui::setActiveCtrl(pwdpanelh, kPwdEntry);
        return;
    }
    if (!WritePassword(first)) {
        // The panel stays with what was typed: OK again once the file can be written.
        ui::messagePopup(
            "Settings password",
            conv::format("%s could not be written: the password is not changed.", kPasswordFile));
        return;
    }
    ClosePanel();
}

int OK_PASSWORD(int, int, int event, void*, int, int) {
    if (event != ui::EVENT_COMMIT || pwdpanelh <= 0) return 0;
    if (askingNew)
        TakeNewPassword();
    else
        TakePassword();
    return 0;
}

int CANCELPASSWD(int, int, int event, void*, int, int) {
    // Cancel runs neither the granted function nor WritePassword, at either step of a change.
    if (event == ui::EVENT_COMMIT) ClosePanel();
    return 0;
}

int PWDWAITTIMER(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_TIMER_TICK) ShowWait();
    return 0;
}

int CHANGEPWDSETT(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_COMMIT) PerformSecurityCheck();
    return 0;
}

} // namespace

void ScrambleBytes(std::string& bytes) {
    // Texts of 0 or 1 bytes have nothing to exchange, and length 0 would break the remainder in
    // Partners.
    if (bytes.size() < 2) return;
    const std::vector<std::size_t> partners = Partners(bytes.size());
    // Exchanges in rising order. With partners 2, 0, 1 the text "abc" becomes "cba", then "bca",
    // then "bac".
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::swap(bytes[i], bytes[partners[i]]);
}

void UnscrambleBytes(std::string& bytes) {
    if (bytes.size() < 2) return;
    const std::vector<std::size_t> partners = Partners(bytes.size());
    // The same exchanges from last to first, as each undoes itself: "bac" goes back over "bca" and
    // "cba" to "abc". The index is tested before it is lowered, so the unsigned value does not
    // wrap inside the loop.
    for (std::size_t i = bytes.size(); i-- > 0;)
        std::swap(bytes[i], bytes[partners[i]]);
}

StoredPassword PasswordFromBytes(std::string_view scrambled) {
    std::string text(scrambled);
    UnscrambleBytes(text);
    const std::vector<std::string_view> words = Words(text);
    // The whole word must match, capitals included; words in front of it are skipped.
    const auto word = std::find(words.begin(), words.end(), kWord);
    if (word == words.end()) return {PasswordFileState::NoWord, ""};
    if (word + 1 == words.end()) return {PasswordFileState::NoField, ""};
    // The field ends at the next white space and later words are ignored. It is never empty, so
    // its first character can be looked at.
    const std::string field(word[1]);
    // The library's texts all begin with '$'; no password of ours is one.
    if (field.front() == '$')
        return {pw::wellFormed(field) ? PasswordFileState::Hashed : PasswordFileState::BadHash,
                field};
    return {PasswordFileState::PlainText, field};
}

StoredPassword ReadPassword() {
    // Just a definite No counts as missing, because CheckPassword answers that state by writing a
    // new file. Any other answer goes on to the read and ends as unreadable if that fails.
    if (fs::exists(kPasswordFile) == fs::Exists::No) return {};
    std::string bytes;
    if (fs::isFolder(kPasswordFile) || !fs::readAll(kPasswordFile, bytes))
        return {PasswordFileState::Unreadable, ""};
    return PasswordFromBytes(bytes);
}

bool PasswordUsable(PasswordFileState state) {
    return state == PasswordFileState::Hashed || state == PasswordFileState::PlainText;
}

std::string PasswordFileProblem(std::string_view scrambled) {
    if (scrambled.empty()) return "it is empty";
    switch (PasswordFromBytes(scrambled).state) {
    case PasswordFileState::NoWord:
        return "it holds no password (it is not the scrambled text the program writes)";
    case PasswordFileState::NoField:
        return "it holds no password after its word";
    case PasswordFileState::BadHash:
        return "its password is damaged";
    // Reached by the two usable states; PasswordFromBytes does not return Missing or Unreadable.
    default:
        return "";
    }
}

bool WritePasswordField(std::string_view field) {
    // The line end separates the word from the field for Words. A field of 60 characters makes 70
    // bytes, and 70 is then the seed.
    std::string bytes = std::string(kWord) + "\r\n" + std::string(field);
    ScrambleBytes(bytes);
    return fs::rewriteFile(kPasswordFile, bytes);
}

bool WritePassword(std::string_view password) {
    std::string hash;
    // If hashing fails, the file is not touched.
    return pw::hash(password, hash) && WritePasswordField(hash);
}

PasswordAnswer CheckPassword(std::string_view typed, bool service) {
    // A try during the wait is neither compared nor counted, so it does not lengthen the wait.
    if (PasswordWaitLeft() > 0.0) return PasswordAnswer::Wrong;
    if (service) {
        const std::string hash = InstallationHash(kServicePasswordKey);
        // A mismatch is not counted yet, since the text may still be the stored password; one try
        // counts once at most.
        if (!hash.empty() && pw::verify(hash, typed)) {
            Right();
            return PasswordAnswer::Opens;
        }
    }
    StoredPassword s = ReadPassword();
    if (s.state == PasswordFileState::Missing) {
        // A new file holds the factory password.
        const std::string factory = InstallationHash(kFactoryPasswordKey);
        // The new file is written before the typed text is compared, so it stays even when that
        // text is wrong.
        if (factory.empty() || !WritePasswordField(factory)) return PasswordAnswer::FileUnusable;
        s = {PasswordFileState::Hashed, factory};
    }
    if (!PasswordUsable(s.state)) {
        // The service gate answers Wrong here, as the service password can still open it; the try
        // counts like any other.
        if (!service) return PasswordAnswer::FileUnusable;
        Wrong();
        return PasswordAnswer::Wrong;
    }
    const bool opens = s.state == PasswordFileState::Hashed ? pw::verify(s.field, typed)
                                                            : SameText(s.field, typed);
    if (!opens) {
        Wrong();
        return PasswordAnswer::Wrong;
    }
    // The right password opens whether or not the rewrite below succeeds; a failed rewrite is only
    // told, and the next right try attempts it again.
    Right();
    if (s.state == PasswordFileState::PlainText && !WritePassword(typed))
        ui::messagePopup("Settings password",
                         conv::format("%s holds the password in plain text and could not be "
                                      "rewritten with its hash.",
                                      kPasswordFile));
    return PasswordAnswer::Opens;
}

double PasswordWaitAfter(int tries) {
    if (tries <= 0) return 0.0;
    // Tries 1, 2 and 5 give 1, 2 and 16 s; the sixth would give 32 and is cut to 30. Limiting the
    // tries to 8 keeps the exponent at 7 or less, however high the count goes.
    return std::min(kLongestWait, std::ldexp(1.0, std::min(tries, 8) - 1));
}

double PasswordWaitLeft() {
    return std::max(0.0, nextTry - clk::timer());
}

void SettingsPasswordCheck(void (*then)()) {
    Ask(Purpose::Settings, then);
}

void ServicePasswordCheck(void (*then)()) {
    Ask(Purpose::Service, then);
}

int PerformSecurityCheck() {
    Ask(Purpose::Change, nullptr);
    return 0;
}

void BenamingenPassWordPanel() {
    // OpenPanel takes the title and captions from these same strings after this call.
    const LanguageText texts[] = {
        LangBuffer("PWD_paneltitle", titleText), LangBuffer("PWD_enter_pwd", enterPwdText),
        LangBuffer("PWD_enter_oldpwd", enterOldText), LangBuffer("PWD_enter_newpwd", enterNewText),
        LangBuffer("PWD_ReEnter_newpwd", reEnterNewText)};
    ApplyLanguageLabels({.panels = {pwdpanelh}, .more = texts});
}

void RegisterPasswordCallbacks() {
    ui::registerCallback("CHANGEPWDSETT", CHANGEPWDSETT);
    ui::registerCallback("OK_PASSWORD", OK_PASSWORD);
    ui::registerCallback("CANCELPASSWD", CANCELPASSWD);
    ui::registerCallback("PWDWAITTIMER", PWDWAITTIMER);
}

void ResetPasswordFile() {
    // The handle is dropped without discarding a panel, so this belongs where none is loaded any
    // more.
    pwdpanelh = 0;
    askingNew = false;
    granted = nullptr;
    purpose = Purpose::Settings;
    Right();
}
