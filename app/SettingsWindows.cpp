// The map-layer and export settings windows over their records.
#include "app/SettingsWindows.h"

#include "app/MainDialogs.h"
#include "app/MainHandlers.h"
#include "app/Settings.h"
#include "platform/controls/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/text/cxComboBox.h"
#include "ui/editors/value/cxCalcEdit.h"
#include "ui/editors/value/cxCheckListBox.h"
#include "ui/editors/value/cxSpinEdit.h"
#include "ui/extra/lists/RzChkLst.h"
#include "ui/pages/cxPC.h"

namespace {

// Makes a spin edit for fractional values on a page. The control belongs to the page's owner, the
// form, so it is freed with the form; only a parent without an owner becomes the owner itself.
TcxSpinEdit* AddFloatSpin(TWinControl* Parent, const char* Name, const char* Format, int Left, int Top)
{
    auto* s = new TcxSpinEdit(Parent->GetOwner() ? Parent->GetOwner() : Parent);
    s->SetName(Name);
    s->GetProperties()->SetValueType(vtFloat);
    s->GetProperties()->SetDisplayFormat(Format);
    s->GetProperties()->Increment = 0.01;
    s->SetParent(Parent);
    s->SetBounds(Left, Top, 150, 21);
    return s;
}

// Follows the same ownership rule as AddFloatSpin, for labels that sit on a page instead of
// directly on the form.
TLabel* AddLabelTo(TWinControl* Parent, const String& Caption, int Left, int Top)
{
    auto* l = new TLabel(Parent->GetOwner() ? Parent->GetOwner() : Parent);
    l->SetParent(Parent);
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetAutoSize(true);
    l->SetCaption(Caption);
    return l;
}

// The value a float spin edit holds, what was typed taken first.
double FloatSpinValue(TcxSpinEdit* Spin)
{
    Spin->ValidateEdit(true);
    const Variant v = Spin->GetValue();
    // An emptied field has no value to convert and counts as 0.
    return VarIsNullOrEmpty(v) ? 0 : v.AsDouble();
}

// A page of layer names in three columns with tick boxes.
TcxCheckListBox* AddLayerPage(TfrmSetplotLayer* Form, TcxPageControl* Pages, const char* Caption, const char* Name,
                              TcxTabSheet** Sheet = nullptr)
{
    // Both the page and its list are owned by the form; the page control and the page are only
    // their visual parents.
    auto* sheet = new TcxTabSheet(Form);
    sheet->SetPageControl(Pages);
    sheet->SetCaption(Caption);
    auto* list = new TcxCheckListBox(Form);
    list->SetName(Name);
    list->SetParent(sheet);
    list->SetAlign(alClient);
    list->SetColumns(3);
    // Only a caller that must reach the page later, as for hiding its tab, asks for it.
    if (Sheet) *Sheet = sheet;
    return list;
}

void ShowLayers(TcxCheckListBox* List, const std::vector<TLayerTick>& Layers)
{
    TcxCheckListBoxItems* items = List->GetItems();
    items->BeginUpdate();
    // The window can be shown more than once, so names from an earlier showing must go first.
    items->Clear();
    for (const TLayerTick& layer : Layers) {
        TcxCheckListBoxItem* item = items->Add();
        item->SetText(layer.Name);
        item->SetChecked(layer.Checked);
    }
    items->EndUpdate();
}

// The reverse of ShowLayers: the record's list is rebuilt in the order shown, names included, so
// nothing has to be matched by name.
void TakeLayers(TcxCheckListBox* List, std::vector<TLayerTick>& Layers)
{
    TcxCheckListBoxItems* items = List->GetItems();
    Layers.clear();
    for (int i = 0; i < items->GetCount(); ++i) Layers.push_back({items->GetItem(i)->GetText(), items->GetItem(i)->GetChecked()});
}

}  // namespace

// ---- the map-layer window ----------------------------------------------------------------------

