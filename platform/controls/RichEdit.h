#pragma once
// The rich-edit messages the edit control answers as well: selections by
// character range, the selected text, redo, the paste test and the text's
// length. Positions and lengths count characters (code points).
//
// TCustomRichEdit is the edit control as a rich edit in plain-text mode: it
// tells its parent of selection changes when asked to (WM_NOTIFY with
// EN_SELCHANGE, which the parent hands back to it as CN_NOTIFY), takes a
// background colour and a default text colour of its own, keeps its text
// inside a formatting rectangle, may have a selection bar on its left, and
// asks an OLE callback before it takes pasted data.

#include <optional>

#include "platform/controls/StdCtrls.h"
#include "platform/rtl/ResultCodes.h"
#include "platform/win/Messages.h"

class IDataObject;

constexpr UINT EM_CANPASTE = WM_USER + 50, EM_EXGETSEL = WM_USER + 52, EM_EXLIMITTEXT = WM_USER + 53,
               EM_EXSETSEL = WM_USER + 55, EM_GETCHARFORMAT = WM_USER + 58, EM_GETEVENTMASK = WM_USER + 59,
               EM_GETSELTEXT = WM_USER + 62, EM_SETBKGNDCOLOR = WM_USER + 67, EM_SETCHARFORMAT = WM_USER + 68,
               EM_SETEVENTMASK = WM_USER + 69, EM_SETOLECALLBACK = WM_USER + 70, EM_REDO = WM_USER + 84,
               EM_CANREDO = WM_USER + 85, EM_SETTEXTMODE = WM_USER + 89, EM_GETTEXTLENGTHEX = WM_USER + 95;
constexpr UINT EM_GETRECT = 0x00B2, EM_SETRECT = 0x00B3, EM_SETRECTNP = 0x00B4, EM_SETPASSWORDCHAR = 0x00CC;

// A range of characters: cpMin to cpMax (exclusive); cpMin 0 and cpMax -1 is
// all of the text.
struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

// What a window tells its parent in WM_NOTIFY.
struct NMHDR {
    HWND hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    UINT code = 0;
};

// EM_SETEVENTMASK: which notifications the parent hears.
constexpr DWORD ENM_NONE = 0, ENM_CHANGE = 0x00000001, ENM_DRAGDROPDONE = 0x00000010,
                ENM_SELCHANGE = 0x00080000;
constexpr UINT EN_SELCHANGE = 0x0702;
// SELCHANGE.seltyp: nothing selected, or text.
constexpr WORD SEL_EMPTY = 0x0000, SEL_TEXT = 0x0001;
struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp = SEL_EMPTY;
};

// EM_SETCHARFORMAT and EM_GETCHARFORMAT: of the character format only the
// colour is kept; CFE_AUTOCOLOR is the system's window text colour.
constexpr DWORD CFM_COLOR = 0x40000000, CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0x0000, SCF_SELECTION = 0x0001, SCF_ALL = 0x0004;
struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[32] = {};
};

// EM_SETTEXTMODE: only plain text is kept.
constexpr WPARAM TM_PLAINTEXT = 1, TM_RICHTEXT = 2;
// The selection bar: a strip on the left where a click selects the line
// beside it.
constexpr int kSelectionBarWidth = 8;

// Why the callback is asked about data.
constexpr DWORD RECO_PASTE = 0, RECO_DROP = 1, RECO_COPY = 2, RECO_CUT = 3, RECO_DRAG = 4;

class IOleObject;
class IStorage;
class IOleInPlaceFrame;
class IOleInPlaceUIWindow;
struct OLEINPLACEFRAMEINFO;
struct CLSID;

// What a rich edit asks its container (EM_SETOLECALLBACK). The window does
// not own the callback: its owner keeps it alive while the window has it.
class IRichEditOleCallback {
public:
    virtual ~IRichEditOleCallback() = default;
    virtual HRESULT GetNewStorage(IStorage** Storage) = 0;
    virtual HRESULT GetInPlaceContext(IOleInPlaceFrame** Frame, IOleInPlaceUIWindow** Doc,
                                      OLEINPLACEFRAMEINFO* FrameInfo) = 0;
    virtual HRESULT ShowContainerUI(BOOL Show) = 0;
    virtual HRESULT QueryInsertObject(CLSID* Clsid, IStorage* Storage, LONG Cp) = 0;
    virtual HRESULT DeleteObject(IOleObject* Object) = 0;
    // Asked before pasted or dropped data is taken: a failure other than
    // E_NOTIMPL refuses the data.
    virtual HRESULT QueryAcceptData(IDataObject* Data, UINT* Format, DWORD Reco, BOOL Really,
                                    const void* MetaPict) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL EnterMode) = 0;
    virtual HRESULT GetClipboardData(CHARRANGE* Range, DWORD Reco, IDataObject** Data) = 0;
    virtual HRESULT GetDragDropEffect(BOOL Drag, DWORD KeyState, DWORD* Effect) = 0;
    virtual HRESULT GetContextMenu(WORD SelType, IOleObject* Object, CHARRANGE* Range, HMENU* Menu) = 0;
};

// Asked by the edit control as it paints: the colours it would use come in,
// a rich edit puts in its own (the text's only while enabled).
constexpr UINT CM_EDITPAINTCOLORS = 0xB1E0;
struct TEditPaintColors {
    TColor Background;
    TColor Text;
    bool Enabled;
};

class TCustomRichEdit : public TCustomEdit {
    LORVANE_CLASS(TCustomRichEdit, TCustomEdit)
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;
    // With a selection bar the default formatting rectangle starts
    // kSelectionBarWidth pixels further right, and a left click left of the
    // formatting rectangle selects the line beside it.
    bool GetSelectionBar() const { return FSelectionBar; }
    void SetSelectionBar(bool Value);
    IRichEditOleCallback* GetOleCallback() const { return FOleCallback; }

protected:
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    RECT DefaultFormatRect();
    // Margins count from inside the edit's own sunken border.
    int BorderInset() const { return BorderStyle != bsNone ? 2 : 0; }
    void SetFormatRect(const RECT* Rect);
    // The parent hears of a selection that is not the one it last heard of.
    void NotifySelection();

    DWORD FEventMask = ENM_NONE;
    std::optional<TColor> FBackground, FTextColor;
    std::optional<RECT> FFormatRect;
    std::optional<DWORD> FOwnMargins;   // EM_GETMARGINS before any formatting rectangle
    bool FSelectionBar = false;
    IRichEditOleCallback* FOleCallback = nullptr;
    CHARRANGE FHeardSelection;
    bool FNotifying = false;
};
