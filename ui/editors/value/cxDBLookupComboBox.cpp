// The dataset-bound lookup grid, the lookup combo box with its settings, its
// repository item and its registrations.

#include "ui/editors/value/cxDBLookupComboBox.h"
#include "ui/editors/text/cxEditPublished.h"

#include <algorithm>

#include "platform/classes/Strings.h"
#include "platform/controls/ControlProperties.h"
#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/value/cxEditRegisteredRepositoryItems.h"
#include "ui/editors/value/cxListEditorsPublished.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxEditStyle.h"
#include "ui/foundation/cxLookAndFeelPainters.h"

// ---- the dataset-bound lookup grid --------------------------------------------------------------

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner)
{
    // The list never moves the dataset's cursor to follow its own focus.
    GetDataModeController()->SetSyncMode(false);
}

void TcxLookupGridDBDataController::GridModeScrolled()
{
    // The inherited step comes first, so the scroll bars are recalculated from the position after
    // the scroll. An owner that is not a lookup grid is left alone.
    TcxDBDataController::GridModeScrolled();
    if (auto* Grid = dynamic_cast<TcxCustomLookupGrid*>(GetOwnerComponent())) Grid->RefreshScrollBars();
}

void TcxLookupDBGridColumn::Assign(TPersistent* Source)
{
    // The field name goes first, so the remaining settings are copied onto a column already bound
    // to its field. A source of another class gets the inherited handling alone.
    if (auto* Src = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(Src->GetFieldName());
    TcxLookupGridColumn::Assign(Source);
}

TcxLookupGridDBDataController* TcxLookupDBGridColumn::GetDBDataController() const
{
    // The unchecked cast relies on TcxCustomLookupDBGrid's constructor, which creates this
    // controller class for the grid.
    return static_cast<TcxLookupGridDBDataController*>(GetDataController());
}

String TcxLookupDBGridColumn::GetFieldName() const
{
    const int Item = GetItemIndex();
    // A negative index means the column has no item in the data controller; the name then reads as
    // empty, and SetFieldName does nothing.
    return Item < 0 ? String() : GetDBDataController()->GetItemFieldName(Item);
}

void TcxLookupDBGridColumn::SetFieldName(const String& Value)
{
    const int Item = GetItemIndex();
    if (Item < 0 || GetFieldName() == Value) return;
    GetDBDataController()->ChangeFieldName(Item, Value);
    LayoutChanged();
}

TField* TcxLookupDBGridColumn::GetField() const
{
    const int Item = GetItemIndex();
    return Item < 0 ? nullptr : GetDBDataController()->GetItemTField(Item);
}

String TcxLookupDBGridColumn::GetDefaultCaption()
{
    TField* Field = GetField();
    if (Field && !Field->GetDisplayName().empty()) return Field->GetDisplayName();
    return GetFieldName();
}

int TcxLookupDBGridColumn::GetDefaultWidth()
{
    TField* Field = GetField();
    TcxCustomLookupGrid* Grid = GetGrid();
    // Without a field there is no display width to measure by, so a fixed width serves.
    if (!Field || !Grid) return 64;
    TcxCanvas* Canvas = Grid->GetActiveCanvas();
    Canvas->SetFont(Grid->GetFont());
    // The font is set on the canvas first because TextWidth measures with it. If "0" is 7 pixels
    // wide and the display width is 10, this gives 7 * 10 + 4 = 74; a wider header or minimum
    // width then raises it.
    int Width = Canvas->TextWidth("0") * Field->GetDisplayWidth() + 4;
    if (Grid->GetOptions()->GetShowHeader())
        Width = std::max(Width, Grid->GetPainter()->HeaderWidth(Canvas, cxBordersAll, GetCaption(), Grid->GetFont()));
    return std::max(Width, GetMinWidth());
}

TcxCustomEditDefaultValuesProvider* TcxLookupDBGridColumn::CreateDefaultValuesProvider()
{
    auto* Provider = new TcxLookupDBGridDefaultValuesProvider(nullptr);
    // The provider starts with the column's present field; DataChanged gives it the new one when
    // the data changes.
    Provider->SetField(GetField());
    return Provider;
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::GetDefaultRepositoryItem()
{
    return GetEditDBRegisteredRepositoryItems()->GetItemByField(GetField());
}

TcxLookupDBGridColumn* TcxLookupDBGridColumns::FindByFieldName(const String& Name) const
{
    // Case is ignored. If two columns show the same field, the first in column order is found.
    for (int i = 0; i < GetCount(); ++i)
        if (AnsiCompareText(GetColumn(i)->GetFieldName(), Name) == 0) return GetColumn(i);
    return nullptr;
}

TcxCustomLookupDBGrid::TcxCustomLookupDBGrid(TComponent* AOwner)
    : TcxCustomLookupGrid(AOwner, new TcxLookupGridDBDataController(this), [](TcxCustomLookupGrid* Grid) {
          // The factory makes the collection with TcxLookupDBGridColumn as its item class, which
          // lets GetColumns()->Add() return columns that have a field name.
          return new TcxLookupDBGridColumns(Grid, ItemClassOf<TcxLookupDBGridColumn>());
      })
{
}

void TcxCustomLookupDBGrid::CreateColumnsByFieldNames(TStrings* Names)
{
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    // Columns are appended to those already there, in the order of Names. A caller that wants to
    // replace the list clears it first, as SetListColumnFieldNames does.
    for (int i = 0; i < Names->GetCount(); ++i) GetColumns()->Add()->SetFieldName(Names->Get(i));
}

// Each column's defaults follow the field it now shows.
void TcxCustomLookupDBGrid::DataChanged()
{
    for (int i = 0; i < GetColumns()->GetCount(); ++i) {
        TcxLookupDBGridColumn* Column = GetColumns()->GetColumn(i);
        // A column whose provider is of another kind, or missing, is passed over. The inherited
        // DataChanged comes after the loop, so what it triggers finds the providers on their
        // current fields.
        if (auto* Provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(Column->GetDefaultValuesProvider()))
            Provider->SetField(Column->GetField());
    }
    TcxCustomLookupGrid::DataChanged();
}

bool TcxCustomLookupDBGrid::ScrollsByRecords()
{
    TDataSet* DataSet = GetDataController()->GetDataSet();
    // Record numbers can stand for scroll positions just where the dataset is open and sequenced;
    // the other cases use the inherited scrolling by rows.
    return GetDataController()->IsGridMode() && DataSet && DataSet->GetActive() && DataSet->IsSequenced();
}

int TcxCustomLookupDBGrid::GetTopBoundaryRows()
{
    if (!GetDataController()->IsGridMode()) return 0;
    TcxDBDataProvider* Provider = GetDataController()->DBProvider();
    TDataSet* DataSet = Provider->GetDataSet();
    // RecNo counts from 1 and the buffer row from 0, so they differ by one when the buffer starts
    // at the first record. RecNo 5 in row 4 gives 5 > 5, no record above; RecNo 6 in row 4 gives
    // 1.
    return DataSet && DataSet->GetActive() && DataSet->GetRecNo() > Provider->GetActiveBufferRow() + 1 ? 1 : 0;
}

int TcxCustomLookupDBGrid::GetBottomBoundaryRows()
{
    if (!GetDataController()->IsGridMode()) return 0;
    TcxDBDataProvider* Provider = GetDataController()->DBProvider();
    TDataSet* DataSet = Provider->GetDataSet();
    if (!DataSet || !DataSet->GetActive()) return 0;
    // Counts the buffered rows after the active one. With 10 rows and active row 3, Below is 6; at
    // RecNo 14 the buffer ends at record 20, so 20 records give 0 and 21 give 1.
    const int Below = Provider->GetBufferRowCount() - Provider->GetActiveBufferRow() - 1;
    return DataSet->GetRecNo() + Below < DataSet->GetRecordCount() ? 1 : 0;
}

void TcxCustomLookupDBGrid::SetScrollBarsParameters()
{
    if (!ScrollsByRecords()) {
        TcxCustomLookupGrid::SetScrollBarsParameters();
        return;
    }
    TDataSet* DataSet = GetDataController()->GetDataSet();
    // At least one row, so that the page size is never 0.
    const int Visible = std::max(GetVisibleRowCount(), 1);
    // A thumb stops at maximum - page + 1, so the page is added to the range to let the last
    // record be reached. With 100 records and 10 visible rows the maximum is 108, and the thumb's
    // last position is 108 - 10 + 1 = 99, which is RecNo 100.
    SetScrollBarInfo(sbVertical, 0, DataSet->GetRecordCount() + Visible - 2, 1, Visible, DataSet->GetRecNo() - 1, true,
                     true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind Kind, TScrollCode Code, int& ScrollPos)
{
    if (Kind != sbVertical || !ScrollsByRecords()) {
        TcxCustomLookupGrid::Scroll(Kind, Code, ScrollPos);
        return;
    }
    TDataSet* DataSet = GetDataController()->GetDataSet();
    WORD Key = 0;
    switch (Code) {
    case scLineUp: Key = VK_UP; break;
    case scLineDown: Key = VK_DOWN; break;
    case scPageUp: Key = VK_PRIOR; break;
    case scPageDown: Key = VK_NEXT; break;
    case scTrack:
    // Scroll positions count from 0 and records from 1, so position 0 goes to record 1. Dragging
    // moves the dataset as it goes, not just on release.
    case scPosition: DataSet->SetRecNo(ScrollPos + 1); break;
    default: break;
    }
    // Line and page steps are sent as key presses, so the scroll bar moves the focus by the same
    // code as the keyboard.
    if (Key != 0) KeyDown(Key, TShiftState());
    // The position is read back from the dataset and not taken from the request, because a step at
    // the first or last record may not move it.
    ScrollPos = DataSet->GetRecNo() - 1;
    RefreshScrollBars();
}

// ---- the lookup combo box ----------------------------------------------------------------------

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner)
{
    // Has no owner, so the destructor must delete it. It is created before the listener is
    // registered because the data controller is reached through FGrid.
    FGrid = new TcxLookupDBGrid(nullptr);
    FGrid->SetPopupMode(true);
    FGrid->GetOptions()->OnChanged = [this](TObject*) { Changed(); };
    RegisterDataChangedListener();
    PublishLookupComboBoxProperties();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties()
{
    UnregisterDataChangedListener();
    // The handler captures this, so it is unhooked before the grid is torn down; a late change
    // would otherwise call into settings that are being destroyed.
    FGrid->GetOptions()->OnChanged = nullptr;
    delete FGrid;
    FGrid = nullptr;
}

TcxCustomEditClass TcxLookupComboBoxProperties::GetEditClass() const { return &NewEditOf<TcxLookupComboBox>; }

void TcxLookupComboBoxProperties::Assign(TPersistent* Source)
{
    auto* Src = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
    if (!Src) {
        TcxCustomDBLookupEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    SetGridMode(Src->GetGridMode());
    SetListOptions(Src->GetListOptions());
    // Asked of these settings, not of Src, and before the inherited Assign can change the answer.
    const bool ByField = IsDefinedByLookupField();
    if (!ByField) {
        // List source and columns are in place before the inherited settings are copied. When a
        // lookup field defines the list, the source is left as it is and the columns are copied
        // last.
        SetListSource(Src->GetListSource());
        SetListColumns(Src->GetListColumns());
    }
    SetOnSortingChanged(Src->GetOnSortingChanged());
    TcxCustomDBLookupEditProperties::Assign(Source);
    if (ByField) SetListColumns(Src->GetListColumns());
}

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value)
{
    FGrid->SetColumns(Value);
    // The result column and the display index were chosen for the former columns. Both are checked
    // again, and the index is passed back through its setter to be applied to the new ones.
    CheckResultFieldColumn();
    SetDisplayColumnIndex(FDisplayColumnIndex);
}

TNotifyEvent TcxLookupComboBoxProperties::GetOnSortingChanged() const
{
    return FGrid->GetDataController()->OnSortingChanged;
}

void TcxLookupComboBoxProperties::SetOnSortingChanged(const TNotifyEvent& Value)
{
    FGrid->GetDataController()->OnSortingChanged = Value;
}

int TcxLookupComboBoxProperties::GetLookupGridColumnCount() { return FGrid ? FGrid->GetColumns()->GetCount() : 0; }

int TcxLookupComboBoxProperties::GetColumnItemIndex(int ColumnIndex)
{
    // -1 stands for no such column. The result is the column's item in the data controller, which
    // is a different number from its place in the list.
    if (!FGrid || ColumnIndex < 0 || ColumnIndex >= GetListColumns()->GetCount()) return -1;
    return GetListColumns()->GetColumn(ColumnIndex)->GetItemIndex();
}

TcxCustomDataController* TcxLookupComboBoxProperties::GetLookupGridDataController()
{
    return FGrid ? FGrid->GetDataController() : nullptr;
}

TcxDBDataController* TcxLookupComboBoxProperties::GetDBDataController()
{
    return FGrid ? FGrid->GetDataController() : nullptr;
}

int TcxLookupComboBoxProperties::GetLookupGridVisualAreaPreferredWidth()
{
    int Width = 0;
    // Sums the column widths alone: columns of 80 and 120 give 200, with nothing added for borders
    // or a scroll bar.
    for (int i = 0; i < GetListColumns()->GetCount(); ++i) Width += GetListColumns()->GetColumn(i)->GetWidth();
    return Width;
}

void TcxLookupComboBoxProperties::SetLookupGridEvents(const TNotifyEvent& OnClick,
                                                      const TNotifyEvent& OnFocusedRowChanged,
                                                      const TCloseUpEvent& OnCloseUp)
{
    FGrid->OnClick = OnClick;
    FGrid->OnFocusedRowChanged = OnFocusedRowChanged;
    FGrid->OnCloseUp = OnCloseUp;
}

void TcxLookupComboBoxProperties::InitLookupGridLook(TcxLookAndFeel* LookAndFeel, TColor Color, TFont* Font)
{
    // The grid follows the editor's look through the master link, whereas colour and font are set
    // on it directly and must be passed again after they change.
    FGrid->GetLookAndFeel()->SetMasterLookAndFeel(LookAndFeel);
    FGrid->SetColor(Color);
    FGrid->GetFont()->Assign(Font);
}

void TcxLookupComboBoxProperties::AddListColumnForField(const String& Name)
{
    // An existing column for the field is kept where it is, so repeated calls add nothing.
    if (Name.empty() || IndexOfListColumnField(Name) >= 0) return;
    TcxLookupDBGridColumn* Column = GetListColumns()->Add();
    Column->SetFieldName(Name);
    // The new column goes to the front, which moves the others one place on; column indexes taken
    // before the call no longer fit.
    Column->SetIndex(0);
}

void TcxLookupComboBoxProperties::SetListColumnFieldNames(const String& Names)
{
    FGrid->BeginUpdate();
    auto Done = guard::on_exit([this] { FGrid->EndUpdate(); });
    // The old columns go even when Names is empty, which leaves the grid without columns. The
    // update bracket hides that in-between state.
    GetListColumns()->Clear();
    std::unique_ptr<TStringList> List(new TStringList);
    size_t Start = 0;
    // Start may equal the length after a trailing ';', where substr still gives an empty string.
    // "Name; City;" yields "Name", then "City" after trimming, then an empty part that is skipped.
    while (Start <= Names.size() && !Names.empty()) {
        const size_t End = Names.find(';', Start);
        const String Name = Trim(Names.substr(Start, End == String::npos ? String::npos : End - Start));
        if (!Name.empty()) List->Add(Name);
        if (End == String::npos) break;
        Start = End + 1;
    }
    FGrid->CreateColumnsByFieldNames(List.get());
}

TField* TcxLookupComboBoxProperties::GetListColumnField(int Index)
{
    // An index out of range gives null, as does a column without a field, so callers must test the
    // result.
    return Index >= 0 && Index < GetListColumns()->GetCount() ? GetListColumns()->GetColumn(Index)->GetField() : nullptr;
}

String TcxLookupComboBoxProperties::GetListColumnFieldName(int Index)
{
    return Index >= 0 && Index < GetListColumns()->GetCount() ? GetListColumns()->GetColumn(Index)->GetFieldName()
                                                               : String();
}

int TcxLookupComboBoxProperties::IndexOfListColumnField(const String& Name)
{
    TcxLookupDBGridColumn* Column = GetListColumns()->FindByFieldName(Name);
    // Gives the column's place in the list, or -1, which AddListColumnForField takes as leave to
    // add one.
    return Column ? Column->GetIndex() : -1;
}

TcxLookupComboBox::TcxLookupComboBox(TComponent* AOwner)
    : TcxCustomLookupComboBox(AOwner, ComboBoxClasses(ClassOf<TcxLookupComboBoxProperties>()))
{
    static const bool published = (PublishEditValues<TcxLookupComboBox>({pevBeepOnEnter, pevEditValue}),
                                   UnpublishWindowExtras<TcxLookupComboBox>(), true);
    (void)published;
}

void RegisterLookupComboBox()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxLookupComboBoxProperties>(),
                                             "LookupComboBox|Represents a lookup combo box control");
    // Lets the streaming system create the item by its class name.
    RegisterClass(ClassOf<TcxEditRepositoryLookupComboBoxItem>());
    // A lookup field shows its list without header or lines and takes only listed values.
    auto* Item = static_cast<TcxEditRepositoryLookupComboBoxItem*>(
        GetDefaultEditRepository()->AddNewItem(ClassOf<TcxEditRepositoryLookupComboBoxItem>()));
    TcxLookupComboBoxProperties* Properties = Item->GetProperties();
    Properties->GetListOptions()->SetGridLines(glNone);
    Properties->SetDropDownListStyle(lsEditFixedList);
    Properties->GetListOptions()->SetShowHeader(false);
    // The item is set up before it is registered. TcxLookupDBGridColumn::GetDefaultRepositoryItem
    // asks this same registry for a field's item.
    GetEditDBRegisteredRepositoryItems()->RegisterLookupItem(-1, Item);
}
