/*
 * Runs filter criteria against rows held in vectors, so a test can check matches and texts without
 * a data source. A condition carries its TField as the item link, and that field's ID picks the
 * column when a row is evaluated; the number given to MatchesData is therefore a row index. Tests
 * add conditions under GetRoot(), fill Records, then ask for matches, filter text or caption.
 */
#pragma once
// Criteria over a small table held in memory: fields are item links, a
// record is a row of the table.

#include <memory>
#include <string>
#include <vector>

#include "ui/data/cxFilter.h"

namespace cxfiltertest {

struct TField : TObject {
    TField(int AID, String AName, String ACaption) : ID(AID), Name(std::move(AName)), Caption(std::move(ACaption)) {}
    int ID;
    String Name;
    String Caption;
};

class TTestCriteria;

class TTestItem : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    // Defined below TTestCriteria, because the body needs that class complete.
    void ReadRecordValue(intptr_t AData, Variant& AValue) override;
    void GetFieldCaption(String& AText) override { AText = Field()->Caption; }
    void GetFieldName(String& AText) override { AText = Field()->Name; }
    TField* Field() const { return static_cast<TField*>(ItemLink); }
};

class TTestCriteria : public TcxFilterCriteria {
public:
    TTestCriteria()
    {
        // Each field takes the vector's size before it is pushed, so the IDs run 0 to 4 and equal
        // the positions: F(2) is "Name" with the caption "列Name".
        for (const char* name : {"A", "B", "Name", "Price", "Day"})
            Fields.push_back(std::make_unique<TField>(static_cast<int>(Fields.size()), name, String("列") + name));
    }
    TField* F(int I) { return Fields[static_cast<size_t>(I)].get(); }
    int GetIDByItemLink(TObject* AItemLink) override { return static_cast<TField*>(AItemLink)->ID; }
    TObject* GetItemLinkByID(int AID) override
    {
        // The inverse of GetIDByItemLink; an ID outside the vector gives null.
        return AID >= 0 && AID < static_cast<int>(Fields.size()) ? Fields[static_cast<size_t>(AID)].get() : nullptr;
    }
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AKind, const Variant& AValue,
                                      const String& ADisplayValue) override
    {
        return new TTestItem(AParent, AItemLink, AKind, AValue, ADisplayValue);
    }
    String FilterText()
    {
        String s;
        GetFilterText(s);
        return s;
    }
    String Caption()
    {
        String s;
        GetFilterCaption(s);
        return s;
    }

    std::vector<std::unique_ptr<TField>> Fields;
    // A row may be shorter than Fields as long as it reaches the highest field ID that a condition
    // reads.
    std::vector<std::vector<Variant>> Records;
};

// The same criteria making conditions of another kind.
template <typename TItemClass>
class TCriteriaOf : public TTestCriteria {
public:
    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AKind, const Variant& AValue,
                                      const String& ADisplayValue) override
    {
        return new TItemClass(AParent, AItemLink, AKind, AValue, ADisplayValue);
    }
};

inline void TTestItem::ReadRecordValue(intptr_t AData, Variant& AValue)
{
    // Holds only for items that belong to a TTestCriteria. Neither index below is checked.
    auto* criteria = static_cast<TTestCriteria*>(GetCriteria());
    AValue = criteria->Records[static_cast<size_t>(AData)][static_cast<size_t>(Field()->ID)];
}

// The criteria made one condition on the first field; each record's answer:
// 1, 0, or E when the evaluation raised.
inline std::string Answers(TTestCriteria& C, TcxFilterConditionKind AKind, const Variant& AValue,
                           TcxFilterCriteriaOptions AOptions)
{
    C.Clear();
    C.SetOptions(AOptions);
    C.GetRoot()->AddItem(C.F(0), AKind, AValue, "");
    std::string s;
    for (size_t r = 0; r < C.Records.size(); ++r) {
        // Only EVariantError becomes E, other exceptions leave the function. Rows that match, fail
        // and raise give "10E".
        try {
            s += C.MatchesData(static_cast<intptr_t>(r)) ? '1' : '0';
        } catch (const EVariantError&) {
            s += 'E';
        }
    }
    return s;
}

}  // namespace cxfiltertest
