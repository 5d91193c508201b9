/*
 * Turns lines of style sheet text into font settings and colours. The constructor trims the text
 * and splits it into lines; ApplyFont and GetBorderColor then find the selector's line, strip its
 * blanks, cut out the value of a declaration and convert it to a size, a style flag or a colour.
 * Selectors and property names are matched without regard to case, but colour keywords must be in
 * lower case. A value that is missing or cannot be read leaves the caller's font or colour as it
 * was.
 */
#include "ui/navbar/dxStyleSheetParser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/rtl/SysUtils.h"
#include "platform/win/SysColors.h"

namespace {

struct NamedColour {
    const char* Name;
    TColor Colour;
};

// Takes the colour as 0xRRGGBB, as style sheets write it, and returns it with red in the lowest
// byte, as Windows keeps it: 0xFF8C00 becomes 0x008CFF.
constexpr TColor Rgb(uint32_t hex)
{
    return static_cast<TColor>(RGB((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF));
}

// Searched in order; the first exact (case-sensitive) match wins.
const NamedColour NamedColours[] = {
    {"aliceblue", Rgb(0xF0F8FF)}, {"antiquewhite", Rgb(0xFAEBD7)}, {"aqua", Rgb(0x00FFFF)},
    {"aquamarine", Rgb(0x7FFFD4)}, {"azure", Rgb(0xF0FFFF)}, {"beige", Rgb(0xF5F5DC)},
    {"bisque", Rgb(0xFFE4C4)}, {"black", Rgb(0x000000)}, {"blanchedalmond", Rgb(0xFFEBCD)},
    {"blue", Rgb(0x0000FF)}, {"blueviolet", Rgb(0x8A2BE2)}, {"brown", Rgb(0xA52A2A)},
    {"burlywood", Rgb(0xDEB887)}, {"cadetblue", Rgb(0x5F9EA0)}, {"chartreuse", Rgb(0x7FFF00)},
    {"chocolate", Rgb(0xD2691E)}, {"coral", Rgb(0xFF7F50)}, {"cornflowerblue", Rgb(0x6495ED)},
    {"cornsilk", Rgb(0xFFF8DC)}, {"crimson", Rgb(0xDC143C)}, {"cyan", Rgb(0x00FFFF)},
    {"darkblue", Rgb(0x00008B)}, {"darkcyan", Rgb(0x008B8B)}, {"darkgoldenrod", Rgb(0xB8860B)},
    {"darkgray", Rgb(0xA9A9A9)}, {"darkgreen", Rgb(0x006400)}, {"darkkhaki", Rgb(0xBDB76B)},
    {"darkmagenta", Rgb(0x8B008B)}, {"darkolivegreen", Rgb(0x556B2F)}, {"darkorange", Rgb(0xFF8C00)},
    {"darkorchid", Rgb(0x9932CC)}, {"darkred", Rgb(0x8B0000)}, {"darksalmon", Rgb(0xE9967A)},
    {"darkseagreen", Rgb(0x8FBC8F)}, {"darkslateblue", Rgb(0x483D8B)}, {"darkslategray", Rgb(0x2F4F4F)},
    {"darkturquoise", Rgb(0x00CED1)}, {"darkviolet", Rgb(0x9400D3)}, {"deeppink", Rgb(0xFF1493)},
    {"deepskyblue", Rgb(0x00BFFF)}, {"dimgray", Rgb(0x696969)}, {"dodgerblue", Rgb(0x1E90FF)},
    {"firebrick", Rgb(0xB22222)}, {"floralwhite", Rgb(0xFFFAF0)}, {"forestgreen", Rgb(0x228B22)},
    {"fuchsia", Rgb(0xFF00FF)}, {"gainsboro", Rgb(0xDCDCDC)}, {"ghostwhite", Rgb(0xF8F8FF)},
    {"gold", Rgb(0xFFD700)}, {"goldenrod", Rgb(0xDAA520)}, {"gray", Rgb(0x808080)},
    {"green", Rgb(0x008000)}, {"greenyellow", Rgb(0xADFF2F)}, {"honeydew", Rgb(0xF0FFF0)},
    {"hotpink", Rgb(0xFF69B4)}, {"indianred", Rgb(0xCD5C5C)}, {"indigo", Rgb(0x4B0082)},
    {"ivory", Rgb(0xFFFFF0)}, {"khaki", Rgb(0xF0E68C)}, {"lavender", Rgb(0xE6E6FA)},
    {"lavenderblush", Rgb(0xFFF0F5)}, {"lawngreen", Rgb(0x7CFC00)}, {"lemonchiffon", Rgb(0xFFFACD)},
    {"lightblue", Rgb(0xADD8E6)}, {"lightcoral", Rgb(0xF08080)}, {"lightcyan", Rgb(0xE0FFFF)},
    {"lightgoldenrodyellow", Rgb(0xFAFAD2)}, {"lightgreen", Rgb(0x90EE90)}, {"lightgrey", Rgb(0xD3D3D3)},
    {"lightpink", Rgb(0xFFB6C1)}, {"lightsalmon", Rgb(0xFFA07A)}, {"lightseagreen", Rgb(0x20B2AA)},
    {"lightskyblue", Rgb(0x87CEFA)}, {"lightslategray", Rgb(0x778899)}, {"lightsteelblue", Rgb(0xB0C4DE)},
    {"lightyellow", Rgb(0xFFFFE0)}, {"lime", Rgb(0x00FF00)}, {"limegreen", Rgb(0x32CD32)},
    {"linen", Rgb(0xFAF0E6)}, {"magenta", Rgb(0xFF00FF)}, {"maroon", Rgb(0x800000)},
    {"mediumaquamarine", Rgb(0x66CDAA)}, {"mediumblue", Rgb(0x0000CD)}, {"mediumorchid", Rgb(0xBA55D3)},
    {"mediumpurple", Rgb(0x9370DB)}, {"mediumseagreen", Rgb(0x3CB371)}, {"mediumpurple", Rgb(0x9370DB)},
    {"mediumslateblue", Rgb(0x7B68EE)}, {"mediumspringgreen", Rgb(0x00FA9A)},
    {"mediumturquoise", Rgb(0x48D1CC)}, {"mediumvioletred", Rgb(0xC71585)}, {"midnightblue", Rgb(0x191970)},
    {"mintcream", Rgb(0xF5FFFA)}, {"mistyrose", Rgb(0xFFE4E1)}, {"moccasin", Rgb(0xFFE4B5)},
    {"navajowhite", Rgb(0xFFDEAD)}, {"navy", Rgb(0x000080)}, {"oldlace", Rgb(0xFDF5E6)},
    {"olive", Rgb(0x808000)}, {"olivedrab", Rgb(0x6B8E23)}, {"orange", Rgb(0xFFA500)},
    {"orangered", Rgb(0xFF4500)}, {"orchid", Rgb(0xDA70D6)}, {"palegoldenrod", Rgb(0xEEE8AA)},
    {"palegreen", Rgb(0x98FB98)}, {"paleturquoise", Rgb(0xAFEEEE)}, {"palevioletred", Rgb(0xDB7093)},
    {"papayawhip", Rgb(0xFFEFD5)}, {"peachpuff", Rgb(0xFFDAB9)}, {"peru", Rgb(0xCD853F)},
    {"pink", Rgb(0xFFC0CB)}, {"plum", Rgb(0xDDA0DD)}, {"powderblue", Rgb(0xB0E0E6)},
    {"purple", Rgb(0x800080)}, {"red", Rgb(0xFF0000)}, {"rosybrown", Rgb(0xBC8F8F)},
    {"royalblue", Rgb(0x4169E1)}, {"saddlebrown", Rgb(0x8B4513)}, {"salmon", Rgb(0xFA8072)},
    {"sandybrown", Rgb(0xF4A460)}, {"seagreen", Rgb(0x2E8B57)}, {"seashell", Rgb(0xFFF5EE)},
    {"sienna", Rgb(0xA0522D)}, {"silver", Rgb(0xC0C0C0)}, {"skyblue", Rgb(0x87CEEB)},
    {"slateblue", Rgb(0x6A5ACD)}, {"slategray", Rgb(0x708090)}, {"snow", Rgb(0xFFFAFA)},
    {"springgreen", Rgb(0x00FF7F)}, {"steelblue", Rgb(0x4682B4)}, {"tan", Rgb(0xD2B48C)},
    {"teal", Rgb(0x008080)}, {"thistle", Rgb(0xD8BFD8)}, {"tomato", Rgb(0xFF6347)},
    {"turquoise", Rgb(0x40E0D0)}, {"violet", Rgb(0xEE82EE)}, {"wheat", Rgb(0xF5DEB3)},
    {"white", Rgb(0xFFFFFF)}, {"whitesmoke", Rgb(0xF5F5F5)}, {"yellow", Rgb(0xFFFF00)},
    {"yellowgreen", Rgb(0x9ACD32)},
    // References to the system's colours, never plain RGB values.
    {"activeborder", SysColor(COLOR_ACTIVEBORDER)}, {"activecaption", SysColor(COLOR_ACTIVECAPTION)},
    {"appworkspace", SysColor(COLOR_APPWORKSPACE)}, {"background", SysColor(COLOR_BACKGROUND)},
    {"buttonface", SysColor(COLOR_BTNFACE)}, {"buttonhighlight", SysColor(COLOR_BTNHIGHLIGHT)},
    {"buttonshadow", SysColor(COLOR_BTNSHADOW)}, {"buttontext", SysColor(COLOR_BTNTEXT)},
    {"captiontext", SysColor(COLOR_CAPTIONTEXT)}, {"graytext", SysColor(COLOR_GRAYTEXT)},
    {"highlight", SysColor(COLOR_HIGHLIGHT)}, {"highlighttext", SysColor(COLOR_HIGHLIGHTTEXT)},
    {"inactiveborder", SysColor(COLOR_INACTIVEBORDER)}, {"inactivecaption", SysColor(COLOR_INACTIVECAPTION)},
    {"inactivecaptiontext", SysColor(COLOR_INACTIVECAPTIONTEXT)}, {"infobackground", SysColor(COLOR_INFOBK)},
    {"infotext", SysColor(COLOR_INFOTEXT)}, {"menu", SysColor(COLOR_MENU)}, {"menutext", SysColor(COLOR_MENUTEXT)},
    {"scrollbar", SysColor(COLOR_SCROLLBAR)}, {"threeddarkshadow", SysColor(COLOR_3DDKSHADOW)},
    {"threedface", SysColor(COLOR_BTNFACE)}, {"threedhighlight", SysColor(COLOR_BTNHIGHLIGHT)},
    {"threedlightshadow", SysColor(COLOR_3DLIGHT)}, {"threedshadow", SysColor(COLOR_BTNSHADOW)},
    {"window", SysColor(COLOR_WINDOW)}, {"windowframe", SysColor(COLOR_WINDOWFRAME)},
    {"windowtext", SysColor(COLOR_WINDOWTEXT)},
};
// Adding or removing an entry means changing this number too, so the table cannot lose a line
// unnoticed.
static_assert(std::size(NamedColours) == 169);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

String WithoutChars(const String& S, bool (*drop)(char))
{
    String out;
    for (char c : S)
        if (!drop(c)) out += c;
    return out;
}

// The -1 lets ParseColor tell a character that is no hex digit from the digit 0.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A font size in points from the value's leading number, decimals rounded
// ("9.5pt" is 10); 0 when the value does not begin with a usable size.
int PointSize(const String& AValue)
{
    size_t i = 0;
    // The whole part stops growing at 1e9, so even hundreds of digits stay a finite number, which
    // the upper limit below then refuses.
    double whole = 0;
    while (i < AValue.size() && AValue[i] >= '0' && AValue[i] <= '9') whole = std::min(whole * 10 + (AValue[i++] - '0'), 1e9);
    // Values such as "bold" or ".5pt" have no leading digit and give 0, which ApplyFont takes as
    // "keep the size". What follows the number is not looked at, so "12px" gives 12 just as "12pt"
    // does.
    if (i == 0) return 0;
    // Each further decimal weighs a tenth of the one before: "8.25" adds 2 * 0.1 and 5 * 0.01 to
    // 8, and the sum 8.25 rounds to 8.
    double fraction = 0, scale = 0.1;
    if (i < AValue.size() && AValue[i] == '.')
        for (++i; i < AValue.size() && AValue[i] >= '0' && AValue[i] <= '9'; ++i, scale /= 10)
            fraction += (AValue[i] - '0') * scale;
    // Larger than any font the system makes: not a size worth taking.
    constexpr double MaxPoints = 1638;
    // Halves round away from zero, so "0.5" becomes 1 and is accepted, while "0.4" becomes 0 and
    // is refused. The range is checked after rounding, which also keeps the cast to int within
    // bounds.
    const double size = std::round(whole + fraction);
    return size >= 1 && size <= MaxPoints ? static_cast<int>(size) : 0;
}

}  // namespace

// The casts to unsigned char matter where char is signed: without them bytes from 0x80 up would
// compare as negative and be trimmed like blanks.
TdxStyleSheetParser::TdxStyleSheetParser(const String& AText) : FLines(std::make_unique<TStringList>())
{
    // Blanks and control characters at both ends go; lines break at CR, LF or CRLF.
    size_t first = 0, last = AText.size();
    while (first < last && static_cast<unsigned char>(AText[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(AText[last - 1]) <= ' ') --last;
    // For text that is all blanks the first loop runs to the end and the second does not start, so
    // the length here is 0.
    FLines->SetText(AText.substr(first, last - first));
}

TdxStyleSheetParser::~TdxStyleSheetParser() = default;

// Only the start of each line is compared, so a selector also matches a line whose own selector is
// longer, and the earlier line wins. A line shorter than the selector simply fails to match. The
// line is returned in its original case.
String TdxStyleSheetParser::FindRule(const String& ASelector) const
{
    const String selector = UpperCase(ASelector);
    for (int i = 0; i < FLines->GetCount(); ++i) {
        const String line = FLines->Get(i);
        if (UpperCase(line).compare(0, selector.size(), selector) == 0) return line;
    }
    return "";
}

String TdxStyleSheetParser::GetPropertyValue(const String& ARule, const String& AName)
{
    if (AName.empty()) return "";
    // The search runs on upper-case copies, but the value is cut from ARule itself with the same
    // offsets, so UpperCase must not change the length of the text. In "a{color:red;}" the name
    // "COLOR:" is found at 2, the value starts at 8 and ends before the semicolon at 11, giving
    // "red".
    const String rule = UpperCase(ARule), name = UpperCase(AName);
    for (size_t at = rule.find(name); at != String::npos; at = rule.find(name, at + 1)) {
        size_t before = at;
        while (before > 0 && IsBlank(rule[before - 1])) --before;
        // A name at the very start of the text, with no brace or semicolon ahead of it, does not
        // count either; the search goes on one character further.
        if (before == 0 || (rule[before - 1] != '{' && rule[before - 1] != ';')) continue;
        const size_t start = at + name.size();
        size_t end = ARule.find(';', start);
        // The last declaration may lack its semicolon: in "a{color:red}" the brace ends the value.
        if (end == String::npos) end = ARule.find('}', start);
        if (end == String::npos) end = ARule.size();
        return ARule.substr(start, end - start);
    }
    return "";
}

String TdxStyleSheetParser::RuleWithoutBlanks(const String& ASelector) const
{
    // Blanks go only after the line is found, so ASelector must be spaced as it is in the sheet.
    // Blanks inside values go as well: "1px solid #FF0000" becomes "1pxsolid#FF0000".
    return WithoutChars(FindRule(ASelector), IsBlank);
}

void TdxStyleSheetParser::ApplyFont(TFont* AFont, const String& ASelector) const
{
    // With the blanks gone, "font-size : 9pt" also matches the names below, which have the colon
    // directly after the name.
    const String rule = RuleWithoutBlanks(ASelector);
    if (rule.empty()) return;
    if (const int size = PointSize(GetPropertyValue(rule, "FONT-SIZE:")); size > 0) AFont->SetSize(size);

    const String weight = UpperCase(GetPropertyValue(rule, "FONT-WEIGHT:"));
    // Only the one flag is added or removed, so the font's other styles stay. A missing value, or
    // another one such as "600", changes nothing.
    if (weight == "BOLD") AFont->SetStyle(AFont->GetStyle() + fsBold);
    if (weight == "NORMAL") AFont->SetStyle(AFont->GetStyle() - fsBold);

    const String decoration = UpperCase(GetPropertyValue(rule, "TEXT-DECORATION:"));
    if (decoration == "UNDERLINE") AFont->SetStyle(AFont->GetStyle() + fsUnderline);
    if (decoration == "NONE") AFont->SetStyle(AFont->GetStyle() - fsUnderline);

    // Unlike the weight and the decoration, the colour is not put in upper case: the keywords are
    // stored in lower case and compared exactly, so "RED" would not be found.
    const String colour = GetPropertyValue(rule, "COLOR:");
    TColor value = clNone;
    // Black and the system colours (negative as numbers) leave the font's colour.
    if (!colour.empty() && ParseColor(colour, value) && value > 0) AFont->SetColor(value);
}

// AColor comes in holding the caller's default and is replaced only when a colour was read; that
// is why the result of ParseColor can be ignored.
void TdxStyleSheetParser::GetBorderColor(TColor& AColor, const String& ASelector) const
{
    const String rule = RuleWithoutBlanks(ASelector);
    if (rule.empty()) return;
    // A width and line style may stand before a hex colour, since reading starts at the "#". A
    // keyword has no such mark and must be the whole value once single quotes are dropped.
    ParseColor(WithoutChars(GetPropertyValue(rule, "BORDER:"), [](char c) { return c == '\''; }), AColor);
}

bool TdxStyleSheetParser::ParseColor(const String& AText, TColor& AColor)
{
    // When found, the index lies inside the text, so the unsigned subtraction in the length check
    // below cannot wrap around.
    const size_t hash = AText.find('#');
    if (hash == String::npos) return FindNamedColor(AText, AColor);
    // A colour that cannot be read is no colour: the caller keeps its own.
    if (AText.size() - hash - 1 < 6) return false;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // Pair i starts at hash + 1 + 2 * i. For "#FF8C00" the pairs are FF, 8C and 00, giving
        // 255, 140 and 0.
        const int high = HexDigit(AText[hash + 1 + 2 * i]), low = HexDigit(AText[hash + 2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        parts[i] = high * 16 + low;
    }
    // Written only after all six digits were read, so "#12G456", which fails at its second pair,
    // leaves AColor untouched.
    AColor = static_cast<TColor>(RGB(parts[0], parts[1], parts[2]));
    return true;
}

bool TdxStyleSheetParser::FindNamedColor(const String& AText, TColor& AColor)
{
    // AColor is set only on a match, and ParseColor relies on this when it passes the result
    // straight on.
    for (const NamedColour& c : NamedColours)
        if (AText == c.Name) {
            AColor = c.Colour;
            return true;
        }
    return false;
}
