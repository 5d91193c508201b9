// The report view's columns and the detail texts of an item.
#include <sys/stat.h>

#include <ctime>

#include "platform/rtl/SysUtils.h"
#include "ui/extra/shell/cxShellCommon.h"

namespace {

TAlignment AlignmentOfFormat(int Fmt)
{
    constexpr int LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2;
    return (Fmt & 3) == LVCFMT_RIGHT ? taRightJustify : (Fmt & 3) == LVCFMT_CENTER ? taCenter : taLeftJustify;
}

// The folder's IShellDetails, asked for as the shell offers it: the folder
// itself, its UI object without items, its view object, its UI object for
// the given items.
std::shared_ptr<IShellDetails> QueryShellDetails(IShellFolder* Folder, UINT Count, const LPCITEMIDLIST* Items)
{
    IUnknownPtr out;
    if (SUCCEEDED(Folder->QueryInterface(TShellIID::IShellDetails, out)))
        return std::dynamic_pointer_cast<IShellDetails>(out);
    if (SUCCEEDED(Folder->GetUIObjectOf(nullptr, 0, nullptr, TShellIID::IShellDetails, nullptr, &out)))
        return std::dynamic_pointer_cast<IShellDetails>(out);
    if (SUCCEEDED(Folder->CreateViewObject(nullptr, TShellIID::IShellDetails, &out)))
        return std::dynamic_pointer_cast<IShellDetails>(out);
    if (Count && SUCCEEDED(Folder->GetUIObjectOf(nullptr, Count, Items, TShellIID::IShellDetails, nullptr, &out)))
        return std::dynamic_pointer_cast<IShellDetails>(out);
    return nullptr;
}

std::shared_ptr<IShellFolder2> QueryFolder2(IShellFolder* Folder)
{
    IUnknownPtr out;
    if (FAILED(Folder->QueryInterface(TShellIID::IShellFolder2, out))) return nullptr;
    return std::dynamic_pointer_cast<IShellFolder2>(out);
}

String ModifiedText(time_t When)
{
    struct tm local;
    if (!localtime_r(&When, &local)) return String();
    // The two-second steps of the dates the shell shows.
    const TDateTime dt = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
                         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec & ~1, 0);
    return DateTimeToStr(dt);
}

}  // namespace

String FormatSizeKB(uint64_t KiloBytes) { return StrFormatKBSize(KiloBytes); }

String FormatFileSize(uint64_t Bytes) { return ShellFileSizeText(Bytes); }

void TcxShellDetails::Build(int CharWidth, IShellFolder* Folder, bool FolderIsFileSystem)
{
    Clear();
    if (!Folder) return;
    if (auto folder2 = QueryFolder2(Folder)) {
        bool seenDefault = false;
        SHELLDETAILS d;
        for (UINT i = 0; SUCCEEDED(folder2->GetDetailsOf(nullptr, i, &d)); ++i) {
            DWORD state = 0;
            if (SUCCEEDED(folder2->GetDefaultColumnState(i, &state))) {
                const bool onByDefault = (state & SHCOLSTATE_ONBYDEFAULT) != 0;
                seenDefault = seenDefault || onByDefault;
                if (!onByDefault || (state & SHCOLSTATE_HIDDEN)) {
                    StrRetToWide(d.str, nullptr);   // frees the text
                    continue;
                }
            }
            FItems.push_back(TcxDetailItem{StrRetToWide(d.str, nullptr), d.cxChar * CharWidth,
                                           AlignmentOfFormat(d.fmt), static_cast<int>(i)});
        }
        return;
    }
    if (auto details = QueryShellDetails(Folder, 0, nullptr)) {
        SHELLDETAILS d;
        for (UINT i = 0; SUCCEEDED(details->GetDetailsOf(nullptr, i, &d)); ++i)
            FItems.push_back(TcxDetailItem{StrRetToWide(d.str, nullptr), d.cxChar * CharWidth,
                                           AlignmentOfFormat(d.fmt), static_cast<int>(i)});
        return;
    }
    FItems.push_back(TcxDetailItem{"Name", 25 * CharWidth, taLeftJustify, 0});
    if (!FolderIsFileSystem) return;
    FItems.push_back(TcxDetailItem{"Size", 10 * CharWidth, taRightJustify, 1});
    FItems.push_back(TcxDetailItem{"Type", 10 * CharWidth, taLeftJustify, 2});
    FItems.push_back(TcxDetailItem{"Modified", 14 * CharWidth, taLeftJustify, 3});
}

// A column whose text cannot be read stays empty: a text left from another
// item would be shown as this one's.
void FetchItemDetails(TcxShellItemInfo* Item, HWND, IShellFolder* Folder, TcxShellDetails* Details)
{
    if (!Item->Details) Item->Details = std::make_unique<TStringList>();
    TStringList* lines = Item->Details.get();
    lines->Clear();
    if (!Folder || !Details) return;
    LPCITEMIDLIST pidl = Item->ItemPidl.get();
    auto columnsFrom = [&](auto& source) {
        for (int c = 1; c < Details->GetCount(); ++c) {
            SHELLDETAILS d;
            const auto id = static_cast<UINT>(Details->GetItem(c).ID);
            lines->Add(SUCCEEDED(source->GetDetailsOf(pidl, id, &d)) ? StrRetToWide(d.str, pidl) : String());
        }
    };
    if (auto folder2 = QueryFolder2(Folder)) {
        columnsFrom(folder2);
        return;
    }
    if (auto details = QueryShellDetails(Folder, 1, &pidl)) {
        columnsFrom(details);
        return;
    }
    for (int c = 1; c < Details->GetCount(); ++c) lines->Add(String());
    // Until the item's information is in (the worker may be fetching it),
    // its kind is unknown: the columns wait for the redraw that follows.
    if (!Item->InfoFetched.load(std::memory_order_acquire) || !Item->IsFileSystem) return;
    STRRET s;
    if (FAILED(Folder->GetDisplayNameOf(pidl, SHGDN_FORPARSING, &s))) return;
    const String path = StrRetToWide(s, pidl);
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return;
    // A folder's size is 0, as the shell reports folders.
    const String size = FormatFileSize(Item->IsFolder ? 0 : static_cast<uint64_t>(st.st_size));
    SHFILEINFO info;
    String type;
    if (SHGetFileInfo(path.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME)) type = info.szTypeName;
    const String texts[3] = {size, type, ModifiedText(st.st_mtime)};
    // The fixed columns: Size, Type, Modified, by their IDs 1 to 3.
    for (int c = 1; c < Details->GetCount(); ++c) {
        const int id = Details->GetItem(c).ID;
        if (id >= 1 && id <= 3) lines->Put(c - 1, texts[id - 1]);
    }
}
