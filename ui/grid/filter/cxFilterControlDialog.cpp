/*
 * Runs the modal filter builder: a form holding one filter control above a row of buttons for
 * opening, saving, applying and confirming a filter. ShowFilterControlDialogEx builds the form,
 * hands it a control, links and styles that control, then calls InitializeDialog to parent it and
 * place the window. The button handlers pass the work to the control and report its exceptions
 * while the form stays open. The window bounds live in a file-level variable, written on closing
 * and read by the next InitializeDialog.
 */
#include "ui/grid/filter/cxFilterControlDialog.h"

#include <memory>

#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/foundation/cxContainer.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/grid/filter/cxFilterControl.h"

namespace {

// The bounds the last builder closed with, for the next one in this run.
struct TRememberedBounds {
    // -1 stands for nothing remembered. InitializeDialog then centres the form and leaves the
    // constructor's size alone.
    int Left = -1, Top = -1, Width = -1, Height = -1;
};
TRememberedBounds Remembered;

// AOwner frees the button, while AParent only decides where it sits. Top 8 and height 23 end at 31
// inside the 38-pixel bottom panel.
TcxButton* ButtonOn(TWinControl* AParent, TComponent* AOwner, int ALeft, int AWidth)
{
    auto* Button = new TcxButton(AOwner);
    Button->SetParent(AParent);
    Button->SetBounds(ALeft, 8, AWidth, 23);
    return Button;
}

TcxCustomFilterControl* NewFilterControl(TComponent* AOwner) { return new TcxFilterControl(AOwner); }

}  // namespace

void ResetFilterControlDialogBounds() { Remembered = TRememberedBounds{}; }

TfmFilterControlDialog::TfmFilterControlDialog(TComponent* AOwner) : TForm(AOwner)
{
    SetClientWidth(526);
    SetClientHeight(363);
    GetConstraints()->SetMinWidth(520);
    GetConstraints()->SetMinHeight(165);
    // The form must see keys before the focused control does, as FormKeyDown and FormKeyPress rely
    // on it.
    KeyPreview = true;
    pnlBottom = new TPanel(this);
    pnlBottom->SetParent(this);
    pnlBottom->SetAlign(alBottom);
    pnlBottom->SetHeight(38);
    pnlBottom->SetBevelOuter(bvNone);
    btOpen = ButtonOn(pnlBottom, this, 6, 74);
    btSave = ButtonOn(pnlBottom, this, 85, 76);
    btOpen->Hint = "Open|Opens an existing filter";
    btSave->Hint = "Save As|Saves the active filter with a new name";
    pnlBottomRight = new TPanel(this);
    pnlBottomRight->SetParent(pnlBottom);
    pnlBottomRight->SetAlign(alRight);
    // The three buttons span 7 to 242 (167 + 75), leaving 6 pixels at the right edge.
    pnlBottomRight->SetWidth(248);
    pnlBottomRight->SetBevelOuter(bvNone);
    btOk = ButtonOn(pnlBottomRight, this, 7, 74);
    btCancel = ButtonOn(pnlBottomRight, this, 88, 75);
    btCancel->Cancel = true;
    btCancel->ModalResult = mrCancel;
    btApply = ButtonOn(pnlBottomRight, this, 167, 75);
    OpenDialog = new TOpenDialog(this);
    SaveDialog = new TSaveDialog(this);
    SaveDialog->Options = TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing};
    btOpen->OnClick = [this](TObject* Sender) { acOpenExecute(Sender); };
    btSave->OnClick = [this](TObject* Sender) { acSaveExecute(Sender); };
    btOk->OnClick = [this](TObject* Sender) { acOkExecute(Sender); };
    btApply->OnClick = [this](TObject* Sender) { acApplyExecute(Sender); };
    OnClose = [this](TObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    OnKeyPress = [this](TObject* Sender, char32_t& Key) { FormKeyPress(Sender, Key); };
}

TfmFilterControlDialog::~TfmFilterControlDialog() { delete FFilterControl; }

// Takes ownership of AControl and frees the one held before. Call it before ApplyLookAndFeel and
// InitializeDialog, which skip a missing control, and before showing the form, since the button
// handlers use the control without a null check.
void TfmFilterControlDialog::SetFilterControl(TcxCustomFilterControl* AControl)
{
    delete FFilterControl;
    FFilterControl = AControl;
}

void TfmFilterControlDialog::ApplyLookAndFeel(TcxLookAndFeel* ALookAndFeel)
{
    if (!ALookAndFeel) return;
    for (TcxButton* Button : {btOk, btCancel, btApply, btOpen, btSave})
        Button->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    if (FFilterControl) FFilterControl->GetLookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
}

// Keeps the caption and the save dialog in step, so a file just opened is also the name offered
// for saving. An untranslated new dialog reads "过滤生成器 - [未命名.flt]".
void TfmFilterControlDialog::SetFileName(const String& AName)
{
    SaveDialog->FileName = AName;
    SetCaption(Format("%s - [%s]", {GetLocalizedString("过滤生成器"), AName}));
}

