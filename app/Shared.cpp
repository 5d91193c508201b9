// The shared routines.
#include "app/Shared.h"

#include <cmath>
#include <cstdlib>

#include "app/DatabaseKey.h"
#include "app/Settings.h"
#include "platform/classes/Strings.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShlObj.h"

// ---- text routines ------------------------------------------------------------------------

bool IsNumberText(const String& Text)
{
    // The last character of an empty text may not be read.
    if (Text.empty()) return false;
    const char last = Text.back();
    // A quick test, not a parse: "3.5" and "abc." pass, "5m" and "3 " do not. TextToFloatOrZero
    // therefore trims first and converts afterwards.
    return (last >= '0' && last <= '9') || last == '.';
}

double TextToFloatOrZero(const String& Text)
{
    if (!IsNumberText(Trim(Text))) return 0;
    // A text that only ends like a number ("约3.5", "abc.") is no number
    // either: it counts as 0 rather than stopping the command that reads it.
    double value = 0;
    return TryStrToFloat(Trim(Text), value) ? value : 0;
}

TResultArray SplitBySpace(const String& Text)
{
    // Callers get at least one element, and one that reads as a number.
    if (Trim(Text).empty()) return {"0"};
    TResultArray out;
    size_t start = 0;
    // Blanks are not merged: "a  b" with two blanks gives "a", "" and "b", and a trailing blank
    // gives an empty last piece.
    for (size_t blank = Text.find(' '); blank != String::npos; blank = Text.find(' ', start)) {
        out.push_back(Text.substr(start, blank - start));
        start = blank + 1;
    }
    out.push_back(Text.substr(start));
    return out;
}

String SqlText(const String& Text)
{
    // For example, 5" pipe becomes "5"" pipe", so a quote in the text cannot end the literal
    // early.
    return "\"" + StringReplace(Text, "\"", "\"\"", {rfReplaceAll}) + "\"";
}

// ---- message boxes ------------------------------------------------------------------------

int ConfirmBox(const String& Text)
{
    // The second button, No, is the default, so pressing Enter by habit does not confirm.
    return MessageBox(nullptr, Text, "提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

int ConfirmBoxCancel(const String& Text)
{
    // Here the default is the third button, Cancel.
    return MessageBox(nullptr, Text, "提示", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
}

int NoticeBox(const String& Text, char Kind)
{
    switch (Kind) {
    case 'E': case 'e': return MessageBox(nullptr, Text, "警告", MB_OK | MB_ICONSTOP);
    case 'I': case 'i': return MessageBox(nullptr, Text, "提示", MB_OK | MB_ICONINFORMATION);
    // An unknown kind shows nothing and answers 0.
    default: return 0;
    }
}

// ---- geometry -----------------------------------------------------------------------------

double PointDistance(double a1, double a2, double b1, double b2)
{
    return std::sqrt((a1 - a2) * (a1 - a2) + (b1 - b2) * (b1 - b2));
}

double VarPointDistance(const TPointArray& p, const TPointArray& q)
{
    return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]));
}

double ArcLengthFromBulge(const TPointArray& p, const TPointArray& q, double bulge)
{
    const double c = VarPointDistance(p, q);
    // A straight segment: the formula below would divide by the sine of 0.
    if (bulge == 0) return c;
    // The bulge is the tangent of a quarter of the arc's angle; its sign only gives the direction
    // of turn. With chord 2 and bulge 1 the angle is pi, the radius 1 and the length pi.
    const double theta = 4 * std::atan(std::fabs(bulge));
    const double r = c / 2 / std::sin(theta / 2);
    return r * theta;
}

double ArcRadiusFromBulge(const TPointArray& p, const TPointArray& q, double bulge)
{
    // The same radius as in ArcLengthFromBulge, with half the angle written as twice the
    // arctangent. The bulge must not be 0, as a straight segment has no radius.
    return VarPointDistance(p, q) / 2 / std::sin(2 * std::atan(std::fabs(bulge)));
}

double ArcLengthFromRadius(const TPointArray& p, const TPointArray& q, double r)
{
    const double c = VarPointDistance(p, q);
    // Gives the shorter of the two arcs over the chord. The chord may not exceed the diameter, or
    // the arcsine has no value.
    return std::fabs(r * 2 * std::asin(c / (2 * r)));
}

double PointAzimuth(double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    // Points level in y lie due east or west; two coinciding points fall into the second case and
    // give 270.
    if (std::fabs(dy) < 1e-8) return dx > 0 ? 90 : 270;
    // With dx as the first argument the angle runs clockwise from the y axis. From (0, 0) to (-1,
    // 1) it is -45, which the next step turns into 315.
    double a = std::atan2(dx, dy) * 180 / M_PI;
    if (dx < 0) a += 360;
    return a;
}

