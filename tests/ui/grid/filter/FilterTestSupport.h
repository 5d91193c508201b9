#pragma once
// The filter tests' start: the whole user interface, the filter helpers'
// registrations and the filter control's brush among it.

#include "tests/ui/startup/UserInterfaceFixture.h"
#include "ui/data/cxDataStorage.h"
#include "ui/grid/filter/cxFilterControlUtils.h"

using FilterHelpersTest = UserInterfaceTest;

inline TcxValueTypeClass StringType() { return cxValueTypeClass<TcxStringValueType>(); }
inline TcxValueTypeClass IntegerType() { return cxValueTypeClass<TcxIntegerValueType>(); }

#include <memory>
#include <vector>

#include "ui/data/cxFilter.h"

namespace filtertest {

// A field of the data beneath a view: what the view's criteria link.
struct TTestField : TObject {
    TTestField(int AIndex, String AName) : Index(AIndex), Name(std::move(AName)) {}
    int Index;
    String Name;
};

class TTestCondition : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    void ReadRecordValue(intptr_t, Variant& AValue) override { AValue = Null(); }
    void GetFieldCaption(String& AText) override { AText = Field()->Name; }
    void GetFieldName(String& AText) override { AText = Field()->Name; }
    TTestField* Field() const { return static_cast<TTestField*>(ItemLink); }
};

// Criteria over fields; the binary form names a field by what IDOf says
// (by default its index), and reads back through FieldOfID.
class TTestFieldCriteria : public TcxFilterCriteria {
public:
    explicit TTestFieldCriteria(int AFieldCount = 4)
    {
        for (int I = 0; I < AFieldCount; ++I)
            Fields.push_back(std::make_unique<TTestField>(I, String("F") + std::to_string(I)));
    }
    TTestField* F(int I) const { return Fields[static_cast<size_t>(I)].get(); }
    int GetIDByItemLink(TObject* AItemLink) override { return IDOf(static_cast<TTestField*>(AItemLink)); }
    TObject* GetItemLinkByID(int AID) override { return FieldOfID(AID); }
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AKind, const Variant& AValue,
                                      const String& ADisplayValue) override
    {
        return new TTestCondition(AParent, AItemLink, AKind, AValue, ADisplayValue);
    }
    virtual int IDOf(TTestField* AField) { return AField->Index; }
    virtual TTestField* FieldOfID(int AID)
    {
        return AID >= 0 && AID < static_cast<int>(Fields.size()) ? F(AID) : nullptr;
    }

    std::vector<std::unique_ptr<TTestField>> Fields;
};

}  // namespace filtertest

#include "platform/classes/Classes.h"
#include "ui/editors/text/cxTextEdit.h"
#include "ui/grid/filter/cxFilterControl.h"

namespace filtertest {

class TTestView;

// A column of the test view: an ID from the view's counter, bound to a field.
struct TTestColumn {
    int ID;
    String Caption;
    TTestField* Field;
    std::unique_ptr<TcxCustomEditProperties> Properties;
    TcxValueTypeClass Type;
};

// The view's criteria write and read a field as the ID of the column bound
// to it, as a grid view's filter does.
class TTestViewCriteria : public TTestFieldCriteria {
public:
    explicit TTestViewCriteria(TTestView* AView) : TTestFieldCriteria(6), FView(AView) {}
    int IDOf(TTestField* AField) override;
    TTestField* FieldOfID(int AID) override;

private:
    TTestView* FView;
};

// A filtered view as the filter control knows it: columns by index, each
// named by its ID.
class TTestView : public TComponent, public IcxFilterControl {
public:
    explicit TTestView(TComponent* AOwner = nullptr) : TComponent(AOwner), Criteria(this) {}

    TTestColumn& AddColumn(const String& ACaption, int AField, TcxValueTypeClass AType,
                           TcxCustomEditProperties* AProperties = nullptr)
    {
        Columns.push_back(TTestColumn{NextID++, ACaption, Criteria.F(AField),
                                      std::unique_ptr<TcxCustomEditProperties>(
                                          AProperties ? AProperties : new TcxTextEditProperties(nullptr)),
                                      AType});
        return Columns.back();
    }
    TTestColumn* FindItemByID(int AID)
    {
        for (TTestColumn& C : Columns)
            if (C.ID == AID) return &C;
        return nullptr;
    }
    int ColumnOfField(int AField)
    {
        for (TTestColumn& C : Columns)
            if (C.Field->Index == AField) return C.ID;
        return -1;
    }

    String GetCaption(int Index) override { return Columns.at(static_cast<size_t>(Index)).Caption; }
    int GetCount() override { return static_cast<int>(Columns.size()); }
    TcxFilterCriteria* GetCriteria() override { return &Criteria; }
    int GetItemLink(int Index) override { return Columns.at(static_cast<size_t>(Index)).ID; }
    String GetItemLinkName(int Index) override { return Columns.at(static_cast<size_t>(Index)).Field->Name; }
    TcxCustomEditProperties* GetProperties(int Index) override
    {
        return Columns.at(static_cast<size_t>(Index)).Properties.get();
    }
    TcxValueTypeClass GetValueType(int Index) override { return Columns.at(static_cast<size_t>(Index)).Type; }

    TTestViewCriteria Criteria;
    std::vector<TTestColumn> Columns;
    int NextID = 0;
};

inline int TTestViewCriteria::IDOf(TTestField* AField) { return FView->ColumnOfField(AField->Index); }

inline TTestField* TTestViewCriteria::FieldOfID(int AID)
{
    TTestColumn* Column = FView->FindItemByID(AID);
    return Column ? Column->Field : nullptr;
}

}  // namespace filtertest
