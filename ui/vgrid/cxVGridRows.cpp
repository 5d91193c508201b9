// The row tree: rows with their children, options and captions, and the
// grid's collection of rows with its flat list and row IDs.

#include <cassert>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridViewInfo.h"

// Keeps the tree of rows under the grid's hidden root and the flat list drawn from it. Rows own
// their children, options, properties, styles and layout object, and pass each change up to the
// TcxVerticalGridRows of their grid. That collection rebuilds its pre-order list when the tree has
// changed and then notifies the grid, unless an update lock holds the notice back until the last
// EndUpdate. Moving a row means removing it from the old parent before inserting it in the new
// one, while deleting a row lets it take itself out of its parent.
const char* const cxSvgIndexError = "索引错误";
const char* const cxSvgAssignRowsError = "不能分配行";
const char* const cxSvgInvalidRowClass = "不能创建行";

// ---- row options --------------------------------------------------------------------------

void TcxRowOptions::Set(bool& Field, bool Value)
{
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TcxRowOptions::Changed()
{
    // An owner that is not a row is ignored. The false leaves the flat list alone, as options do
    // not alter the tree.
    if (auto* Row = dynamic_cast<TcxCustomRow*>(FRow)) Row->Changed(false);
}

void TcxRowOptions::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxRowOptions*>(Source);
    if (!S) {
        TPersistent::Assign(Source);
        return;
    }
    // Fields are copied directly and not through Set, so the row hears of one change and not of
    // eight.
    FCanAutoHeight = S->FCanAutoHeight;
    CanMovedToCustomizationForm = S->CanMovedToCustomizationForm;
    CanResized = S->CanResized;
    FFocusing = S->FFocusing;
    Moving = S->Moving;
    FShowExpandButton = S->FShowExpandButton;
    FShowInCustomizationForm = S->FShowInCustomizationForm;
    TabStop = S->TabStop;
    Changed();
}

void TcxRowOptions::RestoreDefaults()
{
    FCanAutoHeight = CanMovedToCustomizationForm = CanResized = FFocusing = Moving = FShowExpandButton =
        FShowInCustomizationForm = TabStop = true;
    Changed();
}

// ---- caption properties ------------------------------------------------------------------

TcxCustomRowProperties::TcxCustomRowProperties(TCollection* Collection)
    : TcxInterfacedCollectionItem(Collection),
      FRow(Collection ? static_cast<TcxEditorPropertiesCollection*>(Collection)->GetRow() : nullptr)
{
}

// These properties belong straight to a row. With no collection, GetOwner and Changed both turn to
// FRow.
TcxCustomRowProperties::TcxCustomRowProperties(TcxCustomRow* ARow) : TcxInterfacedCollectionItem(nullptr), FRow(ARow) {}

TPersistent* TcxCustomRowProperties::GetOwner()
{
    return GetCollection() ? static_cast<TPersistent*>(GetCollection()) : FRow;
}

void TcxCustomRowProperties::Changed()
{
    // An item of a collection reports through the collection. Properties held by the row itself
    // report to it only while it is visible, since a hidden row has nothing to redraw.
    if (GetCollection())
        TcxInterfacedCollectionItem::Changed(true);
    else if (FRow && FRow->GetVisible())
        FRow->Changed(false);
}

String TcxCaptionRowProperties::GetCaption() const
{
    // Until a caption is assigned the default shows through, so a later change of the default is
    // picked up.
    return FCaptionAssigned ? FCaption : GetDefaultCaption();
}

void TcxCaptionRowProperties::SetCaption(const String& Value)
{
    // The flag is tested along with the text: assigning an empty string to an unassigned caption
    // is a real change, as it replaces the default with nothing.
    if (FCaptionAssigned && FCaption == Value) return;
    FCaption = Value;
    FCaptionAssigned = true;
    Changed();
}

bool TcxCaptionRowProperties::IsCaptionStored() const
{
    // A caption equal to the default need not be written to the stream, even if it was set on
    // purpose.
    return FCaptionAssigned && FCaption != GetDefaultCaption();
}

