// The tabbed list box: tab stops by hand or measured, cells by row and column.
#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ListView.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Text.h"
#include "ui/extra/lists/RzListBox.h"

namespace {

// There is at least one field in every result, which UpdateTabStops relies on for its size() - 1:
// an empty string gives one empty field, and "a\t\tb" gives "a", "" and "b".
std::vector<String> SplitTabs(const String& S)
{
    std::vector<String> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = S.find('\t', start);
        fields.push_back(S.substr(start, tab == String::npos ? String::npos : tab - start));
        if (tab == String::npos) return fields;
        start = tab + 1;
    }
}

void PublishTabbedListBox()
{
    using T = TRzCustomTabbedListBox;
    // Items of several columns are hinted by their cells, not whole.
    RedeclareProp<T>(ClassOf<TRzCustomListBox>(), "ShowItemHints").OrdDefault = false;
    PublishObject<T>("TabStops", &T::GetTabStops).Stored = [](TObject& O) {
        return static_cast<T&>(O).GetTabStops()->GetCount() > 0;
    };
    static const TEnumNames modes = {"tsmManual", "tsmAutomatic"};
    PublishEnum<T>("TabStopsMode", &T::GetTabStopsMode, &T::SetTabStopsMode, tsmManual, modes);
}

}  // namespace

TRzCustomTabbedListBox::TRzCustomTabbedListBox(TComponent* AOwner)
    : TRzCustomListBox(AOwner), FTabStops(std::make_unique<TRzTabStopList>())
{
    // The function-local static runs the publishing once, with the first list constructed.
    static const bool published = (PublishTabbedListBox(), true);
    (void)published;
    FTabStops->SetListBox(this);
    FCharUnit = std::max(1, AverageCharWidth(GetFont()));
    SetShowItemHints(false);
}

// Every added, inserted, deleted or changed item measures the columns again
// in automatic mode, before the extent that depends on them.
void TRzCustomTabbedListBox::ItemListChanged()
{
    if (FTabStopsMode == tsmAutomatic && !ItemsUpdating()) UpdateTabStops();
    TRzCustomListBox::ItemListChanged();
}

void TRzCustomTabbedListBox::Loaded()
{
    // The base goes first because UpdateTabStops does nothing while csLoading is set.
    // TabStopsChanged then sends the stops in manual mode too, and the extent comes last since it
    // is measured with them.
    TRzCustomListBox::Loaded();
    if (FTabStopsMode == tsmAutomatic && !ItemsUpdating()) UpdateTabStops();
    TabStopsChanged();
    if (GetHorzScrollBar() && !ItemsUpdating()) CalcHorzExtent();
}

std::vector<int> TRzCustomTabbedListBox::PixelTabStops()
{
    std::vector<int> stops = GetTabStopArray();
    // A stop of 10 characters arrives here as 40; with a unit of 6 pixels that is (240 + 2) / 4 =
    // 60 pixels.
    for (int& s : stops) s = (s * FCharUnit + 2) / 4;   // round(stop x 4 x unit / 4)
    // Without stops tabs go every eight characters, as the window's own default.
    if (stops.empty()) stops.push_back(8 * FCharUnit);
    return stops;
}

void TRzCustomTabbedListBox::CalcHorzExtent()
{
    const std::vector<int> stops = PixelTabStops();
    TMeasureCanvas measure(GetFont());
    int widest = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const String text = ItemText(i) + "x";
        const DWORD size = GetTabbedTextExtent(measure.GetHandle(), text.data(), static_cast<int>(text.size()),
                                               static_cast<int>(stops.size()), stops.data());
        // The low word of the result is the width, the high word the height. An empty list leaves
        // 0, so the extent is then just the item indent.
        widest = std::max(widest, static_cast<int>(LOWORD(size)));
    }
    SetHorzExtent(GetItemIndent() + widest);
}

// Cuts the stop list's pointer back to this list box before the members are destroyed.
TRzCustomTabbedListBox::~TRzCustomTabbedListBox() { FTabStops->SetListBox(nullptr); }

// The stops are copied into the list's own object, detached meanwhile, and reach the window in one
// TabStopsChanged. The mode stays as it is, so in automatic mode the next measurement replaces
// them.
void TRzCustomTabbedListBox::SetTabStops(TRzTabStopList* Value)
{
    FTabStops->SetListBox(nullptr);
    FTabStops->Assign(Value);
    FTabStops->SetListBox(this);
    TabStopsChanged();
}

