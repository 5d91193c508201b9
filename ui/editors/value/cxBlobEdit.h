#pragma once
// The blob editor's settings and how it shows a value outside its popup: a
// kind (text, picture, OLE object, raw data, or resolved from the data), a
// paint style (placeholder texts, an icon, or the text's first line), the
// eight icons, and the rules by which its popup closes and stores a change.

#include "platform/controls/StdCtrls.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxMemo.h"

enum TcxBlobEditKind { bekAuto, bekMemo, bekPict, bekOle, bekBlob };
enum TcxBlobPaintStyle { bpsDefault, bpsIcon, bpsText };

// The eight icons (18 x 16): an empty and a present value of a blob, a text,
// a picture and an OLE object, in that order. The start registers the blob
// editor (for good) and makes them; the stop frees them.
TCustomImageList* BlobIconImages();
void InitBlobEditor();
void FreeBlobEditor();

// The popup's modal result for a key pressed in its content; a key with a
// result is consumed (Key becomes 0). F4 and Alt+Up/Down close as the user
// asked to keep or drop a change by AlwaysSaveData; Esc drops; Ctrl+Enter
// keeps; Enter keeps where EnterCloses.
int GetBlobPopupCloseResult(WORD& Key, TShiftState Shift, bool EnterCloses, bool AlwaysSaveData);
// Whether a closing popup stores its content: only a changed content, and
// then on OK, or on any closing but Cancel when AlwaysSaveData is on.
bool BlobPopupStoresValue(bool ContentModified, int ModalResult, bool AlwaysSaveData);

class TcxCustomBlobEditProperties : public TcxCustomPopupEditProperties {
    LORVANE_CLASS(TcxCustomBlobEditProperties, TcxCustomPopupEditProperties)
public:
    explicit TcxCustomBlobEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    virtual TGraphicClass GetDefaultPictureGraphicClass();
    // bekAuto becomes the kind of the data's field (a blob without data).
    void ResolveBlobEditKind();
    TGraphicClass GetGraphicClass(TObject* Item, int RecordIndex, bool PastingFromClipboard);
    // Empty for Null; the kind's name, or a text's (first line unless FullText).
    String GetDisplayText(const Variant& EditValue, bool FullText = false);

    TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
    bool FiresOwnChangeEvent() override { return false; }
    bool CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2) override;
    uint8_t GetSpecialFeatures() override;
    uint16_t GetSupportedOperations() override;
    bool IsEditValueValid(Variant&, bool) override { return true; }
    bool CanUseDataDisplayText(int RecordIndex) override;
    bool DropsDownOnClick() override { return true; }
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    TcxEditPopupWindowClass GetPopupWindowClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    TcxBlobEditKind GetBlobEditKind() const { return FBlobEditKind; }
    void SetBlobEditKind(TcxBlobEditKind Value);
    TcxBlobPaintStyle GetBlobPaintStyle() const { return FBlobPaintStyle; }
    void SetBlobPaintStyle(TcxBlobPaintStyle Value);
    TGraphicClass GetPictureGraphicClass() const { return FPictureGraphicClass; }
    void SetPictureGraphicClass(TGraphicClass Value);
    String GetPictureGraphicClassName() const;
    // Also writes "IsPictureGraphicClassNameEmpty" while the picture class
    // is none, so that none is not read back as the default class.
    void DefineProperties(TFiler* Filer) override;
    void SetPictureGraphicClassName(const String& Value);

    bool AlwaysSaveData = true;
    bool MemoAutoReplace = false;
    bool MemoWantReturns = true, MemoWantTabs = true, MemoOEMConvert = false, MemoWordWrap = true;
    int MemoMaxLength = 0;
    TEditCharCase MemoCharCase = ecNormal;
    TScrollStyle MemoScrollBars = ssNone;
    bool PictureAutoSize = true;
    String PictureFilter;
    TcxImageTransparency PictureTransparency = gtDefault;
    bool ShowExPopupItems = true;
    bool ShowPicturePopup = true;
    TcxImageAssignPictureEvent OnAssignPicture;
    TcxImageGraphicClassEvent OnGetGraphicClass;

