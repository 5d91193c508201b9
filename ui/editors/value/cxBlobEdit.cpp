/*
 * Edits a large value, such as a memo text or a picture, in a popup, while the closed editor shows
 * just an icon or a short text. The settings hold the kind of content, which the data may decide;
 * the view data turns kind and value into an icon index or a text, and the view info paints it. On
 * opening, DoInitPopup builds the content control and buttons for the kind and loads the value.
 * Keys and buttons set the popup window's modal result, from which PopupWindowClosed decides
 * whether the content is written back. The icon list is shared, so it must outlast the painting.
 */
#include "ui/editors/value/cxBlobEdit.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/controls/ControlProperties.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ImgList.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Kernel.h"
#include "platform/win/SysMetrics.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxEditPublished.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxGraphics.h"
#include "ui/foundation/cxEditPaintUtils.h"
#include "ui/foundation/cxEditTextLayout.h"
#include "ui/foundation/cxLocalizer.h"

// ---- icons --------------------------------------------------------------------------------------

namespace {

std::unique_ptr<TImageList> gBlobIcons;

constexpr int BlobIconWidth = 18, BlobIconHeight = 16;

}  // namespace

TCustomImageList* BlobIconImages()
{
    // The caller borrows the list. The pointer is null before InitBlobEditor and after
    // FreeBlobEditor, which is why InternalPaint tests it.
    return gBlobIcons.get();
}

void InitBlobEditor()
{
    RegisterBlobEditProperties();
    // A repeated call keeps the loaded list, so pointers already handed out by BlobIconImages stay
    // valid.
    if (gBlobIcons) return;
    // The images stand in pairs, empty before filled, in the order blob, memo, picture, OLE.
    // EditValueToDrawValue computes its index from this order: 2 is an empty memo and 3 a memo
    // with a value, so a change here must be matched there.
    gBlobIcons = LoadResourceImageList({"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                                        "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL", "CXBMBLOB_OLE"},
                                       clOlive);
}

void FreeBlobEditor()
{
    gBlobIcons.reset();
}

// ---- closing the popup ------------------------------------------------------------------------------

int GetBlobPopupCloseResult(WORD& Key, TShiftState Shift, bool EnterCloses, bool AlwaysSaveData)
{
    // F4 and Alt with an arrow merely fold the popup up, so they accept the content just when
    // AlwaysSaveData is set. Escape cancels in either case, and Enter accepts if Ctrl is held or
    // the content does not need Enter for itself. Any other key gives 0, which leaves the popup
    // open.
    const bool Alt = Shift.Contains(ssAlt), Ctrl = Shift.Contains(ssCtrl);
    int Result = 0;
    if ((Key == VK_F4 && !Alt) || (Alt && (Key == VK_UP || Key == VK_DOWN)))
        Result = AlwaysSaveData ? mrOk : mrCancel;
    else if (Key == VK_ESCAPE)
        Result = mrCancel;
    else if (Key == VK_RETURN && (Ctrl || EnterCloses))
        Result = mrOk;
    // A zeroed key tells the popup controls that it is used up; they pass on to their base class
    // only a key that is not 0.
    if (Result != 0) Key = 0;
    return Result;
}

bool BlobPopupStoresValue(bool ContentModified, int ModalResult, bool AlwaysSaveData)
{
    // Unchanged content is not stored, nor is anything after a cancel. A popup that closed without
    // key or button leaves mrNone, and then AlwaysSaveData decides: modified content with mrNone
    // is stored when it is true and dropped when it is false.
    return ContentModified && (ModalResult == mrOk || (ModalResult != mrCancel && AlwaysSaveData));
}

// ---- settings ----------------------------------------------------------------------------------------

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner)
{
    FPictureGraphicClass = GetDefaultPictureGraphicClass();
    ImmediatePopup = true;
    SetPopupMinWidth(160);
    SetPopupMinHeight(140);
    if (GetButtons()->GetCount() > 0) GetButtons()->GetItem(0)->SetKind(bkDown);
}

