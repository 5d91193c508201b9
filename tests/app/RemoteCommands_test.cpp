// Commands that call the drawing program in another process: a put goes
// without waiting for its answer, so an error it meets must still reach the
// person once the command has ended.
#include <atomic>
#include <future>
#include <thread>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "section/PointProcessing.h"
#include "tests/app/WindowsFixture.h"

namespace {

using apptest::SeenBox;

// The drawing program stand-in served on a socket from a thread of its own,
// as the viewer program serves it from its message loop.
class TServedCad {
public:
    explicit TServedCad(const String& Path)
    {
        std::promise<void> started;
        auto ready = started.get_future();
        FThread = std::thread([this, Path, &started] {
            auto app = TAcadApplication::Create();
            app->NewDrawing();
            TRemoteServer server(app, Path);
            started.set_value();
            while (!FStop) server.Poll(5);
        });
        ready.wait();
    }
    ~TServedCad()
    {
        FStop = true;
        FThread.join();
    }

private:
    std::thread FThread;
    std::atomic<bool> FStop{false};
};

class RemoteCommands : public apptest::WindowsFixture {};

TEST_F(RemoteCommands, AFailedPutThatEndsACommandIsShown)
{
    OpenProject("甲");
    Points({{0, 100}, {10, 101}});   // the sort command needs points to sort
    const String socket = dir.File("cad.sock");
    TServedCad cad(socket);
    Variant layers = RemoteConnect(socket, "AutoCAD.Application").Get("ActiveDocument").Get("Layers");
    struct Case {
        const char* what;
        int color;                   // put last by the command
        std::vector<SeenBox> shown;
        int after;                   // the layer's colour after the command
    };
    const Case cases[] = {
        {"a colour the drawing program refuses", 300,
         {{Application->Title, "Setting Color: Invalid colour number.", MB_OK | MB_ICONSTOP}}, 7},
        {"a colour it takes", 3, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        frmMain->Processing->mnuDataSort.OnExecute = [&](TObject*) { layers.Call("Item", {"0"}).Put("Color", c.color); };
        // F10 reaches 数据[&D] on the menu bar; B is its sort item.
        Press(VK_F10);
        Press('D');
        Key('B');
        EXPECT_EQ(boxes, c.shown);
        // The link is in step after, and the layer kept what it was given.
        EXPECT_EQ(layers.Call("Item", {"0"}).Get("Color").AsInteger(), c.after);
    }
}

}  // namespace
