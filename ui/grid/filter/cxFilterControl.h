#pragma once
// The filter control: a filter criteria tree shown as indented rows (groups
// joined by AND, OR, NOT AND or NOT OR; conditions of an item, an operator
// and its values), built by clicking and typing, copied into a filtered
// view's criteria when applied, and read from and written to filter files.
// The view is known only through IcxFilterControl.

#include <map>
#include <memory>
#include <vector>

#include "platform/controls/Menus.h"
#include "ui/data/cxFilter.h"
#include "ui/foundation/cxControl.h"
#include "ui/foundation/cxFormatController.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/grid/filter/cxFilterControlLink.h"
#include "ui/grid/filter/cxFilterControlUtils.h"

class TBitmap;
class TcxComboBox;
class TcxCustomEditData;
class TcxCustomEditStyle;
class TcxCustomEditViewInfo;
class TcxCustomFilterControl;
class TcxFilterControlViewInfo;
class TcxInplaceEditList;
class TcxTextEditProperties;

// A filter control as the filter builder dialog sees it.
class IcxLinkedFilterControl {
public:
    virtual void SetLinkComponent(TComponent* Value) = 0;

protected:
    ~IcxLinkedFilterControl() = default;
};

// ---- the control's criteria ------------------------------------------------------------

// An item link of the control's criteria: the ID of an item of the view.
class TcxFilterControlItemLink : public TObject {
public:
    explicit TcxFilterControlItemLink(int AID) : ID(AID) {}
    const int ID;
};

class TcxFilterControlCriteria : public TcxFilterCriteria {
public:
    explicit TcxFilterControlCriteria(TcxCustomFilterControl* AControl) : FControl(AControl) {}

    TcxFilterCriteriaItem* CreateItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                      TcxFilterConditionKind AOperatorKind, const Variant& AValue,
                                      const String& ADisplayValue) override;
    int GetIDByItemLink(TObject* AItemLink) override;
    // Every ID has its one link object for the criteria's life.
    TObject* GetItemLinkByID(int AID) override;
    void AssignEvents(TPersistent*) override {}

    TcxCustomFilterControl* GetControl() const { return FControl; }

private:
    TcxCustomFilterControl* FControl;
    std::map<int, std::unique_ptr<TcxFilterControlItemLink>> FLinks;
};

class TcxFilterControlCriteriaItem : public TcxFilterCriteriaItem {
public:
    using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
    // The control's criteria never test records.
    void ReadRecordValue(intptr_t, Variant& AValue) override { AValue = Null(); }
    void GetFieldCaption(String& AText) override;
    void GetFieldName(String& AText) override;
    TcxFilterOperatorClass GetFilterOperatorClass() override;

    int GetID() const;
    // The item's index in the link, -1 when the link offers no such ID.
    int GetItemIndex() const;

private:
    TcxCustomFilterControl* Control() const;
};

// The caption of a group's join: "与", "或", "非(与)", "非(或)"; empty for any
// other value.
void GetBoolOperatorCaption(TcxFilterJoinKind AKind, String& AText);

// What makes a control's criteria.
using TcxFilterControlCriteriaClass = TcxFilterControlCriteria* (*)(TcxCustomFilterControl* AControl);

// ---- rows ---------------------------------------------------------------------------------

enum TcxFilterControlPart : uint8_t {
    fcpNone, fcpRowButton, fcpBoolOperator, fcpItem, fcpOperator, fcpValue, fcpAddCondition, fcpAddValue,
};

namespace cxFilterControlRows {

class TcxGroupViewInfo;
class TcxConditionViewInfo;

class TcxCustomRowViewInfo : public TObject {
public:
    // Joins AParent's children when a parent is given.
    TcxCustomRowViewInfo(TcxCustomFilterControl* AControl, TcxCustomFilterCriteriaItem* ACriteriaItem,
                         TcxGroupViewInfo* AParent);
    // Leaves its parent's children.
    ~TcxCustomRowViewInfo() override;
    TcxCustomRowViewInfo(const TcxCustomRowViewInfo&) = delete;
    TcxCustomRowViewInfo& operator=(const TcxCustomRowViewInfo&) = delete;

