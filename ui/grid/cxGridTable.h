/*
 * Declares the table view's settings, styles, columns and the view that ties them together. Inline
 * setters that keep a field here clamp it where it has a lower limit, then pass it to
 * ChangeGridOption with the kind of change: vcSize, vcLayout or vcProperty. Columns are the base
 * view's items under another name, so column counts and most column permissions read and write
 * item state of the base classes. Styles and bitmaps are found by slot number. The view names the
 * classes of its parts through Get...Class() methods and hands the parts out again under their
 * table types.
 */
#pragma once
// The table view of rows and columns, the view every data window shows: it
// adds to the record view its columns (header, footer, summaries, sizing),
// the header row, group-by box, footers and indicator, the new item row, the
// preview band under each row, and the options and styles that drive them.

#include <functional>
#include <memory>
#include <vector>

#include "ui/grid/cxGridTableItems.h"
#include "ui/grid/cxGridTableStyles.h"
#include "ui/grid/cxGridTableView.h"

// Only pointers to these classes are used before their definition, so naming them is enough and
// their headers stay out. TcxGridColumn and TcxGridTableView are defined further down, but the
// options, preview and event types above them already mention them.
class TcxCanvas;
class TcxCustomGridRecord;
class TcxCustomGridRow;
class TcxGridColumn;
class TcxGridDataRow;
class TcxGridTableView;
class TcxGridViewData;

// The values go from no group footers to footers at all times. TcxGridTableOptionsView starts with
// gfInvisible, so a new view has none until SetGroupFooters() is called.
enum TcxGridGroupFootersMode { gfInvisible = 0, gfVisibleWhenExpanded = 1, gfAlwaysVisible = 2 };
enum TcxGridGroupRowStyle { grsStandard = 0, grsOffice11 = 1 };
enum TcxGridPreviewPlace { ppBottom = 0, ppTop = 1 };

// ---- options ---------------------------------------------------------------------------

class TcxGridTableOptionsView : public TcxCustomGridTableOptionsView {
    // Takes the class and its direct base, the same two names as the class line above. A class
    // that is renamed or given another base has to change in both places.
    LORVANE_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
public:
    explicit TcxGridTableOptionsView(TcxCustomGridView* AGridView);
    // Each options class with fields of its own has its own Assign(). A field added to the class
    // needs a line there too, or a view that takes over another's options keeps its old value for
    // that field.
    void Assign(TPersistent* Source) override;
    TcxGridTableView* GetTableView() const;

    bool GetColumnAutoWidth() const { return FColumnAutoWidth; }
    // The last argument tells the view how much to redo. In this class vcSize goes with settings
    // that take or free room, such as the header, footer or row heights, and vcLayout with
    // colours, texts and buttons drawn in room that is already there. A new setting that moves
    // rows or columns but passes vcLayout would leave their sizes as they were.
    void SetColumnAutoWidth(bool Value) { ChangeGridOption(this, FColumnAutoWidth, Value, vcSize); }
    // This is the setting, not a measured height: with its start value 0 the rows decide, so it
    // can't be used as a pixel height without a test for 0.
    int GetDataRowHeight() const { return FDataRowHeight; }
    // Below the height the cells need it is raised to it; 0 lets the rows say.
    void SetDataRowHeight(int Value);
    bool GetExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
    void SetExpandButtonsForEmptyDetails(bool Value) { ChangeGridOption(this, FExpandButtonsForEmptyDetails, Value, vcLayout); }
    bool GetFooter() const { return FFooter; }
    void SetFooter(bool Value) { ChangeGridOption(this, FFooter, Value, vcSize); }
    bool GetFooterAutoHeight() const { return FFooterAutoHeight; }
    // Reports a size change, whereas SetHeaderAutoHeight() gets by with a layout change. The two
    // setters look like twins, but their change kinds aren't interchangeable.
    void SetFooterAutoHeight(bool Value) { ChangeGridOption(this, FFooterAutoHeight, Value, vcSize); }
    // Gives the colour as it was set, which may be clDefault. Code that draws needs
    // GetGridLineColorValue(); the new item row and row separator colours come in the same two
    // forms.
    TColor GetGridLineColor() const { return FGridLineColor; }
    void SetGridLineColor(TColor Value) { ChangeGridOption(this, FGridLineColor, Value, vcLayout); }
    TcxGridLines GetGridLines() const { return FGridLines; }
    void SetGridLines(TcxGridLines Value) { ChangeGridOption(this, FGridLines, Value, vcSize); }
    bool GetGroupByBox() const { return FGroupByBox; }
    void SetGroupByBox(bool Value) { ChangeGridOption(this, FGroupByBox, Value, vcSize); }
    TcxGridGroupFootersMode GetGroupFooters() const { return FGroupFooters; }
    void SetGroupFooters(TcxGridGroupFootersMode Value) { ChangeGridOption(this, FGroupFooters, Value, vcSize); }
    int GetGroupRowHeight() const { return FGroupRowHeight; }
    void SetGroupRowHeight(int Value);
    TcxGridGroupRowStyle GetGroupRowStyle() const { return FGroupRowStyle; }
    void SetGroupRowStyle(TcxGridGroupRowStyle Value) { ChangeGridOption(this, FGroupRowStyle, Value, vcSize); }
    bool GetHeader() const { return FHeader; }
    void SetHeader(bool Value) { ChangeGridOption(this, FHeader, Value, vcSize); }
    bool GetHeaderAutoHeight() const { return FHeaderAutoHeight; }
    // Only the header's height follows: a layout change is enough here.
    void SetHeaderAutoHeight(bool Value) { ChangeGridOption(this, FHeaderAutoHeight, Value, vcLayout); }
    bool GetHeaderEndEllipsis() const { return FHeaderEndEllipsis; }
    void SetHeaderEndEllipsis(bool Value) { ChangeGridOption(this, FHeaderEndEllipsis, Value, vcLayout); }
    int GetHeaderHeight() const { return FHeaderHeight; }
    // A negative height is stored as 0, which is also the start value: -5 becomes 0, while 24
    // stays 24. The field can therefore never be negative through this setter.
    void SetHeaderHeight(int Value) { ChangeGridOption(this, FHeaderHeight, std::max(Value, 0), vcSize); }
    bool GetIndicator() const { return FIndicator; }
    void SetIndicator(bool Value) { ChangeGridOption(this, FIndicator, Value, vcSize); }
    int GetIndicatorWidth() const { return FIndicatorWidth; }
    // Width and visibility are separate settings: the width can be changed while the indicator is
    // off, and SetIndicator() leaves it alone. A negative width becomes 0.
    void SetIndicatorWidth(int Value) { ChangeGridOption(this, FIndicatorWidth, std::max(Value, 0), vcSize); }
    bool GetNewItemRow() const { return FNewItemRow; }
    void SetNewItemRow(bool Value);
    const String& GetNewItemRowInfoText() const { return FNewItemRowInfoText; }
    void SetNewItemRowInfoText(const String& Value) { ChangeGridOption(this, FNewItemRowInfoText, Value, vcLayout); }
    // Only a text that differs from the resource text goes to the form.
    bool IsNewItemRowInfoTextStored() const;
    TColor GetNewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
    void SetNewItemRowSeparatorColor(TColor Value) { ChangeGridOption(this, FNewItemRowSeparatorColor, Value, vcLayout); }
    int GetNewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
    // The lower limit is 2 here, not 0 as for the other sizes, so the line between the new item
    // row and the data rows can't be made to vanish: 0 or 1 is stored as 2, and the start value 6
    // stays 6.
    void SetNewItemRowSeparatorWidth(int Value) { ChangeGridOption(this, FNewItemRowSeparatorWidth, std::max(Value, 2), vcSize); }
    TColor GetRowSeparatorColor() const { return FRowSeparatorColor; }
    void SetRowSeparatorColor(TColor Value) { ChangeGridOption(this, FRowSeparatorColor, Value, vcLayout); }
    int GetRowSeparatorWidth() const { return FRowSeparatorWidth; }
    // Here 0 is allowed and is the start value, so data rows have no separator between them until
    // a width is set.
    void SetRowSeparatorWidth(int Value) { ChangeGridOption(this, FRowSeparatorWidth, std::max(Value, 0), vcSize); }

