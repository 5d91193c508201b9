// The standard message box, built from a form, a label and buttons.
#include <algorithm>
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

class TMessageForm : public TForm {
public:
    TMessageForm(const String& text, UINT flags) : TForm(nullptr), FMessage(text), FFlags(flags) {}

protected:
    void DescribeModalLoop(String& Kind, String& Text) override
    {
        Kind = "messagebox";
        Text = FMessage;
    }
    UINT ModalLoopFlags() const override { return FFlags; }

private:
    String FMessage;
    UINT FFlags;
};

// How wide the box's client area must be for its title to show whole: the
// text in the caption font, its margins, and the buttons the window manager
// puts in the title bar (close, and maximise and minimise on some desktops).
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
    return size.cx + 3 * GetSystemMetrics(SM_CXSIZE) + 24;
}

}  // namespace

int MessageBox(HWND Owner, const String& Text, const String& Caption, UINT Flags)
{
    std::unique_ptr<TMessageForm> form(new TMessageForm(Text, Flags));
    form->SetBorderStyle(bsDialog);
    form->SetCaption(Caption);
    form->SetPosition(poScreenCenter);
    if (Screen) form->SetFont(Screen->GetMenuFont());
    (void)Owner;

    auto* label = new TLabel(form.get());
    label->ShowAccelChar = false;
    label->SetWordWrap(false);
    label->SetParent(form.get());
    label->SetCaption(Text);
    label->SetLeft(16);
    label->SetTop(16);
    if (label->GetWidth() > 480) {
        label->SetWordWrap(true);
        label->SetWidth(480);
    }

    std::vector<ButtonSpec> specs = ButtonsFor(Flags);
    const int bw = 75, bh = 23, gap = 8;
    int buttonsWidth = static_cast<int>(specs.size()) * bw + (static_cast<int>(specs.size()) - 1) * gap;
    int clientW = std::max({label->GetWidth() + 32, buttonsWidth + 32, TitleWidth(Caption)});
    int top = label->GetTop() + label->GetHeight() + 16;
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
