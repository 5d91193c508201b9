/*
 * Implements the settings objects behind editors, with their buttons, alignment and marks of which
 * values were assigned. Most setters change a field and call Changed, which stays silent while
 * updates are locked and otherwise calls OnPropertiesChanged. An unassigned ReadOnly or horizontal
 * alignment is answered by the default values provider when there is one. Two static maps record
 * which settings have used which provider, so that either side can be destroyed first. What form
 * streams store is described once, before the first settings object is built.
 */
#include "ui/foundation/cxEditProperties.h"

#include <algorithm>
#include <cassert>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/controls/Forms.h"
#include "platform/win/Input.h"
#include "ui/data/cxDataConsts.h"
#include "ui/data/cxVariants.h"
#include "ui/foundation/cxEditRepository.h"
#include "ui/foundation/cxEditUtils.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// Every properties object alive, each with its place in the list: a grid of
// thousands of rows frees as many, and none may cost a search.
struct TLiveProperties {
    std::vector<TcxCustomEditProperties*> List;
    std::unordered_map<const TcxCustomEditProperties*, size_t> Place;

    // P must not be listed yet: emplace would keep the old index while the vector grew, and the
    // two would no longer match.
    void Add(TcxCustomEditProperties* P)
    {
        Place.emplace(P, List.size());
        List.push_back(P);
    }
    // The last entry fills the gap, which avoids shifting but loses the order: removing A from A,
    // B, C leaves C, B. An object that is not listed is ignored.
    void Remove(const TcxCustomEditProperties* P)
    {
        auto It = Place.find(P);
        if (It == Place.end()) return;
        const size_t At = It->second;
        Place.erase(It);
        if (At + 1 != List.size()) {
            List[At] = List.back();
            Place[List[At]] = At;
        }
        List.pop_back();
        assert(Place.size() == List.size());
    }
};

// A static inside a function is built at its first use, so settings made during static
// initialization find the list ready.
TLiveProperties& Live()
{
    static TLiveProperties Properties;
    return Properties;
}

const std::vector<TcxCustomEditProperties*>& LiveList() { return Live().List; }

// The properties that use each default values provider, so that a provider
// going away tells its own users without looking at everyone else's. A use
// stays recorded when the properties move to another provider: settings
// shared by several columns move between the columns' providers for nearly
// every cell a grid lays out, and recording each move anew cost two
// allocations a cell. A provider going away tells only the users still on it.
std::unordered_map<const IcxEditDefaultValuesProvider*, std::unordered_set<TcxCustomEditProperties*>>& ProviderUsers()
{
    static std::unordered_map<const IcxEditDefaultValuesProvider*, std::unordered_set<TcxCustomEditProperties*>> Users;
    return Users;
}

// The other side: the providers each properties object is recorded with.
std::unordered_map<const TcxCustomEditProperties*, std::vector<const IcxEditDefaultValuesProvider*>>& UsedProviders()
{
    static std::unordered_map<const TcxCustomEditProperties*, std::vector<const IcxEditDefaultValuesProvider*>> Used;
    return Used;
}

void ChangeProviderUse(TcxCustomEditProperties* P, const IcxEditDefaultValuesProvider* From,
                       const IcxEditDefaultValuesProvider* To)
{
    // The use of From is left in place, also when To is null. A record therefore means that P has
    // used the provider at some time, and ReleaseUsers has to check whether it still does.
    if (From == To || !To) return;
    std::vector<const IcxEditDefaultValuesProvider*>& Used = UsedProviders()[P];
    if (std::find(Used.begin(), Used.end(), To) != Used.end()) return;
    Used.push_back(To);
    ProviderUsers()[To].insert(P);
}

// Properties going away leave every provider they are recorded with.
void ForgetProviderUses(const TcxCustomEditProperties* P)
{
    auto& All = UsedProviders();
    auto It = All.find(P);
    if (It == All.end()) return;
    auto& Users = ProviderUsers();
    // A provider in the middle of ReleaseUsers has already taken its entry out of the map, so a
    // missing entry is normal here. Sets that become empty are removed, so the map keeps no key
    // for a provider without users.
    for (const IcxEditDefaultValuesProvider* Provider : It->second) {
        auto Entry = Users.find(Provider);
        if (Entry == Users.end()) continue;
        Entry->second.erase(const_cast<TcxCustomEditProperties*>(P));
        if (Entry->second.empty()) Users.erase(Entry);
    }
    All.erase(It);
}

