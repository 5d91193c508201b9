#pragma once
// A grid built in code the way the borehole window builds its record header
// (two categories; text, calculator, spin, fixed and free combo boxes, a date
// without buttons, a check box with a child row; the Office 11 look, native
// style, buttons on the focused row only and a named Selection style), and
// where its rows show. The headless end-to-end test and the one on a real
// screen fill in the same grid.

#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxDateEdit.h"
#include "ui/foundation/cxStyles.h"
#include "ui/vgrid/cxVGrid.h"
#include "ui/vgrid/cxVGridViewInfo.h"

namespace vgridtest {

struct BoreholeHeader {
    // A yellow no look uses, so that the focused header cannot take it by chance.
    static constexpr TColor SelectionColour = static_cast<TColor>(0x0033CCFF);

    void Build(TcxVerticalGrid* AGrid, TComponent* Owner)
    {
        Target = AGrid;
        Target->GetLookAndFeel()->SetKind(lfOffice11);
        Target->GetLookAndFeel()->SetNativeStyle(true);
        Target->GetOptionsView()->SetShowEditButtons(ecsbFocused);
        auto* Repository = new TcxStyleRepository(Owner);
        auto* Selection = new TcxStyle(Owner);
        Selection->SetName("styleSelection");
        Selection->SetRepository(Repository);
        Selection->SetColor(SelectionColour);
        Target->GetVgStyles()->SetSelection(Selection);

        TcxCategoryRow* Required = Category("必填信息");
        Number = Editor("钻孔编号", "", Required)->GetProperties();
        Altitude = Editor("孔口高程", "TcxCalcEditProperties", Required)->GetProperties();
        static_cast<TcxCustomTextEditProperties*>(Altitude->GetEditProperties())->SetDisplayFormat("0.00");
        Altitude->SetValue(Variant(300.0));
        Depth = Editor("钻孔深度", "TcxSpinEditProperties", Required)->GetProperties();
        Scale = Editor("绘图比例", "TcxComboBoxProperties", Required)->GetProperties();
        auto* ScaleList = static_cast<TcxComboBoxProperties*>(Scale->GetEditProperties());
        for (const char* S : {"1:50", "1:100", "1:200", "1:500", "1:1000"}) ScaleList->GetItems()->Add(S);
        ScaleList->SetDropDownListStyle(lsFixedList);
        Scale->SetValue(Variant(String("1:100")));

        TcxCategoryRow* Optional = Category("选填信息");
        Water = Editor("地下水位", "TcxComboBoxProperties", Optional)->GetProperties();
        auto* WaterList = static_cast<TcxComboBoxProperties*>(Water->GetEditProperties());
        for (const char* S : {"干孔", "塌孔"}) WaterList->GetItems()->Add(S);
        Begun = Editor("开孔日期", "TcxDateEditProperties", Optional)->GetProperties();
        static_cast<TcxDateEditProperties*>(Begun->GetEditProperties())->SetDateButtons(TDateButtons());
        TcxEditorRow* RockRow = Editor("有无基岩", "TcxCheckBoxProperties", Optional);
        Rock = RockRow->GetProperties();
        Rock->SetValue(Variant(true));
        Bedrock = Editor("基岩埋深", "TcxCalcEditProperties", RockRow);
        Target->LayoutChanged();
    }

    TcxCustomRow* RowOf(TcxEditorRowProperties* P) const { return static_cast<TcxCustomRow*>(P->GetOwner()); }
    TcxCustomRowViewInfo* Shown(TcxEditorRowProperties* P) const
    {
        return Target->GetVgViewInfo()->FindRowViewInfo(RowOf(P));
    }
    TRect ValueRect(TcxEditorRowProperties* P) const { return Shown(P)->ValuesRect; }
    TRect HeaderRect(TcxEditorRowProperties* P) const { return Shown(P)->HeaderInfo->HeaderRect; }
    TRect DisplayRect(TcxEditorRowProperties* P) const { return Shown(P)->ValuesInfo->GetItem(0)->DisplayRect; }
    // Grid client points a person aims at: the middle of a value (or a point
    // FromLeft pixels into it), and the right end of a caption.
    TPoint ValuePoint(TcxEditorRowProperties* P, int FromLeft = -1) const
    {
        const TRect R = ValueRect(P);
        return TPoint{FromLeft < 0 ? (R.left + R.right) / 2 : R.left + FromLeft, (R.top + R.bottom) / 2};
    }
    TPoint CaptionPoint(TcxEditorRowProperties* P) const
    {
        const TRect R = HeaderRect(P);
        return TPoint{R.right - 20, (R.top + R.bottom) / 2};
    }
    // The combo box's button at the right end of its value.
    TPoint ScaleButtonPoint() const { return ValuePoint(Scale, ValueRect(Scale).Width() - 8); }

    TcxVerticalGrid* Target = nullptr;   // the grid built
    TcxEditorRowProperties *Number = nullptr, *Altitude = nullptr, *Depth = nullptr, *Scale = nullptr;
    TcxEditorRowProperties *Water = nullptr, *Begun = nullptr, *Rock = nullptr;
    TcxEditorRow* Bedrock = nullptr;

private:
    TcxCategoryRow* Category(const String& Caption)
    {
        auto* Row = Target->Add<TcxCategoryRow>();
        Row->GetProperties()->SetCaption(Caption);
        return Row;
    }
    // Rows are attached before their editor kind and value are set: a value
    // written to a row outside a grid is dropped.
    TcxEditorRow* Editor(const String& Caption, const String& Kind, TcxCustomRow* Parent)
    {
        auto* Row = Target->AddChild<TcxEditorRow>(Parent);
        Row->GetProperties()->SetCaption(Caption);
        Row->GetProperties()->GetDataBinding()->SetValueType("String");
        if (!Kind.empty()) Row->GetProperties()->SetEditPropertiesClassName(Kind);
        return Row;
    }
};

}  // namespace vgridtest
