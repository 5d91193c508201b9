#pragma once
// The baseline frame of the drawing benchmarks: a 1920 x 1080 surface filled
// with a grid of 40 rows by 10 columns of cells, each framed, filled and
// labelled with one line of text through the graphics layer. Controls that
// draw a grid of that size measure their frames against it.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Gdi.h"
#include "platform/win/Text.h"

namespace benchsupport {

namespace gdigrid {

constexpr int Width = 1920, Height = 1080, Rows = 40, Cols = 10;
constexpr int CellW = Width / Cols, CellH = Height / Rows;

inline const std::vector<std::string>& Labels()
{
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> v;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c)
                v.push_back("第" + std::to_string(r + 1) + "行 钻孔 ZK" + std::to_string(r * Cols + c) + " 高程 " +
                            std::to_string(1000 + r * 7 + c) + ".50");
        return v;
    }();
    return labels;
}

inline COLORREF CellColour(int r, int c) { return (r + c) % 2 ? RGB(255, 255, 255) : RGB(236, 233, 216); }

}  // namespace gdigrid

// The surface, its device context and the pens and fonts of the frame, made
// once; Paint draws one whole frame.
class TGdiGridFrame {
public:
    TGdiGridFrame()
    {
        using namespace gdigrid;
        FSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
        FDC = CreateDCForSurface(FSurface, POINT{0, 0}, nullptr);
        LOGFONT lf;
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "宋体");
        FFont = CreateFontIndirect(&lf);
        FOldFont = SelectObject(FDC, FFont);
        FFills[0] = CreateSolidBrush(CellColour(0, 0));
        FFills[1] = CreateSolidBrush(CellColour(0, 1));
        FFrame = CreateSolidBrush(RGB(128, 128, 128));
        SetBkMode(FDC, TRANSPARENT);
        SetTextColor(FDC, RGB(0, 0, 0));
    }
    TGdiGridFrame(const TGdiGridFrame&) = delete;
    TGdiGridFrame& operator=(const TGdiGridFrame&) = delete;
    ~TGdiGridFrame()
    {
        SelectObject(FDC, FOldFont);
        DeleteObject(FFont);
        DeleteObject(FFills[0]);
        DeleteObject(FFills[1]);
        DeleteObject(FFrame);
        DeleteDC(FDC);
        cairo_surface_destroy(FSurface);
    }
    void Paint()
    {
        using namespace gdigrid;
        const auto& labels = Labels();
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) {
                RECT cell{c * CellW, r * CellH, (c + 1) * CellW, (r + 1) * CellH};
                FrameRect(FDC, &cell, FFrame);
                InflateRect(&cell, -1, -1);
                FillRect(FDC, &cell, FFills[(r + c) % 2]);
                InflateRect(&cell, -2, 0);
                DrawText(FDC, labels[r * Cols + c], &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
    }
    cairo_surface_t* Surface() const { return FSurface; }

private:
    cairo_surface_t* FSurface;
    HDC FDC;
    HFONT FFont;
    HGDIOBJ FOldFont;
    HBRUSH FFills[2];
    HBRUSH FFrame;
};

// The frame painted once per iteration, with its rate as "fps".
inline void RunGdiGridFrames(benchmark::State& state)
{
    TGdiGridFrame frame;
    for (auto _ : state) {
        frame.Paint();
        benchmark::DoNotOptimize(cairo_image_surface_get_data(frame.Surface()));
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace benchsupport
