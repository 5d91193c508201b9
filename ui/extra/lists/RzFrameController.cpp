// The frame controller: settings pushed by name to the attached controls.
#include "ui/extra/lists/RzFrameController.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/Controls.h"
#include "ui/extra/lists/RzListBox.h"
#include "ui/extra/lists/RzOldProps.h"

namespace {

// Holds one set of colour and frame settings and writes them by property name into the attached
// controls. A setter that sees a new value stores it and calls ApplyToAll, which goes through
// ApplyProperty for each control and ApplyOne for each setting. Pushes are dropped while updates
// are suspended, and the last ResumeUpdates makes up for them with a full push. The table below is
// indexed by TRzFrameControllerProperty, so its order must follow that enum.
const char* const kPropertyNames[] = {"Color",          "FocusColor",     "DisabledColor",  "ReadOnlyColor",
                                      "ReadOnlyColorOnFocus", "ParentColor", "FlatButtonColor", "FlatButtons",
                                      "FrameColor",     "FrameHotColor",  "FrameHotTrack",  "FrameHotStyle",
                                      "FrameSides",     "FrameStyle",     "FrameVisible",   "FramingPreference"};

uint32_t SidesMask(TSides s) { return static_cast<uint32_t>(s.ToInt()); }

// What a form stream keeps of a controller and of its storage, with the
// defaults a new one starts with.
void PublishFrameController()
{
    using C = TRzFrameController;
    // The colour is the parent's while ParentColor is set.
    PublishOrd<C>("Color", &C::GetColor, &C::SetColor, clWindow).Stored = [](TObject& O) {
        // Setting Color turns ParentColor off, so a stream holding both would depend on the order
        // they are read in.
        return !static_cast<C&>(O).GetParentColor();
    };
    PublishBool<C>("ParentColor", &C::GetParentColor, &C::SetParentColor, false);
    PublishOrd<C>("FlatButtonColor", &C::GetFlatButtonColor, &C::SetFlatButtonColor, clBtnFace);
    PublishBool<C>("FlatButtons", &C::GetFlatButtons, &C::SetFlatButtons, true);
    PublishOrd<C>("DisabledColor", &C::GetDisabledColor, &C::SetDisabledColor, clBtnFace);
    PublishOrd<C>("ReadOnlyColor", &C::GetReadOnlyColor, &C::SetReadOnlyColor, clInfoBk);
    PublishBool<C>("ReadOnlyColorOnFocus", &C::GetReadOnlyColorOnFocus, &C::SetReadOnlyColorOnFocus, false);
    PublishOrd<C>("FocusColor", &C::GetFocusColor, &C::SetFocusColor, clWindow);
    PublishOrd<C>("FrameColor", &C::GetFrameColor, &C::SetFrameColor, clBtnShadow);
    PublishOrd<C>("FrameHotColor", &C::GetFrameHotColor, &C::SetFrameHotColor, clBtnShadow);
    PublishBool<C>("FrameHotTrack", &C::GetFrameHotTrack, &C::SetFrameHotTrack, false);
    PublishEnum<C>("FrameHotStyle", &C::GetFrameHotStyle, &C::SetFrameHotStyle, fsFlatBold, kFrameStyleNames);
    PublishSet<C>("FrameSides", &C::GetFrameSides, &C::SetFrameSides, AllSides(), kSideNames);
    PublishEnum<C>("FrameStyle", &C::GetFrameStyle, &C::SetFrameStyle, fsFlat, kFrameStyleNames);
    // Hot tracking read back shows the frame: a frame hidden beside it is kept.
    TPropInfo& visible = PublishBool<C>("FrameVisible", &C::GetFrameVisible, &C::SetFrameVisible, false);
    // Reading FrameHotTrack as true turns FrameVisible on. A false FrameVisible beside it must
    // therefore be written out, though it is also the starting value, or the frame would come back
    // visible.
    visible.HasDefault = false;
    visible.Stored = [](TObject& O) {
        auto& c = static_cast<C&>(O);
        return c.GetFrameVisible() || c.GetFrameHotTrack();
    };
    PublishEnum<C>("FramingPreference", &C::GetFramingPreference, &C::SetFramingPreference, fpXPThemes,
                   kFramingPreferenceNames);
    PublishReference<C, TRzRegIniFile>("RegIniFile", &C::GetRegIniFile, &C::SetRegIniFile);

    using R = TRzRegIniFile;
    // Each list of names follows the order of its enum in the header, since a value is matched to
    // its name by position.
    static const TEnumNames pathTypes = {"ptIniFile", "ptRegistry"};
    static const TEnumNames regKeys = {"hkeyClassesRoot",     "hkeyCurrentUser",   "hkeyLocalMachine", "hkeyUsers",
                                       "hkeyPerformanceData", "hkeyCurrentConfig", "hkeyDynData"};
    static const TEnumNames access = {"keyQueryValue", "keySetValue", "keyCreateSubKey", "keyEnumerateSubKeys",
                                      "keyNotify",     "keyCreateLink", "keyRead",       "keyWrite",
                                      "keyExecute",    "keyAllAccess"};
    PublishStr<R>("Path", &R::GetPath, &R::SetPath);
    PublishEnum<R>("PathType", &R::GetPathType, &R::SetPathType, ptIniFile, pathTypes);
    PublishEnum<R>("RegKey", &R::GetRegKey, &R::SetRegKey, hkeyCurrentUser, regKeys);
    PublishSet<R>("RegAccess", &R::GetRegAccess, &R::SetRegAccess, TRzRegAccess{keyAllAccess}, access);
}

}  // namespace