void TcxCaptionRowProperties::SetHeaderAlignmentHorz(TAlignment Value)
{
    if (FHeaderAlignmentHorz == Value) return;
    FHeaderAlignmentHorz = Value;
    Changed();
}

void TcxCaptionRowProperties::SetHeaderAlignmentVert(TcxAlignmentVert Value)
{
    if (FHeaderAlignmentVert == Value) return;
    FHeaderAlignmentVert = Value;
    Changed();
}

void TcxCaptionRowProperties::SetImageIndex(int Value)
{
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    Changed();
}

void TcxCaptionRowProperties::RestoreDefaults()
{
    // Dropping the flag is enough to bring the default back; the old text stays in FCaption
    // unused.
    FCaptionAssigned = false;
    if (FRow) FRow->Changed(false);
}

unsigned TcxCaptionRowProperties::GetTextFlags() const
{
    static const unsigned Horz[] = {0, 2, 1};   // taLeftJustify, taRightJustify, taCenter
    static const unsigned Vert[] = {0, 0x20, 0x10};   // vaTop, vaBottom, vaCenter
    // Both tables are indexed by the enumeration value and must keep its order. Right-aligned and
    // centred vertically gives 2 | 0x10 = 0x12.
    return Horz[FHeaderAlignmentHorz] | Vert[FHeaderAlignmentVert];
}

void TcxCaptionRowProperties::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCaptionRowProperties*>(Source);
    if (!S) {
        TcxInterfacedCollectionItem::Assign(Source);
        return;
    }
    TcxVerticalGridRows* Rows = FRow && FRow->GetVerticalGrid() ? FRow->GetVerticalGrid()->GetRows() : nullptr;
    // The fields are written directly and send no notice. The EndUpdate in the guard reports them
    // together, and if a caller holds a lock as well, its own EndUpdate does.
    if (Rows) Rows->BeginUpdate();
    auto End = guard::on_exit([Rows] {
        if (Rows) Rows->EndUpdate();
    });
    FCaption = S->FCaption;
    // The flag travels with the text, so a source that shows its default caption leaves the target
    // showing its own default.
    FCaptionAssigned = S->FCaptionAssigned;
    FImageIndex = S->FImageIndex;
    FHeaderAlignmentHorz = S->FHeaderAlignmentHorz;
    FHeaderAlignmentVert = S->FHeaderAlignmentVert;
    Hint = S->Hint;
}

// ---- rows -----------------------------------------------------------------------------------

TcxCustomRow::TcxCustomRow(TComponent* AOwner) : TComponent(AOwner)
{
    // What a row stores in a form stream, described once before the first
    // row is made.
    static const bool published = [] {
        using R = TcxCustomRow;
        PublishBool<R>("Expanded", &R::GetExpanded, &R::SetExpanded, true);
        PublishOrd<R>("Height", &R::GetHeight, &R::SetHeight, -1);
        PublishObject<R>("Properties", &R::GetPropertiesObject);
        PublishBool<R>("Visible", &R::GetVisible, &R::SetVisible, true);
        using P = TcxCaptionRowProperties;
        PublishStr<P>("Caption", &P::GetCaption, &P::SetCaption);
        return true;
    }();
    (void)published;
    PublishVerticalGridProperties();
}

// Must run once, before the row is used: CanFocus, RestoreDefaults and Assign reach into these
// objects without a null check.
void TcxCustomRow::CreateSubObjects()
{
    assert(!FOptions && "companions are made once");
    FOptions.reset(CreateAs<TcxRowOptions>(GetOptionsClass(), this));
    FProperties.reset(CreateProperties());
    FStyles.reset(CreateAs<TcxvgCustomRowStyles>(GetStylesClass(), this));
}

// The layout object is made at the first request. Callers that must not create one use
// GetViewInfoIfAny.
TcxCustomRowViewInfo* TcxCustomRow::GetViewInfo()
{
    if (!FViewInfo) FViewInfo = CreateViewInfo();
    return FViewInfo;
}

void TcxCustomRow::FreeViewInfo()
{
    // The view info clears this reference itself while it goes.
    delete FViewInfo;
    assert(!FViewInfo);
}

