// A navigation bar's own published values, its default styles and its style
// items, as a form stream keeps them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/classes/Filer.h"
#include "tests/platform/graphics/StreamedPictures.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/navbar/NavBarFixture.h"
#include "ui/navbar/dxNavBarStyles.h"

namespace {

using testsupport::ExpectDamageRefused;
using testsupport::SetAllAway;
using testsupport::StoredPaths;
using testsupport::Values;

// Each test starts from a form holding one bar with two style items and a group. Written streams
// that form to bytes, ReadBack loads bytes into a second form, and the tests compare the two bars
// or search the bytes in between. Bar belongs to the first form and a bar from ReadBack to Other,
// so two bars of the same name can exist side by side.
class NavBarPublishedTest : public NavBarFormTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because the lines below need its Form as the bar's owner and
        // parent.
        NavBarFormTest::SetUp();
        ShowForm();
        Bar = new TdxNavBar(Form);
        // ReadBack finds the bar in the new form by this name, so the two must stay the same.
        Bar->SetName("nbMain");
        Bar->SetParent(Form);
        // A stream refers to a style item by its name, so both need one before a reference to them
        // can be written and found again. The damage test also relies on these exact names.
        for (const char* name : {"stStyle0", "stStyle1"}) Bar->GetStyles()->Add()->SetName(name);
        TdxNavBarGroup* group = Bar->GetGroups()->Add();
        group->SetName("bgWork");
    }
    void TearDown() override
    {
        // The form read back is destroyed before the base fixture takes its own things down. Left
        // to the member's destructor it would live on past that point.
        Other.reset();
        NavBarFormTest::TearDown();
    }
    TdxNavBarStyleItem* StyleItem(int AIndex) const { return Bar->GetStyles()->Items(AIndex); }
    String Written()
    {
        // The whole form is written, not just the bar, so the bytes also carry the bar's style
        // items and group. Each call makes a new stream from the present state, so a change made
        // after a call shows only in the next one.
        TStringStream stream;
        stream.WriteComponent(Form);
        return stream.GetDataString();
    }
    // The bar the bytes give a new form.
    TdxNavBar* ReadBack(const String& ABytes)
    {
        // Replacing Other destroys the form of an earlier call, and with it any bar that call
        // returned. The result is null if no component named nbMain came out of the stream or if
        // it is not a navigation bar, which is why callers assert on it first.
        Other.reset(new TForm(nullptr));
        TStringStream stream(ABytes);
        stream.ReadComponent(Other.get());
        return dynamic_cast<TdxNavBar*>(Other->FindComponent("nbMain"));
    }
    // This is a plain byte search over the whole stream: it does not tell which component a match
    // belongs to, so callers pass a path, or a path with its value, that is telling enough by
    // itself.
    static bool Holds(const String& ABytes, const String& AText) { return ABytes.find(AText) != String::npos; }

    TdxNavBar* Bar = nullptr;
    std::unique_ptr<TForm> Other;
};

std::map<String, String> AsMap(const std::vector<std::pair<String, String>>& AValues)
{
    // Keyed by path, a value can be looked up without regard to the order in which the properties
    // are listed.
    return {AValues.begin(), AValues.end()};
}

void ExpectValues(TObject* AInstance, const std::vector<std::pair<String, String>>& AExpected)
{
    // The check runs one way: each expected path must be there with its value, while published
    // values missing from the expected list pass unnoticed. Values are compared as text,
    // enumerations and colours by their number.
    const std::map<String, String> values = AsMap(Values(AInstance));
    for (const auto& [path, value] : AExpected) {
        auto found = values.find(path);
        // This leaves the helper at the first missing path, since the iterator cannot be read
        // then. The calling test goes on with its next statement.
        ASSERT_NE(found, values.end()) << path << " is not published";
        EXPECT_EQ(found->second, value) << path;
    }
}

