#pragma once
// The repository item of each editor kind: a named set of settings of that
// editor that columns, rows and editors can share.

#include "ui/foundation/cxEditRepository.h"

class TcxTextEditProperties;
class TcxPopupEditProperties;
class TcxDateEditProperties;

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
extern template class TcxEditRepositoryItemFor<TcxPopupEditProperties>;
extern template class TcxEditRepositoryItemFor<TcxDateEditProperties>;

class TcxEditRepositoryTextItem : public TcxEditRepositoryItemFor<TcxTextEditProperties> {
    LORVANE_CLASS(TcxEditRepositoryTextItem, TcxEditRepositoryItemFor<TcxTextEditProperties>)
public:
    using TcxEditRepositoryItemFor::TcxEditRepositoryItemFor;
};

class TcxEditRepositoryPopupItem : public TcxEditRepositoryItemFor<TcxPopupEditProperties> {
    LORVANE_CLASS(TcxEditRepositoryPopupItem, TcxEditRepositoryItemFor<TcxPopupEditProperties>)
public:
    using TcxEditRepositoryItemFor::TcxEditRepositoryItemFor;
};

class TcxEditRepositoryDateItem : public TcxEditRepositoryItemFor<TcxDateEditProperties> {
    LORVANE_CLASS(TcxEditRepositoryDateItem, TcxEditRepositoryItemFor<TcxDateEditProperties>)
public:
    using TcxEditRepositoryItemFor::TcxEditRepositoryItemFor;
};

// Makes the item classes known by name, for forms that store them.
void RegisterEditRepositoryItemClasses();
