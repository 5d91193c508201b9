#pragma once
// Group boxes and button groups: where a group box puts its caption, the
// items of a button group, and how the group arranges its buttons in columns
// and moves the focus among them with the arrow keys.

#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/win/WinTypes.h"
#include "ui/foundation/cxEdit.h"

// Where the caption sits: 0..2 on top, 3..5 at the bottom, 6..8 on the left
// and 9..11 on the right (written turned), 12 in the middle.
enum TcxCaptionAlignment {
    alTopLeft, alTopCenter, alTopRight, alBottomLeft, alBottomCenter, alBottomRight, alLeftTop, alLeftCenter,
    alLeftBottom, alRightTop, alRightCenter, alRightBottom, alCenterCenter
};

bool IsVerticalCaption(TcxCaptionAlignment Alignment);

// The caption's rectangle in a group box of Width x Height whose caption
// text takes Text (width, height) in the caption font, with room for a
// shadow of 3 pixels on the right and bottom when Shadow. An empty caption
// (Text 0 x 0) has the empty rectangle. Left captions keep clear of the
// shadow; right ones do not.
TRect GroupBoxCaptionRect(TcxCaptionAlignment Alignment, int Width, int Height, TSize Text, bool Shadow);

// One button of a button group.
class TcxButtonGroupItem : public TCollectionItem {
    LORVANE_CLASS(TcxButtonGroupItem, TCollectionItem)
public:
    explicit TcxButtonGroupItem(TCollection* Collection);
    void Assign(TPersistent* Source) override;

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int GetTag() const { return FTag; }
    void SetTag(int Value);

private:
    String FCaption;
    bool FEnabled = true;
    int FTag = 0;
};

// The items of a button group, owned by its properties.
class TcxButtonGroupItems : public TOwnedCollection {
public:
    TcxButtonGroupItems(TPersistent* AOwner, TCollectionItemClass ItemClass) : TOwnedCollection(AOwner, ItemClass) {}
    TcxButtonGroupItem* GetItem(int Index) const { return static_cast<TcxButtonGroupItem*>(TCollection::GetItem(Index)); }
    TcxButtonGroupItem* Add() { return static_cast<TcxButtonGroupItem*>(TCollection::Add()); }
    // The check items' view: the caption of an item.
    String GetCaption(int Index) const { return GetItem(Index)->GetCaption(); }

protected:
    // Any change of the items is a change of the settings that own them.
    void Update(TCollectionItem* Item) override;
};

// The columns of a group of ItemCount buttons for Columns asked: at most one
// per item, and so balanced that no column stays empty (5 items in 3 columns
// take 3, 4 items take 2). 1 without items.
int ButtonGroupColumnCount(int Columns, int ItemCount);
// The rows the items fill, top to bottom and then column by column.
int ButtonGroupRowCount(int ItemCount, int ColumnCount);

// What the group's buttons lie in: the width correction of the client area,
// the spacing between columns and the margin left of the first column.
struct TcxButtonGroupMetrics {
    int ClientWidthCorrection = 0;
    int ColumnSpacing = 0;
    int LeftMargin = 0;
    // Width every button takes beside its glyph and caption, width the group
    // takes once, and the glyph's size: what the group's natural size adds up.
    int CaptionOffset = 0;
    int GlyphOffset = 0;
    TSize GlyphSize{};
};

// The bounds of each button inside Bounds less the frame's Extent (left,
// top, right and bottom widths): item i in column i / rows and row i % rows,
// the rows centred in the height left over.
std::vector<TRect> ButtonGroupLayout(const TRect& Bounds, const TRect& Extent, const TcxButtonGroupMetrics& Metrics,
                                     int ItemCount, int ColumnCount);

// The button an arrow key moves the focus to from the button Index of a
// group of Count buttons in Rows rows (the last column may be shorter): Left
// and Right one column across, Up and Down one row within the column. -1
// when the key leads nowhere (then the key is not the group's).
int ButtonGroupArrowTarget(int Index, WORD Key, int Count, int Rows);

// ---- the group box window ------------------------------------------------------------------

class TcxCustomGroupBox;

class TcxCustomGroupBoxProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(TcxCustomGroupBoxProperties, TcxCustomEditProperties)
public:
    explicit TcxCustomGroupBoxProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;
};

// One button of a group drawn as part of the group's picture: its bounds,
// state, painter kind (ButtonStyle) and theme state come from the group's
// view data; the glyph and text rectangles from the drawing.
class TcxGroupBoxButtonViewInfo : public TcxEditButtonViewInfo {
    LORVANE_CLASS(TcxGroupBoxButtonViewInfo, TcxEditButtonViewInfo)
public:
    TcxGroupBoxButtonViewInfo() = default;
    void Assign(TPersistent* Source) override;
    int Column = 0, Row = 0;
    TRect GlyphRect{};
    TRect TextRect{};
};