TcxBlobEditProperties::TcxBlobEditProperties(TPersistent* AOwner) : TcxCustomBlobEditProperties(AOwner)
{
    // The initialiser of this static runs once, with the first instance, so later instances skip
    // the publishing.
    static const bool published = [] {
        using B = TcxBlobEditProperties;
        PublishField<B>("AlwaysSaveData", &B::AlwaysSaveData, true);
        static const TEnumNames kinds = {"bekAuto", "bekMemo", "bekPict", "bekOle", "bekBlob"};
        PublishEnum<B>("BlobEditKind", &B::GetBlobEditKind, &B::SetBlobEditKind, bekAuto, kinds);
        static const TEnumNames paintStyles = {"bpsDefault", "bpsIcon", "bpsText"};
        PublishEnum<B>("BlobPaintStyle", &B::GetBlobPaintStyle, &B::SetBlobPaintStyle, bpsIcon, paintStyles);
        PublishTextSettings<B>({"ImeMode", "ImeName", {"ImmediatePopup", true}});
        PublishField<B>("MemoAutoReplace", &B::MemoAutoReplace, false);
        TPropInfo& charCase = PublishField<B>("MemoCharCase", &B::MemoCharCase, ecNormal);
        charCase.OrdType = TOrdType::Enumeration;
        charCase.Names = &cxCharCaseNames();
        PublishField<B>("MemoMaxLength", &B::MemoMaxLength, 0);
        PublishField<B>("MemoOEMConvert", &B::MemoOEMConvert, false);
        static const TEnumNames scrollBars = {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"};
        TPropInfo& memoScrollBars = PublishField<B>("MemoScrollBars", &B::MemoScrollBars, ssNone);
        memoScrollBars.OrdType = TOrdType::Enumeration;
        memoScrollBars.Names = &scrollBars;
        PublishField<B>("MemoWantReturns", &B::MemoWantReturns, true);
        PublishField<B>("MemoWantTabs", &B::MemoWantTabs, true);
        PublishField<B>("MemoWordWrap", &B::MemoWordWrap, true);
        PublishField<B>("PictureAutoSize", &B::PictureAutoSize, true);
        PublishField<B>("PictureFilter", &B::PictureFilter, String());
        // The name is written only if the class differs from the default, the first registered
        // graphic class, so plain settings do not tie a form to one class.
        PublishStr<B>("PictureGraphicClassName", &B::GetPictureGraphicClassName, &B::SetPictureGraphicClassName)
            .Stored = [](TObject& O) {
            auto& blob = static_cast<B&>(O);
            return blob.GetPictureGraphicClass() != blob.GetDefaultPictureGraphicClass();
        };
        static const TEnumNames transparencies = {"gtDefault", "gtOpaque", "gtTransparent"};
        TPropInfo& transparency = PublishField<B>("PictureTransparency", &B::PictureTransparency, gtDefault);
        transparency.OrdType = TOrdType::Enumeration;
        transparency.Names = &transparencies;
        PublishTextSettings<B>({{"PopupHeight", 200}, {"PopupWidth", 250}});
        PublishField<B>("ShowExPopupItems", &B::ShowExPopupItems, true);
        PublishField<B>("ShowPicturePopup", &B::ShowPicturePopup, true);
        UnpublishSettings<B>({"Alignment", "AutoSelect", "BeepOnError", "ClearKey", "ClickKey", "Transparent",
                              "UseLeftAlignmentOnEditing", "UseMouseWheel", "ValidateOnEnter"});
        return true;
    }();
    (void)published;
}

void TcxCustomBlobEditProperties::DefineProperties(TFiler* Filer)
{
    TcxCustomPopupEditProperties::DefineProperties(Filer);
    // A null class differs from the default that the constructor sets, so it needs a mark of its
    // own in the stream. The mark is written only while the class is null, and its presence alone
    // counts: the boolean is read to move the reader past it and then ignored.
    Filer->DefineProperty(
        "IsPictureGraphicClassNameEmpty",
        [this](TReader* Reader) {
            Reader->ReadBoolean();
            const TGraphicClass before = FPictureGraphicClass;
            // The undo step is handed over before the class changes and holds the earlier class by
            // value.
            Reader->OnRefused([this, before] { SetPictureGraphicClass(before); });
            SetPictureGraphicClass(nullptr);
        },
        [](TWriter* Writer) { Writer->WriteBoolean(true); }, FPictureGraphicClass == nullptr);
}

TGraphicClass TcxCustomBlobEditProperties::GetDefaultPictureGraphicClass()
{
    return FirstGraphicClass();
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value)
{
    if (FBlobEditKind == Value) return;
    FBlobEditKind = Value;
    // Memo and picture open a popup with content made here and get the down arrow; the rest get an
    // ellipsis. The count is tested because the settings may have no buttons at all.
    if (GetButtons()->GetCount() > 0)
        GetButtons()->GetItem(0)->SetKind(Value == bekMemo || Value == bekPict ? bkDown : bkEllipsis);
    Changed();
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value)
{
    if (FBlobPaintStyle == Value) return;
    FBlobPaintStyle = Value;
    Changed();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value)
{
    if (FPictureGraphicClass == Value) return;
    FPictureGraphicClass = Value;
    Changed();
}

String TcxCustomBlobEditProperties::GetPictureGraphicClassName() const
{
    return FPictureGraphicClass ? FPictureGraphicClass->ClassName() : String();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const String& Value)
{
    SetPictureGraphicClass(GraphicClassByName(Value, FPictureGraphicClass));
}

// The data decides once: the kind it reports stays in the settings.
void TcxCustomBlobEditProperties::ResolveBlobEditKind()
{
    // Called from drawing and comparing, so it has to be cheap to repeat: once a kind is settled,
    // by the data or by the form, it returns here.
    if (FBlobEditKind != bekAuto) return;
    IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider();
    // A stand-alone editor asks its own settings while it is being made,
    // before it hands them its data's provider: they wait for the data
    // rather than settle as a blob it may not hold.
    auto* Edit = dynamic_cast<TcxCustomEdit*>(GetOwner());
    if (!Provider && Edit && !Edit->InPlaceMode()) return;
    // Without data the kind stays bekAuto, and a later call tries again.
    if (Provider && !Provider->IsDataAvailable()) return;
    // Indexed by the number the provider reports: 2 gives a picture, 3 a memo and 4 an OLE object,
    // while 0, 1 and everything from 5 up give a plain blob. Having no provider counts as 0.
    static const TcxBlobEditKind ByProviderKind[] = {bekBlob, bekBlob, bekPict, bekMemo, bekOle};
    const uint8_t Kind = Provider ? Provider->DefaultBlobKind() : 0;
    // SetBlobEditKind ends in Changed, and this method may run while a view is being calculated,
    // so the lock is held around the call and released on every way out.
    LockUpdate(true);
    auto Unlock = guard::on_exit([this] { LockUpdate(false); });
    SetBlobEditKind(Kind < 5 ? ByProviderKind[Kind] : bekBlob);
}

TGraphicClass TcxCustomBlobEditProperties::GetGraphicClass(TObject* Item, int RecordIndex, bool PastingFromClipboard)
{
    // This class is a proposal; the event handler receives it last and may put another in its
    // place.
    TGraphicClass Result = ChosenOrPastedGraphicClass(FPictureGraphicClass, PastingFromClipboard);
    if (OnGetGraphicClass) OnGetGraphicClass(Item, RecordIndex, PastingFromClipboard, Result);
    return Result;
}

String TcxCustomBlobEditProperties::GetDisplayText(const Variant& EditValue, bool FullText)
{
    // Only a memo looks further at the value. Picture, OLE and blob give a fixed word, and a kind
    // still unresolved gives an empty string, since this method does not resolve it.
    if (VarIsNull(EditValue)) return String();
    switch (FBlobEditKind) {
    case bekMemo: return GetBlobDisplayText(EditValue, this, FullText);
    case bekPict: return GetLocalizedString("(图像)");
    case bekOle: return "OLE";
    case bekBlob: return "BLOB";
    default: return String();
    }
}

bool TcxCustomBlobEditProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    ResolveBlobEditKind();
    // Two values count as equal here only when both are memo strings shown as text. The whole
    // strings are compared, although just the first line is drawn, so texts that differ in their
    // second line are different. Two equal pictures also give false.
    return FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && VarIsStr(EditValue1) && VarIsStr(EditValue2) &&
           VarToStr(EditValue1) == VarToStr(EditValue2);
}