// Going back to manual keeps the stops last measured as a starting point for changes by hand.
void TRzCustomTabbedListBox::SetTabStopsMode(TRzTabStopsMode Value)
{
    FTabStopsMode = Value;
    if (Value == tsmAutomatic && !ItemsUpdating()) UpdateTabStops();
}

std::vector<int> TRzCustomTabbedListBox::GetTabStopArray()
{
    const int n = std::min(FTabStops->GetCount(), MaxTabStops);
    std::vector<int> stops(n);
    for (int i = 0; i < n; ++i) stops[i] = FTabStops->GetItem(i) * 4;
    return stops;
}

// Must follow a change of the stops made while the stop list was detached. The window gets the
// same array that PixelTabStops converts for drawing, so both agree on the columns.
void TRzCustomTabbedListBox::TabStopsChanged()
{
    std::vector<int> stops = GetTabStopArray();
    Perform(LB_SETTABSTOPS, stops.size(), stops.empty() ? 0 : reinterpret_cast<LPARAM>(stops.data()));
    Invalidate();
}

// Both indexes count from 0, and the column is checked against this row's own fields, so a column
// valid in one row can throw in another. Cell 0 of a group header still includes its marker.
String TRzCustomTabbedListBox::GetCell(int Column, int Row)
{
    if (Row < 0 || Row >= GetCount()) throw EListError("Row parameter out of range");
    const std::vector<String> fields = SplitTabs(ItemText(Row));
    if (Column < 0 || Column >= static_cast<int>(fields.size())) throw EListError("Column parameter out of range");
    return fields[Column];
}

// Replaces an existing field only and never adds a column: setting column 1 of "a\tb\tc" to "X"
// stores "a\tX\tc". A tab inside Value would split into further columns on the next read.
void TRzCustomTabbedListBox::SetCell(int Column, int Row, const String& Value)
{
    if (Row < 0 || Row >= GetCount()) throw EListError("Row parameter out of range");
    std::vector<String> fields = SplitTabs(ItemText(Row));
    if (Column < 0 || Column >= static_cast<int>(fields.size())) throw EListError("Column parameter out of range");
    fields[Column] = Value;
    String joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "\t" : "") + fields[i];
    GetItems()->Put(Row, joined);
}

// Rebuilds all stops from the items' widths, so stops set by hand, including negative
// right-aligned ones, are lost. It does nothing while loading or being destroyed, or when called
// again from within itself.
void TRzCustomTabbedListBox::UpdateTabStops()
{
    if (GetComponentState().Contains(csLoading) || GetComponentState().Contains(csDestroying) || FUpdatingStops)
        return;
    FUpdatingStops = true;
    FTabStops->SetListBox(nullptr);
    FTabStops->Clear();
    const int count = GetCount();
    std::vector<std::vector<String>> rows(count);
    size_t columns = 0;
    for (int i = 0; i < count; ++i) {
        rows[i] = SplitTabs(ItemText(i));
        // The last field of the longest row needs no stop after it, so three fields make two
        // stops.
        columns = std::max(columns, rows[i].size() - 1);
    }
    // The small bitmap only lends a canvas to measure text on.
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas* c = measure.GetCanvas();
    for (size_t col = 0; col < columns; ++col) {
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            if (col >= rows[i].size()) continue;
            String field = rows[i][col];
            int w;
            // Group headers are measured as DrawGroup draws them, in the group font and without
            // the marker. Other items add the tab indent to their first column only.
            if (IsGroup(i)) {
                if (col == 0) field = field.substr(GetGroupMarker().size());
                c->SetFont(GetGroupFont());
                w = c->TextWidth(field);
            } else {
                c->SetFont(GetFont());
                w = c->TextWidth(field) + (col == 0 ? GetTabIndent() : 0);
            }
            widest = std::max(widest, w);
        }
        const int last = FTabStops->GetCount() ? FTabStops->GetItem(FTabStops->GetCount() - 1) : 0;
        // Stops are cumulative, in characters. With a unit of 6, a first column 50 pixels wide
        // gives 0 + 8 + 4 = 12, and a second of 30 gives 12 + 5 + 4 = 21. The added 4 outweighs
        // the fraction the division drops and leaves a gap of more than three characters.
        FTabStops->Add(last + widest / FCharUnit + 4);
    }
    FTabStops->SetListBox(this);
    FUpdatingStops = false;
    TabStopsChanged();
}