    virtual int GetWidth();
    virtual void Calculate(const TRect& ABounds);
    virtual void GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex);
    virtual bool IsComplete() { return true; }
    virtual bool IsGroup() const { return false; }

    bool IsLastChild() const;
    int GetLevel() const;
    TcxCustomFilterControl* GetControl() const { return FControl; }
    TcxGroupViewInfo* GetParent() const { return FParent; }

    String ButtonText;
    TRect ButtonBounds{};
    TcxButtonState ButtonState = cxbsNormal;
    TcxCustomFilterCriteriaItem* CriteriaItem;   // read only while the row is made
    int Level = 0;
    int Indent = 0;
    TRect RowBounds{};

protected:
    TcxCustomFilterControl* FControl;

private:
    TcxGroupViewInfo* FParent;
};

class TcxGroupViewInfo : public TcxCustomRowViewInfo {
public:
    TcxGroupViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItemList* AList, TcxGroupViewInfo* AParent);
    // Frees the children.
    ~TcxGroupViewInfo() override;

    int GetWidth() override;
    void Calculate(const TRect& ABounds) override;
    void GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex) override;
    bool IsGroup() const override { return true; }

    int GetChildCount() const { return static_cast<int>(Children.size()); }
    TcxCustomRowViewInfo* GetChild(int Index) const { return Children[static_cast<size_t>(Index)]; }
    void DeleteChildren();

    std::vector<TcxCustomRowViewInfo*> Children;
    String Caption;
    TcxFilterJoinKind BoolOperator = jkAnd;
    String BoolOperatorText;
    TRect BoolOperatorBounds{};
    TRect CaptionBounds{};
};

class TcxValueInfo : public TObject {
public:
    TcxValueInfo();
    ~TcxValueInfo() override;
    Variant Value;
    String DisplayText;
    TRect ValueBounds{};
    std::unique_ptr<TcxCustomEditViewInfo> ViewInfo;
};

class TcxValuesViewInfo : public TObject {
public:
    explicit TcxValuesViewInfo(TcxConditionViewInfo* ACondition) : FCondition(ACondition) {}
    ~TcxValuesViewInfo() override;

    void Calculate();
    int GetWidth();
    virtual void GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex);

    int GetCount() const { return static_cast<int>(FValues.size()); }
    TcxValueInfo* GetValue(int Index) const { return FValues[static_cast<size_t>(Index)].get(); }
    TcxValueInfo* AddValue();
    void Delete(int Index);
    void Clear() { FValues.clear(); }

    TRect AddButtonBounds{};
    TcxButtonState AddButtonState = cxbsNormal;
    String Separator;

private:
    TcxConditionViewInfo* FCondition;
    std::vector<std::unique_ptr<TcxValueInfo>> FValues;
};

class TcxConditionViewInfo : public TcxCustomRowViewInfo {
public:
    // Made from AItem, a condition of the criteria; "不能建立过滤" when the
    // link offers no item of its ID. Without an item it takes the first.
    TcxConditionViewInfo(TcxCustomFilterControl* AControl, TcxFilterCriteriaItem* AItem, TcxGroupViewInfo* AParent);
    ~TcxConditionViewInfo() override;

    int GetWidth() override;
    void Calculate(const TRect& ABounds) override;
    void GetHitTestInfo(const TPoint& P, TcxFilterControlPart& APart, int& AValueIndex) override;
    bool IsComplete() override;
    virtual bool HasValues() const;
    virtual void CreateValueProperties();

    TcxConditionOperator GetOperator() const { return Operator; }
    void SetOperator(TcxConditionOperator AOperator);
    void SetItemIndex(int Index);
    // Values for the operator: AChosen when it came from the operator list.
    void AdjustValueCount(bool AChosen);
    TcxCustomEditProperties* GetItemProperties() const;
    TcxValuesViewInfo* GetValues() const { return FValues.get(); }

