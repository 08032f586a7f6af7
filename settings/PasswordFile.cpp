// The scrambling of the password file and the test of a damaged one.

#include "settings/PasswordFile.h"

#include "platform/core/random.h"

#include <utility>
#include <vector>

namespace {

// The exchange partners of one scrambling, in the order they are drawn.
std::vector<std::size_t> Partners(std::size_t n) {
    prng::srand(static_cast<unsigned int>(n));
    std::vector<std::size_t> partners(n);
    for (std::size_t& j : partners)
        j = static_cast<std::size_t>(prng::rand()) % n;
    return partners;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

void ScrambleBytes(std::string& bytes) {
    if (bytes.size() < 2) return;
    const std::vector<std::size_t> partners = Partners(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::swap(bytes[i], bytes[partners[i]]);
}

void UnscrambleBytes(std::string& bytes) {
    if (bytes.size() < 2) return;
    const std::vector<std::size_t> partners = Partners(bytes.size());
    for (std::size_t i = bytes.size(); i-- > 0;)
        std::swap(bytes[i], bytes[partners[i]]);
}

std::string PasswordFileProblem(std::string_view scrambled) {
    if (scrambled.empty()) return "it is empty";
    std::string text(scrambled);
    UnscrambleBytes(text);
    // The readers look for the word among the words of the file; the field after it may be
    // absent (the delivered file has none: the fallback password counts).
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i]))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end]))
            ++end;
        if (std::string_view(text).substr(i, end - i) == "PASSWORD") return "";
        i = end;
    }
    return "it holds no password (it is not the scrambled text the program writes)";
}

void SettingsPasswordCheck(void (*granted)()) {
    if (granted != nullptr) granted();
}