// Takes Provider off P's record; false when P is no longer alive or no longer
// recorded with it.
bool DropProviderUse(const TcxCustomEditProperties* P, const IcxEditDefaultValuesProvider* Provider)
{
    auto& All = UsedProviders();
    auto It = All.find(P);
    if (It == All.end()) return false;
    auto& Used = It->second;
    auto At = std::find(Used.begin(), Used.end(), Provider);
    if (At == Used.end()) return false;
    Used.erase(At);
    if (Used.empty()) All.erase(It);
    return true;
}

// Whether properties owned by this object tell it at once when their provider
// changes: an editor does, shared settings wait for their users. The answer
// depends only on the owner's class, and asking the cast for every cell a
// grid lays out cost more than the rest of the change.
bool OwnerValidates(TPersistent* Owner)
{
    // Null is answered first because typeid applied through a null pointer throws.
    if (!Owner) return false;
    static std::unordered_map<std::type_index, bool> Known;
    const std::type_index Kind(typeid(*Owner));
    auto It = Known.find(Kind);
    if (It == Known.end()) It = Known.emplace(Kind, dynamic_cast<IcxEditValidation*>(Owner) != nullptr).first;
    return It->second;
}

std::unique_ptr<TcxRegisteredClasses>& Registry()
{
    static std::unique_ptr<TcxRegisteredClasses> Classes;
    return Classes;
}

}  // namespace

const std::vector<TcxCustomEditProperties*>& LiveEditProperties()
{
    return LiveList();
}

TcxRegisteredClasses* GetRegisteredEditProperties()
{
    // Built on first request and kept until StopEditPropertiesUnit; a request after that builds a
    // new, empty one.
    if (!Registry()) {
        Registry() = std::make_unique<TcxRegisteredClasses>(false);
        Registry()->SetSorted(true);
    }
    return Registry().get();
}

// ---- the default values provider --------------------------------------------------------

TcxCustomEditDefaultValuesProvider::TcxCustomEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxInterfacedPersistent(AOwner)
{
}

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider()
{
    ReleaseUsers();
}

void TcxCustomEditDefaultValuesProvider::ReleaseUsers()
{
    auto& All = ProviderUsers();
    // Both maps are keyed by the interface pointer, which can differ from the address of the
    // object itself, so the cast must be the same here as where the use was recorded.
    auto It = All.find(static_cast<IcxEditDefaultValuesProvider*>(this));
    if (It == All.end()) return;
    // Taken out first: a user may go away while it lets go.
    const std::unordered_set<TcxCustomEditProperties*> Users = std::move(It->second);
    All.erase(It);
    const IcxEditDefaultValuesProvider* Self = static_cast<IcxEditDefaultValuesProvider*>(this);
    for (TcxCustomEditProperties* Properties : Users) {
        // A user told before may have freed this one: it has left the record.
        if (!DropProviderUse(Properties, Self)) continue;
        // A user that has moved to another provider since is taken off the record but not told.
        if (Properties->GetDefaultValuesProvider() == Self) Properties->DefaultValuesProviderDestroyed();
    }
}

// ---- buttons ----------------------------------------------------------------------------

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection)
{
    // The new item is already counted, so a count of 1 means the first button. It becomes the
    // default when added in the designer, but not while a form is loading, where the stream
    // supplies the value. The field is set directly and reports nothing.
    if (Collection && Collection->GetCount() == 1) {
        TComponent* Owner = FindOwnerComponent(Collection);
        if (Owner && Owner->GetComponentState().Contains(csDesigning) &&
            !Owner->GetComponentState().Contains(csLoading))
            FDefault = true;
    }
}

TcxEditButton::~TcxEditButton() = default;

