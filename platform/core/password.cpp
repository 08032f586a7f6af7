/*
 * Wraps libsodium's password hashing so that hashes travel as ordinary strings. The public
 * functions first start the library through ready() and return false when that fails; those taking
 * a stored hash then copy it into a terminated buffer of the library's size.
 */
#include "platform/core/password.h"

#include <mutex>
#include <sodium.h>

namespace pw {
namespace {

bool ready() {
    static std::once_flag once;
    static bool ok = false;
    // sodium_init gives 1 when the library was already started, so only a negative result is a
    // failure. Threads arriving during the first call wait for its outcome.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}

} // namespace

bool hash(std::string_view password, std::string& out) {
    if (!ready()) return false;
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(text, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return false;
    out = text;
    return true;
}

bool verify(std::string_view storedHash, std::string_view password) {
    if (!ready()) return false;
    // The library wants a terminated string that fits its buffer.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    // The zero fill supplies the terminator.
    char text[crypto_pwhash_STRBYTES] = {};
    storedHash.copy(text, storedHash.size());
    return crypto_pwhash_str_verify(text, password.data(), password.size()) == 0;
}

bool wellFormed(std::string_view storedHash) {
    if (!ready()) return false;
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES) return false;
    char text[crypto_pwhash_STRBYTES] = {};
    storedHash.copy(text, storedHash.size());
    // -1 is the library's answer for a text that is no hash of its own.
    return crypto_pwhash_str_needs_rehash(text, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) >= 0;
}

} // namespace pw
