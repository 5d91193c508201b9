/*
 * Builds small modal dialogs from shared helpers and moves values between their controls and the
 * state the caller passes in. A constructor sets the frame, places the fields and then adds the
 * buttons, which are positioned from the client size; TakeOKClick may follow once butOK exists.
 * Execute fills the controls, shows the window and copies the answers back on mrOk, except in the
 * section-name dialog, whose edits write to the store while the user types. Dialogs that check
 * their input hold a pointer to the caller's object while shown, and their OK handler sets
 * ModalResult once the check passes.
 */
#include "app/MainDialogs.h"

#include "app/Settings.h"
#include "app/UnitMain.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "section/SectionStore.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxSpinEdit.h"

// A dialog's frame: fixed border, centred on the main window, the texts in
// the program's font.
void SetUpDialog(TForm* Form, const char* Caption, int ClientWidth, int ClientHeight)
{
    Form->SetCaption(Caption);
    Form->SetBorderStyle(bsDialog);
    Form->BorderIcons = {biSystemMenu};
    Form->SetPosition(poMainFormCenter);
    Form->SetClientWidth(ClientWidth);
    Form->SetClientHeight(ClientHeight);
}

TLabel* AddLabel(TForm* Form, const String& Caption, int Left, int Top)
{
    auto* l = new TLabel(Form);
    l->SetParent(Form);
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetAutoSize(true);
    l->SetCaption(Caption);
    return l;
}

namespace {

// A calculator edit showing its value in metres to two decimals, and the
// same two decimals while it is typed in.
TcxCalcEdit* AddMetreEdit(TForm* Form, const char* Name, int Left, int Top, int Width)
{
    auto* e = new TcxCalcEdit(Form);
    e->SetName(Name);
    e->GetProperties()->SetDisplayFormat("0.00 米");
    e->GetProperties()->SetEditFormat("0.00");
    e->SetParent(Form);
    e->SetBounds(Left, Top, Width, 21);
    e->SetValue(0);
    return e;
}

// The items follow the order of DisplayFormats, so the item index kept in TSetJDValues is an index
// into that array. The fixed list lets no other text be typed.
TcxComboBox* AddFormatCombo(TForm* Form, const char* Name, int Left, int Top)
{
    auto* c = new TcxComboBox(Form);
    c->SetName(Name);
    c->GetProperties()->SetDropDownListStyle(lsFixedList);
    for (const char* format : DisplayFormats) c->GetProperties()->GetItems()->Add(format);
    c->SetParent(Form);
    c->SetBounds(Left, Top, 121, 21);
    return c;
}

TcxSpinEdit* AddSpin(TForm* Form, const char* Name, int Left, int Top, TcxSpinEditValueType Type, double Min,
                     double Max, double Increment)
{
    auto* s = new TcxSpinEdit(Form);
    s->SetName(Name);
    TcxSpinEditProperties* p = s->GetProperties();
    p->SetValueType(Type);
    p->SetMinValue(Min);
    p->SetMaxValue(Max);
    p->Increment = Increment;
    s->SetParent(Form);
    s->SetBounds(Left, Top, 121, 21);
    return s;
}

// Posts what was typed before reading, as CalcEditValue does. An emptied edit can hold a Null or
// empty Variant, which is answered as 0 instead of being converted.
double SpinValue(TcxSpinEdit* Spin)
{
    Spin->ValidateEdit(true);
    const Variant v = Spin->GetValue();
    return VarIsNullOrEmpty(v) ? 0 : v.AsDouble();
}

}  // namespace

TButton* AddButton(TForm* Form, const char* Name, const String& Caption, int Left, int Top, int Width, int Height)
{
    auto* b = new TButton(Form);
    b->SetName(Name);
    b->SetParent(Form);
    b->SetCaption(Caption);
    b->SetBounds(Left, Top, Width, Height);
    return b;
}

// Positions count back from the client size, so SetUpDialog must have run first. In a client area
// of 300 by 120, OK spans 130 to 205 and Cancel 215 to 290, both from 85 down to 110, which leaves
// 10 pixels at the right and below.
void AddDialogButtons(TForm* Form, TButton*& OK, TButton*& Cancel)
{
    const int w = Form->GetClientWidth(), h = Form->GetClientHeight();
    OK = AddButton(Form, "butOK", "确定", w - 170, h - 35, 75, 25);
    OK->ModalResult = mrOk;
    OK->SetDefault(true);
    Cancel = AddButton(Form, "butCancel", "取消", w - 85, h - 35, 75, 25);
    Cancel->ModalResult = mrCancel;
    Cancel->Cancel = true;
}

TOKCancelDialog::TOKCancelDialog(TComponent* AOwner, const char* Name, const char* Caption, int ClientWidth,
                                 int ClientHeight)
    : TForm(AOwner)
{
    SetName(Name);
    SetUpDialog(this, Caption, ClientWidth, ClientHeight);
}