void TcxEditButton::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxEditButton*>(Source);
    if (!Other) {
        TCollectionItem::Assign(Source);
        return;
    }
    // One collection update spans all the setters, so the owner hears of the copy once, at the
    // end, and also if one of them throws.
    TCollection* Owner = GetCollection();
    if (Owner) Owner->BeginUpdate();
    auto End = guard::on_exit([&] {
        if (Owner) Owner->EndUpdate();
    });
    SetCaption(Other->FCaption);
    // Must follow SetCaption, which derives the visible caption anew and would overwrite the
    // copied one.
    FVisibleCaption = Other->FVisibleCaption;
    SetDefault(Other->FDefault);
    SetEnabled(Other->FEnabled);
    SetGlyph(Other->FGlyph.get());
    SetKind(Other->FKind);
    SetLeftAlignment(Other->FLeftAlignment);
    SetStretchable(Other->FStretchable);
    SetTextColor(Other->FTextColor);
    SetVisible(Other->FVisible);
    SetWidth(Other->FWidth);
}

void TcxEditButton::SetCaption(const String& Value)
{
    if (FCaption == Value) return;
    FCaption = Value;
    FVisibleCaption = StripAccelerators(Value);
    Changed();
}

void TcxEditButton::SetDefault(bool Value)
{
    if (FDefault == Value) return;
    // Keeps at most one default button in the collection. The others are cleared through the
    // field, without a report for each; the single report below is made for the whole collection
    // because several items may have changed.
    if (Value) {
        if (auto* Buttons = dynamic_cast<TcxEditButtons*>(GetCollection()))
            for (int i = 0; i < Buttons->GetCount(); ++i) Buttons->GetItem(i)->FDefault = false;
    }
    FDefault = Value;
    TCollectionItem::Changed(true);
}

void TcxEditButton::SetEnabled(bool Value)
{
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed();
}

// Reading creates an empty bitmap when there is none. Code that must not cause that asks
// GlyphOrNil, as the stream description does. The handler turns later edits of the bitmap into
// changes of the button.
TBitmap* TcxEditButton::GetGlyph()
{
    if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject*) { Changed(); };
    return FGlyph.get();
}

// The picture is copied, so Value stays with the caller. Null frees the button's own bitmap, and
// pointers got from GetGlyph before are then invalid.
void TcxEditButton::SetGlyph(TBitmap* Value)
{
    if (Value)
        GetGlyph()->Assign(Value);
    else
        FGlyph.reset();
    Changed();
}

void TcxEditButton::SetKind(TcxEditButtonKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    Changed();
}

void TcxEditButton::SetLeftAlignment(bool Value)
{
    if (FLeftAlignment == Value) return;
    FLeftAlignment = Value;
    Changed();
}

void TcxEditButton::SetStretchable(bool Value)
{
    if (FStretchable == Value) return;
    FStretchable = Value;
    Changed();
}

void TcxEditButton::SetVisible(bool Value)
{
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

void TcxEditButton::SetWidth(int Value)
{
    // A negative width is ignored without a report, and the old width stays.
    if (Value < 0 || FWidth == Value) return;
    FWidth = Value;
    Changed();
}

void TcxEditButton::SetTextColor(TColor Value)
{
    if (FTextColor == Value) return;
    FTextColor = Value;
    Changed();
}

TcxEditButtons::TcxEditButtons(TPersistent* AOwner) : TCollection(ItemClassOf<TcxEditButton>()), FOwner(AOwner) {}

TcxEditButtons::~TcxEditButtons()
{
    // Clearing can report a change, which would call into an owner that is being destroyed itself;
    // the handler is therefore removed first.
    OnChange = nullptr;
    Clear();
}

int TcxEditButtons::GetVisibleCount() const
{
    int Count = 0;
    for (int i = 0; i < GetCount(); ++i) Count += GetItem(i)->GetVisible() ? 1 : 0;
    return Count;
}

void TcxEditButtons::Update(TCollectionItem*)
{
    // The item is not passed on, so the listener learns that something in the collection changed
    // but not what.
    if (OnChange) OnChange(this);
}

// ---- alignment and assigned values ------------------------------------------------------

void TcxEditAlignment::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxEditAlignment*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    // The mark is copied along with the value, so an alignment left open in the source stays open
    // here. The change is reported even when nothing differs.
    FVert = Other->FVert;
    FHorz = Other->FHorz;
    FIsHorzAssigned = Other->FIsHorzAssigned;
    DoChanged();
}

