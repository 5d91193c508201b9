#pragma once
// The engine's SQL functions that SQLite lacks or spells otherwise: LIKE with
// the engine's wildcards, the sample and population deviations, Left/Right,
// Int/Fix and the rest the translator maps to.

struct sqlite3;

namespace jet {

// Registers the functions on a connection; SQLITE_OK, or the first failure's code.
[[nodiscard]] int RegisterFunctions(sqlite3* db) noexcept;

// The engine's LIKE: * any run, ? one character, # one digit, [abc], [!a-z],
// letters compared without regard to case. Takes at most the text's length
// times the pattern's steps.
bool JetLike(const char* pattern, const char* text) noexcept;

// The statement errors jet_store(value, type, size, cut) fails with, for a
// value its field cannot hold; the database raises the engine's error for each.
inline constexpr const char* kTypeConversionMessage = "jet_store: data type conversion";
inline constexpr const char* kFieldTooSmallMessage = "jet_store: field too small";

}  // namespace jet
