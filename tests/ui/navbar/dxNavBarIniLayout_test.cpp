/*
 * Checks how a navigation bar's layout travels through an ini file: what saving writes, what
 * loading restores, and which input is refused or skipped. A typical test builds the fixture's
 * bar, saves it, changes the bar or the ini text, loads, and compares. Loading into the same bar
 * shows objects being updated in place, while loading into a second, empty bar shows them being
 * created. Sections refer to each other by index, so the expected values depend on the fixture
 * bar's 4 styles, 23 items and 4 groups.
 */
#include "platform/classes/IniFiles.h"
#include "platform/classes/Strings.h"
#include "tests/ui/navbar/NavBarFixture.h"

namespace {

class IniLayoutTest : public NavBarFormTest {
protected:
    // The ini text as lines, for reading what was written.
    std::vector<std::string> Lines(TMemIniFile& AIni)
    {
        TStringList list;
        AIni.GetStrings(&list);
        std::vector<std::string> lines;
        for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.Get(i));
        return lines;
    }
    // Replaces the whole ini content, so a header line such as "[Layout]" has to come before the
    // keys that belong to it.
    void SetLines(TMemIniFile& AIni, const std::vector<std::string>& ALines)
    {
        TStringList list;
        for (const auto& l : ALines) list.Add(l);
        AIni.SetStrings(&list);
    }
    std::vector<std::string> Sections(TMemIniFile& AIni)
    {
        TStringList list;
        AIni.ReadSections(&list);
        std::vector<std::string> names;
        for (int i = 0; i < list.GetCount(); ++i) names.push_back(list.Get(i));
        return names;
    }
    // A second bar on the same form, empty.
    TdxNavBar* EmptyBar()
    {
        // The form is passed as owner and nothing here deletes the bar. Bar is not reassigned, so
        // the fixture's bar stays at hand for comparison with the new one.
        auto* bar = new TdxNavBar(Form);
        bar->SetParent(Form);
        bar->SetBounds(250, 0, 150, 300);
        return bar;
    }
};

TEST_F(IniLayoutTest, WhatIsWrittenAndInWhichOrder)
{
    ProgramBar();
    TdxNavBarStyleItem* hint = Bar->GetStyles()->Items(2);
    // The back colour is the one value given to this style, which is why its section is expected
    // to hold a single value key besides the tag.
    hint->GetStyle()->SetBackColor(static_cast<TColor>(RGB(1, 2, 3)));
    Bar->SetStyle(TdxCustomNavBar::sHint, hint);
    // One style goes to the bar and another to a group, so that style references are checked both
    // in "Layout" and in a group's section.
    Group(1)->SetStyle(TdxNavBarGroup::sHeader, Bar->GetStyles()->Items(1));
    TMemIniFile ini("");
    Bar->SaveToIniFile(&ini, true);
    // Each default passed to a read differs from the expected value, so a key that was not written
    // fails the check instead of passing by luck.
    EXPECT_EQ(ini.ReadInteger("Layout", "View", -1), 10);
    EXPECT_EQ(ini.ReadInteger("Layout", "StyleCount", -1), 4);
    EXPECT_EQ(ini.ReadInteger("Layout", "ItemCount", -1), 23);
    EXPECT_EQ(ini.ReadInteger("Layout", "GroupCount", -1), 4);
    EXPECT_EQ(ini.ReadInteger("Layout", "ActiveGroup", -1), 0);
    // A style reference is stored as its position in the style list: the hint style is Items(2),
    // hence 2. A style slot left unset gets no key, as the background shows.
    EXPECT_EQ(ini.ReadInteger("Layout", "StyleHintStyleIndex", -1), 2);
    EXPECT_FALSE(ini.ValueExists("Layout", "StyleBackgroundStyleIndex"));
    // A style stores the values it was given, and its tag.
    TStringList keys;
    ini.ReadSection("Style2", &keys);
    ASSERT_EQ(keys.GetCount(), 2);
    EXPECT_EQ(keys.Get(0), "BackColor");
    EXPECT_EQ(keys.Get(1), "Tag");
    // Style0 was given no value, so one key remains. The list held two names before this call, so
    // the count also shows that ReadSection refills it and does not append.
    ini.ReadSection("Style0", &keys);
    EXPECT_EQ(keys.GetCount(), 1);
    // An item, then a group, key by key.
    ini.ReadSection("Item6", &keys);
    std::vector<std::string> itemKeys;
    for (int i = 0; i < keys.GetCount(); ++i) itemKeys.push_back(keys.Get(i));
    // The whole list is compared, so an added, lost or reordered key fails here. The keys are
    // expected in alphabetical order.
    EXPECT_EQ(itemKeys, (std::vector<std::string>{"Caption", "Enabled", "Hint", "LargeImageIndex", "Name",
                                                   "SmallImageIndex", "Tag", "Visible"}));
    EXPECT_EQ(ini.ReadString("Item6", "Caption", ""), "选择剖面线");
    EXPECT_FALSE(ini.ReadBool("Item6", "Enabled", true));
    EXPECT_EQ(ini.ReadInteger("Group1", "LinkCount", -1), 7);
    EXPECT_EQ(ini.ReadInteger("Group1", "Link0ItemIndex", -1), 5);
    EXPECT_EQ(ini.ReadInteger("Group1", "StyleHeaderStyleIndex", -1), 1);
    EXPECT_FALSE(ini.ReadBool("Group2", "Visible", true));
    // Without styles neither style sections nor style keys are written.
    TMemIniFile plain("");
    Bar->SaveToIniFile(&plain, false);
    EXPECT_FALSE(plain.SectionExists("Style0"));
    EXPECT_FALSE(plain.ValueExists("Layout", "StyleCount"));
    EXPECT_FALSE(plain.ValueExists("Group1", "StyleHeaderStyleIndex"));
}