void TcxEditAlignment::SetHorz(TAlignment Value)
{
    // Setting the value already held still counts while it is unassigned: the mark makes it
    // outrank the provider's default from then on.
    if (FIsHorzAssigned && FHorz == Value) return;
    FIsHorzAssigned = true;
    FHorz = Value;
    DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value)
{
    if (FVert == Value) return;
    FVert = Value;
    DoChanged();
}

void TcxEditAlignment::ResetToDefaults()
{
    // Just the mark is cleared; FHorz and FVert keep their values. GetAlignment relies on this to
    // show a default to readers while leaving it unassigned.
    FIsHorzAssigned = false;
    DoChanged();
}

void TcxEditAlignment::DoChanged()
{
    if (OnChanged) OnChanged(this);
}

// FReadOnly in this class tells whether ReadOnly was assigned on the settings, not whether they
// are read-only; that value is the settings' own FReadOnly. Copying reports nothing, unlike
// SetReadOnly.
void TcxCustomEditPropertiesValues::Assign(TPersistent* Source)
{
    if (auto* Other = dynamic_cast<TcxCustomEditPropertiesValues*>(Source))
        FReadOnly = Other->FReadOnly;
    else
        TPersistent::Assign(Source);
}

void TcxCustomEditPropertiesValues::RestoreDefaults()
{
    SetReadOnly(false);
}

void TcxCustomEditPropertiesValues::SetReadOnly(bool Value)
{
    if (FReadOnly == Value) return;
    FReadOnly = Value;
    Changed();
}

TcxCustomEditProperties* TcxCustomEditPropertiesValues::GetProperties() const
{
    // Null when the owner is of another class; the update and change calls below then do nothing.
    return dynamic_cast<TcxCustomEditProperties*>(FOwner);
}

void TcxCustomEditPropertiesValues::BeginUpdate()
{
    if (auto* P = GetProperties()) P->BeginUpdate();
}

void TcxCustomEditPropertiesValues::EndUpdate()
{
    if (auto* P = GetProperties()) P->EndUpdate(true);
}

void TcxCustomEditPropertiesValues::Changed()
{
    if (auto* P = GetProperties()) P->Changed();
}

bool TcxCustomEditPropertiesValues::IsPropertyPublished(const String& Name)
{
    // What the settings' own class offers to streams.
    return GetPropInfo(FOwner, Name) != nullptr;
}

// ---- the properties ---------------------------------------------------------------------