uint8_t TcxCustomBlobEditProperties::GetSpecialFeatures()
{
    return TcxCustomPopupEditProperties::GetSpecialFeatures() | (FBlobEditKind == bekPict ? 1 : 0);
}

uint16_t TcxCustomBlobEditProperties::GetSupportedOperations()
{
    return GetButtons()->GetCount() > 0 ? 0x24 : 0x4;
}

bool TcxCustomBlobEditProperties::CanUseDataDisplayText(int)
{
    ResolveBlobEditKind();
    IcxEditDefaultValuesProvider* Provider = GetDefaultValuesProvider();
    return FBlobEditKind == bekMemo && (!Provider || !Provider->IsBlobField());
}

TcxCustomEditViewData* TcxCustomBlobEditProperties::CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode,
                                                                   bool Flag)
{
    auto* ViewData = new TcxBlobEditViewData(this, Style, InPlaceMode);
    ViewData->DrawValueFlag = Flag;
    return ViewData;
}

void TcxCustomBlobEditProperties::Assign(TPersistent* Source)
{
    // A source of another type has none of the blob settings, so the base alone deals with it.
    auto* S = dynamic_cast<TcxCustomBlobEditProperties*>(Source);
    if (!S) {
        TcxCustomPopupEditProperties::Assign(Source);
        return;
    }
    BeginUpdate();
    auto Done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomPopupEditProperties::Assign(Source);
    // Plain fields are copied directly, while those with a setter go through it, so that the
    // button kind follows the blob kind. A setting added to the class needs a line here as well,
    // or copies will lose it.
    AlwaysSaveData = S->AlwaysSaveData;
    SetBlobEditKind(S->FBlobEditKind);
    SetBlobPaintStyle(S->FBlobPaintStyle);
    MemoAutoReplace = S->MemoAutoReplace;
    MemoWantReturns = S->MemoWantReturns;
    MemoWantTabs = S->MemoWantTabs;
    MemoOEMConvert = S->MemoOEMConvert;
    MemoWordWrap = S->MemoWordWrap;
    MemoMaxLength = S->MemoMaxLength;
    MemoCharCase = S->MemoCharCase;
    MemoScrollBars = S->MemoScrollBars;
    PictureAutoSize = S->PictureAutoSize;
    PictureFilter = S->PictureFilter;
    SetPictureGraphicClass(S->FPictureGraphicClass);
    PictureTransparency = S->PictureTransparency;
    ShowExPopupItems = S->ShowExPopupItems;
    ShowPicturePopup = S->ShowPicturePopup;
    OnAssignPicture = S->OnAssignPicture;
    OnGetGraphicClass = S->OnGetGraphicClass;
}

String GetBlobDisplayText(const Variant& EditValue, TcxCustomBlobEditProperties* Properties, bool FullText)
{
    const TcxBlobEditKind Kind = Properties->GetBlobEditKind();
    // FullText overrides the paint style. A memo with the lines "one" and "two" gives both lines
    // with FullText, "one" with bpsText, a bracketed word with bpsDefault and nothing with
    // bpsIcon.
    if (FullText && Kind == bekMemo && VarIsStr(EditValue)) return VarToStr(EditValue);
    switch (Properties->GetBlobPaintStyle()) {
    case bpsDefault:
        if (Kind == bekMemo) return GetLocalizedString(VarIsNull(EditValue) ? "(空文本)" : "(文本)");
        if (Kind == bekPict) return GetLocalizedString(VarIsNull(EditValue) ? "(空图像)" : "(图像)");
        return String();
    case bpsText:
        if (Kind == bekMemo && VarIsStr(EditValue)) return CutAtFirstLineBreak(VarToStr(EditValue));
        return String();
    default: return String();
    }
}

// ---- view data and view info ----------------------------------------------------------------------------

TRect CalculateBlobIconRect(const TRect& ClientRect)
{
    // Centres the icon of 18 by 16 pixels. A client rectangle from 0,0 to 118,36 gives X = 50 and
    // Y = 10, so the icon ends at 68,26. If the client is smaller than the icon, the offset turns
    // negative and the icon hangs over the edges; InternalPaint clips it.
    const int X = ClientRect.left + (ClientRect.Width() - BlobIconWidth) / 2;
    const int Y = ClientRect.top + (ClientRect.Height() - BlobIconHeight) / 2;
    return TRect{X, Y, X + BlobIconWidth, Y + BlobIconHeight};
}

TcxCustomBlobEditProperties* TcxBlobEditViewData::BlobProperties() const
{
    // The unchecked cast relies on CreateViewData, which passes blob settings to the view data it
    // makes.
    return static_cast<TcxCustomBlobEditProperties*>(GetProperties());
}

void TcxBlobEditViewData::EditValueToDisplayText(const Variant& EditValue, String& Text)
{
    Text = GetBlobDisplayText(EditValue, BlobProperties(), false);
}

