/*
 * Checks how component names are made unique within a form and how renaming a view carries over to
 * the columns named after it. The components created first occupy names on the form, and those
 * decide which results are still free. CreateUniqueName runs over a table of parents, bases and
 * prefixes; RenameSubComponents reaches the columns of a view through a callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/foundation/cxComponentNames.h"

namespace {

// The class name is part of the expected results: "TcxGridDBColumn" without the prefix "TcxGrid"
// gives "DBColumn".
class TcxGridDBColumn : public TComponent {
public:
    using TComponent::TComponent;
};
class TcxEditorRow : public TComponent {
public:
    using TComponent::TComponent;
};
// A view whose columns are its sub-components; it can stand for an inherited one.
class TView : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TComponent*> Columns;
    void MarkInherited() { SetComponentStateItem(csAncestor, true); }
};

TComponent* Named(TComponent* owner, const String& name)
{
    auto* c = new TComponent(owner);
    c->SetName(name);
    return c;
}

TEST(ComponentNamesTest, UniqueNamesFollowTheParentTheBaseAndTheClass)
{
    TComponent form(nullptr);
    TComponent* view = Named(&form, "cxGrid1DBTableView1");
    TComponent* grid = Named(&form, "cxVerticalGrid1");
    auto* column = new TcxGridDBColumn(&form);
    auto* row = new TcxEditorRow(&form);
    // Taken names force a number, counting up from 1: "Width" becomes "Width1", and the row, whose
    // plain name and number 1 are both taken, gets 2.
    Named(&form, "cxGrid1DBTableView1Width");
    Named(&form, "cxVerticalGrid1RuntimeCreatedRow");
    Named(&form, "cxVerticalGrid1RuntimeCreatedRow1");
    Named(&form, "MyEditorRow1");

    struct Case {
        TComponent *Parent, *Component;
        const char *Base, *Prefix, *Name;
    };
    // Characters that cannot stand in a name are dropped, so "孔深 (m)" leaves "m". When nothing is
    // left, or the base begins with a digit, the class part steps in, as in "DBColumn3D".
    const Case cases[] = {
        {view, column, "Depth", "TcxGrid", "cxGrid1DBTableView1Depth"},
        {view, column, "Width", "TcxGrid", "cxGrid1DBTableView1Width1"},
        {view, column, "3D", "TcxGrid", "cxGrid1DBTableView1DBColumn3D"},
        {view, column, "孔深 (m)", "TcxGrid", "cxGrid1DBTableView1m"},
        {view, column, "孔深", "TcxGrid", "cxGrid1DBTableView1DBColumn"},
        {grid, row, "RuntimeCreatedRow", "Tcx", "cxVerticalGrid1RuntimeCreatedRow2"},
        // An empty base is always numbered.
        {grid, row, "", "Tcx", "cxVerticalGrid1EditorRow1"},
        // Without a matching prefix the class name loses its 'T'.
        {nullptr, row, "", "TMy", "cxEditorRow1"},
        {nullptr, column, "9", "", "cxGridDBColumn9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CreateUniqueName(&form, c.Parent, c.Component, c.Base, c.Prefix), c.Name) << c.Base;

    // The component's own name does not count as taken.
    column->SetName("cxGrid1DBTableView1Depth");
    EXPECT_EQ(CreateUniqueName(&form, view, column, "Depth", "TcxGrid"), "cxGrid1DBTableView1Depth");
}

TEST(ComponentNamesTest, RenamingAViewRenamesTheColumnsNamedAfterIt)
{
    TComponent form(nullptr), elsewhere(nullptr);
    auto* view = new TView(&form);
    // In order: renamed; not named after the view; owned by another component; renamed although
    // its case differs; new name already taken on the form; nothing after the view's name. Only
    // the first and fourth change.
    view->Columns = {Named(&form, "cxGrid1DBTableView1Depth"), Named(&form, "Other"),
                     Named(&elsewhere, "cxGrid1DBTableView1Top"), Named(&form, "CXGRID1DBTABLEVIEW1Base"),
                     Named(&form, "cxGrid1DBTableView1Clash"), Named(&form, "cxGrid1DBTableView1")};
    Named(&form, "cxGrid2DBTableView1Clash");
    // The count passed along with this callback, 6, has to match the number of columns, as the
    // index is not checked here.
    auto sub = [](TComponent* v, int i) { return static_cast<TView*>(v)->Columns[i]; };

    RenameSubComponents(view, &form, "cxGrid2DBTableView1", sub, 6, "cxGrid1DBTableView1");
    std::vector<std::string> names;
    for (TComponent* c : view->Columns) names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"cxGrid2DBTableView1Depth", "Other", "cxGrid1DBTableView1Top",
                                               "cxGrid2DBTableView1Base", "cxGrid1DBTableView1Clash",
                                               "cxGrid1DBTableView1"}));

    // The columns of an inherited view keep their names, even where one still begins with the old
    // view name.
    view->MarkInherited();
    RenameSubComponents(view, &form, "cxGrid3DBTableView1", sub, 6, "cxGrid2DBTableView1");
    EXPECT_EQ(view->Columns[0]->GetName(), "cxGrid2DBTableView1Depth");
}

}  // namespace
