// Boreholes marked in the linked drawing from a GBK text file chosen in the
// open dialog: what is drawn for each record, names with inner blanks, an
// empty file, a file with a letter where a number is due (nothing drawn).
#include "platform/controls/Dialogs.h"
#include "platform/controls/StdCtrls.h"
#include "tests/cad/CadFixture.h"
#include "tests/cad/PlotFixture.h"
#include "cad/CadLink.h"

using namespace plottest;

namespace {

// Runs the borehole command N26Click against the in-process drawing host and checks which entities
// and message boxes come out. SetUp installs one modal hook that stands in for the user: it
// accepts message boxes and keeps them in boxes, and it feeds the path in chosen to the open
// dialog. A test therefore links the program, sets chosen and writes the file before it calls the
// command, then compares Messages() and Drawing() with what it expects.
class BoreholesFromFile : public cadtest::CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        // The open dialog is answered with Chosen ("" cancels); boxes are recorded.
        SetModalHook([this](const TModalLoopInfo& info) {
            // Message boxes return here, so dialogCaptions collects only the other modal windows.
            if (info.Kind == "messagebox") {
                boxes.push_back({info.Caption, info.Text, info.Flags});
                return int(IDOK);
            }
            dialogCaptions.push_back(info.Caption);
            auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            // Cancels too when the modal window is not a file dialog, so an unexpected form is
            // dismissed instead of being dereferenced as null.
            if (!form || chosen.empty()) return int(mrCancel);
            form->FileNameEdit->SetText(chosen);
            form->OKButton->Click();
            return 0;
        });
    }

    std::vector<String> Messages() const
    {
        std::vector<String> texts;
        for (const auto& b : boxes) texts.push_back(b.Text);
        return texts;
    }

    String chosen;
    std::vector<String> dialogCaptions;
};

TEST_F(BoreholesFromFile, EachRecordGetsACircleItsNameItsElevationAndALeader)
{
    LinkWithViewer();
    chosen = dir.File("钻孔.txt");
    // The second record spans two lines: line breaks, tabs and leading blanks all separate
    // numbers, while the name runs to its line's end and keeps its inner blanks. The blank lines
    // after it add no record.
    testsupport::WriteFileBytes(chosen, Utf8ToGbk("3501.2 2740.8 125.3 ZK3\r\n"
                                                  "  10\t20\r\n30.5 北 侧  孔\r\n"
                                                  "\r\n\r\n  \r\n"));
    main->N26Click(main);
    EXPECT_EQ(Messages(), (std::vector<String>{"文件格式：CAD坐标系的X，Y，H，编号", "绘图完成！"}));
    EXPECT_EQ(dialogCaptions, std::vector<String>{"打开文本文件"});
    const TCadDrawing& d = Drawing();
    // Four entities for each of the two records: a circle, two texts and a leader.
    EXPECT_EQ(d.Count(), 8);
    const auto circles = All<TCadCircle>(d, TCadEntityKind::Circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[0]->Center.x, 3501.2);
    EXPECT_DOUBLE_EQ(circles[0]->Center.y, 2740.8);
    EXPECT_DOUBLE_EQ(circles[0]->Radius, 1);
    // Texts are centred 7 to the right of the hole, the name 1.5 above it and the elevation 1.5
    // below, with two decimals. For the hole at (10, 20) that gives (17, 21.5) and (17, 18.5).
    struct Label {
        const char* text;
        double x, y;
    } const labels[] = {{"ZK3", 3508.2, 2742.3}, {"125.30", 3508.2, 2739.3}, {"北 侧  孔", 17, 21.5}, {"30.50", 17, 18.5}};
    for (const Label& l : labels) {
        const auto t = TextsReading(d, l.text);
        ASSERT_EQ(t.size(), 1u) << l.text;
        EXPECT_EQ(t[0]->Alignment, cadtext::taMiddleCenter) << l.text;
        EXPECT_NEAR(t[0]->AnchorPoint().x, l.x, 1e-9) << l.text;
        EXPECT_NEAR(t[0]->AnchorPoint().y, l.y, 1e-9) << l.text;
    }
    const auto leaders = All<TCadLine>(d, TCadEntityKind::Line);
    ASSERT_EQ(leaders.size(), 2u);
    // The leader runs from x + 2 to x + 12 at the hole's own y, so for x = 10 it spans 12 to 22
    // and passes midway between the two texts.
    EXPECT_DOUBLE_EQ(leaders[1]->Start.x, 12);
    EXPECT_DOUBLE_EQ(leaders[1]->End.x, 22);
    EXPECT_DOUBLE_EQ(leaders[1]->End.y, 20);
}

