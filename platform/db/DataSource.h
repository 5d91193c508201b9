#pragma once
// Data sources and data links: how controls, grids and detail datasets hear
// what their dataset does, and how they push their edits back into it.

#include <vector>

#include "platform/classes/Classes.h"
#include "platform/db/DB.h"

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

class TDataSource : public TComponent {
    LORVANE_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    ~TDataSource() override;

    TDataSet* GetDataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool AutoEdit = true;
    // The dataset's state; dsInactive without a dataset or while disabled.
    TDataSetState GetState() const { return FState; }
    // Puts the dataset into edit state when AutoEdit allows it and it browses.
    void Edit();
    // True when this source's dataset (or a master of it) is DataSet.
    bool IsLinkedTo(TDataSet* DataSet);

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    int LinkCount() const { return static_cast<int>(FDataLinks.size()); }
    TDataLink* Links(int Index) const { return FDataLinks[Index]; }

    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TDataSet;
    friend class TDataLink;

    void AddDataLink(TDataLink* DataLink);
    void RemoveDataLink(TDataLink* DataLink);
    void DataEvent(TDataEvent Event, intptr_t Info);
    void NotifyDataLinks(TDataEvent Event, intptr_t Info);
    void NotifyLinkTypes(TDataEvent Event, intptr_t Info, bool LinkType);
    void SetState(TDataSetState Value);
    void UpdateState();

    TDataSet* FDataSet = nullptr;
    std::vector<TDataLink*> FDataLinks;
    bool FEnabled = true;
    TDataSetState FState = dsInactive;
};

// A link from a control (or a detail dataset) to a data source. It sees a
// window of BufferCount records of the dataset's buffers, ActiveRecord being
// the current one's place in that window.
class TDataLink : public TPersistent {
public:
    TDataLink();
    ~TDataLink() override;

    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    bool GetDataSourceFixed() const { return FDataSourceFixed; }
    void SetDataSourceFixed(bool Value) { FDataSourceFixed = Value; }
    TDataSet* GetDataSet() const;
    bool GetActive() const { return FActive; }
    bool GetEditing() const { return FEditing; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    int GetActiveRecord() const;
    void SetActiveRecord(int Value);
    int GetBufferCount() const { return FBufferCount; }
    void SetBufferCount(int Value);
    // Records available in the window (at most BufferCount).
    int GetRecordCount() const;
    bool GetBOF() const;
    bool GetEOF() const;
    bool GetVisualControl() const { return FVisualControl; }
    void SetVisualControl(bool Value) { FVisualControl = Value; }
    // Puts the dataset into edit state (through the source's AutoEdit); True
    // when the link is editing afterwards.
    bool Edit();
    // Writes the control's pending edit into the fields (UpdateData), once.
    void UpdateRecord();
    int MoveBy(int Distance);
    // The dataset this link drives as a detail (master links), else nullptr.
    virtual TDataSet* GetDetailDataSet() { return nullptr; }

protected:
    virtual void ActiveChanged() {}
    virtual void CheckBrowseMode() {}
    virtual void DataSetChanged() { RecordChanged(nullptr); }
    virtual void DataSetScrolled(int Distance) { (void)Distance; DataSetChanged(); }
    virtual void EditingChanged() {}
    virtual void FocusControl(TField** Field) { (void)Field; }
    virtual void LayoutChanged() { DataSetChanged(); }
    virtual void RecordChanged(TField* Field) { (void)Field; }
    virtual void UpdateData() {}
    // Every notification passes here first; overrides call the inherited one.
    virtual void DataEvent(TDataEvent Event, intptr_t Info);
    bool FVisualControl = false;

private:
    friend class TDataSource;
    friend class TDataSet;

    void UpdateState();
    void SetActive(bool Value);
    void SetEditing(bool Value);
    void UpdateRange();

    TDataSource* FDataSource = nullptr;
    int FFirstRecord = 0;
    int FBufferCount = 1;
    bool FActive = false;
    bool FEditing = false;
    bool FReadOnly = false;
    bool FUpdating = false;
    bool FDataSourceFixed = false;
};

// Drives a detail dataset from its master: the fields of FieldNames in the
// master, and the notices OnMasterChange (the master moved or one of those
// fields changed) and OnMasterDisable (the master closed).
class TMasterDataLink : public TDataLink {
public:
    explicit TMasterDataLink(TDataSet* DataSet);
    ~TMasterDataLink() override;

    const String& GetFieldNames() const { return FFieldNames; }
    void SetFieldNames(const String& Value);
    const std::vector<TField*>& GetFields() const { return FFields; }
    TDataSet* GetDetailDataSet() override { return FDataSet; }
    TNotifyEvent OnMasterChange;
    TNotifyEvent OnMasterDisable;

protected:
    void ActiveChanged() override;
    void CheckBrowseMode() override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;

private:
    TDataSet* FDataSet;
    String FFieldNames;
    std::vector<TField*> FFields;
};

// The link of a control bound to one field of the dataset.
class TFieldDataLink : public TDataLink {
public:
    TFieldDataLink();

    TField* GetField() const { return FField; }
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TComponent* Control = nullptr;
    bool GetCanModify();
    bool GetEditing() const { return FEditing; }
    // Starts an edit of the dataset for the control; True when editing.
    bool Edit();
    // The control's value changed: remember it until UpdateData writes it.
    void Modified() { FModified = true; }
    // Throws away the control's change and shows the field's value again.
    void Reset();
    bool GetModified() const { return FModified; }

    TNotifyEvent OnDataChange;
    TNotifyEvent OnEditingChange;
    TNotifyEvent OnUpdateData;
    TNotifyEvent OnActiveChange;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void SetField(TField* Value);
    void SetEditingState(bool Value);
    void UpdateField();

    TField* FField = nullptr;
    String FFieldName;
    bool FEditing = false;
    bool FModified = false;
};
