#pragma once
// The lookup editor over a dataset: a list source whose records the drop-down
// shows, key fields whose values are the edit value and list fields whose
// text is shown. Editing a dataset lookup field, the three come from that
// field and cannot be set by hand. Grid mode searches the dataset instead of
// holding its records, and keeps the texts of keys already shown.

#include <memory>

#include "ui/editors/value/cxLookupEdit.h"

class TDataSet;
class TDataSource;
class TField;
class TcxDBDataController;
class TcxFreeNotificator;
class TcxLookupList;

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
    LORVANE_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
public:
    explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner);
    ~TcxCustomDBLookupEditProperties() override;
    void Assign(TPersistent* Source) override;
    void Changed() override;

    // ---- the list columns, given by the descendant ----
    virtual void BeginListColumnsUpdate() {}
    virtual void AddListColumnForField(const String&) {}
    virtual void SetListColumnFieldNames(const String&) {}
    virtual void EndListColumnsUpdate() {}
    virtual TField* GetListColumnField(int) { return nullptr; }
    virtual String GetListColumnFieldName(int) { return String(); }
    virtual int IndexOfListColumnField(const String&) { return -1; }
    virtual TcxDBDataController* GetDBDataController() { return nullptr; }
    virtual void CheckLookupField();
    virtual void CheckResultFieldColumn();
    virtual void LookupFieldFreed();

    String GetKeyFieldNames();
    void SetKeyFieldNames(const String& Value);
    String GetListFieldNames();
    void SetListFieldNames(const String& Value);
    int GetListFieldIndex();
    void SetListFieldIndex(int Value);
    TDataSource* GetListSource();
    void SetListSource(TDataSource* Value);
    bool GetGridMode() const { return static_cast<bool>(FDisplayTextCache); }
    void SetGridMode(bool Value);

    // The field the editor edits, lookup or not (nil when unknown).
    TField* GetEditedField();
    // The lookup field the settings follow, nil when none.
    TField* GetLookupField() const { return FLookupField; }
    TcxLookupList* GetDisplayTextCache() const { return FDisplayTextCache.get(); }

    // ---- overrides ----
    bool IsBoundToLookupField() override;
    int FindByText(int ColumnIndex, const String& Text, bool PartialCompare) override;
    String GetDisplayText(const Variant& Key) override;
    Variant GetNullKey() override;
    bool IsEditValueDisplayText() override;
    bool IsIncrementalFilteringActive() override;
    void LockDataChanges() override;
    void UnlockDataChanges() override;
    bool CanUseDataDisplayText(int) override { return IsBoundToLookupField(); }
    TAlignment GetDefaultHorzAlignment() override;
    int GetDefaultMaxLength() override;
    // The display column's field decides which characters may be typed.
    bool IsValidChar(char32_t Key) override;
    TcxCustomEditClass GetEditClass() const override;
    TLookupDataClass GetLookupDataClass() override;

protected:
    TDataSet* GetListDataSet();
    TField* GetDisplayField();
    // Raises "Circular datalinks are not allowed" when the list source's
    // dataset is reached from the edited field's dataset through its masters.
    void CheckCircularLink(TDataSource* Source);
    void RaiseIfDefinedByLookupField();

private:
    void SetLookupField(TField* Value);
    TField* FLookupField = nullptr;
    std::unique_ptr<TcxFreeNotificator> FNotificator;
    std::unique_ptr<TcxFreeNotificator> FRetiredNotificator;
    std::unique_ptr<TDataSource> FLookupSource;
    std::unique_ptr<TcxLookupList> FDisplayTextCache;
    int FGridModeLockCount = 0;
    bool FSyncing = false;
    bool FChanging = false;
};

class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
    LORVANE_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
public:
    using TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData;
    // The key values of the record; Null for -1.
    void SetCurrentKeyByRecordIndex(int RecordIndex) override;
    void SyncGridWithCurrentKey() override;
    TcxCustomDBLookupEditProperties* DBProperties();
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
    LORVANE_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
    TcxCustomDBLookupEditProperties* GetActiveProperties();
    Variant ItemIndexToLookupKey(int Index) override;
    int EditValueToLookupKey(const Variant& Value) override;

protected:
    using TcxCustomLookupEdit::TcxCustomLookupEdit;
};
