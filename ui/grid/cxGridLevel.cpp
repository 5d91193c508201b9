/*
 * Keeps a tree of grid levels, where a level can hold one view and the views of its children act
 * as details of that view. For a child, the relation sits in the data controller of the parent's
 * view and the child keeps a pointer to it, so adding, moving, hiding or removing levels and
 * swapping views must keep tree and relations in step. Options and styles report edits to their
 * level, which asks the grid for a new size or only a new layout. Detail views for master rows are
 * cloned on demand from a pattern view.
 */
#include "ui/grid/cxGridLevel.h"

#include <algorithm>
#include <cassert>

#include "platform/classes/Filer.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/cxGrid.h"

// ---- options -------------------------------------------------------------------------

void TcxGridLevelOptions::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TcxGridLevelOptions*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Going through the setters means that only values that differ notify the level, each with its
    // own kind of update.
    SetDetailFrameColor(src->GetDetailFrameColor());
    SetDetailFrameWidth(src->GetDetailFrameWidth());
    SetDetailTabsPosition(src->GetDetailTabsPosition());
}

void TcxGridLevelOptions::SetDetailFrameColor(TColor Value)
{
    if (FDetailFrameColor == Value) return;
    FDetailFrameColor = Value;
    // A colour moves nothing, so a layout pass is enough; the width and tab position setters pass
    // true because they alter sizes.
    FLevel->Changed(false);
}

void TcxGridLevelOptions::SetDetailFrameWidth(int Value)
{
    // Clamping comes before the comparison, so setting -3 on a width that is already 0 counts as
    // no change.
    Value = std::max(0, Value);
    if (FDetailFrameWidth == Value) return;
    FDetailFrameWidth = Value;
    FLevel->Changed(true);
}

void TcxGridLevelOptions::SetDetailTabsPosition(TcxGridDetailTabsPosition Value)
{
    if (FDetailTabsPosition == Value) return;
    FDetailTabsPosition = Value;
    FLevel->Changed(true);
}

// clDefault means that no colour was chosen, and the painter then decides. A level outside a grid
// falls back to the standard painter, so this works before the level is attached.
TColor TcxGridLevelOptions::GetEffectiveDetailFrameColor() const
{
    if (FDetailFrameColor != clDefault) return FDetailFrameColor;
    TcxCustomGrid* grid = FLevel->GetGrid();
    TcxLookAndFeelPainterClass painter =
        grid ? grid->GetPainter() : PainterClassOf<TcxStandardLookAndFeelPainter>();
    return painter->DefaultDetailFrameColor();
}

// ---- styles --------------------------------------------------------------------------

TcxGridLevel* TcxGridLevelStyles::GetLevel() const
{
    return dynamic_cast<TcxGridLevel*>(const_cast<TcxGridLevelStyles*>(this)->GetOwner());
}

void TcxGridLevelStyles::Changed(int Index)
{
    TcxStyles::Changed(Index);
    if (TcxGridLevel* level = GetLevel()) level->Changed(true);
}

void TcxGridLevelStyles::GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams)
{
    // The base fills the parameters first and the lines below overwrite only what the grid or
    // painter knows better; for lsTabsBackground the text colour stays as the base left it.
    TcxStyles::GetDefaultViewParams(Index, AData, AParams);
    TcxGridLevel* level = GetLevel();
    TcxCustomGrid* grid = level ? level->GetGrid() : nullptr;
    if (grid) AParams.Font = grid->GetFont();
    TcxLookAndFeelPainterClass painter = grid ? grid->GetPainter() : PainterClassOf<TcxStandardLookAndFeelPainter>();
    if (Index == lsTab) {
        AParams.Color = painter->DefaultTabColor();
        AParams.TextColor = painter->DefaultTabTextColor();
    } else if (Index == lsTabsBackground) {
        AParams.Color = painter->DefaultTabsBackgroundColor();
    }
}

void TcxGridLevelStyles::GetOwnTabStyle(TcxCustomGridRecord* AMasterRecord, TcxStyle*& AStyle)
{
    if (OnGetOwnTabStyle) OnGetOwnTabStyle(GetLevel(), AMasterRecord, AStyle);
}

