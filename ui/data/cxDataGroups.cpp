// Sorting and grouping field lists, the group store with its row numbering,
// and the controller's grouping interface.

#include <algorithm>
#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/data/cxCustomData.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"

// ---- sorting field lists ----------------------------------------------------------

void TcxSortingFieldList::AddEntry(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder)
{
    // Does not look for the field first. Callers that must keep a field from appearing twice, such
    // as MergeFrom and ApplySortOrder, search before they add.
    FItems.push_back({AField, ASortOrder});
    Changed();
}

void TcxSortingFieldList::InsertEntry(int AIndex, TcxCustomDataField* AField, TcxDataSortOrder ASortOrder)
{
    // AIndex may run from 0 to the number of entries, where the last value appends. It is not
    // checked here; PlaceField limits it beforehand.
    FItems.insert(FItems.begin() + AIndex, {AField, ASortOrder});
    Changed();
}

void TcxSortingFieldList::DeleteEntry(int AIndex)
{
    // AIndex must name an existing entry; callers in this file get it from IndexOfField or know
    // that the list is not empty.
    FItems.erase(FItems.begin() + AIndex);
    Changed();
}

// Entries go one by one through DeleteEntry, so Changed runs once for each of them and not at all
// for an empty list.
void TcxSortingFieldList::RemoveAll()
{
    while (!FItems.empty()) DeleteEntry(0);
}

int TcxSortingFieldList::IndexOfField(const TcxCustomDataField* AField) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Field == AField) return static_cast<int>(i);
    return -1;
}

TcxDataSortOrder TcxSortingFieldList::SortOrderOf(const TcxCustomDataField* AField) const
{
    int index = IndexOfField(AField);
    // A field outside the list reads as soNone, which SyncSortOrders uses to tell that it is not
    // sorted.
    return index < 0 ? soNone : FItems[static_cast<size_t>(index)].SortOrder;
}

void TcxSortingFieldList::SetEntryOrder(int AIndex, TcxDataSortOrder ASortOrder)
{
    auto& entry = FItems.at(static_cast<size_t>(AIndex));
    // Setting the present order again reports nothing, so callers may set orders without comparing
    // them first.
    if (entry.SortOrder == ASortOrder) return;
    entry.SortOrder = ASortOrder;
    Changed();
}

void TcxSortingFieldList::MoveEntry(int ACurIndex, int ANewIndex)
{
    if (ACurIndex == ANewIndex) return;
    // The entry is copied before the erase, which shifts the others. ANewIndex counts positions
    // after the removal: in A, B, C, moving 0 to 2 leaves B, C and then gives B, C, A.
    TcxSortingFieldInfo entry = FItems.at(static_cast<size_t>(ACurIndex));
    FItems.erase(FItems.begin() + ACurIndex);
    FItems.insert(FItems.begin() + ANewIndex, entry);
    Changed();
}

void TcxSortingFieldList::RemoveField(TcxCustomDataField* AField)
{
    int index = IndexOfField(AField);
    if (index >= 0) DeleteEntry(index);
}

// For a change in the field itself: the entries stay as they are, but a list that uses the field
// has to report a change.
void TcxSortingFieldList::NotifyIfContains(TcxCustomDataField* AField)
{
    if (IndexOfField(AField) >= 0) Changed();
}

void TcxSortingFieldList::MergeFrom(const TcxSortingFieldList& AList)
{
    // Fields already present keep their place and order; the others are appended in the order of
    // AList.
    for (const auto& entry : AList.FItems)
        if (IndexOfField(entry.Field) < 0) AddEntry(entry.Field, entry.SortOrder);
}

void TcxSortingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder)
{
    int index = IndexOfField(AField);
    if (index >= 0) {
        // Taking the order away removes the field from the list, so no entry is left with soNone
        // by this way. Asking for soNone for an absent field does nothing.
        if (ASortOrder == soNone)
            DeleteEntry(index);
        else
            SetEntryOrder(index, ASortOrder);
    } else if (ASortOrder != soNone) {
        AddEntry(AField, ASortOrder);
    }
}

