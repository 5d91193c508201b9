#pragma once
// LIKE matching with two chosen wildcards: one for any run of characters, one
// for exactly one character. Texts are UTF-8; a character is a code point.

#include "platform/rtl/System.h"

// The whole text against the whole pattern. AEscape 0 means no escape
// character; an escape at the very end of the pattern is ignored. Case
// counts. Time grows with text length times pattern length at most.
bool MatchLikePattern(const String& AText, const String& APattern, char32_t APercent, char32_t AUnderscore,
                      char32_t AEscape);
bool TextMatchesLike(const String& AText, const String& APattern, char32_t APercent, char32_t AUnderscore);
// Every run of two or more AWildcard becomes one.
void CollapseWildcardRuns(String& APattern, char32_t AWildcard);
// After collapsing runs: 0 none, 1 a trailing wildcard removed (starts with),
// 2 a leading one (ends with), 3 both (contains). Patterns of fewer than two
// characters are left alone.
int StripEndWildcards(String& APattern, char32_t AWildcard);
