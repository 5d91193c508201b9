/*
 * Runs the open and save dialogs on one form that lists a folder of the shell namespace. Execute
 * parses the filter, builds the form, hooks handlers that share its local variables and shows it
 * modally; its accept step turns the typed names into paths and ends the dialog once all of them
 * pass the checks. In the form, changes of folder, filter, sorting and hidden entries lead to
 * Relist, which rebuilds FEntries; the list view then asks for its rows by index through OnData.
 * Each entry owns a shell item list that must be freed by hand. The caller's fields are written
 * only after OK.
 */
#include "platform/controls/Dialogs.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/rtl/DisplayText.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StdCtrls.h"
#include "platform/shell/ShlObj.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"

namespace {

struct TFilterItem {
    String Description;
    std::vector<String> Patterns;
};

// Cuts the text at '|', takes the parts in pairs and cuts each second part at ';'.
// "A|*.x;*.y|B|*.z" gives A with two patterns and B with one. A last description without patterns
// is dropped, so an empty filter, being a single part, gives no items.
std::vector<TFilterItem> ParseFilter(const String& Filter)
{
    std::vector<String> parts;
    size_t start = 0;
    for (size_t bar; (bar = Filter.find('|', start)) != String::npos; start = bar + 1)
        parts.push_back(Filter.substr(start, bar - start));
    parts.push_back(Filter.substr(start));
    std::vector<TFilterItem> items;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        TFilterItem item{parts[i], {}};
        size_t s = 0;
        for (size_t semi; (semi = parts[i + 1].find(';', s)) != String::npos; s = semi + 1)
            item.Patterns.push_back(parts[i + 1].substr(s, semi - s));
        item.Patterns.push_back(parts[i + 1].substr(s));
        items.push_back(std::move(item));
    }
    return items;
}

bool Exists(const String& Path)
{
    // stat follows links: a link to a missing file counts as absent. A folder counts as existing.
    struct stat st;
    return stat(Path.c_str(), &st) == 0;
}

String CurrentFolder()
{
    char buf[4096];
    // getcwd returns null when the path does not fit the buffer or the folder is gone; "." still
    // names the current folder then.
    return getcwd(buf, sizeof buf) ? String(buf) : String(".");
}

// The names typed into the box: several each between double quotes, or the
// whole trimmed text as one name.
std::vector<String> TypedNames(const String& Text, bool Several)
{
    std::vector<String> names;
    if (Several && Text.find('"') != String::npos) {
        size_t pos = 0;
        while ((pos = Text.find('"', pos)) != String::npos) {
            size_t end = Text.find('"', pos + 1);
            // A missing closing quote lets the last name run to the end of the text.
            if (end == String::npos) end = Text.size();
            if (end > pos + 1) names.push_back(Text.substr(pos + 1, end - pos - 1));
            // Steps past the closing quote, which would otherwise be taken as the next opening
            // one. Text between the quoted names is skipped: "a" x "b" gives a and b.
            pos = end + 1;
            if (pos >= Text.size()) break;
        }
        return names;
    }
    String name = Trim(Text);
    if (!name.empty()) names.push_back(name);
    return names;
}

// Adds Ext unless the last path component already holds a dot. The star goes before the dot, so
// "*.hdb" is cut to ".hdb" and then to "hdb".
String WithExtension(const String& Name, String Ext)
{
    if (Ext.starts_with("*")) Ext.erase(0, 1);
    if (Ext.starts_with(".")) Ext.erase(0, 1);
    if (Ext.empty()) return Name;
    size_t slash = Name.find_last_of('/');
    size_t dot = Name.find_last_of('.');
    // A dot in a folder name does not count: "/a.b/c" becomes "/a.b/c.hdb", while "/a/c.txt" stays
    // as it is.
    if (dot != String::npos && (slash == String::npos || dot > slash)) return Name;
    return Name + "." + Ext;
}

}  // namespace

namespace {

// Read in the form's constructor, so a change shows in dialogs created afterwards.
String g_projectFolder;

String HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? String(home) : String("/");
}

String JoinFolder(const String& Folder, const String& Name)
{
    // The root already ends in a slash; joining it like other folders would give "//name".
    return Folder == "/" ? "/" + Name : Folder + "/" + Name;
}

}  // namespace

void SetFileDialogProjectFolder(const String& Folder) { g_projectFolder = Folder; }

