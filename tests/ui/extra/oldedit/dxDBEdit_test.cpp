// The data-aware edit of the manual point-entry window over a database of
// the program's own schema: shown unfocused, typed into, written, refused and reloaded.
#include <gtest/gtest.h>

#include <cstdio>

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/classes/Registry.h"
#include "platform/controls/Messages.h"
#include "platform/daoengine/DaoEngine.h"
#include "platform/daoengine/JetSchema.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/ModalHook.h"
#include "platform/win/Presenter.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"
#include "platform/win/Window.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/oldedit/dxDBEdit.h"
#include "ui/startup/UserInterface.h"

namespace {

using testsupport::WhatThrew;

// The tests type, paste and move the focus around an edit bound to a one-row table, then check its
// text, the screen's pixels, the table's state, the field's value or the file itself. SetUp builds
// the chain of database, table, data source and edit, plus a plain second edit that holds the
// focus at the start. The first key taken puts the table into edit state, leaving the edit moves
// its text into the field, and Post brings the record to the file, which Shell reads from a
// separate process. The form owns the components, so deleting it frees them.
class DxDBEditTest : public ::testing::Test {
protected:
    DxDBEditTest() : hive("LORVANE_REGISTRY_DIR", dir.File("registry")) {}
    void SetUp() override
    {
        ResetWindowSystem();
        InstallVirtualClock(45000.5);
        StartControls();
        // The user interface's pictures lie in the program folder.
        SetProgramFolder(testsupport::ProgramDir());
        StartUserInterface();
        {
            TRegistry reg;
            reg.SetRootKey(HKEY_CLASSES_ROOT);
            reg.CreateKey("DAO.DBEngine.36");
        }
        RegisterDaoEngine();
        // The program's own database schema (the template's), without its password.
        path = dir.File("LorvaneData.mdb");
        jet::Schema schema =
            jet::ParseSchema(testsupport::ReadFileBytes(testsupport::SourceDir() + "/resources/database/schema.txt"));
        // SetDatabase is given just a path, and the command line in Shell carries no password
        // either.
        schema.password.clear();
        jet::WriteDatabase(schema, path);
        form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 100);
        db = new TDaoDatabase(form);
        // Loaded is called by hand because the component is made in code, not read from a form
        // stream.
        db->Loaded();
        db->SetDatabase(path);
        db->Connect();
        table = new TDaoTable(form);
        table->SetDatabase(db);
        // Inserted before the table opens, so this row is the current one that the edit shows; ID
        // 1 is what the queries through Shell look for.
        table->ExecSQL("INSERT INTO HandKeyInput (ID, SectionAngle, PointType) VALUES (1, 12, \"数据输入点\")");
        table->SetTableName("HandKeyInput");
        table->Open();
        // The format makes the display text "12.0" differ from the edit text "12", so a test can
        // tell which of the two is drawn. The cast is unchecked and relies on the column being a
        // floating-point field.
        static_cast<TFloatField*>(table->FieldByName("SectionAngle"))->SetDisplayFormat("0.0");
        source = new TDataSource(form);
        source->SetDataSet(table);
        edit = new TdxDBEdit(form);
        edit->SetParent(form);
        // Pixel adds the same 75 and 5, so moving the edit means changing both. The height of 21
        // does not last, as the edit sizes itself to its font.
        edit->SetBounds(75, 5, 121, 21);
        edit->GetStyle()->SetBorderStyle(xbsSingle);
        edit->SetDataSource(source);
        edit->SetDataField("SectionAngle");
        other = new TEdit(form);
        other->SetParent(form);
        other->SetBounds(75, 50, 121, 21);
        form->Show();
        // The focus goes to the other edit, so each test starts with the bound one unfocused and
        // showing its display text.
        other->SetFocus();
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // A test's hook may refer to locals that are gone by now, so it is removed before the form
        // is torn down.
        SetModalHook(nullptr);
        // Frees the table and database too, which is why it comes before the engine is
        // unregistered.
        delete form;
        StopUserInterface();
        UnregisterDaoEngine();
        StopControls();
        ResetWindowSystem();
        SetProgramFolder(String());
    }
    void Focus(TWinControl* c)
    {
        c->SetFocus();
        ProcessPendingMessages();
    }
    // Runs the message queue before returning, so a test can check at once what the keys did;
    // Focus and Key do the same.
    static void Type(const String& text)
    {
        Input::Type(text);
        ProcessPendingMessages();
    }
    static void Key(int vk)
    {
        Input::KeyPress(vk);
        ProcessPendingMessages();
    }
    // What the sqlite3 shell reads from the database file.
    String Shell(const String& sql)
    {
        // The path stands in single quotes and the statement in double quotes, so neither may
        // contain its own kind of quote.
        const String cmd = "sqlite3 '" + path + "' \"" + sql + "\"";
        FILE* p = popen(cmd.c_str(), "r");
        // A text no query returns, so the caller's comparison fails with a readable message.
        if (!p) return "(no shell)";
        String out;
        // A line of more than 255 bytes arrives in pieces, which the loop joins again.
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    // Takes coordinates relative to the edit's top left corner.
    COLORREF Pixel(int x, int y) { return GetScreenPixel(form->GetHandle(), 75 + x, 5 + y); }

    // Declared before hive, whose initialiser calls dir.File: members are constructed in this
    // order and destroyed in reverse.
    testsupport::TempDir dir;
    testsupport::EnvScope hive;
    String path;
    TForm* form = nullptr;
    TDaoDatabase* db = nullptr;
    TDaoTable* table = nullptr;
    TDataSource* source = nullptr;
    TdxDBEdit* edit = nullptr;
    TEdit* other = nullptr;
};

TEST_F(DxDBEditTest, UnfocusedItShowsTheDisplayTextRightAlignedInASingleBorder)
{
    EXPECT_EQ(edit->GetText(), "12");
    TEXTMETRIC tm;
    {
        TBitmap b;
        b.GetCanvas()->SetFont(edit->GetFont());
        GetTextMetrics(b.GetCanvas()->GetHandle(), &tm);
    }
    // The height comes from the font and border: with a text height of 12 and a border metric of 1
    // it is 12 + 2 * (1 + 1) + 4 = 20.
    EXPECT_EQ(edit->GetHeight(), static_cast<int>(tm.tmHeight) + 2 * (GetSystemMetrics(SM_CYBORDER) + 1) + 4);
    const int w = edit->GetWidth(), h = edit->GetHeight();
    const COLORREF frame = ColorToRGB(clWindowFrame), window = ColorToRGB(clWindow);
    EXPECT_EQ(Pixel(0, h / 2), frame);
    EXPECT_EQ(Pixel(w - 1, h / 2), frame);
    EXPECT_EQ(Pixel(w / 2, 0), frame);
    EXPECT_EQ(Pixel(1, h / 2), window);
    // "12.0" ends at the text rectangle's right edge: border 1, then 2 in.
    int right = -1, left = w;
    // Scans inside the border only. If nothing is drawn, right stays -1 and the lower bound below
    // fails.
    for (int x = 1; x < w - 1; ++x)
        for (int y = 1; y < h - 1; ++y)
            if (Pixel(x, y) != window) {
                right = std::max(right, x);
                left = std::min(left, x);
            }
    TBitmap b;
    b.GetCanvas()->SetFont(edit->GetFont());
    const int textWidth = b.GetCanvas()->TextWidth("12.0");
    // With a width of 121 the last inked column must be 115, 116 or 117; the slack allows for
    // blank space at the side of the final glyph.
    EXPECT_LT(right, w - 3);
    EXPECT_GE(right, w - 3 - 3);
    EXPECT_GE(left, w - 3 - textWidth - 1);
    EXPECT_EQ(edit->Perform(CM_GETDATALINK, 0, 0),
              reinterpret_cast<LRESULT>(edit->GetDBDataDefinition()->GetDataLink()));
}

TEST_F(DxDBEditTest, TypedValueIsWrittenWhenLeaving)
{
    Focus(edit);
    EXPECT_EQ(table->GetState(), dsBrowse);
    // With everything selected the typing replaces "12" instead of adding to it.
    edit->SelectAll();
    Type("12.5");
    EXPECT_EQ(table->GetState(), dsEdit);   // the first key began editing
    Key(VK_TAB);
    EXPECT_FALSE(edit->Focused());
    EXPECT_DOUBLE_EQ(table->FieldByName("SectionAngle")->GetAsFloat(), 12.5);
    table->Post();
    EXPECT_EQ(Shell("SELECT SectionAngle FROM HandKeyInput WHERE ID = 1"), "12.5");
    EXPECT_EQ(edit->GetText(), "12.5");
}

// Bound to data, the editor is its window's OLE callback, which still lets a
// paste through (it has no opinion on pasted text).
TEST_F(DxDBEditTest, ABoundEditorAnswersItsWindowAndStillTakesPastes)
{
    EXPECT_EQ(edit->GetOleCallback(), static_cast<IRichEditOleCallback*>(edit));
    Focus(edit);
    edit->SelectAll();
    Clipboard()->SetAsText("7.5");
    SendMessage(edit->GetHandle(), WM_PASTE, 0, 0);
    EXPECT_EQ(edit->GetText(), "7.5");
    Key(VK_TAB);
    EXPECT_DOUBLE_EQ(table->FieldByName("SectionAngle")->GetAsFloat(), 7.5);
}

TEST_F(DxDBEditTest, CharactersTheFieldRefusesBeep)
{
    Focus(edit);
    const int beeps = GetBeepCount();
    // The field turns the letter down before editing begins: one beep, the text unchanged and the
    // table still browsing.
    Type("a");
    EXPECT_EQ(GetBeepCount(), beeps + 1);
    EXPECT_EQ(edit->GetText(), "12");
    EXPECT_EQ(table->GetState(), dsBrowse);
}

TEST_F(DxDBEditTest, ATextTheFieldCannotConvertKeepsTheFocusWithAllSelected)
{
    std::vector<String> shown;
    // Answers the message box in place of a user and keeps its text, so the comparison below also
    // proves that it came up just once.
    SetModalHook([&](const TModalLoopInfo& info) {
        shown.push_back(info.Text);
        return int(IDOK);
    });
    Focus(edit);
    edit->SelectAll();
    // Digits and points are each accepted as typed; only the text as a whole fails to convert, and
    // that shows on leaving.
    Type("1.2.3");
    auto t = WhatThrew([&] {
        other->SetFocus();
        ProcessPendingMessages();
    });
    // The field's conversion error reaches the application, which shows it once.
    EXPECT_EQ(t.Class, "");
    EXPECT_EQ(shown, (std::vector<String>{"“1.2.3”不是数字：SectionAngle只能填写数字"}));
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->GetSelStart(), 0);
    EXPECT_EQ(edit->GetSelLength(), 5);
    EXPECT_DOUBLE_EQ(table->FieldByName("SectionAngle")->GetAsFloat(), 12);
}

