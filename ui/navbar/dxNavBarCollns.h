#pragma once
// Groups, items and links of the navigation bar. A group is a collapsible
// section with a caption; its links show items (commands with a caption,
// images, an enabled state and a click handler), so one item can appear in
// several groups. Groups and items belong to the window that holds the bar;
// the bar's lists only order them. Every change is reported to the bar with
// how much of its layout to rebuild.

#include "platform/classes/Collections.h"
#include "platform/controls/ActnList.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/rtl/ResStrings.h"
#include "ui/navbar/dxNavBarComponentCollection.h"

class TdxCustomNavBar;
class TdxNavBarGroup;
class TdxNavBarItem;
class TdxNavBarItemLink;
class TdxNavBarGroupControl;
class TdxNavBarStyleItem;

// The part groups and items share.
class TdxNavBarCustomItem : public TdxNavBarComponentCollectionItem {
    LORVANE_CLASS(TdxNavBarCustomItem, TdxNavBarComponentCollectionItem)
public:
    explicit TdxNavBarCustomItem(TComponent* AOwner);

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    int GetLargeImageIndex() const { return FLargeImageIndex; }
    void SetLargeImageIndex(int Value);
    int GetSmallImageIndex() const { return FSmallImageIndex; }
    void SetSmallImageIndex(int Value);
    // A rename while not loading takes the caption along when it was the name.
    void SetName(const String& NewName) override;
    void Assign(TPersistent* Source) override;

    // The bar whose list holds this object, or nullptr.
    TdxCustomNavBar* GetNavBar() const;
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }
    bool IsDestroying() const { return GetComponentState().Contains(csDestroying); }

    TNotifyEvent OnClick;

protected:
    // Sets a style reference, watching the style item so that it is cleared when the item goes.
    void SetStyleRef(TdxNavBarStyleItem*& AField, TdxNavBarStyleItem* Value, TdxNavBarChangeType AType);

private:
    String FCaption, FHint;
    int FLargeImageIndex = -1, FSmallImageIndex = -1;
};

// ---- links -------------------------------------------------------------------------------

class TdxNavBarItemLink : public TCollectionItem {
    LORVANE_CLASS(TdxNavBarItemLink, TCollectionItem)
public:
    explicit TdxNavBarItemLink(TCollection* Collection);
    ~TdxNavBarItemLink() override;
    TdxNavBarItem* GetItem() const { return FItem; }
    void SetItem(TdxNavBarItem* Value);
    // The group of its list, or nullptr.
    TdxNavBarGroup* GetGroup() const;
    bool IsSelected() const;
    void Assign(TPersistent* Source) override;

private:
    // The bar forgets a link that comes or goes as hot, pressed or pressed before.
    void NotifyBar();
    TdxNavBarItem* FItem = nullptr;
};

class TdxNavBarItemLinks : public TCollection {
    LORVANE_CLASS(TdxNavBarItemLinks, TCollection)
public:
    explicit TdxNavBarItemLinks(TdxNavBarGroup* AGroup);
    ~TdxNavBarItemLinks() override;
    TdxNavBarGroup* GetGroup() const { return FGroup; }
    TdxNavBarItemLink* Items(int AIndex) const { return static_cast<TdxNavBarItemLink*>(GetItem(AIndex)); }
    TPersistent* GetOwner() override;

protected:
    void Update(TCollectionItem* Item) override;

private:
    TdxNavBarGroup* FGroup;
};

// ---- groups ------------------------------------------------------------------------------

class TdxNavBarGroup : public TdxNavBarCustomItem {
    LORVANE_CLASS(TdxNavBarGroup, TdxNavBarCustomItem)
public:
    explicit TdxNavBarGroup(TComponent* AOwner);
    // Its control first, then its links.
    ~TdxNavBarGroup() override;
    TdxNavBarComponentCollection* CollectionOf(TComponent* ABar) override;
    // The links, always stored, as the collection "Links".
    void DefineProperties(TFiler* Filer) override;