// One row of the list. Pidl is a bare pointer that no destructor frees, which lets entries be
// moved about while sorting; Relist and the form's destructor free it, so code that drops an entry
// elsewhere must do so too.
struct TFileDialogForm::Entry {
    String Name;       // as shown (a GBK name shown as its characters)
    String FileName;   // as the file system holds it
    bool IsFolder = false, IsLink = false;
    // Size and Modified stay zero when stat fails on the entry.
    uint64_t Size = 0;
    time_t Modified = 0;
    String Type;
    int Icon = 0;
    LPITEMIDLIST Pidl = nullptr;   // relative, from the task allocator
};

TFileDialogForm::TFileDialogForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 640, 440);
    if (Screen) SetFont(Screen->GetMenuFont());
    // The control to focus is passed as a pointer, so each edit or list is created before its
    // label.
    auto label = [this](const char* caption, int x, int y, TWinControl* focus) {
        auto* l = new TLabel(this);
        l->SetParent(this);
        l->SetCaption(caption);
        l->SetBounds(x, y, 90, 16);
        l->FocusControl = focus;
    };
    FolderEdit = new TEdit(this);
    FolderEdit->SetParent(this);
    FolderEdit->SetBounds(104, 8, 430, 22);
    label("查找范围(&I):", 12, 12, FolderEdit);
    UpButton = new TButton(this);
    UpButton->SetParent(this);
    UpButton->SetCaption("上一级(&U)");
    UpButton->SetBounds(542, 7, 84, 24);
    UpButton->OnClick = [this](TObject*) { NavigateUp(); };
    PlacesList = new TListBox(this);
    PlacesList->SetParent(this);
    PlacesList->SetBounds(12, 40, 90, 290);
    FileList = new TListView(this);
    FileList->SetParent(this);
    FileList->SetBounds(108, 40, 518, 290);
    FileList->SetViewStyle(vsReport);
    FileList->SetSmallImages(ShellImageList(true));
    FileList->SetLargeImages(ShellImageList(false));
    FileList->HideSelection = false;
    FileList->ReadOnly = true;   // the dialog chooses files; it does not rename them
    FileList->AddColumn("名称", 220);
    FileList->AddColumn("大小", 80, taRightJustify);
    FileList->AddColumn("类型", 100);
    FileList->AddColumn("修改日期", 114);
    FileNameEdit = new TEdit(this);
    FileNameEdit->SetParent(this);
    FileNameEdit->SetBounds(200, 342, 326, 22);
    label("文件名(&N):", 108, 346, FileNameEdit);
    FilterList = new TListBox(this);
    FilterList->SetParent(this);
    FilterList->SetBounds(200, 372, 326, 44);
    label("文件类型(&T):", 108, 376, FilterList);
    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetBounds(542, 341, 84, 24);
    OKButton->SetDefault(true);
    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption("取消");
    CancelButton->SetBounds(542, 372, 84, 24);
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;

    // PlacesList gets its rows in this order, and its click handler uses the row number as the
    // index into Places.
    Places = {{"主文件夹", HomeFolder()}};
    bool known = false;
    (void)known;
    LPITEMIDLIST desktop = nullptr;
    if (SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, &desktop))) {
        Places.emplace_back("桌面", ShellPathOfList(desktop));
        // The item list came from the shell's task allocator and goes back to it, after its path
        // has been copied into Places.
        IMalloc* m = nullptr;
        SHGetMalloc(&m);
        m->Free(desktop);
    }
    if (!g_projectFolder.empty()) Places.emplace_back("工程文件夹", g_projectFolder);
    Places.emplace_back("根目录 /", "/");
    for (const auto& place : Places) PlacesList->GetItems()->Add(place.first);
    PlacesList->OnClick = [this](TObject*) {
        const int i = PlacesList->GetItemIndex();
        if (i >= 0 && i < static_cast<int>(Places.size())) Navigate(Places[static_cast<size_t>(i)].second);
    };

    // Fills a row on demand from the entry of the same index, so FEntries has to stay in the order
    // shown. An index the vector does not have leaves the row untouched.
    FileList->OnData = [this](TObject*, TListItem* Item) {
        const int i = Item->GetIndex();
        if (i < 0 || i >= static_cast<int>(FEntries.size())) return;
        const Entry& e = FEntries[static_cast<size_t>(i)];
        Item->Caption = e.Name;
        Item->ImageIndex = e.Icon;
        Item->OverlayIndex = e.IsLink ? 2 : 0;
        // The order follows the columns after the name: size, type, date. A folder shows no size.
        Item->SubItems = {e.IsFolder ? String() : ShellFileSizeText(e.Size), e.Type, ShellTimeText(e.Modified)};
    };
    FileList->OnColumnClick = [this](TObject*, int Column) { SortBy(Column); };
    FileList->OnDblClick = [this](TObject*) { OpenItem(FileList->GetItemIndex()); };
    FileList->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (Key == VK_RETURN) {
            OpenItem(FileList->GetItemIndex());
            // Zero marks the key as used up, so it is not handled a second time.
            Key = 0;
        } else if (Key == VK_BACK || (Key == VK_UP && Shift.Contains(ssAlt))) {
            NavigateUp();
            Key = 0;
        }
    };
    // Ctrl+H wherever the focus is; its character is no backspace in the name box.
    KeyPreview = true;
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
        // Ctrl+Alt+H is left alone.
        if (Key == 'H' && Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
            SetShowHidden(!FShowHidden);
            Key = 0;
        }
    };
    OnKeyPress = [](TObject*, char32_t& Key) {
        // Ctrl+H produces the character 0x08, the same as Backspace. The test of the Ctrl key lets
        // a plain Backspace through.
        if (Key == 0x08 && GetKeyState(VK_CONTROL) < 0) Key = 0;
    };
    SetActiveControl(FileNameEdit);
}

