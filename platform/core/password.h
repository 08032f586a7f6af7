#pragma once
// Password hashing for the settings password and the codes built into the program: salted,
// slow one-way hashes (libsodium's crypto_pwhash_str with the interactive limits), stored as
// the printable text the library gives. Safe to call from any thread.

#include <string>
#include <string_view>

namespace pw {

// The hash text (ASCII, at most crypto_pwhash_STRBYTES - 1 characters); false when the library
// could not start or ran out of memory.
bool hash(std::string_view password, std::string& out);

// True when the password matches a hash made by hash(). A malformed hash gives false.
bool verify(std::string_view storedHash, std::string_view password);

// True when the text is a hash in the form hash() gives (whatever its limits); a text cut short
// or otherwise damaged gives false.
bool wellFormed(std::string_view storedHash);

} // namespace pw