void TcxSortingFieldList::PlaceField(TcxCustomDataField* AField, int AIndex)
{
    int index = IndexOfField(AField);
    // A negative index means that the field is to leave the list.
    if (AIndex < 0) {
        if (index >= 0) DeleteEntry(index);
    } else if (index < 0) {
        // A new field may go one past the last entry, but a present one is moved after its own
        // removal and can only reach the last position. With three entries and AIndex 9, a new
        // field lands at 3 and a present one at 2.
        InsertEntry(std::min(AIndex, Count()), AField, soAscending);
    } else {
        MoveEntry(index, std::min(AIndex, Count() - 1));
    }
}

void TcxGroupingFieldList::ApplySortOrder(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder)
{
    // In the inherited method soNone would delete the entry and so end the grouping by this field.
    // A grouping field always needs an order, hence ascending.
    TcxSortingFieldList::ApplySortOrder(AField, ASortOrder == soNone ? soAscending : ASortOrder);
}

void TcxGroupingFieldList::SyncSortOrders(const TcxSortingFieldList& ASortingList)
{
    for (size_t i = 0; i < FItems.size(); ++i) {
        // Only the orders are taken over, not the sequence of the fields. A grouping field that is
        // not sorted falls back to ascending.
        TcxDataSortOrder order = ASortingList.SortOrderOf(FItems[i].Field);
        SetEntryOrder(static_cast<int>(i), order == soNone ? soAscending : order);
    }
}

// ---- the group store -------------------------------------------------------------

int TcxDataGroups::AddGroup()
{
    // The links and row numbers do not cover the new group until Finish runs. FindByRowIndex
    // notices this by the differing sizes. A reference to a group must not be held across this
    // call, as the store may move.
    FGroups.emplace_back();
    return Count() - 1;
}

void TcxDataGroups::ClearGroups()
{
    // FFoundGroup is not reset here, since FindByRowIndex checks it against the current number of
    // groups before relying on it.
    FLevelFields.clear();
    FGroups.clear();
    FChildStart.clear();
    FChildList.clear();
    FRoots.clear();
    FDeepest.clear();
    FRowIndexes.clear();
    FRowCount = 0;
}

void TcxDataGroups::Finish()
{
    // To be called when all groups are added, and again whenever their order changes, because
    // links, child lists and rows are all stored by group index.
    BuildLinks();
    UpdateRowIndexes();
}

void TcxDataGroups::BuildLinks()
{
    // One pass with a stack of open ancestors gives every group its parent;
    // the child lists make child enumeration independent of subtree sizes.
    FRoots.clear();
    FDeepest.clear();
    // One element more than there are groups, so that the children of group i can be read as the
    // range from entry i to entry i + 1, also for the last group.
    FChildStart.assign(FGroups.size() + 1, 0);
    // For each level, the group met last. Entries below the current level may be stale, but the
    // display order makes sure that they are overwritten before a deeper group reads them.
    std::vector<int> open(static_cast<size_t>(LevelCount()), -1);
    for (int i = 0; i < Count(); ++i) {
        TcxDataGroupInfo& g = FGroups[static_cast<size_t>(i)];
        // Groups come in display order, each before its subtree: a group
        // below the top level follows a group of the level above it.
        assert(g.Level >= 0 && g.Level < LevelCount());
        assert(g.Level == 0 || open[static_cast<size_t>(g.Level - 1)] >= 0);
        // Levels 0, 1, 1, 0, 1 give the parents -1, 0, 0, -1, 3.
        g.Parent = g.Level > 0 ? open[static_cast<size_t>(g.Level - 1)] : -1;
        open[static_cast<size_t>(g.Level)] = i;
        // Children are counted one element further on than their parent, which lets the summing
        // below turn the counts into starts in place.
        if (g.Parent < 0)
            FRoots.push_back(i);
        else
            ++FChildStart[static_cast<size_t>(g.Parent) + 1];
        if (g.Level == LevelCount() - 1) FDeepest.push_back(i);
    }
    // For the levels 0, 1, 1, 0, 1 the counts 0, 2, 0, 0, 1, 0 become the starts 0, 2, 2, 2, 3, 3:
    // group 0 has two children, group 3 has one.
    for (size_t i = 0; i < FGroups.size(); ++i) FChildStart[i + 1] += FChildStart[i];
    FChildList.resize(static_cast<size_t>(FChildStart.back()));
    // A separate write position for each parent, so the starts stay intact. As the groups are
    // visited in ascending order, the children of each parent stay in display order.
    std::vector<int> next(FChildStart.begin(), FChildStart.end() - 1);
    for (int i = 0; i < Count(); ++i) {
        const int parent = FGroups[static_cast<size_t>(i)].Parent;
        if (parent >= 0) FChildList[static_cast<size_t>(next[static_cast<size_t>(parent)]++)] = i;
    }
    // Groups ordered by a summary no longer hold their records in list order.
    auto byBegin = [this](int a, int b) { return Groups(a).BeginIndex < Groups(b).BeginIndex; };
    // DeepestGroupOfPos and TilesPositions need ascending positions. The check spares the sort in
    // the case where the groups already follow the records.
    if (!std::is_sorted(FDeepest.begin(), FDeepest.end(), byBegin)) std::sort(FDeepest.begin(), FDeepest.end(), byBegin);
    // A group above the deepest level holds the groups that follow it, up
    // to its last descendant: its first child is the next group.
    assert(std::all_of(FGroups.begin(), FGroups.end(), [&](const TcxDataGroupInfo& g) {
        const int i = static_cast<int>(&g - FGroups.data());
        return g.Level == LevelCount() - 1 || (g.BeginIndex == i + 1 && g.EndIndex >= g.BeginIndex && g.EndIndex < Count());
    }));
}