// Same order as TRzFrameControllerProperty, without fcpAll, which has no bit in a notification
// set.
const TEnumNames kFrameControllerPropertyNames = {
    "fcpColor",      "fcpFocusColor",    "fcpDisabledColor", "fcpReadOnlyColor",  "fcpReadOnlyColorOnFocus",
    "fcpParentColor", "fcpFlatButtonColor", "fcpFlatButtons", "fcpFrameColor",     "fcpFrameHotColor",
    "fcpFrameHotTrack", "fcpFrameHotStyle", "fcpFrameSides",  "fcpFrameStyle",     "fcpFrameVisible",
    "fcpFramingPreference"};
const TEnumNames kFrameStyleNames = {"fsNone",       "fsFlat",   "fsGroove",   "fsBump",   "fsLowered", "fsButtonDown",
                                     "fsRaised",     "fsButtonUp", "fsStatus", "fsPopup",  "fsFlatBold"};
const TEnumNames kSideNames = {"sdLeft", "sdTop", "sdRight", "sdBottom"};
const TEnumNames kFramingPreferenceNames = {"fpCustomFraming", "fpXPThemes"};

TRzFrameControllerNotifications NotificationsOf(TControl* Control)
{
    // A control that does not publish a set has no way to refuse settings, so it is offered all
    // sixteen.
    if (!IsPublishedProp(Control, "FrameControllerNotifications")) return fccAll;
    return static_cast<TRzFrameControllerNotifications>(GetSetProp(Control, "FrameControllerNotifications"));
}

TRzFrameController::TRzFrameController(TComponent* AOwner) : TComponent(AOwner)
{
    // The static makes the registration run once, when the first controller is constructed; later
    // ones skip it. TRzRegIniFile's properties are registered by the same call.
    static const bool published = (PublishFrameController(), true);
    (void)published;
}

// Attached controls hear of the removal through the free notification.
TRzFrameController::~TRzFrameController() = default;

void TRzFrameController::ApplyOne(TControl* Control, TRzFrameControllerProperty P, TRzFrameControllerNotifications Accepted)
{
    // Bit P decides: fcpFrameColor is 8, so it is tested with 0x100. fcpAll is 16, beyond the
    // sixteen bits of the set, so it leaves here and never indexes the name table.
    if (!(Accepted & (1u << P))) return;
    const char* name = kPropertyNames[P];
    // Control classes differ in which settings they publish; one that a control lacks is passed
    // over.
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
    // A set is written as a bit mask through its own call, so this case returns instead of joining
    // the ordinal write at the end.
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
    // Such a control gets one call and fetches what it wants itself. Its notification set is not
    // consulted, and a full push is still a single call.
    if (auto* framed = dynamic_cast<IFramedControl*>(Control)) {
        framed->FrameControllerChanged();
        return;
    }
    const TRzFrameControllerNotifications accepted = NotificationsOf(Control);
    if (Property != fcpAll) {
        ApplyOne(Control, Property, accepted);
        return;
    }
    // ParentColor goes first, and Color follows only when it is off, so that a control following
    // its parent is not given a colour of its own.
    ApplyOne(Control, fcpParentColor, accepted);
    if (!FParentColor) ApplyOne(Control, fcpColor, accepted);
    // FrameHotTrack comes before FrameSides and FrameVisible. A control whose hot-track setter
    // changes those two, as SetFrameHotTrack does here, still ends with the controller's values.
    for (TRzFrameControllerProperty p :
         {fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpFocusColor, fcpFlatButtonColor, fcpFlatButtons,
          fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle, fcpFrameSides, fcpFrameStyle,
          fcpFrameVisible, fcpFramingPreference})
        ApplyOne(Control, p, accepted);
}

