#pragma once
// The picture editor: its value is the bytes of a graphic (a BMP, ICO, WMF or
// EMF, or JPEG stream, optionally behind the 8-byte header of a graphic field),
// shown stretched, centred or at its size; the user cuts, copies, pastes,
// deletes, loads and saves it through the keys and a context menu. A value
// that cannot be read as a picture is kept as it is and shown as unreadable.

#include <initializer_list>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "ui/foundation/cxEdit.h"

class TPopupMenu;
class TMenuItem;
class TCustomImageList;
class TImageList;

enum TcxPopupMenuItem { pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave, pmiCustom };
using TcxPopupMenuItems = Set<TcxPopupMenuItem>;
enum TcxImageTransparency { gtDefault, gtOpaque, gtTransparent };

using TcxImageAssignPictureEvent = std::function<void(TObject* Sender, TPicture* Picture)>;
using TcxImageGraphicClassEvent = std::function<void(TObject* AItem, int ARecordIndex, bool APastingFromClipboard,
                                                     TGraphicClass& AGraphicClass)>;
using TcxImageEditGraphicClassEvent =
    std::function<void(TObject* Sender, bool APastingFromClipboard, TGraphicClass& AGraphicClass)>;

// ---- values ------------------------------------------------------------------------------------

// Where the graphic stream of a stored value begins: 8 behind a graphic
// field's header (count 1, type 0x0100, the length of what follows), else 0.
int GraphicStreamOffset(const String& Bytes);
// Reads Value into Picture: a non-string value or an empty stream empties it;
// a stream is read as GraphicClass (a bitmap without one). Answers false, with
// the picture emptied, when the bytes are not a picture of that class.
bool LoadPictureFromValue(TPicture* Picture, TGraphicClass GraphicClass, const Variant& Value);
// The bytes the picture's graphic writes; empty for no picture.
String SavePictureToValue(TPicture* Picture);
// The largest rectangle of the aspect Width : Height at R's top-left inside R.
TRect FitRectProportionally(const TRect& R, int Width, int Height);

// The first graphic class (a bitmap); nullptr when there is none.
TGraphicClass FirstGraphicClass();
// The class a stored name selects: nullptr for "", the graphic class of that
// name without regard to case, and Current for a name of no class.
TGraphicClass GraphicClassByName(const String& Name, TGraphicClass Current);
// The class of a new picture: the chosen one, else a bitmap when pasting.
TGraphicClass ChosenOrPastedGraphicClass(TGraphicClass Chosen, bool PastingFromClipboard);
// The program's bitmaps of those names, in one list of the first one's size,
// Mask showing what lies beneath.
std::unique_ptr<TImageList> LoadResourceImageList(std::initializer_list<const char*> Names, TColor Mask);

// The six menu glyphs (cut, copy, paste, delete, load, save). The start
// registers the picture editor (for good) and makes them; the stop frees them.
TCustomImageList* ImageMenuImages();
void InitImageEditor();
void FreeImageEditor();

// ---- settings ------------------------------------------------------------------------------------

class TcxPopupMenuLayout : public TPersistent {
    LORVANE_CLASS(TcxPopupMenuLayout, TPersistent)
public:
    TcxPopupMenuLayout() = default;
    ~TcxPopupMenuLayout() override;
    void Assign(TPersistent* Source) override;

    TcxPopupMenuItems MenuItems{pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
    String CustomMenuItemCaption;
    // Made empty on first reading; nullptr frees it.
    virtual TBitmap* GetCustomMenuItemGlyph();
    void SetCustomMenuItemGlyph(TBitmap* Value);
    bool HasCustomMenuItemGlyph() const { return FGlyph != nullptr; }

private:
    std::unique_ptr<TBitmap> FGlyph;
};

class TcxCustomImageProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(TcxCustomImageProperties, TcxCustomEditProperties)
public:
    explicit TcxCustomImageProperties(TPersistent* AOwner);
    ~TcxCustomImageProperties() override;
    void Assign(TPersistent* Source) override;

    virtual TGraphicClass GetDefaultGraphicClass();
    // The class of a picture read or pasted in a cell (Item and RecordIndex
    // name it; both empty for a stand-alone editor).
    virtual TGraphicClass GetGraphicClass(TObject* Item, int RecordIndex, bool PastingFromClipboard);

    bool CanValidate() override { return true; }
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    uint8_t GetSpecialFeatures() override { return TcxCustomEditProperties::GetSpecialFeatures() | 1; }
    uint16_t GetSupportedOperations() override { return TcxCustomEditProperties::GetSupportedOperations() | 0x6; }
    bool CanResetEditValue() override { return true; }
    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error, IcxEditValidation* Edit) override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    // Empty for Null, else Caption.
    String GetDisplayText(const Variant& EditValue);

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetCenter() const { return FCenter; }
    void SetCenter(bool Value);
    TGraphicClass GetGraphicClassValue() const { return FGraphicClass; }
    void SetGraphicClass(TGraphicClass Value);
    // The class's name ("" for none); a name not among the graphic classes
    // changes nothing, letter case does not count.
    String GetGraphicClassName() const;
    void SetGraphicClassName(const String& Value);
    // Also writes "IsGraphicClassNameEmpty" while the picture class is
    // none, so that none is not read back as the default class.
    void DefineProperties(TFiler* Filer) override;
    TcxImageTransparency GetGraphicTransparency() const { return FGraphicTransparency; }
    void SetGraphicTransparency(TcxImageTransparency Value);
    TcxPopupMenuLayout* GetPopupMenuLayout() const { return FPopupMenuLayout.get(); }
    void SetPopupMenuLayout(TcxPopupMenuLayout* Value) { FPopupMenuLayout->Assign(Value); }
    bool GetShowFocusRect() const { return FShowFocusRect; }
    void SetShowFocusRect(bool Value);
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);

    String CustomFilter;
    int DefaultInplaceImageHeight = 15;
    TcxImageAssignPictureEvent OnAssignPicture;
    TNotifyEvent OnCustomClick;
    TcxImageGraphicClassEvent OnGetGraphicClass;