TEST_F(NavBarPublishedTest, TheBarAndItsStylesPublishTheValuesANewOneStartsWith)
{
    ExpectValues(Bar, {
                          {"ActiveGroupIndex", "0"},
                          {"AllowSelectLinks", "0"},
                          {"BorderStyle", IntToStr(bsNone)},
                          {"Color", IntToStr(clBtnFace)},
                          {"Ctl3D", "1"},
                          {"DragCopyCursor", "-1119"},
                          {"DragCursor", "-1120"},
                          {"DragDropFlags", "15"},
                          {"EachGroupHasSelectedLink", "0"},
                          {"HotTrackedGroupCursor", IntToStr(crDefault)},
                          {"HotTrackedLinkCursor", "-1118"},
                          {"Locked", "0"},
                          {"NavigationPaneMaxVisibleGroups", "-1"},
                          {"NavigationPaneOverflowPanelUseSmallImages", "1"},
                          {"ShowGroupCaptions", "1"},
                          {"ShowGroupsHint", "0"},
                          {"ShowLinksHint", "0"},
                          {"ShowNavigationPaneOverflowPanelHints", "1"},
                          {"ShowSpecialGroup", "0"},
                          {"SpaceBetweenGroups", "0"},
                          {"View", "0"},
                      });
    // The paths start with "Style." because the values belong to the style object inside the item,
    // not to the item itself.
    ExpectValues(StyleItem(0), {
                                   {"Style.AlphaBlending", "255"},
                                   {"Style.AlphaBlending2", "255"},
                                   {"Style.AssignedValues", "0"},
                                   {"Style.BackColor", IntToStr(clWhite)},
                                   {"Style.BackColor2", IntToStr(clWhite)},
                                   {"Style.GradientMode", "0"},
                                   {"Style.HAlignment", "0"},
                                   {"Style.VAlignment", "1"},
                               });
    // A default style still its view's is not stored at all.
    for (const TPropInfo* info : GetPropList(Bar->GetDefaultStyles()))
        EXPECT_FALSE(info->Stored(*Bar->GetDefaultStyles())) << info->Name;
}

// What a new bar and a new style item store: the values declared without a
// default, and a new style's left alignment, and nothing else.
TEST_F(NavBarPublishedTest, ANewBarStoresOnlyTheValuesItAlwaysStores)
{
    // Properties inherited from a base class are left out by comparing the declaring class, so the
    // expected list holds just what the bar class itself declares.
    std::vector<String> bar;
    for (const String& path : StoredPaths(Bar))
        if (GetPropInfo(ClassOf<TdxNavBar>(), path) && GetPropInfo(ClassOf<TdxNavBar>(), path)->Owner == ClassOf<TdxNavBar>())
            bar.push_back(path);
    // These are vectors, so the order of the paths counts as well as the names. View is stored
    // although its starting value is 0.
    EXPECT_EQ(bar, (std::vector<String>{"ActiveGroupIndex", "DragCopyCursor", "DragCursor", "DragDropFlags",
                                        "HotTrackedGroupCursor", "HotTrackedLinkCursor", "View"}));
    EXPECT_EQ(StoredPaths(StyleItem(0)),
              (std::vector<String>{"Style.BackColor", "Style.BackColor2", "Style.HAlignment"}));
    // A font of the item's own is stored.
    StyleItem(1)->GetStyle()->GetFont()->SetSize(12);
    EXPECT_TRUE(Holds(Written(), "Style.Font.Height"));
    const String bytes = Written();
    // The expected bytes are a length, the path, the value type and the identifier with its own
    // length: 0x10 is the 16 characters of "Style.HAlignment", 0x06 the 6 of "haLeft".
    EXPECT_TRUE(Holds(bytes, String("\x10Style.HAlignment") + char(vaIdent) + "\x06haLeft"));
    EXPECT_FALSE(Holds(bytes, "DefaultStyles."));
}

TEST_F(NavBarPublishedTest, EveryValueSetAwayIsReadBackWithTheStyleReferences)
{
    // The number returned must exceed 15, or the comparison below could pass with hardly anything
    // moved from its starting value.
    ASSERT_GT(SetAllAway(Bar), 15);
    SetAllAway(StyleItem(0));
    // The second item gets a single change, so one item with many changes and one with few both
    // make the trip.
    StyleItem(1)->GetStyle()->SetHAlignment(TdxBarStyleHAlignment::haCenter);
    // The references are set after SetAllAway, so whatever it did to the bar, these two are known
    // when they are checked at the end.
    Bar->SetStyle(TdxNavBar::sBackground, StyleItem(0));
    Bar->SetStyle(TdxNavBar::sNavigationPaneHeader, StyleItem(1));
    // The expected values are taken before anything is written, so they do not depend on what
    // writing or reading does.
    const auto bar = Values(Bar), first = Values(StyleItem(0)), second = Values(StyleItem(1));

    TdxNavBar* read = ReadBack(Written());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Values(read), bar);
    ASSERT_EQ(read->GetStyles()->Count(), 2);
    EXPECT_EQ(Values(read->GetStyles()->Items(0)), first);
    EXPECT_EQ(Values(read->GetStyles()->Items(1)), second);
    // The pointers must be those of the new bar's own items: the name in the stream has to resolve
    // inside the form being read, not to the item of the same name in the first form.
    EXPECT_EQ(read->GetStyle(TdxNavBar::sBackground), read->GetStyles()->Items(0));
    EXPECT_EQ(read->GetStyle(TdxNavBar::sNavigationPaneHeader), read->GetStyles()->Items(1));
    // A reference that was not set comes back as null.
    EXPECT_EQ(read->GetStyle(TdxNavBar::sHint), nullptr);
}

