/*
 * Builds a database login dialog entirely in code, without a form resource. The constructor
 * creates the controls and wires the two buttons, whose handlers do no more than set ModalResult.
 * Nothing is checked or connected here: the typed values stay in the edits for the code that shows
 * the form.
 */
#include "dao/DBLoginUnit.h"

#include "platform/controls/ExtCtrls.h"
#include "platform/controls/StdCtrls.h"

TDbLogin::TDbLogin(TComponent* AOwner) : TForm(AOwner)
{
    SetName("DbLogin");
    SetCaption("Database Login");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 375, 180);

    // The form owns each label and frees it, while Parent sets the origin of its coordinates, so
    // labels in the group box are placed relative to the box.
    auto label = [this](TWinControl* Parent, const char* Name, const String& Caption, int Left, int Top) {
        auto* l = new TLabel(this);
        l->SetName(Name);
        l->SetParent(Parent);
        l->SetCaption(Caption);
        l->SetLeft(Left);
        l->SetTop(Top);
        return l;
    };
    auto edit = [this](const char* Name, int Top, TLabel* Caption) {
        auto* e = new TEdit(this);
        e->SetName(Name);
        e->SetParent(this);
        e->SetText(String());
        e->SetBounds(136, Top, 221, 21);
        // Lets the label's underlined letter move the focus here, so the label must exist before
        // its edit.
        Caption->FocusControl = e;
        return e;
    };

    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName("GroupBox1");
    GroupBox1->SetParent(this);
    GroupBox1->SetBounds(8, 2, 349, 41);
    Label1 = label(GroupBox1, "Label1", "Database ................:", 8, 18);
    DatabaseName = label(GroupBox1, "DatabaseName", String(), 128, 18);

    Label2 = label(this, "Label2", "&User Name .............:", 16, 56);
    Username = edit("Username", 52, Label2);
    Label3 = label(this, "Label3", "&Password ...............:", 16, 84);
    Password = edit("Password", 80, Label3);
    // Masks the display only; the text still holds what was typed.
    Password->SetPasswordChar(U'*');
    Label4 = label(this, "Label4", "&Database Password:", 16, 112);
    DbPassword = edit("DbPassword", 108, Label4);
    DbPassword->SetPasswordChar(U'*');

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetCaption("Ok");
    Button1->SetBounds(200, 138, 75, 25);
    Button1->SetDefault(true);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(this);
    Button2->SetCaption("Cancel");
    Button2->SetBounds(282, 138, 75, 25);
    // Escape acts as this button, as Enter does for the default one.
    Button2->Cancel = true;
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };

    SetActiveControl(Username);
}

// A nonzero ModalResult ends the modal loop and becomes its result: 1 for Ok, 2 for Cancel.
void TDbLogin::Button1Click(TObject*) { ModalResult = 1; }

void TDbLogin::Button2Click(TObject*) { ModalResult = 2; }