bool TcxDataGroups::TilesPositions(int ACount) const
{
    // Tells whether the deepest groups cover the positions 0 to ACount - 1 without gap, overlap or
    // empty group. Ranges 0-2, 3-3 and 4-6 end with next at 7 and fit only an ACount of 7. No
    // groups at all fit only 0.
    int next = 0;
    for (int g : FDeepest) {
        const TcxDataGroupInfo& info = Groups(g);
        if (info.BeginIndex != next || info.EndIndex < info.BeginIndex) return false;
        next = info.EndIndex + 1;
    }
    return next == ACount;
}

void TcxDataGroups::UpdateRowIndexes()
{
    // With two levels, let group 0 be open, group 1 below it open with three records, group 2
    // below it collapsed and group 3 at the top. Their rows are 0, 1, 5 and 6, as the records of
    // group 1 take rows 2 to 4.
    int row = 0;
    int hiddenBy = -1;   // the collapsed group whose subtree is being walked
    FRowIndexes.resize(FGroups.size());
    for (int i = 0; i < Count(); ++i) {
        TcxDataGroupInfo& g = FGroups[static_cast<size_t>(i)];
        // The collapsed subtree ends at the first group of the same or a higher level. The test
        // stands before the next one so that this group gets a row of its own.
        if (hiddenBy >= 0 && g.Level <= FGroups[static_cast<size_t>(hiddenBy)].Level) hiddenBy = -1;
        if (hiddenBy >= 0) {
            // A hidden group shares the row of the collapsed group and names it in Visible. Rows
            // therefore never fall from one group to the next, which the search by halves depends
            // on.
            g.RowIndex = FGroups[static_cast<size_t>(hiddenBy)].RowIndex;
            g.Visible = hiddenBy;
            FRowIndexes[static_cast<size_t>(i)] = g.RowIndex;
            continue;
        }
        FRowIndexes[static_cast<size_t>(i)] = row;
        g.RowIndex = row++;
        g.Visible = i;
        // A collapsed group takes its own row only. An open deepest group adds a row for each of
        // its records, while groups above that level add none, since their children count their
        // own.
        if (!g.Expanded)
            hiddenBy = i;
        else if (g.Level == LevelCount() - 1)
            row += g.EndIndex - g.BeginIndex + 1;
    }
    FRowCount = row;
    // FindByRowIndex searches the rows of the groups by halves.
    assert(std::is_sorted(FRowIndexes.begin(), FRowIndexes.end()));
    assert(FRowIndexes.empty() || FRowIndexes.back() < FRowCount);
}