private:
    template <typename T>
    void Store(T& Field, const T& Value);
    String FCaption;
    bool FCenter = true;
    TGraphicClass FGraphicClass = nullptr;
    TcxImageTransparency FGraphicTransparency = gtDefault;
    std::unique_ptr<TcxPopupMenuLayout> FPopupMenuLayout;
    bool FShowFocusRect = true;
    bool FStretch = false;
};

class TcxImageProperties : public TcxCustomImageProperties {
    LORVANE_CLASS(TcxImageProperties, TcxCustomImageProperties)
public:
    explicit TcxImageProperties(TPersistent* AOwner);
};

// ---- view data and view info ---------------------------------------------------------------------

class TcxImageViewInfo : public TcxCustomEditViewInfo {
    LORVANE_CLASS(TcxImageViewInfo, TcxCustomEditViewInfo)
public:
    TcxImageViewInfo();
    ~TcxImageViewInfo() override;
    void InternalPaint(TcxCanvas* ACanvas) override;
    bool NeedsRepaintOnStateChange() const override { return !Picture || !Picture->GetGraphic(); }
    void ShiftBy(int DX, int DY) override;

    // The picture drawn: the editor's, or one of the view info's own.
    TPicture* Picture = nullptr;
    // A picture of the view info's own (made on first use).
    TPicture* OwnPicture();
    // The value held bytes that are no picture: drawn crossed out.
    bool Unreadable = false;
    String Caption;
    bool Center = true;
    bool Stretch = false;
    bool ShowFocusRect = false;
    TPoint ScrollOffset{0, 0};
    TRect ClientRect{};

private:
    void DrawPicture(TcxCanvas* Canvas, const TRect& R);
    std::unique_ptr<TPicture> FOwnPicture;
};

class TcxImageViewData : public TcxCustomEditViewData {
    LORVANE_CLASS(TcxImageViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void EditValueToDrawValue(TcxCanvas* Canvas, const Variant& EditValue, TcxCustomEditViewInfo* ViewInfo) override;
    void CalculateEditContentSize(TcxCanvas* Canvas, const Variant& Value, const TcxEditSizeProperties& SizeProperties,
                                  TSize& Size) override;
    TcxCustomImageProperties* ImageProperties() const;
    // The cell's item and record, for the class of its picture.
    TObject* Item = nullptr;
    int RecordIndex = -1;
};

// ---- the editor ------------------------------------------------------------------------------------

class TcxCustomImage : public TcxCustomEdit {
    LORVANE_CLASS(TcxCustomImage, TcxCustomEdit)
public:
    explicit TcxCustomImage(TComponent* AOwner);
    ~TcxCustomImage() override;

    virtual bool CanPasteFromClipboard();
    virtual void DoCustomClick();
    virtual TGraphicClass GetGraphicClass(bool PastingFromClipboard);

    void CopyToClipboard() override;
    void CutToClipboard() override;
    void PasteFromClipboard() override;
    void Clear() override;
    void GetEditValueInto(Variant& Value) override;
    void InternalSetEditValue(const Variant& Value, bool ValidateEditValue) override;
    bool EditValueStored() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomEdit::PropertiesChanged;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    bool CanAutoWidth() override { return true; }

    void ExecuteMenuCommand(TcxPopupMenuItem Command);
    void LoadFromFile();
    void SaveToFile();
    TPicture* GetPicture() const { return FPicture.get(); }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }
    // The stored value could not be read as a picture: it is kept as it was.
    bool IsValueUnreadable() const { return FUnreadable; }
    // The context menu once built (nullptr before the first right click).
    TPopupMenu* GetImagePopupMenu() const { return FPopupMenu; }
    TcxCustomImageProperties* ImageProperties()
    {
        return static_cast<TcxCustomImageProperties*>(GetActiveProperties());
    }

    UINT ClipboardFormat;
    TcxImageEditGraphicClassEvent OnGetGraphicClass;

protected:
    TcxCustomImage(TComponent* AOwner, const TcxEditClasses& Classes);
    void InitializeViewData(TcxCustomEditViewData* ViewData) override;
    void DoContextPopup(TPoint MousePos, bool& Handled) override;

private:
    void InitializeImage();
    void PictureChanged(TObject* Sender);
    void BuildPopupMenu();
    void UpdatePopupMenu();
    // Runs F as a change the user makes.
    template <typename F>
    void AsUser(F Fire);

    std::unique_ptr<TPicture> FPicture;
    TPopupMenu* FPopupMenu = nullptr;
    bool FDialogOpen = false;
    bool FInternalSetting = false;
    bool FUnreadable = false;
    Variant FUnreadableValue;
};

class TcxImage : public TcxCustomImage {
    LORVANE_CLASS(TcxImage, TcxCustomImage)
public:
    explicit TcxImage(TComponent* AOwner);
    TcxImageProperties* GetProperties() const
    {
        return static_cast<TcxImageProperties*>(TcxCustomEdit::GetProperties());
    }
    void SetProperties(TcxImageProperties* Value) { GetProperties()->Assign(Value); }
};

// The picture editor's registration with the editor-properties registry.
void RegisterImageProperties();
