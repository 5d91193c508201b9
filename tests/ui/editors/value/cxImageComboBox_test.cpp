// The image combo box: items and the images they take, what a value shows,
// the point types of the point grid, a choice writing the item's value,
// the item index kept to the items, image lists going away, the image's
// place beside the text, and the registration.
#include "ui/editors/value/cxImageComboBox.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/win/SysMetrics.h"
#include "tests/ui/editors/value/ShownPixels.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/PointTypeItems.h"

namespace image_combo_test {

// A list of Count images of 16 x 16.
std::unique_ptr<TImageList> MakeImages(int Count, TComponent* Owner = nullptr)
{
    // The pictures are left unpainted: the tests that use this list look at its count, its size
    // and its lifetime, not at colours.
    auto list = std::make_unique<TImageList>(Owner);
    TBitmap picture;
    picture.SetSize(16, 16);
    for (int i = 0; i < Count; ++i) list->Add(&picture, nullptr);
    return list;
}

// Gives each test a fresh image combo box and short ways to its settings and items.
class ImageComboTest : public ValueEditTest {
protected:
    void SetUp() override
    {
        ValueEditTest::SetUp();
        Edit = NewValueEdit<TcxImageComboBox>();
    }
    TcxImageComboBoxProperties* Props() { return Edit->GetProperties(); }
    // Sets the image index outright, replacing the one Add may have chosen from the item's
    // position. The default of -1 stands for no image.
    TcxImageComboBoxItem* AddItem(const char* Description, const Variant& Value, int Image = -1)
    {
        TcxImageComboBoxItem* item = Props()->GetItems()->Add();
        item->SetDescription(Description);
        item->SetValue(Value);
        item->SetImageIndex(Image);
        return item;
    }
    TcxImageComboBox* Edit = nullptr;
};

// With two images, items 0 and 1 take images 0 and 1, and items 2 and 3 get -1 because the list
// has run out.
TEST_F(ImageComboTest, ANewItemTakesTheImageOfItsIndexWhileTheListHasEnough)
{
    auto images = MakeImages(2);
    Props()->SetImages(images.get());
    const int expected[] = {0, 1, -1, -1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Props()->GetItems()->Add()->GetImageIndex(), expected[i]) << i;
    Props()->SetImages(nullptr);
    // The fifth item: without a list there is nothing to take an image from.
    EXPECT_EQ(Props()->GetItems()->Add()->GetImageIndex(), -1);
}

// GetValueDisplayData finds the first item whose value matches and falls back to the defaults when
// none does. Of the two items with value 2 the earlier one, \"砂岩\", is shown.
TEST_F(ImageComboTest, AValueShowsItsFirstItemOrTheDefaults)
{
    Props()->SetDefaultDescription("未知");
    // No image list is attached in this test, so the default index comes back as stored, not held
    // to a list's range.
    Props()->SetDefaultImageIndex(9);
    AddItem("粉土", Variant(1), 0);
    AddItem("砂岩", Variant(2), 1);
    AddItem("砂岩（重复）", Variant(2), 2);
    AddItem("空", Null(), 3);
    // Matching goes across types: 2.0 finds the item with 2 and the string "1" finds the item with
    // 1. Null has an item of its own here and so does not fall to the defaults, while 7 does.
    struct Case {
        Variant value;
        String text;
        int image;
    } cases[] = {
        {Variant(1), "粉土", 0},       {Variant(2.0), "砂岩", 1}, {Variant("1"), "粉土", 0},
        {Variant(7), "未知", 9},       {Null(), "空", 3},
    };
    for (bool shown : {true, false}) {
        Props()->SetShowDescriptions(shown);
        for (const Case& k : cases) {
            String text;
            // No case expects -2, so a call that left the output untouched would fail.
            int image = -2;
            Props()->GetValueDisplayData(k.value, text, image);
            // Turning descriptions off empties the text but leaves the image as it was.
            EXPECT_EQ(text, shown ? k.text : String()) << VarToStr(k.value);
            EXPECT_EQ(image, k.image) << VarToStr(k.value);
            // The display text is the description whatever is shown.
            EXPECT_EQ(Props()->ValueDescription(k.value), k.text) << VarToStr(k.value);
        }
        // Typed text finds an item only while descriptions are shown.
        EXPECT_EQ(Props()->FindItemByDescription("砂岩") != nullptr, shown);
        EXPECT_EQ(Props()->FindItemByDescription("SHA") , nullptr);
    }
    // Values compare by what they show: two values of one item are one.
    Props()->SetShowDescriptions(true);
    // 2 and 2.0 lead to the same item. 7 and 8 lead to none, so both show the defaults and count
    // as equal too.
    EXPECT_TRUE(Props()->CompareDisplayValues(Variant(2), Variant(2.0)));
    EXPECT_FALSE(Props()->CompareDisplayValues(Variant(1), Variant(2)));
    EXPECT_TRUE(Props()->CompareDisplayValues(Variant(7), Variant(8)));
}

TEST_F(ImageComboTest, ThePointTypesShowTheirDescriptionAndImageAndAChoiceWritesTheStoredText)
{
    // Fills the settings from the same table that PointTypeItems returns, which the loop at the
    // end compares row by row.
    FillPointTypeItems(Props());
    int count = 0;
    const TPointTypeItem* types = PointTypeItems(count);
    // Ends the test on a mismatch, because the count bounds the index into the table below.
    ASSERT_EQ(count, 13);
    ASSERT_EQ(Props()->GetItems()->GetCount(), 13);
    // The stored text and the shown text can differ: "触探位置" is shown as "触探孔位置". "高程点" is not in
    // the table, and with no defaults set it gives an empty text and -1.
    struct Case {
        const char* value;
        const char* shown;
        int image;
    } cases[] = {
        {"起点", "起点", 0},           {"地形点", "地形点", 3},     {"陡崖或陡坎", "陡崖或陡坎", 7},
        {"触探位置", "触探孔位置", 11}, {"探坑位置", "探坑位置", 12}, {"高程点", "", -1},
    };
    for (const Case& k : cases) {
        String text;
        int image = -2;
        Props()->GetValueDisplayData(Variant(String(k.value)), text, image);
        EXPECT_EQ(text, k.shown) << k.value;
        EXPECT_EQ(image, k.image) << k.value;
    }
    // The way back: choosing row i writes the stored value, while the editor's text is the
    // description.
    for (int i = 0; i < count; ++i) {
        Edit->SetItemIndex(i);
        EXPECT_EQ(VarToStr(Edit->GetEditValue()), types[i].Value) << i;
        EXPECT_EQ(Edit->GetText(), types[i].Description) << i;
    }
}

// Too high an index goes to the last item and a negative one to -1: with three items, 5 becomes 2
// and -7 becomes -1, which leaves the value Null.
TEST_F(ImageComboTest, AnItemIndexIsKeptToTheItems)
{
    AddItem("粉土", Variant(10));
    AddItem("砂岩", Variant(20));
    AddItem("卵石", Variant(30));
    // Each case ends on another index than the case before it, so a SetItemIndex that did nothing
    // would be noticed.
    struct Case {
        int set, index;
        Variant value;
    } cases[] = {{1, 1, Variant(20)}, {5, 2, Variant(30)}, {0, 0, Variant(10)}, {-7, -1, Null()}, {2, 2, Variant(30)}};
    for (const Case& k : cases) {
        Edit->SetItemIndex(k.set);
        EXPECT_EQ(Edit->GetItemIndex(), k.index) << k.set;
        EXPECT_TRUE(VariantsEqual(Edit->GetEditValue(), k.value)) << k.set;
    }
}

TEST_F(ImageComboTest, ChoosingFromTheOpenListWritesTheItemsValue)
{
    AddItem("粉土", Variant("F"));
    AddItem("砂岩", Variant("S"));
    AddItem("卵石", Variant("L"));
    // Starts from a value no item has, so the index is -1 and the result at the end must come from
    // the click.
    Edit->SetEditValue(Variant("无此值"));
    EXPECT_EQ(Edit->GetItemIndex(), -1);
    Edit->SetFocus();
    ProcessPendingMessages();
    Edit->SetDroppedDown(true);
    ProcessPendingMessages();
    ASSERT_TRUE(Edit->GetDroppedDown());
    TcxCustomEditListBox* list = Edit->GetLookupData()->GetList();
    ASSERT_NE(list, nullptr);
    TRect row = list->ItemRect(1);
    // ItemRect is in the list's own coordinates and Input takes screen points, so the middle of
    // the row is converted first.
    const TPoint at = list->ClientToScreen(TPoint{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    Input::MouseMove(POINT{at.x, at.y});
    Input::Click(TInputButton::Left, POINT{at.x, at.y});
    ProcessPendingMessages();
    // The click both closes the list and writes the item's value: "S" is stored, "砂岩" is shown.
    EXPECT_FALSE(Edit->GetDroppedDown());
    EXPECT_EQ(VarToStr(Edit->GetEditValue()), "S");
    EXPECT_EQ(Edit->GetText(), "砂岩");
}

TEST_F(ImageComboTest, AFreedImageListIsForgottenAndTheImageSitsBesideTheText)
{
    auto images = MakeImages(3);
    // A second list of the same make, so that the checks on GetListImages can tell by address
    // which one is in use.
    auto large = MakeImages(3);
    Props()->SetImages(images.get());
    Props()->SetLargeImages(large.get());
    AddItem("粉土", Variant(1), 2);
    Edit->SetEditValue(Variant(1));
    ProcessPendingMessages();

    struct Case {
        TcxImageAlign align;
        bool descriptions;
    } cases[] = {{iaLeft, true}, {iaRight, true}, {iaLeft, false}};
    for (const Case& k : cases) {
        Props()->SetImageAlign(k.align);
        Props()->SetShowDescriptions(k.descriptions);
        ProcessPendingMessages();
        auto* v = static_cast<TcxImageComboBoxViewInfo*>(Edit->GetViewInfo());
        SCOPED_TRACE(testing::Message() << k.align << " " << k.descriptions);
        EXPECT_EQ(v->ImageIndex, 2);
        EXPECT_EQ(v->ImageRect.Width(), 16);
        if (!k.descriptions) {
            EXPECT_TRUE(v->Text.empty());
            // Without a description there is no text to place the image against.
            continue;
        }
        EXPECT_EQ(v->Text, "粉土");
        // The image and the text may touch but not overlap.
        if (k.align == iaLeft) EXPECT_LE(v->ImageRect.right, v->TextRect.left);
        else EXPECT_GE(v->ImageRect.left, v->TextRect.right);
    }

    // The drop-down takes the large images while there are any and falls back to the ordinary
    // ones. The large list is freed first so that this fallback can be seen.
    EXPECT_EQ(Props()->GetListImages(), large.get());
    large.reset();
    EXPECT_EQ(Props()->GetLargeImages(), nullptr);
    EXPECT_EQ(Props()->GetListImages(), images.get());
    // Freed while the settings still refer to it: they must drop the reference by themselves.
    images.reset();
    EXPECT_EQ(Props()->GetImages(), nullptr);
    // Lets the editor handle what the loss of its images set off, with no list left to draw from.
    ProcessPendingMessages();
}

TEST_F(ImageComboTest, LongDescriptionsWrapInTheListWithMultiLineText)
{
    AddItem("粉土", Variant(1));
    AddItem("粉质黏土夹薄层粉砂，局部含少量腐殖质及植物根系，稍密至中密", Variant(2));
    for (bool multiLine : {false, true}) {
        SCOPED_TRACE(multiLine);
        Props()->SetMultiLineText(multiLine);
        Edit->SetDroppedDown(true);
        ProcessPendingMessages();
        ASSERT_TRUE(Edit->GetDroppedDown());
        auto* list = static_cast<TcxImageComboBoxListBox*>(Edit->GetLookupData()->GetList());
        // Row 0 is short enough for one line and serves as the measure for row 1.
        const int shortRow = list->GetItemHeight(0), longRow = list->GetItemHeight(1);
        if (multiLine) {
            EXPECT_GT(longRow, shortRow);
            // The wrapped rows take the editor's width, not the longest text's.
            EXPECT_LE(list->GetWidth(), Edit->GetWidth());
        } else {
            EXPECT_EQ(longRow, shortRow);
            // The list is at least as wide as its longest item, less the width of a vertical
            // scroll bar.
            EXPECT_GE(list->GetWidth(), list->GetItemsWidth() - GetSystemMetrics(SM_CXVSCROLL));
        }
        // Closed so that the next round opens the list anew under the other setting.
        Edit->SetDroppedDown(false);
        ProcessPendingMessages();
    }
}

TEST_F(ImageComboTest, TheClosedEditorDrawsTheImageOfItsValue)
{
    // Two images: red and blue.
    TImageList images(nullptr);
    // Solid colours let a single pixel at the middle of the image tell which picture was drawn.
    for (TColor colour : {clRed, clBlue}) {
        TBitmap picture;
        picture.SetSize(16, 16);
        picture.GetCanvas()->GetBrush()->SetColor(colour);
        picture.GetCanvas()->FillRect(TRect(0, 0, 16, 16));
        images.Add(&picture, nullptr);
    }
    Props()->SetImages(&images);
    AddItem("粉土", Variant(1), 0);
    AddItem("砂岩", Variant(2), 1);
    AddItem("无图", Variant(3), 7);   // an image the list does not have
    struct Case {
        Variant value;
        bool drawn;
        COLORREF colour;
    } cases[] = {{Variant(2), true, RGB(0, 0, 255)}, {Variant(1), true, RGB(255, 0, 0)}, {Variant(3), false, 0}};
    for (const Case& k : cases) {
        Edit->SetEditValue(k.value);
        // The new value must be painted before the pixel is read back.
        ProcessPendingMessages();
        const TRect r = static_cast<TcxImageComboBoxViewInfo*>(Edit->GetViewInfo())->ImageRect;
        // For value 3, image 7 of a list of two, the middle may have whatever colour the ground
        // has, as long as it is neither picture's.
        const COLORREF at = ShownPixel(Edit, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        if (k.drawn) EXPECT_EQ(at, k.colour) << VarToStr(k.value);
        else EXPECT_TRUE(at != RGB(255, 0, 0) && at != RGB(0, 0, 255)) << VarToStr(k.value);
    }
    // The list is local to this test and the editor lives on until the fixture ends, so it is
    // detached here.
    Props()->SetImages(nullptr);
}

TEST_F(ImageComboTest, TheKindIsRegisteredAndItsRepositoryItemKnownByName)
{
    const int Index = GetRegisteredEditProperties()->GetIndexByClass(ClassOf<TcxImageComboBoxProperties>());
    // The description below is read by this index, so the test ends here if the kind is not
    // registered.
    ASSERT_GE(Index, 0);
    EXPECT_EQ(GetRegisteredEditProperties()->GetDescription(Index), "ImageComboBox");
    EXPECT_EQ(FindClass("TcxEditRepositoryImageComboBoxItem"), ClassOf<TcxEditRepositoryImageComboBoxItem>());
    // A repository item's settings forget an image list that is freed.
    TcxEditRepository repository(nullptr);
    auto* item = static_cast<TcxEditRepositoryImageComboBoxItem*>(
        repository.AddNewItem(ClassOf<TcxEditRepositoryImageComboBoxItem>()));
    // One list serves as both the ordinary and the large images, so freeing it once must clear
    // both references.
    auto images = MakeImages(1);
    item->GetProperties()->SetImages(images.get());
    item->GetProperties()->SetLargeImages(images.get());
    // The editor uses the item's settings at the moment the list is freed, as a grid or form
    // sharing them would.
    Edit->SetRepositoryItem(item);
    images.reset();
    EXPECT_EQ(item->GetProperties()->GetImages(), nullptr);
    EXPECT_EQ(item->GetProperties()->GetLargeImages(), nullptr);
    // Detached while the repository, a local, still exists; the editor outlives it.
    Edit->SetRepositoryItem(nullptr);
    EXPECT_EQ(Props()->GetDropDownListStyle(), lsFixedList);
}

}  // namespace image_combo_test