// Two handlers can pick the style, and order decides the winner. This level's OnGetTabStyle runs
// first, then the tab level's own handler receives that choice and may replace it. A style still
// null at the end leaves GetViewParams with no handler's choice.
void TcxGridLevelStyles::GetTabParams(TcxCustomGridRecord* AMasterRecord, TcxGridLevel* ATabLevel,
                                      TcxViewParams& AParams)
{
    TcxStyle* style = nullptr;
    if (OnGetTabStyle) OnGetTabStyle(GetLevel(), ATabLevel, style);
    ATabLevel->GetStyles()->GetOwnTabStyle(AMasterRecord, style);
    GetViewParams(lsTab, AMasterRecord, style, AParams);
}

// ---- the level: life -----------------------------------------------------------------

namespace {

const TEnumNames kDetailTabsPositionNames = {"dtpNone", "dtpLeft", "dtpTop"};

// What a level stores in a form stream, described once before the first
// level is made.
void PublishLevelProperties()
{
    // The initializer of a function-local static runs once, so later levels pass through here
    // without publishing again.
    static const bool published = [] {
        using O = TcxGridLevelOptions;
        PublishOrd<O>("DetailFrameColor", &O::GetDetailFrameColor, &O::SetDetailFrameColor, clDefault);
        // The grid sets its root level's frame to 0 and a level it holds
        // keeps 1: each is stored when it differs from its own.
        PublishOrd<O>("DetailFrameWidth", &O::GetDetailFrameWidth, &O::SetDetailFrameWidth).Stored =
            [](TObject& Instance) {
                auto& options = static_cast<O&>(Instance);
                const bool root = options.GetLevel() && options.GetLevel()->IsRoot();
                return options.GetDetailFrameWidth() != (root ? 0 : 1);
            };
        PublishEnum<O>("DetailTabsPosition", &O::GetDetailTabsPosition, &O::SetDetailTabsPosition, dtpNone,
                       kDetailTabsPositionNames);
        using S = TcxGridLevelStyles;
        PublishReference<S, TcxCustomStyle>("Tab", &S::GetTab, &S::SetTab);
        PublishReference<S, TcxCustomStyle>("TabsBackground", &S::GetTabsBackground, &S::SetTabsBackground);
        using L = TcxGridLevel;
        PublishStr<L>("Caption", &L::GetCaption, &L::SetCaption);
        PublishReference<L, TcxCustomGridView>("GridView", &L::GetGridView, &L::SetGridView);
        PublishOrd<L>("MaxDetailHeight", &L::GetMaxDetailHeight, &L::SetMaxDetailHeight, 0);
        PublishObject<L>("Options", &L::GetOptions);
        PublishObject<L>("Styles", &L::GetStyles);
        PublishBool<L>("Visible", &L::GetVisible, &L::SetVisible, true);
        return true;
    }();
    (void)published;
}

}  // namespace

TcxGridLevel::TcxGridLevel(TComponent* AOwner) : TcxComponent(AOwner)
{
    // Properties are published before the options and styles objects exist, and calling it for
    // each new level costs nothing after the first.
    PublishLevelProperties();
    FOptions = std::make_unique<TcxGridLevelOptions>(this);
    FStyles.reset(CreateAs<TcxGridLevelStyles>(GetStylesClass(), this));
}

TcxGridLevel::~TcxGridLevel()
{
    // Deleting a child makes its destructor call RemoveChild on this level, which shrinks FItems
    // and ends the loop. The view is released next, while FParent and FGrid are still set, because
    // SetGridView uses both. Options and styles go last, after the calls that may still reach
    // them.
    Destroying();
    while (!FItems.empty()) delete FItems.back();
    SetGridView(nullptr);
    if (FParent) FParent->RemoveChild(this);
    FVisibleItems.clear();
    FStyles.reset();
    FOptions.reset();
}

TClass TcxGridLevel::GetLevelClass() { return ClassOf<TcxGridLevel>(); }

TClass TcxGridLevel::GetStylesClass() { return ClassOf<TcxGridLevelStyles>(); }

TcxGridLevel* TcxGridLevel::Add(TComponent* AOwner)
{
    auto* child = CreateAs<TcxGridLevel>(GetLevelClass(), AOwner);
    AddChild(child);
    return child;
}

// ---- the tree ------------------------------------------------------------------------

void TcxGridLevel::SetGrid(TcxCustomGrid* Value)
{
    // The whole subtree gets the same grid, so a branch built before it was attached becomes
    // usable in one call.
    FGrid = Value;
    for (TcxGridLevel* child : FItems) child->SetGrid(Value);
}

bool TcxGridLevel::IsRoot() const { return FGrid && FGrid->GetRootLevel() == this; }