void TcxCustomRow::SetStyles(TcxvgCustomRowStyles* Value)
{
    // The styles are copied, so Value remains the caller's.
    FStyles->Assign(Value);
    Changed(false);
}

TcxCustomRowHeaderInfo* TcxCustomRow::CreateHeaderInfo()
{
    return new TcxEditorRowHeaderInfo(this);
}

TcxCustomRowViewInfo* TcxCustomRow::CreateViewInfo()
{
    return new TcxEditorRowViewInfo(this);
}

TcxCustomRowHeaderInfo* TcxCategoryRow::CreateHeaderInfo()
{
    return new TcxCategoryRowHeaderInfo(this);
}

TcxCustomRowViewInfo* TcxCategoryRow::CreateViewInfo()
{
    return new TcxCategoryRowViewInfo(this);
}

TcxCustomRowHeaderInfo* TcxCustomEditorRow::CreateHeaderInfo()
{
    return new TcxEditorRowHeaderInfo(this);
}

TcxCustomRowViewInfo* TcxCustomEditorRow::CreateViewInfo()
{
    return new TcxEditorRowViewInfo(this);
}

TcxCustomRowHeaderInfo* TcxCustomMultiEditorRow::CreateHeaderInfo()
{
    return new TcxMultiEditorRowHeaderInfo(this);
}

// The multi-editor view info casts its header to TcxMultiEditorRowHeaderInfo without a check, so
// this method and CreateHeaderInfo have to be changed together.
TcxCustomRowViewInfo* TcxCustomMultiEditorRow::CreateViewInfo()
{
    return new TcxMultiEditorRowViewInfo(this);
}

TcxCustomRowProperties* TcxCustomRow::CreateProperties()
{
    return new TcxCaptionRowProperties(this);
}

TcxCustomRow::~TcxCustomRow()
{
    // Sets the destroying state first, so that the row does not renumber its children while they
    // leave one by one.
    Destroying();
    // The controller is told while the row is still whole and in its place, so it can let go of
    // references to it.
    if (FVerticalGrid && !FVerticalGrid->IsBeingDestroyed())
        if (TcxvgController* C = FVerticalGrid->GetVgController()) C->RowDestroying(this);
    if (FParent) FParent->Remove(this);
    RemoveChildren();
    // The value cells refer to the editors the properties own.
    FreeViewInfo();
    FStyles.reset();
    FProperties.reset();
    FOptions.reset();
}

TcxVerticalGridRows* TcxCustomRow::GetRows() const
{
    return FVerticalGrid ? FVerticalGrid->GetRows() : nullptr;
}

void TcxCustomRow::InvalidateRowList()
{
    if (TcxVerticalGridRows* Rows = GetRows()) Rows->Invalidate();
}

void TcxCustomRow::Changed(bool RebuildList)
{
    // A row outside a grid has nobody to tell. RebuildList is true when the tree or its order has
    // changed.
    if (TcxVerticalGridRows* Rows = GetRows()) Rows->Changed(RebuildList);
}

TcxCustomRow* TcxCustomRow::GetRow(int Index) const
{
    if (!FChildren) throw EcxVerticalGridError(cxSvgIndexError);
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return (*FChildren)[static_cast<size_t>(Index)];
}

// Returns -1 for a row that is not a child. The stored index is believed only if that slot really
// holds the row.
int TcxCustomRow::IndexOf(TcxCustomRow* Row) const
{
    if (!FChildren) return -1;
    // A child knows its place; a search is for rows that are not children.
    if (Row && Row->FParent == this && Row->FIndex >= 0 && Row->FIndex < Count() &&
        (*FChildren)[static_cast<size_t>(Row->FIndex)] == Row)
        return Row->FIndex;
    auto It = std::find(FChildren->begin(), FChildren->end(), Row);
    return It == FChildren->end() ? -1 : static_cast<int>(It - FChildren->begin());
}

bool TcxCustomRow::HasVisibleChildren() const
{
    for (int I = 0; I < Count(); ++I)
        if ((*FChildren)[static_cast<size_t>(I)]->GetVisible()) return true;
    return false;
}

