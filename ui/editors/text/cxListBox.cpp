// The look-and-feel list box and its inner list box.

#include "ui/editors/text/cxListBox.h"

#include <algorithm>

#include "platform/controls/ControlProperties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/SysMetrics.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/foundation/cxCanvas.h"

namespace {

TcxInnerListBox* NewInnerListBox(TComponent* AOwner)
{
    return new TcxInnerListBox(AOwner);
}

constexpr UINT LB_FIRST_MESSAGE = 0x180, LB_LAST_MESSAGE = 0x1B0;

const TEnumNames& ListStyleNames()
{
    static const TEnumNames names = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual",
                                     "lbVirtualOwnerDraw"};
    return names;
}

// What a form keeps of a list box, most of it its list's. The style comes
// before the items and the row height after it (a style change measures the
// rows again); Sorted comes after the items, which were written in its order.
void PublishListBoxProperties()
{
    using L = TcxListBox;
    PublishBool<L>("AutoComplete", &L::GetAutoComplete, &L::SetAutoComplete, true);
    PublishOrd<L>("AutoCompleteDelay", &L::GetAutoCompleteDelay, &L::SetAutoCompleteDelay, 500);
    PublishOrd<L>("Columns", &L::GetColumns, &L::SetColumns, 0);
    PublishBool<L>("ExtendedSelect", &L::GetExtendedSelect, &L::SetExtendedSelect, true);
    PublishInnerInputMethod<L>(+[](L& List) -> TWinControl* { return List.GetInnerListBox(); });
    PublishBool<L>("IntegralHeight", &L::GetIntegralHeight, &L::SetIntegralHeight, false);
    PublishEnum<L>("ListStyle", &L::GetListStyle, &L::SetListStyle, lbStandard, ListStyleNames());
    // Rows of the standard styles are as high as the font the list is shown
    // in, measured again when its window is made: only an owner-drawn
    // list's row height is the list's own to keep.
    PublishOrd<L>("ItemHeight", &L::GetItemHeight, &L::SetItemHeight).Stored = [](TObject& O) {
        const TListBoxStyle Style = static_cast<L&>(O).GetListStyle();
        return Style != lbStandard && Style != lbVirtual;
    };
    PublishObject<L>("Items", &L::GetItems);
    PublishBool<L>("MultiSelect", &L::GetMultiSelect, &L::SetMultiSelect, false);
    PublishBool<L>("ReadOnly", &L::GetReadOnly, &L::SetReadOnly, false);
    PublishOrd<L>("ScrollWidth", &L::GetScrollWidth, &L::SetScrollWidth, 0);
    PublishBool<L>("Sorted", &L::GetSorted, &L::SetSorted, false);
    PublishOrd<L>("TabWidth", &L::GetTabWidth, &L::SetTabWidth, 0);
    // A list keeps its reading order: its rows are text, laid out as it reads.
    UnpublishWindowExtras<L>({"BiDiMode", "ParentBiDiMode"});
}

}  // namespace

// ---- the inner list box ------------------------------------------------------------------------

TcxInnerListBox::TcxInnerListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {}

TcxListBox* TcxInnerListBox::GetListBox() const
{
    return dynamic_cast<TcxListBox*>(Container);
}

void TcxInnerListBox::Click()
{
    TcxListBox* ListBox = GetListBox();
    if (ListBox && !ListBox->GetDataBinding()->BeginEdit()) return;
    TcxCustomInnerListBox::Click();
}

void TcxInnerListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    TcxListBox* ListBox = GetListBox();
    if (ListBox && ListBox->DoDrawItem(GetCxCanvas(), Index, Rect, State)) return;
    TcxCustomInnerListBox::DrawItem(Index, Rect, State);
}

void TcxInnerListBox::CreateWnd()
{
    TcxCustomInnerListBox::CreateWnd();
    // Rows of the standard styles are as high as the font the window is made with.
    const TListBoxStyle Style = GetStyle();
    if (Style == lbStandard || Style == lbVirtual) SetItemHeight(std::max(1, GetCxCanvas()->FontHeight(GetFont())));
    UpdateOwnScrollBars();
}