    // clDefault resolved through the view's look-and-feel painter.
    TColor GetGridLineColorValue() const;
    // Takes the place of the raw getter when drawing: the raw value may still be clDefault, which
    // is a request for the painter's colour and not a colour itself.
    TColor GetNewItemRowSeparatorColorValue() const;
    TColor GetRowSeparatorColorValue() const;

private:
    // These initial values are what a new view starts with: header and group-by box are on, while
    // footer, indicator, new item row and automatic column width are off. Changing one changes
    // every view that doesn't set the option itself.
    bool FColumnAutoWidth = false;
    int FDataRowHeight = 0;
    bool FExpandButtonsForEmptyDetails = true;
    bool FFooter = false;
    bool FFooterAutoHeight = false;
    TColor FGridLineColor = clDefault;
    TcxGridLines FGridLines = glBoth;
    bool FGroupByBox = true;
    TcxGridGroupFootersMode FGroupFooters = gfInvisible;
    int FGroupRowHeight = 0;
    TcxGridGroupRowStyle FGroupRowStyle = grsStandard;
    bool FHeader = true;
    int FHeaderHeight = 0;
    bool FIndicator = false;
    // Holds 12 from the start although FIndicator is false, so switching the indicator on gives it
    // a width at once.
    int FIndicatorWidth = 12;
    bool FNewItemRow = false;
    String FNewItemRowInfoText;
    TColor FNewItemRowSeparatorColor = clDefault;
    int FNewItemRowSeparatorWidth = 6;
    TColor FRowSeparatorColor = clDefault;
    int FRowSeparatorWidth = 0;
    bool FHeaderAutoHeight = false;
    bool FHeaderEndEllipsis = false;
};

// All three switches report vcProperty, since they decide how the view reacts to the user or the
// clipboard and not how it is laid out. The constructors are inherited, so the start values come
// from the field initializers alone.
class TcxGridTableOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
    LORVANE_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
    using TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
    void Assign(TPersistent* Source) override;

    bool GetColumnHeaderHints() const { return FColumnHeaderHints; }
    void SetColumnHeaderHints(bool Value) { ChangeGridOption(this, FColumnHeaderHints, Value, vcProperty); }
    bool GetCopyPreviewToClipboard() const { return FCopyPreviewToClipboard; }
    void SetCopyPreviewToClipboard(bool Value) { ChangeGridOption(this, FCopyPreviewToClipboard, Value, vcProperty); }
    bool GetExpandMasterRowOnDblClick() const { return FExpandMasterRowOnDblClick; }
    void SetExpandMasterRowOnDblClick(bool Value) { ChangeGridOption(this, FExpandMasterRowOnDblClick, Value, vcProperty); }

private:
    bool FColumnHeaderHints = true;
    bool FCopyPreviewToClipboard = true;
    bool FExpandMasterRowOnDblClick = true;
};

// Keeps no state of its own. The column names forward to the item settings of the base class, so a
// change made through either name shows in both, and nothing here needs an Assign().
class TcxGridTableFiltering : public TcxCustomGridTableFiltering {
    LORVANE_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)