TEST_F(IniLayoutTest, LoadingUpdatesNamedObjectsInPlaceAndBuildsAnEmptyBar)
{
    ProgramBar();
    Group(1)->SetExpanded(false);
    Bar->SetStyle(TdxCustomNavBar::sHint, Bar->GetStyles()->Items(3));
    TMemIniFile ini("");
    Bar->SaveToIniFile(&ini, true);

    TdxNavBarGroup* section = Group(1);
    // Caption and expansion now both differ from what was saved, so finding the saved values again
    // proves that the load wrote them. Comparing the group pointer proves that the object was kept
    // and not rebuilt.
    section->SetCaption("改过的");
    section->SetExpanded(true);
    Bar->LoadFromIniFile(&ini, true);
    EXPECT_EQ(Group(1), section);
    EXPECT_EQ(section->GetCaption(), "剖面视图");
    EXPECT_FALSE(section->GetExpanded());
    EXPECT_EQ(Bar->GetStyle(TdxCustomNavBar::sHint), Bar->GetStyles()->Items(3));

    TdxNavBar* other = EmptyBar();
    other->LoadFromIniFile(&ini, true);
    EXPECT_EQ(other->GetView(), 10);
    ASSERT_EQ(other->GetGroups()->Count(), 4);
    ASSERT_EQ(other->GetItems()->Count(), 23);
    EXPECT_EQ(other->GetGroups()->Items(1)->GetCaption(), "剖面视图");
    ASSERT_EQ(other->GetGroups()->Items(1)->LinkCount(), 7);
    // Follows a link through to its item, which works out only if the items exist by the time the
    // links are resolved by index.
    EXPECT_EQ(other->GetGroups()->Items(1)->Links(0)->GetItem()->GetCaption(), "链接CAD");
    EXPECT_FALSE(other->GetItems()->Items(6)->GetEnabled());
    EXPECT_EQ(other->GetStyle(TdxCustomNavBar::sHint), other->GetStyles()->Items(3));
    Paint();
}