TFileDialogForm::~TFileDialogForm()
{
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    // Frees the item lists the last Relist left in the entries.
    for (Entry& e : FEntries) m->Free(e.Pidl);
}

void TFileDialogForm::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // Owned by the window it was opened from: kept in front of it.
    Params.WndParent = OwnerWindow;
}

std::vector<String> TFileDialogForm::ListedNames()
{
    std::vector<String> names;
    // Element i belongs to row i; Execute relies on this when it looks up selected rows.
    for (const Entry& e : FEntries) names.push_back(e.Name);
    return names;
}

bool TFileDialogForm::IsListedFolder(int Index)
{
    return Index >= 0 && Index < static_cast<int>(FEntries.size()) && FEntries[static_cast<size_t>(Index)].IsFolder;
}

void TFileDialogForm::SetPatterns(const std::vector<String>& Patterns)
{
    // Unlike SetShowHidden this relists even when nothing differs.
    FPatterns = Patterns;
    Relist();
}

void TFileDialogForm::SetShowHidden(bool Show)
{
    if (Show == FShowHidden) return;
    FShowHidden = Show;
    Relist();
}

String TFileDialogForm::FileNameOf(const String& Shown) const
{
    // When two entries show the same text, the first in list order is taken.
    for (const Entry& e : FEntries)
        if (e.Name == Shown) return e.FileName;
    return Shown;
}

// Turns the text into an absolute path step by step, lets the shell normalise it and tests that it
// can be bound as a folder. The form's state is written after that test, so a failed call leaves
// folder and list alone. In "/home/u", "docs" is tried as "/home/u/docs".
bool TFileDialogForm::Navigate(const String& Path)
{
    String target = Trim(Path);
    if (target.empty()) return false;
    // The folder box shows the current folder as text; unchanged, it names that folder.
    if (target == Utf8ForDisplay(Folder)) target = Folder;
    else if (!target.starts_with("/") && !target.starts_with("~")) target = FileNameOf(target);
    // "~" alone gives the home folder and "~/x" keeps "/x" behind it. "~x" is not expanded and is
    // taken as a name below the current folder.
    if (target == "~" || target.starts_with("~/")) target = HomeFolder() + target.substr(1);
    if (!target.starts_with("/")) target = JoinFolder(Folder, target);
    LPITEMIDLIST list = ShellListOfPath(target);
    const String normal = ShellPathOfList(list);
    IShellFolderPtr desktop;
    SHGetDesktopFolder(&desktop);
    IUnknownPtr bound;
    // The desktop folder object stands for "/" itself, as it does in Relist, so only paths below
    // it need binding.
    const bool isFolder = normal == "/" || SUCCEEDED(desktop->BindToObject(list, nullptr, TShellIID::IShellFolder, &bound));
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    // Freed before the early return, so success and failure both give the list back; normal
    // already holds its path.
    m->Free(list);
    if (!isFolder) return false;
    Folder = normal;
    FolderEdit->SetText(Utf8ForDisplay(Folder));
    Relist();
    return true;
}

