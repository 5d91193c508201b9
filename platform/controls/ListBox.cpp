// The list box: items, selection, scrolling by TopIndex, owner drawing through
// the parent's WM_DRAWITEM and its CN_DRAWITEM reflection.
#include <algorithm>

#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Text.h"

namespace {
constexpr int kBorder = 2;
}

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetInitialBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    // OnClick means "the selection changed", as the system's list box reports.
    ControlStyle -= csClickEvents;
    auto* items = new TStringList;
    items->OnChange = [this](TObject*) { ItemsChanged(); };
    FItems.reset(items);
    FItemHeight = std::max(1, static_cast<int>(TMeasureCanvas(GetFont()).TextHeight("Qg")));
}

TCustomListBox::~TCustomListBox() { static_cast<TStringList*>(FItems.get())->OnChange = nullptr; }

TStrings* TCustomListBox::GetItems() const { return FItems.get(); }
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }
int TCustomListBox::GetCount() const { return FItems->GetCount(); }

void TCustomListBox::ItemsChanged()
{
    auto* list = static_cast<TStringList*>(FItems.get());
    if (list->GetSorted() != Sorted) list->SetSorted(Sorted);
    int n = GetCount();
    FSelected.resize(n, false);
    if (FItemIndex >= n) FItemIndex = n - 1;
    if (FTopIndex >= n) FTopIndex = std::max(0, n - 1);
    if (FStyle == lbOwnerDrawVariable) {
        FHeights.assign(n, FItemHeight);
        for (int i = 0; i < n; ++i) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_LISTBOX;
            mis.itemID = static_cast<UINT>(i);
            mis.itemHeight = static_cast<UINT>(FItemHeight);
            Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            FHeights[i] = static_cast<int>(mis.itemHeight);
        }
    }
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value)
{
    if (FStyle == Value) return;
    FStyle = Value;
    ItemsChanged();
}

void TCustomListBox::SetItemHeight(int Value)
{
    if (Value <= 0 || FItemHeight == Value) return;
    FItemHeight = Value;
    ItemsChanged();
}

int TCustomListBox::HeightOf(int Index)
{
    if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < static_cast<int>(FHeights.size())) return FHeights[Index];
    return FItemHeight;
}

int TCustomListBox::VisibleRows()
{
    int avail = GetClientRect().Height() - 2 * kBorder, rows = 0;
    for (int i = FTopIndex; i < GetCount() && avail >= HeightOf(i); ++i, ++rows) avail -= HeightOf(i);
    return std::max(1, rows);
}

void TCustomListBox::SetItemIndex(int Value)
{
    if (Value < -1 || Value >= GetCount()) Value = -1;
    if (FItemIndex == Value && (Value < 0 || FSelected[Value])) return;
    FItemIndex = Value;
    if (!MultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
    if (Value >= 0) {
        FSelected[Value] = true;
        if (Value < FTopIndex) FTopIndex = Value;
        else if (Value >= FTopIndex + VisibleRows()) FTopIndex = TopToShow(Value);
    }
    Invalidate();
}

// The first top row that shows Index as the last whole row: found from Index
// upwards, so that a far selection costs the rows shown, not the rows passed.
int TCustomListBox::TopToShow(int Index)
{
    int avail = GetClientRect().Height() - 2 * kBorder;
    int top = Index, used = HeightOf(Index);
    while (top > 0 && used + HeightOf(top - 1) <= avail) used += HeightOf(--top);
    return top;
}

void TCustomListBox::SetTopIndex(int Value)
{
    Value = std::clamp(Value, 0, std::max(0, GetCount() - 1));
    if (FTopIndex == Value) return;
    FTopIndex = Value;
    Invalidate();
}

bool TCustomListBox::GetSelected(int Index) const
{
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FSelected[Index];
}

void TCustomListBox::SetSelected(int Index, bool Value)
{
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    if (!MultiSelect) {
        SetItemIndex(Value ? Index : (FItemIndex == Index ? -1 : FItemIndex));
        return;
    }
    FSelected[Index] = Value;
    Invalidate();
}

int TCustomListBox::GetSelCount() const
{
    if (!MultiSelect) return -1;
    return static_cast<int>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection()
{
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (!MultiSelect) FItemIndex = -1;
    Invalidate();
}

void TCustomListBox::Clear() { FItems->Clear(); }

TRect TCustomListBox::ItemRect(int Index)
{
    int w = GetClientRect().Width() - 2 * kBorder;
    int y = kBorder;
    if (Index < FTopIndex) {
        for (int i = Index; i < FTopIndex; ++i) y -= HeightOf(i);
    } else {
        for (int i = FTopIndex; i < Index; ++i) y += HeightOf(i);
    }
    return Bounds(kBorder, y, w, HeightOf(Index));
}

int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing)
{
    int y = kBorder;
    for (int i = FTopIndex; i < GetCount(); ++i) {
        int h = HeightOf(i);
        if (Pos.y >= y && Pos.y < y + h) return i;
        y += h;
    }
    return Existing ? -1 : GetCount();
}

void TCustomListBox::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = GetCanvas();
    c->FillRect(Rect);
    if (Index < GetCount()) c->TextOut(Rect.left + 2, Rect.top, FItems->Get(Index));
}