public:
    using TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
    bool GetColumnMRUItemsList() const { return GetItemMRUItemsList(); }
    void SetColumnMRUItemsList(bool Value) { SetItemMRUItemsList(Value); }
    int GetColumnMRUItemsListCount() const { return GetItemMRUItemsListCount(); }
    void SetColumnMRUItemsListCount(int Value) { SetItemMRUItemsListCount(Value); }
};

class TcxGridTableOptionsCustomize : public TcxCustomGridTableOptionsCustomize {
    LORVANE_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
public:
    using TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
    void Assign(TPersistent* Source) override;
    TcxGridTableView* GetTableView() const;

    // From here down to the drop-down count the column names only forward to the base class's item
    // settings. The switches after them have fields in this class, and only those are this class's
    // own to copy in Assign().
    bool GetColumnFiltering() const { return GetItemFiltering(); }
    void SetColumnFiltering(bool Value) { SetItemFiltering(Value); }
    bool GetColumnGrouping() const { return GetItemGrouping(); }
    void SetColumnGrouping(bool Value) { SetItemGrouping(Value); }
    bool GetColumnHiding() const { return GetItemHiding(); }
    void SetColumnHiding(bool Value) { SetItemHiding(Value); }
    bool GetColumnMoving() const { return GetItemMoving(); }
    void SetColumnMoving(bool Value) { SetItemMoving(Value); }
    bool GetColumnSorting() const { return GetItemSorting(); }
    void SetColumnSorting(bool Value) { SetItemSorting(Value); }
    bool GetColumnsQuickCustomization() const { return GetItemsQuickCustomization(); }
    void SetColumnsQuickCustomization(bool Value) { SetItemsQuickCustomization(Value); }
    int GetColumnsQuickCustomizationMaxDropDownCount() const { return GetItemsQuickCustomizationMaxDropDownCount(); }
    void SetColumnsQuickCustomizationMaxDropDownCount(int Value) { SetItemsQuickCustomizationMaxDropDownCount(Value); }

    bool GetColumnHidingOnGrouping() const { return FColumnHidingOnGrouping; }
    void SetColumnHidingOnGrouping(bool Value) { ChangeGridOption(this, FColumnHidingOnGrouping, Value, vcProperty); }
    bool GetColumnHorzSizing() const { return FColumnHorzSizing; }
    // The one switch here that reports vcLayout; the other inline setters with a field in this
    // class report vcProperty.
    void SetColumnHorzSizing(bool Value) { ChangeGridOption(this, FColumnHorzSizing, Value, vcLayout); }
    bool GetDataRowSizing() const { return FDataRowSizing; }
    void SetDataRowSizing(bool Value) { ChangeGridOption(this, FDataRowSizing, Value, vcProperty); }
    // Set this before grouped or sorted columns are restored: a switch made afterwards throws away
    // the grouping and sorting that was just put in place.
    bool GetGroupBySorting() const { return FGroupBySorting; }
    // Switching it clears every grouping and sorting once.
    void SetGroupBySorting(bool Value);
    bool GetGroupRowSizing() const { return FGroupRowSizing; }
    void SetGroupRowSizing(bool Value) { ChangeGridOption(this, FGroupRowSizing, Value, vcProperty); }

private:
    bool FColumnHidingOnGrouping = true;
    bool FColumnHorzSizing = true;
    bool FDataRowSizing = false;
    bool FGroupBySorting = false;
    bool FGroupRowSizing = false;
};

// Adds neither state nor behaviour. It gives the table view a data options type of its own, which
// GetOptionsData() returns, and is the place for a data option that only tables need.
class TcxGridTableOptionsData : public TcxCustomGridTableOptionsData {
    LORVANE_CLASS(TcxGridTableOptionsData, TcxCustomGridTableOptionsData)
public:
    using TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

// Selecting cells by columns couples the three switches of record
// selection: while it is on, cells are selected, selection is not inverted
// and several records can be selected.
class TcxGridTableOptionsSelection : public TcxCustomGridTableOptionsSelection {
    LORVANE_CLASS(TcxGridTableOptionsSelection, TcxCustomGridTableOptionsSelection)
public:
    using TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
    void Assign(TPersistent* Source) override;

    // While cells are picked by columns the value is dictated by that mode, so it isn't stored and
    // the base class isn't even asked. With the mode off the base class's own test decides.
    bool IsInvertSelectStored() override { return !FCellMultiSelect && TcxCustomGridTableOptionsSelection::IsInvertSelectStored(); }
    bool IsMultiSelectStored() override { return !FCellMultiSelect && TcxCustomGridTableOptionsSelection::IsMultiSelectStored(); }
    // Differs from the two tests above: with cell multi-select off the answer is always true, with
    // no comparison to a default.
    bool IsCellSelectStored() const { return !FCellMultiSelect; }
    // The base setters are overridden so that a change made through a base class pointer also
    // meets the coupling. Without that, a caller could switch cell selection off while
    // FCellMultiSelect still says that cells are picked by columns.
    void SetCellSelect(bool Value) override;
    void SetInvertSelect(bool Value) override;
    void SetMultiSelect(bool Value) override;

    bool GetCellMultiSelect() const { return FCellMultiSelect; }
    // The switch that the other three follow. As their values aren't stored while it is on,
    // loading a form has to get them back from this setting alone.
    void SetCellMultiSelect(bool Value);

private:
    // Read by the three stored tests above, so it has to agree with the inherited switches at all
    // times: true here with multi-select off in the base would be a state that can't be stored.
    bool FCellMultiSelect = false;
};

// The preview band: a text of one column shown under (or above) each data row.
class TcxGridPreview : public TcxCustomGridOptions {
    LORVANE_CLASS(TcxGridPreview, TcxCustomGridOptions)
public:
    using TcxCustomGridOptions::TcxCustomGridOptions;
    void Assign(TPersistent* Source) override;
    TcxGridTableView* GetTableView() const;