double VarPointAzimuth(const TPointArray& p, const TPointArray& q)
{
    return PointAzimuth(p[0], p[1], q[0], q[1]);
}

String AzimuthToBearing(double x, const TPointPrecision& Precision)
{
    // Equality means within one step of the angle format. With whole degrees, 89.5 counts as 90
    // and reads "E" instead of "N90°E".
    auto cmp = [&](double b) { return CompareValue(x, b, Precision.AngleResolution); };
    auto text = [&](const char* head, double number, const char* tail) {
        return String(head) + FormatFloat(Precision.FormatAngle, number) + "°" + tail;
    };
    if (cmp(0) == 0) return "N";
    // The order of the tests matters: each range relies on the smaller angles having been answered
    // already. 210 reaches the third quarter and gives "S30°W".
    if (cmp(90) < 0) return text("N", x, "E");
    if (cmp(90) == 0) return "E";
    if (cmp(180) < 0) return text("S", 180 - x, "E");
    if (cmp(180) == 0) return "S";
    if (cmp(270) < 0) return text("S", x - 180, "W");
    if (cmp(270) == 0) return "W";
    // Tested before the last quarter, so that an angle just below 360 reads "N".
    if (cmp(360) == 0) return "N";
    return text("N", 360 - x, "W");
}

TApparentDip ApparentDip(int DipDirection, int Dip, double SectionAzimuth)
{
    TApparentDip r;
    const double c = std::fabs(SectionAzimuth - DipDirection);
    // True when the section runs within 90 degrees of the dip direction. The part above 270 covers
    // the wrap at north: section 350 and dip direction 10 differ by 340.
    r.Negative = c > 270 || c < 90;
    // The angle between section and strike, folded into 0 to 90 by the loop below; 350 goes to 170
    // and then to 10.
    double d = std::fabs(SectionAzimuth - (DipDirection - 90));
    while (d > 90) d = std::fabs(180 - d);
    // Along the strike the sine is 0 and the layer looks level; square to it the full dip shows.
    const double a = std::atan(std::tan(Dip * M_PI / 180) * std::sin(d * M_PI / 180));
    r.Dip = r.Negative ? -a : a;
    return r;
}

String AttitudeText(int DipDirection, int Dip, const TPointPrecision& Precision)
{
    String name;
    const int d = DipDirection;
    // Whole degrees leave no gaps between the ranges; a direction outside 0 to 360 gets no name.
    if (d == 0 || d == 360) name = "N";
    else if (d >= 1 && d <= 89) name = "NE";
    else if (d == 90) name = "E";
    else if (d >= 91 && d <= 179) name = "SE";
    else if (d == 180) name = "S";
    else if (d >= 181 && d <= 269) name = "SW";
    else if (d == 270) name = "W";
    else if (d >= 271 && d <= 359) name = "NW";
    // The strike is the dip direction less 90: direction 120 with dip 45 gives "N30°E/SE∠45" in
    // the whole-degree format.
    return AzimuthToBearing(DipDirection - 90, Precision) + "/" + name + "∠" + IntToStr(Dip);
}

// ---- scrambler ------------------------------------------------------------------------------

String ScrambleText(const String& Text, const String& Key)
{
    // Serves no stored data: only a caller that passes no key meets it.
    static const char* const kDefaultKey = "LorvaneSectionWorkspaceDefaultKey2011Tarnwk";
    // Works on code points, so a character of several bytes uses one step of the key. The key must
    // not be empty, since the loop takes a remainder by its length.
    const std::u32string key = ToCodePoints(Key.empty() ? String(kDefaultKey) : Key);
    std::u32string text = ToCodePoints(Text);
    size_t k = 0;
    for (char32_t& c : text) {
        // Only the low four bits change, by exclusive or with the key, so a second run with the
        // same key restores the text. 0x61 with key 0x33 becomes 0x62.
        c = (c & ~char32_t(0xF)) | ((c ^ key[k]) & 0xF);
        k = (k + 1) % key.size();
    }
    return FromCodePoints(text);
}

String ProjectDatabasePassword()
{
    return ScrambleText(kStoredPasswordScrambled, kStoredPasswordKey);
}

// ---- where things live ------------------------------------------------------------------

String UserDataFolder()
{
    // Where the drawing program's Run-script dialog looks for the scripts too.
    return IncludeTrailingPathDelimiter(ShellSpecialFolderPath(CSIDL_LOCAL_APPDATA)) + "lorvane/";
}

String ProjectsFolder()
{
    // UserDataFolder already ends with the delimiter, so the name is simply appended.
    return UserDataFolder() + "Data/";
}

String ScriptFolder()
{
    return UserDataFolder();
}
