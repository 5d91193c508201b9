/*
 * Keeps a tree of look-and-feel settings and passes changes down it, and turns a system colour
 * change into calls on registered notifiers. A value is resolved from the object's own field when
 * its bit is in FAssignedValues, otherwise through the master up to Root, and the result is cached
 * in FCurrentKind and FCurrentNativeStyle, from which painters are chosen. Setters compare the
 * effective value before and after, and Changed sends the mask to listeners, whose own Changed
 * carries it further. StartLookAndFeels has to run before look-and-feels and controllers are made,
 * because one constructed without Root does not register with it.
 */
#include "ui/foundation/cxLookAndFeels.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "ui/foundation/dxOffice11.h"

// ---- the shared system-colour listener --------------------------------------------------

namespace {

const char* const ListenerClass = "TcxSystemPaletteChangedListener";

// State shared by the living notifiers. The lists hold plain pointers and own nothing; each
// notifier takes itself out in its destructor. References counts the notifiers in both lists
// together.
struct PaletteListener {
    HWND Window = nullptr;
    std::vector<TcxSystemPaletteChangedNotifier*> Primary;
    std::vector<TcxSystemPaletteChangedNotifier*> Others;
    int References = 0;
};
// Non-null exactly while at least one notifier holds a reference, so code that runs callbacks has
// to test it again afterwards.
PaletteListener* Listener = nullptr;

bool Listed(const std::vector<TcxSystemPaletteChangedNotifier*>& list, TcxSystemPaletteChangedNotifier* n)
{
    return std::find(list.begin(), list.end(), n) != list.end();
}

// Newest first; a notifier freed while another is told is skipped.
void TellFromLast(bool primary)
{
    auto& live = primary ? Listener->Primary : Listener->Others;
    // Iterates over a copy because a callback may create or destroy notifiers and so change the
    // live list. A notifier created during the pass is not in the copy and waits for the next
    // colour change.
    const std::vector<TcxSystemPaletteChangedNotifier*> told = live;
    for (auto it = told.rbegin(); it != told.rend(); ++it) {
        // The callback just made may have destroyed the last notifier, and with it the listener
        // and both lists.
        if (!Listener) return;
        if (Listed(primary ? Listener->Primary : Listener->Others, *it)) (*it)->SystemPaletteChanged();
    }
}

LRESULT ListenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_SYSCOLORCHANGE && Listener) {
        // An exception must not leave a window procedure, so it ends here. It also ends the pass:
        // the notifiers not yet told are left out for this message.
        try {
            // Colours first, then glyphs, then the controls that draw with both.
            RefreshOffice11Palette();
            TellFromLast(true);
            if (Listener) TellFromLast(false);
        } catch (...) {
            if (Application) Application->HandleException(nullptr);
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Called by each notifier's constructor. The first call creates the window and the Office 11
// palette, later ones only raise the count: three notifiers give References 3 and one window.
void AddListenerReference()
{
    if (Listener) {
        ++Listener->References;
        return;
    }
    Listener = new PaletteListener;
    Listener->References = 1;
    WNDCLASS wc;
    wc.lpszClassName = ListenerClass;
    wc.lpfnWndProc = &ListenerProc;
    RegisterClass(wc);
    // A hidden top-level window: only those hear what is broadcast.
    Listener->Window = CreateWindowEx(0, ListenerClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    BuildOffice11Palette();
}

void ReleaseListenerReference()
{
    if (!Listener || --Listener->References > 0) return;
    // Reached when the count drops to 0. The window goes before its class, since Windows refuses
    // to unregister a class that still has windows.
    FreeOffice11Palette();
    if (Listener->Window) DestroyWindow(Listener->Window);
    UnregisterClass(ListenerClass);
    delete Listener;
    Listener = nullptr;
}

}  // namespace

bool SystemPaletteListenerExists() { return Listener != nullptr; }

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary)
{
    // Must come before the push_back, which needs Listener to exist.
    AddListenerReference();
    (FIsPrimary ? Listener->Primary : Listener->Others).push_back(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier()
{
    if (!Listener) return;
    auto& list = FIsPrimary ? Listener->Primary : Listener->Others;
    // The pointer is removed before the reference is released, because the release may delete the
    // lists.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    ReleaseListenerReference();
}

void TcxSystemPaletteChangedNotifier::SystemPaletteChanged()
{
    if (OnSystemPaletteChanged) OnSystemPaletteChanged();
}

// ---- look-and-feel ------------------------------------------------------------------------

namespace {

TcxLookAndFeel* Root = nullptr;
int ControllerCount = 0;

bool IsController(IcxLookAndFeelNotificationListener* AListener)
{
    // Relies on the dynamic type of the object, so it also works from the body of the controller's
    // constructor and destructor, where the object still counts as a controller.
    return dynamic_cast<TcxLookAndFeelController*>(AListener->GetObject()) != nullptr;
}

const TEnumNames kKindNames = {"lfFlat", "lfStandard", "lfUltraFlat", "lfOffice11"};

const TcxLookAndFeelValues MaskKind{lfvKind};
const TcxLookAndFeelValues MaskNativeStyle{lfvNativeStyle};

}  // namespace

TcxLookAndFeelPainterClass cxLookAndFeelPainter(TcxLookAndFeelKind AKind)
{
    switch (AKind) {
    case lfFlat: return PainterClassOf<TcxFlatLookAndFeelPainter>();
    case lfStandard: return PainterClassOf<TcxStandardLookAndFeelPainter>();
    case lfOffice11: return PainterClassOf<TcxOffice11LookAndFeelPainter>();
    case lfUltraFlat: break;
    }
    // Also serves a value outside the enumeration, so the caller gets a painter class in every
    // case.
    return PainterClassOf<TcxUltraFlatLookAndFeelPainter>();
}

TcxLookAndFeel* RootLookAndFeelObject() { return Root; }
int cxLookAndFeelControllerCount() { return ControllerCount; }

void PublishLookAndFeelProperties()
{
    // The values a look-and-feel takes as its own are stored first, then
    // each of them; one it takes from its master is not stored.
    static const bool published = [] {
        // The order has to match TcxLookAndFeelValue, where lfvKind is 0 and lfvNativeStyle is 1.
        static const TEnumNames valueNames = {"lfvKind", "lfvNativeStyle"};
        using L = TcxLookAndFeel;
        PublishSet<L>("AssignedValues", &L::GetAssignedValues, &L::SetAssignedValues, TcxLookAndFeelValues{},
                      valueNames);
        TPropInfo& kind = PublishEnum<L>("Kind", &L::GetKind, &L::SetKind, lfUltraFlat, kKindNames);
        // An assigned lfUltraFlat equals the default but still differs from an inherited one, so
        // the default is switched off and Stored alone decides by the assigned bit.
        kind.HasDefault = false;
        kind.Stored = [](TObject& O) { return static_cast<L&>(O).IsKindStored(); };
        TPropInfo& native = PublishBool<L>("NativeStyle", &L::GetNativeStyle, &L::SetNativeStyle, false);
        native.HasDefault = false;
        native.Stored = [](TObject& O) { return static_cast<L&>(O).GetAssignedValues().Contains(lfvNativeStyle); };
        return true;
    }();
    (void)published;
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner)
{
    PublishLookAndFeelProperties();
    Init();
    // FMasterLookAndFeel stays null here, which means that the root is followed. Without a root
    // the caches keep lfUltraFlat and false from Init.
    if (Root) {
        Root->AddChangeListener(this);
        FCurrentKind = GetEffectiveKind();
        FCurrentNativeStyle = GetEffectiveNativeStyle();
    }
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner, RootTag) : TcxInterfacedPersistent(AOwner)
{
    FIsRootLookAndFeel = true;
    Init();
}

void TcxLookAndFeel::Init()
{
    FCurrentKind = FKind;
    FCurrentNativeStyle = FNativeStyle;
    FSystemPaletteChangedNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
    // Capturing this is sound because the notifier is owned by this object and is the first thing
    // its destructor frees.
    FSystemPaletteChangedNotifier->OnSystemPaletteChanged = [this] { SystemPaletteChanged(); };
}

TcxLookAndFeel* TcxLookAndFeel::CreateRoot()
{
    return new TcxLookAndFeel(nullptr, RootTag{});
}

TcxLookAndFeel::~TcxLookAndFeel()
{
    // Goes first so that no colour change reaches an object that is being taken apart.
    FSystemPaletteChangedNotifier.reset();
    // From here on Changed does nothing and RemoveChangeListener leaves entries in place, so
    // listeners that detach in the loop below do not shift the indexes.
    FIsDestruction = true;
    // A listener told may leave the list (and the list may shrink under us).
    for (size_t i = 0; i < FChangeListenerList.size();) {
        const size_t count = FChangeListenerList.size();
        FChangeListenerList[i]->MasterLookAndFeelFreeing(this);
        if (FChangeListenerList.size() == count) ++i;
    }
    FChangeListenerList.clear();
    if (TcxLookAndFeel* master = GetMasterLookAndFeel()) master->RemoveChangeListener(this);
    if (FIsRootLookAndFeel && Root == this) Root = nullptr;
}

void TcxLookAndFeel::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TcxLookAndFeel*>(Source);
    if (!source) {
        TcxInterfacedPersistent::Assign(Source);
        return;
    }
    // Has to precede the copying, since CheckChanged compares against the values saved here.
    SaveValues();
    FKind = source->FKind;
    FNativeStyle = source->FNativeStyle;
    FAssignedValues = source->FAssignedValues;
    // This is the effective master, so a source that follows the root yields the root itself. A
    // root source yields nullptr, which again means following the root.
    TcxLookAndFeel* master = source->GetMasterLookAndFeel();
    if (master != GetMasterLookAndFeel() && !FIsRootLookAndFeel && master != this) {
        if (TcxLookAndFeel* old = GetMasterLookAndFeel()) old->RemoveChangeListener(this);
        FMasterLookAndFeel = master;
        if (TcxLookAndFeel* now = GetMasterLookAndFeel()) now->AddChangeListener(this);
    }
    CheckChanged();
}

// Clearing a bit keeps the own field but stops using it. With own Kind lfStandard assigned under a
// master at lfFlat, passing an empty set changes the effective kind to lfFlat and sends a mask of
// lfvKind.
void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value)
{
    if (FAssignedValues == Value) return;
    SaveValues();
    FAssignedValues = Value;
    CheckChanged();
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value)
{
    const TcxLookAndFeelKind old = FCurrentKind;
    // The value becomes assigned even if it equals the inherited one. Under a master at lfFlat,
    // setting lfFlat notifies nobody, but a later change of the master to lfOffice11 no longer
    // gets through.
    FAssignedValues.Include(lfvKind);
    FKind = Value;
    if (GetEffectiveKind() != old) Changed(MaskKind);
}

void TcxLookAndFeel::SetNativeStyle(bool Value)
{
    const bool old = FCurrentNativeStyle;
    FAssignedValues.Include(lfvNativeStyle);
    FNativeStyle = Value;
    if (GetEffectiveNativeStyle() != old) Changed(MaskNativeStyle);
}

TcxLookAndFeel* TcxLookAndFeel::GetMasterLookAndFeel() const
{
    if (FIsRootLookAndFeel) return nullptr;
    return FMasterLookAndFeel ? FMasterLookAndFeel : Root;
}

void TcxLookAndFeel::SetMasterLookAndFeel(TcxLookAndFeel* Value)
{
    if (FIsRootLookAndFeel || Value == this || Value == GetMasterLookAndFeel()) return;
    SaveValues();
    // The old master is looked up before the field changes, because GetMasterLookAndFeel derives
    // its answer from that field.
    if (TcxLookAndFeel* old = GetMasterLookAndFeel()) old->RemoveChangeListener(this);
    FMasterLookAndFeel = Value;
    if (TcxLookAndFeel* now = GetMasterLookAndFeel()) now->AddChangeListener(this);
    CheckChanged();
}

void TcxLookAndFeel::AddChangeListener(IcxLookAndFeelNotificationListener* AListener)
{
    if (!AListener) return;
    const bool controller = IsController(AListener);
    // Controllers are accepted by the root alone. Together with the duplicate test below, this
    // makes ControllerCount count each controller once.
    if (controller && !FIsRootLookAndFeel) return;
    if (std::find(FChangeListenerList.begin(), FChangeListenerList.end(), AListener) != FChangeListenerList.end())
        return;
    FChangeListenerList.push_back(AListener);
    if (controller) ++ControllerCount;
}

void TcxLookAndFeel::RemoveChangeListener(IcxLookAndFeelNotificationListener* AListener)
{
    auto it = std::find(FChangeListenerList.begin(), FChangeListenerList.end(), AListener);
    if (it == FChangeListenerList.end()) return;
    // During destruction the destructor is walking this list by index and clears it afterwards.
    if (!FIsDestruction) FChangeListenerList.erase(it);
    if (FIsRootLookAndFeel && IsController(AListener)) {
        // With no controller left the root returns to its own initial values.
        if (--ControllerCount == 0) SetAssignedValues({});
    }
}

TcxLookAndFeelPainterClass TcxLookAndFeel::GetPainterForThemeClass(TdxThemeClass AThemeClass) const
{
    // GetNativeStyle is only a wish: where the theme class is not available, the painter follows
    // Kind.
    if (GetNativeStyle() && IsThemeClassAvailable(AThemeClass))
        return PainterClassOf<TcxWinXPLookAndFeelPainter>();
    return cxLookAndFeelPainter(GetKind());
}

TcxLookAndFeelPainterClass TcxLookAndFeel::GetPainterForThemeClasses(TdxThemeClasses AThemeClasses) const
{
    if (GetNativeStyle() && AreThemeClassesAvailable(AThemeClasses))
        return PainterClassOf<TcxWinXPLookAndFeelPainter>();
    return cxLookAndFeelPainter(GetKind());
}

void TcxLookAndFeel::MasterLookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues)
{
    // Values assigned here hide the master's. If the master reports both values and lfvKind is
    // assigned here, only lfvNativeStyle goes on; an empty rest ends the notification at this
    // object.
    Changed(AChangedValues - FAssignedValues);
}