    bool GetExpandable() const { return FExpandable; }
    void SetExpandable(bool Value) { FExpandable = Value; }
    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    bool GetLinksUseSmallImages() const { return FLinksUseSmallImages; }
    void SetLinksUseSmallImages(bool Value);
    int GetSelectedLinkIndex() const { return FSelectedLinkIndex; }
    void SetSelectedLinkIndex(int Value);
    bool GetShowAsIconView() const { return FShowAsIconView; }
    void SetShowAsIconView(bool Value);
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool GetShowControl() const { return FShowControl; }
    void SetShowControl(bool Value);
    bool GetShowExpandButton() const { return FShowExpandButton; }
    void SetShowExpandButton(bool Value);
    int GetTopVisibleLinkIndex() const { return FTopVisibleLinkIndex; }
    void SetTopVisibleLinkIndex(int Value);
    bool GetUseControl() const { return FUseControl; }
    void SetUseControl(bool Value);
    bool GetUseSmallImages() const { return FUseSmallImages; }
    void SetUseSmallImages(bool Value);
    bool GetVisible() const { return FVisible; }
    // A group shown while none is visible becomes the active one; the active
    // group hidden leaves the bar to fall back to the first visible group.
    void SetVisible(bool Value);

    enum TStyleIndex {
        sBackground, sControl, sHeader, sHeaderActive, sHeaderActiveHotTracked, sHeaderActivePressed,
        sHeaderHotTracked, sHeaderPressed, StyleCount
    };
    TdxNavBarStyleItem* GetStyle(TStyleIndex AIndex) const { return FStyles[AIndex]; }
    void SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value);
    TdxNavBarStyleItem* GetStyleBackground() const { return FStyles[sBackground]; }
    TdxNavBarStyleItem* GetStyleControl() const { return FStyles[sControl]; }
    TdxNavBarStyleItem* GetStyleHeader() const { return FStyles[sHeader]; }
    TdxNavBarStyleItem* GetStyleHeaderActive() const { return FStyles[sHeaderActive]; }
    TdxNavBarStyleItem* GetStyleHeaderActiveHotTracked() const { return FStyles[sHeaderActiveHotTracked]; }
    TdxNavBarStyleItem* GetStyleHeaderActivePressed() const { return FStyles[sHeaderActivePressed]; }
    TdxNavBarStyleItem* GetStyleHeaderHotTracked() const { return FStyles[sHeaderHotTracked]; }
    TdxNavBarStyleItem* GetStyleHeaderPressed() const { return FStyles[sHeaderPressed]; }

    TdxNavBarItemLinks* GetLinks() const { return FLinks.get(); }
    int LinkCount() const { return FLinks->GetCount(); }
    TdxNavBarItemLink* Links(int AIndex) const { return FLinks->Items(AIndex); }
    TdxNavBarItemLink* CreateLink(TdxNavBarItem* AItem);
    void RemoveLink(int AIndex);
    // Every link of AItem, from the first.
    void RemoveLinks(TdxNavBarItem* AItem);
    void ClearLinks();

    TdxNavBarGroupControl* GetControl() const { return FControl; }
    virtual void CreateControl();
    virtual void DestroyControl();
    virtual void AcceptControl(TdxNavBarGroupControl* AControl);
    virtual void ReleaseControl();
    void UpdateActionLinks() override;
    void Loaded() override;

    TNotifyEvent OnCollapsed, OnExpanded, OnSelectedLinkChanged, OnTopVisibleLinkChanged;

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DoExpanded();
    void DoCollapsed();
    void DoSelectedLinkChanged();
    void DoTopVisibleLinkChanged();

private:
    friend class TdxNavBarGroupControl;
    friend class TdxNavBarItemLink;
    bool FExpandable = true, FExpanded = true, FLinksUseSmallImages = true, FShowAsIconView = false;
    bool FShowCaption = true, FShowControl = false, FShowExpandButton = true, FUseControl = false;
    bool FUseSmallImages = true, FVisible = true;
    int FSelectedLinkIndex = -1, FTopVisibleLinkIndex = 0;
    TdxNavBarStyleItem* FStyles[StyleCount] = {};
    std::unique_ptr<TdxNavBarItemLinks> FLinks;
    TdxNavBarGroupControl* FControl = nullptr;
};

// ---- items -------------------------------------------------------------------------------

class TdxNavBarItemActionLink;

class TdxNavBarItem : public TdxNavBarCustomItem {
    LORVANE_CLASS(TdxNavBarItem, TdxNavBarCustomItem)
public:
    explicit TdxNavBarItem(TComponent* AOwner);
    ~TdxNavBarItem() override;
    TdxNavBarComponentCollection* CollectionOf(TComponent* ABar) override;