namespace {

const TEnumNames kHorzAlignmentNames = {"taLeftJustify", "taRightJustify", "taCenter"};
const TEnumNames kVertAlignmentNames = {"taTopJustify", "taBottomJustify", "taVCenter"};
const TEnumNames kEditButtonKindNames = {"bkEllipsis", "bkDown", "bkGlyph", "bkText"};

// What an editor's settings store in a form stream, described once before
// the first settings are made.
void PublishEditProperties()
{
    // The initializer of a static runs once, at the first call, so constructing further settings
    // does not publish again.
    static const bool published = [] {
        using A = TcxEditAlignment;
        // Stored whenever it was assigned, the usual left included: a
        // provider's default would stand in for it otherwise.
        TPropInfo& horz =
            PublishEnum<A>("Horz", &A::GetHorz, &A::SetHorz, cxEditDefaultHorzAlignment, kHorzAlignmentNames);
        horz.HasDefault = false;
        horz.Stored = [](TObject& O) { return static_cast<A&>(O).HorzIsStored(); };
        PublishEnum<A>("Vert", &A::GetVert, &A::SetVert, cxEditDefaultVertAlignment, kVertAlignmentNames);
        using V = TcxCustomEditPropertiesValues;
        PublishBool<V>("ReadOnly", &V::GetReadOnly, &V::SetReadOnly, false);
        using B = TcxEditButton;
        PublishStr<B>("Caption", &B::GetCaption, &B::SetCaption);
        PublishBool<B>("Default", &B::GetDefault, &B::SetDefault, false);
        PublishBool<B>("Enabled", &B::GetEnabled, &B::SetEnabled, true);
        // Made on first reading: a button without a picture stores none.
        PublishObject<B>("Glyph", &B::GetGlyph).Stored = [](TObject& O) {
            TBitmap* glyph = static_cast<B&>(O).GlyphOrNil();
            return glyph && !glyph->GetEmpty();
        };
        PublishEnum<B>("Kind", &B::GetKind, &B::SetKind, bkDown, kEditButtonKindNames);
        PublishBool<B>("LeftAlignment", &B::GetLeftAlignment, &B::SetLeftAlignment, false);
        PublishBool<B>("Stretchable", &B::GetStretchable, &B::SetStretchable, true);
        PublishBool<B>("Visible", &B::GetVisible, &B::SetVisible, true);
        PublishOrd<B>("Width", &B::GetWidth, &B::SetWidth, 0);
        using P = TcxCustomEditProperties;
        PublishObject<P>("Alignment", &P::GetAlignment).Stored = [](TObject& O) {
            return static_cast<P&>(O).AlignmentIsStored();
        };
        PublishObject<P>("AssignedValues", &P::GetAssignedValues);
        PublishBool<P>("AutoSelect", &P::GetAutoSelect, &P::SetAutoSelect, true);
        // BeepOnError and the others published with PublishField are plain fields. Writing them
        // calls no setter, so it reports no change, whether it comes from code or from a stream.
        PublishField<P>("BeepOnError", &P::BeepOnError, false);
        PublishField<P>("ClearKey", &P::ClearKey, TShortCut(0));
        PublishField<P>("ClickKey", &P::ClickKey, TShortCut(16397));
        PublishField<P>("ImmediatePost", &P::ImmediatePost, false);
        // Stored whenever it was assigned, False included: the provider's
        // answer would stand in for it otherwise.
        TPropInfo& readOnly = PublishBool<P>("ReadOnly", &P::GetReadOnly, &P::SetReadOnly, false);
        readOnly.HasDefault = false;
        readOnly.Stored = [](TObject& O) { return static_cast<P&>(O).ReadOnlyIsStored(); };
        PublishBool<P>("Transparent", &P::GetTransparent, &P::SetTransparent, false);
        // The starting value comes from DefaultUseLeftAlignmentOnEditing in the constructor, so
        // whether to store it is decided by a function and not by comparison with the fixed value
        // given here.
        TPropInfo& leftAlignment = PublishBool<P>("UseLeftAlignmentOnEditing", &P::GetUseLeftAlignmentOnEditing,
                                                  &P::SetUseLeftAlignmentOnEditing, true);
        leftAlignment.HasDefault = false;
        leftAlignment.Stored = [](TObject& O) { return static_cast<P&>(O).UseLeftAlignmentOnEditingIsStored(); };
        PublishField<P>("UseMouseWheel", &P::UseMouseWheel, true);
        PublishField<P>("ValidateOnEnter", &P::ValidateOnEnter, false);
        return true;
    }();
    (void)published;
}

}  // namespace

// FInnerAlignment holds what was really set, while FAlignment is the copy GetAlignment hands out
// with defaults filled in. Just FAlignment gets a change handler, so writing to the inner one is
// silent and its callers report for themselves. The handlers capture this object, which owns the
// parts they are attached to.
TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner), FOwner(AOwner)
{
    PublishEditProperties();
    Live().Add(this);
    FFreeNotificator = std::make_unique<TcxFreeNotificator>(nullptr);
    FFreeNotificator->OnFreeNotification = [this](TComponent* Sender) { FreeNotification(Sender); };
    FAlignment = std::make_unique<TcxEditAlignment>(this);
    FAlignment->OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
    FAssignedValues.reset(CreateAs<TcxCustomEditPropertiesValues>(GetAssignedValuesClass(), this));
    FButtons = std::make_unique<TcxEditButtons>(this);
    FButtons->OnChange = [this](TObject* Sender) { ButtonsChanged(Sender); };
    FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
    FInnerAlignment = std::make_unique<TcxEditAlignment>(this);
}

// Builds a values object of the class GetAssignedValuesClass names at this moment and carries the
// ReadOnly mark over. The old object is replaced after the copy, so pointers to it do not survive
// the call.
void TcxCustomEditProperties::RecreateAssignedValues()
{
    std::unique_ptr<TcxCustomEditPropertiesValues> values(
        CreateAs<TcxCustomEditPropertiesValues>(GetAssignedValuesClass(), this));
    // The base's own copy: no change is reported while a constructor runs.
    values->TcxCustomEditPropertiesValues::Assign(FAssignedValues.get());
    FAssignedValues = std::move(values);
}