void TcxLookAndFeel::MasterLookAndFeelFreeing(TcxLookAndFeel*)
{
    // With nullptr the object moves over to the root, and its listeners hear of the values that
    // differ between the old master and the root.
    SetMasterLookAndFeel(nullptr);
}

TcxLookAndFeelKind TcxLookAndFeel::GetEffectiveKind() const
{
    if (FAssignedValues.Contains(lfvKind)) return FKind;
    if (FIsRootLookAndFeel) return lfUltraFlat;
    // Reads the master's cached value, so the master must have refreshed its cache before it tells
    // its listeners.
    if (FMasterLookAndFeel) return FMasterLookAndFeel->GetKind();
    return Root ? Root->GetKind() : lfUltraFlat;
}

bool TcxLookAndFeel::GetEffectiveNativeStyle() const
{
    if (FAssignedValues.Contains(lfvNativeStyle)) return FNativeStyle;
    if (FIsRootLookAndFeel) return false;
    if (FMasterLookAndFeel) return FMasterLookAndFeel->GetNativeStyle();
    return Root ? Root->GetNativeStyle() : false;
}

void TcxLookAndFeel::SystemPaletteChanged()
{
    // The value itself has not changed; the mask is there because Changed ignores an empty one. A
    // look-and-feel that assigns lfvNativeStyle filters this out when it comes from its master,
    // but still hears of the new colours through its own notifier.
    Changed(MaskNativeStyle);
}