int TcxDataGroups::FindByRowIndex(int ARowIndex, int& AGroup) const
{
    // The result is the group only when ARowIndex is that group's own row. For a record's row the
    // result is -1 and AGroup names the group holding the record. Rows past the end are not told
    // apart from records of the last group, so the range is the caller's to check.
    AGroup = -1;
    // The last group whose row is at or before ARowIndex.
    int index;
    const size_t count = FRowIndexes.size();
    // The group of the last row asked, or the next group: the last group
    // whose row is at or before ARowIndex, when the one after it starts later.
    auto isLast = [&](size_t AGroup) {
        return AGroup < count && FRowIndexes[AGroup] <= ARowIndex &&
               (AGroup + 1 == count || FRowIndexes[AGroup + 1] > ARowIndex);
    };
    // Rows are often asked for in sequence, and then the remembered group or its successor answers
    // without a search. The second test moves FFoundGroup even when it fails; the search below
    // then sets it anew. The method is const but does change this member.
    if (count == FGroups.size() && (isLast(FFoundGroup) || isLast(++FFoundGroup))) {
        index = static_cast<int>(FFoundGroup);
    } else if (count == FGroups.size()) {
        // With rows 0, 1, 5, 6 and ARowIndex 4, the first greater row is at 2, so the result is
        // group 1.
        index = static_cast<int>(std::upper_bound(FRowIndexes.begin(), FRowIndexes.end(), ARowIndex) -
                                 FRowIndexes.begin()) - 1;
        FFoundGroup = index >= 0 ? static_cast<size_t>(index) : 0;
    } else {
        // Groups still being made.
        auto it = std::upper_bound(FGroups.begin(), FGroups.end(), ARowIndex,
                                   [](int row, const TcxDataGroupInfo& g) { return row < g.RowIndex; });
        index = static_cast<int>(it - FGroups.begin()) - 1;
    }
    // ARowIndex lies before the first row, or there are no groups. AGroup is still -1 then.
    if (index < 0) return -1;
    if (FGroups[static_cast<size_t>(index)].RowIndex == ARowIndex) {
        // Several groups share a row when one is collapsed, and the search ends at the last of
        // them. For rows 0, 1, 1, 1, 2, row 1 finds group 3, hidden below group 1, and the visible
        // one has to be returned.
        AGroup = VisibleGroupAt(index);
        return AGroup;
    }
    AGroup = VisibleGroupAt(index);
    return -1;
}

int TcxDataGroups::FirstRecordPos(int AGroupIndex) const
{
    // BeginIndex has two meanings: above the deepest level it is the index of the first child
    // group, at the deepest level it is the position of the first record. Following it down
    // arrives at a position.
    int g = AGroupIndex;
    while (!IsDeepest(g)) g = Groups(g).BeginIndex;
    return Groups(g).BeginIndex;
}

TcxRowInfo TcxDataGroups::GetRowInfo(int ARowIndex) const
{
    TcxRowInfo info;
    int group;
    if (FindByRowIndex(ARowIndex, group) >= 0) {
        const TcxDataGroupInfo& g = Groups(group);
        info.Expanded = g.Expanded;
        info.Level = g.Level;
        info.RecordIndex = FirstRecordPos(group);
    } else if (group >= 0) {
        const TcxDataGroupInfo& g = Groups(group);
        // A record's row has a level one below the deepest group, which is how callers can tell it
        // from a group's row.
        info.Level = LevelCount();
        // The group's own row comes before its records, hence the 1. For a group at row 1 whose
        // records begin at position 0, row 4 gives 4 + 0 - 1 - 1 = 2, its third record.
        info.RecordIndex = ARowIndex + g.BeginIndex - g.RowIndex - 1;
    }
    return info;
}

int TcxDataGroups::ChildCount(int AGroupIndex) const
{
    // Here -1 stands for the root, whose children are the top-level groups. Any other index out of
    // range has no children.
    if (AGroupIndex == -1) return static_cast<int>(FRoots.size());
    if (AGroupIndex < 0 || AGroupIndex >= Count()) return 0;
    // The children of a deepest group are records, and EndIndex is inclusive: positions 3 to 5
    // make three.
    if (IsDeepest(AGroupIndex)) return Groups(AGroupIndex).EndIndex - Groups(AGroupIndex).BeginIndex + 1;
    return FChildStart[static_cast<size_t>(AGroupIndex) + 1] - FChildStart[static_cast<size_t>(AGroupIndex)];
}