void TcxBlobEditViewData::EditValueToDrawValue(TcxCanvas*, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo)
{
    TcxCustomBlobEditProperties* P = BlobProperties();
    // The kind must be settled before the switch below picks an icon by it.
    P->ResolveBlobEditKind();
    auto* V = static_cast<TcxBlobEditViewInfo*>(ViewInfo);
    if (P->GetBlobPaintStyle() != bpsIcon) {
        EditValueToDisplayText(EditValue, V->Text);
        // A negative index tells InternalPaint to draw the text instead of an icon.
        V->IconIndex = -1;
        return;
    }
    V->Text.clear();
    switch (P->GetBlobEditKind()) {
    case bekMemo: V->IconIndex = 2; break;
    case bekPict: V->IconIndex = 4; break;
    case bekOle: V->IconIndex = 6; break;
    case bekBlob: V->IconIndex = 0; break;
    // Unresolved: the icon stays of the kind it was.
    default: V->IconIndex = std::max(0, V->IconIndex) & ~1; break;
    }
    // The filled icon follows its empty twin, so a value adds one. For an unresolved kind the mask
    // above first takes the old index back to the even twin: 5 becomes 4 and then 5 again. Without
    // the mask, repeated calls would climb through the list.
    if (!VarIsNullOrEmpty(EditValue)) ++V->IconIndex;
}

void TcxBlobEditViewData::GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue,
                                             const TcxEditSizeProperties& SizeProperties, TSize& Size)
{
    String Text;
    EditValueToDisplayText(EditValue, Text);
    Size = TSize{0, 0};
    if (Canvas && GetStyle()) {
        Canvas->SetFont(GetStyle()->GetVisibleFont());
        // An empty text is measured as "Zg" to get the height of a line, and the width this gives
        // is then dropped.
        Size = Canvas->TextExtent(Text.empty() ? String("Zg") : Text);
        if (Text.empty()) Size.cx = 0;
    }
    (void)SizeProperties;
    // In icon style the text is empty, so the width comes out as 18; the height is that of a line
    // of text but at least 16.
    if (BlobProperties()->GetBlobPaintStyle() == bpsIcon) {
        Size.cx += BlobIconWidth;
        Size.cy = std::max<LONG>(Size.cy, BlobIconHeight);
    }
}

void TcxBlobEditViewData::Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos,
                                   TcxContainerMouseButton Button, TShiftState Shift,
                                   TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent)
{
    // The base call comes first because both rectangles below are cut out of InnerControlRect.
    TcxCustomEditViewData::Calculate(Canvas, Bounds, MousePos, Button, Shift, ViewInfo, IsMouseEvent);
    auto* V = static_cast<TcxBlobEditViewInfo*>(ViewInfo);
    V->IconRect = CalculateBlobIconRect(V->InnerControlRect);
    V->TextRect = TRect{V->InnerControlRect.left + 2, V->InnerControlRect.top, V->InnerControlRect.right - 2,
                        V->InnerControlRect.bottom};
    // With no live editor the cast gives null, and the text or icon has to come from a separate
    // call of EditValueToDrawValue.
    if (auto* DropDown = dynamic_cast<TcxCustomDropDownEdit*>(Edit)) {
        V->HasPopupWindow = DropDown->GetDroppedDown();
        EditValueToDrawValue(Canvas, Edit->GetEditValue(), ViewInfo);
    }
    PrepareDrawTextFlags(V);
}

void TcxBlobEditViewData::PrepareDrawTextFlags(TcxBlobEditViewInfo* ViewInfo)
{
    const bool Ellipsis = !GetInPlace() || (PaintOptions & 8);
    ViewInfo->DrawTextFlags = etfSingleLine | etfVertCenter | (Ellipsis ? etfEndEllipsis : 0);
}

void TcxBlobEditViewInfo::ShiftBy(int DX, int DY)
{
    // The two rectangles added by this class must move together with those of the base, or the
    // content would be painted at the old place.
    TcxCustomEditViewInfo::ShiftBy(DX, DY);
    TextRect = TRect{TextRect.left + DX, TextRect.top + DY, TextRect.right + DX, TextRect.bottom + DY};
    IconRect = TRect{IconRect.left + DX, IconRect.top + DY, IconRect.right + DX, IconRect.bottom + DY};
}

void TcxBlobEditViewInfo::InternalPaint(TcxCanvas* ACanvas)
{
    if (IconIndex < 0) {
        DrawEditBackground(ACanvas, this, !Transparent);
        if (!Text.empty()) {
            // The clear brush lets the background just drawn show behind the letters; the solid
            // style is put back for later painting.
            ACanvas->GetBrush()->SetStyle(bsClear);
            if (Font) ACanvas->SetFont(Font);
            ACanvas->GetFont()->SetColor(TextColor);
            TRect R = TextRect;
            EditTextOut(ACanvas, Text, R, DrawTextFlags);
            ACanvas->GetBrush()->SetStyle(bsSolid);
        }
    } else if (TCustomImageList* Icons = BlobIconImages()) {
        HDC DC = ACanvas->GetHandle();
        {
            // The clip to the inner rectangle is meant for the icon alone. The block ends before
            // the background is drawn, so RestoreDC has by then given back the wider clip region.
            const int Saved = SaveDC(DC);
            auto Restore = guard::on_exit([DC, Saved] { RestoreDC(DC, Saved); });
            ACanvas->IntersectClipRect(InnerControlRect);
            if (Transparent)
                Icons->Draw(ACanvas->GetCanvas(), IconRect.left, IconRect.top, IconIndex, Enabled);
            else
                DrawImageListItem(ACanvas, Icons, IconIndex, IconRect, FillColor, Enabled);
        }
        // The opaque icon has already filled its own rectangle. Cutting that out of the clip
        // region lets the background be drawn around it; otherwise it would cover the icon.
        if (!Transparent) ACanvas->ExcludeClipRect(IconRect);
        DrawEditBackground(ACanvas, this, !Transparent);
    }
    // A cell editor and an editor whose popup is open get no focus rectangle here.
    if (Focused && !InPlace && !HasPopupWindow) {
        ACanvas->GetFont()->SetColor(clWhite);
        ACanvas->SetBrushColor(clBlack);
        const TRect& C = InnerControlRect;
        ACanvas->DrawFocusRect(TRect{C.left + 1, C.top + 1, C.right - 1, C.bottom - 1});
    }
}