void TfmFilterControlDialog::InitializeDialog(const String& AInitialDir)
{
    SetFileName(GetLocalizedString("未命名.flt"));
    OpenDialog->InitialDir = AInitialDir;
    OpenDialog->Title = GetLocalizedString("打开过滤条件文件");
    OpenDialog->DefaultExt = "flt";
    OpenDialog->Filter = GetLocalizedString("过滤条件文件 (*.flt)|*.flt");
    SaveDialog->InitialDir = AInitialDir;
    SaveDialog->Title = GetLocalizedString("保存当前过滤条件到文件中");
    SaveDialog->DefaultExt = OpenDialog->DefaultExt;
    SaveDialog->Filter = OpenDialog->Filter;
    btSave->SetCaption(GetLocalizedString("另存为(&S)..."));
    btOpen->SetCaption(GetLocalizedString("打开(&O)..."));
    btApply->SetCaption(GetLocalizedString("应用(&A)"));
    btOk->SetCaption(GetLocalizedString("确定"));
    btCancel->SetCaption(GetLocalizedString("取消"));
    if (FFilterControl) {
        FFilterControl->SetParent(this);
        FFilterControl->SetAlign(alClient);
    }
    if (Remembered.Left == -1 || Remembered.Top == -1) {
        SetPosition(poScreenCenter);
    } else {
        // Centring would override the coordinates set next, so the position mode changes first.
        SetPosition(poDesigned);
        SetLeft(Remembered.Left);
        SetTop(Remembered.Top);
    }
    if (Remembered.Width > 0) SetWidth(Remembered.Width);
    if (Remembered.Height > 0) SetHeight(Remembered.Height);
}

void TfmFilterControlDialog::acApplyExecute(TObject*)
{
    try {
        // EAbort is the silent exception, so it ends the attempt without a message. Its handler
        // has to precede the one for Exception, its base class.
        FFilterControl->ApplyFilter();
    } catch (const EAbort&) {
    } catch (const Exception&) {
        Application->HandleException(this);
    }
}

void TfmFilterControlDialog::acOkExecute(TObject*)
{
    // The dialog ends only when the filter was taken.
    try {
        FFilterControl->ApplyFilter();
    } catch (const EAbort&) {
        return;
    } catch (const Exception&) {
        Application->HandleException(this);
        return;
    }
    ModalResult = mrOk;
}

void TfmFilterControlDialog::acOpenExecute(TObject*)
{
    // Starts the dialog without the name picked last time.
    OpenDialog->FileName.clear();
    if (!OpenDialog->Execute()) return;
    try {
        FFilterControl->LoadFromFile(OpenDialog->FileName);
    } catch (const Exception&) {
        Application->HandleException(this);
        // Leaving here keeps the old name in the caption, matching the filter, which a failed load
        // leaves as it was.
        return;
    }
    SetFileName(OpenDialog->FileName);
}

void TfmFilterControlDialog::acSaveExecute(TObject*)
{
    if (!SaveDialog->Execute()) return;
    try {
        FFilterControl->SaveToFile(SaveDialog->FileName);
    } catch (const Exception&) {
        Application->HandleException(this);
        return;
    }
    SetFileName(SaveDialog->FileName);
}

void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&)
{
    Remembered = TRememberedBounds{GetLeft(), GetTop(), GetWidth(), GetHeight()};
}

void TfmFilterControlDialog::FormKeyDown(TObject*, WORD&, TShiftState)
{
    // Recorded on key down because the focused control may close its popup on that same key. By
    // the time FormKeyPress runs the popup could be gone, and one Escape would close both.
    FHadVisiblePopup = HasVisiblePopup(GetActiveControl());
}

void TfmFilterControlDialog::FormKeyPress(TObject*, char32_t& Key)
{
    // Escape closes an open popup first, the dialog only after.
    if (Key != 27 || FHadVisiblePopup) return;
    // Clearing the key keeps it from reaching the focused control.
    Key = 0;
    ModalResult = mrCancel;
}

// Returns true only when the dialog ended through OK. Apply followed by Cancel returns false, yet
// nothing here takes back what Apply did. A null AFont or clDefault leaves the font or colour as
// it is, and a control without IcxLinkedFilterControl is shown unlinked.
bool ShowFilterControlDialogEx(TcxFilterControlClass AControlClass, TComponent* ALinkComponent,
                               TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                               const String& AInitialDir, const TNotifyEvent& AOnShow, const TNotifyEvent& AOnApply)
{
    std::unique_ptr<TfmFilterControlDialog> Dialog(new TfmFilterControlDialog(Application));
    // Made without an owner, because the dialog deletes the control itself.
    Dialog->SetFilterControl(AControlClass(nullptr));
    TcxCustomFilterControl* Control = Dialog->GetFilterControl();
    Dialog->ApplyLookAndFeel(ALookAndFeel);
    if (AFont) SetFormFontScaled(Dialog.get(), AFont);
    if (auto* Linked = dynamic_cast<IcxLinkedFilterControl*>(Control)) Linked->SetLinkComponent(ALinkComponent);
    if (AColor != clDefault) Control->SetColor(AColor);
    Control->OnApplyFilter = AOnApply;
    // Comes after the font change, so that remembered bounds are the last to be set.
    Dialog->InitializeDialog(AInitialDir);
    Dialog->OnShow = AOnShow;
    return Dialog->ShowModal() == mrOk;
}

bool ShowFilterControlDialog(TComponent* ALinkComponent, TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                             const String& AInitialDir, const TNotifyEvent& AOnShow, const TNotifyEvent& AOnApply)
{
    return ShowFilterControlDialogEx(&NewFilterControl, ALinkComponent, ALookAndFeel, AColor, AFont, AInitialDir,
                                     AOnShow, AOnApply);
}