// Call it after AddButtons, since butOK is null until then. With mrOk left on the button, a press
// would close the window whatever Click decided; mrNone leaves the closing to Click.
void TOKCancelDialog::TakeOKClick(std::function<void()> Click)
{
    butOK->ModalResult = mrNone;
    butOK->OnClick = [Click = std::move(Click)](TObject*) { Click(); };
}

int TOKCancelDialog::ShowOKCancel()
{
    return ShowModal() == mrOk ? mrOk : mrCancel;
}

double CalcEditValue(TcxCalcEdit* Edit)
{
    // Enter on the default button leaves the focus in the edit: what was
    // typed is posted first, so the dialog answers what the user sees.
    Edit->ValidateEdit(true);
    return Edit->GetValue();
}

// ---- the section-name dialog -------------------------------------------------------------------

TfrmInputSectionName::TfrmInputSectionName(TComponent* AOwner)
    : TOKCancelDialog(AOwner, "frmInputSectionName", "输入剖面名称及编号", 330, 120)
{
    AddLabel(this, "剖面名称", 12, 16);
    edtSectionName = new TEdit(this);
    edtSectionName->SetName("edtSectionName");
    edtSectionName->SetParent(this);
    edtSectionName->SetBounds(80, 12, 236, 21);
    AddLabel(this, "剖面编号", 12, 48);
    edtSectionNumber = new TEdit(this);
    edtSectionNumber->SetName("edtSectionNumber");
    edtSectionNumber->SetParent(this);
    edtSectionNumber->SetBounds(80, 44, 236, 21);
    AddButtons();
    // OK starts enabled: a blank or "未知" text is refused there and the
    // window stays open on what was typed.
    TakeOKClick([this] { butOKClick(); });
    // Each change goes straight into the store while the window is shown, and nothing here puts
    // the earlier text back on Cancel.
    edtSectionName->OnChange = [this](TObject*) {
        if (FStore) FStore->edtSectionName = edtSectionName->GetText();
    };
    // Only the number decides the OK button, as the main window's rule says.
    edtSectionNumber->OnChange = [this](TObject*) {
        if (!FStore) return;
        FStore->edtSectionNumber = edtSectionNumber->GetText();
        // The order matters: the new number is stored first, the store's rule then runs on it, and
        // the button takes the flag afterwards. Read earlier, the flag would belong to the
        // previous text.
        FStore->edtSectionNumberChange();
        butOK->SetEnabled(FStore->InputSectionNameOKEnabled);
    };
}

void TfrmInputSectionName::butOKClick()
{
    if (FStore && FStore->SectionNameRefused()) {
        // The store refuses the pair without saying which text is at fault, so the name is tested
        // again: if it is usable the number must be wrong. When both are wrong the name gets the
        // focus first.
        TEdit* wrong = TSectionStore::SectionNameTextUsable(edtSectionName->GetText()) ? edtSectionNumber : edtSectionName;
        wrong->SetFocus();
        wrong->SelectAll();
        return;
    }
    ModalResult = mrOk;
}

int TfrmInputSectionName::Execute(TSectionStore& Store)
{
    FStore = nullptr;   // showing the texts is no change of the user's
    edtSectionName->SetText(Store.edtSectionName);
    edtSectionNumber->SetText(Store.edtSectionNumber);
    // The OnChange handlers return early while FStore is null, so the button's first state has to
    // be set here.
    butOK->SetEnabled(Store.InputSectionNameOKEnabled);
    SetActiveControl(edtSectionName);
    return ShowWith(FStore, Store);
}

// ---- add point, add cliff --------------------------------------------------------------------

TfrmAddPoint::TfrmAddPoint(TComponent* AOwner)
    : TOKCancelDialog(AOwner, "frmAddPoint", "输入已知平距高程的地形点", 300, 120)
{
    AddLabel(this, "距起点的平距", 12, 16);
    edtPointDist = AddMetreEdit(this, "edtPointDist", 110, 12, 176);
    AddLabel(this, "点的绝对高程", 12, 48);
    edtPointH = AddMetreEdit(this, "edtPointH", 110, 44, 176);
    AddButtons();
    // A chainage the main window refuses keeps the window open on what was typed.
    TakeOKClick([this] { butOKClick(); });
}

void TfrmAddPoint::butOKClick()
{
    // The main window shows the message itself; this only returns the focus. A chainage of -5
    // keeps the window open, while 0 is accepted.
    if (FMain && FMain->AddPointDistRefused(CalcEditValue(edtPointDist))) {
        edtPointDist->SetFocus();
        return;
    }
    ModalResult = mrOk;
}

