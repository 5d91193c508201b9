// What a vertical grid and its rows store in a form stream: the option
// objects with the value each starts with as its default, the style slots
// as references to styles by name, and the editors and values of the
// editor rows.

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "ui/foundation/cxStylesPublish.h"
#include "ui/vgrid/cxVGrid.h"

namespace {

const TEnumNames kAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kAlignmentVertNames = {"vaTop", "vaBottom", "vaCenter"};
const TEnumNames kGridLinesNames = {"vglNone", "vglHorizontal", "vglVertical", "vglBoth"};
const TEnumNames kItemShowEditButtonsNames = {"eisbDefault", "eisbNever", "eisbAlways"};
const TEnumNames kLayoutStyleNames = {"ulsBandsView", "ulsSingleRecordView"};
const TEnumNames kPaintStyleNames = {"psdotNet", "psDelphi"};
const TEnumNames kScrollStyleNames = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
const TEnumNames kSeparatorKindNames = {"skVertLine", "skString"};
const TEnumNames kShowEditButtonsNames = {"ecsbAlways", "ecsbFocused", "ecsbNever"};

void PublishOptionsView()
{
    using V = TcxvgOptionsView;
    PublishBool<V>("AutoScaleBands", &V::GetAutoScaleBands, &V::SetAutoScaleBands, true);
    PublishOrd<V>("BandsInterval", &V::GetBandsInterval, &V::SetBandsInterval, 2);
    PublishBool<V>("CategoryExplorerStyle", &V::GetCategoryExplorerStyle, &V::SetCategoryExplorerStyle, false);
    PublishBool<V>("CellAutoHeight", &V::GetCellAutoHeight, &V::SetCellAutoHeight, false);
    PublishBool<V>("CellEndEllipsis", &V::GetCellEndEllipsis, &V::SetCellEndEllipsis, false);
    PublishOrd<V>("CellTextMaxLineCount", &V::GetCellTextMaxLineCount, &V::SetCellTextMaxLineCount, 0);
    // The colour follows the paint style until one is written; so the paint
    // style is read first, and a written colour is kept whatever it is.
    PublishEnum<V>("PaintStyle", &V::GetPaintStyle, &V::SetPaintStyle, psdotNet, kPaintStyleNames);
    PublishOrd<V>("GridLineColor", &V::GetGridLineColor, &V::SetGridLineColor).Stored = [](TObject& O) {
        return static_cast<V&>(O).IsGridLineColorAssigned();
    };
    PublishEnum<V>("GridLines", &V::GetGridLines, &V::SetGridLines, vglBoth, kGridLinesNames);
    // The minimum before the width it raises.
    PublishOrd<V>("RowHeaderMinWidth", &V::GetRowHeaderMinWidth, &V::SetRowHeaderMinWidth, 24);
    PublishOrd<V>("RowHeaderWidth", &V::GetRowHeaderWidth, &V::SetRowHeaderWidth, 100);
    PublishOrd<V>("RowHeight", &V::GetRowHeight, &V::SetRowHeight, -1);
    PublishEnum<V>("ScrollBars", &V::GetScrollBars, &V::SetScrollBars, ssBoth, kScrollStyleNames);
    PublishBool<V>("ShowButtons", &V::GetShowButtons, &V::SetShowButtons, true);
    PublishEnum<V>("ShowEditButtons", &V::GetShowEditButtons, &V::SetShowEditButtons, ecsbNever,
                   kShowEditButtonsNames);
    PublishBool<V>("ShowEmptyRowImage", &V::GetShowEmptyRowImage, &V::SetShowEmptyRowImage, false);
    PublishBool<V>("ShowHeaders", &V::GetShowHeaders, &V::SetShowHeaders, true);
    PublishOrd<V>("ValueMinWidth", &V::GetValueMinWidth, &V::SetValueMinWidth, 40);
    PublishOrd<V>("ValueWidth", &V::GetValueWidth, &V::SetValueWidth, 100);
}

void PublishOptionsBehavior()
{
    using B = TcxvgOptionsBehavior;
    // Follows the paint style until written; a written one is kept, False
    // too, which the Delphi paint style would turn to True.
    TPropInfo& always =
        PublishBool<B>("AlwaysShowEditor", &B::GetDerivedAlwaysShowEditor, &B::SetDerivedAlwaysShowEditor, false);
    always.HasDefault = false;
    always.Stored = [](TObject& O) { return static_cast<B&>(O).IsAlwaysShowEditorAssigned(); };
    PublishField<B>("BandSizing", &B::BandSizing, true);
    PublishBool<B>("CellHints", &B::GetCellHints, &B::SetCellHints, true);
    PublishBool<B>("GoToNextCellOnEnter", &B::GetGoToNextCellOnEnter, &B::SetGoToNextCellOnEnter, false);
    PublishBool<B>("GoToNextCellOnTab", &B::GetGoToNextCellOnTab, &B::SetGoToNextCellOnTab, false);
    PublishField<B>("HeaderSizing", &B::HeaderSizing, true);
    PublishBool<B>("ImmediateEditor", &B::GetImmediateEditor, &B::SetImmediateEditor, true);
    PublishField<B>("RowSizing", &B::RowSizing, false);
    PublishField<B>("RowTracking", &B::RowTracking, true);

    using D = TcxControlOptionsData;
    PublishBool<D>("CancelOnExit", &D::GetCancelOnExit, &D::SetCancelOnExit, true);
    PublishBool<D>("Editing", &D::GetEditing, &D::SetEditing, true);
}

void PublishRows()
{
    using O = TcxRowOptions;
    PublishBool<O>("CanAutoHeight", &O::GetCanAutoHeight, &O::SetCanAutoHeight, true);
    PublishField<O>("CanMovedToCustomizationForm", &O::CanMovedToCustomizationForm, true);
    PublishField<O>("CanResized", &O::CanResized, true);
    PublishBool<O>("Focusing", &O::GetFocusing, &O::SetFocusing, true);
    PublishField<O>("Moving", &O::Moving, true);
    PublishBool<O>("ShowExpandButton", &O::GetShowExpandButton, &O::SetShowExpandButton, true);
    PublishBool<O>("ShowInCustomizationForm", &O::GetShowInCustomizationForm, &O::SetShowInCustomizationForm, true);
    PublishField<O>("TabStop", &O::TabStop, true);

    using P = TcxCaptionRowProperties;
    PublishEnum<P>("HeaderAlignmentHorz", &P::GetHeaderAlignmentHorz, &P::SetHeaderAlignmentHorz, taLeftJustify,
                   kAlignmentNames);
    PublishEnum<P>("HeaderAlignmentVert", &P::GetHeaderAlignmentVert, &P::SetHeaderAlignmentVert, vaTop,
                   kAlignmentVertNames);
    {
        TPropInfo info = TypInfoDetail::Start<P>("Hint", TPropKind::Str);
        info.HasDefault = true;
        info.GetStr = [](TObject& O) { return static_cast<P&>(O).Hint; };
        info.SetStr = [](TObject& O, const String& Value) { static_cast<P&>(O).Hint = Value; };
        PublishProp(std::move(info));
    }
    PublishOrd<P>("ImageIndex", &P::GetImageIndex, &P::SetImageIndex, -1);

    using E = TcxCustomEditorRowProperties;
    PublishObject<E>("Options", &E::GetOptions);
    using I = TcxEditorRowPropertiesOptions;
    PublishBool<I>("Editing", &I::GetEditing, &I::SetEditing, true);
    PublishBool<I>("Filtering", &I::GetFiltering, &I::SetFiltering, true);
    PublishBool<I>("IncSearch", &I::GetIncSearch, &I::SetIncSearch, true);
    PublishEnum<I>("ShowEditButtons", &I::GetShowEditButtons, &I::SetShowEditButtons, eisbDefault,
                   kItemShowEditButtonsNames);
    using M = TcxMultiEditorRowPropertiesOptions;
    PublishBool<M>("Focusing", &M::GetFocusing, &M::SetFocusing, true);
    PublishBool<M>("TabStop", &M::GetTabStop, &M::SetTabStop, true);

    using MP = TcxMultiEditorRowProperties;
    PublishBool<MP>("Fixed", &MP::GetFixed, &MP::SetFixed, false);
    PublishEnum<MP>("SeparatorAlignmentVert", &MP::GetSeparatorAlignmentVert, &MP::SetSeparatorAlignmentVert, vaTop,
                    kAlignmentVertNames);
    PublishEnum<MP>("SeparatorKind", &MP::GetSeparatorKind, &MP::SetSeparatorKind, skVertLine, kSeparatorKindNames);
    PublishStr<MP>("SeparatorString", &MP::GetSeparatorString, &MP::SetSeparatorString);

    using R = TcxCustomRow;
    PublishObject<R>("Options", &R::GetOptions);
    PublishObject<R>("Styles", &R::GetStyles);
    PublishStyleSlots<TcxCategoryRowStyles>({{"Header", 0}});
    PublishStyleSlots<TcxEditorRowStyles>({{"Content", 1}});
}

// The value type by its name; a name no value type has refuses the stream
// (the binding's own setter would keep the type it had).
void SetStreamedValueType(TObject& Object, const String& Name)
{
    TcxValueTypeClassRepository* repository = cxValueTypeClassRepository();
    if (!repository || !repository->GetClassByName(Name)) throw Exception("未知的值类型：\"" + Name + "\"");
    static_cast<TcxItemDataBinding&>(Object).SetValueType(Name);
}

// What an editor row's value and a multi-editor row's values keep: the
// editor by class name with its own settings, or a repository item by name;
// the value type; the value itself (a stream property of the properties).
void PublishEditorRows()
{
    using B = TcxItemDataBinding;
    // Never set, the binding holds no type of its own and writes "String".
    TPropInfo& valueType = PublishStr<B>("ValueType", &B::GetValueType, &B::SetValueType);
    valueType.HasDefault = false;
    valueType.Stored = [](TObject& O) { return static_cast<B&>(O).IsValueTypeStored(); };
    valueType.SetStr = SetStreamedValueType;

    using E = TcxCustomEditorRowProperties;
    // The class first: the settings below are those of an object of it.
    PublishStr<E>("EditPropertiesClassName", &E::GetEditPropertiesClassName, &E::SetEditPropertiesClassName);
    PublishObject<E>("EditProperties", &E::GetEditProperties);
    PublishReference<E, TcxEditRepositoryItem>("RepositoryItem", &E::GetRepositoryItem, &E::SetRepositoryItem);
    PublishObject<TcxEditorRowProperties>("DataBinding", &E::GetDataBinding);
    PublishObject<TcxEditorRowItemProperties>("DataBinding", &E::GetDataBinding);

    using C = TcxCollectionItemEditorRowProperties;
    PublishOrd<C>("Width", &C::GetWidth, &C::SetWidth, 50);
    using MP = TcxMultiEditorRowProperties;
    PublishObject<MP>("Editors", &MP::GetEditors);
}

void PublishGrid()
{
    using S = TcxVerticalGridStyles;
    PublishStyleSlots<S>({{"Background", 1},
                          {"Category", 4},
                          {"Content", 0},
                          {"Header", 5},
                          {"IncSearch", 6},
                          {"Inactive", 2},
                          {"Selection", 3}});
    PublishStyleSheet<S>();

    using G = TcxCustomVerticalGrid;
    static const TEnumNames borderNames = {"cxcbsNone", "cxcbsDefault"};
    PublishEnum<G>("BorderStyle", &G::GetBorderStyle, &G::SetBorderStyle, cxcbsDefault, borderNames);
    // The grid starts with the default cursor, not the class library's drag
    // cursor: whichever it holds is stored.
    PublishField<G>("DragCursor", &TControl::DragCursor, TCursor(crDrag)).HasDefault = false;
    PublishReference<G, TCustomImageList>("Images", &G::GetImages, &G::SetImages);
    using U = TcxUnboundVerticalGrid;
    PublishEnum<U>("LayoutStyle", &U::GetLayoutStyle, &U::SetLayoutStyle, ulsSingleRecordView, kLayoutStyleNames);
    PublishObject<G>("LookAndFeel", &G::GetLookAndFeel);
    PublishObject<G>("OptionsView", &G::GetOptionsView);
    PublishObject<G>("OptionsBehavior", &G::GetOptionsBehavior);
    PublishObject<G>("OptionsData", &G::GetOptionsData);
    PublishObject<G>("Styles", &G::GetVgStyles);
    PublishTabStop<G>(true);
    // A grid paints from its styles and lays out its rows itself: no colour,
    // hints, caption, bevels, reading order or docking of its own.
    UnpublishControlProps<G>({"BevelEdges", "BevelInner", "BevelKind", "BevelOuter", "BevelWidth", "BiDiMode",
                              "Caption", "Color", "DockSite", "Hint", "ParentBiDiMode", "ParentColor",
                              "ParentShowHint", "ShowHint", "UseDockManager"});
}

}  // namespace

void PublishVerticalGridProperties()
{
    static const bool published = [] {
        PublishOptionsView();
        PublishOptionsBehavior();
        PublishRows();
        PublishEditorRows();
        PublishGrid();
        return true;
    }();
    (void)published;
}