// ---- the editor ----------------------------------------------------------------------------------------

TcxCustomEditClass TcxCustomBlobEditProperties::GetEditClass() const
{
    return &NewEditOf<TcxBlobEdit>;
}

TClass TcxCustomBlobEditProperties::GetViewInfoClass() const
{
    return ClassOf<TcxBlobEditViewInfo>();
}

TcxEditPopupWindowClass TcxCustomBlobEditProperties::GetPopupWindowClass() const
{
    return &NewEditPopupWindowOf<TcxBlobEditPopupWindow>;
}

void TcxBlobEditPopupWindow::ForwardChar(char32_t Key)
{
    auto* Blob = dynamic_cast<TcxCustomBlobEdit*>(GetEdit());
    auto* Memo = Blob ? dynamic_cast<TcxPopupMemo*>(Blob->GetPopupContent()) : nullptr;
    // A character is dropped when the popup holds no memo or the memo is read-only.
    if (!Memo || Memo->GetProperties()->GetReadOnly()) return;
    if (!Blob->BlobProperties()->MemoAutoReplace) {
        TcxPopupEditPopupWindow::ForwardChar(Key);
        return;
    }
    // With MemoAutoReplace the typed character takes the place of the whole text. The caret is
    // then put behind it, so that the next character follows instead of landing in front.
    Memo->GetInnerEdit()->SetEditValue(Variant(FromCodePoints(std::u32string(1, Key))));
    Memo->SetSelStart(1);
    Memo->SetModifiedAfterEnter(true);
}

void TcxPopupMemo::KeyDown(WORD& Key, TShiftState Shift)
{
    // The blob editor sees the key first. Plain Enter closes the popup only if the memo does not
    // want returns for line breaks; Ctrl with Enter closes it either way.
    if (BlobEdit) BlobEdit->PopupContentKeyDown(Key, Shift, !GetProperties()->GetWantReturns());
    if (Key != 0) TcxMemo::KeyDown(Key, Shift);
}

void TcxPopupMemo::KeyPress(char32_t& Key)
{
    // A key that closed the popup can still deliver its character afterwards. Once a modal result
    // is set, that character is dropped so that it does not end up in the text.
    if (BlobEdit && BlobEdit->GetPopupWindow() && BlobEdit->GetPopupWindow()->ModalResult != mrNone) Key = 0;
    if (Key != 0) TcxMemo::KeyPress(Key);
}

void TcxPopupImage::KeyDown(WORD& Key, TShiftState Shift)
{
    // A picture has no use for Enter, so Enter without Ctrl closes the popup too.
    if (BlobEdit) BlobEdit->PopupContentKeyDown(Key, Shift, true);
    if (Key != 0) TcxImage::KeyDown(Key, Shift);
}

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, const TcxEditClasses& Classes)
    : TcxCustomPopupEdit(AOwner, Classes)
{
    // With this flag, naming the control at design time would also set its text, and
    // InternalSetText would then store the name as the edit value.
    ControlStyle -= csSetCaption;
    SetTabStop(true);
}

TcxBlobEdit::TcxBlobEdit(TComponent* AOwner)
    : TcxCustomBlobEdit(AOwner, TcxEditClasses{ClassOf<TcxBlobEditProperties>(), nullptr, ClassOf<TcxEditDataBinding>(),
                                               &NewContainerStyleOf<TcxEditStyle>, ClassOf<TcxBlobEditViewInfo>()})
{
    // Unlike the other editors it keeps a reading order of its own in its forms.
    static const bool published =
        (PublishEditValues<TcxBlobEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxBlobEdit>({"BiDiMode", "ParentBiDiMode"}), true);
    (void)published;
}

TcxCustomBlobEdit::~TcxCustomBlobEdit()
{
    // The content and the buttons are made without an owner component, so nobody but this editor
    // frees them.
    DestroyPopupControls();
}

void TcxCustomBlobEdit::DestroyPopupControls()
{
    if (TcxCustomEditProperties* P = GetProperties())
        static_cast<TcxCustomBlobEditProperties*>(P)->SetPopupControl(nullptr);
    FCancelButton.reset();
    FOkButton.reset();
    FPopupContent.reset();
}

void TcxCustomBlobEdit::InternalGetText(String& Text)
{
    // At design time the text is the value itself. At run time only a memo has a text: while there
    // is a popup window it is what the popup memo holds, including typing not yet stored, and
    // otherwise the stored string.
    const Variant Value = GetEditValue();
    if (IsDesigning()) {
        Text = VarToStr(Value);
        return;
    }
    Text = String();
    if (BlobProperties()->GetBlobEditKind() != bekMemo) return;
    if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get()); Memo && HasPopupWindow())
        Text = Memo->GetText();
    else if (VarIsStr(Value))
        Text = VarToStr(Value);
}

bool TcxCustomBlobEdit::InternalSetText(const String& Text)
{
    if (IsDesigning()) {
        SetEditValue(Variant(Text));
        return true;
    }
    // The result false tells the caller that this kind takes no text. With a popup window the text
    // goes into the memo as if typed, and becomes the value only when the popup is stored.
    if (BlobProperties()->GetBlobEditKind() != bekMemo) return false;
    if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get()); Memo && HasPopupWindow())
        Memo->SetTextAsUser(Text);
    else
        SetEditValue(Variant(Text));
    return true;
}

void TcxCustomBlobEdit::SynchronizeDisplayValue() { RefreshStateAtCursor(false); }

