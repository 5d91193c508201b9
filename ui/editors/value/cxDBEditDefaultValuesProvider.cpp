/*
 * Answers an editor's questions about formats, limits, length and writability from one dataset
 * field. SetField chooses the field and registers it with the notificator, so a freed field is
 * dropped before it can be used again. Most answers first pass through IsDataAvailable and fall
 * back to a neutral value or the inherited default while the dataset is closed; precision is the
 * exception. Type-specific answers come from casting the field to the class that has the property,
 * so a new field class needs its own branch in each such method.
 */
#include "ui/editors/value/cxDBEditDefaultValuesProvider.h"

#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "ui/foundation/cxClasses.h"

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner), FNotificator(std::make_unique<TcxFreeNotificator>(nullptr))
{
    // Freeing the field goes through SetField, so the registration and the pointer are cleared
    // together.
    FNotificator->OnFreeNotification = [this](TComponent*) { SetField(nullptr); };
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider()
{
    // The body runs while FNotificator is still alive; members are destroyed after it.
    if (FField) FNotificator->RemoveSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::SetField(TField* Value)
{
    // Setting the same field again must not register it twice. For a real change the old field is
    // removed first, leaving one registered sender at a time.
    if (FField == Value) return;
    if (FField) FNotificator->RemoveSender(FField);
    FField = Value;
    if (FField) FNotificator->AddSender(FField);
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable()
{
    return FField && FField->GetDataSet() && FField->GetDataSet()->GetState() != dsInactive;
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment()
{
    // Unlike the formats and the mask, which become empty without data, alignment falls back to
    // the inherited choice.
    return IsDataAvailable() ? FField->GetAlignment() : TcxCustomEditDefaultValuesProvider::DefaultAlignment();
}

uint8_t TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind()
{
    if (!IsDataAvailable()) return 0;
    switch (FField->GetDataType()) {
    case ftMemo:
    case ftFmtMemo: return 3;
    case ftGraphic: return 2;
    case ftParadoxOle:
    case ftDBaseOle: return 4;
    default: return 0;
    }
}

bool TcxCustomDBEditDefaultValuesProvider::CanSetEditValue()
{
    if (DefaultReadOnly() || !IsDataAvailable()) return false;
    // A field that can be modified itself needs no further test. One that cannot still counts as
    // editable if it is a lookup field, because choosing an entry writes its key fields instead.
    if (FField->CanModify()) return true;
    if (!FField->GetLookup()) return false;
    // A lookup field is written through its key fields: all of them must be writable.
    std::vector<TField*> Keys;
    try {
        FField->GetDataSet()->GetFieldList(Keys, FField->KeyFields);
    } catch (const Exception&) {
        return false;
    }
    // An empty key list would pass the loop below without a single test, so it is refused here.
    if (Keys.empty()) return false;
    for (TField* Key : Keys)
        if (!Key || !Key->CanModify()) return false;
    return true;
}

void TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat(String& Text)
{
    // A field that is not numeric leaves Text empty, even when it has a display format of its own,
    // as a date field may. UsesDataDisplayFormatting builds on this.
    auto* Numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
    Text = Numeric ? Numeric->GetDisplayFormat() : String();
}

void TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat(String& Text)
{
    auto* Numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
    Text = Numeric ? Numeric->GetEditFormat() : String();
}

void TcxCustomDBEditDefaultValuesProvider::DefaultEditMask(String& Text)
{
    Text = IsDataAvailable() ? FField->GetEditMask() : String();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue()
{
    if (!IsDataAvailable()) return false;
    const TFieldType Type = FField->GetDataType();
    return Type == ftFloat || Type == ftCurrency || Type == ftBCD;
}

int TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength()
{
    if (!IsDataAvailable()) return 0;
    const TFieldType Type = FField->GetDataType();
    // Size is a character limit for the string types; for others it is not passed on, and 0 is
    // returned.
    return Type == ftString || Type == ftWideString ? FField->GetSize() : 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultBound(bool Upper)
{
    if (!IsDataAvailable()) return 0;
    // The cast picks the class whose bounds exist, and each kind is converted to double. A field
    // of another class, or a closed dataset, gives 0 for both bounds.
    if (auto* Integer = dynamic_cast<TIntegerField*>(FField))
        return static_cast<double>(Upper ? Integer->MaxValue : Integer->MinValue);
    if (auto* Float = dynamic_cast<TFloatField*>(FField)) return Upper ? Float->MaxValue : Float->MinValue;
    if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return (Upper ? Bcd->MaxValue : Bcd->MinValue).ToDouble();
    return 0;
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue()
{
    return DefaultBound(true);
}

double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue()
{
    return DefaultBound(false);
}

int TcxCustomDBEditDefaultValuesProvider::DefaultPrecision()
{
    // Asked of the field whether its dataset is open or not.
    if (auto* Float = dynamic_cast<TFloatField*>(FField)) return Float->GetPrecision();
    if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return Bcd->GetPrecision();
    if (auto* Aggregate = dynamic_cast<TAggregateField*>(FField)) return Aggregate->GetPrecision();
    if (auto* FmtBcd = dynamic_cast<TFMTBCDField*>(FField)) return FmtBcd->GetPrecision();
    // Also reached with no field at all, since a dynamic_cast of a null pointer gives null in each
    // test above.
    return TcxCustomEditDefaultValuesProvider::DefaultPrecision();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly()
{
    return IsDataAvailable() && FField->GetReadOnly();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired()
{
    return IsDataAvailable() && FField->Required;
}

bool TcxCustomDBEditDefaultValuesProvider::IsBlobField()
{
    return IsDataAvailable() && FField->IsBlob();
}

bool TcxCustomDBEditDefaultValuesProvider::IsCurrency()
{
    if (!IsDataAvailable()) return false;
    if (auto* Float = dynamic_cast<TFloatField*>(FField)) return Float->GetCurrency();
    if (auto* Bcd = dynamic_cast<TBCDField*>(FField)) return Bcd->GetCurrency();
    if (auto* Aggregate = dynamic_cast<TAggregateField*>(FField)) return Aggregate->GetCurrency();
    if (auto* FmtBcd = dynamic_cast<TFMTBCDField*>(FField)) return FmtBcd->GetCurrency();
    return false;
}

bool TcxCustomDBEditDefaultValuesProvider::IsDisplayFormatDefined(bool IsCurrencyValueAccepted)
{
    if (!IsDataAvailable()) return false;
    // A handler can produce any text, so it counts as a format whatever the field's type.
    if (FField->OnGetText) return true;
    bool Result = false;
    if (auto* Float = dynamic_cast<TFloatField*>(FField))
        Result = Result || (Float->GetCurrency() && IsCurrencyValueAccepted);
    if (auto* Bcd = dynamic_cast<TBCDField*>(FField))
        Result = Result || (Bcd->GetCurrency() && IsCurrencyValueAccepted);
    if (auto* DateTime = dynamic_cast<TDateTimeField*>(FField))
        Result = Result || !DateTime->GetDisplayFormat().empty();
    if (auto* Aggregate = dynamic_cast<TAggregateField*>(FField))
        Result = Result || !Aggregate->GetDisplayFormat().empty() ||
                 (Aggregate->GetCurrency() && IsCurrencyValueAccepted);
    if (auto* FmtBcd = dynamic_cast<TFMTBCDField*>(FField))
        Result = Result || (FmtBcd->GetCurrency() && IsCurrencyValueAccepted);
    if (auto* TimeStamp = dynamic_cast<TSQLTimeStampField*>(FField))
        Result = Result || !TimeStamp->GetDisplayFormat().empty();
    // Float and BCD fields are numeric too and reach this test after their currency test. A float
    // field marked as currency with an empty format gives true or false according to
    // IsCurrencyValueAccepted.
    if (auto* Numeric = dynamic_cast<TNumericField*>(FField))
        Result = Result || !Numeric->GetDisplayFormat().empty();
    return Result;
}

bool TcxCustomDBEditDefaultValuesProvider::UsesDataDisplayFormatting()
{
    String Format;
    DefaultDisplayFormat(Format);
    // True when the field has formatting that cannot be handed over as a format string. A numeric
    // field with format "0.00" gives false, as Format is not empty; one with OnGetText and no
    // format gives true. Passing false keeps a mere currency flag from counting.
    return IsDisplayFormatDefined(false) && Format.empty();
}

bool TcxCustomDBEditDefaultValuesProvider::AcceptsChar(char32_t Key)
{
    return IsDataAvailable() ? FField->IsValidChar(Key) : TcxCustomEditDefaultValuesProvider::AcceptsChar(Key);
}
