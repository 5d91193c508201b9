// The frame controller: settings pushed by name to the attached controls.
#include "ui/extra/lists/RzFrameController.h"

#include <algorithm>
#include <mutex>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "ui/extra/lists/RzListBox.h"
#include "ui/extra/lists/RzOldProps.h"

namespace {

const char* const kPropertyNames[] = {"Color",          "FocusColor",     "DisabledColor",  "ReadOnlyColor",
                                      "ReadOnlyColorOnFocus", "ParentColor", "FlatButtonColor", "FlatButtons",
                                      "FrameColor",     "FrameHotColor",  "FrameHotTrack",  "FrameHotStyle",
                                      "FrameSides",     "FrameStyle",     "FrameVisible",   "FramingPreference"};

uint32_t SidesMask(TSides s)
{
    uint32_t m = 0;
    for (TSide side : {sdLeft, sdTop, sdRight, sdBottom})
        if (s.Contains(side)) m |= 1u << side;
    return m;
}

TSides SidesOf(uint32_t m)
{
    TSides s;
    for (TSide side : {sdLeft, sdTop, sdRight, sdBottom})
        if (m & (1u << side)) s.Include(side);
    return s;
}

}  // namespace

void RegisterFramedListProperties()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using L = TRzCustomListBox;
        RegisterOrdProp<L, TColor>("Color", &L::GetColor, &L::SetColor);
        RegisterOrdProp<L, bool>("ParentColor", &L::GetParentColor, &L::SetParentColor);
        RegisterOrdProp<L, TColor>("FocusColor", &L::GetFocusColor, &L::SetFocusColor);
        RegisterOrdProp<L, TColor>("DisabledColor", &L::GetDisabledColor, &L::SetDisabledColor);
        RegisterOrdProp<L, TColor>("FrameColor", &L::GetFrameColor, &L::SetFrameColor);
        RegisterOrdProp<L, TColor>("FrameHotColor", &L::GetFrameHotColor, &L::SetFrameHotColor);
        RegisterOrdProp<L, bool>("FrameHotTrack", &L::GetFrameHotTrack, &L::SetFrameHotTrack);
        RegisterOrdProp<L, TFrameStyle>("FrameHotStyle", &L::GetFrameHotStyle, &L::SetFrameHotStyle);
        RegisterOrdProp<L, TFrameStyle>("FrameStyle", &L::GetFrameStyle, &L::SetFrameStyle);
        RegisterOrdProp<L, bool>("FrameVisible", &L::GetFrameVisible, &L::SetFrameVisible);
        RegisterOrdProp<L, TFramingPreference>("FramingPreference", &L::GetFramingPreference, &L::SetFramingPreference);
        RegisterOrdProp<L, TRzFrameControllerNotifications>("FrameControllerNotifications", &L::GetFrameControllerNotifications,
                           &L::SetFrameControllerNotifications);
        RegisterSetProp(
            "FrameSides", [](const TObject& O) { return dynamic_cast<const L*>(&O) != nullptr; },
            [](TObject& O) { return SidesMask(static_cast<L&>(O).GetFrameSides()); },
            [](TObject& O, uint32_t V) { static_cast<L&>(O).SetFrameSides(SidesOf(V)); });
    });
}

TRzFrameControllerNotifications NotificationsOf(TControl* Control)
{
    if (!IsPublishedProp(Control, "FrameControllerNotifications")) return fccAll;
    return static_cast<TRzFrameControllerNotifications>(GetOrdProp(Control, "FrameControllerNotifications"));
}

TRzFrameController::TRzFrameController(TComponent* AOwner) : TComponent(AOwner) { RegisterFramedListProperties(); }

// Attached controls hear of the removal through the free notification.
TRzFrameController::~TRzFrameController() = default;

void TRzFrameController::ApplyOne(TControl* Control, TRzFrameControllerProperty P, TRzFrameControllerNotifications Accepted)
{
    if (!(Accepted & (1u << P))) return;
    const char* name = kPropertyNames[P];
    if (!IsPublishedProp(Control, name)) return;
    int64_t v = 0;
    switch (P) {
    case fcpColor: v = FColor; break;
    case fcpFocusColor: v = FFocusColor; break;
    case fcpDisabledColor: v = FDisabledColor; break;
    case fcpReadOnlyColor: v = FReadOnlyColor; break;
    case fcpReadOnlyColorOnFocus: v = FReadOnlyColorOnFocus; break;
    case fcpParentColor: v = FParentColor; break;
    case fcpFlatButtonColor: v = FFlatButtonColor; break;
    case fcpFlatButtons: v = FFlatButtons; break;
    case fcpFrameColor: v = FFrameColor; break;
    case fcpFrameHotColor: v = FFrameHotColor; break;
    case fcpFrameHotTrack: v = FFrameHotTrack; break;
    case fcpFrameHotStyle: v = FFrameHotStyle; break;
    case fcpFrameSides: SetSetProp(Control, name, SidesMask(FFrameSides)); return;
    case fcpFrameStyle: v = FFrameStyle; break;
    case fcpFrameVisible: v = FFrameVisible; break;
    case fcpFramingPreference: v = FFramingPreference; break;
    case fcpAll: return;
    }
    SetOrdProp(Control, name, v);
}

void TRzFrameController::ApplyProperty(TControl* Control, TRzFrameControllerProperty Property)
{
    if (!Control) return;
    if (auto* framed = dynamic_cast<IFramedControl*>(Control)) {
        framed->FrameControllerChanged();
        return;
    }
    const TRzFrameControllerNotifications accepted = NotificationsOf(Control);
    if (Property != fcpAll) {
        ApplyOne(Control, Property, accepted);
        return;
    }
    ApplyOne(Control, fcpParentColor, accepted);
    if (!FParentColor) ApplyOne(Control, fcpColor, accepted);
    for (TRzFrameControllerProperty p :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
          fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle,
          fcpFrameVisible, fcpFramingPreference})
        ApplyOne(Control, p, accepted);
}