// Only existing stops are changed, none are added: four sections and five stops set stops 0 to 2
// and leave the other two alone. With fewer than two sections nothing changes, and a null Header
// throws like a wrong type.
void TRzCustomTabbedListBox::UpdateFromHeader(TObject* Header)
{
    auto* header = dynamic_cast<THeader*>(Header);
    if (!header)
        throw EHeaderError("Only THeader and THeaderControl components can be passed to "
                           "TRzCustomTabbedListBox.UpdateFromHeader");
    // The last section of a classic header closes the list: it gives no stop.
    const int last = std::min(header->GetSectionCount() - 2, FTabStops->GetCount() - 1);
    int x = 0;
    for (int i = 0; i <= last; ++i) {
        x += header->GetSection(i).Width;
        const int next = header->GetSection(i + 1).Width;
        // With a unit of 6 and widths 60 and 90, a left-aligned first stop becomes 60 / 6 + 1 =
        // 11, one character into the next section. A right-aligned one becomes 1 - 150 / 6 = -24,
        // one character short of that section's far edge.
        const int stop = FTabStops->GetItem(i) >= 0 ? x / FCharUnit + 1 : 1 - (x + next) / FCharUnit;
        FTabStops->Put(i, stop);
    }
}

void TRzCustomTabbedListBox::CMFontChanged(TMessage& Message)
{
    // The order matters from here on: the new unit is needed before the stops are divided by it,
    // and both before the extent is measured.
    TRzCustomListBox::CMFontChanged(Message);
    // A font without letters must not make every stop a division by zero.
    FCharUnit = std::max(1, AverageCharWidth(GetFont()));
    if (FTabStopsMode == tsmAutomatic && !ItemsUpdating()) UpdateTabStops();
    // Measured again with the new unit's stops.
    if (GetHorzScrollBar() && !ItemsUpdating()) CalcHorzExtent();
}

void TRzCustomTabbedListBox::DrawTabbedText(TCanvas* Canvas, int X, int Y, const String& Text)
{
    const std::vector<int> stops = PixelTabStops();
    // A clear brush keeps the text from painting its own background over the fill beneath; the
    // style is set to solid again at the end for later fills.
    Canvas->GetBrush()->SetStyle(bsClear);
    HDC dc = Canvas->GetHandle();
    // Read from the right, X is the right edge the text starts at and the
    // stops count leftwards from it.
    const bool rtl = UseRightToLeftReading();
    const UINT oldAlign = rtl ? SetTextAlign(dc, TA_RTLREADING) : 0;
    // The last argument makes the stops count from the text's start instead of the canvas origin:
    // read from the left with X at 2, a stop of 60 puts the next field at 62.
    TabbedTextOut(dc, X, Y, Text.data(), static_cast<int>(Text.size()), static_cast<int>(stops.size()), stops.data(), X);
    if (rtl) SetTextAlign(dc, oldAlign);
    Canvas->GetBrush()->SetStyle(bsSolid);
}

void TRzCustomTabbedListBox::DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    (void)State;
    TCanvas* c = GetCanvas();
    // Filled before the index check, so a row without an item still gets its background.
    c->FillRect(Rect);
    if (Index >= GetCount()) return;
    // Centres the line in the item: a height of 17 and text of 13 give an offset of 2.
    const int offset = (GetItemHeight() - c->TextHeight("Pp")) / 2;
    HDC dc = c->GetHandle();
    // The clip keeps long text inside this item's rectangle, and restoring the DC lifts it again
    // for whatever is drawn next.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, Rect.left, Rect.top, Rect.right, Rect.bottom);
    DrawTabbedText(c, ReadingStartX(Rect, 2), Rect.top + offset, ItemText(Index));
    RestoreDC(dc, saved);
}

void TRzCustomTabbedListBox::DrawGroup(int Index, TRect Rect, TOwnerDrawState State)
{
    TCanvas* c = GetCanvas();
    // Always the group font's and group colours here, visual style or not.
    FillGroupBar(c, Rect, State, GetGroupFont()->GetColor(), GetGroupColor());
    // Measured only after FillGroupBar, which puts the group font on the canvas; earlier, the
    // height would come from another font.
    const int offset = (GetItemHeight() - c->TextHeight("Pp")) / 2;
    // The marker is cut by length alone, so "//Name" shows as "Name"; the item must really be a
    // group header.
    DrawTabbedText(c, ReadingStartX(Rect, 2), Rect.top + offset, ItemText(Index).substr(GetGroupMarker().size()));
}
