#include "ui/data/cxLike.h"

#include <vector>

#include "platform/rtl/Utf8.h"

namespace {

// The character at S[I], advancing I. A byte that starts no well-formed
// character stands for itself, apart from every real character, so that
// damaged text never matches by accident.
char32_t NextChar(const String& S, size_t& I)
{
    if (rtl_utf8::WellFormedAt(S, I)) return rtl_utf8::Next(S, I);
    return 0x110000 + static_cast<unsigned char>(S[I++]);
}

enum TTokenKind { tkChar, tkAny, tkRun };
struct TToken {
    TTokenKind Kind;
    char32_t C;
};

}  // namespace

// The pattern is read once into tokens (escapes resolved), then matched
// greedily: on a mismatch only the position after the last run wildcard is
// retried one character further. A later run wildcard can take over all
// that an earlier one could, so going back further never finds a match that
// this misses, and the work stays bounded by text times pattern.
bool MatchLikePattern(const String& AText, const String& APattern, char32_t APercent, char32_t AUnderscore,
                      char32_t AEscape)
{
    std::vector<TToken> tokens;
    tokens.reserve(APattern.size());
    bool escaped = false;
    for (size_t i = 0; i < APattern.size();) {
        char32_t c = NextChar(APattern, i);
        if (AEscape != 0 && !escaped && c == AEscape) {
            escaped = true;
            continue;
        }
        if (!escaped && c == APercent) {
            if (tokens.empty() || tokens.back().Kind != tkRun) tokens.push_back({tkRun, 0});
        } else if (!escaped && c == AUnderscore) {
            tokens.push_back({tkAny, 0});
        } else {
            tokens.push_back({tkChar, c});
        }
        escaped = false;
    }

    // t and runText are byte positions in the text, always at a character.
    size_t t = 0, p = 0;
    size_t runToken = SIZE_MAX, runText = 0;
    while (t < AText.size()) {
        size_t next = t;
        char32_t c = NextChar(AText, next);
        if (p < tokens.size() && tokens[p].Kind == tkRun) {
            runToken = p++;
            runText = t;
        } else if (p < tokens.size() && (tokens[p].Kind == tkAny || tokens[p].C == c)) {
            ++p;
            t = next;
        } else if (runToken != SIZE_MAX) {
            p = runToken + 1;
            NextChar(AText, runText);
            t = runText;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].Kind == tkRun) ++p;
    return p == tokens.size();
}

bool TextMatchesLike(const String& AText, const String& APattern, char32_t APercent, char32_t AUnderscore)
{
    return MatchLikePattern(AText, APattern, APercent, AUnderscore, 0);
}

void CollapseWildcardRuns(String& APattern, char32_t AWildcard)
{
    String out;
    out.reserve(APattern.size());
    bool previous = false;
    for (size_t i = 0; i < APattern.size();) {
        size_t start = i;
        bool wild = rtl_utf8::WellFormedAt(APattern, i) && rtl_utf8::Next(APattern, i) == AWildcard;
        if (i == start) ++i;   // a damaged byte moves one on
        if (!(wild && previous)) out.append(APattern, start, i - start);
        previous = wild;
    }
    APattern = std::move(out);
}

int StripEndWildcards(String& APattern, char32_t AWildcard)
{
    CollapseWildcardRuns(APattern, AWildcard);
    std::u32string cps;
    for (size_t i = 0; i < APattern.size();) cps += rtl_utf8::Next(APattern, i);
    if (cps.size() < 2) return 0;
    String w;
    rtl_utf8::Append(w, AWildcard);
    int result = 0;
    if (cps.front() == AWildcard) {
        APattern.erase(0, w.size());
        result += 2;
    }
    if (cps.back() == AWildcard && APattern.size() >= w.size() &&
        APattern.compare(APattern.size() - w.size(), w.size(), w) == 0) {
        APattern.erase(APattern.size() - w.size());
        result += 1;
    }
    return result;
}