TcxCustomEditProperties::~TcxCustomEditProperties()
{
    // Leaving the provider maps comes first, so that a provider destroyed later does not reach for
    // this object.
    ForgetProviderUses(this);
    FDefaultValuesProvider = nullptr;
    FButtons.reset();
    FInnerAlignment.reset();
    FAssignedValues.reset();
    FAlignment.reset();
    FFreeNotificator.reset();
    Live().Remove(this);
}

void TcxCustomEditProperties::Assign(TPersistent* Source)
{
    auto* Other = dynamic_cast<TcxCustomEditProperties*>(Source);
    if (!Other) {
        TcxInterfacedPersistent::Assign(Source);
        return;
    }
    // Ends in one report, made even if nothing differed. OnPropertiesChanged is not copied below:
    // each settings object keeps its own listener, which is the one told here.
    BeginUpdate();
    auto End = guard::on_exit([&] { EndUpdate(true); });
    SetAutoSelect(Other->FAutoSelect);
    FButtons->Assign(Other->FButtons.get());
    SetButtonsViewStyle(Other->FButtonsViewStyle);
    BeepOnError = Other->BeepOnError;
    ClearKey = Other->ClearKey;
    ClickKey = Other->ClickKey;
    SetUseLeftAlignmentOnEditing(Other->FUseLeftAlignmentOnEditing);
    // The use is recorded along with the new field value. A provider that did not know this object
    // could not tell it when going away, and the pointer would be left dangling.
    ChangeProviderUse(this, FDefaultValuesProvider, Other->FDefaultValuesProvider);
    FDefaultValuesProvider = Other->FDefaultValuesProvider;
    SetAlignment(Other->GetAlignment());
    // Cleared first, so that a ReadOnly left unassigned in the source ends up unassigned here and
    // the provider goes on deciding it. SetReadOnly sets the mark again when the source had a
    // value of its own.
    FAssignedValues->SetReadOnly(false);
    if (Other->FAssignedValues->GetReadOnly()) SetReadOnly(Other->FReadOnly);
    ImmediatePost = Other->ImmediatePost;
    SetTransparent(Other->FTransparent);
    UseMouseWheel = Other->UseMouseWheel;
    ValidateOnEnter = Other->ValidateOnEnter;
    OnButtonClick = Other->OnButtonClick;
    OnChange = Other->OnChange;
    OnEditValueChanged = Other->OnEditValueChanged;
    OnValidate = Other->OnValidate;
}

void TcxCustomEditProperties::AlignmentChanged(TObject*)
{
    // An edit made on the object got from GetAlignment is written back to the inner alignment,
    // mark included; otherwise the next GetAlignment would overwrite it.
    FInnerAlignment->Assign(FAlignment.get());
    Changed();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value)
{
    FInnerAlignment->Assign(Value);
    Changed();
}

