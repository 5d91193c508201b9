// A value summarised over a dataset's records, held by the field itself.

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Fields.h"
#include "platform/rtl/SysUtils.h"

// Starts hidden; whoever wants the summary shown has to make it visible.
TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner)
{
    FieldKind = fkAggregate;
    SetVisible(false);
}

// The value is handed in here and the getters read it from FValue, not from a record. Without a
// dataset the value is just kept.
void TAggregateField::SetAggregateValue(const Variant& Value)
{
    FValue = Value;
    if (GetDataSet()) PropertyChanged(false);
}

// Null and Empty both count as no value, so the getters return an empty text or zero without
// converting the variant.
bool TAggregateField::IsNull() { return VarIsNull(FValue) || VarIsEmpty(FValue); }

String TAggregateField::GetAsString() { return IsNull() ? String() : VarToStr(FValue); }

int TAggregateField::GetAsInteger() { return IsNull() ? 0 : FValue.AsInteger(); }

double TAggregateField::GetAsFloat() { return IsNull() ? 0.0 : FValue.AsDouble(); }

TDateTime TAggregateField::GetAsDateTime() { return IsNull() ? 0.0 : FValue.AsDateTime(); }

void TAggregateField::SetCurrency(bool Value)
{
    FCurrency = Value;
    PropertyChanged(false);
}

void TAggregateField::SetPrecision(int Value)
{
    // Clamped, not refused: 1 becomes 2 and 20 becomes 15.
    FPrecision = std::clamp(Value, 2, 15);
    PropertyChanged(false);
}

void TAggregateField::SetDisplayFormat(const String& Value)
{
    FDisplayFormat = Value;
    PropertyChanged(false);
}

void TAggregateField::GetFieldText(String& Text, bool DisplayText)
{
    if (IsNull()) {
        Text.clear();
        return;
    }
    const TVarType type = VarType(FValue);
    const bool date = type == varDate;
    const bool number = !date && VarIsNumeric(FValue);
    // The display format applies only to display text of dates and numbers. Edit text skips it
    // and, for a currency, uses the plain fixed form without the money symbol.
    if (DisplayText && !FDisplayFormat.empty() && (date || number))
        Text = date ? FormatDateTime(FDisplayFormat, FValue.AsDateTime()) : FormatFloat(FDisplayFormat, FValue.AsDouble());
    else if (FCurrency && number)
        Text = FloatToStrF(FValue.AsDouble(), DisplayText ? ffCurrency : ffFixed, FPrecision,
                           FormatSettings().CurrencyDecimals);
    else
        Text = VarToStr(FValue);
}