// Hides the root: a top-level row has the root in FParent but reports no parent. Code that changes
// the tree must use FParent.
TcxCustomRow* TcxCustomRow::GetParent() const
{
    return FParent && FVerticalGrid && FParent == FVerticalGrid->GetRootRow() ? nullptr : FParent;
}

// Top-level rows are at level 0, because the step to the root brings -1 up to 0. The root itself
// and a row without a parent also give 0.
int TcxCustomRow::Level() const
{
    int Result = -1;
    for (const TcxCustomRow* R = FParent; R; R = R->FParent) ++Result;
    return std::max(Result, 0);
}

// True for an ancestor at any depth, but not for the row itself, so callers test for that
// separately.
bool TcxCustomRow::IsParentOf(const TcxCustomRow* Row) const
{
    for (const TcxCustomRow* R = Row ? Row->FParent : nullptr; R; R = R->FParent)
        if (R == this) return true;
    return false;
}

void TcxCustomRow::ReIndex()
{
    if (GetComponentState().Contains(csDestroying) || !FChildren) return;
    for (size_t I = 0; I < FChildren->size(); ++I) (*FChildren)[I]->FIndex = static_cast<int>(I);
}

// The row must already have left its former parent, since nothing here removes it from there. The
// grid is handed down to the row and its descendants, and an index out of range is clamped: 9
// among three children appends.
void TcxCustomRow::Insert(int Index, TcxCustomRow* Row)
{
    assert(Row != this && !Row->IsParentOf(this) && "a row never becomes its own ancestor");
    if (!FChildren) FChildren = std::make_unique<std::vector<TcxCustomRow*>>();
    Row->FParent = this;
    Row->SetVerticalGrid(FVerticalGrid);
    Index = std::clamp(Index, 0, Count());
    FChildren->insert(FChildren->begin() + Index, Row);
    ReIndex();
    InvalidateRowList();
}

// Detaches the row but does not free it. The row keeps its grid pointer, so a row being destroyed
// can still reach the grid's list after this.
void TcxCustomRow::Delete(int Index)
{
    if (Index < 0 || !FChildren || Index >= Count()) throw EcxVerticalGridError(cxSvgIndexError);
    TcxCustomRow* Row = (*FChildren)[static_cast<size_t>(Index)];
    FChildren->erase(FChildren->begin() + Index);
    // Only the rows after it move up.
    if (!GetComponentState().Contains(csDestroying))
        for (size_t I = static_cast<size_t>(Index); I < FChildren->size(); ++I)
            (*FChildren)[I]->FIndex = static_cast<int>(I);
    Row->FParent = nullptr;
    Row->FIndex = -1;
    if (FVerticalGrid && FVerticalGrid->GetVgViewInfo()) FVerticalGrid->GetVgViewInfo()->RowRemoved();
    InvalidateRowList();
}

// Every child takes itself out of FChildren in its destructor, and the loop ends only for that
// reason. The list must therefore live until the last child has gone.
void TcxCustomRow::RemoveChildren()
{
    // The last first: no child moves up while its brothers go.
    while (Count() > 0) delete FChildren->back();
    FChildren.reset();
    InvalidateRowList();
}

void TcxCustomRow::SetParent(TcxCustomRow* Row)
{
    if (Row == this) return;
    // Null stands for the top level, that is the root, if the row belongs to a grid. Without a
    // grid the call does nothing.
    if (!Row && FVerticalGrid) Row = FVerticalGrid->GetRootRow();
    // A descendant as the new parent would close the tree into a ring that
    // the flat list and every walk up the parents would never leave.
    if (!Row || Row == FParent || IsParentOf(Row)) return;
    if (FParent) FParent->Remove(this);
    // A moved row becomes the last child of its new parent.
    Row->Insert(Row->Count(), this);
    Changed(true);
}

// NewIndex is the final place, counted after the row has been taken out. Moving A to 2 in A B C D
// gives B C A D. An index out of range, or a row without a parent, changes nothing.
void TcxCustomRow::SetIndex(int NewIndex)
{
    if (!FParent || NewIndex < 0 || NewIndex >= FParent->Count() || NewIndex == FIndex) return;
    auto& List = *FParent->FChildren;
    List.erase(List.begin() + FIndex);
    List.insert(List.begin() + NewIndex, this);
    FParent->ReIndex();
    InvalidateRowList();
    Changed(true);
}