private:
    TcxBlobEditKind FBlobEditKind = bekAuto;
    TcxBlobPaintStyle FBlobPaintStyle = bpsIcon;
    TGraphicClass FPictureGraphicClass = nullptr;
};

class TcxBlobEditProperties : public TcxCustomBlobEditProperties {
    LORVANE_CLASS(TcxBlobEditProperties, TcxCustomBlobEditProperties)
public:
    explicit TcxBlobEditProperties(TPersistent* AOwner);
};

// The text a blob cell shows: FullText gives a text whole; bpsDefault the
// placeholders of a text or a picture; bpsText a text's first line.
String GetBlobDisplayText(const Variant& EditValue, TcxCustomBlobEditProperties* Properties, bool FullText);

class TcxBlobEditViewInfo : public TcxCustomEditViewInfo {
    LORVANE_CLASS(TcxBlobEditViewInfo, TcxCustomEditViewInfo)
public:
    TcxBlobEditViewInfo() = default;
    void InternalPaint(TcxCanvas* ACanvas) override;
    void ShiftBy(int DX, int DY) override;
    bool NeedShowHintEx(TcxCanvas*, const TPoint&, const TRect&, String&, bool&, TRect&) override { return false; }

    String Text;
    TRect TextRect{};
    TcxEditTextFlags DrawTextFlags = 0;
    bool HasPopupWindow = false;
    TRect IconRect{};
    // -1: no icon, the text is drawn.
    int IconIndex = -1;
};

class TcxBlobEditViewData : public TcxCustomEditViewData {
    LORVANE_CLASS(TcxBlobEditViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    void EditValueToDisplayText(const Variant& EditValue, String& Text) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    void GetEditContentSize(TcxCanvas* Canvas, const Variant& EditValue, const TcxEditSizeProperties& SizeProperties,
                            TSize& Size) override;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    virtual void PrepareDrawTextFlags(TcxBlobEditViewInfo* ViewInfo);
    TcxCustomBlobEditProperties* BlobProperties() const;
};

// The icon's place: 18 x 16 centred in the client rectangle.
TRect CalculateBlobIconRect(const TRect& ClientRect);

// ---- the editor --------------------------------------------------------------------------------

class TcxCustomBlobEdit;

// The popup's text: keys that close the popup close it, with the result
// that decides whether the change is stored.
class TcxPopupMemo : public TcxMemo {
public:
    explicit TcxPopupMemo(TComponent* AOwner) : TcxMemo(AOwner) {}
    void KeyDown(WORD& Key, TShiftState Shift) override;
    // The character of a key that closed the popup goes nowhere.
    void KeyPress(char32_t& Key) override;
    TcxCustomBlobEdit* BlobEdit = nullptr;
};

// The popup's picture, closed by the same keys (Enter always closes it).
class TcxPopupImage : public TcxImage {
public:
    explicit TcxPopupImage(TComponent* AOwner) : TcxImage(AOwner) {}
    void KeyDown(WORD& Key, TShiftState Shift) override;
    TcxCustomBlobEdit* BlobEdit = nullptr;
};

// The blob editor's popup: a character typed into the closed editor reaches
// its memo (replacing the text with MemoAutoReplace); a picture or a text
// that may not change drops it.
class TcxBlobEditPopupWindow : public TcxPopupEditPopupWindow {
public:
    explicit TcxBlobEditPopupWindow(TWinControl* AOwnerControl) : TcxPopupEditPopupWindow(AOwnerControl) {}
    void ForwardChar(char32_t Key) override;
};

// A text or a picture edited in a popup (a memo or a picture editor made at
// the first opening and kept); OLE objects and raw data open no popup.
class TcxCustomBlobEdit : public TcxCustomPopupEdit {
    LORVANE_CLASS(TcxCustomBlobEdit, TcxCustomPopupEdit)
public:
    ~TcxCustomBlobEdit() override;