// The frame, the caption and where they are.
class TcxGroupBoxViewInfo : public TcxCustomEditViewInfo {
    LORVANE_CLASS(TcxGroupBoxViewInfo, TcxCustomEditViewInfo)
public:
    void InternalPaint(TcxCanvas* ACanvas) override;
    void ShiftBy(int DX, int DY) override;
    void Assign(TObject* Source) override;
    TClass GetButtonViewInfoClass() const override { return ClassOf<TcxGroupBoxButtonViewInfo>(); }
    TcxGroupBoxButtonViewInfo* GroupButton(int Index) const
    {
        return static_cast<TcxGroupBoxButtonViewInfo*>(GetButton(Index));
    }

    TcxCaptionAlignment Alignment = alTopLeft;
    String Caption;
    TRect CaptionRect{};
    TFont* CaptionFont = nullptr;
    UINT CaptionFlags = 0;
    // Half the caption's text height: where the frame's caption side runs.
    int CaptionMiddle = 0;
    int GlyphSide = 0;

protected:
    void PaintFrame(TcxCanvas* ACanvas);
    void PaintCaption(TcxCanvas* ACanvas);
};

class TcxGroupBoxViewData : public TcxCustomEditViewData {
    LORVANE_CLASS(TcxGroupBoxViewData, TcxCustomEditViewData)
public:
    using TcxCustomEditViewData::TcxCustomEditViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    void GetBorderExtent(TRect& R) override;
    void GetClientExtent(TcxCanvas* Canvas, TcxCustomEditViewInfo* ViewInfo, TRect& R) override;
    bool HasShadow() override;
    TcxContainerStateFlags GetContainerState(const TRect& Bounds, const TPoint& MousePos,
                                             TcxContainerMouseButton Button, TShiftState Shift,
                                             bool IsMouseEvent) override;

protected:
    TcxCustomGroupBox* GroupBox() const;
    // The text height of "Qq" in the caption font; 0 without a group box.
    int CaptionTextHeight() const;
};

// A captioned frame that holds other controls.
class TcxCustomGroupBox : public TcxCustomEdit {
    LORVANE_CLASS(TcxCustomGroupBox, TcxCustomEdit)
public:
    TcxCaptionAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TcxCaptionAlignment Value);
    // The caption as drawn: turned for side captions, in a TrueType face.
    TFont* GetCaptionFont() const { return FCaptionFont.get(); }
    // The text shown: side captions lose their accelerator marks.
    const String& GetCaptionText() const { return FCaptionText; }
    // The caption text's size (width along the text) in the upright caption font.
    TSize MeasureCaption() const;
    // The height of "Qq" in the upright caption font: the frame's caption
    // side runs through its middle, and children keep below it.
    int GetCaptionTextHeight() const;

    bool CanFocusOnClick() override { return false; }
    bool DefaultParentColor() const override { return true; }
    bool TabOrderIncludesChildren() const override { return true; }
    void GetWindowShapeBounds(TRect& R) override;
    void ContainerStyleChanged(TObject* Sender) override;
    bool IsSelectingFirst() const { return FSelectingFirst; }

protected:
    TcxCustomGroupBox(TComponent* AOwner, const TcxEditClasses& Classes);
    void CMDialogChar(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    bool CanAutoSize(int&, int&) override { return false; }
    void UpdateCaption();

private:
    void SelectUprightCaptionFont(TcxCanvas* Canvas, TFont* Upright) const;
    TcxCaptionAlignment FAlignment = alTopLeft;
    std::unique_ptr<TFont> FCaptionFont;
    String FCaptionText;
    bool FSelectingFirst = false;
};

class TcxGroupBox : public TcxCustomGroupBox {
    LORVANE_CLASS(TcxGroupBox, TcxCustomGroupBox)
public:
    explicit TcxGroupBox(TComponent* AOwner);
};

// The classes of a group box kind with the given settings and view info.
TcxEditClasses GroupBoxClasses(TClass PropertiesClass, TClass ViewInfoClass);

// ---- the button group window ---------------------------------------------------------------

class TcxCustomButtonGroupProperties : public TcxCustomGroupBoxProperties {
    LORVANE_CLASS(TcxCustomButtonGroupProperties, TcxCustomGroupBoxProperties)
public:
    explicit TcxCustomButtonGroupProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;
    uint8_t GetSpecialFeatures() override { return TcxCustomGroupBoxProperties::GetSpecialFeatures() | 2; }
    uint16_t GetSupportedOperations() override { return FItems->GetCount() > 0 ? 1455 : 1423; }
    TcxCustomEditViewData* CreateViewData(TcxCustomEditStyle* Style, bool InPlaceMode, bool Flag = false) override;

    // The columns the buttons fill: as many as asked, at most one per item,
    // and none left empty.
    virtual int GetColumnCount();
    int GetRowCount() { return ButtonGroupRowCount(FItems->GetCount(), GetColumnCount()); }