void TFileDialogForm::NavigateUp()
{
    if (Folder == "/") return;
    const size_t slash = Folder.rfind('/');
    // "/a/b" goes to "/a". For "/a" the slash is at 0, and cutting there would leave an empty
    // path, so "/" is given instead.
    Navigate(slash == 0 || slash == String::npos ? String("/") : Folder.substr(0, slash));
}

void TFileDialogForm::OpenItem(int Index)
{
    if (Index < 0 || Index >= static_cast<int>(FEntries.size())) return;
    const Entry& e = FEntries[static_cast<size_t>(Index)];
    if (e.IsFolder) {
        // The path is built from the file system's name, not the shown one. Navigate relists and
        // so clears FEntries, which leaves e dangling: do not use it after this call.
        Navigate(JoinFolder(Folder, e.FileName));
        return;
    }
    // The box gets the shown name; the accept step in Execute maps it back through FileNameOf.
    FileNameEdit->SetText(e.Name);
    if (OnChooseFile) OnChooseFile(this);
}

// Folders first, then by the column, the name settling ties.
void TFileDialogForm::SortBy(int Column)
{
    if (Column == FSortColumn)
        FSortAscending = !FSortAscending;
    else {
        FSortColumn = Column;
        FSortAscending = true;
    }
    // The header gets the new column and direction for its sort mark; the entries themselves are
    // put in order by Relist.
    FileList->GetHeader()->SortSection = FSortColumn;
    FileList->GetHeader()->SortAscending = FSortAscending;
    FileList->GetHeader()->Invalidate();
    Relist();
}

// Rebuilds the rows from Folder, FPatterns, FShowHidden and the sort fields: frees the old item
// lists, enumerates, filters, fills in the details, sorts and tells the list view the new count. A
// folder that cannot be opened ends as an empty list.
void TFileDialogForm::Relist()
{
    IMalloc* m = nullptr;
    SHGetMalloc(&m);
    for (Entry& e : FEntries) m->Free(e.Pidl);
    FEntries.clear();
    IShellFolderPtr desktop, folder;
    SHGetDesktopFolder(&desktop);
    LPITEMIDLIST list = ShellListOfPath(Folder);
    IUnknownPtr bound;
    if (Folder == "/")
        folder = desktop;
    else if (SUCCEEDED(desktop->BindToObject(list, nullptr, TShellIID::IShellFolder, &bound)))
        folder = std::dynamic_pointer_cast<IShellFolder>(bound);
    m->Free(list);
    std::shared_ptr<IEnumIDList> items;
    if (folder && SUCCEEDED(folder->EnumObjects(GetHandle(),
                                                  SHCONTF_FOLDERS | SHCONTF_NONFOLDERS |
                                                      (FShowHidden ? SHCONTF_INCLUDEHIDDEN : 0),
                                                  &items))) {
        // Next hands over ownership of each item. It either ends in an entry or is freed before
        // the loop skips it.
        LPITEMIDLIST item = nullptr;
        ULONG got = 0;
        while (items->Next(1, &item, &got) == S_OK && got == 1) {
            Entry e;
            e.Pidl = item;
            LPCITEMIDLIST one = item;
            // Goes in as the set of attributes asked for and comes back holding those the item
            // has.
            SFGAOF attrs = SFGAO_FOLDER | SFGAO_LINK;
            STRRET name, fileName;
            if (FAILED(folder->GetAttributesOf(1, &one, &attrs)) ||
                FAILED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name))) {
                m->Free(item);
                continue;
            }
            e.Name = name.pOleStr;
            m->Free(name.pOleStr);
            // The shown name serves as the file name if the parsing name cannot be had.
            e.FileName = e.Name;
            if (SUCCEEDED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, &fileName))) {
                e.FileName = fileName.pOleStr;
                m->Free(fileName.pOleStr);
            }
            e.IsFolder = (attrs & SFGAO_FOLDER) != 0;
            e.IsLink = (attrs & SFGAO_LINK) != 0;
            // Folders pass whatever the patterns are, so the user can still walk through them.
            // Files are matched by their file system name without regard to case: "*.hdb" admits
            // "A.HDB".
            bool admitted = e.IsFolder || FPatterns.empty();
            for (const String& p : FPatterns)
                admitted = admitted || fnmatch(p.c_str(), e.FileName.c_str(), FNM_CASEFOLD) == 0;
            if (!admitted) {
                m->Free(item);
                continue;
            }
            const String path = JoinFolder(Folder, e.FileName);
            struct stat st;
            // stat follows links, so a link shows its target's size and date. A failure does not
            // drop the entry: a link to nothing stays listed.
            if (stat(path.c_str(), &st) == 0) {
                e.Size = static_cast<uint64_t>(st.st_size);
                e.Modified = st.st_mtime;
            }
            SHFILEINFO info;
            // With SHGFI_USEFILEATTRIBUTES the icon and type come from the name and the attribute
            // passed in, without opening the file.
            SHGetFileInfo(path.c_str(), e.IsFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info,
                          sizeof info, SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_TYPENAME);
            e.Icon = info.iIcon;
            e.Type = info.szTypeName;
            FEntries.push_back(std::move(e));
        }
    }
    // Null when the folder could not be opened. There are no entries then, so the sort does not
    // call byName.
    IShellFolder* order = folder.get();
    auto byName = [order](const Entry& a, const Entry& b) {
        // CompareIDs returns its order as a signed number in the low 16 bits. The cast restores
        // the sign: 0xFFFF becomes -1, where the plain value 65535 would read as "greater".
        return static_cast<int16_t>(order->CompareIDs(0, a.Pidl, b.Pidl) & 0xFFFF);
    };
    std::stable_sort(FEntries.begin(), FEntries.end(), [&](const Entry& a, const Entry& b) {
        // Decided before the direction is looked at, so folders lead in descending order too.
        if (a.IsFolder != b.IsFolder) return a.IsFolder;
        int c = 0;
        switch (FSortColumn) {
        // Compared rather than subtracted: the sizes are unsigned, and 1 - 2 would wrap to a huge
        // value.
        case 1: c = a.Size < b.Size ? -1 : a.Size > b.Size ? 1 : 0; break;
        case 2: c = a.Type.compare(b.Type); break;
        case 3: c = a.Modified < b.Modified ? -1 : a.Modified > b.Modified ? 1 : 0; break;
        // Column 0 leaves c at zero and so goes straight to the comparison by name.
        default: break;
        }
        if (c == 0) c = byName(a, b);
        // Equal entries give false in both directions, as the sort requires; negating the
        // ascending result would break that.
        return FSortAscending ? c < 0 : c > 0;
    });
    // Passes the count alone; the texts are fetched through OnData.
    FileList->SetItemCount(static_cast<int>(FEntries.size()));
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog() = default;

