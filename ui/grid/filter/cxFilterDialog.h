#pragma once
// The one-column custom filter dialog: one or two conditions with a basic
// operator each on one column, joined by AND or OR, and the test that tells
// whether a filter can be shown that way at all.

#include "platform/controls/Forms.h"
#include "ui/grid/filter/cxFilterControlUtils.h"

class TcxButton;
class TcxComboBox;
class TcxFilterCriteria;
class TcxFilterCriteriaItem;
class TcxFilterCriteriaItemList;
class TcxLookAndFeel;
class TcxRadioButton;
class TLabel;

// True when the filter holds more than the custom filter dialog can show:
// a root joined other than by AND, a condition of a kind beyond the eight
// basic ones, more than one entry for a column, or a nested list other than
// an AND or OR pair of basic conditions on one column.
bool IsFilterTooComplex(TcxFilterCriteria* ACriteria);

class TcxFilterDialog : public TForm {
public:
    explicit TcxFilterDialog(TComponent* AOwner);

    void Init(TcxFilterCriteria* ACriteria, TObject* AItem, TcxCustomEditProperties* AItemProperties,
              TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueType, const String& ACaption,
              TFont* AFont, TcxLookAndFeel* ALookAndFeel);
    // The conditions of the column rewritten from the dialog.
    void ApplyChanges();

    TLabel* lblTitle;
    TLabel* lblColumnCaption;
    TcxComboBox* cbOperator1;
    TLabel* lblEdit1PlaceHolder;
    TcxRadioButton* rbAnd;
    TcxRadioButton* rbOr;
    TcxComboBox* cbOperator2;
    TLabel* lblEdit2PlaceHolder;
    TLabel* lblSingle;
    TLabel* lblSeries;
    TcxButton* btnOK;
    TcxButton* btnCancel;
    TcxCustomEdit* FirstValueEditor = nullptr;    // a child of the dialog
    TcxCustomEdit* SecondValueEditor = nullptr;

    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void cbOperator1Click(TObject* Sender);
    void cbOperator2PropertiesChange(TObject* Sender);

private:
    TcxConditionOperator SelectedOperator(TcxComboBox* ABox) const;
    void LoadCondition(TcxComboBox* ABox, TcxCustomEdit* AEditor, TcxFilterCriteriaItem* ACondition);
    void AddCondition(TcxFilterCriteriaItemList* AList, TcxComboBox* ABox, Variant AValue, String ADisplayText);
    void UpdateValidChars(TcxCustomEdit* AEditor, TcxComboBox* ABox);
    void UpdateWildcardHints();
    void ConfirmValues();

    TcxFilterCriteria* FCriteria = nullptr;
    TObject* FItem = nullptr;
    TcxCustomEditProperties* FItemProperties = nullptr;
    TcxFilterEditHelperClass FHelper = nullptr;
    TcxValueTypeClass FValueType = nullptr;
    Variant FFirstValue, FSecondValue;
    String FFirstDisplayText, FSecondDisplayText;
};

// Runs the custom filter dialog for one column (AItem is the criteria's
// link of that column). True when the user pressed OK and the column's
// conditions were rewritten; nothing is shown for a column whose editor has
// no filter helper, or without criteria.
bool ShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItem, TcxCustomEditProperties* AItemProperties,
                      TFont* AFont, TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueType,
                      const String& ACaption);
