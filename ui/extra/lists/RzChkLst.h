#pragma once
// A list box whose items each carry a three-state check box and an enabled
// flag. The texts live in the list box; the states live beside them in the
// check list's own item list, kept in step item by item.

#include <memory>
#include <vector>

#include "ui/extra/lists/RzListBox.h"

struct TPacket {
    TCheckBoxState State = cbUnchecked;
    bool Enabled = true;
};

class TRzCheckList;

// The check list's items: every call goes through the list box's messages,
// and one packet per item follows each insertion, deletion and move.
class TRzCheckListStrings : public TStrings {
public:
    explicit TRzCheckListStrings(TRzCheckList* CheckList) : FCheckList(CheckList) {}

    String Get(int Index) const override;
    void Put(int Index, const String& S) override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    int GetCount() const override;
    int Add(const String& S) override;
    int AddObject(const String& S, TObject* AObject) override;
    void Insert(int Index, const String& S) override;
    void InsertObject(int Index, const String& S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    void Exchange(int Index1, int Index2) override;
    void Move(int CurIndex, int NewIndex) override;
    // From another check list's items the flags come along; from any other
    // list a line "&E S text" (E 0 or 1, S 0 to 2) gives its flags and text.
    void AddStrings(TStrings* Strings) override;
    // One line per item: "&", enabled digit, blank, state digit, blank, text.
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;

    TPacket& PacketAt(int Index);
    const TPacket& PacketAt(int Index) const;

    // Besides the texts ("Strings"), a form stream keeps the items' flags as
    // the lists "ItemEnabled" (Booleans) and "ItemState" (0 unchecked, 1
    // checked, 2 grayed), one entry per item, while there are items.
    void DefineProperties(TFiler* Filer) override;

protected:
    void SetUpdateState(bool Updating) override;

private:
    int InsertAt(int Index, const String& S, bool Append);
    // Adds one line in the saved form, or as it is when it is not in that form.
    int AddLine(const String& Line, TObject* AObject);
    TRzCheckList* FCheckList;
    std::vector<TPacket> FPackets;
};

using TStateChangingEvent = std::function<void(TObject* Sender, int Index, TCheckBoxState NewState, bool& AllowChange)>;
using TStateChangeEvent = std::function<void(TObject* Sender, int Index, TCheckBoxState NewState)>;

class TRzCheckList : public TRzCustomTabbedListBox {
    LORVANE_CLASS(TRzCheckList, TRzCustomTabbedListBox)
public:
    explicit TRzCheckList(TComponent* AOwner);
    ~TRzCheckList() override;

    TRzCheckListStrings* GetItems() const { return FItems.get(); }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    void Clear() { FItems->Clear(); }
    void AddItem(const String& Text, TObject* AObject) { FItems->AddObject(Text, AObject); }

    virtual void ToggleItemState();
    virtual bool GetItemChecked(int Index) const;
    virtual void SetItemChecked(int Index, bool Value);
    virtual bool GetItemEnabled(int Index) const;
    virtual void SetItemEnabled(int Index, bool Value);
    virtual TCheckBoxState GetItemState(int Index) const;
    virtual void SetItemState(int Index, TCheckBoxState Value);

    bool GetAllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
    int GetGlyphWidth() const { return FGlyphWidth; }
    int GetGlyphHeight() const { return FGlyphHeight; }
    TBitmap* GetCustomGlyphs() const { return FCustomGlyphs.get(); }
    // Six frames side by side: unchecked, checked, grayed; then the same disabled.
    void SetCustomGlyphs(TBitmap* Value);
    bool GetUseCustomGlyphs() const { return FUseCustomGlyphs; }
    void SetUseCustomGlyphs(bool Value);
    TColor GetHighlightColor() const { return FHighlightColor; }
    void SetHighlightColor(TColor Value);
    TColor GetItemFillColor() const { return FItemFillColor; }
    void SetItemFillColor(TColor Value);
    TColor GetItemFocusColor() const { return FItemFocusColor; }
    void SetItemFocusColor(TColor Value);
    TColor GetItemFrameColor() const { return FItemFrameColor; }
    void SetItemFrameColor(TColor Value);
    TColor GetTransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor Value);
    bool ToggleOnItemClick = false;

    // The check box area of an item, in client coordinates.
    TRect CheckRect(int Index);
    // Draws item Index's check box into Bitmap (GlyphWidth x GlyphHeight).
    virtual void GetCheckGlyph(int Index, TBitmap* Bitmap);

    TStateChangingEvent OnChanging;
    TStateChangeEvent OnChange;

    int GetItemIndent() override { return FGlyphWidth + 8; }
    int GetTabIndent() override { return FGlyphWidth; }

protected:
    friend class TRzCheckListStrings;
    void UpdateItemHeight() override;
    void DoDrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    virtual bool CanChange(int Index, TCheckBoxState NewState);
    virtual void DoChange(int Index, TCheckBoxState NewState);

private:
    void CheckPacketIndex(int Index) const;
    std::unique_ptr<TRzCheckListStrings> FItems;
    bool FDrawingSuppressed = false;
    bool FAllowGrayed = false;
    int FGlyphWidth = 13;
    int FGlyphHeight = 13;
    std::unique_ptr<TBitmap> FCustomGlyphs;
    bool FUseCustomGlyphs = false;
    TColor FTransparentColor = static_cast<TColor>(0x008080);
    TColor FHighlightColor = clHighlight;
    TColor FItemFillColor = clWindow;
    TColor FItemFocusColor = clWindow;
    TColor FItemFrameColor = clBtnShadow;
    int FPressedIndex = -1;
    bool FPressing = false;
    // The plain look's check boxes, composed on the list's colour, by what
    // decides their pixels: a long list draws only a handful of different ones.
    struct TComposedGlyphs;
    std::unique_ptr<TComposedGlyphs> FComposedGlyphs;
    TBitmap* ComposedGlyph(int Index);
};

// The list controls a form stream may name (the check list, the frame
// controller and its storage), known by name from start to end.
void StartListControls();
void StopListControls();
