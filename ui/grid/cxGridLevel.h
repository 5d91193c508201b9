#pragma once
// Levels arrange a grid's views into a master-detail tree. The grid owns the
// root; its children are the top levels, one shown at a time with the others
// as tabs. A level's view is the pattern of the detail views each master
// record shows, and the data controllers of master and detail are tied by
// one relation per child level.

#include <vector>

#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxStyles.h"

class TcxCustomGrid;
class TcxCustomGridView;
class TcxCustomGridRecord;
class TcxCustomDataRelation;
class TcxGridLevel;

enum TcxGridDetailTabsPosition { dtpNone = 0, dtpLeft = 1, dtpTop = 2 };

class TcxGridLevelOptions : public TPersistent {
public:
    explicit TcxGridLevelOptions(TcxGridLevel* ALevel) : FLevel(ALevel) {}
    void Assign(TPersistent* Source) override;

    TColor GetDetailFrameColor() const { return FDetailFrameColor; }
    void SetDetailFrameColor(TColor Value);
    int GetDetailFrameWidth() const { return FDetailFrameWidth; }
    void SetDetailFrameWidth(int Value);
    TcxGridDetailTabsPosition GetDetailTabsPosition() const { return FDetailTabsPosition; }
    void SetDetailTabsPosition(TcxGridDetailTabsPosition Value);
    // The colour in force: clDefault means the look-and-feel's.
    TColor GetEffectiveDetailFrameColor() const;
    TcxGridLevel* GetLevel() const { return FLevel; }

private:
    TcxGridLevel* FLevel;
    TColor FDetailFrameColor = clDefault;
    int FDetailFrameWidth = 1;
    TcxGridDetailTabsPosition FDetailTabsPosition = dtpNone;
};

using TcxGridLevelGetOwnTabStyleEvent =
    std::function<void(TcxGridLevel* Sender, TcxCustomGridRecord* AMasterRecord, TcxStyle*& AStyle)>;
using TcxGridLevelGetTabStyleEvent =
    std::function<void(TcxGridLevel* Sender, TcxGridLevel* ATabLevel, TcxStyle*& AStyle)>;

class TcxGridLevelStyles : public TcxStyles {
    LORVANE_CLASS(TcxGridLevelStyles, TcxStyles)
public:
    using TCreateArg = TPersistent*;
    explicit TcxGridLevelStyles(TPersistent* AOwner) : TcxStyles(AOwner) {}
    static constexpr int lsTab = 0;
    static constexpr int lsTabsBackground = 1;

    void Changed(int Index) override;
    using TcxStyles::Changed;
    void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams) override;
    virtual void GetOwnTabStyle(TcxCustomGridRecord* AMasterRecord, TcxStyle*& AStyle);
    virtual void GetTabParams(TcxCustomGridRecord* AMasterRecord, TcxGridLevel* ATabLevel, TcxViewParams& AParams);

    TcxGridLevel* GetLevel() const;
    TcxCustomStyle* GetTab() const { return GetStyleByIndex(lsTab); }
    void SetTab(TcxCustomStyle* Value) { SetStyleByIndex(lsTab, Value); }
    TcxCustomStyle* GetTabsBackground() const { return GetStyleByIndex(lsTabsBackground); }
    void SetTabsBackground(TcxCustomStyle* Value) { SetStyleByIndex(lsTabsBackground, Value); }

    TcxGridLevelGetOwnTabStyleEvent OnGetOwnTabStyle;
    TcxGridLevelGetTabStyleEvent OnGetTabStyle;
};

using TcxGridLevelGetGridViewEvent =
    std::function<void(TcxGridLevel* Sender, TcxCustomGridRecord* AMasterRecord, TcxCustomGridView*& AGridView)>;

class TcxGridLevel : public TcxComponent {
    LORVANE_CLASS(TcxGridLevel, TcxComponent)
public:
    explicit TcxGridLevel(TComponent* AOwner);
    ~TcxGridLevel() override;

    // ---- virtual operations, in their order ----
    virtual TcxCustomGridView* CreateDetailView(TcxCustomDataRelation* ARelation, int ARecordIndex);
    virtual void Changed(bool ASizeAffected);
    virtual void CheckHeight(int& AHeight);
    virtual void GetDisplayCaption(String& S);
    virtual TClass GetLevelClass();
    virtual TClass GetStylesClass();
    virtual void ChildVisibleChanged(TcxGridLevel* AChild);

    // ---- the tree ----
    // A new child level of GetLevelClass, owned by AOwner.
    TcxGridLevel* Add(TComponent* AOwner = nullptr);
    void AddChild(TcxGridLevel* AChild);
    void RemoveChild(TcxGridLevel* AChild);
    void SetIndex(TcxGridLevel* AChild, int ANewIndex);
    // A form stream read the child level Child at place Order among the
    // children; anything else is left where it is.
    void SetChildOrder(TComponent* Child, int Order) override;
    // Places the level under a grid (its root) or under another level.
    void SetParentComponent(TComponent* Value) override;
    // The grid for a top level, else the parent level.
    TComponent* GetParentComponent() override;
    bool HasParent() override { return true; }
    // The child levels that Root owns, in their order.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TcxGridLevel* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    int GetVisibleCount() const { return static_cast<int>(FVisibleItems.size()); }
    TcxGridLevel* GetVisibleItem(int Index) const { return FVisibleItems.at(static_cast<size_t>(Index)); }
    int GetIndex() const;
    void SetIndex(int Value);
    int GetVisibleIndex() const;
    TcxGridLevel* GetParent() const { return FParent; }
    TcxCustomGrid* GetGrid() const { return FGrid; }
    void SetGrid(TcxCustomGrid* Value);
    bool IsRoot() const;
    bool IsTop() const;
    bool IsActive() const;
    bool IsMaster() const { return GetVisibleCount() > 0; }
    bool IsVisibleUpToRoot() const;
    bool IsShown() const;

    // ---- settings ----
    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    TcxCustomGridView* GetGridView() const { return FGridView; }
    void SetGridView(TcxCustomGridView* Value);
    int GetMaxDetailHeight() const { return FMaxDetailHeight; }
    void SetMaxDetailHeight(int Value);
    TcxGridLevelOptions* GetOptions() const { return FOptions.get(); }
    TcxGridLevelStyles* GetStyles() const { return FStyles.get(); }
    void SetStyles(TcxGridLevelStyles* Value) { FStyles->Assign(Value); }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    void SetActive(bool Value);
    TcxCustomDataRelation* GetDataRelation() const { return FDataRelation; }

    TcxGridLevelGetGridViewEvent OnGetGridView;

private:
    void RefreshVisibleItems();
    void CreateDataRelation(TcxGridLevel* AChild);
    void DestroyDataRelation(TcxGridLevel* AChild);
    void SetDataRelation(bool AValue, bool AAsDetail);

    String FCaption;
    TcxCustomGrid* FGrid = nullptr;
    TcxCustomDataRelation* FDataRelation = nullptr;
    TcxCustomGridView* FGridView = nullptr;
    std::vector<TcxGridLevel*> FItems;
    int FMaxDetailHeight = 0;
    std::unique_ptr<TcxGridLevelOptions> FOptions;
    TcxGridLevel* FParent = nullptr;
    std::unique_ptr<TcxGridLevelStyles> FStyles;
    bool FVisible = true;
    std::vector<TcxGridLevel*> FVisibleItems;
};
