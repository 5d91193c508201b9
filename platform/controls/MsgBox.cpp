// The standard message box, built from a form, a label and buttons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"

namespace {

struct ButtonSpec {
    int Id;
    const char* Caption;
};

std::vector<ButtonSpec> ButtonsFor(UINT flags)
{
    // The captions in the users' language.
    const ButtonSpec ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, abort{IDABORT, "中止(&A)"},
        retry{IDRETRY, "重试(&R)"}, ignore{IDIGNORE, "忽略(&I)"}, yes{IDYES, "是(&Y)"}, no{IDNO, "否(&N)"};
    switch (flags & 0xF) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

// The kinds of the box's icon, by the flags' icon bits.
enum class TBoxIcon { None, Stop, Question, Warning, Information };

TBoxIcon IconFor(UINT flags)
{
    switch (flags & 0xF0) {
    case MB_ICONHAND: return TBoxIcon::Stop;
    case MB_ICONQUESTION: return TBoxIcon::Question;
    case MB_ICONEXCLAMATION: return TBoxIcon::Warning;
    case MB_ICONASTERISK: return TBoxIcon::Information;
    default: return TBoxIcon::None;
    }
}

constexpr int kMessageIconSize = 32;

// The icon at the box's upper left, drawn in shapes so that it looks the
// same whatever fonts the machine has: a red disc with a white cross for a
// stop, a blue disc with a white question mark or "i", a yellow triangle
// with a black exclamation mark.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* AOwner, TBoxIcon Kind) : TGraphicControl(AOwner), FKind(Kind)
    {
        SetBounds(0, 0, kMessageIconSize, kMessageIconSize);
    }

protected:
    void Paint() override
    {
        TCanvas* c = GetCanvas();
        const TColor blue = static_cast<TColor>(0xC05010), red = static_cast<TColor>(0x2020D0);
        auto disc = [c](TColor Fill) {
            c->GetPen()->SetWidth(1);
            c->GetPen()->SetColor(clGray);
            c->GetBrush()->SetColor(Fill);
            c->Ellipse(1, 1, 31, 31);
        };
        auto block = [c](TColor Fill, int L, int T, int R, int B) {
            c->GetBrush()->SetColor(Fill);
            c->FillRect(Rect(L, T, R, B));
        };
        switch (FKind) {
        case TBoxIcon::Stop:
            disc(red);
            c->GetPen()->SetColor(clWhite);
            c->GetPen()->SetWidth(4);
            c->MoveTo(10, 10);
            c->LineTo(22, 22);
            c->MoveTo(22, 10);
            c->LineTo(10, 22);
            break;
        case TBoxIcon::Question: {
            disc(blue);
            // The hook: a half ring over the top, then down to the stem.
            std::vector<TPoint> hook;
            for (int a = 180; a >= -90; a -= 15) {
                const double r = a * M_PI / 180;
                hook.push_back(Point(16 + static_cast<int>(std::lround(6 * std::cos(r))),
                                     12 - static_cast<int>(std::lround(6 * std::sin(r)))));
            }
            hook.push_back(Point(16, 20));
            c->GetPen()->SetColor(clWhite);
            c->GetPen()->SetWidth(4);
            c->Polyline(hook.data(), static_cast<int>(hook.size()));
            block(clWhite, 14, 23, 18, 27);
            break;
        }
        case TBoxIcon::Warning: {
            const TPoint triangle[] = {Point(16, 1), Point(31, 30), Point(1, 30)};
            c->GetPen()->SetWidth(1);
            c->GetPen()->SetColor(clGray);
            c->GetBrush()->SetColor(clYellow);
            c->Polygon(triangle, 3);
            block(clBlack, 14, 10, 18, 21);
            block(clBlack, 14, 24, 18, 28);
            break;
        }
        case TBoxIcon::Information:
            disc(blue);
            block(clWhite, 14, 6, 18, 10);
            block(clWhite, 14, 13, 18, 26);
            break;
        case TBoxIcon::None: break;
        }
    }

private:
    TBoxIcon FKind;
};

class TMessageForm : public TForm {
public:
    TMessageForm(HWND owner, const String& text, UINT flags)
        : TForm(nullptr), FBoxOwner(owner), FMessage(text), FFlags(flags)
    {
        // Ctrl+C (and Ctrl+Insert) copies the title and the whole text, as
        // desktop message boxes do, so that an error can be pasted into a report.
        KeyPreview = true;
        OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
            if ((Key == 'C' || Key == VK_INSERT) && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
                Clipboard()->SetAsText(CopiedText());
                Key = 0;
            }
        };
    }

    String CopiedText()
    {
        const String rule = "---------------------------\n";
        String text;
        for (size_t i = 0; i < FMessage.size(); ++i)
            if (!(FMessage[i] == '\r' && i + 1 < FMessage.size() && FMessage[i + 1] == '\n')) text += FMessage[i];
        return rule + GetCaption() + "\n" + rule + text + "\n" + rule;
    }

protected:
    void DescribeModalLoop(String& Kind, String& Text) override
    {
        Kind = "messagebox";
        Text = FMessage;
    }
    UINT ModalLoopFlags() const override { return FFlags; }
    // A box given an owner stays above that owner's window; one given none
    // stays above the window that was active.
    HWND ModalOwner(HWND Active) const override
    {
        if (FBoxOwner && IsWindow(FBoxOwner)) return GetAncestor(FBoxOwner, GA_ROOT);
        return TForm::ModalOwner(Active);
    }

private:
    HWND FBoxOwner;
    String FMessage;
    UINT FFlags;
};