// The value is never the text of a window edit (there is none): nothing
// shown gives it back.
void TcxCustomBlobEdit::SynchronizeEditValue() {}

void TcxCustomBlobEdit::PropertiesChanged(TObject* Sender)
{
    if (IsDestroying()) return;
    TcxCustomPopupEdit::PropertiesChanged(Sender);
    RefreshStateAtCursor(false);
    // An existing popup follows only the picture class or the input method settings at once. Other
    // memo and picture settings are read when InitializePopupContent runs on the next opening.
    if (!HasPopupWindow()) return;
    TcxCustomBlobEditProperties* P = BlobProperties();
    if (auto* Image = dynamic_cast<TcxPopupImage*>(FPopupContent.get()))
        Image->GetProperties()->SetGraphicClass(P->GetPictureGraphicClass());
    else if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get())) {
        Memo->GetProperties()->SetImeMode(P->GetImeMode());
        Memo->GetProperties()->SetImeName(P->GetImeName());
    }
}

void TcxCustomBlobEdit::ColorPopupMemo(TcxPopupMemo* Memo) { Memo->GetStyle()->SetColor(GetActiveStyle()->GetColor()); }

void TcxCustomBlobEdit::FontPopupMemo(TcxPopupMemo* Memo) { Memo->GetStyle()->SetFont(GetStyle()->GetVisibleFont()); }

void TcxCustomBlobEdit::HandleColorChange()
{
    TcxCustomPopupEdit::HandleColorChange();
    if (IsDestroying() || !HasPopupWindow()) return;
    if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get())) ColorPopupMemo(Memo);
}

void TcxCustomBlobEdit::CMFontChanged(TMessage& Message)
{
    TcxCustomPopupEdit::CMFontChanged(Message);
    if (IsDestroying() || !HasPopupWindow()) return;
    if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get())) FontPopupMemo(Memo);
    // The OK button is missing in a read-only popup, hence the test.
    for (TcxButton* Button : {FOkButton.get(), FCancelButton.get()})
        if (Button) Button->GetFont()->Assign(GetStyle()->GetVisibleFont());
}

void TcxCustomBlobEdit::SetTextAsUser(const String& Text)
{
    if (BlobProperties()->GetBlobEditKind() != bekMemo) return;
    if (HasPopupWindow())
        SetText(Text);
    else
        TcxCustomPopupEdit::SetTextAsUser(Text);
}

TGraphicClass TcxCustomBlobEdit::GetGraphicClass(bool PastingFromClipboard)
{
    TcxCustomBlobEditProperties* P = BlobProperties();
    // In a cell the settings' own event decides, called without an item and with record -1. A
    // stand-alone editor asks its own event instead.
    if (InPlaceMode()) return P->GetGraphicClass(nullptr, -1, PastingFromClipboard);
    TGraphicClass Result = ChosenOrPastedGraphicClass(P->GetPictureGraphicClass(), PastingFromClipboard);
    if (GraphicClassEvent) GraphicClassEvent(this, PastingFromClipboard, Result);
    return Result;
}

template <typename T>
T* TcxCustomBlobEdit::CreatePopupControl()
{
    // The content control is kept from one opening to the next and replaced only when the kind has
    // changed between memo and picture. Destroying it takes the buttons along, and
    // CreatePopupButtons makes them anew.
    if (FPopupContent && !dynamic_cast<T*>(FPopupContent.get())) DestroyPopupControls();
    if (!FPopupContent) {
        auto Content = std::make_unique<T>(nullptr);
        // The handlers are connected once, when the content is made, and hold a plain pointer to
        // this editor. That works because the editor owns the content and so outlives it.
        Content->OnEditing = [this](TObject*, bool& CanEdit) { CanEdit = CanModify(); };
        Content->GetStyle()->SetBorderStyle(cbsNone);
        Content->BlobEdit = this;
        Content->GetProperties()->OnChange = [this](TObject*) { PopupContentChanged(); };
        FPopupContent = std::move(Content);
    }
    TcxCustomBlobEditProperties* P = BlobProperties();
    // From here on the steps repeat on each opening, since the read-only state and the popup
    // window may have changed. Content without available data is read-only as well.
    FPopupContent->GetProperties()->SetReadOnly(P->GetReadOnly() || !GetDataBinding()->IsDataAvailable());
    P->SetPopupControl(FPopupContent.get());
    P->SetPopupSysPanelStyle(true);
    FPopupContent->SetParent(GetPopupWindow());
    return static_cast<T*>(FPopupContent.get());
}