// Saving erases what a layout owns: "Layout" and a kind followed by its index.
TEST_F(IniLayoutTest, SavingLeavesTheFilesOtherSectionsAlone)
{
    ProgramBar();
    TMemIniFile ini("");
    // Three sections merely resemble the layout's own: "ItemColours" and "GroupA" start with a
    // kind but have no number after it. "Group7" and "Style9" do have one, and lie beyond what
    // this save writes, so they can disappear only by being erased.
    SetLines(ini, {"[MyStyles]", "a=1", "[ItemColours]", "b=2", "[Group7]", "c=3", "[Layout]", "View=3",
                   "[Style9]", "d=4", "[GroupA]", "e=5"});
    Bar->SaveToIniFile(&ini, false);
    for (const char* kept : {"MyStyles", "ItemColours", "GroupA"}) EXPECT_TRUE(ini.SectionExists(kept)) << kept;
    EXPECT_FALSE(ini.SectionExists("Group7"));
    EXPECT_FALSE(ini.SectionExists("Style9"));
    EXPECT_EQ(ini.ReadInteger("Layout", "View", -1), 10);
}

// Two unnamed groups of one caption stay two groups after a load.
TEST_F(IniLayoutTest, AnObjectFoundOnceIsNotFoundAgain)
{
    ShowForm();
    Bar = new TdxNavBar(Form);
    Bar->SetParent(Form);
    for (int i = 0; i < 2; ++i) Bar->GetGroups()->Add()->SetCaption("同名");
    TMemIniFile ini("");
    Bar->SaveToIniFile(&ini, false);
    // The hint goes into the second section alone. If both sections matched the first group, the
    // text would end up there and the second group's hint would stay empty.
    ini.WriteString("Group1", "Hint", "second");
    TdxNavBarGroup* first = Bar->GetGroups()->Items(0);
    TdxNavBarGroup* second = Bar->GetGroups()->Items(1);
    Bar->LoadFromIniFile(&ini, false);
    ASSERT_EQ(Bar->GetGroups()->Count(), 2);
    EXPECT_EQ(Bar->GetGroups()->Items(0), first);
    EXPECT_EQ(Bar->GetGroups()->Items(1), second);
    EXPECT_EQ(second->GetHint(), "second");
    EXPECT_EQ(first->GetHint(), "");
}

// A damaged layout is refused whole, naming the section and key; the bar stays as it was.
TEST_F(IniLayoutTest, DamageIsRefusedBeforeAnythingChanges)
{
    ProgramBar();
    // The file name matters here because the expected messages quote it; the copy made for each
    // case has to carry the same name.
    TMemIniFile saved("nav.ini");
    Bar->SaveToIniFile(&saved, true);
    struct Case {
        const char* What;
        const char* Section;
        const char* Key;
        const char* Value;
        std::string Message;
    };
    const std::string prefix = "Navigation bar layout nav.ini: section [";
    // Indexes run from 0, so with 4 styles the first bad one is 4, and with 23 items a count of 24
    // asks for Item23. "ZZ" has an even length, so the odd-length message cannot hide the
    // bad-digit one.
    const std::vector<Case> cases = {
        {"a style index past the styles", "Item3", "StyleStyleIndex", "4",
         prefix + "Item3], key StyleStyleIndex: no style item 4"},
        {"a negative style index", "Layout", "StyleHintStyleIndex", "-1",
         prefix + "Layout], key StyleHintStyleIndex: no style item -1"},
        {"more items than sections", "Layout", "ItemCount", "24",
         prefix + "Layout], key ItemCount: section [Item23] is missing"},
        {"a negative count", "Layout", "GroupCount", "-2", prefix + "Layout], key GroupCount: a negative count"},
        {"odd hexadecimal", "Style1", "Image", "ABC", prefix + "Style1], key Image: an odd number of hexadecimal digits"},
        {"no hexadecimal", "Style1", "Image", "ZZ",
         prefix + "Style1], key Image: a character that is no hexadecimal digit"},
        {"a class that is no picture", "Style1", "ImageClass", "TdxNavBar",
         prefix + "Style1], key ImageClass: class TdxNavBar is no picture"},
        {"a link count out of range", "Group0", "LinkCount", "-3",
         prefix + "Group0], key LinkCount: a count out of range"},
    };
    // Differs from the saved caption, so a load that applied even the group captions before
    // failing would be noticed.
    Group(1)->SetCaption("未改");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every case starts from a fresh copy of the saved text, so damage from one case cannot
        // cause the error expected in the next.
        TMemIniFile ini("nav.ini");
        TStringList text;
        saved.GetStrings(&text);
        ini.SetStrings(&text);
        ini.WriteString(c.Section, c.Key, c.Value);
        // Gives the class some picture data to go with. "00" is well-formed hexadecimal, so
        // neither of the digit errors can be raised in place of the class error.
        if (std::string(c.Key) == "ImageClass") ini.WriteString(c.Section, "Image", "00");
        EXPECT_EQ(testsupport::WhatThrew([&] { Bar->LoadFromIniFile(&ini, true); }),
                  testsupport::Threw<EReadError>(c.Message));
        EXPECT_EQ(Group(1)->GetCaption(), "未改");
        EXPECT_EQ(Bar->GetStyles()->Count(), 4);
        EXPECT_EQ(Bar->GetItems()->Count(), 23);
    }
}

