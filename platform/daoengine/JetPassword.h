#pragma once
// The database password as the catalogue keeps it: never the text itself but
// a salted digest, so that reading the file does not give the password away.

#include <string>

namespace jet {

// "sha256:<salt hex>:<digest hex>" for the password, with a fresh random salt.
std::string HashPassword(const std::string& password);

// True when the password gives the stored form again (its salt, its digest).
// A stored form that is not a digest never matches.
bool PasswordMatches(const std::string& stored, const std::string& password);

// The SHA-256 digest of the bytes, as 64 lower-case hex digits.
std::string Sha256Hex(const std::string& bytes);

}  // namespace jet