void TcxCustomBlobEdit::InitializePopupContent()
{
    TcxCustomBlobEditProperties* P = BlobProperties();
    switch (P->GetBlobEditKind()) {
    case bekMemo: {
        TcxPopupMemo* Memo = CreatePopupControl<TcxPopupMemo>();
        TcxMemoProperties* M = Memo->GetProperties();
        M->SetCharCase(P->MemoCharCase);
        M->SetMaxLength(P->MemoMaxLength);
        M->SetOEMConvert(P->MemoOEMConvert);
        M->SetScrollBars(P->MemoScrollBars);
        M->SetWantReturns(P->MemoWantReturns);
        M->SetWantTabs(P->MemoWantTabs);
        M->SetWordWrap(P->MemoWordWrap);
        M->SetImeMode(P->GetImeMode());
        M->SetImeName(P->GetImeName());
        // Memo and picture both write this flag, so a value left by the other kind does not last.
        P->PopupAutoSize = false;
        Memo->SetEditValue(GetEditValue());
        FontPopupMemo(Memo);
        ColorPopupMemo(Memo);
        CreatePopupButtons();
        break;
    }
    case bekPict: {
        TcxPopupImage* Image = CreatePopupControl<TcxPopupImage>();
        TcxImageProperties* I = Image->GetProperties();
        I->SetShowFocusRect(false);
        I->SetStretch(true);
        I->CustomFilter = P->PictureFilter;
        I->SetGraphicTransparency(P->PictureTransparency);
        TcxPopupMenuItems Items{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
        // Without ShowPicturePopup the menu is empty; without ShowExPopupItems only loading and
        // saving are taken out.
        if (!P->ShowPicturePopup) Items = TcxPopupMenuItems();
        else if (!P->ShowExPopupItems) Items = Items - pmiLoad - pmiSave;
        I->GetPopupMenuLayout()->MenuItems = Items;
        I->SetGraphicClass(P->GetPictureGraphicClass());
        Image->OnGetGraphicClass = [this](TObject*, bool Pasting, TGraphicClass& Class) {
            Class = GetGraphicClass(Pasting);
        };
        Image->SetEditValue(GetEditValue());
        // Loading the value is not an edit by the user. The flag is cleared before
        // CreatePopupButtons reads it, so the OK button starts disabled and closing an untouched
        // picture stores nothing.
        Image->SetEditModified(false);
        P->PopupAutoSize = P->PictureAutoSize;
        CreatePopupButtons();
        break;
    }
    default: break;
    }
}

void TcxCustomBlobEdit::DoInitPopup()
{
    TcxCustomPopupEdit::DoInitPopup();
    InitializePopupContent();
}

TWinControl* TcxCustomBlobEdit::GetPopupFocusedControl()
{
    return FPopupContent ? FPopupContent.get() : TcxCustomPopupEdit::GetPopupFocusedControl();
}

void TcxCustomBlobEdit::GetPopupContentSize(TSize& Size)
{
    auto* Image = dynamic_cast<TcxPopupImage*>(FPopupContent.get());
    // An automatic size adds 4 pixels each way: a picture of 100 by 80 asks for 104 by 84. In the
    // other cases the base decides.
    if (Image && BlobProperties()->GetBlobEditKind() == bekPict && BlobProperties()->PictureAutoSize) {
        Size = TSize{Image->GetPicture()->GetWidth() + 4, Image->GetPicture()->GetHeight() + 4};
        return;
    }
    TcxCustomPopupEdit::GetPopupContentSize(Size);
}

void TcxCustomBlobEdit::PopupContentKeyDown(WORD& Key, TShiftState Shift, bool EnterCloses)
{
    // ClosePopupWith uses the window without a test of its own, so a missing window has to be
    // caught here.
    if (!GetPopupWindow()) return;
    ClosePopupWith(GetBlobPopupCloseResult(Key, Shift, EnterCloses, BlobProperties()->AlwaysSaveData));
}

void TcxCustomBlobEdit::ClosePopupWith(int Result)
{
    TcxCustomEditPopupWindow* Window = GetPopupWindow();
    // Ordinary keys arrive here with the result 0, which sets the modal result to mrNone and posts
    // nothing.
    Window->ModalResult = Result;
    // A popup without a loop of its own hears of the result as a close.
    if (Result != 0 && !Window->OwnMessageLoop) PostCloseUp(this, Result == mrOk ? pcrAccept : pcrCancel);
}

void TcxCustomBlobEdit::PopupContentChanged()
{
    // A read-only popup has no OK button, and then a change has nothing to enable.
    if (!FOkButton) return;
    FOkButton->SetEnabled(true);
    FOkButton->SetDefault(true);
}

void TcxCustomBlobEdit::PreparePopupButton(std::unique_ptr<TcxButton>& Button, const String& Caption, int Result)
{
    // The button is made once and refreshed on each opening. Its click handler keeps the Result of
    // the first call, so a given button must be prepared with the same Result every time, as both
    // callers do.
    if (!Button) {
        Button = std::make_unique<TcxButton>(nullptr);
        Button->UseSystemPaint = false;
        Button->OnClick = [this, Result](TObject*) { ClosePopupWith(Result); };
    }
    Button->SetCaption(Caption);
    Button->GetFont()->Assign(GetStyle()->GetVisibleFont());
    // Only the size matters at this point; PreparePopupWindow sets the position once the window is
    // laid out.
    Button->SetBounds(Button->GetLeft(), Button->GetTop(), FButtonWidth, FButtonHeight);
    Button->ModalResult = Result;
    Button->SetParent(GetPopupWindow());
}

void TcxCustomBlobEdit::CreatePopupButtons()
{
    TcxCustomBlobEditProperties* P = BlobProperties();
    const bool ReadOnly = P->GetReadOnly() || !GetDataBinding()->IsDataAvailable();
    // A read-only popup has nothing to cancel, so its single button reads as a close button, yet
    // it still returns mrCancel.
    const String First = GetLocalizedString(ReadOnly ? "关闭(&C)" : "取消(&C)");
    const String Ok = GetLocalizedString("确定(&O)");
    TcxCanvas* Canvas = GetScreenCanvas();
    Canvas->SetFont(GetStyle()->GetVisibleFont());
    // Both buttons take the width of the wider caption with two digits of room. The height grows
    // with the font: a text height of 13 gives 20, and 26 gives 40.
    FButtonWidth = std::max(Canvas->TextWidth(Ok + "00"), Canvas->TextWidth(First + "00"));
    FButtonHeight = MulDiv(Canvas->TextHeight("Wg"), 20, 13);
    PreparePopupButton(FCancelButton, First, mrCancel);
    FCancelButton->Cancel = true;
    if (ReadOnly) {
        // An OK button left from an earlier opening that allowed editing must go, because
        // PopupContentChanged and PreparePopupWindow take a null pointer to mean there is none.
        FOkButton.reset();
    } else {
        PreparePopupButton(FOkButton, Ok, mrOk);
        FOkButton->SetEnabled(FPopupContent && FPopupContent->GetEditModified());
    }
    const int H = FButtonHeight;
    // With H = 24 the panel gets at least 32 pixels. At a button width of 60, two buttons need 2 *
    // (8 + 60) = 136 and one needs 68; the scroll bar width and another 12 are added to give the
    // popup's minimum width.
    GetPopupWindow()->GetEditViewInfo()->MinSysPanelHeight = H + H / 3;
    const int Buttons = FOkButton ? 2 * (H / 3 + FButtonWidth) : H / 3 + FButtonWidth;
    P->SetPopupMinWidth(GetSystemMetrics(SM_CXVSCROLL) + Buttons + H / 2);
}

void TcxCustomBlobEdit::PreparePopupWindow()
{
    if (!FCancelButton) {
        TcxCustomPopupEdit::PreparePopupWindow();
        return;
    }
    GetStyle()->SetPopupCloseButton(false);
    // The base must run after the close button is switched off and before the lines below, which
    // read the window's width and the size grip's rectangle.
    TcxCustomPopupEdit::PreparePopupWindow();
    // The buttons stand in the sys panel, clear of the size grip.
    TcxCustomEditPopupWindowViewInfo* V = GetPopupWindow()->GetEditViewInfo();
    const int H = FButtonHeight, G = H / 6, W = GetPopupWindow()->GetWidth();
    const TRect& SR = V->SizeGripRect;
    // M is the distance from the window's right edge to the cancel button's left edge. With W =
    // 200, a grip starting at 184, H = 24 and a button width of 60, M = 60 + 4 + 16 = 80, so the
    // button spans 120 to 180 and ends 4 short of the grip. With the grip on the left, the right
    // margin equals the grip's offset but is at least 2 * G.
    const int M = V->GripAtRight() ? FButtonWidth + G + (W - SR.left) : FButtonWidth + std::max<int>(2 * G, SR.left);
    const int Top = V->GripAtBottom() ? SR.bottom - H - (V->MinSysPanelHeight - H) / 2 + 2
                                      : SR.top + (V->MinSysPanelHeight - H) / 2 - 2;
    // The anchors hold the buttons at the right and at the grip's edge while the user resizes the
    // popup.
    const TAnchors Anchors = V->GripAtBottom() ? TAnchors{akRight, akBottom} : TAnchors{akTop, akRight};
    FCancelButton->SetBounds(W - M, Top, FButtonWidth, H);
    FCancelButton->SetAnchors(Anchors);
    if (FOkButton) {
        // The step of H / 3 plus a button width is the one CreatePopupButtons counted into the
        // minimum width. In the example above the OK button spans 52 to 112, which leaves a gap of
        // 8.
        FOkButton->SetBounds(FCancelButton->GetLeft() - (H / 3 + FButtonWidth), Top, FButtonWidth, H);
        FOkButton->SetAnchors(Anchors);
    }
}

void TcxCustomBlobEdit::SavePopupValue()
{
    Variant Value;
    // A memo hands on its text, so an emptied memo is passed as an empty string and not as Null.
    if (auto* Memo = dynamic_cast<TcxPopupMemo*>(FPopupContent.get()))
        Value = Variant(Memo->GetText());
    else if (FPopupContent)
        Value = FPopupContent->GetEditValue();
    InternalSetEditValue(Value, true);
    SetModifiedAfterEnter(true);
}

void TcxCustomBlobEdit::AssignPictureFromPopup()
{
    auto* Image = dynamic_cast<TcxPopupImage*>(FPopupContent.get());
    if (!Image) return;
    LockEditValueChanging(true);
    auto Unlock = guard::on_exit([this] { LockEditValueChanging(false); });
    auto* Own = static_cast<TcxCustomBlobEditProperties*>(GetProperties());
    if (Own->OnAssignPicture) Own->OnAssignPicture(this, Image->GetPicture());
    // Settings from a repository item have a handler of their own, which runs after the editor's.
    // Comparing the two settings objects keeps one handler from running twice.
    if (GetRepositoryItem() && BlobProperties() != Own && BlobProperties()->OnAssignPicture)
        BlobProperties()->OnAssignPicture(this, Image->GetPicture());
    // DoEditing runs with the modified flag cleared, and the guard then brings the earlier state
    // back. That happens before the value lock is released, as guards run in reverse order.
    SaveModified();
    auto Restore = guard::on_exit([this] { RestoreModified(); });
    SetEditModified(false);
    DoEditing();
}

void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender)
{
    LockChangeEvents(true);
    auto Unlock = guard::on_exit([this] { LockChangeEvents(false); });
    // The result is read before the base method finishes the closing, and a missing window counts
    // as mrNone.
    const int Result = GetPopupWindow() ? GetPopupWindow()->ModalResult : mrNone;
    // DoEditing comes last in the condition, so the editor is asked to enter editing only when
    // there is changed content to store.
    if (FPopupContent && BlobPopupStoresValue(FPopupContent->GetEditModified(), Result, BlobProperties()->AlwaysSaveData) &&
        DoEditing()) {
        SavePopupValue();
        AssignPictureFromPopup();
        // Posting at once needs the setting, an editor that can post and a value that passes
        // validation; otherwise the new value stays in the editor unposted.
        if (BlobProperties()->ImmediatePost && CanPostEditValue() && ValidateEdit(true)) PostEditValue(false);
    }
    TcxCustomPopupEdit::PopupWindowClosed(Sender);
    CalculateViewInfoAtCursor();
}

void RegisterBlobEditProperties()
{
    GetRegisteredEditProperties()->Register(ClassOf<TcxBlobEditProperties>(), "BlobEdit|Represents the BLOB editor");
}

void StartContentEditors()
{
    RegisterMemoProperties();
    InitImageEditor();
    InitBlobEditor();
}

void StopContentEditors()
{
    // Freed in the reverse of the order in which StartContentEditors made them; the memo
    // registration has no counterpart here.
    FreeBlobEditor();
    FreeImageEditor();
}