// A default style given values of its own keeps them; the others take their
// view's again once the bar is read.
TEST_F(NavBarPublishedTest, OnlyDefaultStylesWithValuesOfTheirOwnAreStored)
{
    using D = TdxNavBarDefaultStyles;
    TdxNavBarDefaultStyle* item = Bar->GetDefaultStyles()->GetStyle(D::Item);
    // Taken from the first bar as the yardstick for the bar read back, whose background style is
    // not in the stream and must get this colour from its view.
    const TColor viewBackground = Bar->GetDefaultStyles()->GetStyle(D::Background)->GetBackColor();
    item->SetBackColor(clRed);
    item->SetAlphaBlending(128);
    const String bytes = Written();
    EXPECT_TRUE(Holds(bytes, "DefaultStyles.Item.BackColor"));
    EXPECT_TRUE(Holds(bytes, "DefaultStyles.Item.AlphaBlending"));
    EXPECT_FALSE(Holds(bytes, "DefaultStyles.Background"));
    TdxNavBar* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    TdxNavBarDefaultStyle* readItem = read->GetDefaultStyles()->GetStyle(D::Item);
    EXPECT_FALSE(readItem->IsDefault());
    EXPECT_EQ(readItem->GetBackColor(), clRed);
    EXPECT_EQ(readItem->GetAlphaBlending(), 128);
    EXPECT_TRUE(read->GetDefaultStyles()->GetStyle(D::Background)->IsDefault());
    EXPECT_EQ(read->GetDefaultStyles()->GetStyle(D::Background)->GetBackColor(), viewBackground);

    // Read, the style still counts as changed: written again, it is kept.
    TStringStream again;
    // Other is written here, not Form, so this tests the mark that reading left on the style
    // rather than the one the setter made.
    again.WriteComponent(Other.get());
    EXPECT_TRUE(Holds(again.GetDataString(), "DefaultStyles.Item.BackColor"));
    // A change of view gives every style its view's values again.
    read->SetView(read->GetView() == 0 ? 1 : 0);
    // The view was switched to 1 if it was 0 and to 0 otherwise, so it really changed whatever the
    // view was. The red set above must be gone with the mark.
    EXPECT_TRUE(read->GetDefaultStyles()->GetStyle(D::Item)->IsDefault());
    EXPECT_NE(read->GetDefaultStyles()->GetStyle(D::Item)->GetBackColor(), clRed);
}

// A style reference to nothing the stream holds, or to a component that is
// not a style item, refuses the stream naming the property; so does an
// alignment the style does not have. The form keeps nothing.
TEST_F(NavBarPublishedTest, DamagedStylesAndReferencesAreRefused)
{
    // Without a reference set there would be no StyleBackground entry in the bytes for the cases
    // to replace.
    Bar->SetStyle(TdxNavBar::sBackground, StyleItem(0));
    const String bytes = Written();
    // Builds a property as the stream holds it. For "StyleBackground" and "stStyle0" that is 15,
    // the path, the type byte, 8 and the name. Since the lengths are part of the replaced text,
    // the shorter "bgWork" carries a 6 and the stream stays well formed: it is refused for its
    // meaning, not for its layout. Each length must fit in one byte.
    auto value = [](const String& APath, const String& AIdent) {
        return String(1, char(APath.size())) + APath + char(vaIdent) + char(AIdent.size()) + AIdent;
    };
    // The bytes in "from" are exchanged for those in "to", "named" is the property the refusal has
    // to mention, and "what" describes the case.
    struct Case {
        const char* what;
        String from, to;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"a style item the stream does not hold", value("StyleBackground", "stStyle0"),
         value("StyleBackground", "stStyle9"), "TdxNavBar.StyleBackground"},
        {"a group where a style item belongs", value("StyleBackground", "stStyle0"),
         value("StyleBackground", "bgWork"), "TdxNavBar.StyleBackground"},
        {"an alignment the style does not have", value("Style.HAlignment", "haLeft"),
         value("Style.HAlignment", "haLefx"), "Style.HAlignment"},
    };
    for (const Case& c : cases) ExpectDamageRefused(bytes, c.from, c.to, c.named, c.what);
}

