// The value folder's drop-down editors are made with the drop-down text box
// and the combo's parts, not the plain text box's.

#include <functional>

#include "platform/controls/Forms.h"
#include "tests/ui/editors/value/ValueEditFixture.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxImageComboBox.h"
#include "ui/editors/value/cxMRUEdit.h"

namespace dropdown_kinds_test {

// Runs one hint check over several drop-down editors. Kinds() hands out factories, not editors, so
// an editor comes into being on the fixture's form when the loop reaches its row, already filled
// where an empty list would leave nothing to drop down. The test then sends the hint message to
// the inner text control twice, first closed and then dropped down, and deletes the editor before
// the next row is made.
class DropDownKindsTest : public ValueEditTest {
protected:
    struct Kind {
        const char* name;
        std::function<TcxCustomDropDownEdit*()> make;
    };
    // Each kind with something to drop down.
    std::vector<Kind> Kinds()
    {
        return {
            {"calc", [this] { return NewValueEdit<TcxCalcEdit>(); }},
            {"date", [this] { return NewValueEdit<TcxDateEdit>(); }},
            {"mru",
             [this] {
                 auto* E = NewValueEdit<TcxMRUEdit>();
                 E->AddItem("粉土");
                 E->AddItem("砂岩");
                 return E;
             }},
            {"image combo",
             [this] {
                 auto* E = NewValueEdit<TcxImageComboBox>();
                 for (const char* text : {"钻孔", "探井"}) {
                     TcxImageComboBoxItem* item = E->GetProperties()->GetItems()->Add();
                     item->SetDescription(text);
                     item->SetValue(Variant(std::string(text)));
                 }
                 return E;
             }},
        };
    }
};

// A hint over the text box would cover the popup it opened.
TEST_F(DropDownKindsTest, TheTextBoxShowsNoHintWhileThePopupIsOpen)
{
    for (const Kind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TcxCustomDropDownEdit* E = kind.make();
        E->Hint = "提示";
        TWinControl* inner = E->GetInnerEdit()->GetControl();
        for (bool open : {false, true}) {
            SCOPED_TRACE(open);
            // The closed pass runs first on a fresh editor, so its result owes nothing to an
            // earlier popup.
            Focus(E);
            if (open) {
                E->SetDroppedDown(true);
                ProcessPendingMessages();
                ASSERT_TRUE(E->GetDroppedDown());
            }
            THintInfo info{};
            info.HintControl = inner;
            info.HintStr = E->Hint;
            // A nonzero answer to CM_HINTSHOW refuses the hint, so the result must match open:
            // zero while closed, nonzero while dropped down.
            EXPECT_EQ(inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0, open);
            E->SetDroppedDown(false);
            ProcessPendingMessages();
        }
        // The next editor is made at the same default position, so this one has to leave the form
        // first.
        delete E;
    }
}

}  // namespace dropdown_kinds_test