    TcxConditionOperator Operator = coNone;
    TRect OperatorBounds{};
    String OperatorText;
    TRect ItemBounds{};
    String ItemText;
    int ItemLink = -1;        // the ID of the item
    int ItemIndex = -1;
    TcxFilterEditHelperClass FilterHelper = nullptr;
    std::unique_ptr<TcxCustomEditProperties> ValueProperties;
    TcxValueTypeClass ValueType = nullptr;
    TcxConditionOperators OperatorSet;
    TcxCustomEditData* EditData = nullptr;   // owned

private:
    void InitValues(TcxFilterCriteriaItem* AItem);
    std::unique_ptr<TcxValuesViewInfo> FValues;
};

}  // namespace cxFilterControlRows

// What lies at a point, or has the focus.
struct TcxFilterControlPartInfo {
    TcxFilterControlPart Part = fcpNone;
    TPoint MousePoint{};
    TShiftState Shift;
    cxFilterControlRows::TcxCustomRowViewInfo* Row = nullptr;
    int ValueIndex = -1;
};

// ---- layout and painting --------------------------------------------------------------------

class TcxFilterControlPainter : public TObject {
public:
    explicit TcxFilterControlPainter(TcxCustomFilterControl* AControl) : FControl(AControl) {}
    virtual void PaintRow(cxFilterControlRows::TcxCustomRowViewInfo* ARow);

protected:
    TcxCustomFilterControl* FControl;

private:
    void PaintText(TcxCanvas* ACanvas, TFont* AFont, int X, int Y, const String& AText);
    void PaintLevelLines(TcxCanvas* ACanvas, cxFilterControlRows::TcxCustomRowViewInfo* ARow);
};

class TcxFilterControlViewInfo : public TObject {
public:
    explicit TcxFilterControlViewInfo(TcxCustomFilterControl* AControl);
    ~TcxFilterControlViewInfo() override;

    virtual void CalcFocusRect();
    virtual void GetHitTestInfo(TShiftState AShift, const TPoint& P, TcxFilterControlPartInfo& AInfo);
    void Calculate();
    void Paint();
    void UpdateAddConditionState();

    TcxCustomFilterControl* GetControl() const { return FControl; }
    TcxCanvas* GetCanvas() const { return FCanvas.get(); }
    TcxFilterControlPainter* GetPainter() const { return FPainter.get(); }

    TRect AddConditionBounds{};
    TcxButtonState AddConditionState = cxbsNormal;
    TRect FocusRect{};
    int WidestRowWidth = 0;
    bool PartsEnabled = false;
    int RowHeight = 0;
    int MinValueWidth = 0;
    String AddConditionCaption;

private:
    TcxFilterControlPainter* CreatePainter();
    TcxCustomFilterControl* FControl;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TcxCanvas> FCanvas;
    std::unique_ptr<TcxFilterControlPainter> FPainter;
};

// ---- the control ----------------------------------------------------------------------------------

class TcxCustomFilterControl : public TcxControl, public IcxFormatControllerListener {
    LORVANE_CLASS(TcxCustomFilterControl, TcxControl)
public:
    explicit TcxCustomFilterControl(TComponent* AOwner);
    ~TcxCustomFilterControl() override;

    // IcxFormatControllerListener
    void FormatChanged() override { Refresh(); }

