// Change notification over inotify, batched through a window-system timer,
// and the shell module with its start-up and shut-down.
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <memory>

#include "platform/shell/ShellInternal.h"
#include "platform/win/Kernel.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"

namespace shellns {

void FreeImageLists();

namespace {

constexpr const char* kNotifyClass = "LorvaneShellNotify";
constexpr UINT kReadable = WM_USER + 1;
constexpr UINT_PTR kBatchTimer = 1;

// One registration: its inotify descriptor and the hidden window that the
// queue wakes when the descriptor has events. While events come, the client
// hears at most once per period; the timer brings the last batch. While the
// timer runs the descriptor is not watched: a burst of events (thousands of
// files made at once) wakes the thread once a period, not once an event.
struct Registration {
    int fd = -1;
    HWND window = nullptr;
    HWND client = nullptr;
    UINT message = 0;
    bool timing = false;     // the batch timer runs; the descriptor waits for it
    ~Registration()
    {
        if (window && IsWindow(window)) DestroyWindow(window);
        if (fd >= 0) close(fd);
    }

    // True when any event was read.
    bool Drain()
    {
        alignas(inotify_event) char buf[8192];
        bool any = false;
        while (read(fd, buf, sizeof buf) > 0) any = true;
        return any;
    }
    void Tell() { PostMessage(client, message, 0, 0); }
    void EventsCame()
    {
        Drain();
        if (timing) return;   // the tick reads what came meanwhile
        Tell();
        timing = true;
        SetTimer(window, kBatchTimer, kShellNotifyPeriod);
    }
    void Tick()
    {
        if (Drain()) {
            Tell();
            return;
        }
        timing = false;
        KillTimer(window, kBatchTimer);
    }
    std::vector<int> Watched() const { return timing ? std::vector<int>{} : std::vector<int>{fd}; }
};

struct Registry {
    std::map<ULONG, std::unique_ptr<Registration>> live;
    ULONG next = 1;
};
Registry& Registrations()
{
    static Registry r;
    return r;
}

bool EnsureClass()
{
    WNDCLASS known;
    if (GetClassInfo(nullptr, kNotifyClass, &known)) return true;
    WNDCLASS wc;
    wc.lpszClassName = kNotifyClass;
    return RegisterClass(wc) != 0;
}

}  // namespace

}  // namespace shellns

using namespace shellns;

ULONG SHChangeNotifyRegister(HWND Window, int, LONG, UINT Message, int Count, const SHChangeNotifyEntry* Entries)
{
    if (!Window || Count != 1 || !Entries || !Entries[0].pidl || !EnsureClass()) return 0;
    const String path = ShellPathOfList(Entries[0].pidl);
    auto reg = std::make_unique<Registration>();
    reg->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (reg->fd < 0) {
        FailErrno(path, errno);
        return 0;
    }
    const uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY |
                          IN_DELETE_SELF | IN_MOVE_SELF;
    if (inotify_add_watch(reg->fd, path.c_str(), mask) < 0) {
        FailErrno(path, errno);
        return 0;
    }
    reg->client = Window;
    reg->message = Message;
    reg->window = CreateWindowEx(WS_EX_TOOLWINDOW, kNotifyClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    if (!reg->window) return 0;
    Registration* r = reg.get();
    SetWindowProc(r->window, [r](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
        if (msg == kReadable) {
            r->EventsCame();
            return 0;
        }
        if (msg == WM_TIMER && w == kBatchTimer) {
            r->Tick();
            return 0;
        }
        return DefWindowProc(h, msg, w, l);
    });
    WatchDescriptors(r->window, kReadable, [r] { return r->Watched(); });
    Registry& all = Registrations();
    const ULONG id = all.next++;
    all.live[id] = std::move(reg);
    Succeeded();
    return id;
}

BOOL SHChangeNotifyDeregister(ULONG Id)
{
    return Registrations().live.erase(Id) ? TRUE : FALSE;
}

void ShellStartup()
{
    RegisterModule("shell32.dll",
                   {{"SHGetFolderLocation", reinterpret_cast<FARPROC>(&SHGetFolderLocation)},
                    {"SHGetPathFromIDListA", reinterpret_cast<FARPROC>(&SHGetPathFromIDList)},
                    {"SHGetPathFromIDListW", reinterpret_cast<FARPROC>(&SHGetPathFromIDList)},
                    {"#2", reinterpret_cast<FARPROC>(&SHChangeNotifyRegister)},
                    {"#4", reinterpret_cast<FARPROC>(&SHChangeNotifyDeregister)}});
    // Made here, on the user-interface thread: the worker only reads the handles.
    ShellImageList(true);
    ShellImageList(false);
}

void ShellShutdown()
{
    Registrations().live.clear();
    UnregisterModule("shell32.dll");
    FreeImageLists();
}