TEST_F(DxDBEditTest, EscapeReloadsTheFieldsValue)
{
    Focus(edit);
    edit->SelectAll();
    Type("99");
    EXPECT_EQ(edit->GetText(), "99");
    Key(VK_ESCAPE);
    EXPECT_EQ(edit->GetText(), "12");
    EXPECT_EQ(edit->GetSelLength(), 2);
    EXPECT_FALSE(edit->GetModified());
}

TEST_F(DxDBEditTest, ChineseTextThroughTheInputMethod)
{
    auto* text = new TdxDBEdit(form);
    text->SetParent(form);
    text->SetBounds(75, 30, 121, 21);
    text->SetDataSource(source);
    text->SetDataField("PointType");
    EXPECT_EQ(text->GetText(), "数据输入点");
    Focus(text);
    text->SelectAll();
    Input::ImeCommit("钻孔位置");
    ProcessPendingMessages();
    EXPECT_EQ(text->GetText(), "钻孔位置");
    Focus(other);
    EXPECT_EQ(table->FieldByName("PointType")->GetAsString(), "钻孔位置");
    table->Post();
    EXPECT_EQ(Shell("SELECT PointType FROM HandKeyInput WHERE ID = 1"), "钻孔位置");
}

TEST_F(DxDBEditTest, ATextFieldsSizeLimitsTypingUnlessALimitWasSet)
{
    auto* text = new TdxDBEdit(form);
    text->SetParent(form);
    text->SetBounds(75, 30, 121, 21);
    text->SetDataSource(source);
    text->SetDataField("PointType");   // Text 50
    Focus(text);
    text->SelectAll();
    String sixty;
    for (int i = 0; i < 12; ++i) sixty += "剖面点12";   // five characters each
    Type(sixty);
    // The limit counts characters while substr counts bytes. Each group is five characters in 3 *
    // 3 + 2 = 11 bytes, so 50 characters end at byte 110 of 132.
    EXPECT_EQ(text->GetText(), sixty.substr(0, rtl_utf8::ByteOffset(sixty, 50)));
    text->SetMaxLength(3);
    text->SelectAll();
    Type("钻孔位置");
    EXPECT_EQ(text->GetText(), "钻孔位");
    text->SetDataField("Memo");   // a limit set on purpose stays
    Focus(text);
    text->SelectAll();
    Type("abcdef");
    EXPECT_EQ(text->GetText(), "abc");
}

