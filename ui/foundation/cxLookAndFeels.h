#pragma once
// Look-and-feel objects: which painter family draws a control (Kind) and
// whether the visual style is used where it is available (NativeStyle). A
// value a look-and-feel does not assign itself comes from its master, and in
// the end from the one root look-and-feel, which controller components drive.
// Changes travel down the chain as masks of the values that changed. The same
// unit keeps the shared listener that turns a system colour change into
// notifications: the palette first, then the primary notifiers (the painters'
// glyphs), then every other one (each look-and-feel, and so its control).

#include <functional>
#include <vector>

#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxLookAndFeelPainters.h"
#include "ui/foundation/dxThemeManager.h"

enum TcxLookAndFeelValue { lfvKind = 0, lfvNativeStyle = 1 };
using TcxLookAndFeelValues = Set<TcxLookAndFeelValue>;

class TcxLookAndFeel;

class IcxLookAndFeelNotificationListener {
public:
    virtual TObject* GetObject() = 0;
    virtual void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) = 0;
    virtual void MasterLookAndFeelFreeing(TcxLookAndFeel* Sender) = 0;

protected:
    ~IcxLookAndFeelNotificationListener() = default;
};

// Told of a system colour change. Primary notifiers are told before the
// others; within each kind the newest first.
class TcxSystemPaletteChangedNotifier : public TObject {
    LORVANE_CLASS(TcxSystemPaletteChangedNotifier, TObject)
public:
    explicit TcxSystemPaletteChangedNotifier(bool AIsPrimary = false);
    ~TcxSystemPaletteChangedNotifier() override;
    TcxSystemPaletteChangedNotifier(const TcxSystemPaletteChangedNotifier&) = delete;
    TcxSystemPaletteChangedNotifier& operator=(const TcxSystemPaletteChangedNotifier&) = delete;

    bool IsPrimary() const { return FIsPrimary; }
    std::function<void()> OnSystemPaletteChanged;

    virtual void SystemPaletteChanged();

private:
    bool FIsPrimary;
};
// Whether the shared colour listener exists (it lives with its notifiers).
bool SystemPaletteListenerExists();

using TcxLookAndFeelChangedEvent = std::function<void(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues)>;

class TcxLookAndFeel : public TcxInterfacedPersistent, public IcxLookAndFeelNotificationListener {
    LORVANE_CLASS(TcxLookAndFeel, TcxInterfacedPersistent)
public:
    explicit TcxLookAndFeel(TPersistent* AOwner);
    ~TcxLookAndFeel() override;

    void Assign(TPersistent* Source) override;

    TcxLookAndFeelValues GetAssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TcxLookAndFeelValues Value);
    // The effective values: the own ones where assigned, else the master's.
    TcxLookAndFeelKind GetKind() const { return FCurrentKind; }
    void SetKind(TcxLookAndFeelKind Value);
    bool GetNativeStyle() const { return FCurrentNativeStyle; }
    void SetNativeStyle(bool Value);
    // Whether a stored form would keep the value: only when assigned.
    bool IsKindStored() const { return FAssignedValues.Contains(lfvKind); }
    bool IsNativeStyleStored() const { return FAssignedValues.Contains(lfvNativeStyle); }

    // The effective master: nullptr for the root, else the master set or the root.
    TcxLookAndFeel* GetMasterLookAndFeel() const;
    void SetMasterLookAndFeel(TcxLookAndFeel* Value);
    bool IsRoot() const { return FIsRootLookAndFeel; }

    void AddChangeListener(IcxLookAndFeelNotificationListener* AListener);
    void RemoveChangeListener(IcxLookAndFeelNotificationListener* AListener);

    // Availability of the style is asked afresh on every call, so a theme
    // switch changes the answer without any property change.
    TcxLookAndFeelPainterClass GetPainter() const { return GetPainterForThemeClasses({}); }
    TcxLookAndFeelPainterClass GetPainterForThemeClass(TdxThemeClass AThemeClass) const;
    TcxLookAndFeelPainterClass GetPainterForThemeClasses(TdxThemeClasses AThemeClasses) const;

    TObject* GetObject() override { return this; }
    void MasterLookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
    void MasterLookAndFeelFreeing(TcxLookAndFeel* Sender) override;

    TcxLookAndFeelChangedEvent OnChanged;

    // Makes the program-wide root (the start-up step does this once).
    static TcxLookAndFeel* CreateRoot();

protected:
    virtual TcxLookAndFeelKind GetEffectiveKind() const;
    virtual bool GetEffectiveNativeStyle() const;
    virtual void SystemPaletteChanged();

    void Changed(TcxLookAndFeelValues AChangedValues);
    void CheckChanged();
    void SaveValues();

private:
    struct RootTag {};
    TcxLookAndFeel(TPersistent* AOwner, RootTag);
    void Init();

    TcxLookAndFeelValues FAssignedValues;
    std::vector<IcxLookAndFeelNotificationListener*> FChangeListenerList;
    TcxLookAndFeelKind FCurrentKind = lfUltraFlat;
    bool FCurrentNativeStyle = false;
    TcxLookAndFeelKind FKind = lfUltraFlat;
    bool FNativeStyle = false;
    bool FIsDestruction = false;
    bool FIsRootLookAndFeel = false;
    TcxLookAndFeel* FMasterLookAndFeel = nullptr;
    TcxLookAndFeelKind FPrevKind = lfUltraFlat;
    bool FPrevNativeStyle = false;
    std::unique_ptr<TcxSystemPaletteChangedNotifier> FSystemPaletteChangedNotifier;
};

// Drives the root look-and-feel from a form; with no controller left the
// root returns to its initial values. Its values are the root's. While a
// form stream is read into it, it keeps what it reads and hands that to the
// root in Loaded, once the whole stream is read: a refused read leaves every
// control of the program looking as before.
class TcxLookAndFeelController : public TComponent, public IcxLookAndFeelNotificationListener {
    LORVANE_CLASS(TcxLookAndFeelController, TComponent)
public:
    explicit TcxLookAndFeelController(TComponent* AOwner);
    ~TcxLookAndFeelController() override;

    TcxLookAndFeelKind GetKind() const;
    void SetKind(TcxLookAndFeelKind Value);
    bool GetNativeStyle() const;
    void SetNativeStyle(bool Value);

    TObject* GetObject() override { return this; }
    void MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) override {}
    // Would mark a designed form modified; forms here have no designer.
    void MasterLookAndFeelFreeing(TcxLookAndFeel*) override {}

    void Loading() override;
    void Loaded() override;

private:
    bool IsLoading() const { return GetComponentState().Contains(csLoading); }

    // What a stream read so far gave the controller, not yet the root's.
    TcxLookAndFeelValues FReadValues;
    TcxLookAndFeelKind FReadKind = lfUltraFlat;
    bool FReadNativeStyle = false;
};

// The painter family of each kind.
TcxLookAndFeelPainterClass cxLookAndFeelPainter(TcxLookAndFeelKind AKind);
// The root; nullptr before start and after the end.
TcxLookAndFeel* RootLookAndFeelObject();
// How many controllers listen to the root.
int cxLookAndFeelControllerCount();

// The start-up steps: the root look-and-feel (after the painters).
void StartLookAndFeels();
void StopLookAndFeels();
