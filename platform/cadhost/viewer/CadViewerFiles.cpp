// The viewer's File menu: opening a drawing, running a script, saving, and
// telling the person what went wrong.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <thread>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadScript.h"
#include "platform/cadhost/viewer/CadViewer.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/rtl/DisplayText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/ShlObj.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Window.h"

namespace {

const char* const kDrawingFilter = "DXF 图形 (*.dxf)|*.dxf|所有文件 (*.*)|*";

// A name as the person can find it again: with its folder, from the root.
String FullPathOf(const String& FileName)
{
    if (FileName.empty() || FileName[0] == '/') return FileName;
    std::error_code ec;
    const auto full = std::filesystem::absolute(std::filesystem::path(FileName), ec);
    return ec ? FileName : String(full.lexically_normal().string());
}

// A file name as the person is shown it, in full and as text (a GBK name as
// its characters, as the title shows it).
String Shown(const String& FileName) { return Utf8ForDisplay(FullPathOf(FileName)); }

// Where Lorvane writes the scripts it makes for the drawing program (a
// hidden folder the dialog would not show the way to), when it is there.
String ProgramScriptFolder()
{
    const String folder = IncludeTrailingPathDelimiter(ShellSpecialFolderPath(CSIDL_LOCAL_APPDATA)) + "lorvane";
    return DirectoryExists(folder) ? folder : String();
}

}  // namespace

void TCadViewer::ShowError(const String& Text, const String& Detail)
{
    std::fprintf(stderr, "lorvane-cad: %s%s%s\n", Text.c_str(), Detail.empty() ? "" : " ", Detail.c_str());
    SetMessage(Text);
    MessageBox(FWnd, Text, "lorvane-cad", MB_OK | MB_ICONWARNING);
}

// Where a file dialog starts: the folder of the drawing, else of the last script.
String TCadViewer::FileDialogFolder() const
{
    auto doc = FApp->ActiveDocument();
    if (doc && !doc->FullName().empty()) return ExtractFileDir(FullPathOf(doc->FullName()));
    return FScriptFolder;
}

bool TCadViewer::Save()
{
    auto doc = FApp->ActiveDocument();
    if (!doc) {
        SetMessage("没有打开的图形。");
        return false;
    }
    // A drawing without a file is named by the person, never given one behind their back.
    if (doc->FullName().empty()) return SaveAs();
    return SaveTo(doc->FullName());
}

bool TCadViewer::SaveAs()
{
    auto doc = FApp->ActiveDocument();
    if (!doc || FPick) return false;
    TSaveDialog dialog(nullptr);
    dialog.Title = "另存为";
    dialog.Filter = kDrawingFilter;
    dialog.DefaultExt = "dxf";
    dialog.Options.Include(ofOverwritePrompt);
    // A ".dwg" name is written as ".dxf": the question is about the file that will be replaced.
    dialog.WrittenAs = [](const String& Chosen) { return DxfFileNameFor(Chosen); };
    dialog.InitialDir = FileDialogFolder();
    dialog.FileName = ChangeFileExt(doc->Name(), ".dxf");
    if (!dialog.Execute()) return false;
    return SaveTo(dialog.FileName);
}

bool TCadViewer::SaveTo(const String& FileName)
{
    auto doc = FApp->ActiveDocument();
    if (!doc) return false;
    const String path = FullPathOf(DxfFileNameFor(FileName));
    try {
        doc->SaveAs(path);
    } catch (const Exception& e) {
        // The reason names the file written aside; the person is told about the one they chose.
        ShowError("不能保存 " + Shown(path) + "。\r\n请检查文件夹是否存在并且可以写入，或另存为其他文件。", "(" + e.Message + ")");
        return false;
    }
    FSaved[doc.get()] = SignatureOf(*doc);
    SetMessage("已保存 " + Shown(path));
    UpdateTitle();
    return true;
}