    TBasicAction* GetAction() const;
    void SetAction(TBasicAction* Value);
    TdxNavBarItemActionLink* GetActionLink() const { return FActionLink.get(); }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);

    enum TStyleIndex { sStyle, sDisabled, sHotTracked, sPressed, StyleCount };
    TdxNavBarStyleItem* GetStyle(TStyleIndex AIndex) const { return FStyles[AIndex]; }
    void SetStyle(TStyleIndex AIndex, TdxNavBarStyleItem* Value);

    // Stored in a layout only while not taken from the action.
    bool IsCaptionStored() const;
    bool IsEnabledStored() const;
    bool IsHintStored() const;
    bool IsImageIndexStored() const;
    bool IsVisibleStored() const;

    void Loaded() override;
    void Assign(TPersistent* Source) override;
    // Takes the action's values; with ACheckDefaults only where the item has none of its own.
    virtual void ActionChange(TObject* Sender, bool ACheckDefaults);

protected:
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool FEnabled = true, FVisible = true;
    TdxNavBarStyleItem* FStyles[StyleCount] = {};
    std::unique_ptr<TdxNavBarItemActionLink> FActionLink;
};

// What an item shows of its action, value by value while they agree.
class TdxNavBarItemActionLink : public TActionLink {
public:
    explicit TdxNavBarItemActionLink(TdxNavBarItem* AClient) : TActionLink(AClient), FClient(AClient) {}
    TdxNavBarItem* GetClient() const { return FClient; }

    bool IsCaptionLinked() const;
    bool IsEnabledLinked() const;
    bool IsHintLinked() const;
    bool IsImageIndexLinked() const;
    bool IsVisibleLinked() const;

    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const String& Value) override;
    void SetImageIndex(int Value) override;
    void SetVisible(bool Value) override;
    // Takes what the action shows now as what it showed before the next change.
    void Remember();

private:
    TCustomAction* CustomAction() const;
    TdxNavBarItem* FClient;
    String FShownCaption, FShownHint;
    bool FShownEnabled = true, FShownVisible = true;
    int FShownImageIndex = -1;
};

// ---- the lists ---------------------------------------------------------------------------

class TdxNavBarGroups : public TdxNavBarTypedCollection<TdxNavBarGroup> {
public:
    using TdxNavBarTypedCollection::TdxNavBarTypedCollection;
    TdxNavBarGroup* ItemByCaption(const String& ACaption) const;
    void LinkChanged(TdxNavBarItemLink* ALink);
    std::function<void(TObject* Sender, TdxNavBarItemLink* ALink)> OnLinkChanged;
};

class TdxNavBarItems : public TdxNavBarTypedCollection<TdxNavBarItem> {
public:
    using TdxNavBarTypedCollection::TdxNavBarTypedCollection;
    TdxNavBarItem* ItemByCaption(const String& ACaption) const;
};

// ---- the panel a group can show in place of its links -------------------------------------

class TdxNavBarGroupControl : public TCustomPanel {
    // The control classes beneath have no class references of their own.
    LORVANE_CLASS(TdxNavBarGroupControl, TComponent)
public:
    explicit TdxNavBarGroupControl(TComponent* AOwner);
    ~TdxNavBarGroupControl() override;

    TdxNavBarGroup* GetGroup() const { return FGroup; }
    int GroupIndex = -1;
    int GetOriginalHeight() const { return FOriginalHeight; }
    void SetOriginalHeight(int Value) { FOriginalHeight = Value; }
    bool GetUseStyle() const { return FUseStyle; }
    void SetUseStyle(bool Value);
    TAlignment GetAlignment() const { return Alignment; }
    void SetAlignment(TAlignment Value);
    // Beside the published values, the index of its group ("GroupIndex",
    // only with a group) and the height it was given ("OriginalHeight").
    void DefineProperties(TFiler* Filer) override;
    // Joins the group the stream names; ReadLayout refuses a stream whose
    // parent or group does not fit.
    void ReadState(TReader* Reader) override;

    // Used by the bar: visibility and bounds without touching OriginalHeight.
    virtual void SetControlBounds(const TRect& R, bool AVisible);
    // Honoured only while shown (or placed by the bar); the height becomes OriginalHeight.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Only a bar whose groups hold this panel's group may be its parent.
    void SetParent(TWinControl* AParent) override;
    // The check a layout reader runs once the panel's state is read.
    void ReadLayout(TdxCustomNavBar* AParent);

protected:
    void Paint() override;
    void ChangeScale(int M, int D) override;
    void CMVisibleChanged(TMessage& Message) override;

private:
    friend class TdxNavBarGroup;
    void RequestLayout();
    TdxNavBarGroup* FGroup = nullptr;
    int FOriginalHeight = 0;
    int FUpdateLock = 0;
    bool FUseStyle = false;
};

// The message of a group control with the wrong parent or group.
extern const TResStringRec sdxInvalideGroupControl;