// First half of a pair: call it before touching fields, the assigned set or the master, then call
// CheckChanged once all are in place, so that several edits give a single notification.
void TcxLookAndFeel::SaveValues()
{
    FPrevKind = GetEffectiveKind();
    FPrevNativeStyle = GetEffectiveNativeStyle();
}

void TcxLookAndFeel::CheckChanged()
{
    TcxLookAndFeelValues mask;
    if (GetEffectiveKind() != FPrevKind) mask.Include(lfvKind);
    if (GetEffectiveNativeStyle() != FPrevNativeStyle) mask.Include(lfvNativeStyle);
    Changed(mask);
}

void TcxLookAndFeel::Changed(TcxLookAndFeelValues AChangedValues)
{
    if (AChangedValues.Empty() || FIsDestruction) return;
    // The caches are refreshed before the loop, because listeners work out their inherited values
    // from GetKind and GetNativeStyle of this object.
    FCurrentKind = GetEffectiveKind();
    FCurrentNativeStyle = GetEffectiveNativeStyle();
    // A listener that removes itself while told does not make the next one skipped.
    for (size_t i = 0; i < FChangeListenerList.size();) {
        const size_t count = FChangeListenerList.size();
        FChangeListenerList[i]->MasterLookAndFeelChanged(this, AChangedValues);
        if (FChangeListenerList.size() == count) ++i;
    }
    // Runs last, when the look-and-feels below already hold their new values.
    if (OnChanged) OnChanged(this, AChangedValues);
}

