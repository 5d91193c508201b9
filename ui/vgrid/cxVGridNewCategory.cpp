// The small dialog that names a new category of the vertical grid.

#include <algorithm>

#include "platform/controls/Bevel.h"
#include "platform/rtl/ResStrings.h"
#include "platform/rtl/ScopeGuard.h"
#include "ui/editors/text/cxButtons.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/foundation/cxLocalizer.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/vgrid/cxVGridCustomizing.h"

namespace {

// Builds a modal form in code and runs it to ask for a category name. ShowCreateCategoryDialog is
// the way in: it creates the form, puts the caller's text in the edit, applies the owner's font
// and the given look, and writes the text back only after OK. The constructor makes the controls,
// then FormCreate gives them their localized captions. The OK button is enabled only while the
// edit holds text.
const TResStringRec cxSvgNewCategoryCaption("cxSvgNewCategoryCaption");
const TResStringRec cxSvgNewCategoryLabelCaption("cxSvgNewCategoryLabelCaption");
const TResStringRec cxSvgOKCaption("cxSvgOKCaption");
const TResStringRec cxSvgCancelCaption("cxSvgCancelCaption");

}  // namespace

TfmCreateCategory::TfmCreateCategory(TComponent* AOwner) : TForm(AOwner)
{
    // The owner form's window stays below the dialog.
    if (auto* Form = dynamic_cast<TForm*>(AOwner)) FOwnerWindow = Form->GetHandle();
    SetName("fmCreateCategory");
    SetBorderStyle(bsDialog);
    SetClientWidth(279);
    SetClientHeight(87);
    SetColor(clBtnFace);
    GetFont()->SetName("MS Sans Serif");
    GetFont()->SetHeight(-11);

    lbCaption = new TLabel(this);
    lbCaption->SetName("lbCaption");
    lbCaption->SetParent(this);
    lbCaption->SetLeft(11);
    lbCaption->SetTop(13);
    Bevel = new TBevel(this);
    Bevel->SetName("Bevel");
    Bevel->SetParent(this);
    Bevel->SetBounds(11, 42, 260, 4);
    Bevel->SetShape(bsTopLine);
    edCaption = new TcxTextEdit(this);
    edCaption->SetName("edCaption");
    edCaption->SetParent(this);
    edCaption->SetBounds(72, 10, 199, 21);
    edCaption->SetTabOrder(0);
    // The handler uses btOK, which is created further down, so the text must not change before
    // that.
    edCaption->GetProperties()->OnChange = [this](TObject* Sender) { edCaptionPropertiesChange(Sender); };
    lbCaption->FocusControl = edCaption;
    auto MakeButton = [this](const char* Name, int Left, int TabOrder, TModalResult Result) {
        auto* Button = new TcxButton(this);
        Button->SetName(Name);
        Button->SetParent(this);
        Button->SetBounds(Left, 55, 75, 24);
        Button->SetTabOrder(TabOrder);
        Button->ModalResult = Result;
        return Button;
    };
    btOK = MakeButton("btOK", 113, 1, mrOk);
    btOK->SetDefault(true);
    // Ends at 196 + 75 = 271, in line with the bevel (11 + 260) and the edit (72 + 199).
    btCancel = MakeButton("btCancel", 196, 2, mrCancel);
    btCancel->Cancel = true;
    FormCreate();
}

void TfmCreateCategory::FormCreate()
{
    SetCaption(GetLocalizedResString(&cxSvgNewCategoryCaption));
    lbCaption->SetCaption(GetLocalizedResString(&cxSvgNewCategoryLabelCaption));
    btOK->SetCaption(GetLocalizedResString(&cxSvgOKCaption));
    btCancel->SetCaption(GetLocalizedResString(&cxSvgCancelCaption));
}

void TfmCreateCategory::CreateParams(TCreateParams& Params)
{
    TForm::CreateParams(Params);
    // The base call fills Params, so the parent is replaced after it; with no owner window the
    // base's choice stays.
    if (FOwnerWindow) Params.WndParent = FOwnerWindow;
}

void TfmCreateCategory::edCaptionPropertiesChange(TObject*) { btOK->SetEnabled(!edCaption->GetText().empty()); }

void TfmCreateCategory::Prepare(TForm* AOwner, TcxLookAndFeel* ALookAndFeel)
{
    if (AOwner) {
        GetFont()->SetName(AOwner->GetFont()->GetName());
        // Centres the form on the owner but stops at 0: an owner at left 100 and 800 wide puts a
        // 280 wide form at 100 + 520 / 2 = 360, while a result of -40 becomes 0.
        SetBounds(std::max(0, AOwner->GetLeft() + (AOwner->GetWidth() - GetWidth()) / 2),
                  std::max(0, AOwner->GetTop() + (AOwner->GetHeight() - GetHeight()) / 2), GetWidth(), GetHeight());
    }
    if (!ALookAndFeel) return;
    btOK->GetLookAndFeel()->Assign(ALookAndFeel);
    btCancel->GetLookAndFeel()->Assign(ALookAndFeel);
    edCaption->GetStyle()->GetLookAndFeel()->Assign(ALookAndFeel);
}

bool ShowCreateCategoryDialog(TForm* AOwner, String& ACaption, TcxLookAndFeel* ALookAndFeel)
{
    auto* Dialog = new TfmCreateCategory(AOwner);
    auto Free = guard::on_exit([Dialog] { delete Dialog; });
    Dialog->edCaption->SetText(ACaption);
    // Called directly so that btOK gets its state even when SetText changes nothing, as with an
    // empty caption.
    Dialog->edCaptionPropertiesChange(Dialog->edCaption);
    Dialog->Prepare(AOwner, ALookAndFeel);
    if (Dialog->ShowModal() != mrOk) return false;
    // Reached only after OK, so a cancelled dialog leaves the caller's string as it was.
    ACaption = Dialog->edCaption->GetText();
    return true;
}