// A style's picture is stored as its class and bytes, a new style stores
// none; read back it has every pixel, and the style holds it as its own.
TEST_F(NavBarPublishedTest, AStylePictureReadsBackWithEveryPixel)
{
    EXPECT_FALSE(Holds(Written(), "Image.Data")) << "a new style stores a picture";
    using D = TdxNavBarDefaultStyles;
    // The two pictures are painted with different arguments, so one style's picture turning up in
    // the other would show in the pixel comparison.
    testsupport::PaintPattern(StyleItem(1)->GetStyle()->GetImage()->GetBitmap(), 9, 4, 3);
    testsupport::PaintPattern(Bar->GetDefaultStyles()->GetStyle(D::Item)->GetImage()->GetBitmap(), 2, 5, 60);
    // Painting on the bitmap must by itself mark the image as assigned; no other call here does
    // so.
    ASSERT_TRUE(StyleItem(1)->GetStyle()->GetAssignedValues().Contains(savImage));
    const String bytes = Written();
    // Ten bytes are compared: the length 7, the seven letters of "TBitmap", then "BM", the
    // signature that opens a bitmap file.
    EXPECT_EQ(testsupport::BinaryDataOf(bytes, "Style.Image.Data").substr(0, 10), "\x07TBitmapBM");
    EXPECT_EQ(testsupport::BinaryDataOf(bytes, "DefaultStyles.Item.Image.Data").substr(0, 10), "\x07TBitmapBM");

    TdxNavBar* read = ReadBack(bytes);
    ASSERT_NE(read, nullptr);
    TdxNavBarStyle* style = read->GetStyles()->Items(1)->GetStyle();
    testsupport::ExpectSamePixels(style->GetImage()->GetGraphic(), StyleItem(1)->GetStyle()->GetImage()->GetGraphic());
    EXPECT_EQ(style->GetAssignedValues(), StyleItem(1)->GetStyle()->GetAssignedValues());
    // Either no graphic or an empty one will do for the item that was given no picture.
    EXPECT_TRUE(read->GetStyles()->Items(0)->GetStyle()->GetImage()->GetGraphic() == nullptr ||
                read->GetStyles()->Items(0)->GetStyle()->GetImage()->GetGraphic()->GetEmpty());
    testsupport::ExpectSamePixels(read->GetDefaultStyles()->GetStyle(D::Item)->GetImage()->GetGraphic(),
                                  Bar->GetDefaultStyles()->GetStyle(D::Item)->GetImage()->GetGraphic());
}

// A picture that does not read refuses the stream naming the style item
// and the picture; the form read into keeps nothing.
TEST_F(NavBarPublishedTest, ADamagedStylePictureIsRefused)
{
    testsupport::PaintPattern(StyleItem(0)->GetStyle()->GetImage()->GetBitmap(), 9, 4, 3);
    const String bytes = Written();
    const String data = testsupport::BinaryDataOf(bytes, "Style.Image.Data");
    // Stops the test if the layout is different, because the offsets used below count on an 8-byte
    // class name prefix.
    ASSERT_EQ(data.substr(0, 10), "\x07TBitmapBM");
    String huge = data;
    const uint32_t side = 65000;
    // 8 skips the length byte and "TBitmap"; 18 is where a bitmap file keeps its width, after the
    // 14-byte file header and the 4-byte size of the info header. The picture now claims to be
    // 65000 pixels wide with the data of a small one.
    std::memcpy(&huge[8 + 18], &side, 4);
    // In order: the last byte missing, one byte too many, the oversized width, a class name with
    // no data after it, and the intact bitmap bytes under a class that is not a picture.
    const String damages[] = {data.substr(0, data.size() - 1), data + "!", huge, "\x07TBitmap", "\x05TFont" + data.substr(8)};
    for (const String& damage : damages) {
        // A new form for each damage, so the counts of zero below speak for this attempt alone.
        Other.reset(new TForm(nullptr));
        TStringStream stream(testsupport::WithBinaryBlock(bytes, "Style.Image.Data", damage));
        try {
            stream.ReadComponent(Other.get());
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            // The message must name both the component's class and the property path. An exception
            // of another type is not caught here and fails the test.
            EXPECT_NE(E.Message.find("TdxNavBarStyleItem"), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("Style.Image.Data"), String::npos) << E.Message;
        }
        // The bar comes before the damaged picture is reached, so a failed read has to take back
        // what it had already created, both as owned components and as child controls.
        EXPECT_EQ(Other->GetComponentCount(), 0);
        EXPECT_EQ(Other->GetControlCount(), 0);
    }
}

