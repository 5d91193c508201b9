#pragma once
// The plain routines every part of the program shares: where things live,
// text-to-number and text-splitting routines, the three fixed-caption
// message boxes, the plane geometry of section lines and the nibble
// scrambler that derives the project database's password.

#include <array>
#include <vector>

#include "platform/rtl/System.h"

struct TPointPrecision;

using TResultArray = std::vector<String>;

// ---- where things live ------------------------------------------------------------------
// The program folder holds only what ships and is read; it may be
// read-only after an install. What the program writes goes to the user's
// data folder: $XDG_DATA_HOME/lorvane, else ~/.local/share/lorvane. Each
// answer ends with '/'.
String UserDataFolder();
// The project folders, one per project.
String ProjectsFolder();
// The scripts the commands write for the drawing program.
String ScriptFolder();

// ---- text routines ------------------------------------------------------------------------
// True when the text's last character is a digit or '.'.
bool IsNumberText(const String& Text);
// The number the text holds; 0 for a text that is no number.
double TextToFloatOrZero(const String& Text);
// The text cut at every single blank; "0" alone for a blank text.
TResultArray SplitBySpace(const String& Text);
// A user text as an SQL text literal: in double quotes, each '"' doubled.
String SqlText(const String& Text);

// ---- fixed-caption message boxes ------------------------------------------------------------
int ConfirmBox(const String& Text);
int ConfirmBoxCancel(const String& Text);
int NoticeBox(const String& Text, char Kind);

// ---- geometry -----------------------------------------------------------------------------
using TPointArray = std::array<double, 2>;
// The distance of (a1, b1) and (a2, b2): both x first, then both y.
double PointDistance(double a1, double a2, double b1, double b2);
double VarPointDistance(const TPointArray& p, const TPointArray& q);
double ArcLengthFromBulge(const TPointArray& p, const TPointArray& q, double bulge);
double ArcRadiusFromBulge(const TPointArray& p, const TPointArray& q, double bulge);
double ArcLengthFromRadius(const TPointArray& p, const TPointArray& q, double r);
double PointAzimuth(double x1, double y1, double x2, double y2);
double VarPointAzimuth(const TPointArray& p, const TPointArray& q);
// The azimuth as a bearing ("N30°E"), its degrees in the angle format and
// compared with the quarters at the angle resolution of Precision.
String AzimuthToBearing(double Azimuth, const TPointPrecision& Precision);
struct TApparentDip {
    double Dip = 0;       // radians
    bool Negative = false;
};
TApparentDip ApparentDip(int DipDirection, int Dip, double SectionAzimuth);
String AttitudeText(int DipDirection, int Dip, const TPointPrecision& Precision);

// ---- scrambler ------------------------------------------------------------------------------
String ScrambleText(const String& Text, const String& Key);
// The project database's password, derived from the stored scrambled text and key.
String ProjectDatabasePassword();