// A key state of zero or more means the key is up, so only a plain Enter is caught. The walk up
// the parents is needed because the focus may sit in an inner window of the calculator edit.
// Result 1 marks the key as handled, and returning before the inherited handler keeps the default
// button from being pressed.
void TfrmAddPoint::CMDialogKey(TMessage& Message)
{
    // Enter in the chainage goes on to the elevation rather than to OK.
    if (Message.WParam == VK_RETURN && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0)
        for (TWinControl* c = GetActiveControl(); c; c = c->GetParent())
            if (c == edtPointDist) {
                edtPointDist->ValidateEdit(true);
                edtPointH->SetFocus();
                Message.Result = 1;
                return;
            }
    TForm::CMDialogKey(Message);
}

int TfrmAddPoint::Execute(TfrmMain& Main)
{
    edtPointDist->SetValue(Main.edtPointDist);
    edtPointH->SetValue(Main.edtPointH);
    SetActiveControl(edtPointDist);
    if (ShowWith(FMain, Main) != mrOk) return mrCancel;
    Main.edtPointDist = CalcEditValue(edtPointDist);
    Main.edtPointH = CalcEditValue(edtPointH);
    return mrOk;
}

TfrmAddCliff::TfrmAddCliff(TComponent* AOwner) : TOKCancelDialog(AOwner, "frmAddCliff", "添加陡崖或陡坎", 300, 120)
{
    AddLabel(this, "当前点高程", 12, 16);
    edtPointH = AddMetreEdit(this, "edtPointH", 110, 12, 176);
    // Shown for comparison only; Execute reads back just the cliff's elevation.
    edtPointH->GetProperties()->SetReadOnly(true);
    AddLabel(this, "该点后崖坎高程", 12, 48);
    edtPointCliffH = AddMetreEdit(this, "edtPointCliffH", 110, 44, 176);
    AddButtons();
}

int TfrmAddCliff::Execute(TfrmMain& Main)
{
    edtPointH->SetValue(Main.edtCliffPointH);
    edtPointCliffH->SetValue(Main.edtPointCliffH);
    SetActiveControl(edtPointCliffH);
    if (ShowOKCancel() != mrOk) return mrCancel;
    Main.edtPointCliffH = CalcEditValue(edtPointCliffH);
    return mrOk;
}

// ---- the precision window ----------------------------------------------------------------------

TfrmSetJD::TfrmSetJD(TComponent* AOwner) : TOKCancelDialog(AOwner, "frmSetJD", "取点设置", 400, 250)
{
    AddLabel(this, "取点时点与剖面线容许偏离图形单位", 12, 16);
    spainHandPointAngle = AddSpin(this, "spainHandPointAngle", 266, 12, vtInt, 0, 100, 1);
    AddLabel(this, "坐标精度", 12, 48);
    comboxXY = AddFormatCombo(this, "comboxXY", 266, 44);
    AddLabel(this, "距离精度", 12, 80);
    comboxDist = AddFormatCombo(this, "comboxDist", 266, 76);
    AddLabel(this, "角度精度", 12, 112);
    comboxAngle = AddFormatCombo(this, "comboxAngle", 266, 108);
    AddLabel(this, "高程精度", 12, 144);
    comboxH = AddFormatCombo(this, "comboxH", 266, 140);
    AddLabel(this, "相邻两点间距小于此值时视为同一点", 12, 176);
    spainFilterDist = AddSpin(this, "spainFilterDist", 266, 172, vtFloat, 0.01, 10, 0.01);
    AddButtons();
    // The distances always show two decimals.
    comboxDist->SetItemIndex(2);
    comboxDist->GetProperties()->SetReadOnly(true);
}

int TfrmSetJD::Execute(TSetJDValues& Values)
{
    spainHandPointAngle->SetValue(Variant(Values.spainHandPointAngle));
    spainFilterDist->SetValue(Variant(Values.spainFilterDist));
    // comboxDist is not loaded from Values: it stays on item 2 from the constructor, and on OK
    // that index is written back whatever Values held before.
    comboxXY->SetItemIndex(Values.comboxXY);
    comboxAngle->SetItemIndex(Values.comboxAngle);
    comboxH->SetItemIndex(Values.comboxH);
    SetActiveControl(spainHandPointAngle);
    if (ShowOKCancel() != mrOk) return mrCancel;
    Values.spainHandPointAngle = static_cast<int>(SpinValue(spainHandPointAngle));
    Values.spainFilterDist = SpinValue(spainFilterDist);
    Values.comboxXY = comboxXY->GetItemIndex();
    Values.comboxDist = comboxDist->GetItemIndex();
    Values.comboxAngle = comboxAngle->GetItemIndex();
    Values.comboxH = comboxH->GetItemIndex();
    return mrOk;
}