int TcxDataGroups::ChildGroupIndex(int AGroupIndex, int AChildIndex) const
{
    if (AChildIndex < 0) return -1;
    if (AGroupIndex == -1)
        return AChildIndex < static_cast<int>(FRoots.size()) ? FRoots[static_cast<size_t>(AChildIndex)] : -1;
    if (AGroupIndex < 0 || AGroupIndex >= Count() || IsDeepest(AGroupIndex)) return -1;
    const int at = FChildStart[static_cast<size_t>(AGroupIndex)] + AChildIndex;
    // The bound is the start of the next group's children; without it a child index too large
    // would return a child of another group.
    return at < FChildStart[static_cast<size_t>(AGroupIndex) + 1] ? FChildList[static_cast<size_t>(at)] : -1;
}

int TcxDataGroups::ChildRecordPos(int AGroupIndex, int AChildIndex) const
{
    // Only a deepest group holds records directly, and this keeps the group indexes in BeginIndex
    // of the others from being taken for positions.
    if (AGroupIndex < 0 || AGroupIndex >= Count() || !IsDeepest(AGroupIndex)) return -1;
    const TcxDataGroupInfo& g = Groups(AGroupIndex);
    if (AChildIndex < 0 || AChildIndex > g.EndIndex - g.BeginIndex) return -1;
    return g.BeginIndex + AChildIndex;
}

int TcxDataGroups::GroupIndexOfRow(int ARowIndex, int ALevel) const
{
    int group;
    // The result is not used, so a record's row leads to the group that holds it, and ALevel of -1
    // returns just that group.
    FindByRowIndex(ARowIndex, group);
    if (group < 0 || ALevel == -1) return group;
    int level = Groups(group).Level;
    if (level < ALevel) {
        // Down through first children: the first group of ALevel after it.
        for (int i = group + 1; i < Count(); ++i)
            if (Groups(i).Level == ALevel) return i;
        return -1;
    }
    while (group >= 0 && Groups(group).Level != ALevel) group = Groups(group).Parent;
    // Reached by climbing the parents; -1 when the climb passes the top without meeting ALevel.
    return group;
}

int TcxDataGroups::LevelOf(int AGroupIndex) const
{
    return AGroupIndex >= 0 && AGroupIndex < Count() ? Groups(AGroupIndex).Level : -1;
}

int TcxDataGroups::DeepestGroupOfPos(int APos) const
{
    // Finds the last deepest group beginning at or before APos; this needs FDeepest in the order
    // of positions, as BuildLinks leaves it.
    auto it = std::upper_bound(FDeepest.begin(), FDeepest.end(), APos,
                               [this](int pos, int g) { return pos < Groups(g).BeginIndex; });
    if (it == FDeepest.begin()) return -1;
    int g = *(it - 1);
    // A position after the end of that group belongs to none.
    return APos <= Groups(g).EndIndex ? g : -1;
}

int TcxDataGroups::GroupOfRecordPos(int APos, int ALevel) const
{
    int g = DeepestGroupOfPos(APos);
    while (g >= 0 && Groups(g).Level != ALevel) g = Groups(g).Parent;
    return g;
}

bool TcxDataGroups::ExpandParents(int AIndex, bool AIncludeSelf)
{
    bool changed = false;
    // AIndex must be a valid group, as it is used without a check. Opening the group itself is
    // optional, since a group can be visible while its records are not.
    int g = AIncludeSelf ? AIndex : Groups(AIndex).Parent;
    for (; g >= 0; g = Groups(g).Parent) {
        if (!Groups(g).Expanded) {
            Groups(g).Expanded = true;
            changed = true;
        }
    }
    // Rows are numbered once, after the whole chain has been opened, as each numbering walks all
    // groups.
    if (changed) UpdateRowIndexes();
    return changed;
}

bool TcxDataGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive)
{
    int group;
    // A record's row is refused here, although the search still names its group.
    if (FindByRowIndex(ARowIndex, group) < 0) return false;
    bool changed = Groups(group).Expanded != AExpanded;
    Groups(group).Expanded = AExpanded;
    if (ARecursive && !IsDeepest(group)) {
        const int level = Groups(group).Level;
        // The subtree is the run of following groups with a deeper level, so no links are needed.
        for (int i = group + 1; i < Count() && Groups(i).Level > level; ++i) {
            // Compared before the assignment, which would hide the difference.
            changed = changed || Groups(i).Expanded != AExpanded;
            Groups(i).Expanded = AExpanded;
        }
    }
    // Expanding every group of a large view asks each open group again: the
    // rows are placed anew only when one changed.
    if (changed) UpdateRowIndexes();
    return changed;
}

