/*
 * Feeds small style sheets to the parser and compares what comes out with tables of expected
 * values. The sheet goes in through the constructor; the font and border calls then look up a rule
 * by its selector and write into the caller's font or colour variable. Property values and colour
 * keywords are checked through static calls that need no parser object.
 */
#include <gtest/gtest.h>

#include "ui/navbar/dxStyleSheetParser.h"

namespace {

// One rule applied to a fresh font. Selector is passed with its trailing blank, which takes part
// in the match: "BODY " is not found in a sheet that reads "BODY, TD {".
struct FontCase {
    const char* What;
    const char* Sheet;
    const char* Selector;
    int Size;          // the font starts at 12 points
    bool Bold, Underline;
    TColor Colour;     // the font starts in clWindowText
};

TEST(StyleSheetParserTest, FontsFromOneLineRules)
{
    // Sizes are rounded to whole points: 9.5 gives 10 and 9.25 gives 9. An expected size of 12 or
    // colour of clWindowText means the rule had to leave that part of the font alone.
    const FontCase cases[] = {
        {"size and colour", "BODY {font-size: 8pt; color: #215DC6}", "BODY ", 8, false, false, RGB(0x21, 0x5D, 0xC6)},
        {"decimal size rounds", "BODY {font-size: 9.5pt}", "BODY ", 10, false, false, clWindowText},
        {"decimal size rounds down", "BODY {font-size: 9.25pt}", "BODY ", 9, false, false, clWindowText},
        {"a size without digits", "BODY {font-size: small}", "BODY ", 12, false, false, clWindowText},
        {"digits not at the start", "BODY {font-size: x-10}", "BODY ", 12, false, false, clWindowText},
        {"a size beyond any font", "BODY {font-size: 99999999999pt}", "BODY ", 12, false, false, clWindowText},
        {"black leaves the colour", "BODY {color: black}", "BODY ", 12, false, false, clWindowText},
        {"#000000 too", "BODY {color: #000000}", "BODY ", 12, false, false, clWindowText},
        {"keywords are lower case", "BODY {color: Blue}", "BODY ", 12, false, false, clWindowText},
        {"a keyword", "BODY {color: navy}", "BODY ", 12, false, false, RGB(0, 0, 0x80)},
        {"a system colour leaves it", "BODY {color: highlight}", "BODY ", 12, false, false, clWindowText},
        {"colour after background-color", "A {background-color: #6375D6; color: #FFFFFF}", "A ", 12, false, false,
         RGB(255, 255, 255)},
        {"background-color alone is no colour", "A {background-color: #6375D6}", "A ", 12, false, false,
         clWindowText},
        {"bold", "A {font-weight: bold}", "A ", 12, true, false, clWindowText},
        {"underline", "A:HOVER {text-decoration: underline}", "A:HOVER ", 12, false, true, clWindowText},
        {"selector needs its blank", "BODY, TD {font-size: 9pt}", "BODY ", 12, false, false, clWindowText},
        {"selector case does not matter", "body {font-size: 7pt}", "BODY ", 7, false, false, clWindowText},
        {"the first of two rules", "BODY {font-size: 7pt}\r\nBODY {font-size: 9pt}", "BODY ", 7, false, false,
         clWindowText},
        {"only the first line of a rule", "BODY {\n  font-size: 9pt;\n}", "BODY ", 12, false, false, clWindowText},
        {"leading blank lines go", "\r\n\r\n  BODY {font-size: 6pt}", "BODY ", 6, false, false, clWindowText},
        // Colours that cannot be read are no colours; the rest of the rule still applies.
        {"short hex", "BODY {font-size: 8pt; color: #21}", "BODY ", 8, false, false, clWindowText},
        {"not hex", "BODY {color: #ZZ5DC6; font-weight: bold}", "BODY ", 12, true, false, clWindowText},
        {"a lone hash", "BODY {color: #}", "BODY ", 12, false, false, clWindowText},
    };
    for (const FontCase& c : cases) {
        // A new font for each row keeps one rule's bold or colour from leaking into the next.
        TFont font;
        font.SetSize(12);
        font.SetColor(clWindowText);
        TdxStyleSheetParser parser(c.Sheet);
        // Malformed values such as 99999999999pt must be ignored rather than raised. An exception
        // here ends the test at this row, so the later rows are not tried.
        ASSERT_NO_THROW(parser.ApplyFont(&font, c.Selector)) << c.What;
        EXPECT_EQ(font.GetSize(), c.Size) << c.What;
        EXPECT_EQ(font.GetStyle().Contains(fsBold), c.Bold) << c.What;
        EXPECT_EQ(font.GetStyle().Contains(fsUnderline), c.Underline) << c.What;
        EXPECT_EQ(font.GetColor(), c.Colour) << c.What;
    }
}

TEST(StyleSheetParserTest, NormalWeightAndNoDecorationTakeStylesAway)
{
    TFont font;
    // Italic is set as a control: normal has to remove bold and none has to remove underline, but
    // italic, which the rule does not mention, must survive.
    font.SetStyle({fsBold, fsUnderline, fsItalic});
    TdxStyleSheetParser("A {font-weight: normal; text-decoration: none}").ApplyFont(&font, "A ");
    EXPECT_EQ(font.GetStyle(), TFontStyles({fsItalic}));
}

TEST(StyleSheetParserTest, BorderColour)
{
    // The selector passed below has no trailing blank, unlike in the font cases. A colour of four
    // hex digits yields nothing, and the property must be border itself, not border-color.
    struct Case {
        const char* Sheet;
        TColor Colour;
    };
    const Case cases[] = {
        {".LEARNABOUTBOX {border: 1px solid #C6D3F7}", RGB(0xC6, 0xD3, 0xF7)},
        {".learnaboutbox {border: '1px solid #C6D3F7'}", RGB(0xC6, 0xD3, 0xF7)},
        {".LEARNABOUTBOX {border: 1px solid #C6D3}", clNone},
        {".LEARNABOUTBOX {border-color: #C6D3F7}", clNone},
        {".LEARNABOUTBOX {border: 1px solid white}", clNone},   // "1pxsolidwhite" is no keyword
        {"BODY {border: #C6D3F7}", clNone},
    };
    for (const Case& c : cases) {
        // A row with no usable colour expects this starting value back.
        TColor colour = clNone;
        TdxStyleSheetParser(c.Sheet).GetBorderColor(colour, ".LEARNABOUTBOX");
        EXPECT_EQ(colour, c.Colour) << c.Sheet;
    }
}

TEST(StyleSheetParserTest, PropertyValues)
{
    // Name includes the colon and matches in either case, but has to start a property: COLOR: is
    // not found inside background-color:, nor when a blank precedes the colon. The value keeps its
    // case and ends at a semicolon, a closing brace or the end of the text.
    struct Case {
        const char* Rule;
        const char* Name;
        const char* Value;
    };
    const Case cases[] = {
        {"A{x:1;color:Red;y:2}", "COLOR:", "Red"},
        {"A{color:Red}", "color:", "Red"},
        {"A{ color :Red", "COLOR:", ""},
        {"A{ color:Red", "COLOR:", "Red"},
        {"A{background-color:Red}", "COLOR:", ""},
        {"A{font-size:8pt", "FONT-SIZE:", "8pt"},
        {"A{font-size:8pt}", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TdxStyleSheetParser::GetPropertyValue(c.Rule, c.Name), c.Value) << c.Rule << " " << c.Name;
}

TEST(StyleSheetParserTest, ColourKeywords)
{
    // Names match in lower case, so Red is not found and the colour stays clNone. System names
    // give the system colour constants instead of fixed RGB values: threedface is clBtnFace.
    struct Case {
        const char* Name;
        bool Found;
        TColor Colour;
    };
    const Case cases[] = {
        {"aliceblue", true, RGB(0xF0, 0xF8, 0xFF)},
        {"mediumpurple", true, RGB(0x93, 0x70, 0xDB)},
        {"yellowgreen", true, RGB(0x9A, 0xCD, 0x32)},
        {"threedface", true, clBtnFace},
        {"windowtext", true, clWindowText},
        {"infobackground", true, clInfoBk},
        {"Red", false, clNone},
        {"", false, clNone},
    };
    for (const Case& c : cases) {
        TColor colour = clNone;
        EXPECT_EQ(TdxStyleSheetParser::FindNamedColor(c.Name, colour), c.Found) << c.Name;
        EXPECT_EQ(colour, c.Colour) << c.Name;
    }
}

}  // namespace
