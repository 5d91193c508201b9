#pragma once
// The main window's simple dialogs: the section-name dialog, the add-point
// and add-cliff dialogs, the precision window. Each gathers the user's
// answer into the state the main window keeps for it (or the record it is
// given); what the answer does stays with the main window's commands. The
// frame, buttons and answer that every OK/Cancel dialog of the program
// shares are here too.

#include <functional>

#include "platform/controls/Forms.h"

class TfrmMain;
class TSectionStore;
class TEdit;
class TButton;
class TLabel;
class TcxCalcEdit;
class TcxSpinEdit;
class TcxComboBox;
struct TSetJDValues;

// A named push button placed on a dialog.
TButton* AddButton(TForm* Form, const char* Name, const String& Caption, int Left, int Top, int Width = 90,
                   int Height = 25);
// An OK and a Cancel button at the bottom right of a dialog; Enter presses
// OK, Esc Cancel.
void AddDialogButtons(TForm* Form, TButton*& OK, TButton*& Cancel);
// A dialog's frame: fixed border, centred on the main window, a client area
// of the given size.
void SetUpDialog(TForm* Form, const char* Caption, int ClientWidth, int ClientHeight);
TLabel* AddLabel(TForm* Form, const String& Caption, int Left, int Top);

// A dialog that gathers an answer and closes by OK or Cancel: its frame, the
// two buttons once its fields are placed (so that they come last in the tab
// order), and the answer as mrOk or mrCancel however the window closed.
class TOKCancelDialog : public TForm {
public:
    TButton* butOK = nullptr;
    TButton* butCancel = nullptr;

protected:
    TOKCancelDialog(TComponent* AOwner, const char* Name, const char* Caption, int ClientWidth, int ClientHeight);
    void AddButtons() { AddDialogButtons(this, butOK, butCancel); }
    // OK runs Click instead of closing: Click closes the window by setting
    // ModalResult once what was typed is accepted.
    void TakeOKClick(std::function<void()> Click);
    int ShowOKCancel();
    // Shows the dialog with Slot pointing at Subject while it is open, for
    // the handlers to ask: mrOk or mrCancel.
    template <class Subject>
    int ShowWith(Subject*& Slot, Subject& AtHand)
    {
        Slot = &AtHand;
        const int result = ShowOKCancel();
        Slot = nullptr;
        return result;
    }
};

class TfrmInputSectionName : public TOKCancelDialog {
public:
    explicit TfrmInputSectionName(TComponent* AOwner);
    // Shows the section store's texts; OK follows the number as the
    // store's rule decides. Answers mrOk or mrCancel.
    int Execute(TSectionStore& Store);
    TEdit* edtSectionName;
    TEdit* edtSectionNumber;

private:
    void butOKClick();
    TSectionStore* FStore = nullptr;
};

class TfrmAddPoint : public TOKCancelDialog {
public:
    explicit TfrmAddPoint(TComponent* AOwner);
    // Over Main.edtPointDist / edtPointH: mrOk with the values typed.
    int Execute(TfrmMain& Main);
    TcxCalcEdit* edtPointDist;
    TcxCalcEdit* edtPointH;

protected:
    void CMDialogKey(TMessage& Message) override;

private:
    void butOKClick();
    TfrmMain* FMain = nullptr;
};

class TfrmAddCliff : public TOKCancelDialog {
public:
    explicit TfrmAddCliff(TComponent* AOwner);
    // Over Main.edtCliffPointH (shown only) and edtPointCliffH.
    int Execute(TfrmMain& Main);
    TcxCalcEdit* edtPointH;
    TcxCalcEdit* edtPointCliffH;
};

class TfrmSetJD : public TOKCancelDialog {
public:
    explicit TfrmSetJD(TComponent* AOwner);
    // Shows Values; on OK they take what the user chose.
    int Execute(TSetJDValues& Values);
    TcxSpinEdit* spainHandPointAngle;
    TcxComboBox* comboxXY;
    TcxComboBox* comboxDist;
    TcxComboBox* comboxAngle;
    TcxComboBox* comboxH;
    TcxSpinEdit* spainFilterDist;
};

// The value a calculator edit holds, with what was typed into it taken first.
double CalcEditValue(TcxCalcEdit* Edit);