void TcxCustomRow::Expand(bool Recurse)
{
    // Without children nothing visible changes, so the flag is set and no notice is sent.
    if (!HasChildren()) {
        FExpanded = true;
        return;
    }
    TcxVerticalGridRows* Rows = GetRows();
    if (Rows) Rows->BeginUpdate();
    auto End = guard::on_exit([Rows] {
        if (Rows) Rows->EndUpdate();
    });
    FExpanded = true;
    if (Rows) Rows->ShownChanged();
    // Each child takes its own lock inside this one, so even a deep expansion ends in a single
    // notification.
    if (Recurse)
        for (TcxCustomRow* Child : *FChildren) Child->Expand(true);
}

void TcxCustomRow::Collapse(bool Recurse)
{
    TcxVerticalGridRows* Rows = GetRows();
    if (Rows) Rows->BeginUpdate();
    auto End = guard::on_exit([Rows] {
        if (Rows) Rows->EndUpdate();
    });
    FExpanded = false;
    if (Rows) Rows->ShownChanged();
    if (Recurse && FChildren)
        for (TcxCustomRow* Child : *FChildren) Child->Collapse(true);
}

// Finds the row shown lowest beneath this one, searching from the last child upwards. Hidden
// children are skipped, a collapsed child is the answer itself, and an expanded one is searched
// further, standing for itself if it shows no children. The row's own expanded state is not asked.
// Returns null without visible children.
TcxCustomRow* TcxCustomRow::GetLastVisibleDescendant() const
{
    for (int I = Count() - 1; I >= 0; --I) {
        TcxCustomRow* Child = (*FChildren)[static_cast<size_t>(I)];
        if (!Child->GetVisible()) continue;
        if (!Child->GetExpanded()) return Child;
        TcxCustomRow* Deeper = Child->GetLastVisibleDescendant();
        return Deeper ? Deeper : Child;
    }
    return nullptr;
}

void TcxCustomRow::SetExpanded(bool Value)
{
    if (FExpanded == Value) return;
    FExpanded = Value;
    if (TcxVerticalGridRows* Rows = GetRows()) Rows->ExpandedChanged(this);
    // The tree is the same: the flat list stays, only the shown rows change.
    Changed(false);
}

void TcxCustomRow::SetHeight(int Value)
{
    // Negative heights are all brought to -1, the value RestoreDefaults uses for a height that is
    // not set.
    Value = std::max(Value, -1);
    if (FHeight == Value) return;
    FHeight = Value;
    Changed(false);
}

void TcxCustomRow::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    if (TcxVerticalGridRows* Rows = GetRows()) Rows->ShownChanged();
    Changed(true);
}

void TcxCustomRow::SetName(const String& NewName)
{
    TComponent::SetName(NewName);
    // While a form is loading, names arrive one after another, and redrawing for each would be
    // wasted.
    if (!GetComponentState().Contains(csLoading)) Changed(false);
}

void TcxCustomRow::RestoreDefaults()
{
    // The height is set first because the options send the notification that covers both.
    FHeight = -1;
    FOptions->RestoreDefaults();
}

// Copies the row's own settings but not its children; CopyChildren takes care of the tree.
void TcxCustomRow::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxCustomRow*>(Source);
    if (!S) {
        TComponent::Assign(Source);
        return;
    }
    FHeight = S->FHeight;
    FVisible = S->FVisible;
    FExpanded = S->FExpanded;
    // Visible and Expanded were written past their setters, so the shown rows have to be worked
    // out anew.
    if (TcxVerticalGridRows* Rows = GetRows()) Rows->ShownChanged();
    FProperties->Assign(S->FProperties.get());
    if (FStyles && S->FStyles) FStyles->Assign(S->FStyles.get());
}

bool TcxCustomRow::CanFocus()
{
    return FOptions->GetFocusing();
}

