#pragma once
// The link editor: a text editor whose text is a web or mail link, drawn
// underlined in the link colour. Validation puts the prefix in front of a
// text that lacks it; a double click (or a single one), the start shortcut or
// the program's own handler opens it.

#include "platform/controls/Menus.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxEditStyle.h"

class TcxCustomHyperLinkEdit;

class TcxCustomHyperLinkEditProperties : public TcxCustomTextEditProperties {
    LORVANE_CLASS(TcxCustomHyperLinkEditProperties, TcxCustomTextEditProperties)
public:
    explicit TcxCustomHyperLinkEditProperties(TPersistent* AOwner);
    void Assign(TPersistent* Source) override;

    // Link is Text, or Prefix followed by the trimmed Text when that does not
    // already begin with Prefix (letter case counts).
    void AddPrefix(const String& Text, String& Link);
    // Fires OnStartClick; answers whether a handler took the opening.
    bool DoStartClick(TcxCustomHyperLinkEdit* Edit);

    void ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                              IcxEditValidation* Edit) override;
    uint16_t GetSupportedOperations() override;
    TcxCustomEditClass GetEditClass() const override;
    TClass GetViewInfoClass() const override;
    // Prefix as the stream property "Prefix", stored when it is not the
    // localized default.
    void DefineProperties(TFiler* Filer) override;

    bool AutoComplete = true;
    String Prefix;
    // Ctrl+Enter unless set otherwise.
    TShortCut StartKey = 16397;
    TNotifyEvent OnStartClick;
    TColor GetLinkColor() const { return FLinkColor; }
    void SetLinkColor(TColor Value);
    bool GetSingleClick() const { return FSingleClick; }
    void SetSingleClick(bool Value);

private:
    TColor FLinkColor = clBlue;
    bool FSingleClick = false;
};

class TcxHyperLinkEditProperties : public TcxCustomHyperLinkEditProperties {
    LORVANE_CLASS(TcxHyperLinkEditProperties, TcxCustomHyperLinkEditProperties)
public:
    explicit TcxHyperLinkEditProperties(TPersistent* AOwner);
};

// The link's look: the link colour of the editor's settings, underlined.
class TcxHyperLinkStyle : public TcxEditStyle {
    LORVANE_CLASS(TcxHyperLinkStyle, TcxEditStyle)
public:
    using TcxEditStyle::TcxEditStyle;
    TColor GetTextColor() const override;
    TFontStyles GetTextStyle() const override;
};

// A link drawn where no editor shows it (a grid or vertical-grid cell): the
// text underlined in the link colour, a selected cell's text in its own
// colour; with SingleClick the whole cell is the hot part a click opens.
class TcxHyperLinkEditViewInfo : public TcxCustomTextEditViewInfo {
    LORVANE_CLASS(TcxHyperLinkEditViewInfo, TcxCustomTextEditViewInfo)
public:
    TcxHyperLinkEditViewInfo() = default;
    bool HasHotButton() const override;
    bool IsHotTrackPoint(const TPoint& P) const override;
    void PrepareTextFont(TCanvas* Canvas) override;

private:
    bool SingleClick() const;
};

// Whether a link may go to the desktop's opener: web, file-transfer and mail
// links only, so that a typed path or program name never runs.
bool IsOpenableLink(const String& Link);

class TcxCustomHyperLinkEdit : public TcxCustomTextEdit {
    LORVANE_CLASS(TcxCustomHyperLinkEdit, TcxCustomTextEdit)
public:
    TcxCustomHyperLinkEditProperties* ActiveLinkProperties()
    {
        return static_cast<TcxCustomHyperLinkEditProperties*>(GetActiveProperties());
    }
    TcxCustomHyperLinkEditProperties* OwnLinkProperties() const
    {
        return static_cast<TcxCustomHyperLinkEditProperties*>(GetProperties());
    }

    virtual void OpenLink();
    void SelectAll() override;
    void PropertiesChanged(TObject* Sender) override;
    using TcxCustomTextEdit::PropertiesChanged;
    void KeyDown(WORD& Key, TShiftState Shift) override;

protected:
    TcxCustomHyperLinkEdit(TComponent* AOwner, const TcxEditClasses& Classes);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter(TControl* AControl) override;
    void MouseLeave(TControl* AControl) override;
    void ActivateByMouse(TShiftState Shift, int X, int Y, TcxCustomEditData*& EditData) override;

private:
    bool InTextArea(int X, int Y) const;
    void SetLinkCursor(TCursor Value);
    TCursor FSavedCursor = crDefault;
};

class TcxHyperLinkEdit : public TcxCustomHyperLinkEdit {
    LORVANE_CLASS(TcxHyperLinkEdit, TcxCustomHyperLinkEdit)
public:
    explicit TcxHyperLinkEdit(TComponent* AOwner);
    TcxHyperLinkEditProperties* GetProperties() const
    {
        return static_cast<TcxHyperLinkEditProperties*>(TcxCustomEdit::GetProperties());
    }
};