void TcxCustomEditProperties::ButtonsChanged(TObject*)
{
    Changed();
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment()
{
    // Without a provider this is the value GetAlignment has just copied from the inner alignment,
    // so filling it in changes nothing.
    return FDefaultValuesProvider ? FDefaultValuesProvider->DefaultAlignment() : FAlignment->GetHorz();
}

bool TcxCustomEditProperties::IsValidChar(char32_t Key)
{
    return FDefaultValuesProvider ? FDefaultValuesProvider->AcceptsChar(Key) : true;
}

void TcxCustomEditProperties::GetValidateErrorText(TcxEditErrorKind, String& Text)
{
    Text = GetLocalizedString("无效的输入值。 使用ESC键放弃改变");
}

bool TcxCustomEditProperties::HasProviderDisplayFormat(bool Ignore)
{
    // The option of value 1 must be set for the provider to be asked, and the option of value 2
    // reverses the argument: options 1 ask with true, 3 with false, and 2 gives false without
    // asking.
    const TcxEditDisplayFormatOptions Options = GetDisplayFormatOptions();
    if (Ignore || !(Options & 1) || !FDefaultValuesProvider) return false;
    return FDefaultValuesProvider->IsDisplayFormatDefined(!(Options & 2));
}

void TcxCustomEditProperties::Changed()
{
    // Nothing is remembered while locked; the outermost EndUpdate makes up for it with a report of
    // its own. An owner in destruction is not told either.
    if (IsLocked()) return;
    if (auto* Component = dynamic_cast<TComponent*>(FOwner))
        if (Component->GetComponentState().Contains(csDestroying)) return;
    if (OnPropertiesChanged) OnPropertiesChanged(this);
}

bool TcxCustomEditProperties::CompareDisplayValues(const Variant& EditValue1, const Variant& EditValue2)
{
    // Edit values that differ still count as equal when they are displayed alike.
    Variant D1, D2;
    EditValueToDisplayValue(EditValue1, D1, false);
    EditValueToDisplayValue(EditValue2, D2, false);
    return VariantsEqual(D1, D2);
}

TcxCustomEditProperties* TcxCustomEditProperties::CreatePreviewProperties()
{
    // The new object has the same class but no owner, and none of this one's settings are copied
    // to it. The caller takes over the pointer.
    return CreateAs<TcxCustomEditProperties>(ClassType(), nullptr);
}

void TcxCustomEditProperties::FormatDisplayText(const Variant&, String& Text)
{
    Text.clear();
}

uint16_t TcxCustomEditProperties::GetSupportedOperations()
{
    // Bit 5, value 32, is given when there is any button, hidden ones included.
    return FButtons->GetCount() > 0 ? uint16_t(1u << 5) : uint16_t(0);
}

void TcxCustomEditProperties::EditValueToDisplayValue(const Variant& EditValue, Variant& DisplayValue, bool)
{
    DisplayValue = EditValue;
}

void TcxCustomEditProperties::RestoreDefaults()
{
    // The inner alignment has no handler, so this step is silent and the report at the end covers
    // both. FReadOnly keeps its old value, which GetReadOnly ignores once the mark is cleared.
    FInnerAlignment->ResetToDefaults();
    BeginUpdate();
    auto End = guard::on_exit([&] { EndUpdate(true); });
    FAssignedValues->RestoreDefaults();
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& DisplayValue, String& ErrorText, bool& Error,
                                                   IcxEditValidation* Edit)
{
    if (!CanValidate()) return;
    // A text supplied by the caller is kept; otherwise the handler starts from the standard one
    // and may replace it. Whether the display value was changed is not passed on to the caller.
    if (ErrorText.empty()) GetValidateErrorText(0, ErrorText);
    bool Changed = false;
    DoValidate(DisplayValue, ErrorText, Error, Edit, Changed);
}

void TcxCustomEditProperties::EndUpdate(bool Invoke)
{
    // An end without a begin is ignored, so the count does not go below zero. Invoke matters at
    // the outermost end alone: an inner call with true reports nothing.
    if (FUpdateCount > 0) {
        --FUpdateCount;
        if (FUpdateCount == 0 && Invoke) Changed();
    }
}

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Provider)
{
    ChangeProviderUse(this, FDefaultValuesProvider, Provider);
    FDefaultValuesProvider = Provider;
    // An editor's own settings tell it at once; shared ones wait for their users.
    if (OwnerValidates(FOwner)) Changed();
}

bool TcxCustomEditProperties::CanModify()
{
    // A ReadOnly assigned as False outranks the provider, whose CanSetEditValue is then not asked.
    // The provider has its say only when ReadOnly is unassigned and its own default is not
    // read-only.
    if (FAssignedValues->GetReadOnly() && !FReadOnly) return true;
    if (GetReadOnly()) return false;
    return FDefaultValuesProvider ? FDefaultValuesProvider->CanSetEditValue() : true;
}

bool TcxCustomEditProperties::UseProviderDisplayFormat()
{
    return (GetDisplayFormatOptions() & 1) && !CanUseDataDisplayText(1) && CanUseDataDisplayText(0) &&
           FDefaultValuesProvider && FDefaultValuesProvider->IsDisplayFormatDefined(!(GetDisplayFormatOptions() & 2));
}

