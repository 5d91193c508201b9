// What a table view and its columns store in a form stream: the option
// objects with the value each starts with as its default, and the style
// slots as references to styles by name.

#include <type_traits>

#include "platform/classes/TypInfo.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxStylesPublish.h"
#include "ui/grid/cxGridCommon.h"
#include "ui/grid/cxGridTable.h"

namespace {

// The name tables hold text only, so a name is tied to its enumerator by its position: taCenter is
// the third entry and stands for the value 2. Reordering an enum, or inserting into the middle of
// one, needs the same change in its table, or a stored word would be read back as a different
// value. The words are what forms contain, so renaming one here leaves existing forms with a word
// the table no longer holds.
const TEnumNames kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kAlignmentVertNames = {"vaTop", "vaBottom", "vaCenter"};
const TEnumNames kDragFocusingNames = {"dfNone", "dfDragOver", "dfDragDrop"};
// Top comes first here, while kPreviewPlaceNames puts bottom first. Each table follows its own
// enum, so the order of one is no guide to another.
const TEnumNames kFilterPositionNames = {"fpTop", "fpBottom"};
const TEnumNames kFilterVisibleNames = {"fvNever", "fvNonEmpty", "fvAlways"};
// Both lines is the first entry here, but both bars is the last one in kScrollStyleNames, so the
// two tables cannot share an order.
const TEnumNames kGridLinesNames = {"glBoth", "glNone", "glVertical", "glHorizontal"};
const TEnumNames kGroupFootersNames = {"gfInvisible", "gfVisibleWhenExpanded", "gfAlwaysVisible"};
const TEnumNames kGroupRowStyleNames = {"grsStandard", "grsOffice11"};
const TEnumNames kPreviewPlaceNames = {"ppBottom", "ppTop"};
const TEnumNames kScrollStyleNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const TEnumNames kShowEditButtonsNames = {"gsebNever", "gsebForFocusedRecord", "gsebAlways"};

// The last argument of each call is the value a fresh options object must already have. A property
// equal to its default is left out of the form, so on loading it keeps whatever the constructor
// gave it. If AlwaysShowEditor began as true while false stood here, a form saved with false would
// load as true. Change a default here and in the class together.
void PublishOptionsBehavior()
{
    using B = TcxGridTableOptionsBehavior;
    PublishBool<B>("AlwaysShowEditor", &B::GetAlwaysShowEditor, &B::SetAlwaysShowEditor, false);
    // Integers go through PublishOrd, which takes a number as the default, so 0 is left out of the
    // form and 100 would be written.
    PublishOrd<B>("BestFitMaxRecordCount", &B::GetBestFitMaxRecordCount, &B::SetBestFitMaxRecordCount, 0);
    PublishBool<B>("CellHints", &B::GetCellHints, &B::SetCellHints, false);
    PublishBool<B>("ColumnHeaderHints", &B::GetColumnHeaderHints, &B::SetColumnHeaderHints, true);
    PublishBool<B>("CopyCaptionsToClipboard", &B::GetCopyCaptionsToClipboard, &B::SetCopyCaptionsToClipboard, true);
    PublishBool<B>("CopyPreviewToClipboard", &B::GetCopyPreviewToClipboard, &B::SetCopyPreviewToClipboard, true);
    PublishBool<B>("DragDropText", &B::GetDragDropText, &B::SetDragDropText, false);
    // The default is given as the enumerator and the table supplies the words, so a form holds
    // dfDragOver as text and not as the number 1.
    PublishEnum<B>("DragFocusing", &B::GetDragFocusing, &B::SetDragFocusing, dfNone, kDragFocusingNames);
    PublishBool<B>("DragHighlighting", &B::GetDragHighlighting, &B::SetDragHighlighting, true);
    PublishBool<B>("DragOpening", &B::GetDragOpening, &B::SetDragOpening, true);
    PublishBool<B>("DragScrolling", &B::GetDragScrolling, &B::SetDragScrolling, true);
    PublishBool<B>("ExpandMasterRowOnDblClick", &B::GetExpandMasterRowOnDblClick, &B::SetExpandMasterRowOnDblClick,
                   true);
    PublishBool<B>("FocusCellOnCycle", &B::GetFocusCellOnCycle, &B::SetFocusCellOnCycle, false);
    PublishBool<B>("FocusCellOnTab", &B::GetFocusCellOnTab, &B::SetFocusCellOnTab, false);
    PublishBool<B>("FocusFirstCellOnNewRecord", &B::GetFocusFirstCellOnNewRecord, &B::SetFocusFirstCellOnNewRecord,
                   false);
    PublishBool<B>("GoToNextCellOnEnter", &B::GetGoToNextCellOnEnter, &B::SetGoToNextCellOnEnter, false);
    PublishBool<B>("ImmediateEditor", &B::GetImmediateEditor, &B::SetImmediateEditor, true);
    PublishBool<B>("IncSearch", &B::GetIncSearch, &B::SetIncSearch, false);
    // A reference takes no default argument: the form holds the name of the item. The type is the
    // general TcxCustomGridTableItem, so the search item need not be a TcxGridColumn, unlike the
    // preview's Column further down.
    PublishReference<B, TcxCustomGridTableItem>("IncSearchItem", &B::GetIncSearchItem, &B::SetIncSearchItem);
    PublishBool<B>("NavigatorHints", &B::GetNavigatorHints, &B::SetNavigatorHints, false);
    PublishBool<B>("PostponedSynchronization", &B::GetPostponedSynchronization, &B::SetPostponedSynchronization, true);
    PublishBool<B>("PullFocusing", &B::GetPullFocusing, &B::SetPullFocusing, false);
}

// These switches do not share one default: hiding columns, quick customization, sorting by group
// and the two row sizing switches start off, the others on. Check the constructor before copying a
// neighbouring line for a new switch.
void PublishOptionsCustomize()
{
    using C = TcxGridTableOptionsCustomize;
    PublishBool<C>("ColumnFiltering", &C::GetColumnFiltering, &C::SetColumnFiltering, true);
    PublishBool<C>("ColumnGrouping", &C::GetColumnGrouping, &C::SetColumnGrouping, true);
    PublishBool<C>("ColumnHiding", &C::GetColumnHiding, &C::SetColumnHiding, false);
    PublishBool<C>("ColumnHidingOnGrouping", &C::GetColumnHidingOnGrouping, &C::SetColumnHidingOnGrouping, true);
    PublishBool<C>("ColumnHorzSizing", &C::GetColumnHorzSizing, &C::SetColumnHorzSizing, true);
    PublishBool<C>("ColumnMoving", &C::GetColumnMoving, &C::SetColumnMoving, true);
    PublishBool<C>("ColumnSorting", &C::GetColumnSorting, &C::SetColumnSorting, true);
    PublishBool<C>("ColumnsQuickCustomization", &C::GetColumnsQuickCustomization, &C::SetColumnsQuickCustomization,
                   false);
    // This limit is published on its own, independent of the ColumnsQuickCustomization switch, so
    // a form can keep a count while the feature is off.
    PublishOrd<C>("ColumnsQuickCustomizationMaxDropDownCount", &C::GetColumnsQuickCustomizationMaxDropDownCount,
                  &C::SetColumnsQuickCustomizationMaxDropDownCount, 0);
    PublishBool<C>("DataRowSizing", &C::GetDataRowSizing, &C::SetDataRowSizing, false);
    PublishBool<C>("GroupBySorting", &C::GetGroupBySorting, &C::SetGroupBySorting, false);
    PublishBool<C>("GroupRowSizing", &C::GetGroupRowSizing, &C::SetGroupRowSizing, false);
}

// Appending is the one switch here that starts as false. A form that stores nothing for this
// object therefore allows inserting, editing and deleting, with confirmation, but has appending
// off.
void PublishOptionsData()
{
    using D = TcxGridTableOptionsData;
    PublishBool<D>("Appending", &D::GetAppending, &D::SetAppending, false);
    PublishBool<D>("CancelOnExit", &D::GetCancelOnExit, &D::SetCancelOnExit, true);
    PublishBool<D>("Deleting", &D::GetDeleting, &D::SetDeleting, true);
    PublishBool<D>("DeletingConfirmation", &D::GetDeletingConfirmation, &D::SetDeletingConfirmation, true);
    PublishBool<D>("Editing", &D::GetEditing, &D::SetEditing, true);
    PublishBool<D>("Inserting", &D::GetInserting, &D::SetInserting, true);
}

// Selecting cells by columns settles the three switches it couples: while
// it is on they are not stored, and reading it sets them again.
void PublishOptionsSelection()
{
    using S = TcxGridTableOptionsSelection;
    // The coupling switch has no Stored predicate of its own, so it follows the plain rule: false
    // is left out and true is written. It has to reach the form when it is on, since the three
    // dependent switches are then missing there and only its setter brings them back.
    PublishBool<S>("CellMultiSelect", &S::GetCellMultiSelect, &S::SetCellMultiSelect, false);
    // PublishBool returns the property's descriptor, which lets the predicate be attached in the
    // same statement. The cast to S needs no check because the property is registered for S, so
    // the object handed in is an S. The decision is taken from the live object on each call and
    // not fixed at registration.
    PublishBool<S>("CellSelect", &S::GetCellSelect, &S::SetCellSelect, true).Stored = [](TObject& O) {
        return static_cast<S&>(O).IsCellSelectStored();
    };
    // The older name of HideFocusRectOnExit: older forms hold it, none is
    // written with it.
    PublishBool<S>("HideFocusRect", &S::GetHideFocusRect, &S::SetHideFocusRect, true).Stored = [](TObject&) {
        return false;
    };
    // This is the name that gets written. A form that holds the older name still loads, because
    // that property keeps its setter and only its storing is switched off.
    PublishBool<S>("HideFocusRectOnExit", &S::GetHideFocusRectOnExit, &S::SetHideFocusRectOnExit, true);
    PublishBool<S>("HideSelection", &S::GetHideSelection, &S::SetHideSelection, false);
    // InvertSelect starts as true and MultiSelect as false, yet both need the predicate: cell
    // selection by columns may move either one away from its default, and the plain comparison
    // would then store a value that the coupling already implies.
    PublishBool<S>("InvertSelect", &S::GetInvertSelect, &S::SetInvertSelect, true).Stored = [](TObject& O) {
        return static_cast<S&>(O).IsInvertSelectStored();
    };
    PublishBool<S>("MultiSelect", &S::GetMultiSelect, &S::SetMultiSelect, false).Stored = [](TObject& O) {
        return static_cast<S&>(O).IsMultiSelectStored();
    };
    PublishBool<S>("UnselectFocusedRecordOnExit", &S::GetUnselectFocusedRecordOnExit,
                   &S::SetUnselectFocusedRecordOnExit, true);
}

// Most of these follow the plain default rule. NewItemRowInfoText is the exception: its default is
// fetched once, when this function runs, so a predicate that asks the object decides whether the
// text is stored.
void PublishOptionsView()
{
    using V = TcxGridTableOptionsView;
    PublishBool<V>("CellAutoHeight", &V::GetCellAutoHeight, &V::SetCellAutoHeight, false);
    PublishBool<V>("CellEndEllipsis", &V::GetCellEndEllipsis, &V::SetCellEndEllipsis, false);
    PublishOrd<V>("CellTextMaxLineCount", &V::GetCellTextMaxLineCount, &V::SetCellTextMaxLineCount, 0);
    PublishBool<V>("ColumnAutoWidth", &V::GetColumnAutoWidth, &V::SetColumnAutoWidth, false);
    PublishOrd<V>("DataRowHeight", &V::GetDataRowHeight, &V::SetDataRowHeight, 0);
    PublishBool<V>("ExpandButtonsForEmptyDetails", &V::GetExpandButtonsForEmptyDetails,
                   &V::SetExpandButtonsForEmptyDetails, true);
    PublishBool<V>("FocusRect", &V::GetFocusRect, &V::SetFocusRect, true);
    PublishBool<V>("Footer", &V::GetFooter, &V::SetFooter, false);
    PublishBool<V>("FooterAutoHeight", &V::GetFooterAutoHeight, &V::SetFooterAutoHeight, false);
    // Colours are published as ordinals. With clDefault as the default, a form records a colour
    // only once one has been chosen, so an untouched view stays free to follow its surroundings.
    PublishOrd<V>("GridLineColor", &V::GetGridLineColor, &V::SetGridLineColor, clDefault);
    PublishEnum<V>("GridLines", &V::GetGridLines, &V::SetGridLines, glBoth, kGridLinesNames);
    PublishBool<V>("GroupByBox", &V::GetGroupByBox, &V::SetGroupByBox, true);
    PublishEnum<V>("GroupFooters", &V::GetGroupFooters, &V::SetGroupFooters, gfInvisible, kGroupFootersNames);
    PublishOrd<V>("GroupRowHeight", &V::GetGroupRowHeight, &V::SetGroupRowHeight, 0);
    PublishEnum<V>("GroupRowStyle", &V::GetGroupRowStyle, &V::SetGroupRowStyle, grsStandard, kGroupRowStyleNames);
    PublishBool<V>("Header", &V::GetHeader, &V::SetHeader, true);
    PublishBool<V>("HeaderAutoHeight", &V::GetHeaderAutoHeight, &V::SetHeaderAutoHeight, false);
    PublishBool<V>("HeaderEndEllipsis", &V::GetHeaderEndEllipsis, &V::SetHeaderEndEllipsis, false);
    PublishOrd<V>("HeaderHeight", &V::GetHeaderHeight, &V::SetHeaderHeight, 0);
    PublishBool<V>("Indicator", &V::GetIndicator, &V::SetIndicator, false);
    // Non-zero defaults such as 12 here, 50 for NavigatorOffset and 6 for NewItemRowSeparatorWidth
    // are easy to miss. A width of 12 leaves no trace in the form, while 0 is written, because 0
    // is not the default.
    PublishOrd<V>("IndicatorWidth", &V::GetIndicatorWidth, &V::SetIndicatorWidth, 12);
    PublishBool<V>("Navigator", &V::GetNavigator, &V::SetNavigator, false);
    PublishOrd<V>("NavigatorOffset", &V::GetNavigatorOffset, &V::SetNavigatorOffset, 50);
    PublishBool<V>("NewItemRow", &V::GetNewItemRow, &V::SetNewItemRow, false);
    // The text the localizer gives now is the one left out: a translated
    // program does not store its own translation.
    PublishStr<V>("NewItemRowInfoText", &V::GetNewItemRowInfoText, &V::SetNewItemRowInfoText,
                  GetLocalizedString(scxGridNewItemRowInfoText))
        .Stored = [](TObject& O) { return static_cast<V&>(O).IsNewItemRowInfoTextStored(); };
    PublishOrd<V>("NewItemRowSeparatorColor", &V::GetNewItemRowSeparatorColor, &V::SetNewItemRowSeparatorColor,
                  clDefault);
    // The new item row's separator starts at 6 and the ordinary RowSeparatorWidth at 0, so the two
    // lines must not be given a common default.
    PublishOrd<V>("NewItemRowSeparatorWidth", &V::GetNewItemRowSeparatorWidth, &V::SetNewItemRowSeparatorWidth, 6);
    PublishOrd<V>("RowSeparatorColor", &V::GetRowSeparatorColor, &V::SetRowSeparatorColor, clDefault);
    PublishOrd<V>("RowSeparatorWidth", &V::GetRowSeparatorWidth, &V::SetRowSeparatorWidth, 0);
    PublishEnum<V>("ScrollBars", &V::GetScrollBars, &V::SetScrollBars, ssBoth, kScrollStyleNames);
    PublishEnum<V>("ShowEditButtons", &V::GetShowEditButtons, &V::SetShowEditButtons, gsebNever,
                   kShowEditButtonsNames);
}

// Two unrelated classes are registered here. Both have a property named Visible, one an enum and
// the other a boolean. They do not clash, since each is registered under the class given as the
// template argument.
void PublishFilteringAndPreview()
{
    using F = TcxGridTableFiltering;
    // The list switches and their counts are separate properties: turning ColumnMRUItemsList off
    // does not change the count, and a count other than 5 is stored in either case.
    PublishOrd<F>("ColumnMRUItemsListCount", &F::GetColumnMRUItemsListCount, &F::SetColumnMRUItemsListCount, 5);
    PublishBool<F>("ColumnMRUItemsList", &F::GetColumnMRUItemsList, &F::SetColumnMRUItemsList, true);
    PublishBool<F>("CustomizeDialog", &F::GetCustomizeDialog, &F::SetCustomizeDialog, true);
    PublishOrd<F>("DropDownWidth", &F::GetDropDownWidth, &F::SetDropDownWidth, 0);
    PublishOrd<F>("MaxDropDownCount", &F::GetMaxDropDownCount, &F::SetMaxDropDownCount, 15);
    PublishBool<F>("MRUItemsList", &F::GetMRUItemsList, &F::SetMRUItemsList, true);
    PublishOrd<F>("MRUItemsListCount", &F::GetMRUItemsListCount, &F::SetMRUItemsListCount, 10);
    PublishOrd<F>("MRUItemsListDropDownCount", &F::GetMRUItemsListDropDownCount, &F::SetMRUItemsListDropDownCount, 0);
    PublishEnum<F>("Position", &F::GetPosition, &F::SetPosition, fpBottom, kFilterPositionNames);
    // The default is the middle entry, fvNonEmpty, so both fvNever and fvAlways are written out
    // when chosen.
    PublishEnum<F>("Visible", &F::GetVisible, &F::SetVisible, fvNonEmpty, kFilterVisibleNames);

    using P = TcxGridPreview;
    PublishBool<P>("AutoHeight", &P::GetAutoHeight, &P::SetAutoHeight, true);
    // The preview takes its text from a TcxGridColumn, and the form keeps that column by name. A
    // view without a preview column simply has no reference to store.
    PublishReference<P, TcxGridColumn>("Column", &P::GetColumn, &P::SetColumn);
    PublishOrd<P>("LeftIndent", &P::GetLeftIndent, &P::SetLeftIndent, 20);
    PublishOrd<P>("MaxLineCount", &P::GetMaxLineCount, &P::SetMaxLineCount, 3);
    PublishEnum<P>("Place", &P::GetPlace, &P::SetPlace, ppBottom, kPreviewPlaceNames);
    PublishOrd<P>("RightIndent", &P::GetRightIndent, &P::SetRightIndent, 5);
    PublishBool<P>("Visible", &P::GetVisible, &P::SetVisible, false);
}

// Each pair joins the name a form uses to the index of the slot that holds the style. The name is
// the lasting part: an index may be renumbered in the styles class, since these lines use its
// constants, but a changed name no longer matches existing forms.
void PublishStyles()
{
    using S = TcxGridTableViewStyles;
    PublishStyleSlots<S>({{"Background", S::vsBackground},
                          {"Content", S::vsContent},
                          {"ContentEven", S::vsContentEven},
                          {"ContentOdd", S::vsContentOdd},
                          {"FilterBox", S::vsFilterBox},
                          {"Footer", S::vsFooter},
                          {"Group", S::vsGroup},
                          {"GroupByBox", S::vsGroupByBox},
                          {"Header", S::vsHeader},
                          {"Inactive", S::vsInactive},
                          {"IncSearch", S::vsIncSearch},
                          {"Indicator", S::vsIndicator},
                          {"NewItemRowInfoText", S::vsNewItemRowInfoText},
                          {"Preview", S::vsPreview},
                          {"Selection", S::vsSelection}});
    // The style sheet is registered for the view's styles only; the column styles below get their
    // three slots and no sheet.
    PublishStyleSheet<S>();
    using C = TcxGridColumnStyles;
    // Content, Footer and Header appear in both lists but name different slots: these belong to a
    // single column, those above to the whole view.
    PublishStyleSlots<C>({{"Content", C::isContent}, {"Footer", C::csFooter}, {"Header", C::csHeader}});
}

// The view's own background pictures, each by its index; a picture the
// view never made, or an empty one, is not stored.
void PublishBackgroundBitmaps()
{
    using B = TcxCustomGridBackgroundBitmaps;
    // Class is an empty std::type_identity tag whose only job is to carry a type into the lambda,
    // because the owning class cannot be given as an ordinary argument. The name and index travel
    // as normal values.
    auto publish = [](auto Class, const String& Name, int Index) {
        using T = typename decltype(Class)::type;
        TPropInfo info = TypInfoDetail::Start<T>(Name, TPropKind::Object);
        // Index is captured by value because the descriptor outlives this call. The cast goes to
        // the base class B, whatever T is, since GetValue and HasValue are reached through B for
        // all the pictures.
        info.GetObject = [Index](TObject& O) -> TObject* { return static_cast<B&>(O).GetValue(Index); };
        info.Stored = [Index](TObject& O) { return static_cast<B&>(O).HasValue(Index); };
        // The descriptor is moved into the registry, so info must be complete by now and must not
        // be used after this line.
        PublishProp(std::move(info));
    };
    // Each picture is registered on a class of its own level: index 0 on the base, bbContent (1)
    // and bbFilterBox (2) on the custom table class, and the rest on
    // TcxGridTableBackgroundBitmaps. Registering one lower down than needed would hide it from the
    // other classes derived from that base.
    publish(std::type_identity<B>{}, "Background", 0);
    using C = TcxCustomGridTableBackgroundBitmaps;
    publish(std::type_identity<C>{}, "Content", C::bbContent);
    publish(std::type_identity<C>{}, "FilterBox", C::bbFilterBox);
    using T = TcxGridTableBackgroundBitmaps;
    publish(std::type_identity<T>{}, "Footer", T::bbFooter);
    publish(std::type_identity<T>{}, "Header", T::bbHeader);
    publish(std::type_identity<T>{}, "Group", T::bbGroup);
    publish(std::type_identity<T>{}, "GroupByBox", T::bbGroupByBox);
    publish(std::type_identity<T>{}, "Indicator", T::bbIndicator);
    publish(std::type_identity<T>{}, "Preview", T::bbPreview);
}

}  // namespace