void TRzFrameController::ApplyToAll(TRzFrameControllerProperty Property)
{
    // A suspended push is not queued; ResumeUpdates sends everything instead.
    if (FUpdateCount > 0) return;
    // Works on a copy of the list, because a control's reaction to a new value may attach or
    // detach controls and so change FControls during the loop.
    for (TControl* c : std::vector<TControl*>(FControls)) ApplyProperty(c, Property);
}

void TRzFrameController::Attach(TControl* Control)
{
    // Null and controls already in the list are ignored, so each control appears at most once.
    if (!Control || std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return;
    FControls.push_back(Control);
    FreeNotification(Control);
    // Calls ApplyProperty directly, so a control attached while updates are suspended still
    // receives the full set at once.
    ApplyProperty(Control, fcpAll);
}

void TRzFrameController::Detach(TControl* Control)
{
    // A control that is not attached, or null, is not found and nothing happens. One that is
    // detached keeps the values last pushed to it.
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    if (it == FControls.end()) return;
    FControls.erase(it);
    RemoveFreeNotification(Control);
}

void TRzFrameController::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Runs for any component being removed; one that is not in the list changes nothing. Only
    // addresses are compared, so the dying control is not touched.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AComponent), FControls.end());
    if (AComponent != nullptr && AComponent == FRegIniFile) FRegIniFile = nullptr;
}

void TRzFrameController::SetRegIniFile(TRzRegIniFile* Value)
{
    if (FRegIniFile == Value) return;
    // The old storage's notification is withdrawn before the new one is asked for. Either pointer
    // may be null, and the controls are not involved.
    if (FRegIniFile) FRegIniFile->RemoveFreeNotification(this);
    FRegIniFile = Value;
    if (Value) Value->FreeNotification(this);
}

void TRzFrameController::ResumeUpdates()
{
    // Suspensions nest: after two, the first resume goes from 2 to 1 and returns, the second
    // reaches 0 and pushes. A resume without a suspend is set back to 0 and still pushes
    // everything.
    if (--FUpdateCount > 0) return;
    FUpdateCount = 0;
    ApplyToAll(fcpAll);
}

// Common path of the plain setters: an unchanged value causes no push, a changed one pushes just
// its own property.
template <typename T> void TRzFrameController::Store(T& Field, const T& Value, TRzFrameControllerProperty Property)
{
    if (Field == Value) return;
    Field = Value;
    ApplyToAll(Property);
}

void TRzFrameController::SetColor(TColor Value)
{
    if (FColor == Value) return;
    // The focus colour follows as long as it equals the old colour; once set apart it stays. With
    // both at clWindow, setting clInfoBk changes both. The comparison needs the old FColor, so it
    // comes before the assignment.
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
    // While ParentColor was on the colour was held back, so the controls are given it again now.
    if (!Value) ApplyToAll(fcpColor);
}

void TRzFrameController::SetFrameHotTrack(bool Value)
{
    if (FFrameHotTrack == Value) return;
    FFrameHotTrack = Value;
    if (Value) {
        // Hot tracking needs a frame to show, so turning it on makes the frame visible; turning it
        // off does not hide the frame again.
        SetFrameVisible(true);
        // During loading the sides are left alone, so that those read from the form survive.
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
    // Fields are copied directly because the setters affect one another: SetColor would clear
    // ParentColor and SetFrameHotTrack would show the frame. The controls see a single push at the
    // end, or later if the caller has suspended updates too. The attached controls and RegIniFile
    // are not copied.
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
    // Old values pass through the ordinary setters, so an old hot-tracking flag also makes the
    // frame visible.
    DefineOldFrameProperties(Filer, {[this](bool V) { SetFrameHotTrack(V); }, [this](TFrameStyle V) { SetFrameStyle(V); },
                                     [this](TFrameStyle V) { SetFrameHotStyle(V); }});
}

void TRzFrameController::Loaded()
{
    TComponent::Loaded();
    // A full push once everything is read gives the controls the final values in ApplyProperty's
    // order, whatever order the stream set them in.
    ApplyToAll(fcpAll);
}
