#pragma once
// The repository item of each editor kind: a named set of settings of that
// editor that columns, rows and editors can share.

#include "ui/foundation/cxEditRepository.h"

class TcxTextEditProperties;
class TcxButtonEditProperties;
class TcxImageProperties;
class TcxComboBoxProperties;
class TcxMaskEditProperties;
class TcxPopupEditProperties;
class TcxCalcEditProperties;
class TcxDateEditProperties;
class TcxCurrencyEditProperties;
class TcxSpinEditProperties;
class TcxMemoProperties;
class TcxBlobEditProperties;
class TcxCheckBoxProperties;
class TcxTimeEditProperties;
class TcxHyperLinkEditProperties;

// An item whose settings are of class P: read as P, and written by copying
// the values of another P into its own object.
template <typename P>
class TcxEditRepositoryItemFor : public TcxEditRepositoryItem {
    LORVANE_CLASS(TcxEditRepositoryItemFor, TcxEditRepositoryItem)
public:
    explicit TcxEditRepositoryItemFor(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {}
    TClass GetEditPropertiesClass() const override;
    P* GetProperties();
    void SetProperties(P* Value);
};

// Made once, beside the settings classes, so that users need not see them.
extern template class TcxEditRepositoryItemFor<TcxTextEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxButtonEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxImageProperties>;
extern template class TcxEditRepositoryItemFor<TcxComboBoxProperties>;
extern template class TcxEditRepositoryItemFor<TcxMaskEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxPopupEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxCalcEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxDateEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxCurrencyEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxSpinEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxMemoProperties>;
extern template class TcxEditRepositoryItemFor<TcxBlobEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxCheckBoxProperties>;
extern template class TcxEditRepositoryItemFor<TcxTimeEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxHyperLinkEditProperties>;

#define CX_EDIT_REPOSITORY_ITEM(Name, Properties)                                     \
    class Name : public TcxEditRepositoryItemFor<Properties> {                       \
        LORVANE_CLASS(Name, TcxEditRepositoryItemFor<Properties>)                    \
    public:                                                                          \
        using TcxEditRepositoryItemFor::TcxEditRepositoryItemFor;                    \
    };

CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryTextItem, TcxTextEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryButtonItem, TcxButtonEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryImageItem, TcxImageProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryComboBoxItem, TcxComboBoxProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryMaskItem, TcxMaskEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryPopupItem, TcxPopupEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryCalcItem, TcxCalcEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryDateItem, TcxDateEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryCurrencyItem, TcxCurrencyEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositorySpinItem, TcxSpinEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryMemoItem, TcxMemoProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryBlobItem, TcxBlobEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryCheckBoxItem, TcxCheckBoxProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryTimeItem, TcxTimeEditProperties)
CX_EDIT_REPOSITORY_ITEM(TcxEditRepositoryHyperLinkItem, TcxHyperLinkEditProperties)

#undef CX_EDIT_REPOSITORY_ITEM

// Makes the item classes known by name, for forms that store them.
void RegisterEditRepositoryItemClasses();