    // Being visible isn't enough: without a column there is no text to show. Code that makes room
    // for the band should ask this and not GetVisible(), which stays true when the column is taken
    // away.
    bool GetActive() const { return FVisible && FColumn; }
    bool GetAutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value) { SetValue(FAutoHeight, Value); }
    // May be null, either because no column was chosen or because the chosen one didn't belong to
    // this view or was removed. The preview doesn't own the column.
    TcxGridColumn* GetColumn() const { return FColumn; }
    // Only a column of this view; any other leaves no preview column.
    void SetColumn(TcxGridColumn* Value);
    int GetLeftIndent() const { return FLeftIndent; }
    // Negative indents are stored as 0: -4 becomes 0, and 20, the start value, stays 20. The right
    // indent has the same limit.
    void SetLeftIndent(int Value) { SetValue(FLeftIndent, std::max(Value, 0)); }
    int GetMaxLineCount() const { return FMaxLineCount; }
    // Accepts 0 and turns negative counts into 0; the start value is 3.
    void SetMaxLineCount(int Value) { SetValue(FMaxLineCount, std::max(Value, 0)); }
    TcxGridPreviewPlace GetPlace() const { return FPlace; }
    void SetPlace(TcxGridPreviewPlace Value) { SetValue(FPlace, Value); }
    int GetRightIndent() const { return FRightIndent; }
    void SetRightIndent(int Value) { SetValue(FRightIndent, std::max(Value, 0)); }
    bool GetVisible() const { return FVisible; }
    // Reports vcSize in both directions and doesn't go through SetValue(). Settings changed while
    // the band was hidden were reported as vcProperty only, so this is the step that brings them
    // into the layout. With SetValue(), the kind would depend on the very field being changed.
    void SetVisible(bool Value) { ChangeGridOption(this, FVisible, Value, vcSize); }

    // The view lets go of an item: no preview of it stays.
    void ItemRemoved(TcxCustomGridTableItem* AItem);

private:
    // A hidden preview needs no new layout for its settings.
    template <typename T>
    void SetValue(T& AField, T Value)
    {
        // FVisible is read as it stands at the call. SetLeftIndent(30) on a hidden preview reports
        // vcProperty, and the same call on a visible one vcSize, even if no column is set. Field
        // and value share one template type, so a value of another type than the field's doesn't
        // compile without a cast.
        ChangeGridOption(this, AField, Value, FVisible ? vcSize : vcProperty);
    }
    bool FAutoHeight = true;
    // A plain pointer to a column that lives elsewhere. If it outlived the column, GetActive()
    // would go on answering true and the next use would read freed memory, so ItemRemoved() has to
    // run before the column is destroyed.
    TcxGridColumn* FColumn = nullptr;
    int FLeftIndent = 20;
    int FMaxLineCount = 3;
    TcxGridPreviewPlace FPlace = ppBottom;
    int FRightIndent = 5;
    bool FVisible = false;
};

// ---- styles ----------------------------------------------------------------------------

// Where a footer cell stands: the row under which a group footer shows (nil
// for the view's footer) and its grouping level.
struct TcxGridRowFooterPos {
    // The initial values already describe the view's own footer: no row and level -1. For a group
    // footer both have to be filled in, as one row can have footers of several grouping levels
    // beneath it.
    TcxCustomGridRow* Row = nullptr;
    int FooterGroupLevel = -1;
};

using TcxGridGetFooterStyleExEvent = std::function<void(TcxGridTableView* Sender, TcxCustomGridRow* ARow,
                                                        TcxGridColumn* AColumn, int AFooterGroupLevel, TcxStyle*& AStyle)>;
using TcxGridGetGroupStyleEvent =
    std::function<void(TcxGridTableView* Sender, TcxCustomGridRecord* ARecord, int ALevel, TcxStyle*& AStyle)>;
using TcxGridGetHeaderStyleEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn, TcxStyle*& AStyle)>;

class TcxGridTableViewStyles : public TcxCustomGridTableViewStyles {
    LORVANE_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
public:
    using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
    // The slots the table view adds after those of every record view.
    static constexpr int vsFooter = 8;
    // The slot number is the only link between a style and its use: GetStyleByIndex(),
    // SetStyleByIndex() and the built-in sheet all go by it. Slots 8 to 14 are taken here without
    // a gap, so a further style begins at 15, and a slot added to the base class must not reach 8.
    static constexpr int vsGroup = 9;
    static constexpr int vsGroupByBox = 10;
    static constexpr int vsHeader = 11;
    // The built-in sheet's table has no entry for this slot or for vsPreview, so it sets no
    // colours for either. The name also occurs in TcxGridTableOptionsView, where it is the text
    // itself and not its style.
    static constexpr int vsNewItemRowInfoText = 12;
    static constexpr int vsIndicator = 13;
    static constexpr int vsPreview = 14;

