#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

#include "platform/classes/Filer.h"
#include "platform/graphics/ImgList.h"
#include "tests/ui/foundation/FormStreamCuts.h"
#include "tests/ui/foundation/PublishedValues.h"
#include "tests/ui/pages/PagesTestSupport.h"

namespace {

class PageControlStreamingTest : public PagesTest {
protected:
    // Three pages, one with a hidden tab, the last active, the first moved
    // to the end; the tabs below and hidden, a close button, a flat look.
    TcxPageControl* BuildPages()
    {
        auto* pages = Place<TcxPageControl>(300, 200);
        pages->SetName("Pages");
        const char* captions[] = {"钻孔", "土样", "剖面"};
        for (int i = 0; i < 3; ++i) {
            auto* page = new TcxTabSheet(Form);
            page->SetName("Page" + IntToStr(i + 1));
            page->SetCaption(captions[i]);
            page->SetPageControl(pages);
        }
        pages->GetPage(1)->SetTabVisible(false);
        pages->GetPage(2)->SetImageIndex(4);
        // The first page read is not the one that was active.
        pages->SetActivePage(pages->GetPage(2));
        pages->GetPage(0)->SetPageIndex(2);
        pages->SetTabPosition(tpBottom);
        pages->SetHideTabs(true);
        pages->SetOptions(TcxPCOptions{pcoCloseButton});
        pages->GetLookAndFeel()->SetKind(lfFlat);
        return pages;
    }
    String Written()
    {
        TStringStream stream;
        stream.WriteComponent(Form);
        return stream.GetDataString();
    }
};

TEST_F(PageControlStreamingTest, PagesAreReadBackInOrderWithTheActivePage)
{
    BuildPages();
    TStringStream stream(Written());
    std::unique_ptr<TForm> other(new TForm(nullptr));
    stream.ReadComponent(other.get());

    auto* read = dynamic_cast<TcxPageControl*>(other->FindComponent("Pages"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetParent(), other.get());
    ASSERT_EQ(read->GetPageCount(), 3);
    EXPECT_EQ(read->GetPage(0)->GetName(), "Page2");
    EXPECT_EQ(read->GetPage(1)->GetName(), "Page3");
    EXPECT_EQ(read->GetPage(2)->GetName(), "Page1");
    EXPECT_EQ(read->GetPage(2)->GetCaption(), "钻孔");
    EXPECT_FALSE(read->GetPage(0)->GetTabVisible());
    EXPECT_EQ(read->GetPage(1)->GetImageIndex(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(read->GetPage(i)->GetPageControl(), read) << i;
    EXPECT_EQ(read->GetActivePage(), read->GetPage(1));
    EXPECT_EQ(read->GetTabPosition(), tpBottom);
    EXPECT_TRUE(read->GetHideTabs());
    EXPECT_EQ(read->GetOptions(), TcxPCOptions{pcoCloseButton});
    EXPECT_EQ(read->GetLookAndFeel()->GetKind(), lfFlat);
    EXPECT_TRUE(read->GetLookAndFeel()->IsKindStored());
}

// A form read back into itself while another page is active: right after
// the read the stream's active page is shown, its tab is the active one,
// counted among the visible tabs, and no page change was told.
TEST_F(PageControlStreamingTest, AReadIntoTheFormShowsTheStoredPageAtOnceAndTellsNoOne)
{
    TcxPageControl* pages = BuildPages();
    pages->SetHideTabs(false);
    ProcessPendingMessages();
    TcxTabSheet* stored = pages->GetActivePage();
    const int storedTab = pages->GetTabIndex();
    const int storedShown = pages->GetMainTabVisibleIndex();
    ASSERT_NE(storedTab, storedShown);   // a hidden tab comes before it
    const String bytes = Written();
    TcxTabSheet* other = pages->GetPage(2);
    ASSERT_NE(other, stored);
    pages->SetActivePage(other);
    int changing = 0, changes = 0;
    pages->OnPageChanging = [&](TObject*, TcxTabSheet*, bool&) { ++changing; };
    pages->OnChange = [&](TObject*) { ++changes; };

    TStringStream in(bytes);
    in.ReadComponent(Form);
    EXPECT_EQ(pages->GetActivePage(), stored);
    EXPECT_TRUE(stored->GetVisible());
    EXPECT_FALSE(other->GetVisible());
    EXPECT_EQ(pages->GetTabIndex(), storedTab);
    EXPECT_EQ(pages->GetMainTabVisibleIndex(), storedShown);
    EXPECT_EQ(changing, 0);
    EXPECT_EQ(changes, 0);
}

// A tab control as a reader loads it: the tab index arrives before the tabs
// it names and is kept as it came while the control loads; once loaded it
// is applied, without OnChanging or OnChange, to the tabs then there, the
// active tab scrolled into view; an index below the first tab is dropped,
// and with it the active tab the tabs took from it while loading.
// After loading, a change is told again.
TEST_F(PageControlStreamingTest, ATabIndexReadBeforeItsTabsIsAppliedOnceLoaded)
{
    struct Case {
        const char* what;
        int stored;   // set while loading, before any tab is there
        int hidden;   // a tab hidden while loading, -1 none
        int index;    // once loaded
        int shown;    // the visible index of the active tab
    };
    const Case cases[] = {
        {"the last tab", 7, -1, 7, 7},
        // The layout that runs first as the control is loaded makes it the
        // last tab before it is applied.
        {"one past the last tab", 8, -1, 7, 7},
        {"the first tab", 0, -1, 0, 0},
        {"below the first tab", -2, -1, -1, -1},
        {"behind a hidden tab", 7, 2, 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tabs = Place<TcxTabControl>(120, 100);
        tabs->HandleNeeded();
        int changing = 0, changes = 0;
        tabs->OnChanging = [&](TObject*, bool&) { ++changing; };
        tabs->OnChange = [&](TObject*) { ++changes; };

        tabs->Loading();
        tabs->SetTabIndex(c.stored);
        EXPECT_EQ(tabs->GetTabIndex(), c.stored);
        for (int i = 0; i < 8; ++i) tabs->GetTabs()->Add("标签" + IntToStr(i));
        if (c.hidden >= 0) tabs->GetTabs()->GetTab(c.hidden)->SetVisible(false);
        // As the reader ends it, through the component.
        static_cast<TComponent*>(tabs)->Loaded();
        EXPECT_EQ(tabs->GetTabIndex(), c.index);
        EXPECT_EQ(tabs->GetMainTabVisibleIndex(), c.shown);
        if (c.shown >= 0) {
            EXPECT_LE(tabs->GetFirstVisibleTab(), c.shown);
            EXPECT_GE(tabs->GetLastVisibleTab(), c.shown);
        }
        EXPECT_EQ(changing, 0);
        EXPECT_EQ(changes, 0);

        tabs->SetTabIndex(c.index == 1 ? 3 : 1);
        EXPECT_EQ(changing, 1);
        EXPECT_EQ(changes, 1);
        delete tabs;
    }
}

// A page control that tells what its children align to while it loads.
class TLoadingPages : public TcxPageControl {
    LORVANE_CLASS(TLoadingPages, TcxPageControl)
public:
    explicit TLoadingPages(TComponent* AOwner) : TcxPageControl(AOwner) {}
    TRect AlignedWhileLoading{};

protected:
    void Loaded() override
    {
        EXPECT_TRUE(IsLoading());
        AdjustClientRect(AlignedWhileLoading);
        TcxPageControl::Loaded();
    }
};

using testsupport::IntegerValue;
using testsupport::WithValue;

String WithInteger(const String& Bytes, const String& Name, int16_t Value)
{
    return WithValue(Bytes, Name, IntegerValue(Value, 2));
}

// The page rectangle is written with the control (its left edge here, as
// it is not 0), and while the control loads its pages align to the one
// stored, not to one of a layout that has not run yet.
TEST_F(PageControlStreamingTest, PagesAlignToTheStoredRectangleWhileLoading)
{
    TcxPageControl* pages = BuildPages();
    pages->SetHideTabs(false);
    pages->SetTabPosition(tpTop);
    ProcessPendingMessages();
    const TRect taken = pages->GetActivePage()->GetBoundsRect();
    ASSERT_GT(taken.top, 0);
    TStringStream out;
    out.WriteComponent(pages);
    const String bytes = out.GetDataString();
    for (const char* name : {"ClientRectBottom", "ClientRectLeft", "ClientRectRight", "ClientRectTop"})
        EXPECT_NE(bytes.find(name), String::npos) << name;

    TLoadingPages read(nullptr);
    read.SetParent(Form);
    TStringStream in(bytes);
    in.ReadComponent(&read);
    EXPECT_EQ(read.AlignedWhileLoading, taken);

    TLoadingPages moved(nullptr);
    moved.SetParent(Form);
    TStringStream back(WithInteger(WithInteger(bytes, "ClientRectTop", 25), "ClientRectBottom", 106));
    back.ReadComponent(&moved);
    EXPECT_EQ(moved.AlignedWhileLoading, (TRect{taken.left, 25, taken.right, 106}));
}

// A page rectangle edge that is no integer, or one wider than 32 bits, is
// refused naming the control and the edge, and the form read into keeps
// nothing of the stream; the widest edges that fit are taken as they are.
TEST_F(PageControlStreamingTest, APageRectangleEdgeOfTheWrongKindOrOutOfRangeIsRefused)
{
    TcxPageControl* pages = BuildPages();
    const String bytes = Written();
    struct {
        const char* Name;
        String Value;
        const char* What;
    } const cases[] = {
        {"ClientRectTop", String("\x06\x02") + "25", "a text"},
        {"ClientRectRight", String(1, static_cast<char>(vaTrue)), "a Boolean"},
        {"ClientRectTop", String("\x07\x03") + "top", "an identifier"},
        {"ClientRectRight", IntegerValue(int64_t{INT32_MAX} + 1, 8), "one past the largest"},
        {"ClientRectTop", IntegerValue(int64_t{INT32_MIN} - 1, 8), "one below the smallest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        other->SetCaption("不变");
        testsupport::ExpectReadRefused(WithValue(bytes, c.Name, c.Value), other.get(), {"TcxPageControl", c.Name});
        EXPECT_EQ(other->GetComponentCount(), 0);
        EXPECT_EQ(other->GetControlCount(), 0);
        EXPECT_EQ(other->GetCaption(), "不变");
    }

    TStringStream out;
    out.WriteComponent(pages);
    TLoadingPages read(nullptr);
    read.SetParent(Form);
    TStringStream in(WithValue(WithValue(out.GetDataString(), "ClientRectRight", IntegerValue(INT32_MAX, 8)),
                               "ClientRectTop", IntegerValue(INT32_MIN, 8)));
    in.ReadComponent(&read);
    EXPECT_EQ(read.AlignedWhileLoading.right, INT32_MAX);
    EXPECT_EQ(read.AlignedWhileLoading.top, INT32_MIN);
}

// Cut at every byte, the stream is refused each time, naming the class it
// was reading (a page's, the page control's, or the form's at its own end),
// and the new form keeps no page control or page.
TEST_F(PageControlStreamingTest, APageControlStreamCutAtEveryByteIsRefused)
{
    BuildPages();
    testsupport::ExpectEveryCutRefused(Written(), {"TcxPageControl", "TcxTabSheet", "TForm"});
}

// Four pages moved about in code, the third in page order active: what the
// stream holds of them is their order alone, no page index, and a fresh
// form reads the same pages in the same order with the same active page and
// tab, straight after the read. A page index a stream holds all the same
// changes no order, read into a fresh form or into the pages it came from,
// which take the stream's order again.
TEST_F(PageControlStreamingTest, ThePageOrderAndTheActivePageReadBackFromTheOrderOfThePagesAlone)
{
    auto* pages = Place<TcxPageControl>(300, 200);
    pages->SetName("Pages");
    const char* captions[] = {"钻孔", "土样", "剖面", "图层"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new TcxTabSheet(Form);
        page->SetName("Page" + IntToStr(i + 1));
        page->SetCaption(captions[i]);
        page->SetPageControl(pages);
    }
    pages->GetPage(3)->SetPageIndex(0);
    pages->GetPage(1)->SetPageIndex(3);
    pages->SetActivePage(dynamic_cast<TcxTabSheet*>(Form->FindComponent("Page3")));
    const std::vector<String> order = {"Page4", "Page2", "Page3", "Page1"};
    const auto expectPages = [&order](TcxPageControl* P) {
        ASSERT_EQ(P->GetPageCount(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            TcxTabSheet* page = P->GetPage(i);
            EXPECT_EQ(page->GetName(), order[i]);
            EXPECT_EQ(page->GetCaption(), String(order[i] == "Page1"   ? "钻孔"
                                                 : order[i] == "Page2" ? "土样"
                                                 : order[i] == "Page3" ? "剖面"
                                                                       : "图层"));
            EXPECT_EQ(P->GetTabs()->Get(i), page->GetCaption());
            EXPECT_EQ(page->GetPageIndex(), i);
            EXPECT_EQ(page->GetVisible(), i == 2);
        }
        EXPECT_EQ(P->GetActivePage(), P->GetPage(2));
        EXPECT_EQ(P->GetActivePageIndex(), 2);
        EXPECT_EQ(P->GetTabIndex(), 2);
        EXPECT_EQ(P->GetMainTabVisibleIndex(), 2);
    };
    expectPages(pages);
    const String bytes = Written();
    EXPECT_EQ(bytes.find("PageIndex"), String::npos);

    // Read into a fresh form: checked straight after the read.
    const auto readFresh = [&expectPages](const String& Bytes) {
        TStringStream in(Bytes);
        std::unique_ptr<TForm> other(new TForm(nullptr));
        in.ReadComponent(other.get());
        auto* read = dynamic_cast<TcxPageControl*>(other->FindComponent("Pages"));
        ASSERT_NE(read, nullptr);
        expectPages(read);
        EXPECT_EQ(read->GetActivePage(), other->FindComponent("Page3"));
    };
    {
        SCOPED_TRACE("read into a fresh form");
        readFresh(bytes);
    }

    // The first page the stream holds claims a place past the last.
    String claimed = bytes;
    const String first = String("\x05Page4", 6);
    const size_t at = claimed.find(first);
    ASSERT_NE(at, String::npos);
    claimed.insert(at + first.size(), String("\x09PageIndex\x02\x09", 12));
    {
        SCOPED_TRACE("a page index in a stream read into a fresh form");
        readFresh(claimed);
    }
    {
        // Moved about again and another page shown, the pages read back
        // into themselves take the stream's order and page at once, and no
        // page change is told.
        SCOPED_TRACE("a page index in a stream read into the pages it came from");
        pages->GetPage(0)->SetPageIndex(3);
        pages->GetPage(2)->SetPageIndex(0);
        pages->SetActivePage(pages->GetPage(1));
        ASSERT_NE(pages->GetPage(0)->GetName(), "Page4");
        int told = 0;
        pages->OnPageChanging = [&told](TObject*, TcxTabSheet*, bool&) { ++told; };
        pages->OnChange = [&told](TObject*) { ++told; };
        TStringStream in(claimed);
        in.ReadComponent(Form);
        expectPages(pages);
        EXPECT_EQ(told, 0);
        pages->OnPageChanging = nullptr;
        pages->OnChange = nullptr;
    }
    {
        // A stream that names no active page leaves the page shown before
        // the read shown, however the read moves the pages.
        SCOPED_TRACE("no active page in the stream");
        pages->SetActivePage(nullptr);
        const String none = Written();
        pages->GetPage(0)->SetPageIndex(3);
        TcxTabSheet* shown = pages->GetPage(1);
        pages->SetActivePage(shown);
        int told = 0;
        pages->OnPageChanging = [&told](TObject*, TcxTabSheet*, bool&) { ++told; };
        pages->OnChange = [&told](TObject*) { ++told; };
        TStringStream in(none);
        in.ReadComponent(Form);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(pages->GetPage(i)->GetName(), order[i]) << i;
        EXPECT_EQ(pages->GetActivePage(), shown);
        EXPECT_EQ(pages->GetTabIndex(), shown->GetPageIndex());
        EXPECT_TRUE(shown->GetVisible());
        EXPECT_EQ(told, 0);
        pages->OnPageChanging = nullptr;
        pages->OnChange = nullptr;
    }
}

// The published page index moves a page as the page's own writer does: the
// last place is taken, one past it refused with the page control's message
// and nothing moved.
TEST_F(PageControlStreamingTest, APublishedPageIndexStopsAtTheLastPage)
{
    TcxPageControl* pages = BuildPages();
    pages->SetHideTabs(false);
    auto* page = new TcxTabSheet(Form);
    page->SetName("Page4");
    page->SetPageControl(pages);
    TcxTabSheet* first = pages->GetPage(0);
    ASSERT_EQ(pages->GetPageCount(), 4);
    EXPECT_EQ(GetOrdProp(first, "PageIndex"), 0);
    EXPECT_EQ(testsupport::WhatThrew([&] { SetOrdProp(first, "PageIndex", 4); }),
              testsupport::Threw<EListError>("4不是合法的页索引值.页索引必须在0与3之间"));
    EXPECT_EQ(first->GetPageIndex(), 0);
    EXPECT_EQ(testsupport::WhatThrew([&] { first->SetPageIndex(4); }),
              testsupport::Threw<EListError>("4不是合法的页索引值.页索引必须在0与3之间"));
    EXPECT_EQ(pages->GetPage(0), first);
    SetOrdProp(first, "PageIndex", 3);
    EXPECT_EQ(pages->GetPage(3), first);
    EXPECT_EQ(GetOrdProp(first, "PageIndex"), 3);
    EXPECT_EQ(pages->GetTabs()->Get(3), first->GetCaption());
}

// A page control and its pages publish what their forms hold, by name,
// and nothing more: a stream naming anything else is refused as naming a
// property the class does not have.
TEST_F(PageControlStreamingTest, ThePageControlAndItsPagesPublishExactlyWhatTheirFormsHold)
{
    TcxPageControl* pages = BuildPages();
    auto names = testsupport::PublishedNames;
    EXPECT_EQ(names(pages),
              (std::set<String>{"ActivePage",  "Align",        "Anchors",      "BiDiMode",       "Constraints",
                                "DockSite",    "DragCursor",   "DragKind",     "DragMode",       "Enabled",
                                "Focusable",   "Font",         "Height",       "HideTabs",       "HotTrack",
                                "ImageBorder", "Images",       "Left",         "LookAndFeel",    "MaxRotatedTabWidth",
                                "MultiLine",   "NavigatorPosition", "Options", "OwnerDraw",      "ParentBiDiMode",
                                "ParentFont",  "ParentShowHint", "PopupMenu",  "RaggedRight",    "Rotate",
                                "ScrollOpposite", "ShowFrame", "ShowHint",     "Style",          "TabHeight",
                                "TabOrder",    "TabPosition",  "TabSlants",    "TabWidth",
                                "Top",         "Visible",      "Width"}));
    EXPECT_EQ(names(pages->GetPage(0)),
              (std::set<String>{"BorderWidth", "Caption", "Color", "Constraints", "DragMode", "Enabled", "Font",
                                "Height", "Highlighted", "ImageIndex", "Left", "PageIndex", "ParentColor",
                                "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabVisible", "Top",
                                "Visible", "Width"}));
}

// The drag cursor is stored only away from the class library's drag cursor,
// a page's border width only away from none; either reads back as written.
TEST_F(PageControlStreamingTest, ADragCursorAndAPageBorderReadBackFromTheirEdges)
{
    const struct {
        TCursor Cursor;
        int Border;
        bool CursorStored, BorderStored;
    } cases[] = {{crDrag, 0, false, false}, {crDrag - 1, 1, true, true}, {crDrag + 1, 2, true, true},
                 {crDefault, 6, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cursor);
        delete Form;
        Form = nullptr;
        TcxPageControl* pages = BuildPages();
        pages->DragCursor = c.Cursor;
        pages->GetPage(0)->BorderWidth = c.Border;
        const std::vector<String> stored = testsupport::StoredPaths(pages);
        EXPECT_EQ(std::count(stored.begin(), stored.end(), "DragCursor"), c.CursorStored ? 1 : 0);
        const std::vector<String> pageStored = testsupport::StoredPaths(pages->GetPage(0));
        EXPECT_EQ(std::count(pageStored.begin(), pageStored.end(), "BorderWidth"), c.BorderStored ? 1 : 0);
        TStringStream stream(Written());
        std::unique_ptr<TForm> other(new TForm(nullptr));
        stream.ReadComponent(other.get());
        auto* read = dynamic_cast<TcxPageControl*>(other->FindComponent("Pages"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->DragCursor, c.Cursor);
        auto* page = dynamic_cast<TcxTabSheet*>(other->FindComponent(pages->GetPage(0)->GetName()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->BorderWidth, c.Border);
    }
}

// The tab images are stored as the image list's name and read back as the
// list of that name the form read into holds; none is not stored.
TEST_F(PageControlStreamingTest, TheTabImagesAreReadBackAsTheListOfTheirName)
{
    TcxPageControl* pages = BuildPages();
    EXPECT_EQ(Written().find("\x06Images"), String::npos) << "no images stored";
    // Not the form's: a form stream holds no image lists, it names one the
    // form read into already has.
    auto named = [](TComponent* AOwner) {
        auto* list = new TImageList(AOwner);
        list->SetName("ilTabs");
        return list;
    };
    std::unique_ptr<TImageList> images(named(nullptr));
    pages->SetImages(images.get());
    const String bytes = Written();
    EXPECT_NE(bytes.find(String("\x06Images") + char(vaIdent) + "\x06ilTabs"), String::npos);
    std::unique_ptr<TForm> other(new TForm(nullptr));
    TImageList* own = named(other.get());
    TStringStream stream(bytes);
    stream.ReadComponent(other.get());
    auto* read = dynamic_cast<TcxPageControl*>(other->FindComponent("Pages"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetImages(), own);
    pages->SetImages(nullptr);
}

}  // namespace