void TcxDataGroups::SetAllExpanded(bool AValue)
{
    for (auto& g : FGroups) g.Expanded = AValue;
    UpdateRowIndexes();
}

void TcxDataGroups::SortBySummary()
{
    // Only for a single level. There BeginIndex and EndIndex are record positions and stay true
    // when a group moves; with more levels they would be group indexes, and sorting would part
    // groups from their subtrees.
    if (LevelCount() != 1 || FGroups.empty() || OrderSummaryIndex < 0) return;
    const int index = OrderSummaryIndex;
    auto value = [index](const TcxDataGroupInfo& g) {
        // A group whose summaries do not reach this index counts as Null, so the comparison has a
        // value for every group.
        if (!VarIsArray(g.SummaryValues) || index > VarArrayHighBound(g.SummaryValues, 1)) return Null();
        return VarArrayGet(g.SummaryValues, {index});
    };
    const bool descending = OrderSummaryDirection == soDescending;
    // Equal summaries keep the order of the groups' values, which is the
    // order of their first records, whatever order the groups had before.
    std::sort(FGroups.begin(), FGroups.end(), [&](const TcxDataGroupInfo& a, const TcxDataGroupInfo& b) {
        int r = CompareVariants(value(a), value(b));
        if (descending) r = -r;
        // The tie is broken by position after the sign was turned, so equal summaries keep
        // ascending positions in a descending sort too. It also makes up for std::sort not being
        // stable.
        return r != 0 ? r < 0 : a.BeginIndex < b.BeginIndex;
    });
    // Parents, deepest groups and rows still describe the old order.
    Finish();
}

// ---- the controller's grouping interface -------------------------------------------

TcxDataGroups& TcxDataControllerGroups::DataGroups() const { return FController->GetInfo()->Groups; }

void TcxDataControllerGroups::ChangeExpanding(int ARowIndex, bool AExpanded, bool ARecursive)
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    info->CheckRowIndex(ARowIndex);
    if (!info->IsGrouped() || info->IsGroupsAlwaysExpanded()) return;
    const int focused = info->GetFocusedRowIndex();
    // The check comes before the collapse, while the focused row is still shown. Expanding hides
    // no row and does not need it.
    if (!AExpanded && focused >= 0 && IsRowInsideGroup(focused, ARowIndex)) FController->CheckBrowseMode();
    // When no group changed its state, nothing is marked and no change is reported.
    if (!DataGroups().ChangeExpanding(ARowIndex, AExpanded, ARecursive)) return;
    info->MarkExpanding();
    info->BeginChanges();
    auto done = guard::on_exit([&] { info->EndChanges(); });
    // Runs inside the bracket, so the collapse and the move of the focus are closed by the same
    // EndChanges. The guard ends the bracket also when this throws.
    if (!AExpanded) info->RefocusAfterCollapse();
}

void TcxDataControllerGroups::ChangeGrouping(int AItemIndex, int AGroupIndex)
{
    FController->CheckItemIndex(AItemIndex);
    // The layout works on fields, so the item index is checked and turned into its field first.
    FController->GetInfo()->ChangeGrouping(FController->GetItemField(AItemIndex), AGroupIndex);
}

void TcxDataControllerGroups::ClearGrouping() { FController->GetInfo()->ClearGrouping(); }

void TcxDataControllerGroups::FullCollapse()
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    if (!info->IsGrouped() || info->IsGroupsAlwaysExpanded()) return;
    DataGroups().SetAllExpanded(false);
    info->MarkExpanding();
    info->BeginChanges();
    auto done = guard::on_exit([&] { info->EndChanges(); });
    // After collapsing everything, the focused row may have lost its place, just as after
    // collapsing one group.
    info->RefocusAfterCollapse();
}

void TcxDataControllerGroups::FullExpand()
{
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    if (!info->IsGrouped() || info->IsGroupsAlwaysExpanded()) return;
    DataGroups().SetAllExpanded(true);
    info->MarkExpanding();
    // Expanding takes no row away, so the focus needs no correction and a plain update is enough.
    info->CheckUpdate();
}

int TcxDataControllerGroups::GetLevelCount() const { return FController->GetInfo()->GroupingFields.Count(); }

