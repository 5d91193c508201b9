// A list view on a real screen under a window manager: each row is drawn in
// its own colours, whatever row was drawn before it, as a person sees it
// after moving the selection with the keys and the mouse.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/Graphics.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Paint.h"
#include "platform/win/Presenter.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/XServer.h"

// Last: the X headers define names the rest would clash with, and two of
// their types take other names here.
#define Time X11Time
#define Screen X11Screen
#include "tests/support/X11Screen.h"
#undef Time
#undef Screen

namespace {

int Brightness(unsigned long P) { return static_cast<int>(((P >> 16) & 0xFF) + ((P >> 8) & 0xFF) + (P & 0xFF)); }

// What the screen shows of each row's caption: its background (the pixel at
// the row's left edge after the icon's place) and how many of the caption's
// pixels differ from it, lighter and darker.
struct TRowLook {
    unsigned long Back = 0;
    int Lighter = 0, Darker = 0;
    bool operator==(const TRowLook&) const = default;
};

std::vector<TRowLook> RowsOnScreen(Display* Look, TListView& List, int Rows, std::vector<unsigned long>* Pixels)
{
    POINT o{0, 0};
    ClientToScreen(List.GetHandle(), &o);
    const TRect first = List.ItemRect(0);
    const int width = 200, height = first.Height() * Rows;
    XImage* shot = XGetImage(Look, DefaultRootWindow(Look), o.x + first.left, o.y + first.top,
                             static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
    std::vector<TRowLook> rows;
    if (!shot) return rows;
    for (int r = 0; r < Rows; ++r) {
        TRowLook look;
        const int top = r * first.Height();
        look.Back = XGetPixel(shot, 22, top + first.Height() / 2) & 0xFFFFFF;
        for (int y = top + 1; y < top + first.Height() - 1; ++y)
            for (int x = 24; x < width; ++x) {
                const unsigned long p = XGetPixel(shot, x, y) & 0xFFFFFF;
                if (Pixels) Pixels->push_back(p);
                if (p == look.Back) continue;
                (Brightness(p) > Brightness(look.Back) ? look.Lighter : look.Darker)++;
            }
        rows.push_back(look);
    }
    XDestroyImage(shot);
    return rows;
}

TEST(ListViewOnScreen, EachRowIsDrawnInItsOwnColoursAfterTheSelectionMoves)
{
    ResetWindowSystem();
    x11test::ScreenSession screen;
    String error;
    ASSERT_TRUE(screen.Start(&error, true)) << error;
    StartControls();
    std::unique_ptr<TForm> form(new TForm(nullptr));
    auto stop = [&] {
        form.reset();
        StopControls();
        screen.Stop();
        ResetWindowSystem();
    };
    form->SetCaption("list rows");
    form->SetBounds(40, 40, 420, 300);
    auto* list = new TListView(form.get());
    list->SetParent(form.get());
    list->SetBounds(8, 8, 380, 240);
    list->SetViewStyle(vsReport);
    list->HideSelection = false;
    list->AddColumn("名称", 220);
    list->AddColumn("大小", 80);
    const std::vector<String> names = {"第一个文件.dxf", "第二个文件.dxf", "第三个文件.dxf", "第四个文件.dxf",
                                       "第五个文件.dxf"};
    list->OnData = [&](TObject*, TListItem* Item) {
        Item->Caption = names[static_cast<size_t>(Item->GetIndex())];
        Item->SubItems = {"12 KB"};
    };
    list->SetItemCount(static_cast<int>(names.size()));
    form->Show();
    const std::string id = screen.WindowIdOf("^list rows$");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(screen.Placed(id, form->GetHandle()));
    screen.Run({"xdotool", "windowfocus", "--sync", id});
    ASSERT_TRUE(screen.Until([&] { return GetActiveWindow() == form->GetHandle(); }));

    // The person clicks the first row, then moves down with the keys and
    // clicks another row: only the rows that change are drawn again.
    const TRect first = list->ItemRect(0);
    POINT at{first.left + 60, first.top + first.Height() / 2};
    ClientToScreen(list->GetHandle(), &at);
    screen.ClickAt(at);
    ASSERT_TRUE(screen.Until([&] { return list->Focused() && list->GetItemIndex() == 0; }));
    screen.Keys({"Down", "Down"});
    ASSERT_TRUE(screen.Until([&] { return list->GetItemIndex() == 2; }));
    screen.PixelsDifferingFromSurface(form->GetHandle());
    const int rows = static_cast<int>(names.size());
    std::vector<unsigned long> moved, fresh;
    const std::vector<TRowLook> after = RowsOnScreen(screen.Look(), *list, rows, &moved);
    ASSERT_EQ(after.size(), names.size());
    const unsigned long highlight = ColorToRGB(clHighlight), window = ColorToRGB(clWindow);
    const auto rgb = [](COLORREF C) { return static_cast<unsigned long>(GetRValue(C)) << 16 | GetGValue(C) << 8 | GetBValue(C); };
    for (int r = 0; r < rows; ++r) {
        SCOPED_TRACE("row " + std::to_string(r));
        const bool selected = r == 2;
        EXPECT_EQ(after[static_cast<size_t>(r)].Back, rgb(selected ? highlight : window));
        // The caption shows, in the row's own colour: light on the
        // highlight, dark on the window's white; never the other.
        const TRowLook& look = after[static_cast<size_t>(r)];
        EXPECT_GT(selected ? look.Lighter : look.Darker, 20);
        EXPECT_EQ(selected ? look.Darker : look.Lighter, 0);
    }

    // A fresh paint of the whole list shows the very same pixels.
    InvalidateRect(list->GetHandle(), nullptr, true);
    UpdateWindow(list->GetHandle());
    screen.PixelsDifferingFromSurface(form->GetHandle());
    RowsOnScreen(screen.Look(), *list, rows, &fresh);
    EXPECT_EQ(moved, fresh);
    stop();
}

}  // namespace
