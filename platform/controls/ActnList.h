#pragma once
// Actions: one command object that several controls show and run. An action
// keeps the state every client shows (caption, enabled, visible, checked,
// hint, image, shortcut); its setters push each change at once to every
// client through the client's link, so that a menu item, a tool button and a
// navigation item of one command never disagree and nobody has to poll. A
// click on a client runs the action.

#include <vector>

#include "platform/controls/Menus.h"

class TBasicActionLink;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    // The clients keep what they show and forget the action.
    ~TBasicAction() override;

    // Runs OnExecute; answers whether there was one to run.
    virtual bool Execute();
    // Runs OnUpdate (which may change the state); answers whether there was one.
    virtual bool Update();
    // The client whose click runs the action now, else nullptr.
    TComponent* ActionComponent = nullptr;
    TNotifyEvent OnExecute, OnUpdate, OnChange;

    int GetClientCount() const { return static_cast<int>(FClients.size()); }
    TBasicActionLink* GetClient(int Index) const { return FClients.at(Index); }

protected:
    friend class TBasicActionLink;
    // Something clients show changed.
    virtual void Change();
    void RegisterChanges(TBasicActionLink* Value);
    void UnRegisterChanges(TBasicActionLink* Value);
    std::vector<TBasicActionLink*> FClients;
};

// A client's side of its action: the client owns the link.
class TBasicActionLink : public TObject {
public:
    explicit TBasicActionLink(TObject* AClient) : FClient(AClient) {}
    ~TBasicActionLink() override;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* GetAction() const { return FAction; }
    void SetAction(TBasicAction* Value);
    TObject* GetClient() const { return FClient; }
    // Runs the action with AComponent as the one that ran it.
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();
    // Told when the action changed in a way the client should take whole.
    TNotifyEvent OnChange;

protected:
    friend class TBasicAction;
    virtual void Change();
    TObject* FClient;
    TBasicAction* FAction = nullptr;
};

class TCustomAction : public TBasicAction {
public:
    explicit TCustomAction(TComponent* AOwner) : TBasicAction(AOwner) {}

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    bool GetChecked() const { return FChecked; }
    // Checking an action of a group (GroupIndex > 0) unchecks the others of
    // its group among the actions with the same owner.
    void SetChecked(bool Value);
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value);
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    // Executing toggles Checked first.
    bool AutoCheck = false;

    // A disabled action does not run; Update is asked first, so that the
    // state a click finds is the state it acts on.
    bool Execute() override;

private:
    template <typename Value, typename EachClient>
    void PushToClients(Value& Field, const Value& NewValue, EachClient Each);
    String FCaption, FHint;
    bool FEnabled = true, FVisible = true, FChecked = false;
    int FImageIndex = -1, FGroupIndex = 0;
    TShortCut FShortCut = 0;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};

// The link of a client that shows what a TCustomAction holds; each client
// kind overrides the setters for what it can show.
class TActionLink : public TBasicActionLink {
public:
    using TBasicActionLink::TBasicActionLink;
    virtual void SetCaption(const String&) {}
    virtual void SetEnabled(bool) {}
    virtual void SetVisible(bool) {}
    virtual void SetChecked(bool) {}
    virtual void SetHint(const String&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetShortCut(TShortCut) {}
};

// A control's link: caption, enabled, visible and hint.
class TControlActionLink : public TActionLink {
public:
    explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FControl(AClient) {}
    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetVisible(bool Value) override;
    void SetHint(const String& Value) override;

protected:
    TControl* FControl;
};

// A menu item's link: all it shows.
class TMenuActionLink : public TActionLink {
public:
    explicit TMenuActionLink(TMenuItem* AClient) : TActionLink(AClient), FItem(AClient) {}
    void SetCaption(const String& Value) override;
    void SetEnabled(bool Value) override;
    void SetVisible(bool Value) override;
    void SetChecked(bool Value) override;
    void SetHint(const String& Value) override;
    void SetImageIndex(int Value) override;
    void SetShortCut(TShortCut Value) override;

private:
    TMenuItem* FItem;
};