TEST_F(BoreholesFromFile, EmptyBadCancelledAndUnlinked)
{
    struct Case {
        const char* name;
        std::string bytes;   // nullopt-like: "-" means the dialog is cancelled
        bool linked;
        std::vector<String> messages;
    };
    const String file = dir.File("孔位.txt");
    const String f = "钻孔文件 " + file;
    const String format = "文件格式：CAD坐标系的X，Y，H，编号";
    // Several bad files begin with a good record, which must not stay in the drawing either. The
    // format notice appears even when the dialog is cancelled, but not when the link is missing.
    // The NUL case passes its length, 11, because a plain C string would end at the NUL; its
    // literal is split so that the digit 1 does not join the \0 escape.
    const Case cases[] = {
        // Nothing drawn is not reported as drawn.
        {"empty", "", true, {format, f + " 中没有钻孔，什么也没有绘制"}},
        {"blank lines", "\n  \r\n", true, {format, f + " 中没有钻孔，什么也没有绘制"}},
        {"cancelled", "-", true, {format}},
        {"letter", "1 2 3 ZK1\n4 5 x6 ZK2\n", true, {format, f + " 第 2 行：“x6”不是可用的数字"}},
        {"cut short", "1 2 3 ZK1\n4 5", true, {format, f + " 第 2 行：文件在这一行的行尾之前结束，文件不完整"}},
        // Cut inside the last record: whatever the cut left would read as a record.
        {"cut inside a name", "1 2 3 ZK1\n4 5 6 ZK", true, {format, f + " 第 2 行：文件在这一行的行尾之前结束，文件不完整"}},
        {"cut inside a number", "1 2 3 ZK1\r\n4 5 6", true, {format, f + " 第 2 行：文件在这一行的行尾之前结束，文件不完整"}},
        {"cut at a carriage return", "1 2 3 ZK1\r", true, {format, f + " 第 1 行：文件在这一行的行尾之前结束，文件不完整"}},
        // A megabyte where a number is due is quoted by its beginning only.
        {"a huge token", "1 2 " + std::string(1 << 20, '7') + "x\n", true,
         {format, f + " 第 1 行：“" + std::string(60, '7') + "…”不是可用的数字"}},
        // Numbers no drawing can hold, however they are spelled.
        {"inf", "1 2 3 ZK1\ninf 5 6 ZK2\n", true, {format, f + " 第 2 行：“inf”不是可用的数字"}},
        {"-inf", "1 -inf 3 ZK1\n", true, {format, f + " 第 1 行：“-inf”不是可用的数字"}},
        {"infinity", "1 2 Infinity ZK1\n", true, {format, f + " 第 1 行：“Infinity”不是可用的数字"}},
        {"nan", "nan 2 3 ZK1\n", true, {format, f + " 第 1 行：“nan”不是可用的数字"}},
        {"1e400", "1e400 2 3 ZK1\n", true, {format, f + " 第 1 行：“1e400”不是可用的数字"}},
        {"1e300", "1e300 2 3 ZK1\n", true, {format, f + " 第 1 行：“1e300”不是可用的数字"}},
        {"NUL in a name", std::string("1 2 3 ZK\0" "1\n", 11), true, {format, f + " 第 1 行：含有空字符（NUL）"}},
        {"unlinked", "1 2 3 ZK1\n", false, {"与 AutoCAD 失去链接！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linked && !main->Link->CadLinked) LinkWithViewer();
        if (!c.linked) main->AcadDocument1BeginClose(main);
        // Cleared after the link is set up or dropped, so that only the command's own boxes are
        // compared.
        boxes.clear();
        chosen = c.bytes == "-" ? String() : file;
        testsupport::WriteFileBytes(file, c.bytes);
        // The cases share one drawing, so the count is compared with its value just before the
        // command.
        const int before = Drawing().Count();
        main->N26Click(main);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Drawing().Count(), before);
    }
}

TEST_F(BoreholesFromFile, AFailedDrawingCallTakesBackWhatWasDrawn)
{
    LinkWithViewer();
    chosen = dir.File("孔位.txt");
    testsupport::WriteFileBytes(chosen, "1 2 3 ZK1\n4 5 6 ZK2\n");
    app->FailCall(12, false);
    main->N26Click(main);
    // The format notice is boxes[0] and the failure boxes[1]; the assertion stops the test before
    // a missing box is indexed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[1].Text.find("rejected"), String::npos) << boxes[1].Text;
    EXPECT_EQ(Drawing().Count(), 0);
}

}  // namespace