// The working area of the screen (the screen less the desktop's panels).
RECT WorkArea()
{
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    if (work.right <= work.left || work.bottom <= work.top)
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return work;
}

// How wide the box's client area must be for its title to show whole: the
// text in the caption font, its margins, and what the window manager puts in
// the title bar beside it (the window's icon; close, and maximise and
// minimise on some desktops).
int TitleWidth(const String& Caption)
{
    NONCLIENTMETRICS ncm;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = CreateFontIndirect(&ncm.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, Caption, &size);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    // The window manager draws the title in a font of its own, which may be
    // wider than ours (a quarter is allowed for it), beside the window's icon
    // and three buttons, with the spaces between them and around the title.
    return size.cx + size.cx / 4 + 4 * GetSystemMetrics(SM_CXSIZE) + 48;
}

}  // namespace

int MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Flags)
{
    std::unique_ptr<TMessageForm> form(new TMessageForm(Owner, Text, Flags));
    form->SetBorderStyle(bsDialog);
    form->SetCaption(Caption);
    form->SetPosition(poScreenCenter);
    if (Screen) form->SetFont(Screen->GetMenuFont());

    auto* label = new TLabel(form.get());
    label->ShowAccelChar = false;
    label->SetWordWrap(false);
    label->SetParent(form.get());
    label->SetCaption(Text);
    const TBoxIcon kind = IconFor(Flags);
    TMessageIcon* icon = nullptr;
    if (kind != TBoxIcon::None) {
        icon = new TMessageIcon(form.get(), kind);
        icon->SetParent(form.get());
        icon->SetLeft(16);
        icon->SetTop(16);
    }
    label->SetLeft(icon ? 16 + kMessageIconSize + 12 : 16);
    label->SetTop(16);
    const int bw = 75, bh = 23, gap = 8;
    // The box grows with its text up to three fifths of the screen's width;
    // a longer text wraps there (a word wider than that too) and the box
    // grows in height, up to the screen's height less its frame. Ctrl+C
    // copies a text taller than that whole.
    const RECT work = WorkArea();
    const int maxClientW = std::max(320, static_cast<int>(work.right - work.left) * 3 / 5);
    const int maxClientH = std::max(120, static_cast<int>(work.bottom - work.top) - 2 * GetSystemMetrics(SM_CYCAPTION));
    const int maxTextW = maxClientW - label->GetLeft() - 16;
    if (label->GetWidth() > maxTextW) {
        // The width first: turning wrapping on measures the height at the width the label has.
        label->SetWidth(maxTextW);
        label->BreakLongWords = true;
        label->SetWordWrap(true);
    }
    const int maxTextH = maxClientH - 16 - 16 - bh - 12;
    if (label->GetHeight() > maxTextH) label->SetHeight(maxTextH);
    // A short text stands level with the icon's middle.
    if (icon && label->GetHeight() < kMessageIconSize) label->SetTop(16 + (kMessageIconSize - label->GetHeight()) / 2);

    std::vector<ButtonSpec> specs = ButtonsFor(Flags);
    int buttonsWidth = static_cast<int>(specs.size()) * bw + (static_cast<int>(specs.size()) - 1) * gap;
    // The title shows whole, up to the screen's width.
    const int titleW = std::min(TitleWidth(Caption), static_cast<int>(work.right - work.left) - 16);
    int clientW = std::max({label->GetLeft() + label->GetWidth() + 16, buttonsWidth + 32, titleW});
    int top = std::max(label->GetTop() + label->GetHeight(), icon ? 16 + kMessageIconSize : 0) + 16;
    int def = (Flags & MB_DEFBUTTON3) ? 2 : (Flags & MB_DEFBUTTON2) ? 1 : 0;
    bool hasCancel = std::any_of(specs.begin(), specs.end(), [](const ButtonSpec& s) { return s.Id == IDCANCEL; });
    int x = (clientW - buttonsWidth) / 2;
    TButton* first = nullptr;
    for (size_t i = 0; i < specs.size(); ++i) {
        auto* b = new TButton(form.get());
        b->SetParent(form.get());
        b->SetCaption(specs[i].Caption);
        b->SetBounds(x, top, bw, bh);
        b->ModalResult = specs[i].Id;
        b->SetDefault(static_cast<int>(i) == def);
        b->Cancel = specs[i].Id == IDCANCEL || (!hasCancel && specs.size() == 1 && specs[i].Id == IDOK);
        if (static_cast<int>(i) == def) first = b;
        x += bw + gap;
    }
    form->SetClientWidth(clientW);
    form->SetClientHeight(top + bh + 12);
    if (first) form->SetActiveControl(first);
    int result = form->ShowModal();
    return result == mrNone ? IDCANCEL : result;
}