    virtual void RecalculateLayout();
    virtual void CreateSubControls();
    virtual void DestroySubControls();
    virtual void ApplyFilter();
    virtual TcxTextEditProperties* GetFallbackProperties() const { return FFallbackProperties.get(); }
    virtual TcxFilterControlCriteriaClass GetCriteriaClass() const;
    virtual void FillItemCaptions(TStrings* AStrings);
    virtual void FillOperatorCaptions(TStrings* AStrings);
    virtual void RestrictOperators(TcxConditionOperators& ASet);
    virtual void AdjustOperatorClass(TcxFilterOperatorClass&) {}
    virtual void GetFilterCaption(String& AText);
    virtual void GetFilterText(String& AText);
    virtual IcxFilterControl* GetFilterLink() const { return nullptr; }
    virtual void PopupRowMenu();
    virtual void DropDownBoolOperators();
    virtual void DropDownOperators();
    virtual void DropDownItems();
    // AKind: 0 plain, 1 by a typed character (AKey), 2 by the mouse.
    virtual void StartValueEditing(int AKind, char32_t AKey);
    virtual void ClearFilter();
    virtual bool AreRowsComplete();

    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    bool HasItems() const;
    void Refresh();
    void LoadTexts();
    void LoadFromFile(const String& AFileName);
    // Reads a whole filter and checks every condition's item before
    // anything is replaced: a damaged file or one made against other items
    // leaves the filter as it was.
    void LoadFromStream(TStream* AStream);
    // Refuses an incomplete condition before the file is touched, and writes
    // the file whole or not at all.
    void SaveToFile(const String& AFileName);
    void SaveToStream(TStream* AStream);
    void AddCondition(cxFilterControlRows::TcxCustomRowViewInfo* ARow);
    void AddGroup();
    void AddValue();
    void ClearRows();
    void DeleteFocused();
    void DeleteRow();
    void DeleteValue();
    void CriteriaToRows();
    void RowsToCriteria();
    // An incomplete condition raises EcxFilterControlError naming its row,
    // and takes the focus.
    void CheckRowsComplete();
    void RebuildRowList();
    int FindItemIndex(int AItemLink) const;

    // ---- focus and scrolling ----
    void ActivatePart(TcxFilterControlPart APart, bool AByMouse);
    void FocusNextPart(bool AWrap);
    void FocusPrevPart(bool AWrap);
    void FocusNextRow(bool AWrap);
    void FocusPrevRow(bool ALastPart);
    void SetFocusedPart(TcxFilterControlPart APart, int AValueIndex = -1);
    void MakeFocusedVisible();
    void EndValueEditing(bool APost);
    void SetTopRowIndex(int Value);
    void SetLeftPos(int Value);
    int GetTopRowIndex() const { return FTopRowIndex; }
    int GetLeftPos() const { return FLeftPos; }
    bool IsHotTrackActive();
    bool IsFocusedWithin();

    // ---- state ----
    // Made by GetCriteriaClass on first use.
    TcxFilterControlCriteria* GetCriteria() const;
    cxFilterControlRows::TcxGroupViewInfo* GetRoot() const { return FRoot.get(); }
    int GetRowCount() const { return static_cast<int>(FRows.size()); }
    cxFilterControlRows::TcxCustomRowViewInfo* GetRow(int Index) const { return FRows[static_cast<size_t>(Index)]; }
    int IndexOfRow(cxFilterControlRows::TcxCustomRowViewInfo* ARow) const;
    const TcxFilterControlPartInfo& GetFocusedInfo() const { return FFocused; }
    const TcxFilterControlPartInfo& GetHotInfo() const { return FHot; }
    cxFilterControlRows::TcxCustomRowViewInfo* GetFocusedRow() const { return FFocused.Row; }
    void SetFocusedRow(cxFilterControlRows::TcxCustomRowViewInfo* ARow) { FFocused.Row = ARow; }
    cxFilterControlRows::TcxConditionViewInfo* GetFocusedCondition() const;
    TcxFilterControlViewInfo* GetViewInfo() const { return FViewInfo.get(); }
    TcxComboBox* GetPartList() const { return FPartList; }
    int GetOpenPartList() const { return FOpenPartList; }
    TcxCustomEdit* GetValueEditor() const { return FValueEditor; }
    TcxCustomEditStyle* GetValueStyle() const { return FValueStyle.get(); }
    TcxInplaceEditList* GetInplaceEditors() const { return FInplaceEditors.get(); }
    TPopupMenu* GetRowMenu() const { return FRowMenu; }
    bool GetValueCheckFailed() const { return FValueCheckFailed; }
    TFont* GetFontBoolOperator() const { return FFonts[0].get(); }
    TFont* GetFontItem() const { return FFonts[1].get(); }
    TFont* GetFontCondition() const { return FFonts[2].get(); }
    TFont* GetFontValue() const { return FFonts[3].get(); }
    bool GetSortItems() const { return FSortItems; }
    void SetSortItems(bool Value) { FSortItems = Value; }
    bool GetShowLevelLines() const { return FShowLevelLines; }
    void SetShowLevelLines(bool Value);
    const String& GetNullString() const { return FNullString; }
    void SetNullString(const String& Value);
    bool HotTrackOnUnfocused = true;
    // Tab and Shift+Tab move between parts instead of between controls.
    bool GetWantTabs() const { return FWantTabs; }
    void SetWantTabs(bool Value);
    TNotifyEvent OnApplyFilter;

protected:
    void Paint() override;
    int GetBorderSize() override;
    void InitControl() override;
    void BoundsChanged() override;
    void SetScrollBarsParameters() override;
    void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, int& AScrollPos) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave(TControl* AControl) override;
    void FocusChanged() override;
    // The part fonts take the control font's name, height and charset,
    // except while the control is loaded other than from its stream.
    void HandleFontChange() override;
    void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues Changed) override;
    // Lays the rows out once everything read has been set: every change
    // made while loading left the layout alone.
    void Loaded() override;

