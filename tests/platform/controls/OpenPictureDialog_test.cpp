// The picture dialogs answered through the modal hook: they list the picture
// files of a folder and give back the chosen name.
#include "platform/controls/OpenPictureDialog.h"

#include "platform/controls/StdCtrls.h"
#include "platform/graphics/Jpeg.h"
#include "tests/platform/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// SetUp fills a temporary folder and installs a hook that plays the user: it notes the loop's kind
// and caption, collects the listed names, types a name and clicks OK. A test sets typed before
// Execute() and reads listed, kinds and captions after it.
class PictureDialogs : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // Seven pictures and one text file: notes.txt must stay out of a picture listing, and
        // b.PNG must be in it although its extension is in capitals.
        for (const char* f : {"a.bmp", "b.PNG", "c.jpg", "d.ico", "e.emf", "f.wmf", "g.jpeg", "notes.txt"})
            testsupport::WriteFileBytes(dir.File(f), "x");
        SetModalHook([this](const TModalLoopInfo& info) {
            kinds.push_back(info.Kind);
            captions.push_back(info.Caption);
            auto* form = dynamic_cast<TFileDialogForm*>(TWinControl::FindControl(info.Window));
            // A modal window of another kind is answered with a cancel, and listed keeps what it
            // had.
            if (!form) return static_cast<int>(mrCancel);
            listed.clear();
            for (const String& n : form->ListedNames()) listed += n + ";";
            form->FileNameEdit->SetText(typed);
            form->OKButton->Click();
            return 0;
        });
    }
    testsupport::TempDir dir;
    String typed, listed;
    std::vector<String> kinds, captions;
};

TEST_F(PictureDialogs, TheOpenDialogListsThePicturesOfTheFolder)
{
    TOpenPictureDialog dialog(nullptr);
    EXPECT_EQ(dialog.Filter, GraphicFilter(ClassOf<TGraphic>()));
    dialog.InitialDir = dir.Path();
    typed = "c.jpg";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(kinds, std::vector<String>{"dialog"});
    EXPECT_EQ(captions, std::vector<String>{"打开"});
    EXPECT_EQ(listed, "a.bmp;b.PNG;c.jpg;d.ico;e.emf;f.wmf;g.jpeg;");
    EXPECT_EQ(dialog.FileName, dir.Path() + "/c.jpg");
}

TEST_F(PictureDialogs, TheSaveDialogAddsTheExtensionOfTheGraphicClass)
{
    TSavePictureDialog dialog(nullptr);
    dialog.Filter = GraphicFilter(ClassOf<TJPEGImage>());
    dialog.DefaultExt = GraphicExtension(ClassOf<TJPEGImage>());
    dialog.InitialDir = dir.Path();
    // Typed without an extension, so the .jpg of the result has to come from DefaultExt.
    typed = "剖面";
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(captions, std::vector<String>{"另存为"});
    // The JPEG filter covers both spellings, .jpg and .jpeg, and leaves out the other five
    // pictures.
    EXPECT_EQ(listed, "c.jpg;g.jpeg;");
    EXPECT_EQ(dialog.FileName, dir.Path() + "/剖面.jpg");
}

}  // namespace
