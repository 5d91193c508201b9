#pragma once
// Drag and drop between the windows of the program. A window that takes
// drops registers a drop target; a drag runs as a modal loop that carries a
// data object from its source over the targets under the mouse until the
// buttons are let go (a drop) or Esc is pressed (a cancel). Drags with other
// programs are not offered.

#include <vector>

#include "platform/rtl/ResultCodes.h"
#include "platform/rtl/System.h"
#include "platform/win/Messages.h"

constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;
constexpr HRESULT DRAGDROP_S_DROP = 0x00040100, DRAGDROP_S_CANCEL = 0x00040101,
                  DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u),
                  DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u),
                  DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
// The key state a drag reports is the mouse messages' (MK_LBUTTON, MK_RBUTTON,
// MK_SHIFT, MK_CONTROL, MK_MBUTTON) with Alt besides.
constexpr DWORD MK_ALT = 0x20;

class IDataObject {
public:
    virtual ~IDataObject() = default;
    // The full paths the object carries.
    virtual std::vector<String> Paths() const = 0;
};

class IDropSource {
public:
    virtual ~IDropSource() = default;
    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL (or a failure) ends without a drop.
    virtual HRESULT QueryContinueDrag(BOOL EscapePressed, DWORD KeyState) = 0;
    // DRAGDROP_S_USEDEFAULTCURSORS lets the drag show its own cursor for the effect.
    virtual HRESULT GiveFeedback(DWORD Effect) = 0;
};

// Points are screen coordinates. Effect carries in the effects the source
// allows and carries out the one the target would take.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual HRESULT DragEnter(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect) = 0;
    virtual HRESULT DragOver(DWORD KeyState, POINT Point, DWORD* Effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* Data, DWORD KeyState, POINT Point, DWORD* Effect) = 0;
};

// The target takes the drags over the window and its children that have none
// of their own. It is not owned and must be revoked before it goes.
// DRAGDROP_E_INVALIDHWND for a window that is not one, E_INVALIDARG without a
// target, DRAGDROP_E_ALREADYREGISTERED when the window has one.
HRESULT RegisterDragDrop(HWND Window, IDropTarget* Target);
// DRAGDROP_E_NOTREGISTERED when the window has none.
HRESULT RevokeDragDrop(HWND Window);
// The target that takes drops over the window: its own, else its nearest
// parent's; nullptr for none.
IDropTarget* DropTargetOfWindow(HWND Window);

// Runs the drag from where the mouse was for the message that began it (a
// press or a move) until the source answers a drop or a cancel: every mouse
// move and key asks the source whether to go on, then tells the target
// under the mouse (DragEnter when the mouse comes to it, DragOver while it
// stays, DragLeave when it goes). Messages other than
// mouse and keys are dispatched meanwhile. The mouse is captured for the
// drag. Answers DRAGDROP_S_DROP with the effect the target took when one took
// the drop, else DRAGDROP_S_CANCEL with DROPEFFECT_NONE (a failure of the
// source is answered as it came). The drag announces itself as a modal loop
// of kind "dragdrop": a test's hook queues the input and answers 0, or
// answers anything else to cancel the drag before it starts.
HRESULT DoDragDrop(IDataObject* Data, IDropSource* Source, DWORD OkEffects, DWORD* Effect);
