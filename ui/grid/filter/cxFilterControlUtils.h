#pragma once
// What every filter user interface knows about an editor kind: the numbered
// condition operators and their captions, the operators each editor kind
// offers, the editor a filter value is typed in and how it is prepared from
// the column's own editor settings, the registry that finds the helper of a
// column's settings class, and the check that a typed value fits the
// column's value type.

#include <cstdint>
#include <vector>

#include "platform/classes/ClassRefs.h"
#include "platform/ole/Variant.h"
#include "platform/rtl/Exceptions.h"
#include "ui/data/cxFilter.h"
#include "ui/foundation/cxClasses.h"

class TComponent;
class TcxCustomEdit;
class TcxCustomEditProperties;
class TcxInplaceEditList;
class TcxValueType;
using TcxValueTypeClass = const TcxValueType*;

enum TcxConditionOperator : uint8_t {
    coNone, coEqual, coNotEqual, coLess, coLessEqual, coGreater, coGreaterEqual, coLike, coNotLike,
    coBlank, coNotBlank, coBetween, coNotBetween, coInList, coNotInList, coYesterday, coToday, coTomorrow,
    coLastWeek, coLastMonth, coLastYear, coThisWeek, coThisMonth, coThisYear, coNextWeek, coNextMonth,
    coNextYear,
};
constexpr int cxConditionOperatorCount = 27;
// Bit n is operator n; bit 0 is never set.
using TcxConditionOperators = Set<TcxConditionOperator>;

// The operator sets of the editor kinds, as 32-bit values.
namespace cxOperatorSets {
constexpr uint32_t Basic = 2046;                  // 1-10
constexpr uint32_t BasicNoLike = 1662;            // 1-6, 9, 10
constexpr uint32_t Extended = 32766;              // 1-14
constexpr uint32_t ExtendedNoLike = 32382;        // 1-6, 9-14
constexpr uint32_t DatesExtended = 134217342;     // 1-6, 9-26
constexpr uint32_t Equality = 1542;               // 1, 2, 9, 10
constexpr uint32_t EqualityAndLists = 26118;      // 1, 2, 9, 10, 13, 14
constexpr uint32_t TextSearch = 1920;             // 7, 8, 9, 10
constexpr uint32_t LikePair = 384;                // 7, 8
constexpr uint32_t BetweenAndLists = 30720;       // 11-14
}  // namespace cxOperatorSets

inline TcxConditionOperators OperatorSetOf(uint32_t AValue) { return TcxConditionOperators::FromInt(AValue); }

// The caption of an operator, localized; empty for coNone and anything else
// out of range.
void GetFilterOperatorCaption(TcxConditionOperator AOperator, String& AText);

// The criteria's condition kind of an operator: 1..8 give equal .. not like,
// blank gives equal and not blank not equal (with a null value), 11..14 the
// range and list kinds, 15..26 the relative dates; 0 gives equal.
TcxFilterConditionKind OperatorToCriteriaKind(TcxConditionOperator AOperator);
// The operator of a condition kind; with a null value equal reads as blank
// and not equal as not blank.
TcxConditionOperator CriteriaKindToOperator(TcxFilterConditionKind AKind, bool AValueIsNull);

// The filter control's and the filter helpers' one error.
class EcxFilterControlError : public Exception {
public:
    using Exception::Exception;
    String ClassName() const override { return "EcxFilterControlError"; }
};

// ---- filter helpers ------------------------------------------------------------------

// An editor class as the filter uses one: what makes the editor, and the
// settings class the editor carries (an in-place editor list keeps one
// editor per settings class, and a condition's value settings are made of it).
struct TcxFilterValueEditClass {
    TcxCustomEdit* (*Create)(TComponent* AOwner) = nullptr;
    TClass PropertiesClass = nullptr;
    explicit operator bool() const { return Create != nullptr; }
};

// A helper is never made by callers: each kind has one stateless object, held
// and passed as its class (TcxFilterEditHelperClass).
class TcxCustomFilterEditHelper : public TObject {
    LORVANE_CLASS(TcxCustomFilterEditHelper, TObject)
public:
    virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const;
    virtual void InitializeValueEditor(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties) const;
    virtual bool KeepsDefaultValuesProvider(TcxCustomEditProperties* AItemProperties) const;
    virtual bool HasEditButtons(TcxCustomEditProperties* AProperties) const;
    // The editor a value is typed in; empty when the kind has none.
    virtual TcxFilterValueEditClass GetValueEditClass() const { return {}; }
    virtual void ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                 String& ADisplayText, Variant& AValue) const;
    virtual TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties,
                                                 TcxValueTypeClass AValueType, bool AExtended) const;
    virtual void PrepareValueProperties(TcxCustomEditProperties* AValueProperties,
                                        TcxCustomEditProperties* AItemProperties, bool AKeepButtons) const;
    virtual bool CheckValue(TcxValueTypeClass AValueType, Variant& AValue) const;
    virtual void WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                                  const Variant& AValue) const;
    virtual bool ShowsDisplayText() const { return false; }

