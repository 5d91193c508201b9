/*
 * Builds the tool bar and buttons of an edit window and ties grid rows to the window's variables.
 * Each row-making method adds a row through Add and records a pair of closures that read and write
 * one variable by reference. Show runs the readers to fill the grid; Read runs the writers, either
 * after an edit through the grid's event or from PostEdit. The bound variables must therefore
 * outlive the TEditRows object's use, and the object must stay at its address while the grid can
 * raise events.
 */
#include "boreholes/EditWindowParts.h"

#include "platform/controls/ComCtrls.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/container/cxInplaceContainer.h"

namespace {

// Tested before a cell is converted to a number, date or flag, so that a cleared cell gives a
// default instead of a conversion of nothing.
bool Blank(const Variant& V) { return VarIsEmpty(V) || VarIsNull(V) || VarToStr(V).empty(); }

}  // namespace

TToolBar* AddEditToolBar(TWinControl* Window)
{
    auto* bar = new TToolBar(Window);
    bar->SetName("ToolBar1");
    bar->SetParent(Window);
    bar->SetAlign(alTop);
    bar->SetShowCaptions(true);
    bar->SetShowHint(true);
    return bar;
}

TToolButton* AddEditButton(TComponent* Owner, TToolBar* Bar, const char* Name, const char* Caption, const char* Hint,
                           std::function<void()> Click)
{
    auto* b = new TToolButton(Owner);
    b->SetName(Name);
    b->SetCaption(Caption);
    b->Hint = Hint;
    b->SetParent(Bar);
    // Click is copied into the handler and called without a test, so it must hold a function;
    // Changed in TEditRows may be empty.
    b->OnClick = [Click](TObject*) { Click(); };
    return b;
}

TEditRows::TEditRows(TcxVerticalGrid* Grid, std::function<void()> Changed) : FGrid(Grid)
{
    FGrid->OnEditValueChanged = [Changed](TObject*, TcxCustomEditorRowProperties*) {
        if (Changed) Changed();
    };
    // A value is the member's once its row holds it.
    FGrid->OnEdited = [this](TObject*, TcxCustomEditorRowProperties*) { Read(); };
}

// A category gets no binding, so Show and Read pass over it.
TcxCategoryRow* TEditRows::Category(const char* Caption)
{
    auto* row = FGrid->Add<TcxCategoryRow>();
    row->GetProperties()->SetCaption(Caption);
    return row;
}

// Rows take their editor kind once they belong to the grid.
TcxEditorRowProperties* TEditRows::Add(TcxCustomRow* Parent, const char* Name, const char* Caption, const char* Kind,
                                       const char* ValueType)
{
    // A null Parent puts the row at the top level of the grid.
    auto* row = Parent ? FGrid->AddChild<TcxEditorRow>(Parent) : FGrid->Add<TcxEditorRow>();
    row->SetName(Name);
    TcxEditorRowProperties* p = row->GetProperties();
    p->SetCaption(Caption);
    p->GetDataBinding()->SetValueType(ValueType);
    if (Kind[0]) p->SetEditPropertiesClassName(Kind);
    return p;
}

TcxEditorRowProperties* TEditRows::Text(TcxCustomRow* Parent, const char* Name, const char* Caption, String& Member,
                                        const char* Kind)
{
    TcxEditorRowProperties* p = Add(Parent, Name, Caption, Kind, "String");
    FRows.push_back({p, [&Member] { return Variant(Member); }, [&Member](const Variant& V) { Member = VarToStr(V); }});
    return p;
}

TcxEditorRowProperties* TEditRows::Number(TcxCustomRow* Parent, const char* Name, const char* Caption, double& Member)
{
    TcxEditorRowProperties* p = Add(Parent, Name, Caption, "TcxCalcEditProperties", "Float");
    // The cast relies on the editor kind passed to Add just above; another kind there needs
    // another cast here.
    static_cast<TcxCustomTextEditProperties*>(p->GetEditProperties())->SetDisplayFormat("0.00");
    // A blank cell stores 0, so the variable cannot tell "not entered" from zero.
    FRows.push_back({p, [&Member] { return Variant(Member); },
                     [&Member](const Variant& V) { Member = Blank(V) ? 0.0 : V.AsDouble(); }});
    return p;
}

TcxEditorRowProperties* TEditRows::Date(TcxCustomRow* Parent, const char* Name, const char* Caption,
                                        TDateTime& Member, bool Buttons)
{
    TcxEditorRowProperties* p = Add(Parent, Name, Caption, "TcxDateEditProperties", "DateTime");
    if (!Buttons) static_cast<TcxDateEditProperties*>(p->GetEditProperties())->SetDateButtons(TDateButtons());
    FRows.push_back({p, [&Member] { return VarFromDateTime(Member); },
                     [&Member](const Variant& V) { Member = Blank(V) ? TDateTime(0) : V.AsDateTime(); }});
    return p;
}

TcxEditorRowProperties* TEditRows::Check(TcxCustomRow* Parent, const char* Name, const char* Caption, bool& Member)
{
    TcxEditorRowProperties* p = Add(Parent, Name, Caption, "TcxCheckBoxProperties", "Boolean");
    FRows.push_back({p, [&Member] { return Variant(Member); },
                     [&Member](const Variant& V) { Member = !Blank(V) && V.AsBoolean(); }});
    return p;
}

// Items are appended to those already listed, so a second call with the same list doubles them.
// Row must have been made with a combo box kind, since the cast is unchecked.
void TEditRows::SetItems(TcxEditorRowProperties* Row, const std::vector<String>& Items, bool Fixed)
{
    auto* list = static_cast<TcxComboBoxProperties*>(Row->GetEditProperties());
    for (const String& item : Items) list->GetItems()->Add(item);
    if (Fixed) list->SetDropDownListStyle(lsFixedList);
}

void TEditRows::Show()
{
    // Every value stored tells the grid that its data changed, and the grid
    // refreshes all its rows for it: the members go in under one update and
    // the rows are refreshed once.
    FGrid->BeginUpdate();
    // The guard ends the update even when storing a value throws; otherwise the grid would stay
    // locked.
    auto done = guard::on_exit([this] { FGrid->EndUpdate(); });
    for (const TBinding& b : FRows) b.Row->SetValue(b.Get());
}

// Takes every row, not just the edited one. A variable changed in code without a Show afterwards
// is overwritten by its row's older value at the next edit.
void TEditRows::Read()
{
    for (const TBinding& b : FRows) b.Set(b.Row->GetValue());
}

// A value still being typed sits in the open editor and not yet in its row, so call this before
// using the variables, for instance for a save.
void TEditRows::PostEdit()
{
    if (FGrid->GetController()) FGrid->GetController()->GetEditingController()->HideEdit(true);
    Read();
}