// ---- controller ------------------------------------------------------------------------------

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner)
{
    static const bool published = [] {
        using C = TcxLookAndFeelController;
        PublishEnum<C>("Kind", &C::GetKind, &C::SetKind, lfUltraFlat, kKindNames);
        PublishBool<C>("NativeStyle", &C::GetNativeStyle, &C::SetNativeStyle, false);
        return true;
    }();
    (void)published;
    // Registering is what counts the controller; the root keeps controller-made settings until the
    // last one unregisters.
    if (Root) Root->AddChangeListener(this);
}

TcxLookAndFeelController::~TcxLookAndFeelController()
{
    if (Root) Root->RemoveChangeListener(this);
}

TcxLookAndFeelKind TcxLookAndFeelController::GetKind() const
{
    // During a read the value just read is returned, although the root does not have it yet.
    if (IsLoading() && FReadValues.Contains(lfvKind)) return FReadKind;
    return Root ? Root->GetKind() : lfUltraFlat;
}

void TcxLookAndFeelController::SetKind(TcxLookAndFeelKind Value)
{
    // Nothing reaches the root while loading; the bit in FReadValues tells Loaded that the stream
    // really supplied a value.
    if (IsLoading()) {
        FReadValues.Include(lfvKind);
        FReadKind = Value;
        return;
    }
    if (Root) Root->SetKind(Value);
}

