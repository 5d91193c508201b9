// The frame's choice among more documents than its window list numbers: a
// small dialog listing every document, the active one selected.
#include <memory>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

namespace controlsimpl {

TCustomForm* ChooseMdiDocument(const std::vector<TCustomForm*>& Documents, TCustomForm* Active)
{
    if (Documents.empty()) return nullptr;
    auto form = std::make_unique<TForm>(nullptr);
    form->SetCaption("选择窗口");
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poMainFormCenter);
    form->SetClientWidth(300);
    form->SetClientHeight(226);
    auto* list = new TListBox(form.get());
    list->SetParent(form.get());
    list->SetBounds(8, 8, 284, 176);
    for (TCustomForm* document : Documents) list->GetItems()->Add(document->GetCaption());
    int selected = 0;
    for (size_t i = 0; i < Documents.size(); ++i)
        if (Documents[i] == Active) selected = static_cast<int>(i);
    list->SetItemIndex(selected);
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetCaption("确定");
    ok->SetBounds(136, 193, 75, 25);
    ok->SetDefault(true);
    ok->ModalResult = mrOk;
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetCaption("取消");
    cancel->SetBounds(217, 193, 75, 25);
    cancel->Cancel = true;
    cancel->ModalResult = mrCancel;
    // A double click on a document chooses it, as OK does.
    list->OnDblClick = [&form, list](TObject*) {
        if (list->GetItemIndex() >= 0) form->ModalResult = mrOk;
    };
    form->SetActiveControl(list);
    if (form->ShowModal() != mrOk) return nullptr;
    const int chosen = list->GetItemIndex();
    if (chosen < 0 || chosen >= static_cast<int>(Documents.size())) return nullptr;
    return Documents[static_cast<size_t>(chosen)];
}

}  // namespace controlsimpl