    void Assign(TPersistent* Source) override;
    // AData is untyped, so its meaning depends on Index: caller and implementation have to agree
    // for every slot on what is passed. A wrong pair compiles without a warning.
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    // The preview column's cells look like the preview.
    void GetDataCellContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams) override;
    TcxGridTableView* GetTableView() const;

    // A footer cell is known by row, column and level together. The view's own footer has no row
    // and level -1, the same convention as in TcxGridRowFooterPos.
    void GetFooterParams(TcxCustomGridRow* ARow, TcxGridColumn* AColumn, int AFooterGroupLevel, TcxViewParams& AParams);
    // The level given when there is no record to ask.
    void GetGroupParams(TcxCustomGridRecord* ARecord, int ALevel, TcxViewParams& AParams);
    void GetHeaderParams(TcxGridColumn* AColumn, TcxViewParams& AParams);
    // GetDataCellContentParams() gives the preview column's cells this look as well, so a change
    // here shows in the cells of that column and not only in the band.
    void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);

    TcxCustomStyle* GetFooter() const { return GetStyleByIndex(vsFooter); }
    void SetFooter(TcxCustomStyle* Value) { SetStyleByIndex(vsFooter, Value); }
    TcxCustomStyle* GetGroup() const { return GetStyleByIndex(vsGroup); }
    void SetGroup(TcxCustomStyle* Value) { SetStyleByIndex(vsGroup, Value); }
    TcxCustomStyle* GetGroupByBox() const { return GetStyleByIndex(vsGroupByBox); }
    void SetGroupByBox(TcxCustomStyle* Value) { SetStyleByIndex(vsGroupByBox, Value); }
    TcxCustomStyle* GetHeader() const { return GetStyleByIndex(vsHeader); }
    void SetHeader(TcxCustomStyle* Value) { SetStyleByIndex(vsHeader, Value); }
    TcxCustomStyle* GetNewItemRowInfoText() const { return GetStyleByIndex(vsNewItemRowInfoText); }
    void SetNewItemRowInfoText(TcxCustomStyle* Value) { SetStyleByIndex(vsNewItemRowInfoText, Value); }
    TcxCustomStyle* GetIndicator() const { return GetStyleByIndex(vsIndicator); }
    void SetIndicator(TcxCustomStyle* Value) { SetStyleByIndex(vsIndicator, Value); }
    TcxCustomStyle* GetPreview() const { return GetStyleByIndex(vsPreview); }
    void SetPreview(TcxCustomStyle* Value) { SetStyleByIndex(vsPreview, Value); }

    // An event with no handler is an empty std::function, and calling that throws
    // std::bad_function_call, so each has to be tested before the call. Handlers get the style
    // pointer by reference and answer by replacing it.
    TcxGridGetCellStyleEvent OnGetFooterStyle;
    // Tells the handler the row and the footer's grouping level besides the column, which it needs
    // to style group footers differently from the view's footer.
    TcxGridGetFooterStyleExEvent OnGetFooterStyleEx;
    TcxGridGetGroupStyleEvent OnGetGroupStyle;
    TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
    TcxGridGetCellStyleEvent OnGetPreviewStyle;
};

class TcxGridTableBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
    LORVANE_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
    using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
    // These numbers don't run parallel to the style slots: the footer is 3 here and 8 there, the
    // header 4 and 11, the group 5 and 9. The distances are 5, 7 and 4, so no fixed offset turns
    // one into the other.
    static constexpr int bbFooter = 3;
    static constexpr int bbHeader = 4;
    static constexpr int bbGroup = 5;
    static constexpr int bbGroupByBox = 6;
    static constexpr int bbIndicator = 7;
    static constexpr int bbPreview = 8;
    void Assign(TPersistent* Source) override;
    // Has to translate case by case because of the uneven numbering. A bitmap constant added above
    // needs its own case here, or it would be paired with the wrong style.
    int GetBitmapStyleIndex(int Index) const override;
};

class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
    LORVANE_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
public:
    explicit TcxGridTableViewStyleSheet(TComponent* AOwner);
    // The built-in sheet's entries are keyed by the slots of TcxGridTableViewStyles, so the class
    // named here must be one in which those numbers mean the same.
    TClass StylesClassOf() const override;
};

// The colours of the built-in "Quarnel" sheet the program's grids share:
// background and text of each style it sets. They are the vertical grid's
// "Quarnel" colours, so that both kinds of grid in one window look alike.
inline constexpr TcxBuiltInStyle cxGridTableViewQuarnelStyles[] = {
    {TcxGridTableViewStyles::vsBackground, static_cast<TColor>(0x00E6DCD2), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsContent, static_cast<TColor>(0x00F7F3EF), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsFilterBox, static_cast<TColor>(0x00E6DCD2), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsInactive, static_cast<TColor>(0x00C8B4A0), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsIncSearch, static_cast<TColor>(0x0080FFFF), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsSelection, static_cast<TColor>(0x00805A3C), static_cast<TColor>(0x00FFFFFF)},
    {TcxGridTableViewStyles::vsFooter, static_cast<TColor>(0x00EBE1D7), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsGroup, static_cast<TColor>(0x00D2BEAA), static_cast<TColor>(0x00502D14)},
    {TcxGridTableViewStyles::vsGroupByBox, static_cast<TColor>(0x00E6DCD2), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsHeader, static_cast<TColor>(0x00EBE1D7), static_cast<TColor>(0x00000000)},
    {TcxGridTableViewStyles::vsIndicator, static_cast<TColor>(0x00EBE1D7), static_cast<TColor>(0x00000000)},
};

// A new "Quarnel" sheet of ARepository (which owns it and its styles), built
// in, each of the styles above a style of ARepository.
TcxGridTableViewStyleSheet* NewGridTableViewStyleSheetQuarnel(TcxStyleRepository* ARepository);

// Describes, once, what a table view and its columns store in a form stream
// (cxGridTablePublished.cpp).
void PublishGridTableViewProperties();
// What every view and the table view's navigator buttons store
// (cxGridViewPublished.cpp); the table view's description starts with it.
void PublishGridViewProperties();
// The table view's navigator buttons' own defaults (cxGridTableView.cpp),
// after the buttons' description.
void PublishGridNavigatorButtons();

