// The link to the running drawing program: linking its active drawing,
// losing the link, bringing it to the front and the map-layer settings.
#include "cad/CadLink.h"

#include "app/MainHost.h"
#include "app/Settings.h"
#include "app/Shared.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"

namespace {

const char* const LinkFailedHelp =
    "\r\r可能是以下原因导致，请检查！如果还不能解决，则是AutoCAD安装错误。"
    "\r\r1.程序是否已经和AutoCAD建立了链接？"
    "\r\r2.AutoCAD版本是否是R2000及更高？"
    "\r\r3.AutoCAD是否已启动？"
    "\r\r4.AutoCAD是否已打开了一份活动的文档？"
    "\r\r5.AutoCAD是否正在执行一个尚未结束的命令？";

}  // namespace

TCadLink::TCadLink(TComponent* Owner, TSectionHost& Host) : Host(Host), FOwner(Owner)
{
    // Disabled in the layout until a link enables it.
    mnuSetMap.SetEnabled(false);
}

void TCadLink::mnuLinkCADClick(TObject*)
{
    try {
        Variant application = GetActiveOleObject("AutoCAD.Application");
        Variant state = application.Call("GetAcadState");
        // A busy drawing program is left alone, and so is the link already made.
        if (!state.Get("IsQuiescent").AsBoolean()) {
            Host.MsgBox("AutoCAD中尚有未结束的命令！", 'E');
            return;
        }
        Variant document = application.Get("ActiveDocument");
        const String fullName = document.Get("FullName").AsString();
        const String version = application.Get("Version").AsString();
        std::vector<TLayerTick> layers;
        Variant collection = document.Get("layers");
        for (int i = 0, n = collection.Get("Count").AsInteger(); i < n; ++i)
            layers.push_back({collection.Call("item", {i}).Get("name").AsString(), false});

        // The new link is made: the drawing linked before lets go of it. That
        // drawing may be gone with its program, which does not stop the new link.
        if (CadLinked && !VarIsEmpty(CadDocument)) {
            try {
                CadDocument.Call("Disconnect");
            } catch (const Exception&) {
            }
        }
        CadState = state;
        CadLinked = true;
        CadDocument = document;
        suiPanel1Hint = fullName;
        const String fileName = ExtractFileName(fullName);

        TSetplotLayerValues& settings = Host.MapLayers();
        settings.chklstSpecial = layers;
        settings.chklstDgxLine = settings.chklstSection = settings.chklstRoad = layers;
        settings.labCADInfo = version;
        settings.labFileName = fileName;
        Host.ShowMapLayers();

        // The commands that pick the section line follow the link there.
        Host.Texts().DrawingCaption = "AutoCAD图形文件：" + (fileName.empty() ? String("未命名") : fileName);
        Host.UpdateCommandState();
        mnuSetMap.SetEnabled(true);
        Host.Texts().LinkStatus = "已链接至AutoCAD " + version;
    } catch (const Exception& E) {
        Host.MsgBox("错误：无法建立链接\r\r描述：" + E.Message + LinkFailedHelp, 'E');
        CadLinked = false;
        mnuSetMap.SetEnabled(false);
        Host.Texts().LinkStatus = "未链接";
    }
}

void TCadLink::AcadDocument1BeginClose(TObject*)
{
    // Every command that needs the drawing program goes with the link, on the
    // menus and on the navigation bar alike, and the status bar says so.
    CadLinked = false;
    Host.UpdateCommandState();
    if (OnLinkLost) OnLinkLost();
    mnuSetMap.SetEnabled(false);
    Host.Texts().LinkStatus = "未链接";
}

bool TCadLink::ActivateCad()
{
    try {
        CadDocument.Call("Activate");
        // The drawing program's window is found by the number it gives, not
        // by its title: the title follows the active drawing (a plot opens a
        // new one), and changes a moment after the drawing does.
        const Variant id = CadDocument.Get("Application").Get("HWND");
        HWND window = WindowFromDesktopId(static_cast<uint64_t>(id.AsInt64()));
        if (!window) return false;
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        else
            SetForegroundWindow(window);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TCadLink::mnuSetMapClick(TObject*)
{
    Host.ShowMapLayers();
}
