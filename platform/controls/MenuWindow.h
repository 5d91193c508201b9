#pragma once
// The window of a shown menu (a popup menu, a drop-down of the menu bar, a
// submenu): draws the visible items and reports the item the user chooses.
// Internal to the control classes.

#include <algorithm>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/Text.h"

namespace controlsimpl {

constexpr int kSeparatorHeight = 8;

// The visible items under a menu item, as a menu window shows them.
inline std::vector<TMenuItem*> VisibleItemsOf(TMenuItem* Parent)
{
    std::vector<TMenuItem*> items;
    for (int i = 0; i < Parent->GetCount(); ++i)
        if (Parent->GetItem(i)->GetVisible()) items.push_back(Parent->GetItem(i));
    return items;
}

class TMenuWindow : public TCustomControl {
public:
    TMenuWindow(std::vector<TMenuItem*> items) : TCustomControl(nullptr), Items(std::move(items))
    {
        SetVisible(false);
        SetParentFont(false);
        SetColor(clMenu);
        if (Screen) GetFont()->Assign(Screen->GetMenuFont());
    }

    std::vector<TMenuItem*> Items;
    std::vector<int> Heights;   // of each item's row, once measured
    int Selected = -1;
    TMenuItem* Chosen = nullptr;
    bool Done = false;

    void ShowNow() { UpdateShowing(); }

    int ItemHeight(int k) const
    {
        return k < static_cast<int>(Heights.size()) ? Heights[k] : Items[k]->IsLine() ? kSeparatorHeight : TextH + 6;
    }

    // Sizes the window for its items; an owner-drawn item measures its own
    // row (its width the whole row's), starting from the menu's measure.
    void Measure()
    {
        TMeasureCanvas canvas(GetFont());
        TextH = canvas.TextHeight("Qg");
        int textW = 0, keyW = 0, h = 0, arrowW = 0, ownW = 0;
        Heights.clear();
        for (TMenuItem* i : Items) {
            if (!VisibleItemsOf(i).empty()) arrowW = 12;
            const int captionW = canvas.TextWidth(StripHotkey(i->GetCaption()));
            const int shortcutW = i->ShortCut ? canvas.TextWidth(ShortCutToText(i->ShortCut)) : 0;
            int rowH = i->IsLine() ? kSeparatorHeight : TextH + 6;
            if (i->IsOwnerDrawn()) {
                int rowW = 22 + captionW + 20 + shortcutW + 12;
                canvas.SetFont(GetFont());
                i->MeasureItem(&canvas, rowW, rowH);
                ownW = std::max(ownW, rowW);
            } else {
                textW = std::max(textW, captionW);
                keyW = std::max(keyW, shortcutW);
            }
            Heights.push_back(std::max(rowH, 0));
            h += Heights.back();
        }
        KeyX = 22 + textW + 20;
        SetBounds(GetLeft(), GetTop(), std::max(KeyX + keyW + 12 + arrowW, ownW) + 4, h + 4);
    }

    // Whether item k opens a submenu rather than running.
    bool HasSubmenu(int k) { return k >= 0 && !VisibleItemsOf(Items[k]).empty(); }

    // Item k's rectangle in client coordinates.
    TRect ItemRect(int k)
    {
        int top = 2;
        for (int i = 0; i < k; ++i) top += ItemHeight(i);
        return Rect(2, top, GetWidth() - 2, top + ItemHeight(k));
    }

    int ItemAt(int y)
    {
        int top = 2;
        for (size_t k = 0; k < Items.size(); ++k) {
            int h = ItemHeight(static_cast<int>(k));
            if (y >= top && y < top + h) return static_cast<int>(k);
            top += h;
        }
        return -1;
    }

    bool Selectable(int k) { return k >= 0 && !Items[k]->IsLine() && Items[k]->GetEnabled(); }

    void Choose(int k)
    {
        if (!Selectable(k)) return;
        Chosen = Items[k];
        Done = true;
    }

    // The item an accelerator letter picks: the first after the selected
    // one that carries it. When several items carry the same letter the
    // letter only steps through them (Enter runs the one highlighted), so
    // that a command is never run in place of its namesake; Unique tells
    // that it is the only one, to be run at once. -1 when none carries it.
    int ItemOfHotkey(char32_t Key, bool& Unique) const
    {
        const int n = static_cast<int>(Items.size());
        int first = -1, count = 0;
        for (int s = 1; s <= n; ++s) {
            const int k = ((Selected < 0 ? -1 : Selected) + s + n) % n;
            if (GetHotkey(Items[k]->GetCaption()) != Key || Items[k]->IsLine() || !Items[k]->GetEnabled()) continue;
            if (first < 0) first = k;
            ++count;
        }
        Unique = count == 1;
        return first;
    }
    // Picks by an accelerator letter as above; a letter of several items
    // only highlights the next. Answers the item to run, or -1.
    int PickByHotkey(char32_t Key)
    {
        bool unique = false;
        const int k = ItemOfHotkey(Key, unique);
        if (k < 0 || unique) return k;
        Selected = k;
        Invalidate();
        return -1;
    }