// Moves the row and its descendants to another grid. The layout object is tied to the old grid and
// goes first. Within the same grid the call returns at once, so a row that only changes its parent
// keeps its layout and its ID.
void TcxCustomRow::SetVerticalGrid(TcxCustomVerticalGrid* Value)
{
    if (FVerticalGrid == Value) return;
    FreeViewInfo();
    FVerticalGrid = Value;
    // The row gets a new ID because its old one may be taken in the new grid. -1 marks the root,
    // see FindRowByID, and is kept.
    if (Value && FID != -1) FID = Value->GetRows()->GetNextID();
    if (FChildren)
        for (TcxCustomRow* Child : *FChildren) Child->SetVerticalGrid(Value);
}

int TcxCustomRow::HeaderFontHeight()
{
    TFont* Font = FVerticalGrid ? FVerticalGrid->GetFont() : nullptr;
    return Font ? FVerticalGrid->ScreenFontHeight(Font) : 13;
}

int TcxCustomRow::GetDefaultHeight()
{
    const int RowHeight = FVerticalGrid ? FVerticalGrid->GetOptionsView()->GetRowHeight() : -1;
    // The font decides unless the grid's row height is greater. A font height of 13 gives 17, and
    // a row height of 20 raises that to 20. The -1 used without a grid has no effect.
    return std::max(HeaderFontHeight() + 4, RowHeight);
}

void TcxCustomRow::GetChildren(const TGetChildProc& Proc, TComponent*)
{
    for (int i = 0; i < Count(); ++i) Proc(GetRow(i));
}

// Top-level rows name the grid as their parent component, so the hidden root does not appear in
// the stream.
TComponent* TcxCustomRow::GetParentComponent()
{
    TcxCustomRow* P = GetParent();
    return P ? static_cast<TComponent*>(P) : static_cast<TComponent*>(FVerticalGrid);
}

void TcxCustomRow::SetParentComponent(TComponent* Value)
{
    // The row leaves its parent before Value is looked at. A value that is neither a grid nor a
    // row, null included, leaves it detached.
    if (FParent) FParent->Remove(this);
    if (auto* Grid = dynamic_cast<TcxCustomVerticalGrid*>(Value)) {
        Grid->GetRootRow()->Insert(Grid->GetRootRow()->Count(), this);
    } else if (auto* Row = dynamic_cast<TcxCustomRow*>(Value)) {
        if (Row != this && !IsParentOf(Row)) Row->Insert(Row->Count(), this);
    }
}

TcxCategoryRow::~TcxCategoryRow() = default;

int TcxCategoryRow::GetDefaultHeight()
{
    TFont* Font = FVerticalGrid ? FVerticalGrid->GetCategoryFont() : nullptr;
    const int FontHeight = Font ? FVerticalGrid->ScreenFontHeight(Font) : HeaderFontHeight();
    const int RowHeight = FVerticalGrid ? FVerticalGrid->GetOptionsView()->GetRowHeight() : -1;
    return std::max(FontHeight + 4, RowHeight);
}

// ---- the row collection ---------------------------------------------------------------------

TcxCustomRow* TcxVerticalGridRows::Root() const
{
    return FOwner->GetRootRow();
}

// The list may be out of date after a change to the tree, so FCount is read only after CheckList.
// Items and IndexOf do the same. The root is not counted.
int TcxVerticalGridRows::Count()
{
    CheckList();
    return FCount;
}

TcxCustomRow* TcxVerticalGridRows::Items(int Index)
{
    CheckList();
    if (Index < 0 || Index >= FCount) throw EcxVerticalGridError(cxSvgIndexError);
    return FList[static_cast<size_t>(Index)];
}

int TcxVerticalGridRows::IndexOf(TcxCustomRow* Row)
{
    CheckList();
    auto It = std::find(FList.begin(), FList.end(), Row);
    return It == FList.end() ? -1 : static_cast<int>(It - FList.begin());
}

void TcxVerticalGridRows::Add(TcxCustomRow* Row)
{
    if (!Row) return;
    Root()->Insert(Root()->Count(), Row);
    Invalidate();
}

void TcxVerticalGridRows::AddChild(TcxCustomRow* Parent, TcxCustomRow* Row)
{
    if (!Parent || !Row) return;
    Parent->Insert(Parent->Count(), Row);
    Invalidate();
}