// The bar, its groups, its items and the groups' panels publish what their
// forms hold, by name, and nothing more: a stream naming anything else is
// refused as naming a property the class does not have.
TEST_F(NavBarPublishedTest, EachClassPublishesExactlyWhatItsFormsHold)
{
    auto names = testsupport::PublishedNames;
    const std::set<String> place = {"Left", "Top", "Width", "Height"};
    // The list is taken by value, so adding the four place names changes a copy and leaves the
    // shared set as it is.
    auto with = [&place](std::set<String> AList) {
        AList.insert(place.begin(), place.end());
        return AList;
    };
    TdxNavBarGroup* group = Bar->GetGroups()->Items(0);
    // The group's panel is one of the instances examined below, so the group is switched to using
    // one before GetControl is asked for it.
    group->SetUseControl(true);
    TdxNavBarItem* item = Bar->GetItems()->Add();
    const std::set<String> custom = {"Caption", "Hint", "LargeImageIndex", "SmallImageIndex"};
    auto withCustom = [&custom](std::set<String> AList) {
        AList.insert(custom.begin(), custom.end());
        return AList;
    };
    // The bar and the panel have a place on the form, so their lists go through "with"; groups and
    // items have a caption, hint and images instead and go through "withCustom".
    const struct {
        const char* Class;
        TObject* Instance;
        std::set<String> Expected;
    } cases[] = {
        {"TdxNavBar", Bar,
         with({"ActiveGroupIndex", "Align", "AllowSelectLinks", "Anchors", "BorderStyle", "Color", "Constraints",
               "Ctl3D", "DefaultStyles", "DragCopyCursor", "DragCursor", "DragDropFlags", "EachGroupHasSelectedLink",
               "Enabled", "Font", "HotTrackedGroupCursor", "HotTrackedLinkCursor", "LargeImages", "Locked",
               "NavigationPaneMaxVisibleGroups", "NavigationPaneOverflowPanelUseSmallImages", "PopupMenu",
               "ShowGroupCaptions", "ShowGroupsHint", "ShowLinksHint", "ShowNavigationPaneOverflowPanelHints",
               "ShowSpecialGroup", "SmallImages", "SpaceBetweenGroups", "StyleBackground", "StyleButton",
               "StyleButtonHotTracked", "StyleButtonPressed", "StyleDropTargetGroup", "StyleDropTargetLink",
               "StyleHint", "StyleNavigationPaneHeader", "View", "Visible"})},
        {"TdxNavBarGroup", group,
         withCustom({"Expandable", "Expanded", "LinksUseSmallImages", "SelectedLinkIndex", "ShowAsIconView",
                     "ShowCaption", "ShowControl", "ShowExpandButton", "StyleBackground", "StyleControl",
                     "StyleHeader", "StyleHeaderActive", "StyleHeaderActiveHotTracked", "StyleHeaderActivePressed",
                     "StyleHeaderHotTracked", "StyleHeaderPressed", "TopVisibleLinkIndex", "UseControl",
                     "UseSmallImages", "Visible"})},
        {"TdxNavBarItem", item,
         withCustom({"Action", "Enabled", "Style", "StyleDisabled", "StyleHotTracked", "StylePressed", "Visible"})},
        {"TdxNavBarGroupControl", group->GetControl(),
         with({"Alignment", "BiDiMode", "Caption", "Color", "Font", "ParentBiDiMode", "ParentColor", "ParentFont",
               "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop", "UseStyle"})},
    };
    for (const auto& c : cases) {
        // Checked first, as the names are read from the instance itself.
        ASSERT_NE(c.Instance, nullptr) << c.Class;
        // Whole sets are compared, so a property too many fails just as a missing one does.
        // Publishing a new property on one of these classes means adding it to its list here.
        EXPECT_EQ(names(c.Instance), c.Expected) << c.Class;
    }
    // A new panel stores nothing the class declares a default for, but its
    // place in its bar's tab order.
    for (const TPropInfo* info : GetPropList(group->GetControl()))
        if (testsupport::IsValue(*info) && info->HasDefault && info->Name != "TabOrder")
            EXPECT_FALSE(IsStoredProp(group->GetControl(), *info)) << info->Name;
}

}  // namespace
