#include "platform/controls/Dialogs.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/classes/Strings.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFilterItem {
    String Description;
    std::vector<String> Patterns;
};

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
    struct stat st;
    return stat(Path.c_str(), &st) == 0;
}

String CurrentFolder()
{
    char buf[4096];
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
            if (end == String::npos) end = Text.size();
            if (end > pos + 1) names.push_back(Text.substr(pos + 1, end - pos - 1));
            pos = end + 1;
            if (pos >= Text.size()) break;
        }
        return names;
    }
    String name = Trim(Text);
    if (!name.empty()) names.push_back(name);
    return names;
}

String WithExtension(const String& Name, String Ext)
{
    if (Ext.starts_with("*")) Ext.erase(0, 1);
    if (Ext.starts_with(".")) Ext.erase(0, 1);
    if (Ext.empty()) return Name;
    size_t slash = Name.find_last_of('/');
    size_t dot = Name.find_last_of('.');
    if (dot != String::npos && (slash == String::npos || dot > slash)) return Name;
    return Name + "." + Ext;
}

}  // namespace

TFileDialogForm::TFileDialogForm(TComponent* AOwner) : TForm(AOwner)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 520, 360);
    if (Screen) SetFont(Screen->GetMenuFont());
    FileList = new TListBox(this);
    FileList->SetParent(this);
    FileList->SetBounds(12, 12, 488, 220);
    auto* label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption("文件名(&N):");
    label->SetBounds(12, 246, 90, 16);
    FileNameEdit = new TEdit(this);
    FileNameEdit->SetParent(this);
    FileNameEdit->SetBounds(104, 242, 300, 22);
    label->FocusControl = FileNameEdit;
    FilterList = new TListBox(this);
    FilterList->SetParent(this);
    FilterList->SetBounds(104, 272, 300, 44);
    OKButton = new TButton(this);
    OKButton->SetParent(this);
    OKButton->SetBounds(416, 241, 84, 24);
    OKButton->SetDefault(true);
    CancelButton = new TButton(this);
    CancelButton->SetParent(this);
    CancelButton->SetCaption("取消");
    CancelButton->SetBounds(416, 272, 84, 24);
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;
}

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner), FFiles(new TStringList) {}

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    const bool save = IsSaveDialog();
    const bool several = !save && Options.Contains(ofAllowMultiSelect);
    const std::vector<TFilterItem> filters = ParseFilter(Filter);
    std::unique_ptr<TFileDialogForm> form(new TFileDialogForm(nullptr));
    form->SetCaption(!Title.empty() ? Title : save ? String("另存为") : String("打开"));
    form->OKButton->SetCaption(save ? "保存(&S)" : "打开(&O)");
    form->Folder = !InitialDir.empty() ? InitialDir : CurrentFolder();
    form->FileList->MultiSelect = several;
    for (const TFilterItem& f : filters) form->FilterList->GetItems()->Add(f.Description);
    int filter = std::clamp(FilterIndex, 1, std::max(1, static_cast<int>(filters.size()))) - 1;
    if (!filters.empty()) form->FilterList->SetItemIndex(filter);

    auto listFiles = [&] {
        std::vector<String> names;
        if (DIR* d = opendir(form->Folder.c_str())) {
            while (dirent* e = readdir(d)) {
                String name = e->d_name;
                if (name == "." || name == ".." || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN)) continue;
                bool admitted = filters.empty();
                if (!admitted)
                    for (const String& p : filters[filter].Patterns)
                        admitted = admitted || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
                if (admitted) names.push_back(name);
            }
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        form->FileList->Clear();
        for (const String& n : names) form->FileList->GetItems()->Add(n);
    };
    listFiles();
    form->FilterList->OnClick = [&](TObject*) {
        if (form->FilterList->GetItemIndex() >= 0) filter = form->FilterList->GetItemIndex();
        listFiles();
    };
    form->FileList->OnClick = [&](TObject*) {
        String text;
        int chosen = 0;
        for (int i = 0; i < form->FileList->GetCount(); ++i)
            if (form->FileList->GetSelected(i) || (!several && i == form->FileList->GetItemIndex())) {
                String n = form->FileList->GetItems()->Get(i);
                text += (chosen++ ? " " : "") + (several ? "\"" + n + "\"" : n);
                if (!several) break;
            }
        form->FileNameEdit->SetText(several && chosen == 1 ? text.substr(1, text.size() - 2) : text);
    };
    if (!FileName.empty()) form->FileNameEdit->SetText(FileName);

    std::vector<String> chosen;
    form->OKButton->OnClick = [&](TObject*) {
        std::vector<String> names = TypedNames(form->FileNameEdit->GetText(), several);
        if (names.empty()) return;
        std::vector<String> paths;
        for (const String& n : names) {
            String path = n[0] == '/' ? n : form->Folder + "/" + n;
            if (!DefaultExt.empty()) path = WithExtension(path, DefaultExt);
            if (!save && Options.Contains(ofFileMustExist) && !Exists(path)) {
                MessageBox(form->GetHandle(), path + "\r\n找不到文件。\r\n请检查文件名是否正确。", form->GetCaption(),
                           MB_OK | MB_ICONWARNING);
                return;
            }
            if (save && Options.Contains(ofOverwritePrompt) && Exists(path) &&
                MessageBox(form->GetHandle(), path + " 已存在。\r\n要替换它吗？", form->GetCaption(),
                           MB_YESNO | MB_ICONWARNING) != IDYES)
                return;
            paths.push_back(path);
        }
        chosen = std::move(paths);
        form->ModalResult = mrOk;
    };
    if (form->ShowModal() != mrOk || chosen.empty()) return false;
    FFiles->Clear();
    for (const String& p : chosen) FFiles->Add(p);
    FileName = chosen.front();
    FilterIndex = filter + 1;
    return true;
}