bool TCadViewer::SaveChangesOfActive()
{
    auto doc = FApp->ActiveDocument();
    if (!doc || !Unsaved(*doc)) return true;
    const String name = Utf8ForDisplay(doc->FullName().empty() ? doc->Name() : FullPathOf(doc->FullName()));
    switch (MessageBox(FWnd, "是否保存对 " + name + " 的修改？", "lorvane-cad", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Save();   // a drawing without a file is named in the save dialog first
    case IDNO: return true;
    default: return false;
    }
}

bool TCadViewer::SaveChangesOfAll()
{
    const auto was = FApp->ActiveDocument();
    // Copied: a save may not change the list, but nothing here should rely on it.
    const std::vector<std::shared_ptr<TAcadDocument>> docs = FApp->Documents();
    for (const auto& doc : docs) {
        if (!Unsaved(*doc)) continue;
        // The person sees the drawing they are asked about.
        FApp->Activate(*doc);
        DrawingChanged();
        if (SaveChangesOfActive()) continue;
        if (was) FApp->Activate(*was);
        DrawingChanged();
        return false;
    }
    return true;
}

bool TCadViewer::OpenDrawing(const String& FileName)
{
    if (FPick || FLoad) return false;
    // The drawing on the screen is left for the new one: its changes are
    // asked about first, and it is closed once the new one has opened.
    const auto left = FApp->ActiveDocument();
    if (!SaveChangesOfActive()) return false;
    std::unique_ptr<TCadDrawing> drawing;
    std::vector<String> notes;
    std::exception_ptr error;
    auto load = std::make_shared<TLoadState>();
    load->FileName = FileName;
    FLoad = load;
    ShowLoadProgress();
    const HWND wnd = FWnd;
    // The reading thread wakes the window's loop with each step it comes, and when it is done.
    std::thread reader([&, load, wnd] {
        try {
            drawing = LoadDxf(FileName, &notes, [load, wnd](double Done) {
                load->Done = Done;
                PostMessage(wnd, WM_NULL, 0, 0);
                return !load->Stop;
            });
        } catch (...) {
            error = std::current_exception();
        }
        load->Finished = true;
        PostMessage(wnd, WM_NULL, 0, 0);
    });
    RunModalLoop([&] {
        if (!IsWindow(FWnd)) load->Stop = true;
        if (!load->Finished) ShowLoadProgress();
        return load->Finished || !IsWindow(FWnd);
    });
    load->Stop = true;   // the loop may have ended for the program's end: the reading is not waited out
    reader.join();
    FLoad.reset();
    InvalidateStatus();
    if (!IsWindow(FWnd)) return false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const EAbort&) {
            SetMessage("已取消打开 " + Shown(FileName));
        } catch (const Exception& e) {
            ShowError("不能打开 " + Utf8ForDisplay(FileName) + "：" + e.Message);
        }
        return false;
    }
    auto doc = FApp->OpenDrawing(std::move(drawing), FileName);
    if (left) {
        FSaved.erase(left.get());
        FApp->Close(*left);
    }
    FSaved[doc.get()] = SignatureOf(*doc);
    // What is not shown is said, so that no contour goes missing unnoticed.
    for (const String& note : notes) std::fprintf(stderr, "lorvane-cad: %s: %s\n", FileName.c_str(), note.c_str());
    DrawingChanged();
    SetMessage("已打开 " + Shown(FileName) +
               (notes.empty() ? String() : "；" + IntToStr(static_cast<int>(notes.size())) + " 处未能显示（见终端输出）"));
    return true;
}

std::optional<double> TCadViewer::LoadProgress() const
{
    if (!FLoad) return std::nullopt;
    return FLoad->Done.load();
}

void TCadViewer::ShowLoadProgress()
{
    if (!FLoad) return;
    const String text = "正在打开 " + Shown(FLoad->FileName) + "（按 Esc 取消）";
    if (FMessage != text) SetMessage(text);
    InvalidateStatus();
}

bool TCadViewer::ChooseAndOpen()
{
    if (FPick || FLoad) return false;
    TOpenDialog dialog(nullptr);
    dialog.Title = "打开图形";
    dialog.Filter = kDrawingFilter;
    dialog.Options.Include(ofFileMustExist);
    dialog.InitialDir = FileDialogFolder();
    if (!dialog.Execute()) return false;
    return OpenDrawing(dialog.FileName);
}

bool TCadViewer::ChooseAndRunScript()
{
    if (FPick || FLoad) return false;
    TOpenDialog dialog(nullptr);
    dialog.Title = "运行脚本";
    dialog.Filter = "命令脚本 (*.scr)|*.scr|所有文件 (*.*)|*";
    dialog.Options.Include(ofFileMustExist);
    dialog.InitialDir = FScriptFolder.empty() ? ProgramScriptFolder() : FScriptFolder;
    if (!dialog.Execute()) return false;
    FScriptFolder = ExtractFileDir(dialog.FileName);
    return RunScript(dialog.FileName);
}

bool TCadViewer::RunScript(const String& FileName)
{
    if (FLoad) return false;
    TCadScriptOptions options;
    options.OnCommand = [this](const String& Line) {
        SetMessage("命令: " + Line);
        UpdateWindow(FWnd);
    };
    std::vector<String> notes;
    try {
        notes = RunCadScript(*FApp, FileName, options);
    } catch (const Exception& e) {
        ShowError(e.Message);
        return false;
    }
    DrawingChanged();
    // A script that draws where the view does not look, and zooms nowhere,
    // would leave the window looking empty: its drawing is shown whole.
    if (auto doc = FApp->ActiveDocument()) {
        const TCadBox all = doc->Drawing().Extents();
        if (!all.Empty() && !all.OverlapsXY(FView.Visible(), 0)) ZoomExtents();
    }
    SetMessage("已运行 " + Utf8ForDisplay(FileName) + (notes.empty() ? String() : "；" + notes.front() +
                                      (notes.size() > 1 ? "（另有 " + IntToStr(static_cast<int>(notes.size()) - 1) + " 条）" : String())));
    return true;
}

void TCadViewer::OpenFileMenu(bool FromKeyboard)
{
    if (FPick) return;
    POINT below{0, kMenuHeight};
    ClientToScreen(FWnd, &below);
    // Opened from the keyboard, the menu starts with its first item
    // highlighted, as a Down key leaves it, so that Enter runs it.
    if (FromKeyboard) PostMessage(FWnd, WM_KEYDOWN, VK_DOWN, 0);
    FFileMenu->Popup(below.x, below.y);
}