// Can be called any number of times: the work sits in the initialiser of a function-local static,
// which C++ runs once, even when several threads arrive together. Later calls return without
// registering anything twice.
void PublishGridTableViewProperties()
{
    static const bool published = [] {
        // The properties of the general grid view are registered first, then the option objects,
        // and last the column and the view that expose those objects.
        PublishGridViewProperties();
        PublishOptionsBehavior();
        PublishOptionsCustomize();
        PublishOptionsData();
        PublishOptionsSelection();
        PublishOptionsView();
        PublishFilteringAndPreview();
        PublishStyles();
        PublishBackgroundBitmaps();

        using O = TcxGridColumnOptions;
        // Column options carry their own HorzSizing, separate from the view-wide ColumnHorzSizing
        // registered above; both start as true.
        PublishBool<O>("CellMerging", &O::GetCellMerging, &O::SetCellMerging, false);
        PublishBool<O>("HorzSizing", &O::GetHorzSizing, &O::SetHorzSizing, true);
        using C = TcxGridColumn;
        // Without an alignment of its own the footer follows the editor's,
        // so there is no one value to leave out: the column's own is stored
        // whenever it differs from the editor's.
        TPropInfo& footer = PublishEnum<C>("FooterAlignmentHorz", &C::GetFooterAlignmentHorz,
                                           &C::SetFooterAlignmentHorz, taLeftJustify, kAlignmentNames);
        // PublishEnum demands a default, so taLeftJustify was passed only to satisfy it and is
        // switched off here. Left on, it would lose a choice: with a right-aligned editor and a
        // footer set to taLeftJustify, the value would equal the default, be left out, and load as
        // right-aligned again.
        footer.HasDefault = false;
        footer.Stored = [](TObject& O) { return static_cast<C&>(O).IsFooterAlignmentHorzStored(); };
        // An object property is given a getter and no setter: the column hands out its own glyph,
        // and a form fills that object instead of replacing it.
        PublishObject<C>("HeaderGlyph", &C::GetHeaderGlyph);
        // Unlike the footer's alignment, the glyph's two alignments have fixed starting values, so
        // the plain default rule is enough for them.
        PublishEnum<C>("HeaderGlyphAlignmentHorz", &C::GetHeaderGlyphAlignmentHorz, &C::SetHeaderGlyphAlignmentHorz,
                       taLeftJustify, kAlignmentNames);
        PublishEnum<C>("HeaderGlyphAlignmentVert", &C::GetHeaderGlyphAlignmentVert, &C::SetHeaderGlyphAlignmentVert,
                       vaCenter, kAlignmentVertNames);
        PublishObject<C>("Styles", &C::GetColumnStyles);

        using T = TcxGridTableView;
        // These lines only make the sub-objects reachable from the view. What is stored inside
        // each comes from the registration of its own class, so a new option belongs in the
        // matching function above, while a new sub-object needs a line here as well.
        PublishObject<T>("BackgroundBitmaps", &T::GetBackgroundBitmaps);
        PublishObject<T>("DataController", &T::GetDataController);
        PublishObject<T>("Filtering", &T::GetFiltering);
        PublishObject<T>("OptionsBehavior", &T::GetOptionsBehavior);
        PublishObject<T>("OptionsCustomize", &T::GetOptionsCustomize);
        PublishObject<T>("OptionsData", &T::GetOptionsData);
        PublishObject<T>("OptionsSelection", &T::GetOptionsSelection);
        PublishObject<T>("OptionsView", &T::GetOptionsView);
        PublishObject<T>("Preview", &T::GetPreview);
        PublishObject<T>("Styles", &T::GetStyles);
        // The value has no meaning beyond giving the static something to be initialised with.
        return true;
    }();
    (void)published;
}
