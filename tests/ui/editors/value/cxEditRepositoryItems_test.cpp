// Each editor kind's repository item: known by name for stored forms, and
// carrying settings of exactly its editor's class, which a written value
// is copied into.
#include "ui/editors/value/cxEditRepositoryItems.h"

#include <gtest/gtest.h>

#include "tests/ui/foundation/ControlUtilsFixture.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/ValueEditors.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"

namespace {

// Adds nothing to the foundation fixture: the value editors are started and stopped inside the
// test body, not in SetUp and TearDown.
class RepositoryItemsTest : public FoundationControlTest {};

// Walks a table of item classes, asking the same three things of each: the name finds the class,
// the repository makes an item of it, and the item's settings are of the expected class. The spin
// item then stands for the rest in the check that written settings are copied.
TEST_F(RepositoryItemsTest, EachItemIsKnownByNameAndCarriesItsEditorsSettings)
{
    // Comes before the first lookup by name and is paired with StopValueEditors on the last line.
    StartValueEditors();
    const struct {
        const char* Name;
        TClass Item;
        TClass Properties;
    } Cases[] = {
        {"TcxEditRepositoryTextItem", ClassOf<TcxEditRepositoryTextItem>(), ClassOf<TcxTextEditProperties>()},
        {"TcxEditRepositoryButtonItem", ClassOf<TcxEditRepositoryButtonItem>(), ClassOf<TcxButtonEditProperties>()},
        {"TcxEditRepositoryImageItem", ClassOf<TcxEditRepositoryImageItem>(), ClassOf<TcxImageProperties>()},
        {"TcxEditRepositoryComboBoxItem", ClassOf<TcxEditRepositoryComboBoxItem>(), ClassOf<TcxComboBoxProperties>()},
        {"TcxEditRepositoryMaskItem", ClassOf<TcxEditRepositoryMaskItem>(), ClassOf<TcxMaskEditProperties>()},
        {"TcxEditRepositoryPopupItem", ClassOf<TcxEditRepositoryPopupItem>(), ClassOf<TcxPopupEditProperties>()},
        {"TcxEditRepositoryCalcItem", ClassOf<TcxEditRepositoryCalcItem>(), ClassOf<TcxCalcEditProperties>()},
        {"TcxEditRepositoryDateItem", ClassOf<TcxEditRepositoryDateItem>(), ClassOf<TcxDateEditProperties>()},
        {"TcxEditRepositoryCurrencyItem", ClassOf<TcxEditRepositoryCurrencyItem>(),
         ClassOf<TcxCurrencyEditProperties>()},
        {"TcxEditRepositorySpinItem", ClassOf<TcxEditRepositorySpinItem>(), ClassOf<TcxSpinEditProperties>()},
        {"TcxEditRepositoryMemoItem", ClassOf<TcxEditRepositoryMemoItem>(), ClassOf<TcxMemoProperties>()},
        {"TcxEditRepositoryBlobItem", ClassOf<TcxEditRepositoryBlobItem>(), ClassOf<TcxBlobEditProperties>()},
        {"TcxEditRepositoryCheckBoxItem", ClassOf<TcxEditRepositoryCheckBoxItem>(), ClassOf<TcxCheckBoxProperties>()},
        {"TcxEditRepositoryTimeItem", ClassOf<TcxEditRepositoryTimeItem>(), ClassOf<TcxTimeEditProperties>()},
        {"TcxEditRepositoryHyperLinkItem", ClassOf<TcxEditRepositoryHyperLinkItem>(),
         ClassOf<TcxHyperLinkEditProperties>()},
    };
    // Made without an owner, so the test deletes it itself. The items come from AddNewItem and are
    // not deleted one by one.
    auto* Repository = new TcxEditRepository(nullptr);
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(GetClass(C.Name), C.Item);
        TcxEditRepositoryItem* Item = Repository->AddNewItem(C.Item);
        // An assertion that ends the test, because the lines after it call through the pointer.
        ASSERT_NE(Item, nullptr);
        EXPECT_EQ(Item->ClassType(), C.Item);
        // The settings object and the item's own statement of its settings class are compared
        // apart, and both by equality: settings of a base or derived class would fail.
        EXPECT_EQ(Item->GetProperties()->ClassType(), C.Properties);
        EXPECT_EQ(Item->GetEditPropertiesClass(), C.Properties);
    }
    // The base item class is looked up by name but not added to the repository.
    EXPECT_EQ(GetClass("TcxEditRepositoryItem"), ClassOf<TcxEditRepositoryItem>());

    // Writing the settings copies them; the item keeps its own object.
    auto* Spin = static_cast<TcxEditRepositorySpinItem*>(Repository->AddNewItem(ClassOf<TcxEditRepositorySpinItem>()));
    // Taken before the write, so that the later comparison can tell a copy from an exchange of
    // objects.
    TcxSpinEditProperties* Own = Spin->GetProperties();
    // A local object: the item must read from it and not take it over, since it goes away with
    // this function.
    TcxSpinEditProperties Source(nullptr);
    // 0.25 is exact in binary floating point, so the comparison below needs no tolerance.
    Source.Increment = 0.25;
    Source.SetValueType(vtInt);
    Spin->SetProperties(&Source);
    EXPECT_EQ(Spin->GetProperties(), Own);
    EXPECT_EQ(Own->Increment, 0.25);
    EXPECT_EQ(Own->GetValueType(), vtInt);
    // Goes before StopValueEditors, so the items are released while the value editors are still
    // started.
    delete Repository;
    StopValueEditors();
}

}  // namespace