bool TcxGridLevel::IsTop() const { return FParent && FParent->IsRoot(); }

bool TcxGridLevel::IsActive() const { return FGrid && FGrid->GetActiveLevel() == this; }

// Looks only at the visible flags of this level and its ancestors; which top level is active plays
// no part, unlike in IsShown.
bool TcxGridLevel::IsVisibleUpToRoot() const
{
    for (const TcxGridLevel* level = this; level; level = level->FParent)
        if (!level->FVisible) return false;
    return true;
}

// The root counts as shown whatever its own flag says. Below it each level must be visible, and
// the top level of the branch must be the active one, so a visible level under an inactive top
// level is not shown.
bool TcxGridLevel::IsShown() const
{
    if (IsRoot()) return true;
    if (!FVisible || !FParent) return false;
    if (IsTop() && !IsActive()) return false;
    return FParent->IsShown();
}

int TcxGridLevel::GetIndex() const
{
    if (!FParent) return -1;
    auto it = std::find(FParent->FItems.begin(), FParent->FItems.end(), this);
    return static_cast<int>(it - FParent->FItems.begin());
}

void TcxGridLevel::SetIndex(int Value)
{
    if (FParent) FParent->SetIndex(this, Value);
}

// Counts visible siblings only: with children A, hidden B and C, C has index 2 but visible index
// 1. Both a hidden level and one without a parent give -1.
int TcxGridLevel::GetVisibleIndex() const
{
    if (!FParent) return -1;
    auto it = std::find(FParent->FVisibleItems.begin(), FParent->FVisibleItems.end(), this);
    return it == FParent->FVisibleItems.end() ? -1 : static_cast<int>(it - FParent->FVisibleItems.begin());
}

void TcxGridLevel::RefreshVisibleItems()
{
    FVisibleItems.clear();
    for (TcxGridLevel* child : FItems)
        if (child->FVisible) FVisibleItems.push_back(child);
}

void TcxGridLevel::AddChild(TcxGridLevel* AChild)
{
    // A child must be detached from its old parent first, or it would stand in two lists.
    assert(AChild && AChild != this && !AChild->FParent);
    FItems.push_back(AChild);
    AChild->SetGrid(FGrid);
    // The parent link has to be in place before CreateDataRelation, which asks IsTop, and IsTop
    // reads FParent.
    AChild->FParent = this;
    RefreshVisibleItems();
    CreateDataRelation(AChild);
    // The first visible top level becomes active when the grid has none; levels added deeper in
    // the tree never trigger this.
    if (IsRoot() && FGrid && !FGrid->GetActiveLevel() && !FVisibleItems.empty()) FGrid->SetActiveLevel(FVisibleItems[0]);
    Changed(true);
}

void TcxGridLevel::RemoveChild(TcxGridLevel* AChild)
{
    // The child leaves both lists before the grid is told to drop it as active level, so the grid
    // no longer finds it among the children at that point.
    std::erase(FItems, AChild);
    std::erase(FVisibleItems, AChild);
    AChild->FParent = nullptr;
    DestroyDataRelation(AChild);
    AChild->SetActive(false);
    Changed(true);
}

void TcxGridLevel::SetChildOrder(TComponent* Child, int Order)
{
    if (auto* level = dynamic_cast<TcxGridLevel*>(Child); level && level->GetParent() == this) SetIndex(level, Order);
}

void TcxGridLevel::SetIndex(TcxGridLevel* AChild, int ANewIndex)
{
    const int current = AChild->GetIndex();
    if (current < 0) return;
    // Out-of-range positions are pulled in rather than rejected: with three children, 5 becomes 2
    // and -1 becomes 0.
    ANewIndex = std::clamp(ANewIndex, 0, GetCount() - 1);
    if (current == ANewIndex) return;
    FItems.erase(FItems.begin() + current);
    FItems.insert(FItems.begin() + ANewIndex, AChild);
    RefreshVisibleItems();
    if (FGridView && AChild->FDataRelation) {
        TcxCustomDataRelationList* relations = FGridView->GetDataController()->GetRelations();
        // Relations follow the order of the children, so the relation moves to the same index as
        // its level.
        relations->Move(relations->IndexOf(AChild->FDataRelation), ANewIndex);
    }
    Changed(true);
}

