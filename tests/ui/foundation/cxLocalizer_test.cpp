/*
 * Checks how texts and resource strings are translated through two global lists paired by index. A
 * plain text is looked up by its wording, a resource string by the address of its record, and
 * whatever finds no translation keeps its own text. The fixture supplies the resource texts from a
 * temporary folder and clears the global lists after each test.
 */
#include <gtest/gtest.h>

#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TestSupport.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/cxLocalizer.h"
#include "tests/ui/foundation/FoundationTestSupport.h"

namespace {

const TResStringRec scxFilterBoxEmptyCaption("scxFilterBoxEmptyCaption");
const TResStringRec scxGridNoDataInfoText("scxGridNoDataInfoText");

class LocalizerTest : public ThemedTest {
protected:
    void SetUp() override
    {
        ThemedTest::SetUp();
        testsupport::WriteFileBytes(Dir.File("strings.txt"),
                                    "scxFilterBoxEmptyCaption=<Filter is Empty>\n"
                                    "scxGridNoDataInfoText=<No data to display>\n");
        // Drops texts loaded earlier, so that lookups use the file just written once the program
        // folder points to it.
        ResetStringTable();
        SetProgramFolder(Dir.Path());
    }
    void TearDown() override
    {
        // The lists are global and a test may leave them allocated, which would translate texts in
        // the next one.
        FreeLocalizerLists();
        ResetStringTable();
        SetProgramFolder(String());
        ThemedTest::TearDown();
    }
    testsupport::TempDir Dir;
};

TEST_F(LocalizerTest, WithoutListsEveryTextIsItsOwn)
{
    EXPECT_EQ(GetLocalizedString("Customize..."), "Customize...");
    EXPECT_EQ(GetLocalizedResString(&scxFilterBoxEmptyCaption), "<Filter is Empty>");
}

TEST_F(LocalizerTest, TheListsTranslateTextsAndResourceStrings)
{
    cxLocalizerSourceList = new TStringList;
    cxLocalizerTranslationList = new TStringList;
    cxLocalizerSourceList->Add("Customize...");
    cxLocalizerTranslationList->Add("自定义...");
    // The record's address, stored as the entry's object, is the key. The cast is there only
    // because the list takes a pointer to non-const.
    cxLocalizerSourceList->AddObject("", const_cast<TResStringRec*>(&scxGridNoDataInfoText));
    cxLocalizerTranslationList->Add("<没有数据>");
    // A source entry without a translation beside it leaves the text as it is.
    cxLocalizerSourceList->Add("Group By Box");

    EXPECT_EQ(GetLocalizedString("Customize..."), "自定义...");
    EXPECT_EQ(GetLocalizedString("Group By Box"), "Group By Box");
    EXPECT_EQ(GetLocalizedString("Other"), "Other");
    EXPECT_EQ(GetLocalizedResString(&scxGridNoDataInfoText), "<没有数据>");
    EXPECT_EQ(GetLocalizedResString(&scxFilterBoxEmptyCaption), "<Filter is Empty>");
}

TEST_F(LocalizerTest, TheFoundationsStopFreesListsALocalizerLeft)
{
    StartFoundation();
    cxLocalizerSourceList = new TStringList;
    cxLocalizerTranslationList = new TStringList;
    StopFoundation();
    // The pointers must be cleared as well as freed, since TearDown frees the lists again.
    EXPECT_EQ(cxLocalizerSourceList, nullptr);
    EXPECT_EQ(cxLocalizerTranslationList, nullptr);
}

}  // namespace