void TCustomListBox::CNMeasureItem(TMessage& Message)
{
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
    int h = static_cast<int>(mis->itemHeight);
    MeasureItem(static_cast<int>(mis->itemID), h);
    mis->itemHeight = static_cast<UINT>(std::max(1, h));
    Message.Result = 1;
}

void TCustomListBox::CNDrawItem(TMessage& Message)
{
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
    TOwnerDrawState state = TOwnerDrawState::FromInt(dis->itemState & 0xFFFF);
    TCanvas* c = GetCanvas();
    bool had = c->HandleAllocated();
    c->SetHandle(dis->hDC);
    c->SetFont(GetFont());
    c->SetBrush(GetBrush());
    int index = static_cast<int>(dis->itemID);
    if (index >= 0 && state.Contains(odSelected)) {
        c->GetBrush()->SetColor(clHighlight);
        c->GetFont()->SetColor(clHighlightText);
    }
    if (index >= 0) DrawItem(index, dis->rcItem, state);
    else c->FillRect(dis->rcItem);
    if (state.Contains(odFocused)) ::DrawFocusRect(dis->hDC, &dis->rcItem);
    if (!had) c->SetHandle(nullptr);
    Message.Result = 1;
}

void TCustomListBox::Paint()
{
    TCanvas* c = GetCanvas();
    RECT r = GetClientRect();
    c->GetBrush()->SetColor(GetColor());
    c->FillRect(r);
    DrawEdge(c->GetHandle(), &r, EDGE_SUNKEN, BF_RECT);
    HDC dc = c->GetHandle();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, kBorder, kBorder, r.right - kBorder, r.bottom - kBorder);
    bool focused = Focused();
    for (int i = FTopIndex; i < GetCount(); ++i) {
        TRect ir = ItemRect(i);
        if (ir.top >= r.bottom) break;
        UINT st = 0;
        if (FSelected[i]) st |= ODS_SELECTED;
        if (focused && i == std::max(FItemIndex, 0)) st |= ODS_FOCUS;
        if (!GetEnabled()) st |= ODS_DISABLED;
        if (FStyle == lbStandard || FStyle == lbVirtual) {
            c->SetFont(GetFont());
            c->GetBrush()->SetColor(FSelected[i] ? clHighlight : GetColor());
            c->GetFont()->SetColor(FSelected[i] ? clHighlightText : GetFont()->GetColor());
            c->FillRect(ir);
            c->GetBrush()->SetStyle(bsClear);
            c->TextOut(ir.left + 2, ir.top, FItems->Get(i));
            if (st & ODS_FOCUS) ::DrawFocusRect(c->GetHandle(), &static_cast<const RECT&>(ir));
            continue;
        }
        // Owner drawing goes the way of the system: the parent gets
        // WM_DRAWITEM and reflects it to us as CN_DRAWITEM.
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = st;
        dis.hwndItem = GetHandle();
        dis.hDC = c->GetHandle();
        dis.rcItem = ir;
        dis.itemData = reinterpret_cast<uintptr_t>(FItems->GetObject(i));
        if (GetParent()) GetParent()->Perform(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        else Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    }
    RestoreDC(dc, saved);
}

void TCustomListBox::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::SelectByUser(int Index)
{
    if (Index < 0 || Index >= GetCount()) return;
    int old = FItemIndex;
    SetItemIndex(Index);
    if (old != FItemIndex) Click();
}