protected:
    TcxCustomFilterEditHelper() = default;
    ~TcxCustomFilterEditHelper() override = default;
    template <typename T>
    friend const T* cxFilterEditHelper();
};
using TcxFilterEditHelperClass = const TcxCustomFilterEditHelper*;

// The one object of a helper kind.
template <typename T>
const T* cxFilterEditHelper()
{
    static const T helper;
    return &helper;
}

#define CX_FILTER_HELPER_CLASS(Name, Parent) \
    class Name : public Parent {             \
        LORVANE_CLASS(Name, Parent)          \
        template <typename T>                \
        friend const T* cxFilterEditHelper();\
                                             \
    protected:                               \
        Name() = default;                    \
                                             \
    public:

CX_FILTER_HELPER_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
    void WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                          const Variant& AValue) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    bool KeepsDefaultValuesProvider(TcxCustomEditProperties* AItemProperties) const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
    void ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties, String& ADisplayText,
                         Variant& AValue) const override;
    // Any value is accepted as typed: the list decides what it means.
    bool CheckValue(TcxValueTypeClass, Variant&) const override { return true; }
};

CX_FILTER_HELPER_CLASS(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    void InitializeValueEditor(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
    bool HasEditButtons(TcxCustomEditProperties*) const override { return false; }
};

CX_FILTER_HELPER_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
};

CX_FILTER_HELPER_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
    void ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties, String& ADisplayText,
                         Variant& AValue) const override;
    void WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                          const Variant& AValue) const override;
    bool ShowsDisplayText() const override { return true; }
};

CX_FILTER_HELPER_CLASS(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
    TcxFilterValueEditClass GetValueEditClass() const override;
    TcxConditionOperators GetOperatorSet(TcxCustomEditProperties* AItemProperties, TcxValueTypeClass AValueType,
                                         bool AExtended) const override;
    void PrepareValueProperties(TcxCustomEditProperties* AValueProperties, TcxCustomEditProperties* AItemProperties,
                                bool AKeepButtons) const override;
    void ReadEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties, String& ADisplayText,
                         Variant& AValue) const override;
    void WriteEditorValue(TcxCustomEdit* AValueEditor, TcxCustomEditProperties* AItemProperties,
                          const Variant& AValue) const override;
    bool ShowsDisplayText() const override { return true; }
};

#undef CX_FILTER_HELPER_CLASS

// ---- the registry ----------------------------------------------------------------------
// Keyed by the parent of the settings class given: a column whose settings
// derive from the same parent as a registered class gets its helper.
class TcxFilterEditsController : public TcxRegisteredClassList {
public:
    void Register(TClass APropertiesClass, TcxFilterEditHelperClass AHelper);
    // Frees the global controller once the last pair is gone.
    void Unregister(TClass APropertiesClass, TcxFilterEditHelperClass AHelper);
    // nullptr when no registered class is an ancestor of the parent of
    // APropertiesClass.
    TcxFilterEditHelperClass FindHelper(TClass APropertiesClass) const;

private:
    using TcxRegisteredClassList::Register;
    using TcxRegisteredClassList::Unregister;
};

// The global controller, made on the first call.
TcxFilterEditsController* GetFilterEditsController();

// The value editor of a helper for a column: one shared editor per settings
// class from AList, else a new editor without owner that the caller owns.
TcxCustomEdit* AcquireValueEditor(TcxFilterEditHelperClass AHelper, TcxCustomEditProperties* AItemProperties,
                                  TcxInplaceEditList* AList);

// Returns when AValue fits AValueType (converted to it in place), else raises
// EcxFilterControlError "输入值非法". An empty text for a type that holds no
// text becomes null; null passes; LIKE and NOT LIKE take any value.
void ValidateFilterValue(TcxCustomEdit* AValueEditor, Variant& AValue, TcxConditionOperator AOperator,
                         TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueType);

// A settings class of an editor kind and the helper registered for it.
struct TcxFilterHelperRegistration {
    TClass PropertiesClass;
    TcxFilterEditHelperClass Helper;
};
// The fifteen registrations of the editor kinds, in the order they are made.
const std::vector<TcxFilterHelperRegistration>& FilterHelperRegistrations();

// The fifteen registrations made, and their removal.
void StartFilterHelpers();
void StopFilterHelpers();
