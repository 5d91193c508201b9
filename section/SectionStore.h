#pragma once
// The section store: saving the working section into SectionLine, loading a
// stored one back, the section manager's operations and a new section; with
// the section-name dialog's texts and rules and the state of the menu and
// navigation items that run them. The main window builds it, binds its
// items to these commands and offers it the point table, the header texts
// and the plot settings through TSectionHost.

#include "app/CommandItem.h"

class TComponent;
class TDaoTable;
class TObject;
class TSectionHost;

class TSectionStore {
public:
    // The SectionLine table belongs to Owner (the main window).
    TSectionStore(TComponent* Owner, TSectionHost& Host);
    TSectionStore(const TSectionStore&) = delete;
    TSectionStore& operator=(const TSectionStore&) = delete;

    TSectionHost& Host;
    TCommandItem mnuNew, mnuSave, mnuSaveAs, mnuManageSection;
    TCommandItem nbSectionSaveData, nbSectionManage, nbSectionNewFile;
    // The stored sections, one SectionLine row each; open only while a
    // command or the manager uses it.
    TDaoTable* tableSection = nullptr;

    void mnuSaveClick(TObject* Sender);
    void mnuSaveAsClick(TObject* Sender);
    void mnuNewClick(TObject* Sender);
    void mnuManageSectionClick(TObject* Sender);
    bool WriteSection(bool isNew, const String& Number, const String& Name);
    void LoadSection(int Id);
    // When the section is modified, asks whether to save it; answers whether
    // the caller may replace it (No, or Yes with a save that succeeded).
    bool AskSaveBeforeGoingOn();
    // The same before an import replaces it ("保存后再导入吗？").
    bool AskSaveBeforeImport();

    // The section-name dialog: its texts keep their last values; OK is
    // enabled by the number's changes.
    String edtSectionName = "工程地质剖面图", edtSectionNumber;
    bool InputSectionNameOKEnabled = true;
    void edtSectionNumberChange();
    // A name or number that can stand for a stored section: not blank and
    // not "未知", which marks a section that was never named.
    static bool SectionNameTextUsable(const String& Text);
    // The dialog's OK starts enabled whatever its texts hold: a name or
    // number it cannot take is told here and refused (true when refused).
    bool SectionNameRefused();

    // The section manager, over tableSection while it shows.
    bool butManagerDeleteEnabled = false, butManagerOpenEnabled = false;
    void ManagerOpen(int Id);
    void ManagerDelete(int Id);

private:
    int FindSectionNumber(const String& Number, bool& Proceed);
    bool SaveUnder(const String& Number, const String& Name, bool LookUpNumber);
    void ManagerButtonsUpdate();
};