TEST_F(DxDBEditTest, WithoutASourceItIsEmptyAndRefusesKeys)
{
    auto* loose = new TdxDBEdit(form);
    loose->SetParent(form);
    loose->SetBounds(75, 30, 121, 21);
    loose->SetDataField("SectionAngle");
    Focus(loose);
    Type("5");
    EXPECT_EQ(loose->GetText(), "");
    EXPECT_TRUE(loose->GetReadOnly());
    // Freeing the source detaches every editor bound to it.
    delete source;
    // Keeps the fixture from holding a pointer to the freed source.
    source = nullptr;
    EXPECT_EQ(edit->GetDataSource(), nullptr);
}

TEST_F(DxDBEditTest, SettingTheSameFieldNameDoesNothingAnotherCaseBindsAgain)
{
    table->Edit();
    table->FieldByName("SectionAngle")->SetAsFloat(30);
    edit->SetDataField("SectionAngle");   // same text: nothing reloads
    EXPECT_EQ(edit->GetText(), "30");     // the field's own change notice reloaded it already
    // Makes the edit differ from the field's 30, so a reload would show.
    edit->SetText("7");
    edit->SetDataField("SectionAngle");
    EXPECT_EQ(edit->GetText(), "7");
    // The name differs as text but finds the same field, so binding again brings back 30.
    edit->SetDataField("sectionangle");
    EXPECT_EQ(edit->GetText(), "30");
}

}  // namespace
