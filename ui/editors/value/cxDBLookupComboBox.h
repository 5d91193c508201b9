/*
 * The lookup properties object answers its base class through the grid it holds: the inline
 * provider overrides forward sizes, focus, mouse and column updates straight to that grid. The
 * grid keeps its data source and key field names in its data controller, so a change made through
 * the grid lands there and no second copy has to be kept in step. The typed getters narrow base
 * pointers with unchecked casts, so each object must have been created with the matching
 * dataset-bound classes. The editor and the repository item declare no fields here and reach the
 * list through the properties.
 */
#pragma once
// The lookup combo box: a combo box whose drop-down is a lookup grid over
// the records of a list dataset, whose value is the key of the chosen record
// and whose text is its list field. Also the dataset-bound lookup grid it
// drops down, and the repository item the dataset registry gives lookup
// fields.

#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"
#include "ui/editors/value/cxDBLookupEdit.h"
#include "ui/editors/value/cxLookupGrid.h"
#include "ui/data/cxDBData.h"

class TStrings;

// ---- the dataset-bound lookup grid --------------------------------------------------------------

class TcxLookupGridDBDataController : public TcxDBDataController {
public:
    explicit TcxLookupGridDBDataController(TComponent* AOwner);
    void GridModeScrolled() override;
};

// Adds only its own class identity to the base provider; the constructors and all behaviour are
// inherited.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
    LORVANE_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
    using TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
    LORVANE_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
    explicit TcxLookupDBGridColumn(TCollection* Collection) : TcxLookupGridColumn(Collection) {}
    void Assign(TPersistent* Source) override;
    String GetFieldName() const;
    void SetFieldName(const String& Value);
    TField* GetField() const;
    TcxLookupGridDBDataController* GetDBDataController() const;

protected:
    String GetDefaultCaption() override;
    int GetDefaultWidth() override;
    TcxCustomEditDefaultValuesProvider* CreateDefaultValuesProvider() override;
    TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
    LORVANE_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
    using TcxLookupGridColumns::TcxLookupGridColumns;
    // The base Add returns a plain collection item. The cast holds only while the collection
    // creates its items as TcxLookupDBGridColumn or a descendant.
    TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(TCollection::Add()); }
    TcxLookupDBGridColumn* GetColumn(int Index) const
    {
        // Index goes to the base collection unchanged, so range handling is whatever TCollection
        // does. The cast is not checked at run time.
        return static_cast<TcxLookupDBGridColumn*>(TCollection::GetItem(Index));
    }
    // The first column showing Name, without regard to case; nil for none.
    TcxLookupDBGridColumn* FindByFieldName(const String& Name) const;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
public:
    explicit TcxCustomLookupDBGrid(TComponent* AOwner);

    TcxLookupDBGridColumns* GetColumns() const
    {
        // The qualified call reaches the base getter; without the qualifier this method would call
        // itself. The grid must hold a TcxLookupDBGridColumns collection for the cast to be valid.
        return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::GetColumns());
    }
    TcxLookupGridDBDataController* GetDataController() const
    {
        // The four accessors below dereference this result without a null test, so the grid needs
        // its controller before the data source or the key names are touched.
        return static_cast<TcxLookupGridDBDataController*>(TcxCustomLookupGrid::GetDataController());
    }
    TDataSource* GetDataSource() const { return GetDataController()->GetDataSource(); }
    void SetDataSource(TDataSource* Value) { GetDataController()->SetDataSource(Value); }
    String GetKeyFieldNames() const { return GetDataController()->GetKeyFieldNames(); }
    // Several key fields are given as one string separated by semicolons, such as "Company;Code",
    // the form in which the lookup settings count them.
    void SetKeyFieldNames(const String& Value) { GetDataController()->SetKeyFieldNames(Value); }
    // One column per name, in order.
    virtual void CreateColumnsByFieldNames(TStrings* Names);

    void DataChanged() override;
    int GetTopBoundaryRows() override;
    int GetBottomBoundaryRows() override;

protected:
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos) override;

private:
    // Grid mode over a sequenced dataset scrolls by the dataset's records.
    bool ScrollsByRecords();
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
public:
    explicit TcxLookupDBGrid(TComponent* AOwner) : TcxCustomLookupDBGrid(AOwner) {}
};

// ---- the lookup combo box ----------------------------------------------------------------------

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
    LORVANE_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