// ---- columns ---------------------------------------------------------------------------

class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
    LORVANE_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
    using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
    void Assign(TPersistent* Source) override;
    bool GetCellMerging() const { return FCellMerging; }
    void SetCellMerging(bool Value);
    bool GetHorzSizing() const { return FHorzSizing; }
    void SetHorzSizing(bool Value);

private:
    bool FCellMerging = false;
    bool FHorzSizing = true;
};

using TcxGridColumnGetFooterStyleExEvent = TcxGridGetFooterStyleExEvent;

class TcxGridColumnStyles : public TcxCustomGridTableItemStyles {
    LORVANE_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
public:
    using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
    // A column's slots are counted separately from the view's: its footer is 1 here but 8 in
    // TcxGridTableViewStyles, and its header 2 against 11. Passing a vs constant to a column's
    // styles would address the wrong slot or none. Slot 0 isn't used here.
    static constexpr int csFooter = 1;
    static constexpr int csHeader = 2;
    void Assign(TPersistent* Source) override;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    TcxGridColumn* GetColumn() const;

    // Like the view's method of the same name but without a column argument, as these styles
    // belong to one column already.
    void GetFooterParams(TcxCustomGridRow* ARow, int AFooterGroupLevel, TcxViewParams& AParams);
    void GetHeaderParams(TcxViewParams& AParams);

    TcxCustomStyle* GetFooter() const { return GetStyleByIndex(csFooter); }
    void SetFooter(TcxCustomStyle* Value) { SetStyleByIndex(csFooter, Value); }
    TcxCustomStyle* GetHeader() const { return GetStyleByIndex(csHeader); }
    void SetHeader(TcxCustomStyle* Value) { SetStyleByIndex(csHeader, Value); }

    TcxGridGetCellStyleEvent OnGetFooterStyle;
    // Has the same type as the view's event, so one handler can serve both. It can tell the
    // columns apart by the AColumn argument.
    TcxGridGetFooterStyleExEvent OnGetFooterStyleEx;
    TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
};

// The column's face over the data controller's summary items of its item:
// footer, group footer and group row, each a kind and a format.
class TcxGridColumnSummary : public TcxCustomGridTableItemCustomOptions {
    LORVANE_CLASS(TcxGridColumnSummary, TcxCustomGridTableItemCustomOptions)
public:
    using TcxCustomGridTableItemCustomOptions::TcxCustomGridTableItemCustomOptions;
    void Assign(TPersistent* Source) override;

    // AIndex chooses the set of summary items: 0 for the footer, 1 for the group footer, 2 for the
    // group row. The named getters and setters below only fill in that number, and a kind and its
    // format must use the same one.
    TcxSummaryKind GetKind(int AIndex) const;
    void SetKind(int AIndex, TcxSummaryKind Value);
    String GetFormat(int AIndex) const;
    void SetFormat(int AIndex, const String& Value);

    TcxSummaryKind GetFooterKind() const { return GetKind(0); }
    void SetFooterKind(TcxSummaryKind Value) { SetKind(0, Value); }
    String GetFooterFormat() const { return GetFormat(0); }
    void SetFooterFormat(const String& Value) { SetFormat(0, Value); }
    TcxSummaryKind GetGroupFooterKind() const { return GetKind(1); }
    void SetGroupFooterKind(TcxSummaryKind Value) { SetKind(1, Value); }
    String GetGroupFooterFormat() const { return GetFormat(1); }
    void SetGroupFooterFormat(const String& Value) { SetFormat(1, Value); }
    TcxSummaryKind GetGroupKind() const { return GetKind(2); }
    void SetGroupKind(TcxSummaryKind Value) { SetKind(2, Value); }
    String GetGroupFormat() const { return GetFormat(2); }
    void SetGroupFormat(const String& Value) { SetFormat(2, Value); }

private:
    // Finds the list that belongs to one of the indexes 0 to 2. The class has no fields: kinds and
    // formats live in those lists, so a summary changed there directly shows here at once.
    TcxDataSummaryItems* GetSummaryItems(int AIndex) const;
};

using TcxGridColumnCompareRowValuesEvent = std::function<void(
    TcxGridColumn* Sender, TcxGridDataRow* ARow1, TcxCustomEditProperties* AProperties1, const Variant& AValue1,
    TcxGridDataRow* ARow2, TcxCustomEditProperties* AProperties2, const Variant& AValue2, bool& AAreEqual)>;
using TcxGridColumnCompareValuesEvent =
    std::function<void(TcxGridColumn* Sender, TcxCustomEditProperties* AProperties1, const Variant& AValue1,
                       TcxCustomEditProperties* AProperties2, const Variant& AValue2, bool& AAreEqual)>;
// The header and footer cells are the layout's; the events only pass them on.
class TcxGridColumnHeaderViewInfo;
using TcxGridColumnCustomDrawHeaderEvent =
    std::function<void(TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo, bool& ADone)>;

class TcxGridColumn : public TcxCustomGridTableItem {
    LORVANE_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
    // While the base constructors run, C++ doesn't reach this class's overrides. Whatever depends
    // on GetOptionsClass(), GetStylesClass() or GetSummaryClass() can't be created from there,
    // only from this constructor or later.
    explicit TcxGridColumn(TComponent* AOwner);
    // The same holds on the way down: once this destructor is done, a base destructor that calls
    // DestroySubClasses() gets the base version.
    ~TcxGridColumn() override;
    void Assign(TPersistent* Source) override;

