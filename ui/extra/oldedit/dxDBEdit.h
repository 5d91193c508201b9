/*
 * Binds a text editor to one field of a data source. The edit owns a data definition, which
 * answers the editor's questions about value, format and permissions from the field that its data
 * link has resolved. Data set events enter through the link, which refreshes its field pointer
 * where needed and calls the definition's handlers; user changes set the link's modified mark, and
 * UpdateData passes them on only while it is set. A small helper component watches for the data
 * source being destroyed. Field pointers come and go with the data set, so they are fetched
 * through the link at each use.
 */
#pragma once
// The data-aware text edit: a data link between one field of a data source
// and the editor, the value source over that field, and the edit itself.

#include <memory>

#include "platform/db/DataSource.h"
#include "ui/extra/oldedit/dxInplaceEdit.h"

class TdxEditDBDataDefinition;

class TdxEditDataLink : public TDataLink {
public:
    explicit TdxEditDataLink(TdxEditDBDataDefinition* Definition) : FDefinition(Definition) { FVisualControl = true; }
    TField* GetField() const { return FField; }
    const String& GetFieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    bool GetModified() const { return FModified; }
    void MarkModified() { FModified = true; }
    // Acts like a change of the whole record: the handlers run again and the pending mark is
    // dropped.
    void Reset() { RecordChanged(nullptr); }

protected:
    void ActiveChanged() override;
    void EditingChanged() override;
    void FocusControl(TField** Field) override;
    void LayoutChanged() override;
    void RecordChanged(TField* Field) override;
    void UpdateData() override;

private:
    void UpdateField();
    // Points back to the owner, which frees the link in its own destructor.
    TdxEditDBDataDefinition* FDefinition;
    // Belongs to the data set; null while the link is closed or no name is set.
    TField* FField = nullptr;
    String FFieldName;
    // True from the moment an edit is allowed or reported until it is written, the record changes
    // or edit mode ends.
    bool FModified = false;
};

// Takes the data source's free notice for a definition, which is no component.
class TdxEditDBNotification : public TComponent {
public:
    explicit TdxEditDBNotification(TdxEditDBDataDefinition* Definition) : TComponent(nullptr), FDefinition(Definition) {}

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TdxEditDBDataDefinition* FDefinition;
};

class TdxEditDBDataDefinition : public TdxEditDataDefinition {
public:
    TdxEditDBDataDefinition();
    ~TdxEditDBDataDefinition() override;
    TdxEditDataLink* GetDataLink() const { return FDataLink.get(); }
    String GetDataField() const { return FDataLink->GetFieldName(); }
    void SetDataField(const String& Value) { FDataLink->SetFieldName(Value); }
    TDataSource* GetDataSource() const { return FDataLink->GetDataSource(); }
    void SetDataSource(TDataSource* Value);
    void Assign(TPersistent* Source) override;

    bool CanEditModify() override;
    TAlignment GetAlignment() override;
    String GetDisplayFormat() override;
    void GetDisplayValue(Variant& Value) override;
    int GetMaxLength() override;
    String GetEditMask() override;
    void GetEditValue(Variant& Value) override;
    TField* GetField() override { return FDataLink->GetField(); }
    bool GetRequired() override;
    bool IsEditable() override;
    bool IsFloatValue() override;
    bool IsReadOnly() override;
    bool IsValidChar(char32_t Key) override;
    void SetModified() override { FDataLink->MarkModified(); }
    void Reset() override { FDataLink->Reset(); }
    void SetEditValue(const Variant& Value) override;
    void UpdateRecord() override;

private:
    friend class TdxEditDataLink;
    friend class TdxEditDBNotification;
    // Declared before the notification object and thus built first, as that object reaches the
    // data source through this link.
    std::unique_ptr<TdxEditDataLink> FDataLink;
    std::unique_ptr<TdxEditDBNotification> FNotification;
};

// A lookup field may be edited when every one of its key fields may.
bool AllKeyFieldsModifiable(TField* Field);

class TCustomdxDBEdit : public TCustomdxEdit {
    LORVANE_CLASS(TCustomdxDBEdit, TCustomdxEdit)
public:
    explicit TCustomdxDBEdit(TComponent* AOwner);
    TdxEditDBDataDefinition* GetDBDataDefinition() const;

protected:
    std::unique_ptr<TdxEditDataDefinition> CreateDataDefinition() override;
    void Dispatch(TMessage& Message) override;
};

class TdxDBEdit : public TCustomdxDBEdit {
    LORVANE_CLASS(TdxDBEdit, TCustomdxDBEdit)
public:
    explicit TdxDBEdit(TComponent* AOwner);
    // These accessors hold no state; they go through the checked cast and throw if the definition
    // is of another kind.
    String GetDataField() const { return GetDBDataDefinition()->GetDataField(); }
    void SetDataField(const String& Value) { GetDBDataDefinition()->SetDataField(Value); }
    TDataSource* GetDataSource() const { return GetDBDataDefinition()->GetDataSource(); }
    void SetDataSource(TDataSource* Value) { GetDBDataDefinition()->SetDataSource(Value); }
};
