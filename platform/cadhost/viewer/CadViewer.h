#pragma once
// The lorvane-cad window: the active drawing of a drawing-program stand-in
// with pan and zoom, a status line with the cursor's drawing coordinates and
// the prompt of a pick, picks answered by mouse and keyboard, and saving the
// drawing as DXF. The application object is served to other programs by a
// TRemoteServer whose sockets the window's message loop waits on.
//
// Mouse and keys: the wheel and + / - zoom at the cursor, E shows the whole
// drawing, the middle or right button drags the drawing, the arrow keys move
// it by an eighth of the window. The menu bar's File menu (Alt+F, F10 or a
// click; Enter runs the highlighted item) opens a drawing, runs a command
// script, saves and saves under another name; its shortcuts (Ctrl+O, Ctrl+R,
// Ctrl+S) run the same items. During a pick a left click picks (the entity
// nearest the cursor within a few pixels, or the point), typed digits and
// Enter give a number, Esc cancels. Errors are shown in a message box (and
// on stderr), naming the file the person chose.

#include <atomic>
#include <map>
#include <memory>
#include <optional>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/viewer/CadView.h"
#include "platform/win/Messages.h"

class TRemoteServer;
class TPopupMenu;

class TCadViewer {
public:
    // Makes the window (hidden) and takes over the application's picks.
    explicit TCadViewer(std::shared_ptr<TAcadApplication> App);
    ~TCadViewer();
    TCadViewer(const TCadViewer&) = delete;
    TCadViewer& operator=(const TCadViewer&) = delete;

    HWND Window() const { return FWnd; }
    void Show();

    // Serves the application to other programs from the message loop; the
    // server must outlive the window or be detached (nullptr) first.
    void AttachServer(TRemoteServer* Server);

    const TCadView& View() const { return FView; }
    void ZoomExtents();
    // The status line's texts: what is asked or was done, and where the cursor is.
    const String& StatusMessage() const { return FMessage; }
    const String& StatusCoordinates() const { return FCoordinates; }

    // Writes the active drawing to its file; a drawing without one is named
    // in the save dialog first. The outcome is shown in the status line, a
    // failure in a message box too. False when it was not saved.
    bool Save();
    // File > Save as...: the name is chosen in the save dialog.
    bool SaveAs();
    // Writes the active drawing as DXF under FileName (".dwg" written as
    // ".dxf" beside it, as a script's SAVEAS does) and makes that its file.
    bool SaveTo(const String& FileName);
    // Opens a DXF drawing as the active one; false (with a message box) when
    // it cannot be read. The file is read on a thread of its own while the
    // window keeps answering (it redraws, its menu opens, remote calls are
    // served): the status line shows how far the reading came, and Esc stops
    // it, which leaves the drawing that was open (false, without a box).
    bool OpenDrawing(const String& FileName);
    // While a drawing is being read: the share of its file read so far.
    std::optional<double> LoadProgress() const;
    // File > Open...: the drawing is chosen in the open dialog.
    bool ChooseAndOpen();
    // Runs a command script in the active drawing, the status line showing
    // each command as it runs, then the outcome: the error with its file and
    // line (nothing changed, also in a message box), or what was done. False
    // when it was refused.
    bool RunScript(const String& FileName);
    // File > Run script...: the script is chosen in the open dialog, in the
    // folder of the last one, at first in the one where Lorvane writes its
    // scripts ($XDG_DATA_HOME/lorvane) when it is there; false when none was
    // chosen or it was refused.
    bool ChooseAndRunScript();
    // Opens the menu bar's File menu under its title; from the keyboard its
    // first item is highlighted, so that Enter runs it.
    void OpenFileMenu(bool FromKeyboard);
    // Says what went wrong in a message box over the window and on stderr
    // (with Detail, for whoever reads the terminal).
    void ShowError(const String& Text, const String& Detail = String());
    // True when a drawing has entities added, erased or moved since it was
    // opened or saved, or was made here and holds something. Reading it (a
    // capture's crossings, picks, its members) changes nothing. Opening
    // another drawing and closing the window ask about each such drawing
    // before it is left: Yes saves it, No lets the changes go, Cancel keeps
    // everything as it was.
    bool HasUnsavedChanges() const;
    // After other programs may have changed the drawings: follows the active
    // drawing and the view changes they asked for, and repaints.
    void DrawingChanged();