// A grid given as parent stands for its root level. GetParentComponent does the reverse, reporting
// the grid for top levels, so the root level itself is never named as a parent there.
void TcxGridLevel::SetParentComponent(TComponent* Value)
{
    if (auto* grid = dynamic_cast<TcxCustomGrid*>(Value)) grid->GetRootLevel()->AddChild(this);
    else if (auto* level = dynamic_cast<TcxGridLevel*>(Value)) level->AddChild(this);
}

void TcxGridLevel::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    TcxComponent::GetChildren(Proc, Root);
    // Only children owned by Root are passed on; those with another owner are left out.
    for (TcxGridLevel* child : FItems)
        if (child->GetOwner() == Root) Proc(child);
}

TComponent* TcxGridLevel::GetParentComponent()
{
    if (IsTop()) return FGrid;
    return FParent;
}

// ---- relations -----------------------------------------------------------------------

void TcxGridLevel::CreateDataRelation(TcxGridLevel* AChild)
{
    // Without a view there is no data controller to hold relations; SetGridView creates them for
    // existing children once a view arrives.
    if (!FGridView) return;
    AChild->FDataRelation = FGridView->GetDataController()->GetRelations()->Add(AChild);
    if (AChild->FGridView) AChild->SetDataRelation(AChild->FVisible, AChild->FGridView->IsPattern() || !AChild->IsTop());
}

void TcxGridLevel::DestroyDataRelation(TcxGridLevel* AChild)
{
    // The child's pointer is cleared before the relation is removed, so it already reads as having
    // none while Remove runs.
    TcxCustomDataRelation* relation = AChild->FDataRelation;
    AChild->FDataRelation = nullptr;
    if (relation && FGridView) FGridView->GetDataController()->GetRelations()->Remove(relation);
}

void TcxGridLevel::SetDataRelation(bool AValue, bool AAsDetail)
{
    if (!FGridView) return;
    // The master's rows are laid out once the relations are whole again: the
    // details freed meanwhile must not make them read half-changed details.
    if (FGrid) FGrid->BeginUpdate();
    auto done = guard::on_exit([this] {
        if (FGrid) FGrid->EndUpdate();
    });
    // A visible level hooks its view to the relation with the parent; otherwise the view is
    // unhooked from any master.
    if (AValue) FGridView->GetDataController()->SetMasterRelation(FDataRelation, AAsDetail);
    else FGridView->GetDataController()->SetMasterRelation(nullptr, true);
}

// ---- settings ------------------------------------------------------------------------

void TcxGridLevel::Changed(bool ASizeAffected)
{
    if (!FGrid) return;
    if (ASizeAffected) FGrid->SizeChanged();
    else FGrid->LayoutChanged();
}

void TcxGridLevel::CheckHeight(int& AHeight)
{
    // A limit of 0 means no limit. With a limit of 200, a height of 350 becomes 200, 120 stays,
    // and -5 becomes 0.
    if (AHeight < 0) AHeight = 0;
    if (FMaxDetailHeight != 0 && FMaxDetailHeight < AHeight) AHeight = FMaxDetailHeight;
}

void TcxGridLevel::GetDisplayCaption(String& S) { S = StripHotkey(FCaption); }

void TcxGridLevel::ChildVisibleChanged(TcxGridLevel* AChild)
{
    // The old count must be read before the refresh, since the view is told both counts.
    const int oldCount = GetVisibleCount();
    RefreshVisibleItems();
    if (FGridView) FGridView->DetailCountChanged(AChild, oldCount, GetVisibleCount());
}

void TcxGridLevel::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    Changed(true);
}

void TcxGridLevel::SetMaxDetailHeight(int Value)
{
    Value = std::max(0, Value);
    if (FMaxDetailHeight == Value) return;
    FMaxDetailHeight = Value;
    Changed(true);
}

void TcxGridLevel::SetActive(bool Value)
{
    // Passing false to a level that is not active stops here, so it cannot clear another level's
    // active state. Passing true works for top levels only.
    if (!FGrid || Value == IsActive()) return;
    if (Value) {
        if (IsTop()) FGrid->SetActiveLevel(this);
    } else {
        FGrid->SetActiveLevel(nullptr);
    }
}

void TcxGridLevel::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    // Showing hooks the view to its master before the parent and grid react. Hiding does it in
    // reverse: the level first gives up being active and the grid rechecks its focused view, and
    // only then is the relation dropped.
    if (Value && FGridView) SetDataRelation(true, !IsTop());
    if (FParent) FParent->ChildVisibleChanged(this);
    if (!Value) SetActive(false);
    else if (FGrid && !FGrid->GetActiveLevel()) SetActive(true);
    Changed(true);
    if (FGrid) FGrid->CheckFocusedView();
    if (!Value && FGridView) SetDataRelation(false, false);
}