public:
    explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
    ~TcxLookupComboBoxProperties() override;
    void Assign(TPersistent* Source) override;

    TcxLookupDBGrid* GetGrid() const { return FGrid; }
    TcxLookupDBGridColumns* GetListColumns() const { return FGrid->GetColumns(); }
    void SetListColumns(TcxLookupDBGridColumns* Value);
    TcxLookupGridOptions* GetListOptions() const { return FGrid->GetOptions(); }
    // Goes through the grid's own setter, so the options stay with the grid and the properties
    // object keeps none itself.
    void SetListOptions(TcxLookupGridOptions* Value) { FGrid->SetOptions(Value); }
    TNotifyEvent GetOnSortingChanged() const;
    void SetOnSortingChanged(const TNotifyEvent& Value);

    // ---- the list provider ----
    int GetLookupGridColumnCount() override;
    // Turns a list column position into the item index the data controller expects. GetDisplayText
    // in the base properties relies on it when it reads a text from a loaded record.
    int GetColumnItemIndex(int ColumnIndex) override;
    // Hands the grid out as a plain control, so callers of the list provider need not know its
    // class.
    TWinControl* GetLookupGridControl() override { return FGrid; }
    TcxCustomDataController* GetLookupGridDataController() override;
    int GetLookupGridVisualAreaPreferredWidth() override;
    int GetLookupGridNearestPopupHeight(int Height) override { return FGrid->GetNearestPopupHeight(Height); }
    int GetLookupGridPopupHeight(int RowCount) override { return FGrid->GetPopupHeight(RowCount); }
    bool IsLookupGridMouseOverList(const TPoint& P) override { return FGrid->IsMouseOverList(P); }
    void SetLookupGridEvents(const TNotifyEvent& OnClick, const TNotifyEvent& OnFocusedRowChanged,
                             const TCloseUpEvent& OnCloseUp) override;
    void InitLookupGridLook(TcxLookAndFeel* LookAndFeel, TColor Color, TFont* Font) override;
    void LookupGridInitMousePos() override { FGrid->InitMousePos(); }
    void LookupGridMakeFocusedRowVisible() override { FGrid->MakeFocusedRowVisible(); }
    void LookupGridReleaseMouse() override { FGrid->ReleaseMouse(); }
    // Has to be paired with EndListColumnsUpdate. SetListFieldNames makes the pair with a scope
    // guard, so the grid is released even when rebuilding the columns raises.
    void BeginListColumnsUpdate() override { FGrid->BeginUpdate(); }
    void EndListColumnsUpdate() override { FGrid->EndUpdate(); }
    // While the settings are bound to a lookup field, each full pass of Changed calls this with
    // the result field's name, so the same name arrives repeatedly.
    void AddListColumnForField(const String& Name) override;
    void SetListColumnFieldNames(const String& Names) override;
    // Callers test the result for null before using it, so a column without a field is an expected
    // case.
    TField* GetListColumnField(int Index) override;
    String GetListColumnFieldName(int Index) override;
    // A negative result means that no column shows the field; the binding code then replaces the
    // column list.
    int IndexOfListColumnField(const String& Name) override;
    TcxDBDataController* GetDBDataController() override;
    // The base settings answer null here, so this override is what links the properties to a
    // concrete editor class.
    TcxCustomEditClass GetEditClass() const override;

private:
    // The inline forwarders use this pointer without a check, so it must refer to a live grid
    // whenever one of them can be called.
    TcxLookupDBGrid* FGrid = nullptr;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
    LORVANE_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
    TcxLookupComboBoxProperties* GetActiveProperties()
    {
        // Valid only when the active properties, which need not be the editor's own, are of the
        // lookup combo box class.
        return static_cast<TcxLookupComboBoxProperties*>(TcxCustomDBLookupEdit::GetActiveProperties());
    }
    TcxLookupComboBoxProperties* GetProperties() const
    {
        return static_cast<TcxLookupComboBoxProperties*>(TcxCustomDBLookupEdit::GetProperties());
    }
    // Assigns into the existing properties object instead of replacing it, so pointers to that
    // object stay valid and Value remains with the caller.
    void SetProperties(TcxLookupComboBoxProperties* Value) { GetProperties()->Assign(Value); }

protected:
    using TcxCustomDBLookupEdit::TcxCustomDBLookupEdit;
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
    LORVANE_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
    explicit TcxLookupComboBox(TComponent* AOwner);
};

class TcxEditRepositoryLookupComboBoxItem : public TcxEditRepositoryItem {
    LORVANE_CLASS(TcxEditRepositoryLookupComboBoxItem, TcxEditRepositoryItem)
public:
    explicit TcxEditRepositoryLookupComboBoxItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {}
    // The class named here and the cast in GetProperties belong together: changing one without the
    // other makes the cast invalid.
    TClass GetEditPropertiesClass() const override { return ClassOf<TcxLookupComboBoxProperties>(); }
    TcxLookupComboBoxProperties* GetProperties()
    {
        return static_cast<TcxLookupComboBoxProperties*>(TcxEditRepositoryItem::GetProperties());
    }
    void SetProperties(TcxLookupComboBoxProperties* Value) { TcxEditRepositoryItem::SetProperties(Value); }
};

// The lookup combo box joins the editor registry, the streamed classes and
// the dataset registry's lookup entry.
void RegisterLookupComboBox();
