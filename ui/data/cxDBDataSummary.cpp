// Summary items of a dataset-bound controller that name a dataset field of
// their own.

#include "ui/data/cxDBData.h"

TcxDataSummaryItem* TcxDBDataController::CreateSummaryItem(TcxDataSummaryItems* ACollection)
{
    return new TcxDBDataSummaryItem(ACollection);
}

TcxDBDataController* TcxDBDataSummaryItem::Controller() const
{
    return static_cast<TcxDBDataController*>(GetCollection()->GetSummary()->GetController());
}

TcxDBDataSummaryItem::~TcxDBDataSummaryItem()
{
    // While the controller goes, its fields go with it.
    TcxDBDataField* own = OwnField();
    if (!own || Controller()->IsDestroying()) return;
    SetField(nullptr);
    Controller()->FreeField(own);
}

void TcxDBDataSummaryItem::SetFieldName(const String& Value)
{
    if (FFieldName == Value) return;
    FFieldName = Value;
    TcxDBDataController* c = Controller();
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
    GetCollection()->Changed(false);
}