    // ---- virtual operations, in their order ----
    virtual void StoreAutoWidths();
    virtual bool CanCellMerging();
    virtual bool IsInFirstHeaderRow() { return true; }
    // Goes by the position among visible columns, not by the index among all columns: if column 0
    // is hidden, column 1 can be the first.
    virtual bool IsFirst() { return GetVisibleIndex() == 0; }
    // The three edge tests ask other virtual methods and don't work out the position themselves. A
    // column class with several header rows overrides IsInFirstHeaderRow(), IsFirst() or IsLast(),
    // and the edges follow.
    virtual bool IsAtTop() { return IsInFirstHeaderRow(); }
    virtual bool IsAtLeft() { return IsFirst(); }
    virtual bool IsAtRight() { return IsLast(); }
    virtual bool IsLast();
    virtual bool IsInLastHeaderRow() { return true; }
    virtual bool GetHideOnGrouping();
    virtual TClass GetSummaryClass();
    virtual bool DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo);
    virtual bool DoCustomDrawHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo);
    virtual void DoHeaderClick();

    // ---- the item's operations ----
    void CreateSubClasses() override;
    void DestroySubClasses() override;
    TClass GetOptionsClass() override;
    TClass GetStylesClass() override;
    bool GetVisible() const override;
    bool GetHidden() const override;
    bool IsVisibleStored() override;
    bool IsHiddenStored() override;
    bool CanEdit() override;
    bool GetCellMultiLine() override;
    bool HasFixedWidth() override;
    bool HasFixedWidthForAutoWidth() override;
    bool CanHorzSize() override;
    void ForceWidth(int Value) override;
    int CalculateBestFitWidth() override;
    void Focus() override;
    // The three methods work together by name: a name added to the list here needs a branch in
    // both the getter and the setter below, spelled the same, or the value is lost between saving
    // and restoring.
    bool GetStoredProperties(TStrings* AProperties) override;
    void GetStoredPropertyValue(const String& AName, Variant& AValue) override;
    void SetStoredPropertyValue(const String& AName, const Variant& AValue) override;

    TcxGridTableView* GetTableView() const;
    TcxGridColumnOptions* GetColumnOptions() const;
    TcxGridColumnStyles* GetColumnStyles() const;
    // The column keeps ownership, so callers must not delete the result. It is null as long as
    // FSummary hasn't been filled.
    TcxGridColumnSummary* GetSummary() const { return FSummary.get(); }

    TAlignment GetFooterAlignmentHorz();
    void SetFooterAlignmentHorz(TAlignment Value);
    // Only an assigned alignment that differs from the editor's goes to the form.
    bool IsFooterAlignmentHorzStored();
    // The bitmap stays the column's own; callers get a plain pointer and must not delete it.
    TBitmap* GetHeaderGlyph() const { return FHeaderGlyph.get(); }
    void SetHeaderGlyph(TBitmap* Value);
    TAlignment GetHeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
    void SetHeaderGlyphAlignmentHorz(TAlignment Value);
    TcxAlignmentVert GetHeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
    void SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value);
    bool GetSelected() const { return FSelected; }
    // Cell multi-select keeps its selected columns here.
    void SetSelected(bool Value);
    bool IsPreview() const;
    bool CanGroupNow();
    // Puts the column at a group position (-1 ungroups it); with
    // AMayBecomeVisible an ungrouped column shows again when it was shown before.
    void GroupBy(int AGroupIndex, bool AMayBecomeVisible = true);

    // The richer of the two comparisons: it also hands over both rows, so a handler can look at
    // other cells before it says whether two cells merge. The answer goes back through AAreEqual.
    TcxGridColumnCompareRowValuesEvent OnCompareRowValuesForCellMerging;
    TcxGridColumnCompareValuesEvent OnCompareValuesForCellMerging;
    // Shares its type with the header event below, so footer cells reach the handler as
    // TcxGridColumnHeaderViewInfo too.
    TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
    TcxGridColumnCustomDrawHeaderEvent OnCustomDrawHeader;
    TNotifyEvent OnHeaderClick;

private:
    TAlignment FFooterAlignmentHorz = taLeftJustify;
    // Needed because taLeftJustify, the initial value, is also a valid choice: the alignment field
    // alone can't tell a column set to left from one never set.
    bool FIsFooterAlignmentHorzAssigned = false;
    std::unique_ptr<TBitmap> FHeaderGlyph;
    TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
    TcxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
    bool FSelected = false;
    std::unique_ptr<TcxGridColumnSummary> FSummary;
};

// ---- the view --------------------------------------------------------------------------

