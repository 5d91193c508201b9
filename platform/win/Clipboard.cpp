// The clipboard: the presenter's when it shares one with other programs,
// otherwise the program's own.

#include "platform/win/Clipboard.h"

#include "platform/win/Presenter.h"

namespace {

struct TLocalClipboard {
    String Text;
    bool HasText = false;
};

TLocalClipboard& Local()
{
    static TLocalClipboard c;
    return c;
}

}  // namespace

void SetClipboardText(const String& text)
{
    if (TPresenter* p = GetPresenter(); p && p->SetClipboardText(text)) return;
    Local().Text = text;
    Local().HasText = true;
}

bool GetClipboardText(String* text)
{
    if (TPresenter* p = GetPresenter()) {
        if (std::optional<std::optional<String>> shared = p->GetClipboardText()) {
            if (!*shared) return false;
            if (text) *text = **shared;
            return true;
        }
    }
    if (!Local().HasText) return false;
    if (text) *text = Local().Text;
    return true;
}

bool ClipboardHasText()
{
    if (TPresenter* p = GetPresenter())
        if (std::optional<bool> shared = p->ClipboardHasText()) return *shared;
    return Local().HasText;
}

void EmptyClipboard()
{
    if (TPresenter* p = GetPresenter(); p && p->EmptyClipboard()) return;
    Local().Text.clear();
    Local().HasText = false;
}
