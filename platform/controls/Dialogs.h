#pragma once
// The file dialogs: a form of our own over the shell namespace. The current
// folder shows as an editable path; the list holds its folders, then the
// files the filter admits, with their size, type and date (a click on a
// column's header sorts by it). A double click or Enter opens a folder or
// chooses a file, Backspace and Alt+Up go to the parent, places on the side
// jump to the home folder, the desktop, the project folder the program
// names and "/". A folder path typed into the name box opens it; a name
// chooses. The focus starts in the name box. Hidden entries (names starting
// with '.') are listed with ofForceShowHidden, and Ctrl+H turns them on and
// off, as desktop file dialogs do.
//
// Execute shows the dialog modally, owned by (and in front of) the form it
// belongs to, or else the form active when it opens, and announces it to
// the modal hook as a "dialog" with its window, so that a test can type a
// name into TFileDialogForm::FileNameEdit and press OKButton.

#include <memory>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/controls/Forms.h"

class TStrings;
class TEdit;
class TListBox;
class TButton;
class TListView;
class TCustomForm;

// The project folder the dialogs offer among their places ("" for none).
void SetFileDialogProjectFolder(const String& Folder);

enum TOpenOption {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify,
    ofEnableSizing, ofDontAddToRecent, ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption>;

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // The chosen file (the first one of several); a name without a folder is
    // taken in InitialDir, the current folder when that is empty.
    String FileName;
    // Pairs of description and patterns: "数据（*.hdb）|*.hdb|全部|*.hdb;*.zhu".
    String Filter;
    int FilterIndex = 1;   // from 1
    // Added to a chosen name that has no extension; "hdb", ".hdb" and "*.hdb" all mean ".hdb".
    String DefaultExt;
    String InitialDir;
    String Title;
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
    // The file a chosen name is written as, when the program writes another
    // than the one named (a ".dwg" name saved as ".dxf"): ofOverwritePrompt
    // asks about that file. None: the chosen file itself.
    std::function<String(const String&)> WrittenAs;
    // Every chosen file, with its folder; one unless ofAllowMultiSelect.
    TStrings* GetFiles() const { return FFiles.get(); }

    // Shows the dialog; true when the user chose with OK. On cancel FileName
    // and Files keep what they held.
    virtual bool Execute();

protected:
    virtual bool IsSaveDialog() const { return false; }

private:
    std::unique_ptr<TStrings> FFiles;
};

class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool IsSaveDialog() const override { return true; }
};

// The dialog's window.
class TFileDialogForm : public TForm {
public:
    explicit TFileDialogForm(TComponent* AOwner);
    ~TFileDialogForm() override;

    TEdit* FolderEdit = nullptr;     // the current folder, editable
    TButton* UpButton = nullptr;
    TListBox* PlacesList = nullptr;
    TListView* FileList = nullptr;   // folders first, then the files the filter admits
    TEdit* FileNameEdit = nullptr;   // one name, or several each in double quotes
    TListBox* FilterList = nullptr;  // the filter's descriptions
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    String Folder;
    // The window the dialog is owned by (0: none).
    HWND OwnerWindow = nullptr;

    // What the list shows, in order.
    std::vector<String> ListedNames();
    // The file system's name of a listed entry shown as Shown (they differ
    // for a name that is not UTF-8); Shown itself when none is listed so.
    String FileNameOf(const String& Shown) const;
    bool IsListedFolder(int Index);
    // Shows another folder (a path, absolute or below the current folder);
    // false, and nothing changes, when it is no folder.
    bool Navigate(const String& Path);
    void NavigateUp();
    // Opens a listed folder, or puts a listed file into the name box and
    // fires OnChooseFile.
    void OpenItem(int Index);
    // Which files the list admits (patterns such as "*.hdb"; none: all).
    void SetPatterns(const std::vector<String>& Patterns);
    // Lists hidden entries too (Ctrl+H turns it over).
    void SetShowHidden(bool Show);
    bool ShowHidden() const { return FShowHidden; }
    // Sorts by a column (0 name, 1 size, 2 type, 3 date); the same column
    // again turns the order round.
    void SortBy(int Column);
    // The places: caption and folder.
    std::vector<std::pair<String, String>> Places;
    // Called with a chosen file (double click or Enter on it).
    TNotifyEvent OnChooseFile;

protected:
    void CreateParams(TCreateParams& Params) override;
    void DescribeModalLoop(String& Kind, String& Text) override
    {
        Kind = "dialog";
        Text = GetCaption();
    }

private:
    struct Entry;
    void Relist();
    std::vector<Entry> FEntries;
    std::vector<String> FPatterns;
    int FSortColumn = 0;
    bool FSortAscending = true;
    bool FShowHidden = false;
};
