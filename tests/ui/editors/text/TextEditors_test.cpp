// The text editors' start: each editor kind is offered by its description.
#include <gtest/gtest.h>

#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/text/TextEditors.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxPopupEdit.h"

namespace {

class TextEditorsStartTest : public FoundationControlTest {};

TEST_F(TextEditorsStartTest, EditorKindsAreOfferedByTheirDescriptions)
{
    StartTextEditors();
    TcxRegisteredClasses* list = GetRegisteredEditProperties();
    const int index = list->GetIndexByClass(ClassOf<TcxPopupEditProperties>());
    ASSERT_GE(index, 0);
    EXPECT_EQ(list->GetDescription(index), "PopupEdit");
    const int mask = list->GetIndexByClass(ClassOf<TcxMaskEditProperties>());
    ASSERT_GE(mask, 0);
    EXPECT_EQ(list->GetDescription(mask), "MaskEdit");
    // A second start offers nothing twice.
    const int count = list->GetCount();
    StopTextEditors();
    StartTextEditors();
    EXPECT_EQ(list->GetCount(), count);
    StopTextEditors();
}

}  // namespace
