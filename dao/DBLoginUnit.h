#pragma once
// The dialog that asks for the credentials of a database connection when the
// database component is set to prompt for them.

#include "platform/controls/Forms.h"

class TButton;
class TEdit;
class TGroupBox;
class TLabel;

class TDbLogin : public TForm {
public:
    explicit TDbLogin(TComponent* AOwner);

    TGroupBox* GroupBox1;
    TLabel* Label1;
    TLabel* DatabaseName;
    TLabel* Label2;
    TEdit* Username;
    TLabel* Label3;
    TEdit* Password;
    TLabel* Label4;
    TEdit* DbPassword;
    TButton* Button1;
    TButton* Button2;

    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
};
