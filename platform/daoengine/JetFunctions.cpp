/*
 * Implements SQL functions as SQLite callbacks and binds them to a connection. RegisterFunctions
 * hands SQLite plain function pointers made by the Scalar and Final templates, which run the real
 * body inside Reporting so that an exception turns into a statement error. LIKE rests on Match,
 * which walks pattern and text by code point through Next, the same stepping that the Left and
 * Right functions count with. Aggregates keep their state in memory SQLite hands out per group:
 * the step functions fill it, and the final function reads it once.
 */
#include "platform/daoengine/JetFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "platform/daoengine/JetTypes.h"

namespace jet {

namespace {

// Next code point of a UTF-8 text; advances p.
char32_t Next(const char*& p)
{
    // The caller must check that p is not at the terminating zero: stepping over it would run past
    // the end of the string.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) { ++p; return c; }
    // n is the number of continuation bytes, and the mask keeps the lead byte's payload. For C3
    // A9, n is 1, the mask 0x1F leaves 3, and (3 << 6) | 0x29 gives 0xE9. The loop stops at a byte
    // that is no continuation, so a sequence cut short by the terminator does not run over it.
    int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    char32_t v = c & (0x3F >> n);
    ++p;
    while (n-- > 0 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) v = (v << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return v;
}

// Folds ASCII and full-width capitals alone. Other letters stay as they are, so an accented
// capital and its small form compare as different.
char32_t Fold(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;   // full-width letters
    return c;
}

// Matches one element of a pattern (a character, ?, #, or a set in brackets)
// against one character of the text, and steps over both.
bool MatchElement(const char*& p, const char*& t)
{
    // Kept so that an unclosed bracket can be taken back to one plain character after the scan has
    // run to the end of the pattern.
    const char* const save = p;
    const char32_t pc = Next(p);
    const char32_t tc = Next(t);
    if (pc == '?') return true;
    if (pc == '#') return tc >= '0' && tc <= '9';
    if (pc != '[') return Fold(pc) == Fold(tc);
    bool negate = false;
    if (*p == '!') { negate = true; ++p; }
    bool hit = false;
    // A closing bracket right after the opening one, or after the !, is a member and does not end
    // the set: []a] matches ] or a. Wildcards have no meaning in here, so [*] matches a star.
    bool first = true;
    const char32_t f = Fold(tc);
    while (*p && (*p != ']' || first)) {
        first = false;
        const char32_t lo = Fold(Next(p));
        char32_t hi = lo;
        // A dash makes a range only with a character after it that is not the closing bracket:
        // [a-] holds a and the dash itself. Both ends are folded like the text, so [A-C] takes b.
        if (*p == '-' && p[1] && p[1] != ']') { ++p; hi = Fold(Next(p)); }
        if (f >= lo && f <= hi) hit = true;
    }
    if (*p != ']') {   // no closing bracket: the bracket stands for itself
        p = save + 1;
        return tc == '[';
    }
    ++p;
    return hit != negate;
}

// Every element but * takes exactly one character, so a mismatch only ever
// needs to go back to the last * and let it take one more character: earlier
// stars can take nothing that the last one cannot. That bounds the work by
// the text's length times the pattern's, however many stars the pattern has.
bool Match(const char* p, const char* t)
{
    const char* starP = nullptr;   // the pattern after the last *
    const char* starT = nullptr;   // where the text stood when that * was tried
    while (*t) {
        if (*p == '*') {
            while (*p == '*') ++p;
            // A star that ends the pattern takes the rest of the text, whatever it is.
            if (!*p) return true;
            starP = p;
            starT = t;
            continue;
        }
        // Worked on copies, because MatchElement moves both pointers even when the characters
        // differ.
        const char* pp = p;
        const char* tt = t;
        if (*p && MatchElement(pp, tt)) {
            p = pp;
            t = tt;
            continue;
        }
        // Also reached when the pattern is used up but text is left. With a*bc against abbc, the
        // star first takes nothing, c fails on the second b, and the retry one character later
        // matches.
        if (!starP) return false;
        Next(starT);
        p = starP;
        t = starT;
    }
    while (*p == '*') ++p;
    // The text is used up: what is left of the pattern may be stars, which can match nothing. An
    // empty pattern therefore matches an empty text only.
    return !*p;
}

// A null on either side gives null, not false, as SQL comparisons do. Numbers are matched through
// their text form.
void LikeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text): SQLite passes the pattern first.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    (void)argc;
    const char* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const char* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    if (!pattern || !text) { sqlite3_result_error_nomem(ctx); return; }   // no memory for the text form
    sqlite3_result_int(ctx, JetLike(pattern, text) ? 1 : 0);
}

// Running count, mean and sum of squared distances from the mean. SQLite hands the memory out
// zeroed, so all zeros must stay a valid empty state.
struct Moments { int64_t n; double mean; double m2; };

void DevStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
    if (!m) { sqlite3_result_error_nomem(ctx); return; }
    // Nulls are not counted, so a group of nothing but nulls ends with n at 0 and a null result.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const double x = sqlite3_value_double(argv[0]);
    ++m->n;
    // Updates the mean first and uses the distance before and after it, which avoids keeping large
    // sums of squares. For 2 and 4: the mean goes 2, 3 and m2 goes 0, 2, giving a sample variance
    // of 2 and a population variance of 1.
    const double delta = x - m->mean;
    m->mean += delta / static_cast<double>(m->n);
    m->m2 += delta * (x - m->mean);
}

