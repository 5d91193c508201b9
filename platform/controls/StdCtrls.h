#pragma once
// The standard controls, drawn by us in the classic look: buttons, check
// boxes, radio buttons, labels, the edit and memo controls, the list box.

#include <memory>

#include "platform/classes/Strings.h"
#include "platform/controls/Controls.h"
#include "platform/controls/OwnerDrawState.h"

class TCustomForm;

// ---- buttons ---------------------------------------------------------------------
class TButtonControl : public TCustomControl {
    LORVANE_CLASS(TButtonControl, TCustomControl)
public:
    explicit TButtonControl(TComponent* AOwner);

protected:
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void DoEnter() override;
    void DoExit() override;
    virtual void CMDialogChar(TMessage& Message) override;
    bool FPressed = false;
    bool FSpaceDown = false;
};

// Push button styles: a button whose window has BS_OWNERDRAW is drawn by its
// owner, through the parent's WM_DRAWITEM reflected to it as CN_DRAWITEM.
constexpr DWORD BS_PUSHBUTTON = 0x0000, BS_DEFPUSHBUTTON = 0x0001, BS_OWNERDRAW = 0x000B, BS_TYPEMASK = 0x000F;
// A check box's or radio button's state: asked with BM_GETCHECK, set with
// BM_SETCHECK (which reports no click).
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1;
constexpr WPARAM BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;
// What an owner-drawn button tells its parent (WM_COMMAND, reflected to the
// button as CN_COMMAND).
constexpr WORD BN_CLICKED = 0, BN_DOUBLECLICKED = 5;