TfrmSetplotLayer::TfrmSetplotLayer(TComponent* AOwner) : TForm(AOwner)
{
    SetName("frmSetplotLayer");
    SetUpDialog(this, "指定图层", 460, 330);
    AddLabel(this, "AutoCAD版本：", 12, 12);
    labCADInfo = AddLabel(this, "未知版本", 110, 12);
    labCADInfo->SetName("labCADInfo");
    AddLabel(this, "图形文件：", 12, 34);
    labFileName = AddLabel(this, "未知", 110, 34);
    labFileName->SetName("labFileName");

    PageControl1 = new TcxPageControl(this);
    PageControl1->SetName("PageControl1");
    PageControl1->SetParent(this);
    PageControl1->SetBounds(8, 58, 444, 264);

    auto* map = new TcxTabSheet(this);
    map->SetPageControl(PageControl1);
    map->SetCaption("地形图信息");
    AddLabelTo(map, "图形单位对应的实际距离（米）", 12, 20);
    spinDistRevise = AddFloatSpin(map, "spinDistRevise", "0.00", 220, 16);
    AddLabelTo(map, "高程修正值（米）", 12, 56);
    spinHightRevise = AddFloatSpin(map, "spinHightRevise", "0.000", 220, 52);
    AddLabelTo(map, "地形图比例尺", 12, 92);
    comboxSectionScale = new TcxComboBox(this);
    comboxSectionScale->SetName("comboxSectionScale");
    // The user can pick but not type, so the item index is the whole choice.
    comboxSectionScale->GetProperties()->SetDropDownListStyle(lsFixedList);
    // Items go in by the order of ScaleTexts, which lets the item index serve directly as the
    // record's comboxSectionScale.
    for (const char* scale : ScaleTexts) comboxSectionScale->GetProperties()->GetItems()->Add(scale);
    comboxSectionScale->SetParent(map);
    comboxSectionScale->SetBounds(220, 88, 150, 21);
    AddLabelTo(map, "等高距", 12, 128);
    edtStepH = new TcxCalcEdit(this);
    edtStepH->SetName("edtStepH");
    edtStepH->GetProperties()->SetDisplayFormat("0.0 米");
    // The interval is derived from the scale and is never entered by hand.
    edtStepH->GetProperties()->SetReadOnly(true);
    edtStepH->SetParent(map);
    edtStepH->SetBounds(220, 124, 150, 21);

    chklstSpecial = AddLayerPage(this, PageControl1, "特殊点图层", "chklstSpecial");
    chklstSection = AddLayerPage(this, PageControl1, "勘探线图层", "chklstSection");
    chklstRoad = AddLayerPage(this, PageControl1, "水系或道路图层", "chklstRoad");
    // The contour layers are known by their elevations: the page is not offered.
    chklstDgxLine = AddLayerPage(this, PageControl1, "等高线图层", "chklstDgxLine", &tabDgxLine);
    tabDgxLine->SetTabVisible(false);
    PageControl1->SetActivePageIndex(0);

    // The interval shown follows the scale at once; the record knows how.
    comboxSectionScale->GetProperties()->OnChange = [this](TObject*) {
        // FValues is set only while the user can act; Execute filling the controls must not run
        // the rule and overwrite the record.
        if (!FValues) return;
        FValues->comboxSectionScale = comboxSectionScale->GetItemIndex();
        FValues->comboxSectionScaleClick();
        edtStepH->SetValue(FValues->edtStepH);
    };
    spinDistRevise->GetProperties()->OnValidate = [](TObject*, Variant& DisplayValue, String& ErrorText, bool& Error) {
        double value = 0;
        // A text that is no number is not judged by this rule; it only checks the range of what
        // converts.
        if (!TryStrToFloat(WithDecimalPoint(VarToStr(DisplayValue)), value)) return;
        // The rule fills ErrorText itself, so only the flag is left to set.
        if (!TSetplotLayerValues::spinDistReviseValid(value, ErrorText)) Error = true;
    };
    // A refused correction keeps the window open on what was typed.
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        // Validation may refuse by its result or by an exception. Both must end in CanClose being
        // false, and the exception is shown here so that it does not escape from the close query.
        try {
            CanClose = spinDistRevise->ValidateEdit(true);
        } catch (const Exception& E) {
            CanClose = false;
            Application->ShowException(E);
        }
    };
}

