/*
 * Gives each test a shown form with one empty vertical grid and the helpers to fill it. The form
 * is kept in the Form pointer inherited from the container fixture, so calling MakeStrip in such a
 * test would replace that pointer. Tests add rows through AddEditor and AddCategory and read them
 * back in the grid's own order with FlatRows.
 */
#pragma once
// A vertical grid on a shown form, with the editors, the container and the
// grid started.

#include "tests/ui/vgrid/container/ContainerTestSupport.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridController.h"
#include "ui/vgrid/cxVGridScroller.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace vgridtest {

class VGridTest : public containertest::ContainerTest {
protected:
    void SetUp() override
    {
        ContainerTest::SetUp();
        Form = ShowForm();
        Grid = new TcxVerticalGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBorderStyle(cxcbsNone);
        Grid->SetBounds(0, 0, 300, 200);
        ProcessPendingMessages();
    }
    void TearDown() override
    {
        // The grid was created with the form as its owner and goes with it. The null matters
        // because the inherited TearDown deletes the same pointer again.
        delete Form;
        Form = nullptr;
        ContainerTest::TearDown();
    }
    TcxEditorRow* AddEditor(const String& Caption, const String& ValueType = "String", TcxCustomRow* Parent = nullptr)
    {
        // A null Parent adds the row to the grid itself instead of under another row.
        auto* Row = Parent ? Grid->AddChild<TcxEditorRow>(Parent) : Grid->Add<TcxEditorRow>();
        Row->GetProperties()->SetCaption(Caption);
        Row->GetProperties()->GetDataBinding()->SetValueType(ValueType);
        return Row;
    }
    TcxCategoryRow* AddCategory(const String& Caption)
    {
        auto* Row = Grid->Add<TcxCategoryRow>();
        Row->GetProperties()->SetCaption(Caption);
        return Row;
    }
    std::vector<TcxCustomRow*> FlatRows()
    {
        std::vector<TcxCustomRow*> Result;
        for (int I = 0; I < Grid->GetRows()->Count(); ++I) Result.push_back(Grid->GetRows()->Items(I));
        return Result;
    }
    TcxVerticalGrid* Grid = nullptr;
};

}  // namespace vgridtest