void TcxCustomEditProperties::DoValidate(Variant& DisplayValue, String& ErrorText, bool& Error,
                                         IcxEditValidation* Edit, bool& DisplayValueChanged)
{
    DisplayValueChanged = false;
    if (!Edit || !Edit->HasValidateHandler()) return;
    // Kept to see whether the handler supplied a replacement. On an error a replaced value stands
    // and is flagged as changed; an untouched one gives way to the editor's own text. The
    // comparison is made on strings, so a change of type alone, 1 to "1", does not count. Without
    // an error the flag stays false even if the handler altered the value.
    const Variant Old = DisplayValue;
    Edit->FireValidate(DisplayValue, ErrorText, Error);
    if (!Error) return;
    DisplayValueChanged = VarToStr(Old) != VarToStr(DisplayValue);
    if (!DisplayValueChanged) DisplayValue = Variant(Edit->GetValidationDisplayText());
}

void TcxCustomEditProperties::SetAutoSelect(bool Value)
{
    if (FAutoSelect == Value) return;
    FAutoSelect = Value;
    Changed();
}

void TcxCustomEditProperties::SetButtonsViewStyle(int Value)
{
    if (FButtonsViewStyle == Value) return;
    FButtonsViewStyle = Value;
    Changed();
}

bool TcxCustomEditProperties::GetReadOnly()
{
    // FReadOnly means something only while the mark is set; otherwise the provider decides, and
    // without one the answer is false.
    if (FAssignedValues->GetReadOnly()) return FReadOnly;
    return FDefaultValuesProvider ? FDefaultValuesProvider->DefaultReadOnly() : false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value)
{
    // Setting False on an unassigned ReadOnly passes this test on purpose of the mark: a provider
    // that defaults to read-only is overruled from then on.
    if (FAssignedValues->GetReadOnly() && FReadOnly == Value) return;
    // Marking it assigned must not report a change of its own: one
    // notification for the whole setting.
    LockUpdate(true);
    {
        auto Unlock = guard::on_exit([&] { LockUpdate(false); });
        FAssignedValues->SetReadOnly(true);
    }
    FReadOnly = Value;
    Changed();
}

void TcxCustomEditProperties::SetTransparent(bool Value)
{
    if (FTransparent == Value) return;
    FTransparent = Value;
    Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value)
{
    if (FUseLeftAlignmentOnEditing == Value) return;
    FUseLeftAlignmentOnEditing = Value;
    Changed();
}

// Refreshes and returns the same object at each call. If the inner alignment is an unassigned left
// and the provider answers right, the caller sees right with IsHorzAssigned false, while the inner
// one still holds left. Defaults are therefore current as of the call; a pointer kept for longer
// shows a later provider's answer only after another call.
TcxEditAlignment* TcxCustomEditProperties::GetAlignment()
{
    // Asked for every cell a grid lays out: the owner is looked up only when
    // the answer can depend on a stream being written.
    FAlignment->OnChanged = nullptr;
    FAlignment->CopyQuietly(*FInnerAlignment);
    const auto Writing = [this] {
        auto* Component = FindOwnerComponent(this);
        return Component && Component->GetComponentState().Contains(csWriting);
    };
    // While a form is being written, an alignment due to be stored is handed out as it was set,
    // without the provider's default.
    if (!FInnerAlignment->IsHorzAssigned() && !(AlignmentIsStored() && Writing())) {
        FAlignment->SetHorz(GetDefaultHorzAlignment());
        // Filled in for readers, not assigned: a stream keeps only what was set.
        FAlignment->ResetToDefaults();
    }
    // The handler returns last. Were it connected earlier, filling in the default would pass
    // through AlignmentChanged into FInnerAlignment and report a change on a mere read.
    FAlignment->OnChanged = [this](TObject* Sender) { AlignmentChanged(Sender); };
    return FAlignment.get();
}

// ---- start and end -----------------------------------------------------------------------

namespace {

// The data layer's texts pass through the program's localizer too.
void TranslateDataText(const String& Text, String& Result)
{
    Result = GetLocalizedString(Text);
}

}  // namespace

void StartEditPropertiesUnit()
{
    // Without a Screen the cursor is not registered, but the translation hook is installed all the
    // same.
    if (Screen) Screen->SetCursors(crcxEditMouseWheel, LoadCursorByName("CXEDIT_MOUSEWHEEL"));
    DataTextTranslationHook = TranslateDataText;
}

void StopEditPropertiesUnit()
{
    Registry().reset();
    FreeDefaultEditRepository();
    // Cleared only while it is still this one, so a hook that other code has put in its place
    // stays.
    if (DataTextTranslationHook == TranslateDataText) DataTextTranslationHook = nullptr;
}
