#pragma once
// Reads the few things the explorer-bar view takes from the shell's style
// sheet: fonts (size, weight, underline, colour) and a border colour. It reads
// lines, not a real style sheet: a rule must stand on one line that begins
// with its selector.

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/graphics/Graphics.h"

class TdxStyleSheetParser : public TObject {
public:
    explicit TdxStyleSheetParser(const String& AText);
    ~TdxStyleSheetParser() override;

    // The first line that begins with ASelector (compared without regard to
    // case); empty when none does.
    String FindRule(const String& ASelector) const;
    // The value of the declaration AName (its colon included) in ARule, up to
    // the next ";" (else "}", else the line's end); empty when the rule has no
    // such declaration. A name counts only where a declaration begins, so
    // "COLOR:" is not found inside "background-color:".
    static String GetPropertyValue(const String& ARule, const String& AName);
    void ApplyFont(TFont* AFont, const String& ASelector) const;
    void GetBorderColor(TColor& AColor, const String& ASelector) const;
    // "#RRGGBB" (the first six characters after the first "#") or a colour
    // keyword; false, AColor unchanged, for anything else.
    static bool ParseColor(const String& AText, TColor& AColor);
    static bool FindNamedColor(const String& AText, TColor& AColor);

private:
    String RuleWithoutBlanks(const String& ASelector) const;
    std::unique_ptr<TStringList> FLines;
};