class TcxGridTableCellViewInfo;
class TcxCustomGridIndicatorItemViewInfo;
using TcxGridColumnEvent = std::function<void(TcxGridTableView* Sender, TcxGridColumn* AColumn)>;
using TcxGridTableCellCustomDrawEvent =
    std::function<void(TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridIndicatorCellCustomDrawEvent = std::function<void(
    TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo, bool& ADone)>;

class TcxGridTableView : public TcxCustomGridTableView {
    LORVANE_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
    // As with the column, the class overrides below don't take effect while the base constructors
    // run, so parts that depend on them have to be created from here or later.
    explicit TcxGridTableView(TComponent* AOwner);
    ~TcxGridTableView() override;

    // ---- virtual operations, in their order ----
    TcxGridTableView* AsGridTableView() override { return this; }
    virtual bool IsCellMergingAllowed();
    virtual bool CanScrollByPixels();
    // The option is phrased the other way round: it starts as true, meaning that the buttons are
    // shown, so this starts as false.
    virtual bool HideExpandButtonsForEmptyDetails() { return !GetOptionsView()->GetExpandButtonsForEmptyDetails(); }
    // Lets a derived view supply its own preview class. That class has to derive from
    // TcxGridPreview, since FPreview holds that type.
    virtual TClass GetPreviewClass();
    virtual void DoColumnHeaderClick(TcxGridColumn* AColumn);
    virtual void DoColumnPosChanged(TcxGridColumn* AColumn);
    virtual void DoColumnSizeChanged(TcxGridColumn* AColumn);
    virtual bool DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo);
    virtual bool DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxGridColumnHeaderViewInfo* AViewInfo);
    virtual bool DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxGridTableCellViewInfo* AViewInfo);
    virtual bool DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridIndicatorItemViewInfo* AViewInfo);
    virtual void DoLeftPosChanged();

    // ---- the base views' operations ----
    TClass GetItemClass() override;
    TClass GetSummaryGroupItemLinkClass() override;
    TClass GetSummaryItemClass() override;
    void GetItemsForClipboard(std::vector<TcxCustomGridTableItem*>& AList, bool ACopyAll) override;
    // Cells draw selected by their column while cells are picked by columns.
    bool DrawRecordCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                TcxCustomGridCellViewInfo* ACellViewInfo, bool AUseViewInfo) override;
    bool IsTableView() override { return true; }
    // Also a preview, group footers or group rows of another height than
    // the data rows make rows differ.
    bool IsEqualHeightRecords() override;
    // The point at which a leaving column has to be taken out of the preview through
    // ItemRemoved(), as the preview knows it only by a plain pointer.
    void RemoveItem(TcxCustomGridTableItem* AItem) override;
    bool SizeChangeWanted() override;
    void DetailDataChanged(TcxCustomGridView* ADetail) override;
    // As with the column's stored properties, the names listed here must be the ones that the
    // getter and setter below understand.
    bool GetProperties(TStrings* AProperties) override;
    void GetPropertyValue(const String& AName, Variant& AValue) override;
    void SetPropertyValue(const String& AName, const Variant& AValue) override;

    // ---- parts ----
    int GetColumnCount() const { return GetItemCount(); }
    // Index counts all columns, hidden ones included, from 0 to GetColumnCount() - 1.
    // GetVisibleColumn() counts only the visible ones, so the same number can mean different
    // columns in the two.
    TcxGridColumn* GetColumn(int Index) const;
    int GetVisibleColumnCount() const { return GetVisibleItemCount(); }
    TcxGridColumn* GetVisibleColumn(int Index) const;
    TcxGridColumn* CreateColumn();
    // The grouped columns in grouping order.
    void GetGroupedColumns(std::vector<TcxGridColumn*>& AList) const;
    int GetGroupedColumnCount() const;
    // ALevel is the place in the grouping order, from 0 to GetGroupedColumnCount() - 1, and has
    // nothing to do with the column's own index.
    TcxGridColumn* GetGroupedColumn(int ALevel) const;
    TcxCustomGridTableController* GetController() const { return GetTableController(); }
    TcxGridViewData* GetViewData() const;
    bool IsMaster() const;

    // Returns the table's own type for a part that the base view knows as a more general one. A
    // derived view that overrides GetOptionsViewClass() must therefore name a class derived from
    // TcxGridTableOptionsView; the getters below put the same demand on their classes.
    TcxGridTableOptionsView* GetOptionsView() const;
    TcxGridTableOptionsBehavior* GetOptionsBehavior() const;
    TcxGridTableOptionsCustomize* GetOptionsCustomize() const;
    TcxGridTableOptionsData* GetOptionsData() const;
    TcxGridTableOptionsSelection* GetOptionsSelection() const;
    TcxGridTableFiltering* GetFiltering() const;
    TcxGridTableViewStyles* GetStyles() const;
    TcxGridTableBackgroundBitmaps* GetBackgroundBitmaps() const;
    TcxGridPreview* GetPreview() const { return FPreview.get(); }

    // The view's ungrouping as the header drag uses it: grouped columns show
    // again and no grouping is left.
    void Ungroup();

    // Raised for any column of the view, with the column as argument, while OnHeaderClick in
    // TcxGridColumn belongs to one column and gets only a sender.
    TcxGridColumnEvent OnColumnHeaderClick;
    TcxGridColumnEvent OnColumnPosChanged;
    TcxGridColumnEvent OnColumnSizeChanged;
    TcxGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader;
    TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
    TcxGridTableCellCustomDrawEvent OnCustomDrawGroupCell;
    TcxGridIndicatorCellCustomDrawEvent OnCustomDrawIndicatorCell;
    TNotifyEvent OnLeftPosChanged;

protected:
    // The preview is a part of this class and not of the base view, so it has to be created and
    // destroyed in this pair, together with the inherited options.
    void CreateOptions() override;
    void DestroyOptions() override;
    void DoAssign(TcxCustomGridView* Source) override;
    TClass GetControllerClass() override;
    TClass GetDataControllerClass() override;
    TClass GetPainterClass() override;
    TClass GetViewDataClass() override;
    TClass GetViewInfoCacheClass() override;
    TClass GetViewInfoClass() override;
    TClass GetBackgroundBitmapsClass() override;
    TClass GetFilteringClass() override;
    TClass GetOptionsBehaviorClass() override;
    TClass GetOptionsCustomizeClass() override;
    TClass GetOptionsDataClass() override;
    TClass GetOptionsSelectionClass() override;
    TClass GetOptionsViewClass() override;
    TClass GetStylesClass() override;

private:
    // The view is the sole owner; GetPreview() hands out a plain pointer that is null before the
    // preview is created and invalid once it is destroyed.
    std::unique_ptr<TcxGridPreview> FPreview;
};

// Registers "Table" with the grid's views and the stream classes; the stop
// takes them out again.
void StartGridTableView();
void StopGridTableView();
