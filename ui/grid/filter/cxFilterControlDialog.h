#pragma once
// The filter builder: a whole filter control linked to a view, with Apply,
// OK and Cancel, and filter files opened and saved.

#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"

class TcxButton;
class TcxCustomFilterControl;
class TcxLookAndFeel;

// Makes the filter control a builder shows.
using TcxFilterControlClass = TcxCustomFilterControl* (*)(TComponent* AOwner);

class TfmFilterControlDialog : public TForm {
public:
    explicit TfmFilterControlDialog(TComponent* AOwner);
    ~TfmFilterControlDialog() override;

    // Takes AControl (made without owner) and shows it above the buttons.
    void SetFilterControl(TcxCustomFilterControl* AControl);
    TcxCustomFilterControl* GetFilterControl() const { return FFilterControl; }
    void ApplyLookAndFeel(TcxLookAndFeel* ALookAndFeel);
    void InitializeDialog(const String& AInitialDir);
    void SetFileName(const String& AName);

    void acApplyExecute(TObject* Sender);
    void acOkExecute(TObject* Sender);
    void acOpenExecute(TObject* Sender);
    void acSaveExecute(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char32_t& Key);

    TPanel* pnlBottom;
    TcxButton* btOpen;
    TcxButton* btSave;
    TPanel* pnlBottomRight;
    TcxButton* btOk;
    TcxButton* btCancel;
    TcxButton* btApply;
    TOpenDialog* OpenDialog;
    TSaveDialog* SaveDialog;

private:
    TcxCustomFilterControl* FFilterControl = nullptr;   // owned
    bool FHadVisiblePopup = false;
};

// Runs the filter builder over ALinkComponent; True when it ended with OK.
// AColor clDefault keeps the control's own colour; AOnShow becomes the
// dialog's OnShow, AOnApply the control's OnApplyFilter.
bool ShowFilterControlDialogEx(TcxFilterControlClass AControlClass, TComponent* ALinkComponent,
                               TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                               const String& AInitialDir, const TNotifyEvent& AOnShow, const TNotifyEvent& AOnApply);
bool ShowFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                             const String& AInitialDir, const TNotifyEvent& AOnShow, const TNotifyEvent& AOnApply);
// Forgets the bounds the last builder closed with: the next one opens centred.
void ResetFilterControlDialogBounds();