// The form a dialog belongs to: its owner's (or an owner's owner's), else
// the form active when it opens.
static TCustomForm* DialogOwnerForm(TComponent* Owner)
{
    for (TComponent* c = Owner; c; c = c->GetOwner())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return Screen ? Screen->GetActiveForm() : nullptr;
}

bool TOpenDialog::Execute()
{
    const bool save = IsSaveDialog();
    const bool several = !save && Options.Contains(ofAllowMultiSelect);
    const std::vector<TFilterItem> filters = ParseFilter(Filter);
    // The form has no owning component, so the unique_ptr deletes it on every return.
    std::unique_ptr<TFileDialogForm> form(new TFileDialogForm(nullptr));
    // The window is used only if it exists already, because GetHandle would otherwise create one
    // just for this.
    if (TCustomForm* owner = DialogOwnerForm(GetOwner()); owner && owner->HandleAllocated())
        form->OwnerWindow = owner->GetHandle();
    form->SetCaption(!Title.empty() ? Title : save ? String("另存为") : String("打开"));
    form->OKButton->SetCaption(save ? "保存(&S)" : "打开(&O)");
    form->FileList->MultiSelect = several;
    form->SetShowHidden(Options.Contains(ofForceShowHidden));
    for (const TFilterItem& f : filters) form->FilterList->GetItems()->Add(f.Description);
    // FilterIndex counts from 1 and is forced into range before 1 is taken off: with three
    // filters, 7 becomes 3 and then 2, and 0 becomes 1 and then 0. Without filters the upper bound
    // is kept at 1, since clamp needs it to be no less than the lower one.
    int filter = std::clamp(FilterIndex, 1, std::max(1, static_cast<int>(filters.size()))) - 1;
    if (!filters.empty()) {
        form->FilterList->SetItemIndex(filter);
        form->SetPatterns(filters[static_cast<size_t>(filter)].Patterns);
    }
    // An InitialDir that is no folder falls back to the current folder.
    if (!form->Navigate(!InitialDir.empty() ? InitialDir : CurrentFolder())) form->Navigate(CurrentFolder());
    form->FilterList->OnClick = [&](TObject*) {
        // Without a selected row the last choice is kept, so filter stays a valid index.
        if (form->FilterList->GetItemIndex() >= 0) filter = form->FilterList->GetItemIndex();
        if (!filters.empty()) form->SetPatterns(filters[static_cast<size_t>(filter)].Patterns);
    };
    // Selected files (not folders) go into the name box.
    form->FileList->OnSelectItem = [&](TObject*, TListItem*, bool) {
        String text;
        int chosen = 0;
        for (int i : form->FileList->SelectedIndexes()) {
            if (form->IsListedFolder(i)) continue;
            const String n = form->ListedNames()[static_cast<size_t>(i)];
            text += (chosen++ ? " " : "") + (several ? "\"" + n + "\"" : n);
        }
        // A single name loses the quotes it was given: "a.hdb" in quotes becomes a.hdb. If only
        // folders are selected, the box keeps its text.
        if (chosen) form->FileNameEdit->SetText(several && chosen == 1 ? text.substr(1, text.size() - 2) : text);
    };
    if (!FileName.empty()) form->FileNameEdit->SetText(FileName);

    std::vector<String> chosen;
    // Collects the paths in a local list and hands them over at the end. If one name fails a check
    // or the user declines to replace a file, the function returns with the dialog still open and
    // nothing chosen.
    std::function<void()> accept = [&] {
        std::vector<String> names = TypedNames(form->FileNameEdit->GetText(), several);
        if (names.empty()) return;
        // A folder typed as the name opens it.
        if (names.size() == 1 && form->Navigate(names[0])) {
            form->FileNameEdit->SetText(String());
            return;
        }
        std::vector<String> paths;
        for (const String& typed : names) {
            // A listed name is shown as text: the file is the one the list holds.
            const String n = typed[0] == '/' ? typed : form->FileNameOf(typed);
            // Reading the first character is sound because TypedNames leaves out empty names.
            String path = n[0] == '/' ? n : form->Folder == "/" ? "/" + n : form->Folder + "/" + n;
            // Added before the checks, so they look at the path that will be returned: "plan" is
            // looked up as "plan.hdb".
            if (!DefaultExt.empty()) path = WithExtension(path, DefaultExt);
            if (!save && Options.Contains(ofFileMustExist) && !Exists(path)) {
                MessageBox(form->GetHandle(), path + "\r\n找不到文件。\r\n请检查文件名是否正确。", form->GetCaption(),
                           MB_OK | MB_ICONWARNING);
                return;
            }
            // Used for the question about replacing; the path returned is still the one the user
            // named.
            const String written = save && WrittenAs ? WrittenAs(path) : path;
            if (save && Options.Contains(ofOverwritePrompt) && Exists(written) &&
                MessageBox(form->GetHandle(), written + " 已存在。\r\n要替换它吗？", form->GetCaption(),
                           MB_YESNO | MB_ICONWARNING) != IDYES)
                return;
            paths.push_back(path);
        }
        chosen = std::move(paths);
        form->ModalResult = mrOk;
    };
    form->OnChooseFile = [&](TObject*) { accept(); };
    // Enter reaches the default button wherever the focus is: in the folder
    // box it opens the folder typed there, in the list the selected item.
    form->OKButton->OnClick = [&](TObject*) {
        if (form->GetActiveControl() == form->FolderEdit) {
            // A path that is no folder is replaced by the text of the folder still shown.
            if (!form->Navigate(form->FolderEdit->GetText())) form->FolderEdit->SetText(Utf8ForDisplay(form->Folder));
            return;
        }
        // With several rows selected the names are already quoted in the name box, and accept
        // takes them from there.
        if (form->GetActiveControl() == form->FileList && form->FileList->GetSelCount() == 1) {
            form->OpenItem(form->FileList->GetItemIndex());
            return;
        }
        accept();
    };
    // Up to here FileName, FilterIndex and the file list are untouched, which is what a cancelled
    // dialog relies on.
    if (form->ShowModal() != mrOk || chosen.empty()) return false;
    FFiles->Clear();
    for (const String& p : chosen) FFiles->Add(p);
    FileName = chosen.front();
    // Back to counting from 1; without filters this gives 1.
    FilterIndex = filter + 1;
    return true;
}