// Fills the controls, runs the window and copies the controls back. The record's FormActivate and
// FormClose are not called from here, so DistRevise, HightRevise and ContourInterval are unchanged
// by this method alone.
int TfrmSetplotLayer::Execute(TSetplotLayerValues& Values)
{
    FValues = nullptr;   // showing the values is no choice of the user's
    labCADInfo->SetCaption(Values.labCADInfo);
    labFileName->SetCaption(Values.labFileName);
    spinDistRevise->SetValue(Variant(Values.spinDistRevise));
    spinHightRevise->SetValue(Variant(Values.spinHightRevise));
    comboxSectionScale->SetItemIndex(Values.comboxSectionScale);
    // Set from the record after the scale, so the field shows the stored interval until the user
    // picks another scale.
    edtStepH->SetValue(Values.edtStepH);
    ShowLayers(chklstSpecial, Values.chklstSpecial);
    ShowLayers(chklstSection, Values.chklstSection);
    ShowLayers(chklstRoad, Values.chklstRoad);
    ShowLayers(chklstDgxLine, Values.chklstDgxLine);
    PageControl1->SetActivePageIndex(0);
    SetActiveControl(spinDistRevise);
    // From here on a change of scale is the user's and goes to the record at once.
    FValues = &Values;
    ShowModal();
    // Cleared before the values are read back; the window outlives this call, and the handler must
    // not keep a pointer to the caller's record.
    FValues = nullptr;
    // The close query has already validated this field, so a refused factor does not get this far.
    // The interval needs no reading back, as the change handler wrote it to the record.
    Values.spinDistRevise = FloatSpinValue(spinDistRevise);
    Values.spinHightRevise = FloatSpinValue(spinHightRevise);
    Values.comboxSectionScale = comboxSectionScale->GetItemIndex();
    TakeLayers(chklstSpecial, Values.chklstSpecial);
    TakeLayers(chklstSection, Values.chklstSection);
    TakeLayers(chklstRoad, Values.chklstRoad);
    TakeLayers(chklstDgxLine, Values.chklstDgxLine);
    // There is no Cancel in this window, so the result does not depend on how it was closed.
    return mrOk;
}

// ---- the export settings -----------------------------------------------------------------------

TfrmExportSet::TfrmExportSet(TComponent* AOwner) : TOKCancelDialog(AOwner, "frmExportSet", "数据导出设置", 420, 250)
{
    AddLabel(this, "在要导出的数据前打勾", 12, 10);
    checklistExportFields = new TRzCheckList(this);
    checklistExportFields->SetName("checklistExportFields");
    checklistExportFields->SetParent(this);
    checklistExportFields->SetBounds(12, 30, 396, 130);
    checklistExportFields->SetColumns(3);
    AddLabel(this, "分隔符类型", 12, 176);
    cmboxCH = new TcxComboBox(this);
    cmboxCH->SetName("cmboxCH");
    cmboxCH->GetProperties()->SetDropDownListStyle(lsFixedList);
    // The order must match the cases of TExportSetValues::Separator, which sees only the index: 0
    // is the comma, 3 the tab, 4 the underscore.
    for (const char* separator : {"逗号", "分号", "空格", "TAB键", "下划线"}) cmboxCH->GetProperties()->GetItems()->Add(separator);
    cmboxCH->SetParent(this);
    cmboxCH->SetBounds(90, 172, 121, 21);
    AddButtons();
    // OK closes only when the record accepts what is ticked.
    TakeOKClick([this] {
        // The controls go into the record first, because butOKClick judges the record and not the
        // window. Without this it would test the ticks as they were before the user's changes.
        TakeChoices();
        // When the record refuses, ModalResult stays unset and the dialog remains open with the
        // ticks as they are.
        if (FValues && FValues->butOKClick()) ModalResult = mrOk;
    });
}

// Runs on OK and again after the window has closed. Rebuilding the list from scratch makes the
// second run harmless.
void TfrmExportSet::TakeChoices()
{
    if (!FValues) return;
    TStrings* items = checklistExportFields->GetItems();
    FValues->checklistExportFields.clear();
    for (int i = 0; i < items->GetCount(); ++i)
        FValues->checklistExportFields.push_back({items->Get(i), checklistExportFields->GetItemChecked(i)});
    FValues->cmboxCH = cmboxCH->GetItemIndex();
}

int TfrmExportSet::Execute(TExportSetValues& Values)
{
    // Set before the controls are filled, unlike in the layer window: no change handler here
    // writes to the record, and the OK handler needs it.
    FValues = &Values;
    TStrings* items = checklistExportFields->GetItems();
    items->BeginUpdate();
    items->Clear();
    for (const TLayerTick& field : Values.checklistExportFields) items->Add(field.Name);
    items->EndUpdate();
    // Ticks are set by position, so the items must all exist first; item i is field i of the
    // record.
    for (size_t i = 0; i < Values.checklistExportFields.size(); ++i)
        checklistExportFields->SetItemChecked(static_cast<int>(i), Values.checklistExportFields[i].Checked);
    cmboxCH->SetItemIndex(Values.cmboxCH);
    SetActiveControl(checklistExportFields);
    const int result = ShowOKCancel();
    // Whichever way it closed, the window's choices stand.
    TakeChoices();
    // Must follow TakeChoices, which does nothing without a record.
    FValues = nullptr;
    return result;
}