// Sample selects the divisor n - 1 instead of n; Root selects the deviation instead of the
// variance.
template <bool Sample, bool Root>
void DevFinal(sqlite3_context* ctx)
{
    // Asking for 0 bytes allocates nothing: without a single step the pointer is null, which
    // counts as no values.
    auto* m = static_cast<Moments*>(sqlite3_aggregate_context(ctx, 0));
    const int64_t n = m ? m->n : 0;
    // The engine gives no deviation for fewer than two values (one for the population form).
    if (n < (Sample ? 2 : 1)) { sqlite3_result_null(ctx); return; }
    const double var = m->m2 / static_cast<double>(Sample ? n - 1 : n);
    sqlite3_result_double(ctx, Root ? std::sqrt(var) : var);
}

// The value kept for a group. v is a copy this struct owns, and set tells whether there is one;
// PickFinal frees it.
struct Pick { sqlite3_value* v; bool set; };

void FirstStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p) { sqlite3_result_error_nomem(ctx); return; }
    if (p->set) return;
    // The argument lives only as long as this call, so it has to be copied. A null in the first
    // row is copied like another value and becomes the result.
    p->v = sqlite3_value_dup(argv[0]);
    if (!p->v) { sqlite3_result_error_nomem(ctx); return; }
    p->set = true;
}
void LastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, sizeof(Pick)));
    if (!p) { sqlite3_result_error_nomem(ctx); return; }
    // Copied before the old one is freed: if the copy fails, p still holds a valid value for
    // PickFinal to free.
    sqlite3_value* v = sqlite3_value_dup(argv[0]);
    if (!v) { sqlite3_result_error_nomem(ctx); return; }
    if (p->set) sqlite3_value_free(p->v);
    p->v = v;
    p->set = true;
}
void PickFinal(sqlite3_context* ctx)
{
    auto* p = static_cast<Pick*>(sqlite3_aggregate_context(ctx, 0));
    if (!p || !p->set) { sqlite3_result_null(ctx); return; }
    // SQLite takes its own copy here, so the kept one can be freed right after.
    sqlite3_result_value(ctx, p->v);
    sqlite3_value_free(p->v);
}

// The text form of a value, up to its first zero byte. SQL null gives an empty string.
std::string Text(sqlite3_value* v)
{
    const unsigned char* s = sqlite3_value_text(v);
    if (s) return reinterpret_cast<const char*>(s);
    if (sqlite3_value_type(v) != SQLITE_NULL) throw std::bad_alloc();   // no memory for the text form
    return std::string();
}

// Byte offset of the first n code points.
size_t PrefixBytes(const std::string& s, int64_t n)
{
    // A count of zero or less gives offset 0, and a count beyond the end gives the whole length.
    // For "éa" and 1 the offset is 2.
    const char* p = s.c_str();
    while (*p && n-- > 0) Next(p);
    return static_cast<size_t>(p - s.c_str());
}
// Steps with Next just as PrefixBytes does; RightFunc subtracts one's count from the other's and
// needs them to agree.
int64_t CodePoints(const std::string& s)
{
    int64_t n = 0;
    for (const char* p = s.c_str(); *p; Next(p)) ++n;
    return n;
}

void LeftFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const std::string s = Text(argv[0]);
    const size_t b = PrefixBytes(s, sqlite3_value_int64(argv[1]));
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which s gives up on return.
    sqlite3_result_text(ctx, s.c_str(), static_cast<int>(b), SQLITE_TRANSIENT);
}
void RightFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const std::string s = Text(argv[0]);
    const int64_t total = CodePoints(s);
    // Clamped to 0..total, so that the number of characters to skip is never negative. For "abcde"
    // and 2, three are skipped and "de" is left; for 9, none are.
    const int64_t n = std::min<int64_t>(total, std::max<int64_t>(0, sqlite3_value_int64(argv[1])));
    const size_t b = PrefixBytes(s, total - n);
    sqlite3_result_text(ctx, s.c_str() + b, static_cast<int>(s.size() - b), SQLITE_TRANSIENT);
}

void NumericResult(sqlite3_context* ctx, double v)
{
    // Whole values come back as integers while a double still holds whole numbers exactly, which
    // also keeps the cast within int64_t. Larger values and NaN stay doubles.
    if (v == std::floor(v) && std::fabs(v) < 9e15) sqlite3_result_int64(ctx, static_cast<int64_t>(v));
    else sqlite3_result_double(ctx, v);
}
void IntFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // Rounds down, away from zero for negatives: -2.5 gives -3, where FixFunc gives -2.
    NumericResult(ctx, std::floor(sqlite3_value_double(argv[0])));
}
void FixFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    NumericResult(ctx, std::trunc(sqlite3_value_double(argv[0])));
}
void RoundFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    // Digits move the point before rounding and back after it: 0.125 with 2 digits becomes 12.5,
    // then 12, then 0.12. The result stays a double even when it is whole.
    const double scale = std::pow(10.0, digits);
    // The engine rounds halves to the even neighbour.
    sqlite3_result_double(ctx, std::nearbyint(sqlite3_value_double(argv[0]) * scale) / scale);
}
void ValFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    double d = 0;
    const std::string s = Text(argv[0]);
    // Takes the longest start made of digits, points, signs and spaces, so "12px" is read as "12"
    // and an exponent letter ends the number.
    size_t end = 0;
    while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '.' || s[end] == '-' || s[end] == '+' || s[end] == ' ')) ++end;
    // Set back to 0 so that the result does not depend on what a failed parse left in d.
    if (!ParseNumber(s.substr(0, end), d)) d = 0;
    sqlite3_result_double(ctx, d);
}
void CStrFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Reals go through FormatNumber, since SQLite's own text form would write 3.0 for a whole
    // real.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const std::string s = FormatNumber(sqlite3_value_double(argv[0]));
        sqlite3_result_text(ctx, s.c_str(), -1, SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), -1, SQLITE_TRANSIENT);
}
void SqrFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, std::sqrt(sqlite3_value_double(argv[0])));
}

// A stored value read from SQLite.
Value FromSqlite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::MakeInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::MakeReal(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, since the count refers to the form last asked
        // for. Taking the length keeps zero bytes inside the text, which Text would stop at.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (!text) throw std::bad_alloc();
        return Value::MakeText(std::string(text, static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    case SQLITE_BLOB: {
        const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
        const int n = sqlite3_value_bytes(v);
        // SQLite gives a null pointer for an empty blob; that is an empty value here, not an
        // error.
        return Value::MakeBlob(n > 0 && blob ? std::string(blob, static_cast<size_t>(n)) : std::string());
    }
    default: return Value();
    }
}

// jet_store(value, type, size, cut): the value as a field of that type and
// size keeps it, or the statement fails with the message the database turns
// into the engine's error.
void StoreFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const Value in = FromSqlite(argv[0]);
    Value out;
    // StoreAs leaves the converted value in out, which is read only after the Stored outcome. The
    // two messages are fixed constants, so that the database can recognise them.
    switch (StoreAs(sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]), in, out, sqlite3_value_int(argv[3]) != 0)) {
    case StoreOutcome::Stored: break;
    case StoreOutcome::TooLong: sqlite3_result_error(ctx, kFieldTooSmallMessage, -1); return;
    case StoreOutcome::NotConvertible: sqlite3_result_error(ctx, kTypeConversionMessage, -1); return;
    }
    switch (out.kind) {
    case Value::Null: sqlite3_result_null(ctx); break;
    case Value::Int: sqlite3_result_int64(ctx, out.i); break;
    case Value::Real: sqlite3_result_double(ctx, out.d); break;
    case Value::Text: sqlite3_result_text64(ctx, out.s.data(), out.s.size(), SQLITE_TRANSIENT, SQLITE_UTF8); break;
    case Value::Blob: sqlite3_result_blob64(ctx, out.s.data(), out.s.size(), SQLITE_TRANSIENT); break;
    }
}

