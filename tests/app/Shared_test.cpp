// The shared routines: text to number, splitting, geometry, bearings,
// attitudes, the scrambler, SQL text quoting and the fixed-caption boxes.
#include <cmath>
#include <memory>

#include "tests/app/AppFixture.h"

namespace {

using apptest::SeenBox;

// IsNumberText and TextToFloatOrZero answer different questions. In this table the first accepts a
// text that ends in a digit or a point, so "abc." passes but converts to 0, while " 3.5 " is
// refused yet converts to 3.5. A true answer is no promise of a usable value.
TEST(SharedText, NumberTexts)
{
    struct Case {
        const char* text;
        bool isNumber;
        double value;
    };
    const Case cases[] = {
        {"", false, 0},         {" ", false, 0},           {"3.5", true, 3.5},   {" 3.5 ", false, 3.5},
        {"-5.2", true, -5.2},   {"1e5", true, 100000},     {"12 m", false, 0},   {"abc.", true, 0},
        {"约3.5", true, 0},     {"3.5米", false, 0},       {"12.", true, 12},    {"1.2.3", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumberText(c.text), c.isNumber);
        EXPECT_DOUBLE_EQ(TextToFloatOrZero(c.text), c.value);
    }
}

TEST(SharedText, SplitBySpaceCutsAtEveryBlank)
{
    struct Case {
        const char* text;
        TResultArray parts;
    };
    // Blanks are not merged, so two in a row leave an empty part between them, and a blank at
    // either end leaves one there. A text of blanks alone gives the single part "0" instead.
    const Case cases[] = {
        {"   ", {"0"}},       {"", {"0"}},           {"a", {"a"}},           {"a  b", {"a", "", "b"}},
        {"a b ", {"a", "b", ""}}, {" a", {"", "a"}}, {"1.5 2 钻孔", {"1.5", "2", "钻孔"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitBySpace(c.text), c.parts) << "\"" << c.text << "\"";
}

TEST(SharedText, SqlTextDoublesEveryQuote)
{
    EXPECT_EQ(SqlText("ZK1"), "\"ZK1\"");
    EXPECT_EQ(SqlText("A\"B\"\""), "\"A\"\"B\"\"\"\"\"");
    EXPECT_EQ(SqlText(""), "\"\"");
}

TEST(SharedGeometry, AzimuthsOfTheCompassDirections)
{
    struct Case {
        double x1, y1, x2, y2, azimuth;
    };
    // Angles run clockwise from the positive y axis, so a step of (1, 0) is 90. Coincident points
    // have no direction but still give 270, the same as due west; a caller that must tell them
    // apart has to compare the points.
    const Case cases[] = {
        {0, 0, 0, 0, 270}, {0, 0, 1, 0, 90},  {0, 0, 0, 1, 0},    {0, 0, 0, -1, 180}, {0, 0, -1, 0, 270},
        {0, 0, 1, 1, 45},  {0, 0, 1, -1, 135}, {0, 0, -1, -1, 225}, {0, 0, -1, 1, 315}, {5, 5, 5 + 1e-12, 4, 180},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PointAzimuth(c.x1, c.y1, c.x2, c.y2), c.azimuth, 1e-9) << c.x2 << "," << c.y2;
        EXPECT_NEAR(VarPointAzimuth({c.x1, c.y1}, {c.x2, c.y2}), c.azimuth, 1e-9);
    }
}

TEST(SharedGeometry, DistancesAndArcs)
{
    // The arguments go x1, x2, y1, y2, unlike those of PointAzimuth. The differences here are 3
    // and 4, hence 5; read as two (x, y) pairs, the same numbers would give 1.
    EXPECT_DOUBLE_EQ(PointDistance(0, 3, 0, 4), 5);
    EXPECT_DOUBLE_EQ(VarPointDistance({1, 1}, {4, 5}), 5);
    // A bulge of 1 is a half circle over the chord.
    EXPECT_NEAR(ArcLengthFromBulge({0, 0}, {2, 0}, 1), M_PI, 1e-12);
    EXPECT_NEAR(ArcLengthFromBulge({0, 0}, {2, 0}, -1), M_PI, 1e-12);
    EXPECT_DOUBLE_EQ(ArcLengthFromBulge({0, 0}, {2, 0}, 0), 2);
    // The radius is chord * (1 + b * b) / (4 * b), here 2 * 2 / 4 = 1.
    EXPECT_NEAR(ArcRadiusFromBulge({0, 0}, {2, 0}, 1), 1, 1e-12);
    EXPECT_NEAR(ArcLengthFromRadius({0, 0}, {2, 0}, 1), M_PI, 1e-12);
    EXPECT_NEAR(ArcLengthFromRadius({0, 0}, {2, 0}, -1), M_PI, 1e-12);
}

TEST(SharedGeometry, BearingsAtEachQuadrantBoundary)
{
    TPointPrecision p;
    p.FormatAngle = "0.0";
    p.AngleResolution = 0.1;
    struct Case {
        double azimuth;
        const char* bearing;
    };
    // Angles count from north or south, so 90.2 becomes 180 - 90.2 = 89.8 east of south. Within
    // AngleResolution of an axis only its letter is given. Azimuths are not wrapped into 0 to 360
    // first: 370 goes through 360 - 370 = -10.
    const Case cases[] = {
        {0, "N"},           {0.05, "N"},          {45, "N45.0°E"},   {89.95, "E"},       {90, "E"},
        {90.2, "S89.8°E"},  {179.95, "S"},        {180, "S"},        {225, "S45.0°W"},   {269.95, "W"},
        {270, "W"},         {315, "N45.0°W"},     {359.99, "N"},     {360, "N"},         {-30, "N-30.0°E"},
        {370, "N-10.0°W"},
    };
    for (const Case& c : cases) EXPECT_EQ(AzimuthToBearing(c.azimuth, p), c.bearing) << c.azimuth;
    p.FormatAngle = "0";
    p.AngleResolution = 1;
    EXPECT_EQ(AttitudeText(60, 20, p), "N-30°E/NE∠20");
    EXPECT_EQ(AttitudeText(180, 45, p), "E/S∠45");
    EXPECT_EQ(AttitudeText(270, 5, p), "S/W∠5");
    // The strike is the dip direction less 90, here 310, which reads N50°W. The dip direction 400
    // itself matches no quadrant, so no letters follow the slash.
    EXPECT_EQ(AttitudeText(400, 10, p), "N50°W/∠10");
}

TEST(SharedGeometry, ApparentDipAgainstTheStrike)
{
    struct Case {
        int dipDirection, dip;
        double section;
        double degrees;
        bool negative;
    };
    // The size expected is atan(tan(dip) * sin(angle between section and strike)). A section that
    // descends with the bed gives a negative angle and sets Negative; one that climbs gives a
    // positive angle.
    const Case cases[] = {
        {90, 30, 0, 0, false},       // along the strike
        {90, 30, 90, -30, true},     // down the dip direction
        {90, 30, 270, 30, false},    // against it
        {90, 30, 180, 0, false},     // along the strike the other way
        {0, 45, 30, -40.893394649, true},   // strike angle 60: atan(sin 60)
    };
    for (const Case& c : cases) {
        TApparentDip d = ApparentDip(c.dipDirection, c.dip, c.section);
        EXPECT_NEAR(d.Dip * 180 / M_PI, c.degrees, 1e-6) << c.section;
        EXPECT_EQ(d.Negative, c.negative) << c.section;
    }
}

TEST(SharedScrambler, KeepsHighBitsAndUndoesItself)
{
    // The key character acts by its low bits only: A is 0x41, and XOR with 1 gives 0x40, which is
    // @. The whole code 0x31 would give p.
    EXPECT_EQ(ScrambleText("ABC", "1"), "@CB");
    EXPECT_EQ(ScrambleText("ABCD", "12"), "@@BF");
    for (const String& key : {String(""), String("k"), String("qrwtz40817MKPXS25936hdfjv")}) {
        for (const String& text : {String("secret password"), String("剖面数据"), String("")}) {
            const String once = ScrambleText(text, key);
            EXPECT_EQ(Length(once), Length(text));
            EXPECT_EQ(ScrambleText(once, key), text) << key;
            if (!text.empty()) {
                EXPECT_NE(once, text) << key;
            }
        }
    }
    // The empty key is the built-in one, not "no scrambling".
    EXPECT_NE(ScrambleText("abcdef", ""), ScrambleText("abcdef", "0"));
}

using SharedBoxes = apptest::AppFixture;

TEST_F(SharedBoxes, FixedCaptionBoxes)
{
    // Four answers serve five calls, because the unknown kind 'x' shows no box and returns 0.
    answers = {IDNO, IDCANCEL, IDOK, IDOK};
    EXPECT_EQ(ConfirmBox("删除？"), IDNO);
    EXPECT_EQ(ConfirmBoxCancel("保存？"), IDCANCEL);
    EXPECT_EQ(NoticeBox("坏了", 'e'), IDOK);
    EXPECT_EQ(NoticeBox("好了", 'I'), IDOK);
    EXPECT_EQ(NoticeBox("看不见", 'x'), 0);
    // 0x124 is Yes/No with a question icon and the second button as default; 0x223 is
    // Yes/No/Cancel with the third as default.
    const std::vector<SeenBox> expected = {
        {"提示", "删除？", 0x124}, {"提示", "保存？", 0x223}, {"警告", "坏了", 0x10}, {"提示", "好了", 0x40}};
    EXPECT_EQ(boxes, expected);
}

// The password derived from the stored values opens the template database;
// any other is refused.
TEST_F(SharedBoxes, TheDerivedPasswordOpensTheTemplate)
{
    for (const auto& [password, opens] : {std::pair<String, bool>{ProjectDatabasePassword(), true},
                                          {"wrong", false}, {"", false}}) {
        // A new owner for each password keeps the attempts apart: it frees its database component
        // at the end of the pass, so no open connection carries over.
        std::unique_ptr<TComponent> owner(new TComponent(nullptr));
        auto* db = new TDaoDatabase(owner.get());
        db->Loaded();
        db->SetDatabase(program + "data.mdb");
        db->SetDatabasePassword(password);
        bool opened = true;
        try {
            db->Connect();
        } catch (const Exception&) {
            opened = false;
        }
        EXPECT_EQ(opened, opens) << password;
    }
    EXPECT_EQ(ProjectDatabasePassword().size(), 20u);
}

}  // namespace

namespace {

TEST(WhereThingsLive, WhatTheProgramWritesGoesToTheUsersDataFolder)
{
    struct Case {
        std::optional<std::string> xdg;
        const char* folder;
    };
    // An absolute XDG_DATA_HOME is used as it stands, and a slash is added only where one is
    // missing, so the first two rows end alike.
    const Case cases[] = {
        {"/srv/用户数据", "/srv/用户数据/lorvane/"},
        {"/srv/data/", "/srv/data/lorvane/"},
        // Unset, empty or relative: the default under the home folder.
        {std::nullopt, "/home/甲/.local/share/lorvane/"},
        {"", "/home/甲/.local/share/lorvane/"},
        {"relative/data", "/home/甲/.local/share/lorvane/"},
    };
    testsupport::EnvScope home("HOME", "/home/甲");
    for (const Case& c : cases) {
        testsupport::EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(UserDataFolder(), c.folder) << c.xdg.value_or("(unset)");
        EXPECT_EQ(ProjectsFolder(), String(c.folder) + "Data/");
        EXPECT_EQ(ScriptFolder(), c.folder);
    }
}

}  // namespace