private:
    friend class TcxFilterControlViewInfo;
    void UpdateFromTree(TcxFilterCriteriaItemList* AList, cxFilterControlRows::TcxGroupViewInfo* AGroup);
    void GroupToCriteria(cxFilterControlRows::TcxGroupViewInfo* AGroup, TcxFilterCriteriaItemList* AList);
    void ConditionToCriteria(cxFilterControlRows::TcxConditionViewInfo* ACondition, TcxFilterCriteriaItemList* AList);
    void CheckItemLinks(TcxFilterCriteriaItemList* AList) const;
    void DropDownPartList(const TRect& ABounds, const String& AText);
    void PartListCloseUp(TObject* Sender);
    void PartListExit(TObject* Sender);
    void PartListKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void PartListKeyPress(TObject* Sender, char32_t& Key);
    void RowMenuClick(TObject* Sender);
    void ValueEditorAfterKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void ValueEditorExit(TObject* Sender);
    void ValueEditorKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void PostValueRefocusing();
    TRect FocusedPartBounds() const;
    void ScrollBackIfNeeded();

    TPopupMenu* FRowMenu = nullptr;          // owned as a component
    TcxComboBox* FPartList = nullptr;         // owned
    mutable std::unique_ptr<TcxFilterControlCriteria> FCriteria;
    TcxFilterControlPartInfo FFocused;
    std::unique_ptr<TFont> FFonts[4];
    TcxFilterControlPartInfo FHot;
    std::unique_ptr<TcxInplaceEditList> FInplaceEditors;
    int FLeftPos = 0;
    int FTopRowIndex = 0;
    int FLockCount = 0;
    std::unique_ptr<cxFilterControlRows::TcxGroupViewInfo> FRoot;
    std::vector<cxFilterControlRows::TcxCustomRowViewInfo*> FRows;
    bool FSortItems = false;
    int FOpenPartList = 0;
    std::unique_ptr<TcxTextEditProperties> FFallbackProperties;
    TcxCustomEdit* FValueEditor = nullptr;
    std::unique_ptr<TcxCustomEditStyle> FValueStyle;
    std::unique_ptr<TcxFilterControlViewInfo> FViewInfo;
    String FNullString;
    bool FShowLevelLines = true;
    bool FValueCheckFailed = false;
    bool FInLayout = false;
    bool FWantTabs = false;
};

class TcxFilterControl : public TcxCustomFilterControl, public IcxLinkedFilterControl {
    LORVANE_CLASS(TcxFilterControl, TcxCustomFilterControl)
public:
    explicit TcxFilterControl(TComponent* AOwner);
    ~TcxFilterControl() override;

    IcxFilterControl* GetFilterLink() const override;
    TComponent* GetLinkComponent() const { return FLinkComponent; }
    // A component without IcxFilterControl is ignored; nil clears the filter.
    void SetLinkComponent(TComponent* Value) override;

protected:
    // The view may go first: its going clears the link.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void UpdateFromLink();
    TComponent* FLinkComponent = nullptr;
};

// The filter controls' level-line brush, made at start and freed at the end.
void StartFilterControl();
void StopFilterControl();