TEST_F(IniLayoutTest, BadItemIndexesAndUnknownClassesAreSkipped)
{
    ProgramBar();
    TMemIniFile ini("");
    Bar->SaveToIniFile(&ini, true);
    // Valid item indexes are 0 to 22, so 99 and -4 miss on either side. Group1 was saved with 7
    // links, and losing these two leaves 5.
    ini.WriteInteger("Group1", "Link0ItemIndex", 99);
    ini.WriteInteger("Group1", "Link1ItemIndex", -4);
    // An unknown class name just leaves the style without a picture, unlike a known class that is
    // no picture, which makes the load fail. The data is valid hexadecimal, so the class name is
    // the sole oddity.
    ini.WriteString("Style1", "ImageClass", "TNoSuchPicture");
    ini.WriteString("Style1", "Image", "0A0B");
    Bar->LoadFromIniFile(&ini, true);
    EXPECT_EQ(Group(1)->LinkCount(), 5);
    EXPECT_EQ(Bar->GetStyles()->Items(1)->GetStyle()->GetImage()->GetGraphic(), nullptr);
}

TEST_F(IniLayoutTest, PicturesAndFontsComeBack)
{
    ProgramBar();
    TdxNavBarStyle* style = Bar->GetStyles()->Items(0)->GetStyle();
    TBitmap picture;
    picture.SetSize(3, 2);
    picture.GetCanvas()->GetBrush()->SetColor(static_cast<TColor>(RGB(9, 8, 7)));
    picture.GetCanvas()->FillRect(TRect{0, 0, 3, 2});
    style->GetImage()->SetGraphic(&picture);
    style->GetFont()->SetName("宋体");
    style->GetFont()->SetStyle({fsBold, fsUnderline});
    style->SetGradientMode(gmBackwardDiagonal);
    TMemIniFile ini("");
    Bar->SaveToIniFile(&ini, true);
    EXPECT_EQ(ini.ReadString("Style0", "ImageClass", ""), "TBitmap");

    TdxNavBar* other = EmptyBar();
    other->LoadFromIniFile(&ini, true);
    TdxNavBarStyle* loaded = other->GetStyles()->Items(0)->GetStyle();
    TGraphic* graphic = loaded->GetImage()->GetGraphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetWidth(), 3);
    EXPECT_EQ(graphic->GetHeight(), 2);
    // The cast relies on the class name "TBitmap" checked above. Pixel (2, 1) is the far corner of
    // a 3 x 2 picture, so both dimensions and the last row of data must have survived.
    EXPECT_EQ(static_cast<TBitmap*>(graphic)->GetCanvas()->GetPixel(2, 1), static_cast<TColor>(RGB(9, 8, 7)));
    EXPECT_EQ(loaded->GetFont()->GetName(), "宋体");
    EXPECT_EQ(loaded->GetFont()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(loaded->GetGradientMode(), gmBackwardDiagonal);
    // A style never given a value comes back as a new style.
    EXPECT_TRUE(other->GetStyles()->Items(3)->GetStyle()->GetAssignedValues().Empty());
}

}  // namespace