    int GetColumns() const { return FColumns; }
    // Below 1 is 1.
    void SetColumns(int Value);
    TcxButtonGroupItems* GetItems() const { return FItems.get(); }
    void SetItems(TcxButtonGroupItems* Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);

protected:
    // A kind with items of its own class hands them in.
    TcxCustomButtonGroupProperties(TPersistent* AOwner, TcxButtonGroupItems* Items);

private:
    int FColumns = 1;
    std::unique_ptr<TcxButtonGroupItems> FItems;
    bool FWordWrap = false;
};

// Where each button stands, and the group drawn as one picture with its
// buttons (a grid cell, a copy painted for another record).
class TcxButtonGroupViewInfo : public TcxGroupBoxViewInfo {
    LORVANE_CLASS(TcxButtonGroupViewInfo, TcxGroupBoxViewInfo)
public:
    void ShiftBy(int DX, int DY) override;
    void Assign(TObject* Source) override;
    void InternalPaint(TcxCanvas* ACanvas) override;
    // One button: its glyph, then its caption beside it.
    void InternalDrawButton(TcxCanvas* Canvas, int Index) override;
    virtual void DrawButtonCaption(TcxCanvas*, int) {}
    virtual void DrawButtonGlyph(TcxCanvas*, int) {}
    virtual TSize GetGlyphSize(int) const { return TSize{0, 0}; }
    virtual bool IsButtonGlyphTransparent(int) const { return false; }
    // The button whose bounds hold P; -1 for none.
    int ButtonAt(const TPoint& P) const;

    std::vector<TRect> ButtonRects;
    // The item of the value shown, -1 for none.
    int ItemIndex = -1;
    bool WordWrap = false;
};

class TcxButtonGroupViewData : public TcxGroupBoxViewData {
    LORVANE_CLASS(TcxButtonGroupViewData, TcxGroupBoxViewData)
public:
    using TcxGroupBoxViewData::TcxGroupBoxViewData;
    void Calculate(TcxCanvas* Canvas, const TRect& Bounds, const TPoint& MousePos, TcxContainerMouseButton Button,
                   TShiftState Shift, TcxCustomEditViewInfo* ViewInfo, bool IsMouseEvent) override;
    virtual void CalculateButtonPositions(TcxCanvas* Canvas, const TRect& Bounds, TcxButtonGroupViewInfo* ViewInfo);
    // States, painter kinds, captions and colours of the buttons.
    virtual void CalculateButtonViewInfos(const TPoint& MousePos, TcxContainerMouseButton Button,
                                          TcxButtonGroupViewInfo* ViewInfo);
    virtual TcxButtonGroupMetrics GetButtonMetrics() { return TcxButtonGroupMetrics{}; }
    // What every button adds around its glyph and caption: nothing here.
    virtual TRect GetButtonExtent() { return TRect(); }
    // The theme state of a native button; nothing here.
    virtual void CalculateButtonNativeState(TcxButtonGroupViewInfo*, int) {}
    // Native buttons: the look-and-feel asks for them and the theme has buttons.
    static bool ButtonsUseNativeStyle(TcxLookAndFeel* LookAndFeel);

protected:
    // The painter kind of every button: the look-and-feel's kind in a cell,
    // the border style otherwise.
    TcxEditButtonStyle ButtonPainterKind();
};

// A group box with one child button per item, in columns.
class TcxCustomButtonGroup : public TcxCustomGroupBox {
    LORVANE_CLASS(TcxCustomButtonGroup, TcxCustomGroupBox)
public:
    ~TcxCustomButtonGroup() override;
    TcxCustomButtonGroupProperties* GetActiveProperties()
    {
        return static_cast<TcxCustomButtonGroupProperties*>(TcxCustomEdit::GetActiveProperties());
    }
    int GetButtonCount() const { return static_cast<int>(FButtons.size()); }
    TWinControl* GetButton(int Index) const { return FButtons.at(Index); }
    // The button with the focus, -1 for none.
    int GetFocusedButtonIndex() const;

    virtual void ArrangeButtons();
    // The device context button Index draws on.
    virtual HDC GetButtonDC(int Index);
    virtual TWinControl* CreateButton() = 0;
    virtual void InitializeButton(TWinControl* Button);
    virtual void SynchronizeButtonCount(int Count);
    virtual void UpdateButtonsStyle();
    virtual void SynchronizeButtons();

    void DoEditKeyDown(WORD& Key, TShiftState Shift) override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomEdit::PropertiesChanged;
    bool RefreshContainer(const TPoint& P, TcxContainerMouseButton Button, TShiftState Shift,
                          bool IsMouseEvent) override;
    bool IsContainerFocused() override;
    void ContainerStyleChanged(TObject* Sender) override;
    void EnabledChanged() override;

    // A click that starts editing a cell reaches the button under it.
    void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData) override;
    // Every child but the group's own buttons.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

protected:
    TcxCustomButtonGroup(TComponent* AOwner, const TcxEditClasses& Classes);
    void CreateHandle() override;
    void Loaded() override;

private:
    std::vector<TWinControl*> FButtons;
    bool FSynchronizing = false;
};