    void Step(int dir)
    {
        int n = static_cast<int>(Items.size());
        // With nothing selected, down starts at the first item and up at the last.
        for (int s = 0, k = Selected < 0 ? (dir > 0 ? -1 : 0) : Selected; s < n; ++s) {
            k = (k + dir + n) % n;
            if (Selectable(k)) {
                Selected = k;
                Invalidate();
                return;
            }
        }
    }

protected:
    void CreateParams(TCreateParams& Params) override
    {
        TCustomControl::CreateParams(Params);
        // The menu draws its own raised edge.
        Params.Style = WS_POPUP;
        // A menu never takes the activation (nor the focus) from the window it serves.
        Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        Params.WndParent = nullptr;
    }

    void UpdateShowing() override { UpdateTopLevelShowing(); }

    void Paint() override
    {
        TCanvas* c = GetCanvas();
        c->GetBrush()->SetColor(clMenu);
        TRect edge = GetClientRect();
        c->FillRect(edge);
        DrawEdge(c->GetHandle(), &edge, EDGE_RAISED, BF_RECT);
        c->SetFont(GetFont());
        int top = 2, w = GetClientRect().Width();
        for (size_t k = 0; k < Items.size(); ++k) {
            TMenuItem* i = Items[k];
            int h = ItemHeight(static_cast<int>(k));
            if (i->IsOwnerDrawn()) {
                // The item draws its whole row on the menu's colours and font.
                c->GetBrush()->SetColor(clMenu);
                c->GetBrush()->SetStyle(bsSolid);
                c->SetFont(GetFont());
                TOwnerDrawState state;
                if (static_cast<int>(k) == Selected && i->GetEnabled()) state += odSelected;
                if (i->GetChecked()) state += odChecked;
                if (!i->GetEnabled()) state += TOwnerDrawState{odGrayed, odDisabled};
                i->AdvancedDrawItem(c, Rect(2, top, w - 2, top + h), state);
            } else if (i->IsLine()) {
                c->GetPen()->SetColor(clBtnShadow);
                // An etched line: shadow above, highlight below.
                c->MoveTo(3, top + h / 2 - 1);
                c->LineTo(w - 3, top + h / 2 - 1);
                c->GetPen()->SetColor(clBtnHighlight);
                c->MoveTo(3, top + h / 2);
                c->LineTo(w - 3, top + h / 2);
            } else {
                bool sel = static_cast<int>(k) == Selected && i->GetEnabled();
                TRect r = Rect(2, top, w - 2, top + h);
                c->GetBrush()->SetColor(sel ? clHighlight : clMenu);
                c->FillRect(r);
                c->GetBrush()->SetStyle(bsClear);
                COLORREF text = ColorToRGB(!i->GetEnabled() ? clGrayText : sel ? clHighlightText : clMenuText);
                HDC dc = c->GetHandle();
                SetTextColor(dc, text);
                if (i->GetChecked()) {
                    // A check mark drawn with two strokes.
                    HPEN pen = CreatePen(PS_SOLID, 2, text);
                    HGDIOBJ old = SelectObject(dc, pen);
                    int cy = top + h / 2;
                    MoveToEx(dc, 6, cy, nullptr);
                    ::LineTo(dc, 9, cy + 3);
                    ::LineTo(dc, 15, cy - 3);
                    SelectObject(dc, old);
                    DeleteObject(pen);
                }
                RECT tr = Rect(22, top, KeyX, top + h);
                ::DrawText(dc, i->GetCaption(), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
                if (HasSubmenu(static_cast<int>(k))) {
                    // A small arrow points to the submenu.
                    HBRUSH arrow = CreateSolidBrush(text);
                    int cx = w - 10, cy = top + h / 2;
                    for (int d = 0; d < 4; ++d) {
                        RECT line = Rect(cx + d, cy - 3 + d, cx + d + 1, cy + 4 - d);
                        FillRect(dc, &line, arrow);
                    }
                    DeleteObject(arrow);
                }
                if (i->ShortCut) {
                    RECT kr = Rect(KeyX, top, w - 8, top + h);
                    ::DrawText(dc, ShortCutToText(i->ShortCut), &kr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                }
            }
            top += h;
        }
    }

    void Dispatch(TMessage& M) override
    {
        switch (M.Msg) {
        case WM_MOUSEMOVE: {
            int k = InsideClient(M) ? ItemAt(M.YPos()) : -1;
            if (k != Selected) {
                Selected = k;
                Invalidate();
            }
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            // A press outside the menu dismisses it.
            if (!InsideClient(M)) Done = true;
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            if (InsideClient(M)) Choose(ItemAt(M.YPos()));
            return;
        case WM_KEYDOWN:
            switch (M.WParam) {
            case VK_ESCAPE: Done = true; break;
            case VK_DOWN: Step(1); break;
            case VK_UP: Step(-1); break;
            case VK_RETURN: Choose(Selected); break;
            default: break;
            }
            return;
        case WM_CHAR: {
            char32_t ch = static_cast<char32_t>(M.WParam);
            if (ch >= 'a' && ch <= 'z') ch -= 32;
            const int k = PickByHotkey(ch);
            if (k >= 0) Choose(k);
            return;
        }
        case WM_CANCELMODE:
            Done = true;
            return;
        default:
            TCustomControl::Dispatch(M);
        }
    }

private:
    bool InsideClient(const TMessage& M)
    {
        return M.XPos() >= 0 && M.YPos() >= 0 && M.XPos() < GetWidth() && M.YPos() < GetHeight();
    }
    int TextH = 13;
    int KeyX = 0;
};

}  // namespace controlsimpl