    TcxCustomBlobEditProperties* BlobProperties()
    {
        return static_cast<TcxCustomBlobEditProperties*>(TcxCustomEdit::GetActiveProperties());
    }
    // The class of a new picture: the settings', a bitmap when pasting.
    TGraphicClass GetGraphicClass(bool PastingFromClipboard);
    // The memo or picture editor of the popup (nullptr before the first opening).
    TcxCustomEdit* GetPopupContent() const { return FPopupContent.get(); }
    // A key in the popup's content: sets the popup's modal result, and a
    // key that closes the popup is consumed.
    void PopupContentKeyDown(WORD& Key, TShiftState Shift, bool EnterCloses);

    // The text is a memo value's alone: empty for a picture or raw data,
    // which take no text either (InternalSetText answers false).
    void InternalGetText(String& Text) override;
    bool InternalSetText(const String& Text) override;
    void SetTextAsUser(const String& Text) override;
    // There is no window edit text to bring up to date: the value is shown
    // as an icon or a placeholder the view paints, and edited in the popup.
    void SynchronizeDisplayValue() override;
    void SynchronizeEditValue() override;
    bool IsInnerEditShown() override { return false; }
    // What the settings give the popup's content goes on to it while shown:
    // a picture's class, a text's input method.
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomPopupEdit::PropertiesChanged;

    void DoInitPopup() override;
    TWinControl* GetPopupFocusedControl() override;
    void GetPopupContentSize(TSize& Size) override;
    void PreparePopupWindow() override;
    // The popup's buttons: Cancel (Close when nothing may change) and OK
    // (none then); nullptr before the first opening.
    TcxButton* GetCancelButton() const { return FCancelButton.get(); }
    TcxButton* GetOkButton() const { return FOkButton.get(); }

    TcxImageEditGraphicClassEvent GraphicClassEvent;

protected:
    TcxCustomBlobEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void PopupWindowClosed(TObject* Sender) override;
    // The shown popup's text takes the editor's colour, and its text and
    // buttons the editor's font, as they did when it opened.
    void HandleColorChange() override;
    void CMFontChanged(TMessage& Message) override;

private:
    void InitializePopupContent();
    void DestroyPopupControls();
    template <typename T>
    T* CreatePopupControl();
    void SavePopupValue();
    void AssignPictureFromPopup();
    void CreatePopupButtons();
    void PreparePopupButton(std::unique_ptr<TcxButton>& Button, const String& Caption, int Result);
    // The content changed: now there is something to keep.
    void PopupContentChanged();
    // Ends the popup with Result, as a closing key does.
    void ClosePopupWith(int Result);
    // The popup's text in the editor's colour, or in its font.
    void ColorPopupMemo(TcxPopupMemo* Memo);
    void FontPopupMemo(TcxPopupMemo* Memo);

    std::unique_ptr<TcxCustomEdit> FPopupContent;
    std::unique_ptr<TcxButton> FCancelButton, FOkButton;
    int FButtonWidth = 0, FButtonHeight = 0;
};

class TcxBlobEdit : public TcxCustomBlobEdit {
    LORVANE_CLASS(TcxBlobEdit, TcxCustomBlobEdit)
public:
    explicit TcxBlobEdit(TComponent* AOwner);
    TcxBlobEditProperties* GetProperties() const
    {
        return static_cast<TcxBlobEditProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxBlobEditProperties* Value) { GetProperties()->Assign(Value); }
};

// The blob editor's registration with the editor-properties registry.
void RegisterBlobEditProperties();

// The memo, picture and blob editors' start: their registrations (which stay
// for the program's life) and the menu glyphs and blob icons, which the stop
// frees.
void StartContentEditors();
void StopContentEditors();