void TcxGridLevel::SetGridView(TcxCustomGridView* Value)
{
    if (FGridView == Value) return;
    // A view serves one level at a time, so its former level lets go first.
    if (Value && Value->GetLevel()) Value->GetLevel()->SetGridView(nullptr);
    TcxCustomGridView* old = FGridView;
    // Focus is recorded now because the steps below detach the old view and change what these
    // calls would answer.
    const bool oldFocused = old && old->IsFocused();
    const bool gridHadFocusedView = FGrid && FGrid->GetFocusedView();
    if (old) {
        old->BeginUpdate();
        auto done = guard::on_exit([old] { old->EndUpdate(); });
        // This has to happen while FGridView is still the old view, since DestroyDataRelation
        // removes relations through it.
        for (TcxGridLevel* child : FItems) DestroyDataRelation(child);
        old->SetLevel(nullptr);
    }
    FGridView = Value;
    if (Value && FGrid) Value->SetControl(FGrid);
    if (FParent) FParent->RefreshVisibleItems();
    {
        if (Value) Value->BeginUpdate();
        auto done = guard::on_exit([&] {
            if (Value) Value->EndUpdate();
            // The new view takes focus if it replaces a focused one, or if the level had no view
            // and nothing in the grid was focused. Otherwise focus stays where it is.
            if (FGridView && ((!gridHadFocusedView && !old) || oldFocused)) FGridView->SetFocused(true);
            else if (!FGridView && old && oldFocused) old->SetFocused(false);
            if (old && old->GetParentGrid()) old->SetControl(old->GetParentGrid());
        });
        // A view already being destroyed is left alone; its data controller is not touched.
        if (old && !old->IsBeingDestroyedNow()) old->GetDataController()->SetMasterRelation(nullptr, true);
        if (Value) {
            // The view learns its level first, then is hooked to its own master, and last gets
            // relations for the child levels, whose old ones were removed with the previous view.
            Value->SetLevel(this);
            SetDataRelation(FVisible, !IsTop());
            for (TcxGridLevel* child : FItems) CreateDataRelation(child);
        }
        Changed(false);
    }
}

// ---- detail views --------------------------------------------------------------------

TcxCustomGridView* TcxGridLevel::CreateDetailView(TcxCustomDataRelation* ARelation, int ARecordIndex)
{
    // The level's own view is the default pattern; a handler may replace it or set it to null, in
    // which case no detail is made.
    TcxCustomGridView* pattern = FGridView;
    if (OnGetGridView) {
        // The record objects of the master are the view data's; without them
        // the handler is asked about no record.
        OnGetGridView(this, nullptr, pattern);
    }
    if (!pattern || !FVisible || !FGrid) return nullptr;
    auto* clone = CreateAs<TcxCustomGridView>(pattern->ClassType(), FGrid);
    clone->Initialize();
    clone->SetControl(FGrid);
    clone->BeginUpdate();
    {
        auto done = guard::on_exit([clone] { clone->CancelUpdate(); });
        clone->AssignFromPattern(pattern);
        // Relations come from the level's own view when it has one, even if the handler chose
        // another pattern, because that is where the child levels registered theirs.
        TcxCustomGridView* relationsSource = FGridView ? FGridView : pattern;
        TcxCustomDataRelationList* source = relationsSource->GetDataController()->GetRelations();
        TcxCustomDataRelationList* target = clone->GetDataController()->GetRelations();
        target->BeginUpdate();
        auto relationsDone = guard::on_exit([target] { target->EndUpdate(); });
        // The list is emptied and rebuilt so that the clone has the same detail items in the same
        // order as the source. The guards unwind in reverse, closing the list's update before the
        // clone's.
        target->Clear();
        for (int i = 0; i < source->GetCount(); ++i)
            target->Add(source->Relations(i)->GetDetailItem())->CopyFrom(source->Relations(i));
        // Ties the clone to one row of the master, given by the relation and record index.
        clone->GetDataController()->SetMasterMode(ARelation, ARecordIndex);
        clone->SetLevel(this);
    }
    // The clone is registered with its pattern only after it is fully set up and its update has
    // been closed.
    pattern->AddClone(clone);
    return clone;
}