int TcxDataControllerGroups::GetGroupingItemIndex(int ALevel) const
{
    const auto& list = FController->GetInfo()->GroupingFields;
    // A level outside the grouping gives -1 instead of an error.
    if (ALevel < 0 || ALevel >= list.Count()) return -1;
    return list.Entries(ALevel).Field->Index();
}

int TcxDataControllerGroups::GetItemGroupIndex(int AItemIndex) const
{
    FController->CheckItemIndex(AItemIndex);
    // The level at which the item is grouped, or -1 when it is not; an invalid item index is
    // caught before the lookup.
    return FController->GetInfo()->GroupingFields.IndexOfField(FController->GetItemField(AItemIndex));
}

bool TcxDataControllerGroups::IsRowInsideGroup(int ARowIndex, int AGroupRowIndex) const
{
    const TcxDataGroups& groups = DataGroups();
    if (groups.Count() == 0) return false;
    // With -1 for the level, a record's row stands for the deepest group that holds it, so the
    // rest can compare groups only.
    int row = groups.GroupIndexOfRow(ARowIndex, -1);
    int group = groups.GroupIndexOfRow(AGroupRowIndex, -1);
    if (row < 0 || group < 0) return false;
    // Holds for the group's own row as well as for the rows of records directly in it.
    if (row == group) return true;
    const TcxDataGroupInfo& g = groups.Groups(group);
    // The level test makes sure that the outer group is not a deepest one. Only then are
    // BeginIndex and EndIndex group indexes that may be compared with row.
    return g.Level < groups.Groups(row).Level && row >= g.BeginIndex && row <= g.EndIndex;
}

void TcxDataControllerGroups::CollectRecordIndexes(std::vector<int>& AList, int ADataGroupIndex) const
{
    const TcxDataGroups& groups = DataGroups();
    // An index out of range adds nothing. Found records are appended, and what AList already holds
    // stays.
    if (ADataGroupIndex < 0 || ADataGroupIndex >= groups.Count()) return;
    TcxCustomDataControllerInfo* info = FController->GetInfo();
    const int level = groups.Groups(ADataGroupIndex).Level;
    // The subtree follows the group; its deepest groups hold the records in row order.
    for (int i = ADataGroupIndex; i < groups.Count() && (i == ADataGroupIndex || groups.Groups(i).Level > level); ++i) {
        // Groups above the deepest level are passed over: their range counts groups, and their
        // records come with the deepest groups further on.
        if (!groups.IsDeepest(i)) continue;
        for (int pos = groups.Groups(i).BeginIndex; pos <= groups.Groups(i).EndIndex; ++pos)
            AList.push_back(info->GetRecordIndex(pos));
    }
}

void TcxDataControllerGroups::CollectRecordIndexesOfRow(std::vector<int>& AList, int ARowIndex) const
{
    // A record's row yields no group index here and so adds nothing.
    CollectRecordIndexes(AList, GetDataGroupIndexByRowIndex(ARowIndex));
}

int TcxDataControllerGroups::GetChildCount(int ADataGroupIndex) const { return DataGroups().ChildCount(ADataGroupIndex); }

int TcxDataControllerGroups::GetChildDataGroupIndex(int ADataGroupIndex, int AChildIndex) const
{
    return DataGroups().ChildGroupIndex(ADataGroupIndex, AChildIndex);
}

int TcxDataControllerGroups::GetChildRecordIndex(int ADataGroupIndex, int AChildIndex) const
{
    int pos = DataGroups().ChildRecordPos(ADataGroupIndex, AChildIndex);
    // The position in the view is turned into a record index; -1 covers a group that is not a
    // deepest one and a child index out of range.
    return pos < 0 ? -1 : FController->GetInfo()->GetRecordIndex(pos);
}

int TcxDataControllerGroups::GetDataGroupIndexByRowIndex(int ARowIndex) const
{
    int group;
    // The result is returned and not the out parameter, so a record's row gives -1 and only a
    // group's own row gives its index.
    return DataGroups().FindByRowIndex(ARowIndex, group);
}

int TcxDataControllerGroups::GetLevelByDataGroupIndex(int ADataGroupIndex) const
{
    return DataGroups().LevelOf(ADataGroupIndex);
}
