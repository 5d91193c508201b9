// Summary items of a dataset-bound controller that name a dataset field of
// their own.

#include "platform/classes/TypInfo.h"
#include "ui/data/cxDBData.h"

TClass TcxDBDataController::GetSummaryItemClass() const { return ClassOf<TcxDBDataSummaryItem>(); }

TcxDBDataSummaryItem::TcxDBDataSummaryItem(TCollection* ACollection) : TcxDataSummaryItem(ACollection)
{
    static const bool published = [] {
        using C = TcxDBDataSummaryItem;
        PublishStr<C>("FieldName", &C::GetFieldName, &C::SetFieldName);
        return true;
    }();
    (void)published;
}

TcxDBDataController* TcxDBDataSummaryItem::Controller() const
{
    TcxDataSummaryItems* items = GetCollection();
    TcxDataSummary* summary = items ? items->GetSummary() : nullptr;
    return summary ? static_cast<TcxDBDataController*>(summary->GetController()) : nullptr;
}

TcxDBDataSummaryItem::~TcxDBDataSummaryItem()
{
    // While the controller goes, its fields go with it.
    TcxDBDataField* own = OwnField();
    if (!own || !Controller() || Controller()->IsDestroying()) return;
    SetField(nullptr);
    Controller()->FreeField(own);
}

void TcxDBDataSummaryItem::SetFieldName(const String& Value)
{
    if (FFieldName == Value) return;
    FFieldName = Value;
    // Outside a summary (an item a reader tries out) the name is only kept.
    TcxDBDataController* c = Controller();
    if (!c) return;
    if (Value.empty()) {
        if (TcxDBDataField* own = OwnField()) {
            SetField(nullptr);
            c->FreeField(own);
            c->AddChange(cfData);
        }
        FOwnField = nullptr;
    } else {
        if (!OwnField()) FOwnField = static_cast<TcxDBDataField*>(c->CreateInternalField());
        c->BindDataField(FOwnField, Value);
        SetField(FOwnField);
        // The field is bound and its values read with the others.
        c->LayoutChanged(1);
    }
    Changed(true);
}