// Calls must pair with BeginUpdate. Only the outermost one notifies, and it rebuilds the list in
// any case, as it does not know what changed meanwhile.
void TcxVerticalGridRows::EndUpdate()
{
    assert(FLockCount > 0);
    if (--FLockCount == 0) Changed(true);
}

void TcxVerticalGridRows::Changed(bool RebuildList)
{
    // The list is rebuilt even under a lock, so code inside an update sees the current rows. Only
    // the notice to the grid is held back.
    if (RebuildList) Refresh();
    if (IsLocked()) return;
    FOwner->RowsChanged();
    FOwner->GetOptionsView()->ReapplyRowHeaderWidth();
}

// Writes the tree out in display order, hidden and collapsed rows included, with the root left
// out.
void TcxVerticalGridRows::Refresh()
{
    ShownChanged();
    FList.clear();
    // Pre-order with an explicit stack: a row, then its children in order.
    std::vector<TcxCustomRow*> Stack;
    TcxCustomRow* R = Root();
    for (int I = R->Count() - 1; I >= 0; --I) Stack.push_back(R->GetRow(I));
    while (!Stack.empty()) {
        TcxCustomRow* Row = Stack.back();
        Stack.pop_back();
        FList.push_back(Row);
        // Children are pushed last first so that the first is popped next. For A with children A1
        // and A2, followed by B, the list becomes A, A1, A2, B.
        for (int I = Row->Count() - 1; I >= 0; --I) Stack.push_back(Row->GetRow(I));
    }
    FCount = static_cast<int>(FList.size());
}

TcxCustomRow* TcxVerticalGridRows::FindRowByID(int ID)
{
    // The root is not in the flat list, so its ID is answered separately. An unknown ID gives
    // null.
    if (ID == -1) return Root();
    CheckList();
    for (TcxCustomRow* Row : FList)
        if (Row->GetID() == ID) return Row;
    return nullptr;
}

void TcxVerticalGridRows::Clear()
{
    // The grid too waits for the last row to go: each editor row leaving it
    // would otherwise lay out all the rows still there.
    FOwner->BeginUpdate();
    BeginUpdate();
    auto End = guard::on_exit([this] {
        // The locks are released in reverse order, so the rows report while the grid is still
        // holding its own updates back.
        EndUpdate();
        FOwner->EndUpdate();
    });
    // The focus is taken away while the row it rests on still exists.
    FOwner->SetFocusedRow(nullptr);
    Root()->RemoveChildren();
    Invalidate();
}

void TcxVerticalGridRows::CopyChildren(TcxCustomRow* SourceParent, TcxCustomRow* DestParent)
{
    for (int I = 0; I < SourceParent->Count(); ++I) {
        TcxCustomRow* Source = SourceParent->GetRow(I);
        // The copy is of the same class as its source and is attached to the tree before its
        // settings are assigned. Children of the root go through Add, deeper ones through
        // AddChild.
        TcxCustomRow* Copy = DestParent == Root() ? FOwner->Add(Source->ClassType())
                                                  : FOwner->AddChild(DestParent, Source->ClassType());
        Copy->SetIDFromAssign(Source->GetID());
        // Rows added later take IDs above every copied one, so that an ID
        // names one row only.
        if (Source->GetID() >= FNextID) FNextID = Source->GetID() + 1;
        Copy->Assign(Source);
        CopyChildren(Source, Copy);
    }
}

// Replaces the whole tree with a copy of the source's. The outer lock spans Clear and the copying,
// so the grid is not notified in between with a half-built tree.
void TcxVerticalGridRows::Assign(TcxVerticalGridRows* Source)
{
    if (!Source) throw EcxVerticalGridError(cxSvgAssignRowsError);
    BeginUpdate();
    auto End = guard::on_exit([this] { EndUpdate(); });
    Clear();
    CopyChildren(Source->Root(), Root());
}

void TcxVerticalGridRows::RestoreDefaults()
{
    CheckList();
    // RestoreDefaults reports with Changed(false), which does not rebuild FList, so the loop can
    // walk the list directly.
    for (TcxCustomRow* Row : FList) Row->RestoreDefaults();
}