bool TcxLookAndFeelController::GetNativeStyle() const
{
    if (IsLoading() && FReadValues.Contains(lfvNativeStyle)) return FReadNativeStyle;
    return Root ? Root->GetNativeStyle() : false;
}

void TcxLookAndFeelController::SetNativeStyle(bool Value)
{
    if (IsLoading()) {
        FReadValues.Include(lfvNativeStyle);
        FReadNativeStyle = Value;
        return;
    }
    if (Root) Root->SetNativeStyle(Value);
}

void TcxLookAndFeelController::Loading()
{
    TComponent::Loading();
    // What a refused read left here is no part of this one.
    FReadValues = {};
}

void TcxLookAndFeelController::Loaded()
{
    // The base call comes first: as long as csLoading is set, the setters below would only store
    // the values again instead of passing them to the root.
    TComponent::Loaded();
    const TcxLookAndFeelValues read = FReadValues;
    FReadValues = {};
    // Only values found in the stream are applied, so a stream without Kind leaves the root's kind
    // as it is and unassigned if it was so.
    if (read.Contains(lfvKind)) SetKind(FReadKind);
    if (read.Contains(lfvNativeStyle)) SetNativeStyle(FReadNativeStyle);
}

// ---- start and end ----------------------------------------------------------------------------

void StartLookAndFeels()
{
    if (!Root) Root = TcxLookAndFeel::CreateRoot();
    // A form stream makes a controller by its class name.
    RegisterClass(ClassOf<TcxLookAndFeelController>());
}

void StopLookAndFeels()
{
    // Unregistered before the root goes, so that streams cannot make controllers by name once
    // there is no root to drive.
    UnRegisterClass(ClassOf<TcxLookAndFeelController>());
    delete Root;   // its listeners fall back to no master
    Root = nullptr;
    // Controllers that outlive the root find Root null in their destructors and do not count
    // themselves out, so the count is reset here for a later start.
    ControllerCount = 0;
}