    // Asks the user; answers TPickAnswer::Cancel for Esc or a closed window.
    TPickAnswer Pick(TPickAnswer::TKind Wanted, const String& Prompt);
    bool Picking() const { return FPick.has_value(); }
    // How often the drawing has been walked to draw its picture.
    int PicturesDrawn() const { return FPicturesDrawn; }

    // The program ends its message loop when the window is closed.
    bool QuitWhenClosed = false;

    // The height of the status line at the bottom of the window, in pixels.
    static constexpr int kStatusHeight = 24;
    // The menu bar above the drawing; the drawing's pixels start below it.
    static constexpr int kMenuHeight = 20;
    static constexpr int kFileTitleWidth = 64;
    // How near to the cursor an entity must be to be picked, in pixels.
    static constexpr int kPickPixels = 5;

private:
    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Paint();
    void DrawPicture(HDC WindowDc);
    void FreePicture();
    RECT DrawingArea() const;
    // The view or the drawing changed: its picture is drawn again, and the
    // status line's coordinates follow the cursor that stayed where it was.
    void InvalidateDrawing();
    void ViewChanged();
    void Layout();
    void SetMessage(const String& Text);
    String FileDialogFolder() const;
    void ShowCursorAt(int x, int y);
    void Click(int x, int y);
    void KeyDown(int vk);
    void Char(char32_t c);
    void Zoom(double Factor, int x, int y);
    void FollowViews();
    void UpdateTitle();
    void InvalidateStatus();
    static std::pair<uint64_t, int> SignatureOf(const TAcadDocument& Doc);
    bool Unsaved(const TAcadDocument& Doc) const;
    // Asks about the changes of the active drawing before it is left; false
    // when the person cancelled or it was to be saved and was not.
    bool SaveChangesOfActive();
    // The same for every changed drawing, each shown as it is asked about;
    // on false the drawing that was active is shown again.
    bool SaveChangesOfAll();
    void ShowLoadProgress();

    // A drawing being read on its own thread.
    struct TLoadState {
        String FileName;
        std::atomic<double> Done{0};        // the share of the file read
        std::atomic<bool> Stop{false};      // Esc was pressed
        std::atomic<bool> Finished{false};  // the reading thread has nothing left to do
    };

    struct TPickState {
        TPickAnswer::TKind Wanted;
        String Prompt;
        String Typed;
        std::optional<TPickAnswer> Answer;
    };

    std::shared_ptr<TAcadApplication> FApp;
    HWND FWnd = nullptr;
    TCadView FView;
    TRemoteServer* FServer = nullptr;
    std::optional<TPickState> FPick;
    std::shared_ptr<TLoadState> FLoad;
    std::unique_ptr<TPopupMenu> FFileMenu;
    String FScriptFolder;                  // where the open dialog starts
    String FMessage, FCoordinates;
    std::weak_ptr<TAcadDocument> FShown;   // the drawing the view was last fitted to
    size_t FViewsSeen = 0;
    std::vector<TCadView> FPreviousViews;   // for ZoomPrevious
    std::map<const TAcadDocument*, std::pair<uint64_t, int>> FSaved;   // as opened or last saved
    bool FPanning = false;
    POINT FPanFrom{};
    std::optional<POINT> FCursor;   // the last mouse position over the drawing, in view pixels
    // The drawing's picture, kept between paints.
    HDC FPictureDc = nullptr;
    HBITMAP FPicture = nullptr;
    HGDIOBJ FPictureOld = nullptr;
    SIZE FPictureSize{};
    bool FPictureStale = true;
    int FPicturesDrawn = 0;
};