// A push button. Enter presses the Default button of the form, Esc the Cancel
// button; a ModalResult other than mrNone closes a modal form with that value.
class TButton : public TButtonControl {
    LORVANE_CLASS(TButton, TButtonControl)
public:
    explicit TButton(TComponent* AOwner);
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel = false;
    int ModalResult = 0;
    void Click() override;

protected:
    // Called when the button becomes or stops being the form's active
    // default: the focused button, or the Default button while the focus is
    // on a control that is no button.
    virtual void SetButtonStyle(bool ADefault);
    bool IsActiveDefault() const { return FActive; }
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void CMDialogKey(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;

private:
    bool IsOwnerDrawn();
    void UpdateActive(TWinControl* FocusedControl);

    bool FDefault = false;
    bool FActive = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
// Which side a check box puts its caption on: the left and right of TAlignment.
using TLeftRight = TAlignment;

// A check box; a click toggles it (through grayed when AllowGrayed).
class TCustomCheckBox : public TButtonControl {
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    bool GetChecked() const { return FState == cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }
    TCheckBoxState GetState() const { return FState; }
    void SetState(TCheckBoxState Value);
    bool AllowGrayed = false;
    void Click() override;

protected:
    void Paint() override;
    virtual void Toggle();
    void Dispatch(TMessage& Message) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    TCheckBoxState FState = cbUnchecked;
    bool FRadio = false;

private:
    void UpdateGroupTabStops();
};

class TCheckBox : public TCustomCheckBox {
public:
    using TCustomCheckBox::TCustomCheckBox;
};

// A radio button: checking it unchecks the other radio buttons of its parent.
// One whose window has BS_OWNERDRAW is drawn by its owner (CN_DRAWITEM, with
// ODS_SELECTED while pressed; the owner asks BM_GETCHECK for the check) and
// reports a click or a double click to its parent as BN_CLICKED or
// BN_DOUBLECLICKED, which come back to it as CN_COMMAND: there a click
// checks the button and a double click fires OnDblClick, unless a
// descendant decides otherwise.
class TRadioButton : public TCustomCheckBox {
public:
    explicit TRadioButton(TComponent* AOwner);

protected:
    void Toggle() override;
    void CMTextChanged(TMessage& Message) override { TCustomCheckBox::CMTextChanged(Message); }
    // The arrow keys move to the next radio button of the group and check it.
    void WMGetDlgCode(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void CreateWnd() override;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    bool IsOwnerDrawn();

private:
    void Notify(WORD Code);
};

// ---- labels ------------------------------------------------------------------------
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout Layout = tlTop;
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool ShowAccelChar = true;
    // With word wrap, a word wider than the label (a long path) is broken
    // where the width ends rather than running past it.
    bool BreakLongWords = false;
    // The control that takes the focus when the label's accelerator is pressed.
    TWinControl* FocusControl = nullptr;

protected:
    void Paint() override;
    bool CanAutoSize(int& NewWidth, int& NewHeight) override;
    void Dispatch(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    UINT TextFlags() const;

private:
    TAlignment FAlignment = taLeftJustify;
    bool FWordWrap = false;
    bool FTransparent = false;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

// ---- edit controls ---------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TScrollBarKind { sbHorizontal, sbVertical };
// In the order of the SB_ codes scroll messages carry.
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

// The single- and multi-line edit control. Text, selection and caret count
// code points; the caret moves by whole characters, never inside one.
class TCustomEdit : public TCustomControl {
    LORVANE_CLASS(TCustomEdit, TCustomControl)
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    int GetSelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int GetSelLength() const { return FSelLength; }
    void SetSelLength(int Value);
    String GetSelText() const;
    void SetSelText(const String& Value);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Clear() { SetText(String()); }
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Code points the user may type or paste; 0 is no limit. Text the
    // program sets is not cut, as with the system's edit control.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    char32_t GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t Value);
    // Where each line lies between the margins (the window's ES_ style).
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // One step of undo: the last change the user made, or the undo itself
    // (undoing twice gives the change back). Text the program sets empties it.
    bool CanUndo() const { return FUndo.Held; }
    void Undo();
    void ClearUndo() { FUndo.Held = false; }
    TEditCharCase CharCase = ecNormal;
    bool AutoSelect = true;
    bool HideSelection = true;
    TBorderStyle BorderStyle = bsSingle;
    // Where the caret is: its character index (code points).
    int GetCaretPos() const { return FCaret; }

    // One line as laid out: its first character, its length, and the length
    // of the line break after it (0 for a line wrapped at the right edge and
    // for the last line).
    struct TLineSpan {
        int start, len, brk;
    };

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DoEnter() override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    // The edit's lines (one for a single-line edit), as the text breaks them.
    std::vector<std::u32string> Lines() const;
    // The lines as shown: a memo with WordWrap also breaks each line after
    // the last space that fits the width (or inside a word longer than it).
    std::vector<TLineSpan> LineSpans(const std::u32string& Text);
    // The lines as a string list, made on first use; changing it changes the
    // text and the text's changes reach it.
    TStrings* GetLines();
    virtual bool IsMultiLine() const { return false; }
    bool WantReturns = true;
    bool WantTabs = false;
    bool WordWrap = false;
    TScrollStyle ScrollBars = ssNone;

private:
    // How a change stands to the undo step: it empties it (the program's
    // own text), it is a step of its own, or it runs on the typing before it.
    enum TUndoKind { ukNone, ukStep, ukTyping };
    void ReplaceSelection(std::u32string Text, bool ByUser, TUndoKind Undo);
    int WordStart(const std::u32string& s, int pos, int dir) const;
    void MoveCaret(int Pos, bool Extend);
    // Pasted text in place of the selection (one line only in a one-line edit).
    void InsertPasted(std::u32string Text);
    int PosFromPoint(int X, int Y);
    // The caret's place in its line: x from the line's left edge, y the line.
    TPoint CaretPoint(int Pos);
    // The client point of the top left of the character at Pos.
    TPoint ClientPointOf(int Pos);
    // The client x of a line's left edge.
    int LineLeft(const std::u32string& Line);
    // How wide a line shows, laid out as the edit reads.
    int LineWidth(const std::u32string& Line);
    void PaintLineFromRight(HDC dc, const String& Text, int X, int Y, int a, int b, COLORREF TextColor);
    int LineHeight();
    int BorderInset() const { return BorderStyle != bsNone ? 2 : 0; }
    int TextWidth();
    // ES_LEFT, ES_CENTER or ES_RIGHT as the line is placed: the window's
    // style, mirrored while the edit reads from the right with its alignment.
    DWORD AlignStyle();
    void ScrollCaretIntoView();
    int VisibleRows();
    // Moves the view (clamped to the text); when it moved, the window's
    // scroll bars follow and the parent hears EN_VSCROLL or EN_HSCROLL.
    void ScrollView(int TopLine, int ScrollX);
    void UpdateScrollBars();
    void WMScroll(TMessage& Message, int Bar);
    // The system caret follows the edit's own while it has the focus.
    void UpdateCaret();
    void SetMargins(WPARAM Which, int Left, int Right);
    String Display(const std::u32string& s) const;
    std::u32string Text32() const;
    // The caret blinks while the edit has the focus, and shows at once
    // whenever it moves.
    void RestartBlink();
    void StopBlink();

    struct TUndoStep {
        bool Held = false;
        std::u32string Text;
        int SelStart = 0, SelLength = 0;
        int TypedEnd = -1;   // after typing: where the next typed character runs on
    };

    std::unique_ptr<TStringList> FLines;
    bool FLinesSyncing = false;
    int FSelStart = 0, FSelLength = 0, FCaret = 0, FAnchor = 0;
    bool FModified = false, FReadOnly = false;
    int FMaxLength = 0;
    char32_t FPasswordChar = 0;
    TAlignment FAlignment = taLeftJustify;
    int FLeftMargin = 1, FRightMargin = 1;
    TUndoStep FUndo;
    int FScrollX = 0, FTopLine = 0;
    bool FChanging = false;
    bool FCaretOn = true;
    uintptr_t FBlinkTimer = 0;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;
    // The lines as a string list; changing it changes the memo.
    using TCustomEdit::GetLines;
    void SetLines(TStrings* Value) { GetLines()->Assign(Value); }
    bool GetWantReturns() const { return WantReturns; }
    void SetWantReturns(bool Value) { WantReturns = Value; }
    bool GetWantTabs() const { return WantTabs; }
    void SetWantTabs(bool Value) { WantTabs = Value; }
    bool GetWordWrap() const { return WordWrap; }
    void SetWordWrap(bool Value) { WordWrap = Value; }
    TScrollStyle GetScrollBars() const { return ScrollBars; }
    void SetScrollBars(TScrollStyle Value) { ScrollBars = Value; }

protected:
    bool IsMultiLine() const override { return true; }
};

class TMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
};

// ---- list box ---------------------------------------------------------------------
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;
// The virtual styles ask for each item's text and object, and for the item
// a typed text finds (-1 for none), instead of keeping them.
using TLBGetDataEvent = std::function<void(TWinControl* Control, int Index, String& Data)>;
using TLBGetDataObjectEvent = std::function<void(TWinControl* Control, int Index, TObject*& DataObject)>;
using TLBFindDataEvent = std::function<int(TWinControl* Control, const String& FindString)>;

// Edit control messages, answered by our edit control.
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_LINESCROLL = 0x00B6, EM_GETMODIFY = 0x00B8,
               EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB, EM_LINEFROMCHAR = 0x00C9,
               EM_GETFIRSTVISIBLELINE = 0x00CE, EM_REPLACESEL = 0x00C2, EM_LIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6,
               EM_UNDO = 0x00C7, EM_EMPTYUNDOBUFFER = 0x00CD, EM_SETREADONLY = 0x00CF, EM_SETMARGINS = 0x00D3,
               EM_GETMARGINS = 0x00D4, EM_POSFROMCHAR = 0x00D6, EM_CHARFROMPOS = 0x00D7;
// What an edit tells its parent (WM_COMMAND, reflected to the edit as
// CN_COMMAND): its view scrolled across or up and down.
constexpr WORD EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;
// EM_SETMARGINS: which margins the message sets, or both from the font.
constexpr WPARAM EC_LEFTMARGIN = 0x0001, EC_RIGHTMARGIN = 0x0002, EC_USEFONTINFO = 0xFFFF;
// Edit styles: how the text lies between the margins.
constexpr DWORD ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
                ES_AUTOHSCROLL = 0x0080;

// List box messages, answered by our list box.
constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
               LB_RESETCONTENT = 0x0184, LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187,
               LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B,
               LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F,
               LB_GETSELCOUNT = 0x0190, LB_SETTOPINDEX = 0x0197, LB_GETITEMRECT = 0x0198,
               LB_SELITEMRANGE = 0x019B, LB_SETCARETINDEX = 0x019E, LB_GETCARETINDEX = 0x019F,
               LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1, LB_FINDSTRINGEXACT = 0x01A2,
               LB_ITEMFROMPOINT = 0x01A9, LB_SETHORIZONTALEXTENT = 0x0194, LB_GETHORIZONTALEXTENT = 0x0193,
               LB_SETCOUNT = 0x01A7, LB_SETTABSTOPS = 0x0192, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A;
constexpr LRESULT LB_ERR = -1;
constexpr UINT LBN_SELCHANGE = 1, LBN_DBLCLK = 2;

// A list of strings, one item per row, drawn by us or by OnDrawItem.
class TCustomListBox : public TCustomControl {
    LORVANE_CLASS(TCustomListBox, TCustomControl)
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    // The number of items of a virtual style; the other styles count Items.
    void SetCount(int Value);
    // Items flow down the rows and on into the next column: this many
    // columns show at once (0: one column and no flowing).
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    // Tab characters jump to multiples of TabWidth dialog units (a quarter
    // of the average character width each); 0 leaves tabs unexpanded.
    int GetTabWidth() const { return FTabWidth; }
    void SetTabWidth(int Value);
    // How wide the items are, in pixels: wider than the list, they scroll
    // sideways under the horizontal bar.
    int GetScrollWidth() const { return FScrollWidth; }
    void SetScrollWidth(int Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    // The item with the focus rectangle; in a single-selection list, the
    // selected one.
    int GetCaretIndex() const;
    void SetCaretIndex(int Value);
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    int GetCount() const;
    bool MultiSelect = false;
    // With MultiSelect: Shift extends and Ctrl toggles (true), or every
    // click toggles its item (false).
    bool ExtendedSelect = true;
    bool AutoComplete = true;
    bool Sorted = false;
    bool GetSelected(int Index) const;
    void SetSelected(int Index, bool Value);
    int GetSelCount() const;
    void ClearSelection();
    // The item at a client point (-1 outside every item when Existing).
    int ItemAtPos(const TPoint& Pos, bool Existing);
    TRect ItemRect(int Index);
    void Clear();

    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;
    TLBGetDataEvent OnData;
    TLBGetDataObjectEvent OnDataObject;
    TLBFindDataEvent OnDataFind;

protected:
    virtual String DoGetData(int Index);
    virtual TObject* DoGetDataObject(int Index);
    virtual int DoFindData(const String& Data);
    bool IsVirtual() const { return FStyle == lbVirtual || FStyle == lbVirtualOwnerDraw; }
    // An item's text and object, from Items or, in a virtual style, asked for.
    String ItemText(int Index);
    TObject* ItemObject(int Index);
    // Keeps the window's own bars in step with the items, the top item and
    // the scroll width.
    void UpdateScrollBars();
    void CreateWnd() override;
    void Resize() override;
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    virtual void CNDrawItem(TMessage& Message);
    virtual void CNMeasureItem(TMessage& Message);
    int VisibleRows();
    int TopToShow(int Index);
    void ItemsChanged();
    int HeightOf(int Index);

private:
    friend class TListBoxStrings;
    void SelectByUser(int Index);
    int Border() const { return FBorderStyle == bsNone ? 0 : 2; }
    // With Columns: the rows of one column and the width of a column.
    int RowsPerColumn();
    int ColumnWidth();
    int ItemsShown();
    int PageRows();
    void Scroll(UINT Msg, int Code, int Track);
    void DrawItemText(TCanvas* Canvas, const TRect& Rect, const String& Text);
    bool IsSelectedItem(int Index) const;
    std::unique_ptr<TStrings> FItems;
    std::vector<bool> FSelected;   // MultiSelect only; one selection is ItemIndex
    std::vector<int> FHeights;     // lbOwnerDrawVariable only
    int FItemIndex = -1;
    int FCaretIndex = -1;          // MultiSelect only
    int FTopIndex = 0;
    int FItemHeight = 16;
    int FCount = 0;                // virtual styles
    int FColumns = 0;
    int FTabWidth = 0;
    // LB_SETTABSTOPS: the stops in quarters of an average character.
    std::vector<int> FTabStops;
    // WM_SETREDRAW: painting held while a caller changes many items.
    bool FRedraw = true;
    int FScrollWidth = 0;
    int FScrollX = 0;
    bool FUpdatingBars = false;
    TBorderStyle FBorderStyle = bsSingle;
    TListBoxStyle FStyle = lbStandard;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

// The clipboard: text, shared with other programs when windows are shown on
// a display, and pictures, pasted within the program.
class TClipboard : public TPersistent {
public:
    String GetAsText() const;
    void SetAsText(const String& Value);
    bool HasText() const;
    void Clear();
    // Whether the clipboard holds the format (CF_TEXT, CF_BITMAP,
    // CF_METAFILEPICT, CF_PICTURE, ...).
    bool HasFormat(UINT Format) const;
    // Puts a picture's graphic (or a graphic) on the clipboard in place of
    // what it held: each graphic as CF_PICTURE, a bitmap, a JPEG image or an
    // icon also as CF_BITMAP, a metafile also as CF_METAFILEPICT. An empty
    // picture empties the clipboard.
    void Assign(TPersistent* Source) override;

protected:
    // Into a picture: the CF_PICTURE graphic as it was copied, else the
    // CF_BITMAP bitmap, else the CF_METAFILEPICT metafile; into a bitmap the
    // CF_BITMAP bitmap. EInvalidGraphic "The clipboard holds no picture" when
    // it holds none of them.
    void AssignTo(TPersistent* Dest) override;
};
TClipboard* Clipboard();
