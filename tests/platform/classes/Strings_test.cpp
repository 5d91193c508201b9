/*
 * Covers TStrings and TStringList: turning text into lines and back, name and value pairs,
 * sorting, change events and files. Many cases are tables of input and expected lines, filled
 * through Fill and compared through LinesOf. Strings are UTF-8 in memory and GBK in files and
 * streams, so saving and loading convert and may fail, and a failure must leave both the file and
 * the list as they were. The settings of a list, such as its sorting and duplicate rule, carry
 * over from one step to the next, so the order of the steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "tests/platform/classes/ClassesTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;
using classestest::LinesOf;

// Goes through Add, so the list's own sorting and duplicate rules apply and its change events
// fire.
void Fill(TStrings& s, const Lines& lines)
{
    s.Clear();
    for (const auto& l : lines) s.Add(l);
}

TEST(StringsTest, TextReadsAnyLineBreakAndWritesCrLf)
{
    struct Case {
        const char* Text;
        Lines Expected;
    };
    // A break ends a line and does not start a new one, so "a\nb\n" is two lines, while
    // "a\r\n\r\n" is "a" and one empty line. CR followed by LF counts as a single break.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"土层\r\n岩层", {"土层", "岩层"}},
    };
    TStringList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        list.SetText(c.Text);
        EXPECT_EQ(LinesOf(list), c.Expected);
    }
    Fill(list, {"a", "", "b"});
    EXPECT_EQ(list.GetText(), "a\r\n\r\nb\r\n");
}

TEST(StringsTest, CommaAndDelimitedTextRoundTrip)
{
    struct Case {
        Lines Items;
        const char* Comma;
    };
    // A list with one empty string is written as a pair of quotes, because plain empty text
    // already means a list with no items. Between other items an empty string needs no quotes. A
    // quote inside an item is doubled.
    const Case cases[] = {
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\"", "x,y"}, "\"say \"\"hi\"\"\",\"x,y\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""},
        {{"中文", "砂土"}, "中文,砂土"},
        {{}, ""},
    };
    TStringList list;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Comma);
        Fill(list, c.Items);
        EXPECT_EQ(list.GetCommaText(), c.Comma);
        list.SetCommaText(c.Comma);
        EXPECT_EQ(LinesOf(list), c.Items);
    }

    struct Parse {
        const char* Text;
        Lines Expected;
    };
    // Blanks around an item are dropped, a delimiter at either end adds an empty item, and an
    // unclosed quote runs to the end of the text.
    const Parse reads[] = {
        {"a b,c", {"a", "b", "c"}},       // blanks split too
        {"  a , b  ", {"a", "b"}},
        {"a,", {"a", ""}},
        {",a", {"", "a"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"open", {"open"}},
    };
    for (const Parse& p : reads) {
        SCOPED_TRACE(p.Text);
        list.SetCommaText(p.Text);
        EXPECT_EQ(LinesOf(list), p.Expected);
    }

    list.Delimiter = ';';
    list.QuoteChar = '\'';
    // Quoting follows the list's own characters: "a;b" has the delimiter and "it's" has the quote,
    // which is doubled, while "c" stays bare.
    Fill(list, {"a;b", "c", "it's"});
    EXPECT_EQ(list.GetDelimitedText(), "'a;b';c;'it''s'");
    list.SetDelimitedText("x;'y;z'");
    EXPECT_EQ(LinesOf(list), (Lines{"x", "y;z"}));
    // Comma text keeps its own delimiter and quote whatever the list's are.
    EXPECT_EQ(list.GetCommaText(), "x,y;z");
    EXPECT_EQ(list.Delimiter, ';');
}

TEST(StringsTest, NamesAndValues)
{
    TStringList list;
    // The third line has no "=", so it has neither name nor value and the name search skips it;
    // the fourth has a name with an empty value.
    Fill(list, {"Count=2", "NAME1=砂土", "plain", "NAME2="});
    EXPECT_EQ(list.GetName(1), "NAME1");
    EXPECT_EQ(list.GetName(2), "");
    EXPECT_EQ(list.GetValue("name1"), "砂土");
    EXPECT_EQ(list.GetValue("NAME2"), "");
    EXPECT_EQ(list.GetValue("missing"), "");
    EXPECT_EQ(list.GetValueFromIndex(0), "2");
    EXPECT_EQ(list.GetValueFromIndex(2), "");
    EXPECT_EQ(list.IndexOfName("COUNT"), 0);
    EXPECT_EQ(list.IndexOfName("plain"), -1);

    list.SetValue("Count", "3");
    list.SetValue("NAME3", "黏土");
    // GetValue cannot tell a missing name from an empty value, and SetValue follows this by
    // removing the line. "NAME2=" survives only because it was put in as a whole line.
    list.SetValue("NAME1", "");      // an empty value deletes the pair
    EXPECT_EQ(LinesOf(list), (Lines{"Count=3", "plain", "NAME2=", "NAME3=黏土"}));
    list.SetValueFromIndex(0, "4");
    EXPECT_EQ(list.Get(0), "Count=4");
}

TEST(StringListTest, SortedListsFindAndHandleDuplicates)
{
    TStringList list;
    Fill(list, {"pear", "Apple", "fig"});
    list.SetSorted(true);
    EXPECT_EQ(LinesOf(list), (Lines{"Apple", "fig", "pear"}));
    int index = -1;
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0);
    // On a miss, index receives the place where the string would go: "grape" falls between "fig"
    // at 1 and "pear", so 2.
    EXPECT_FALSE(list.Find("grape", index));
    EXPECT_EQ(index, 2);

    EXPECT_EQ(list.Add("apple"), 0);     // dupIgnore: the existing one
    EXPECT_EQ(list.GetCount(), 3);
    // The rule applies to later additions, and equality ignores case here, so "FIG" clashes with
    // "fig".
    list.SetDuplicates(dupError);
    try {
        list.Add("FIG");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "String list does not allow duplicates");
    }
    list.SetDuplicates(dupAccept);
    list.Add("fig");
    EXPECT_EQ(LinesOf(list), (Lines{"Apple", "fig", "fig", "pear"}));

    try {
        // A sorted list decides positions itself, so Insert and Put are refused whatever the
        // string is.
        list.Insert(0, "zzz");
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "Operation not allowed on sorted list");
    }
    EXPECT_THROW(list.Put(0, "x"), EStringListError);

    // Case-sensitive: "apple" and "Apple" are two strings now, sorted apart.
    TStringList exact;
    exact.SetCaseSensitive(true);
    exact.SetSorted(true);
    exact.SetDuplicates(dupError);
    exact.Add("b");
    exact.Add("B");
    exact.Add("a");
    EXPECT_EQ(exact.GetCount(), 3);
    EXPECT_EQ(exact.IndexOf("A"), -1);
    // The same lookup that failed a moment ago now finds "a". The order has to suit the new
    // comparison, in which "a" comes before both other strings.
    exact.SetCaseSensitive(false);
    EXPECT_EQ(exact.IndexOf("A"), 0);
}

TEST(StringListTest, EditsObjectsAndRangeErrors)
{
    TObject one, two;
    TStringList list;
    list.AddObject("one", &one);
    list.AddObject("two", &two);
    // Inserting at the front shifts each object along with its string, so &one moves from 0 to 1.
    // Exchange and Move below must keep the pairs together too.
    list.Insert(0, "zero");
    EXPECT_EQ(list.GetObject(1), &one);
    EXPECT_EQ(list.IndexOfObject(&two), 2);
    list.Exchange(0, 2);
    EXPECT_EQ(LinesOf(list), (Lines{"two", "one", "zero"}));
    EXPECT_EQ(list.GetObject(0), &two);
    list.Move(0, 2);
    EXPECT_EQ(LinesOf(list), (Lines{"one", "zero", "two"}));
    EXPECT_EQ(list.GetObject(2), &two);
    EXPECT_EQ(list.IndexOf("ZERO"), 1);
    list.Delete(1);
    try {
        // Two strings remain after the delete, so 2 is the first index out of range.
        list.Delete(2);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (2)");
    }
    EXPECT_THROW(list.Get(-1), EStringListError);
    EXPECT_THROW(list.Insert(5, "x"), EStringListError);

    TStringList copy;
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(&list));
    EXPECT_EQ(copy.GetObject(1), &two);
    // Appends to what Assign copied, 2 + 2 = 4, without replacing it.
    copy.AddStrings(&list);
    EXPECT_EQ(copy.GetCount(), 4);
    // A plain TPersistent has no strings to give, so Assign raises a conversion error.
    TPersistent stranger;
    EXPECT_THROW(copy.Assign(&stranger), EConvertError);

    list.Add("three");
    // The callback gets two indexes, not strings. Comparing b with a, instead of a with b, gives
    // descending order.
    list.CustomSort([](TStringList* l, int a, int b) { return l->Get(b).compare(l->Get(a)); });
    EXPECT_EQ(LinesOf(list), (Lines{"two", "three", "one"}));
}

TEST(StringListTest, ChangeEventsComeOncePerUpdate)
{
    TStringList list;
    int changing = 0, changed = 0;
    list.OnChanging = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changing;
    };
    list.OnChange = [&](TObject*) { ++changed; };
    list.Add("a");
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    // Updates nest: the inner EndUpdate stays silent and only the outermost one reports the
    // change. OnChanging comes once at the start, so add and delete together raise each counter
    // from 1 to 2.
    list.BeginUpdate();
    list.Add("b");
    list.BeginUpdate();
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changed, 1);
    list.EndUpdate();
    EXPECT_EQ(changing, 2);
    EXPECT_EQ(changed, 2);
    // Clearing the old lines and adding three new ones counts as one change.
    list.SetText("x\ny\nz");
    EXPECT_EQ(changed, 3);
}

// Sorting is told once, the list already sorted: a handler that keeps the
// list sorted (as a list box keeps its items) asks for nothing more. A list
// with nothing to put in order tells nothing.
TEST(StringListTest, SortingIsToldOnceTheListIsSorted)
{
    struct Case {
        Lines Before;
        int Told;
    };
    const Case cases[] = {{{}, 0}, {{"b"}, 0}, {{"b", "a"}, 1}, {{"c", "a", "b"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Before.size());
        TStringList list;
        Fill(list, c.Before);
        int changed = 0;
        // Attached after Fill, so the additions are not counted. The handler sets Sorted again
        // from inside the event, which must do nothing as the list is already sorted; the limit of
        // 3 stops a runaway recursion from going on unseen.
        list.OnChange = [&](TObject*) {
            ++changed;
            ASSERT_LT(changed, 3) << "sorted again from its own change";
            EXPECT_TRUE(list.GetSorted());
            list.SetSorted(true);
        };
        list.SetSorted(true);
        EXPECT_EQ(changed, c.Told);
        EXPECT_TRUE(list.GetSorted());
        Lines sorted = c.Before;
        // Plain byte order gives the same result as the list's own comparison for these lowercase
        // letters.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(LinesOf(list), sorted);
    }
}

TEST(StringListTest, FilesAreGbkAndABadCharacterLeavesTheFileAlone)
{
    testsupport::TempDir dir;
    const std::string file = dir.File("names.txt");
    TStringList list;
    Fill(list, {"中", "砂土"});
    list.SaveToFile(file);
    // 中 is D6 D0 in GBK.
    EXPECT_EQ(testsupport::ReadFileBytes(file), "\xD6\xD0\r\n\xC9\xB0\xCD\xC1\r\n");

    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(LinesOf(back), (Lines{"中", "砂土"}));

    list.Add("smile \xF0\x9F\x98\x80");   // an emoji: GBK has no code for it
    // The conversion has to fail before the target is touched: the earlier bytes stay and the
    // folder holds just the one file.
    EXPECT_THROW(list.SaveToFile(file), EConvertError);
    EXPECT_EQ(testsupport::ReadFileBytes(file), "\xD6\xD0\r\n\xC9\xB0\xCD\xC1\r\n");
    EXPECT_EQ(classestest::EntriesIn(dir.Path()), 1) << "no half-written file is left beside it";

    EXPECT_THROW(back.LoadFromFile(dir.File("missing.txt")), EFOpenError);
    // A failed load keeps the two lines read before, so the open has to succeed before the list is
    // cleared.
    EXPECT_EQ(back.GetCount(), 2);

    // Streams: written at the position, read from the position to the end.
    TMemoryStream stream;
    stream.WriteBuffer("HDR", 3);
    back.SaveToStream(&stream);
    // The lines take 2 + 2 + 4 + 2 = 10 bytes in GBK with their breaks, after the 3 bytes already
    // in the stream.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetMemory()), 3 + 10),
              "HDR\xD6\xD0\r\n\xC9\xB0\xCD\xC1\r\n");
    // Skips the 3 leading bytes, which would otherwise become part of the first line.
    stream.SetPosition(3);
    TStringList fromStream;
    fromStream.LoadFromStream(&stream);
    EXPECT_EQ(LinesOf(fromStream), (Lines{"中", "砂土"}));
    TMemoryStream bad;
    bad.WriteBuffer("\xFF\xFF", 2);   // no GBK character is written so
    bad.SetPosition(0);
    EXPECT_THROW(fromStream.LoadFromStream(&bad), EConvertError);
    // The bytes are converted before the old lines are given up, so a bad stream leaves both in
    // place.
    EXPECT_EQ(fromStream.GetCount(), 2);
}

}  // namespace
