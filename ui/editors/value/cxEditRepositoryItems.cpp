#include "ui/editors/value/cxEditRepositoryItems.h"

#include "ui/editors/text/cxPopupEdit.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/editors/value/cxDateEdit.h"

template <typename P>
TClass TcxEditRepositoryItemFor<P>::GetEditPropertiesClass() const
{
    return ClassOf<P>();
}

template <typename P>
P* TcxEditRepositoryItemFor<P>::GetProperties()
{
    return dynamic_cast<P*>(TcxEditRepositoryItem::GetProperties());
}

template <typename P>
void TcxEditRepositoryItemFor<P>::SetProperties(P* Value)
{
    TcxEditRepositoryItem::SetProperties(Value);
}

template class TcxEditRepositoryItemFor<TcxTextEditProperties>;
template class TcxEditRepositoryItemFor<TcxPopupEditProperties>;
template class TcxEditRepositoryItemFor<TcxDateEditProperties>;

void RegisterEditRepositoryItemClasses()
{
    RegisterClasses({ClassOf<TcxEditRepositoryItem>(), ClassOf<TcxEditRepositoryTextItem>(),
                     ClassOf<TcxEditRepositoryPopupItem>(), ClassOf<TcxEditRepositoryDateItem>()});
}
