// The clipboard: the presenter's when it shares one with other programs,
// otherwise the program's own.

#include "platform/win/Clipboard.h"

#include <map>
#include <optional>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/win/Presenter.h"

namespace {

// Data is used with or without a presenter, because only text is handed to one. Primary is
// optional so that an empty selection differs from none ever set.
struct TLocalClipboard {
    String Text;
    bool HasText = false;
    std::optional<String> Primary;
    std::map<UINT, String> Data;   // formats other than text
};

TLocalClipboard& Local()
{
    static TLocalClipboard c;
    return c;
}

// Pictures are copied onto an emptied shared clipboard: text on it since
// then was copied by another program, and that copy replaced the pictures.
void DropReplacedData()
{
    // With no pictures held there is nothing to drop, so the presenter is not asked. If it shares
    // no clipboard its answer is empty and Data stays.
    if (Local().Data.empty()) return;
    if (TPresenter* p = GetPresenter())
        if (std::optional<bool> shared = p->ClipboardHasText(); shared && *shared) Local().Data.clear();
}

}  // namespace

void SetClipboardText(const String& text)
{
    // Text copied replaces everything the clipboard held.
    Local().Data.clear();
    if (TPresenter* p = GetPresenter(); p && p->SetClipboardText(text)) return;
    Local().Text = text;
    Local().HasText = true;
}

bool GetClipboardText(String* text)
{
    if (TPresenter* p = GetPresenter()) {
        // The outer optional is empty when no clipboard is shared, and then the local text
        // answers. An empty inner one means the shared clipboard gave no text; that is final, with
        // no fallback.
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
    // Cleared before the presenter is asked, since its success returns early.
    Local().Data.clear();
    if (TPresenter* p = GetPresenter(); p && p->EmptyClipboard()) return;
    Local().Text.clear();
    Local().HasText = false;
}

void SetPrimarySelection(const String& text)
{
    if (TPresenter* p = GetPresenter(); p && p->SetPrimaryText(text)) return;
    Local().Primary = text;
}

bool GetPrimarySelection(String* text)
{
    // The local value is only a fallback: any shared answer overwrites it, even one that says
    // nothing is selected.
    std::optional<String> primary = Local().Primary;
    if (TPresenter* p = GetPresenter())
        if (std::optional<std::optional<String>> shared = p->GetPrimaryText()) primary = *shared;
    if (!primary) return false;
    if (text) *text = *primary;
    return true;
}

UINT RegisterClipboardFormat(const String& Name)
{
    // Names are only ever appended, so a number stays valid for the whole run. "Picture" at index
    // 0 gives 0xC000, and the first new name gets 0xC001.
    static std::vector<String> names = {"Picture"};
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], Name)) return CF_PICTURE + static_cast<UINT>(i);
    names.push_back(Name);
    return CF_PICTURE + static_cast<UINT>(names.size() - 1);
}

bool IsClipboardFormatAvailable(UINT Format)
{
    if (Format == CF_TEXT || Format == CF_UNICODETEXT) return ClipboardHasText();
    DropReplacedData();
    return Local().Data.count(Format) != 0;
}

// SetClipboardText clears Data, so text set afterwards discards these bytes.
void SetClipboardData(UINT Format, const String& Data) { Local().Data[Format] = Data; }

bool GetClipboardData(UINT Format, String* Data)
{
    DropReplacedData();
    auto it = Local().Data.find(Format);
    if (it == Local().Data.end()) return false;
    if (Data) *Data = it->second;
    return true;
}
