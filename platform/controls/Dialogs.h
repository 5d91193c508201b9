#pragma once
// The file dialogs: a form of our own with the folder's files, a filter
// choice and a file-name box. Execute shows it modally and announces it to
// the modal hook as a "dialog" with its window, so that a test can type a
// name into TFileDialogForm::FileNameEdit and press OKButton.

#include <memory>

#include "platform/classes/Classes.h"
#include "platform/controls/Forms.h"

class TStrings;
class TEdit;
class TListBox;
class TButton;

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

    TEdit* FileNameEdit = nullptr;   // one name, or several each in double quotes
    TListBox* FileList = nullptr;    // the folder's files that the filter admits
    TListBox* FilterList = nullptr;  // the filter's descriptions
    TButton* OKButton = nullptr;
    TButton* CancelButton = nullptr;
    String Folder;

protected:
    void DescribeModalLoop(String& Kind, String& Text) override
    {
        Kind = "dialog";
        Text = GetCaption();
    }
};