void TRzFrameController::ApplyToAll(TRzFrameControllerProperty Property)
{
    if (FUpdateCount > 0) return;
    for (TControl* c : std::vector<TControl*>(FControls)) ApplyProperty(c, Property);
}

void TRzFrameController::Attach(TControl* Control)
{
    if (!Control || std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return;
    FControls.push_back(Control);
    FreeNotification(Control);
    ApplyProperty(Control, fcpAll);
}

void TRzFrameController::Detach(TControl* Control)
{
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end()) return;
    FControls.erase(it);
    RemoveFreeNotification(Control);
}

void TRzFrameController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AComponent), FControls.end());
    if (AComponent != nullptr && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

void TRzFrameController::SetRegIniFile(TRzRegIniFile* Value)
{
    if (FRegIniFile == Value) return;
    if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
    FRegIniFile = Value;
    if (Value) Value->FreeNotification(this);
}

void TRzFrameController::ResumeUpdates()
{
    if (--FUpdateCount > 0) return;
    FUpdateCount = 0;
    ApplyToAll(fcpAll);
}

template <typename T> void TRzFrameController::Store(T& Field, const T& Value, TRzFrameControllerProperty Property)
{
    if (Field == Value) return;
    Field = Value;
    ApplyToAll(Property);
}

void TRzFrameController::SetColor(TColor Value)
{
    if (FColor == Value) return;
    if (FFocusColor == FColor) FFocusColor = Value;
    FColor = Value;
    FParentColor = false;
    ApplyToAll(fcpColor);
}

void TRzFrameController::SetParentColor(bool Value)
{
    if (FParentColor == Value) return;
    FParentColor = Value;
    ApplyToAll(fcpParentColor);
    if (!Value) ApplyToAll(fcpColor);
}

void TRzFrameController::SetFrameHotTrack(bool Value)
{
    if (FFrameHotTrack == Value) return;
    FFrameHotTrack = Value;
    if (Value) {
        SetFrameVisible(true);
        if (!GetComponentState().Contains(csLoading)) FFrameSides = AllSides();
    }
    ApplyToAll(fcpFrameHotTrack);
}

void TRzFrameController::SetFlatButtonColor(TColor Value) { Store(FFlatButtonColor, Value, fcpFlatButtonColor); }
void TRzFrameController::SetFlatButtons(bool Value) { Store(FFlatButtons, Value, fcpFlatButtons); }
void TRzFrameController::SetDisabledColor(TColor Value) { Store(FDisabledColor, Value, fcpDisabledColor); }
void TRzFrameController::SetReadOnlyColor(TColor Value) { Store(FReadOnlyColor, Value, fcpReadOnlyColor); }
void TRzFrameController::SetReadOnlyColorOnFocus(bool Value) { Store(FReadOnlyColorOnFocus, Value, fcpReadOnlyColorOnFocus); }
void TRzFrameController::SetFocusColor(TColor Value) { Store(FFocusColor, Value, fcpFocusColor); }
void TRzFrameController::SetFrameColor(TColor Value) { Store(FFrameColor, Value, fcpFrameColor); }
void TRzFrameController::SetFrameHotColor(TColor Value) { Store(FFrameHotColor, Value, fcpFrameHotColor); }
void TRzFrameController::SetFrameHotStyle(TFrameStyle Value) { Store(FFrameHotStyle, Value, fcpFrameHotStyle); }
void TRzFrameController::SetFrameSides(TSides Value) { Store(FFrameSides, Value, fcpFrameSides); }
void TRzFrameController::SetFrameStyle(TFrameStyle Value) { Store(FFrameStyle, Value, fcpFrameStyle); }
void TRzFrameController::SetFrameVisible(bool Value) { Store(FFrameVisible, Value, fcpFrameVisible); }
void TRzFrameController::SetFramingPreference(TFramingPreference Value)
{
    Store(FFramingPreference, Value, fcpFramingPreference);
}

void TRzFrameController::Assign(TPersistent* Source)
{
    auto* o = dynamic_cast<TRzFrameController*>(Source);
    if (!o) {
        TComponent::Assign(Source);
        return;
    }
    SuspendUpdates();
    FColor = o->FColor;
    FParentColor = o->FParentColor;
    FFlatButtonColor = o->FFlatButtonColor;
    FFlatButtons = o->FFlatButtons;
    FDisabledColor = o->FDisabledColor;
    FReadOnlyColor = o->FReadOnlyColor;
    FReadOnlyColorOnFocus = o->FReadOnlyColorOnFocus;
    FFocusColor = o->FFocusColor;
    FFrameColor = o->FFrameColor;
    FFrameHotColor = o->FFrameHotColor;
    FFrameHotTrack = o->FFrameHotTrack;
    FFrameHotStyle = o->FFrameHotStyle;
    FFrameSides = o->FFrameSides;
    FFrameStyle = o->FFrameStyle;
    FFrameVisible = o->FFrameVisible;
    FFramingPreference = o->FFramingPreference;
    ResumeUpdates();
}

void TRzFrameController::DefineProperties(TFiler* Filer)
{
    TComponent::DefineProperties(Filer);
    DefineOldFrameProperties(Filer, {[this](bool V) { SetFrameHotTrack(V); }, [this](TFrameStyle V) { SetFrameStyle(V); },
                                     [this](TFrameStyle V) { SetFrameHotStyle(V); }});
}

void TRzFrameController::Loaded()
{
    TComponent::Loaded();
    ApplyToAll(fcpAll);
}