// SQLite calls these from C: nothing may unwind through it. A failure goes
// back as the statement's error, a lack of memory as SQLite's own.
template <typename Call>
void Reporting(sqlite3_context* ctx, const Call& call) noexcept
{
    // bad_alloc must be caught ahead of std::exception, its base, or a lack of memory would be
    // reported as an ordinary error.
    try {
        call();
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unknown failure in an SQL function", -1);
    }
}

// Makes a separate plain function for each F, as SQLite takes no closures. Aggregate steps have
// the same signature and are wrapped with it too.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void Scalar(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept
{
    Reporting(ctx, [&] { F(ctx, argc, argv); });
}

template <void (*F)(sqlite3_context*)>
void Final(sqlite3_context* ctx) noexcept
{
    Reporting(ctx, [&] { F(ctx); });
}

}  // namespace

// Both texts must be non-null and end in a zero byte; LikeFunc checks for null before it calls.
bool JetLike(const char* pattern, const char* text) noexcept { return Match(pattern, text); }

int RegisterFunctions(sqlite3* db) noexcept
{
    // Next presumes UTF-8 arguments. SQLITE_DETERMINISTIC promises the same result for the same
    // arguments, which lets SQLite evaluate a call on constants once.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct ScalarEntry { const char* name; int args; void (*fn)(sqlite3_context*, int, sqlite3_value**); };
    // SQLite tells functions apart by name and argument count, hence two entries for jet_round.
    // Registering like with two arguments replaces what the LIKE operator calls.
    const ScalarEntry scalars[] = {
        {"like", 2, Scalar<LikeFunc>},       {"jet_left", 2, Scalar<LeftFunc>},
        {"jet_right", 2, Scalar<RightFunc>}, {"jet_int", 1, Scalar<IntFunc>},
        {"jet_fix", 1, Scalar<FixFunc>},     {"jet_round", 1, Scalar<RoundFunc>},
        {"jet_round", 2, Scalar<RoundFunc>}, {"jet_val", 1, Scalar<ValFunc>},
        {"jet_cstr", 1, Scalar<CStrFunc>},   {"jet_sqr", 1, Scalar<SqrFunc>},
        {"jet_store", 4, Scalar<StoreFunc>},
    };
    struct AggregateEntry {
        const char* name;
        int flags;
        void (*step)(sqlite3_context*, int, sqlite3_value**);
        void (*final)(sqlite3_context*);
    };
    const AggregateEntry aggregates[] = {
        {"jet_stdev", flags, Scalar<DevStep>, Final<DevFinal<true, true>>},
        {"jet_stdevp", flags, Scalar<DevStep>, Final<DevFinal<false, true>>},
        {"jet_var", flags, Scalar<DevStep>, Final<DevFinal<true, false>>},
        {"jet_varp", flags, Scalar<DevStep>, Final<DevFinal<false, false>>},
        // First and Last depend on the order rows come in.
        {"jet_first", SQLITE_UTF8, Scalar<FirstStep>, Final<PickFinal>},
        {"jet_last", SQLITE_UTF8, Scalar<LastStep>, Final<PickFinal>},
    };
    for (const ScalarEntry& e : scalars) {
        // Stops at the first failure; functions registered before it stay on the connection.
        const int rc = sqlite3_create_function(db, e.name, e.args, flags, nullptr, e.fn, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    for (const AggregateEntry& e : aggregates) {
        const int rc = sqlite3_create_function(db, e.name, 1, e.flags, nullptr, nullptr, e.step, e.final);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

}  // namespace jet
