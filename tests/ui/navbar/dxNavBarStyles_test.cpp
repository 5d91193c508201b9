/*
 * Checks the style objects themselves, without a bar. A style keeps its values together with a set
 * telling which of them were assigned, and reports a change through OnChange with a hint whether
 * to redraw or to recalculate. The collection of default styles holds twenty such styles, has them
 * filled by a callback standing for the view, and passes their changes on under its own name. The
 * tests follow that path from setter to mark to notice, then cover copying, resetting, and which
 * default styles count as changed and so get stored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "ui/navbar/dxNavBarStyles.h"

namespace {

// What one OnChange call brought, kept so that the tests can look at it after the setter has
// returned.
struct Notice {
    TObject* Sender;
    TdxNavBarChangeType Type;
};

// A new style has a usable value for everything, yet none counts as assigned; the two are tracked
// apart.
TEST(NavBarStyleTest, ANewStyle)
{
    TdxNavBarStyle style(nullptr);
    EXPECT_EQ(style.GetBackColor(), clWhite);
    EXPECT_EQ(style.GetBackColor2(), clWhite);
    EXPECT_EQ(style.GetAlphaBlending(), 255);
    EXPECT_EQ(style.GetAlphaBlending2(), 255);
    EXPECT_EQ(style.GetGradientMode(), gmHorizontal);
    EXPECT_EQ(style.GetHAlignment(), TdxBarStyleHAlignment::haLeft);
    EXPECT_EQ(style.GetVAlignment(), TdxBarStyleVAlignment::vaCenter);
    EXPECT_TRUE(style.GetAssignedValues().Empty());
}

// Font and picture ask for doRecalc, as they can change the room an element needs; the other
// values change only how it is painted. The case that alters the font through GetFont() calls no
// setter of the style, so the style has to listen to its own font.
TEST(NavBarStyleTest, EachSetterMarksItsValueAndTellsHowMuchToRedo)
{
    TFont bold;
    bold.SetStyle({fsBold});
    TPicture picture;
    TBitmap tile;
    // The bitmap gets a size so that the picture is not an empty one.
    tile.SetSize(2, 2);
    picture.Assign(&tile);
    struct Case {
        const char* What;
        std::function<void(TdxNavBarStyle&)> Set;
        TdxBarStyleAssignedValue Flag;
        TdxNavBarChangeType Type;
    };
    const Case cases[] = {
        {"alpha", [](TdxNavBarStyle& s) { s.SetAlphaBlending(150); }, savAlphaBlending, doRedraw},
        {"alpha 2", [](TdxNavBarStyle& s) { s.SetAlphaBlending2(0); }, savAlphaBlending2, doRedraw},
        {"colour", [](TdxNavBarStyle& s) { s.SetBackColor(clRed); }, savBackColor, doRedraw},
        {"colour 2", [](TdxNavBarStyle& s) { s.SetBackColor2(clOlive); }, savBackColor2, doRedraw},
        {"gradient", [](TdxNavBarStyle& s) { s.SetGradientMode(gmBackwardDiagonal); }, savGradientMode, doRedraw},
        {"across", [](TdxNavBarStyle& s) { s.SetHAlignment(TdxBarStyleHAlignment::haRight); }, savHAlignment,
         doRedraw},
        {"down", [](TdxNavBarStyle& s) { s.SetVAlignment(TdxBarStyleVAlignment::vaTop); }, savVAlignment, doRedraw},
        {"font", [&](TdxNavBarStyle& s) { s.SetFont(&bold); }, savFont, doRecalc},
        {"a change of the font itself", [](TdxNavBarStyle& s) { s.GetFont()->SetSize(14); }, savFont, doRecalc},
        {"picture", [&](TdxNavBarStyle& s) { s.SetImage(&picture); }, savImage, doRecalc},
    };
    for (const Case& c : cases) {
        // A new style for each case, because the set of assigned values must equal exactly the one
        // flag; marks left by an earlier case would break that.
        TdxNavBarStyle style(nullptr);
        std::vector<Notice> notices;
        style.OnChange = [&](TObject* Sender, TdxNavBarChangeType AType) { notices.push_back({Sender, AType}); };
        c.Set(style);
        EXPECT_EQ(style.GetAssignedValues(), TdxBarStyleAssignedValues({c.Flag})) << c.What;
        // Without this stop, back() would be called on an empty vector. Only the last notice is
        // examined, so a setter may send more than one.
        ASSERT_FALSE(notices.empty()) << c.What;
        EXPECT_EQ(notices.back().Sender, &style) << c.What;
        EXPECT_EQ(notices.back().Type, c.Type) << c.What;
    }
}

// Setting an equal value neither notifies nor marks it as assigned. Setting clWhite on a new style
// therefore leaves the colour unassigned, and only SetAssignedValues can mark it without a change
// of value.
TEST(NavBarStyleTest, SettingTheCurrentValueDoesNothing)
{
    TdxNavBarStyle style(nullptr);
    int notices = 0;
    style.OnChange = [&](TObject*, TdxNavBarChangeType) { ++notices; };
    style.SetBackColor(clWhite);
    style.SetAlphaBlending(255);
    style.SetGradientMode(gmHorizontal);
    style.SetHAlignment(TdxBarStyleHAlignment::haLeft);
    style.SetAssignedValues({});
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(style.GetAssignedValues().Empty());
    // The mark alone changes here, with no picture set, and that still counts as one change.
    style.SetAssignedValues({savImage});
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(style.GetAssignedValues(), TdxBarStyleAssignedValues({savImage}));
}

TEST(NavBarStyleTest, AssignCopiesEveryValueAndTheAssignedOnesLast)
{
    TdxNavBarStyle source(nullptr);
    source.SetBackColor(clBlack);
    source.SetBackColor2(clGray);
    source.SetGradientMode(gmBackwardDiagonal);
    source.GetFont()->SetStyle({fsBold});
    source.GetFont()->SetColor(clWhite);
    source.SetAlphaBlending(150);
    // The setters above have marked their values as well. This narrows the set to the two colours,
    // so that the source also holds values, such as the blending of 150, that are not marked.
    source.SetAssignedValues({savBackColor, savBackColor2});

    TdxNavBarStyle copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.GetBackColor(), clBlack);
    EXPECT_EQ(copy.GetBackColor2(), clGray);
    EXPECT_EQ(copy.GetGradientMode(), gmBackwardDiagonal);
    EXPECT_EQ(copy.GetAlphaBlending(), 150);
    EXPECT_EQ(copy.GetFont()->GetStyle(), TFontStyles({fsBold}));
    EXPECT_EQ(copy.GetFont()->GetColor(), clWhite);
    // If the marks were not copied last, copying the values through setters could leave gradient,
    // font and blending marked too.
    EXPECT_EQ(copy.GetAssignedValues(), TdxBarStyleAssignedValues({savBackColor, savBackColor2}));

    // Anything but a style cannot be assigned, and the style stays as it was.
    TdxNavBarDefaultStyles other(nullptr, nullptr);
    try {
        copy.Assign(&other);
        // Reached only when Assign does not throw.
        FAIL() << "assigned";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TdxNavBarDefaultStyles to a TdxNavBarStyle");
    }
    EXPECT_EQ(copy.GetBackColor(), clBlack);
}

// Values, font and marks all go back together. A reset that restored the values but kept the marks
// would leave the style claiming white as its own choice.
TEST(NavBarStyleTest, ResetToDefaultsGivesTheBaseValuesAndForgetsWhatWasSet)
{
    TdxNavBarStyle style(nullptr);
    style.SetBackColor(clRed);
    style.SetAlphaBlending2(10);
    style.GetFont()->SetName("黑体");
    style.GetFont()->SetStyle({fsItalic});
    style.SetHAlignment(TdxBarStyleHAlignment::haCenter);
    style.ResetToDefaults();
    EXPECT_EQ(style.GetBackColor(), clWhite);
    EXPECT_EQ(style.GetAlphaBlending2(), 255);
    EXPECT_EQ(style.GetFont()->GetName(), "MS Sans Serif");
    EXPECT_EQ(style.GetFont()->GetHeight(), -11);
    EXPECT_EQ(style.GetFont()->GetColor(), clWindowText);
    EXPECT_TRUE(style.GetFont()->GetStyle().Empty());
    EXPECT_EQ(style.GetHAlignment(), TdxBarStyleHAlignment::haLeft);
    EXPECT_TRUE(style.GetAssignedValues().Empty());
}

// A view that gives style i the colour RGB(i, 0, 0).
class DefaultStylesTest : public ::testing::Test {
protected:
    // The callback runs when the defaults are reset. It records the index it was asked for and
    // adds base to it, so a test can change base and see which styles were filled again.
    DefaultStylesTest()
        : styles(nullptr, [this](int AIndex, TdxBaseNavBarStyle* AStyle) {
              asked.push_back(AIndex);
              AStyle->ResetToDefaults();
              AStyle->SetBackColor(static_cast<TColor>(RGB(AIndex + base, 0, 0)));
          })
    {
        styles.OnChange = [this](TObject* Sender, TdxNavBarChangeType AType) { notices.push_back({Sender, AType}); };
    }
    int base = 0;
    std::vector<int> asked;
    std::vector<Notice> notices;
    // Declared last on purpose: members are built in order and destroyed in reverse, so the base
    // and the vectors that the callbacks use exist for as long as the styles do.
    TdxNavBarDefaultStyles styles;
};

TEST_F(DefaultStylesTest, TwentyStylesTakeTheirViewsValuesQuietly)
{
    EXPECT_EQ(styles.Count(), 20);
    styles.ResetDefaults(false);
    ASSERT_EQ(asked.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(asked[i], i);
    // The pane header is the last of the twenty, so its index 19 becomes RGB(19, 0, 0).
    EXPECT_EQ(styles.GetStyle(TdxNavBarDefaultStyles::NavigationPaneHeader)->GetBackColor(), RGB(19, 0, 0));
    EXPECT_TRUE(notices.empty()) << "a reset tells nothing; the bar recalculates after it";
    // The callback uses the ordinary setter, so the reset itself has to hold back the notices and
    // mark each style as default again.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(styles.IsStyleStored(i)) << i;
}

TEST_F(DefaultStylesTest, AChangedStyleIsStoredAndKeptByAResetOfDefaultsOnly)
{
    styles.ResetDefaults(false);
    TdxNavBarDefaultStyle* hint = styles.GetStyle(TdxNavBarDefaultStyles::Hint);
    hint->SetBackColor(clYellow);
    ASSERT_EQ(notices.size(), 1u);
    // The sender is the collection and not the hint style that was changed.
    EXPECT_EQ(notices[0].Sender, &styles);
    EXPECT_EQ(notices[0].Type, doRedraw);
    EXPECT_TRUE(styles.IsStyleStored(TdxNavBarDefaultStyles::Hint));

    base = 100;   // the view's values changed
    asked.clear();
    styles.ResetDefaults(true);
    // Twenty styles less the changed hint, which is passed over without asking the view.
    EXPECT_EQ(asked.size(), 19u);
    EXPECT_EQ(hint->GetBackColor(), clYellow);
    // Item has index 13, and with base at 100 the view now gives 113.
    EXPECT_EQ(styles.GetStyle(TdxNavBarDefaultStyles::Item)->GetBackColor(), RGB(113, 0, 0));
    // Kept, and still its own: marked default it would be left out of the
    // next form stream and its values lost.
    EXPECT_TRUE(styles.IsStyleStored(TdxNavBarDefaultStyles::Hint)) << "a changed style stays changed";

    // Yellow is already the colour, so only the change to aqua on the next line alters the style.
    hint->SetBackColor(clYellow);
    hint->SetBackColor(clAqua);
    styles.ResetDefaults(false);   // a change of view resets all twenty
    // The hint has index 12, so 100 + 12 gives 112: with false, even a changed style is filled
    // again.
    EXPECT_EQ(hint->GetBackColor(), RGB(112, 0, 0));
}

// Each style takes the values of the one at the same index, and values taken over this way count
// as changed, so the style is stored.
TEST_F(DefaultStylesTest, AssignTakesStyleByStyle)
{
    TdxNavBarDefaultStyles other(nullptr, nullptr);
    other.GetStyle(3)->SetBackColor(clTeal);
    styles.Assign(&other);
    EXPECT_EQ(styles.GetStyle(3)->GetBackColor(), clTeal);
    EXPECT_TRUE(styles.IsStyleStored(3));
    // A single style of another class can be given to one index; its values end up in the default
    // style there.
    TdxNavBarStyle single(nullptr);
    single.SetGradientMode(gmVertical);
    styles.SetStyle(TdxNavBarDefaultStyles::Button, &single);
    EXPECT_EQ(styles.GetStyle(TdxNavBarDefaultStyles::Button)->GetGradientMode(), gmVertical);
}

}  // namespace
