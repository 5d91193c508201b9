/*
 * Gives each kind of repository item typed access to one editor's properties class, and registers
 * the item classes by name. The template's methods forward to the untyped base item and add the
 * type P on the way in and out. Converting to and from P needs its full definition, which is why
 * the editor headers are included.
 */
#include "ui/editors/value/cxEditRepositoryItems.h"

#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/text/cxMaskEdit.h"
#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxBlobEdit.h"
#include "ui/editors/value/cxButtonEdit.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckBox.h"
#include "ui/editors/value/cxCurrencyEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/editors/value/cxHyperLinkEdit.h"
#include "ui/editors/value/cxImage.h"
#include "ui/editors/value/cxMemo.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/editors/value/cxTimeEdit.h"

template <typename P>
TClass TcxEditRepositoryItemFor<P>::GetEditPropertiesClass() const
{
    return ClassOf<P>();
}

template <typename P>
P* TcxEditRepositoryItemFor<P>::GetProperties()
{
    // Gives nullptr when the base item has no properties or has some of another class, so callers
    // must allow for null.
    return dynamic_cast<P*>(TcxEditRepositoryItem::GetProperties());
}

template <typename P>
void TcxEditRepositoryItemFor<P>::SetProperties(P* Value)
{
    TcxEditRepositoryItem::SetProperties(Value);
}

// The template bodies stand in this source file, so other units link against these instantiations.
// A new kind of item needs its properties class added here, or its uses fail to link.
template class TcxEditRepositoryItemFor<TcxTextEditProperties>;
template class TcxEditRepositoryItemFor<TcxButtonEditProperties>;
template class TcxEditRepositoryItemFor<TcxImageProperties>;
template class TcxEditRepositoryItemFor<TcxComboBoxProperties>;
template class TcxEditRepositoryItemFor<TcxMaskEditProperties>;
template class TcxEditRepositoryItemFor<TcxPopupEditProperties>;
template class TcxEditRepositoryItemFor<TcxCalcEditProperties>;
template class TcxEditRepositoryItemFor<TcxDateEditProperties>;
template class TcxEditRepositoryItemFor<TcxCurrencyEditProperties>;
template class TcxEditRepositoryItemFor<TcxSpinEditProperties>;
template class TcxEditRepositoryItemFor<TcxMemoProperties>;
template class TcxEditRepositoryItemFor<TcxBlobEditProperties>;
template class TcxEditRepositoryItemFor<TcxCheckBoxProperties>;
template class TcxEditRepositoryItemFor<TcxTimeEditProperties>;
template class TcxEditRepositoryItemFor<TcxHyperLinkEditProperties>;

// Must run before a form that holds a repository is loaded, since streaming finds classes by their
// registered names. A new item class belongs in this list as well as among the instantiations
// above.
void RegisterEditRepositoryItemClasses()
{
    // The repository too: a form holds it, its items as its children.
    RegisterClasses({ClassOf<TcxEditRepository>(), ClassOf<TcxEditRepositoryItem>(), ClassOf<TcxEditRepositoryTextItem>(),
                     ClassOf<TcxEditRepositoryButtonItem>(), ClassOf<TcxEditRepositoryImageItem>(),
                     ClassOf<TcxEditRepositoryComboBoxItem>(), ClassOf<TcxEditRepositoryMaskItem>(),
                     ClassOf<TcxEditRepositoryPopupItem>(), ClassOf<TcxEditRepositoryCalcItem>(),
                     ClassOf<TcxEditRepositoryDateItem>(), ClassOf<TcxEditRepositoryCurrencyItem>(),
                     ClassOf<TcxEditRepositorySpinItem>(), ClassOf<TcxEditRepositoryMemoItem>(),
                     ClassOf<TcxEditRepositoryBlobItem>(), ClassOf<TcxEditRepositoryCheckBoxItem>(),
                     ClassOf<TcxEditRepositoryTimeItem>(), ClassOf<TcxEditRepositoryHyperLinkItem>()});
}