void TCustomListBox::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    int n = GetCount();
    if (Key == 0 || n == 0) return;
    int page = std::max(1, VisibleRows() - 1);
    int cur = FItemIndex;
    switch (Key) {
    case VK_UP: SelectByUser(std::max(0, cur - 1)); break;
    case VK_DOWN: SelectByUser(std::min(n - 1, cur + 1)); break;
    case VK_PRIOR: SelectByUser(std::max(0, cur - page)); break;
    case VK_NEXT: SelectByUser(std::min(n - 1, cur + page)); break;
    case VK_HOME: SelectByUser(0); break;
    case VK_END: SelectByUser(n - 1); break;
    default: return;
    }
    Key = 0;
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        int i = ItemAtPos(Point(X, Y), true);
        if (i >= 0) {
            // Without extended selection every click toggles its item alone.
            if (MultiSelect && (Shift.Contains(ssCtrl) || !ExtendedSelect)) {
                FSelected[i] = !FSelected[i];
                FItemIndex = i;
                Invalidate();
                Click();
            } else if (MultiSelect && Shift.Contains(ssShift) && FItemIndex >= 0) {
                int a = std::min(FItemIndex, i), b = std::max(FItemIndex, i);
                std::fill(FSelected.begin(), FSelected.end(), false);
                for (int k = a; k <= b; ++k) FSelected[k] = true;
                Invalidate();
                Click();
            } else {
                if (MultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
                SelectByUser(i);
                FSelected[i] = true;
            }
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::DblClick() { TCustomControl::DblClick(); }

void TCustomListBox::Dispatch(TMessage& M)
{
    auto text = [&M] { return String(reinterpret_cast<const char*>(M.LParam)); };
    auto find = [this](const String& s, int after, bool exact) -> LRESULT {
        int n = GetCount();
        for (int k = 1; k <= n; ++k) {
            int i = (after + k + n) % n;
            String item = FItems->Get(i);
            bool hit = exact ? AnsiSameText(item, s) : AnsiSameText(item.substr(0, s.size()), s);
            if (hit) return i;
        }
        return LB_ERR;
    };
    switch (M.Msg) {
    case CN_DRAWITEM: CNDrawItem(M); return;
    case CN_MEASUREITEM: CNMeasureItem(M); return;
    case LB_GETCOUNT: M.Result = GetCount(); return;
    case LB_GETCURSEL: M.Result = FItemIndex; return;
    case LB_SETCURSEL:
        SetItemIndex(static_cast<int>(static_cast<intptr_t>(M.WParam)));
        M.Result = FItemIndex;
        return;
    case LB_GETTOPINDEX: M.Result = FTopIndex; return;
    case LB_SETTOPINDEX: SetTopIndex(static_cast<int>(M.WParam)); return;
    case LB_GETITEMHEIGHT: M.Result = HeightOf(static_cast<int>(M.WParam)); return;
    case LB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(M.LParam)); return;
    case LB_GETSEL:
        M.Result = static_cast<int>(M.WParam) < GetCount() ? FSelected[M.WParam] : LB_ERR;
        return;
    case LB_SETSEL: {
        int i = static_cast<int>(M.LParam);
        if (i == -1)
            for (int k = 0; k < GetCount(); ++k) FSelected[k] = M.WParam != 0;
        else if (i >= 0 && i < GetCount())
            FSelected[i] = M.WParam != 0;
        Invalidate();
        return;
    }
    case LB_SELITEMRANGE: {
        int a = LOWORD(M.LParam), b = HIWORD(M.LParam);
        for (int k = std::min(a, b); k <= std::max(a, b) && k < GetCount(); ++k) FSelected[k] = M.WParam != 0;
        Invalidate();
        return;
    }
    case LB_GETSELCOUNT: M.Result = GetSelCount(); return;
    case LB_FINDSTRING: M.Result = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), false); return;
    case LB_FINDSTRINGEXACT: M.Result = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), true); return;
    case LB_SELECTSTRING: {
        LRESULT i = find(text(), static_cast<int>(static_cast<intptr_t>(M.WParam)), false);
        if (i != LB_ERR) SetItemIndex(static_cast<int>(i));
        M.Result = i;
        return;
    }
    case LB_ADDSTRING: M.Result = FItems->Add(text()); return;
    case LB_INSERTSTRING: {
        int i = static_cast<int>(static_cast<intptr_t>(M.WParam));
        if (i < 0 || i > GetCount()) i = GetCount();
        FItems->Insert(i, text());
        M.Result = i;
        return;
    }
    case LB_DELETESTRING:
        if (static_cast<int>(M.WParam) >= GetCount()) {
            M.Result = LB_ERR;
            return;
        }
        FItems->Delete(static_cast<int>(M.WParam));
        M.Result = GetCount();
        return;
    case LB_RESETCONTENT: FItems->Clear(); return;
    case LB_GETTEXTLEN:
        M.Result = static_cast<int>(M.WParam) < GetCount() ? static_cast<LRESULT>(FItems->Get(M.WParam).size()) : LB_ERR;
        return;
    case LB_GETITEMRECT:
        if (M.LParam) *reinterpret_cast<RECT*>(M.LParam) = ItemRect(static_cast<int>(M.WParam));
        M.Result = 1;
        return;
    case LB_ITEMFROMPOINT: {
        int i = ItemAtPos(Point(LOWORD(M.LParam), HIWORD(M.LParam)), true);
        M.Result = i < 0 ? MAKELPARAM(GetCount() ? GetCount() - 1 : 0, 1) : MAKELPARAM(i, 0);
        return;
    }
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(M.WParam);
        SetTopIndex(FTopIndex - delta / WHEEL_DELTA * 3);
        M.Result = 1;
        return;
    }
    case WM_KILLFOCUS:
    case WM_SETFOCUS:
        TCustomControl::Dispatch(M);
        Invalidate();
        return;
    default: TCustomControl::Dispatch(M);
    }
}
