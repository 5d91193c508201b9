#pragma once
// The values an editor bound to one dataset field uses while its settings
// leave them open: the field's formats, mask, range, length, alignment and
// whether it can be written.

#include <memory>

#include "ui/foundation/cxEditProperties.h"

class TField;
class TcxFreeNotificator;

class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
    LORVANE_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
    explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner);
    ~TcxCustomDBEditDefaultValuesProvider() override;

    TField* GetField() const { return FField; }
    // A field freed later is forgotten by itself.
    void SetField(TField* Value);

    TAlignment DefaultAlignment() override;
    uint8_t DefaultBlobKind() override;
    bool CanSetEditValue() override;
    void DefaultDisplayFormat(String& Text) override;
    void DefaultEditFormat(String& Text) override;
    void DefaultEditMask(String& Text) override;
    bool DefaultIsFloatValue() override;
    int DefaultMaxLength() override;
    // The field's own bounds, unrounded: the editor accepts no value that
    // the field would refuse when the record is posted.
    double DefaultMaxValue() override;
    double DefaultMinValue() override;
    int DefaultPrecision() override;
    bool DefaultReadOnly() override;
    bool DefaultRequired() override;
    bool IsBlobField() override;
    bool IsCurrency() override;
    // A field whose dataset exists and is not closed.
    bool IsDataAvailable() override;
    bool IsDataBound() override { return true; }
    bool IsDisplayFormatDefined(bool IsCurrencyValueAccepted) override;
    bool UsesDataDisplayFormatting() override;
    // The field's own test of a typed character.
    bool AcceptsChar(char32_t Key) override;

private:
    double DefaultBound(bool Upper);

    TField* FField = nullptr;
    std::unique_ptr<TcxFreeNotificator> FNotificator;
};