void TcxInnerListBox::WndProc(TMessage& Message)
{
    TcxListBox* ListBox = GetListBox();
    if (Message.Msg == WM_LBUTTONDOWN && ListBox && !ListBox->GetDataBinding()->BeginEdit()) {
        // A list box that may not change only takes the focus: the selection stays.
        if (CanFocus()) SetFocus();
        if (OnMouseDown)
            OnMouseDown(this, mbLeft, KeysToShiftState(static_cast<WORD>(Message.WParam)),
                        GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
        return;
    }
    TcxCustomInnerListBox::WndProc(Message);
}

// ---- the list box ------------------------------------------------------------------------------

TcxListBox::TcxListBox(TComponent* AOwner) : TcxListBox(AOwner, &NewInnerListBox) {}

TcxListBox::TcxListBox(TComponent* AOwner, TInnerListBoxClass InnerClass) : TcxContainer(AOwner)
{
    static const bool published = (PublishListBoxProperties(), true);
    (void)published;
    FDataBinding = std::make_unique<TcxDataBinding>(this, this);
    FDataBinding->OnDataChange = [this] { DataChange(); };
    FDataBinding->OnDataSetChange = [] {};
    FDataBinding->OnUpdateData = [this] { UpdateData(); };
    FInnerListBox = InnerClass(this);
    FInnerListBox->Container = this;
    FInnerListBox->SetParent(this);
    SetInnerControl(FInnerListBox);
    FInnerListBox->GetLookAndFeel()->SetMasterLookAndFeel(GetStyle()->GetLookAndFeel());
    SetBounds(GetLeft(), GetTop(), 121, 97);
}

TcxListBox::~TcxListBox()
{
    TcxInnerListBox* Inner = FInnerListBox;
    FInnerListBox = nullptr;
    SetInnerControl(nullptr);
    delete Inner;
    FDataBinding.reset();
}

bool TcxListBox::IsInternalControl(TControl* Control) const
{
    if (FInnerListBox && Control &&
        (Control == FInnerListBox->GetHScrollBar() || Control == FInnerListBox->GetVScrollBar()))
        return true;
    return TcxContainer::IsInternalControl(Control);
}

bool TcxListBox::DoDrawItem(TcxCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State)
{
    if (!OnDrawItem) return false;
    OnDrawItem(this, Canvas, Index, Rect, State);
    return true;
}

void TcxListBox::SetItems(TStrings* Value)
{
    FInnerListBox->GetItems()->Assign(Value);
    DataChange();
}

void TcxListBox::SetSorted(bool Value)
{
    FInnerListBox->Sorted = Value;
    // A virtual list keeps no items of its own to sort.
    const TListBoxStyle Style = GetListStyle();
    if (Style == lbVirtual || Style == lbVirtualOwnerDraw) return;
    if (auto* List = dynamic_cast<TStringList*>(GetItems())) List->SetSorted(Value);
}

void TcxListBox::SetItemHeight(int Value)
{
    FInnerListBox->SetItemHeight(Value);
    AdjustInnerControl();
}

void TcxListBox::SetListStyle(TListBoxStyle Value)
{
    FInnerListBox->SetStyle(Value);
    AdjustInnerControl();
}

void TcxListBox::SetIntegralHeight(bool Value)
{
    if (FIntegralHeight == Value) return;
    FIntegralHeight = Value;
    // A list box being read takes whole rows once it is placed and its rows
    // are known, not from the height read before them.
    if (AdjustsHeight()) SetHeight(IntegralHeightFor(GetHeight()));
}

void TcxListBox::SetScrollWidth(int Value)
{
    FScrollWidth = std::max(0, Value);
    AdjustInnerControl();
}

void TcxListBox::SetColumns(int Value)
{
    FInnerListBox->SetColumns(Value);
    // Flowing into columns trades the vertical bar for a horizontal one; the
    // bars follow straight away.
    FInnerListBox->UpdateOwnScrollBars();
}

int TcxListBox::ItemAtPos(const TPoint& P, bool Existing)
{
    return FInnerListBox->ItemAtPos(TPoint{P.x - FInnerListBox->GetLeft(), P.y - FInnerListBox->GetTop()}, Existing);
}

TRect TcxListBox::ItemRect(int Index)
{
    TRect R = FInnerListBox->ItemRect(Index);
    const int DX = FInnerListBox->GetLeft(), DY = FInnerListBox->GetTop();
    return TRect{R.left + DX, R.top + DY, R.right + DX, R.bottom + DY};
}

void TcxListBox::SetOnMeasureItem(const TcxListBoxMeasureItemEvent& Value)
{
    FOnMeasureItem = Value;
    if (Value)
        FInnerListBox->OnMeasureItem = [this](TWinControl*, int Index, int& Height) {
            if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
        };
    else
        FInnerListBox->OnMeasureItem = nullptr;
}

// The list box itself is the sender of the events it forwards.
void TcxListBox::SetOnData(const TcxListBoxGetDataEvent& Value)
{
    if (!Value) {
        FInnerListBox->OnData = nullptr;
        return;
    }
    FInnerListBox->OnData = [this, Value](TWinControl*, int Index, String& Data) { Value(this, Index, Data); };
}

void TcxListBox::SetOnDataObject(const TcxListBoxGetDataObjectEvent& Value)
{
    if (!Value) {
        FInnerListBox->OnDataObject = nullptr;
        return;
    }
    FInnerListBox->OnDataObject = [this, Value](TWinControl*, int Index, TObject*& Object) { Value(this, Index, Object); };
}

void TcxListBox::SetOnDataFind(const TcxListBoxFindDataEvent& Value)
{
    if (!Value) {
        FInnerListBox->OnDataFind = nullptr;
        return;
    }
    FInnerListBox->OnDataFind = [this, Value](TWinControl*, const String& Text) { return Value(this, Text); };
}

// ---- whole rows ----------------------------------------------------------------------------------

bool TcxListBox::AdjustsHeight() const
{
    const TAlign A = GetAlign();
    return FIntegralHeight && !GetComponentState().Contains(csLoading) && A != alLeft && A != alRight &&
           A != alClient;
}

// A row height of 0 or less counts as 1, so that adding rows always comes to
// an end.
int TcxListBox::ItemHeightOf(int Index)
{
    int Height;
    switch (GetListStyle()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw: Height = GetItemHeight(); break;
    case lbOwnerDrawVariable:
        Height = GetItemHeight();
        if (Index < GetCount() && FInnerListBox->OnMeasureItem) FInnerListBox->OnMeasureItem(FInnerListBox, Index, Height);
        break;
    default: Height = FInnerListBox->GetCxCanvas()->FontHeight(FInnerListBox->GetFont()); break;
    }
    return std::max(Height, 1);
}

int TcxListBox::IntegralHeightFor(int H)
{
    TRect Border{};
    GetBorderExtent(Border);
    const int VBarWidth = GetSystemMetrics(SM_CXVSCROLL), HBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int Wanted = FScrollWidth > 0 ? FScrollWidth + 4 : 0;
    const int Count = GetCount();
    const int ClientWidth = GetWidth() - Border.left - Border.right;
    // The height of the first N rows, with a horizontal bar when the rows
    // are wider than the client area (less a vertical bar while rows follow).
    auto WithBar = [&](int Rows, int Total) {
        const int Width = ClientWidth - (Rows < Count ? VBarWidth : 0);
        return Total + (Width < Wanted ? HBarHeight : 0);
    };
    int Total = Border.top + Border.bottom;
    for (int i = 0; i < Count; ++i) {
        const int Before = Total;
        Total += ItemHeightOf(i);
        const int Candidate = WithBar(i + 1, Total);
        if (Candidate == H) return H;
        if (Candidate > H) return i > 0 ? WithBar(i, Before) : Candidate;
    }
    // Rows beyond the items are as high as the style makes them; no vertical
    // bar any more.
    const int Step = ItemHeightOf(Count);
    const int First = WithBar(Count + 1, Total + Step);
    if (First >= H) return Count > 0 && First > H ? WithBar(Count, Total) : First;
    const int Extra = (H - First) / Step;
    const int Reached = First + Extra * Step;
    return Reached == H ? H : Reached;
}

bool TcxListBox::CanResize(int& NewWidth, int& NewHeight)
{
    const bool Result = TcxContainer::CanResize(NewWidth, NewHeight);
    if (Result && AdjustsHeight() && FInnerListBox) NewHeight = IntegralHeightFor(NewHeight);
    return Result;
}

void TcxListBox::AdjustInnerControl()
{
    if (AdjustsHeight() && FInnerListBox) {
        const int H = IntegralHeightFor(GetHeight());
        if (H != GetHeight()) SetHeight(H);
    }
    const TRect Before = FInnerListBox ? FInnerListBox->GetBoundsRect() : TRect{};
    TcxContainer::AdjustInnerControl();
    // Mouse moves queued for the old place would hot-track the wrong row.
    if (FInnerListBox && FInnerListBox->HandleAllocated() && FInnerListBox->GetBoundsRect() != Before) {
        MSG Msg;
        while (PeekMessage(&Msg, FInnerListBox->GetHandle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
        }
    }
}

// ---- the binding ----------------------------------------------------------------------------------

void TcxListBox::DataChange()
{
    if (!FInnerListBox) return;
    if (!FDataBinding->HasDataValue()) {
        SetItemIndex(-1);
        return;
    }
    Variant Value;
    FDataBinding->GetStoredValue(1, Focused(), Value);
    SetItemIndex(GetItems()->IndexOf(VarToStr(Value)));
}

void TcxListBox::UpdateData()
{
    const int Index = GetItemIndex();
    FDataBinding->SetStoredValue(1, Variant(Index < 0 ? String() : GetItems()->Get(Index)));
}

void TcxListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    TcxContainer::KeyDown(Key, Shift);
    if (Key >= VK_PRIOR && Key <= VK_DOWN && !FDataBinding->BeginEdit()) Key = 0;
}

void TcxListBox::KeyPress(char32_t& Key)
{
    TcxContainer::KeyPress(Key);
    if (Key >= 32 && !FDataBinding->BeginEdit()) Key = 0;
    if (Key == 27) FDataBinding->RefreshDisplay();
}

void TcxListBox::DoExit()
{
    if (IsDestroying() || FInDoExit) return;
    FInDoExit = true;
    auto Done = guard::on_exit([this] { FInDoExit = false; });
    {
        // A value the data refuses keeps the focus here.
        auto Refused = guard::on_failure([this] {
            if (CanFocus()) SetFocus();
        });
        FDataBinding->UpdateOnExit();
    }
    TcxContainer::DoExit();
}

void TcxListBox::Dispatch(TMessage& Message)
{
    if (Message.Msg >= LB_FIRST_MESSAGE && Message.Msg <= LB_LAST_MESSAGE && FInnerListBox) {
        Message.Result = FInnerListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TcxContainer::Dispatch(Message);
    if (Message.Msg != CM_FONTCHANGED) return;
    AdjustInnerControl();
    // The rows take the new font's height with a new window.
    if (FInnerListBox && FInnerListBox->HandleAllocated()) FInnerListBox->RecreateWnd();
}
