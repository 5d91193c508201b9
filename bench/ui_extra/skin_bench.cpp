// A skin file of 2 MB (a large button picture, the caption strip and the
// colours) loaded by a file theme, whose panel takes it and paints itself,
// against reading the same file into memory, decoding the strip picture and
// drawing what the panel shows (frame, strip, caption, button) in the same
// run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.h"
#include "bench/support/RatioReporter.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/ResourceBitmaps.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/extra/skin/suiPanel.h"
#include "ui/extra/skin/suiThemeFile.h"

namespace {

constexpr int Width = 600, Height = 300;

void PutInt(std::string& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

std::string BitmapBytes(int w, int h, TColor c)
{
    TBitmap bmp;
    bmp.SetSize(w, h);
    bmp.GetCanvas()->GetBrush()->SetColor(c);
    bmp.GetCanvas()->FillRect(Rect(0, 0, w, h));
    TMemoryStream s;
    bmp.SaveToStream(&s);
    return std::string(reinterpret_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

// Header, the entries in a chain, a terminator, then the data.
std::string SkinFile()
{
    struct Entry {
        const char* name;
        uint8_t type;
        std::string data;
    };
    std::string colour(4, '\0');
    PutInt(colour, 0, 0x000000);
    const std::vector<Entry> entries = {{"ButtonImage", 0, BitmapBytes(820, 820, clSilver)},
                                        {"SideChannelBarImage", 0, BitmapBytes(1, 21, clNavy)},
                                        {"ControlBorderColor", 1, colour},
                                        {"ControlFontColor", 1, colour}};
    std::string b(24 + 77 * (entries.size() + 1), '\0');
    std::memcpy(b.data(), "Velmora_TB", 10);
    PutInt(b, 12, 24);
    PutInt(b, 20, 24);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t e = 24 + 77 * i;
        std::memcpy(b.data() + e, entries[i].name, std::strlen(entries[i].name));
        b[e + 64] = static_cast<char>(entries[i].type);
        PutInt(b, e + 65, static_cast<int32_t>(b.size()));
        PutInt(b, e + 69, static_cast<int32_t>(entries[i].data.size()));
        PutInt(b, e + 73, static_cast<int32_t>(e + 77));
        b += entries[i].data;
    }
    return b;
}

struct Environment {
    Environment()
    {
        benchsupport::StartControlsWith({});
        Folder = "/tmp/lorvane-skin-bench-" + std::to_string(::getpid()) + "/";
        ForceDirectories(Folder);
        const std::string bytes = SkinFile();
        for (const char* name : {"a.skn", "b.skn"}) {
            FILE* f = std::fopen((Folder + name).c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        std::printf("skin file: %zu bytes\n", bytes.size());
        Form = benchsupport::MakeForm(Width, Height);
        Theme = new TsuiFileTheme(Form);
        Panel = new TsuiPanel(Form);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, Width, Height);
        Panel->SetCaption("探孔基本数据");
        Form->Show();
        // The panel takes its elements from the theme: loading a file there
        // applies it to the panel, which paints at once.
        Theme->SetThemeFile(Folder + "b.skn");
        Panel->SetFileTheme(Theme);
        Panel->SetUIStyle(FromThemeFile);
        LoadBitmapFromResourceName(Button, "PANEL_BUTTON");
    }
    ~Environment()
    {
        DeleteFile(Folder + "a.skn");
        DeleteFile(Folder + "b.skn");
        RemoveDir(Folder);
    }
    String Folder;
    TForm* Form = nullptr;
    TsuiFileTheme* Theme = nullptr;
    TsuiPanel* Panel = nullptr;
    // The panel button's four frames, as the plain drawing keeps them (kept
    // to the end of the process, as the controls are).
    TBitmap* Button = new TBitmap;
};
Environment& Env()
{
    static Environment env;
    return env;
}

void LoadAndPaint(benchmark::State& state)
{
    Environment& e = Env();
    bool second = false;
    for (auto _ : state) {
        // Two files in turn: the same name again would not be read again.
        e.Theme->SetThemeFile(e.Folder + (second ? "b.skn" : "a.skn"));
        second = !second;
    }
}

void ReadAndBlit(benchmark::State& state)
{
    Environment& e = Env();
    TBitmap target;
    target.SetSize(Width, Height);
    for (auto _ : state) {
        TFileStream f(e.Folder + "a.skn", fmOpenRead | fmShareDenyNone);
        std::string bytes(static_cast<size_t>(f.GetSize()), '\0');
        f.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
        // The strip picture's data: the second entry names its place and size.
        auto at = [&](size_t o) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bytes[o])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bytes[o + 3])) << 24;
        };
        const size_t entry = 24 + 77;
        TMemoryStream s;
        s.Write(bytes.data() + at(entry + 65), static_cast<int>(at(entry + 69)));
        s.SetPosition(0);
        TBitmap strip;
        strip.LoadFromStream(&s);
        TCanvas* c = target.GetCanvas();
        c->GetBrush()->SetColor(clWhite);
        c->Rectangle(Rect(0, 0, Width, Height));
        c->StretchDraw(Rect(1, 0, Width - 1, strip.GetHeight()), &strip);
        c->SetFont(e.Panel->GetFont());
        c->GetFont()->SetColor(clWhite);
        c->GetBrush()->SetStyle(bsClear);
        RECT text = Rect(10, 0, Width, strip.GetHeight());
        DrawText(c->GetHandle(), "探孔基本数据", &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        c->GetBrush()->SetStyle(bsSolid);
        const int w = e.Button->GetWidth() / 4, h = e.Button->GetHeight();
        c->CopyRect(Bounds(Width - w - 4, 4, w, h), e.Button->GetCanvas(), Bounds(0, 0, w, h));
        e.Panel->GetCanvas()->Draw(0, 0, &target);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void PrintRatios(benchsupport::TTimes& times)
{
    const double t = benchsupport::RunTime(times, "LoadAndPaint"), b = benchsupport::RunTime(times, "ReadAndBlit");
    if (t > 0 && b > 0) std::printf("\nload and paint   ratio to its baseline %6.2f  (goal: at most 2)\n", t / b);
}

}  // namespace

BENCHMARK(ReadAndBlit)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(LoadAndPaint)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    LoadFontConfiguration(LORVANE_FONTS_CONF);
    Env();
    benchsupport::TRatioReporter reporter(benchsupport::TRatioReporter::CpuTime, PrintRatios);
    benchsupport::RunBenchmarks(argc, argv, reporter);
    return 0;
}
