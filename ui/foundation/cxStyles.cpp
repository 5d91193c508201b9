/*
 * Keeps shared looks (colours, font, bitmap) and tells their users when one changes. Styles and
 * style sheets live in a repository; a collection holds styles in numbered slots and may lean on a
 * sheet, which wraps a collection of its own. A lookup goes from the own slot to the sheet and
 * then to the defaults. A change travels the other way: from a style to the collections listening
 * to it, through SlotChanged, and from a sheet's collection on to the sheet's users. Both ends of
 * each link know each other, so destructors must undo links before their data goes.
 */
#include "ui/foundation/cxStyles.h"

#include <algorithm>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Removes the first match and keeps the order of the rest. An absent item is ignored, and the
// object itself is not deleted.
template <typename T>
void EraseOne(std::vector<T*>& List, T* Item)
{
    auto It = std::find(List.begin(), List.end(), Item);
    if (It != List.end()) List.erase(It);
}

// Refuses null and duplicates and reports whether the item went in, so callers can skip the work
// that belongs to a real addition.
template <typename T>
bool AddOnce(std::vector<T*>& List, T* Item)
{
    if (!Item || std::find(List.begin(), List.end(), Item) != List.end()) return false;
    List.push_back(Item);
    return true;
}

}  // namespace

// ---- TcxCustomStyle -----------------------------------------------------------------------

TcxCustomStyle::~TcxCustomStyle()
{
    // Set before the collections are told, so the mark is already there while they drop their
    // slots.
    FDestroying = true;
    // Each collection removes itself from the list as it drops its slots.
    while (!FListeners.empty()) {
        TcxCustomStyles* Styles = FListeners.back();
        Styles->NotifyStyleRemoved(this);
        // Normally the collection has removed itself by now. Erasing it again makes sure the list
        // shrinks on each pass and the loop ends.
        EraseOne(FListeners, Styles);
    }
    SetRepository(nullptr);
}

void TcxCustomStyle::SetRepository(TcxStyleRepository* Value)
{
    if (FRepository == Value) return;
    // FRepository is not written here: RemoveStyle clears it and AddStyle sets it. Leaving the old
    // repository first keeps a style in one list at a time.
    if (FRepository) FRepository->RemoveStyle(this);
    if (Value) Value->AddStyle(this);
}

TComponent* TcxCustomStyle::GetParentComponent() { return FRepository; }

// While loading the repository comes from the reader (ReadState).
void TcxCustomStyle::SetParentComponent(TComponent* Value)
{
    if (GetComponentState().Contains(csLoading)) return;
    SetRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyle::ReadState(TReader* Reader)
{
    TComponent::ReadState(Reader);
    // Runs after the style's own values are read. A reader parent that is not a repository leaves
    // the style where it was.
    if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader->GetParent())) SetRepository(repository);
}

void TcxCustomStyle::Changed()
{
    // A collection told may drop this style from its slots (and the list).
    std::vector<TcxCustomStyles*> Users = FListeners;
    // Goes through the copy from the newest listener to the oldest and looks each one up in the
    // live list first, because an earlier call may have removed it and its pointer may no longer
    // be valid.
    for (auto It = Users.rbegin(); It != Users.rend(); ++It)
        if (std::find(FListeners.begin(), FListeners.end(), *It) != FListeners.end()) (*It)->NotifyStyleChanged(this);
}

void TcxCustomStyle::AddListener(TcxCustomStyles* Styles)
{
    // A collection is listed once however many slots hold the style, which is why DeleteSlot
    // checks for other uses before it stops listening.
    AddOnce(FListeners, Styles);
}

void TcxCustomStyle::RemoveListener(TcxCustomStyles* Styles)
{
    EraseOne(FListeners, Styles);
}

// ---- TcxStyle -------------------------------------------------------------------------------

TcxStyle::TcxStyle(TComponent* AOwner) : TcxCustomStyle(AOwner), FBitmap(new TBitmap), FFont(new TFont)
{
    // The bitmap and font can be edited directly through their getters, so these handlers are what
    // keeps the assigned flags and the listeners up to date.
    FBitmap->OnChange = [this](TObject* Sender) { BitmapChanged(Sender); };
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
    // The values a style takes as its own are stored first, then each of
    // them: a value it does not take is not stored, whatever it holds.
    static const bool published = [] {
        static const TEnumNames valueNames = {"svBitmap", "svColor", "svFont", "svTextColor"};
        using S = TcxStyle;
        PublishSet<S>("AssignedValues", &S::GetAssignedValues, &S::SetAssignedValues, TcxStyleValues{}, valueNames);
        // Builds the test that decides whether one property is written: it is when its flag is in
        // AssignedValues.
        auto own = [](TcxStyleValue Value) {
            return [Value](TObject& Instance) { return static_cast<S&>(Instance).GetAssignedValues().Contains(Value); };
        };
        PublishOrd<S>("Color", &S::GetColor, &S::SetColor).Stored = own(svColor);
        PublishObject<S>("Bitmap", &S::GetBitmap).Stored = own(svBitmap);
        PublishObject<S>("Font", &S::GetFont).Stored = own(svFont);
        PublishOrd<S>("TextColor", &S::GetTextColor, &S::SetTextColor).Stored = own(svTextColor);
        return true;
    }();
    (void)published;
}

TcxStyle::~TcxStyle()
{
    // The handlers point to this object, so they are cut before the bitmap and the font are
    // destroyed.
    FBitmap->OnChange = nullptr;
    FFont->OnChange = nullptr;
}

// Changes the flags alone; the values behind them stay. A style whose colour is red can drop
// svColor and take it back later, and is red again.
void TcxStyle::SetAssignedValues(TcxStyleValues Value)
{
    if (FAssignedValues == Value) return;
    FAssignedValues = Value;
    Changed();
}

void TcxStyle::SetBitmap(TBitmap* Value)
{
    // Copies the contents, so the caller keeps its bitmap. Null empties the style's own bitmap
    // instead of replacing the object.
    if (Value)
        FBitmap->Assign(Value);
    else
        FBitmap->SetSize(0, 0);
}

void TcxStyle::SetColor(TColor Value)
{
    if (FColor == Value) return;
    FColor = Value;
    // clDefault means that the style has no colour of its own, so it clears the flag and the
    // lookup moves on to the next source.
    if (Value == clDefault)
        FAssignedValues.Exclude(svColor);
    else
        FAssignedValues.Include(svColor);
    Changed();
}

void TcxStyle::SetFont(TFont* Value)
{
    FFont->Assign(Value);
}

void TcxStyle::SetTextColor(TColor Value)
{
    if (FTextColor == Value) return;
    FTextColor = Value;
    if (Value == clDefault)
        FAssignedValues.Exclude(svTextColor);
    else
        FAssignedValues.Include(svTextColor);
    Changed();
}

void TcxStyle::BitmapChanged(TObject*)
{
    // Assign and RestoreDefaults set the flags themselves and notify once at the end, so changes
    // they cause are ignored here.
    if (FAssigning) return;
    if (FBitmap->GetEmpty())
        FAssignedValues.Exclude(svBitmap);
    else
        FAssignedValues.Include(svBitmap);
    Changed();
}

void TcxStyle::FontChanged(TObject*)
{
    if (FAssigning) return;
    // A font has no empty state as a bitmap has, so any edit makes it the style's own.
    FAssignedValues.Include(svFont);
    Changed();
}

void TcxStyle::Assign(TPersistent* Source)
{
    auto* S = dynamic_cast<TcxStyle*>(Source);
    if (!S) {
        TcxCustomStyle::Assign(Source);
        return;
    }
    // Without the counter the bitmap and font handlers would alter the flags and notify listeners
    // while the style is only half copied.
    ++FAssigning;
    {
        // The counter also goes down when a copy throws; otherwise the style would ignore bitmap
        // and font changes from then on.
        auto Done = guard::on_exit([this] { --FAssigning; });
        FBitmap->Assign(S->FBitmap.get());
        FColor = S->FColor;
        FFont->Assign(S->FFont.get());
        FTextColor = S->FTextColor;
        FAssignedValues = S->FAssignedValues;
    }
    // A single notification, sent when all values and flags agree. The repository and the
    // listeners are not part of the copy.
    Changed();
}

void TcxStyle::RestoreDefaults()
{
    ++FAssigning;
    {
        auto Done = guard::on_exit([this] { --FAssigning; });
        // Clearing the flags is enough for the font, whose contents stay: GetViewParams passes
        // over a value that is not assigned.
        FAssignedValues = TcxStyleValues();
        FBitmap->SetSize(0, 0);
        FColor = clDefault;
        FTextColor = clDefault;
    }
    Changed();
}

// ---- TcxStyleRepository -------------------------------------------------------------------

TcxStyleRepository::~TcxStyleRepository()
{
    while (!FStyles.empty()) delete FStyles.back();
    while (!FSheets.empty()) delete FSheets.back();
}

TcxCustomStyle* TcxStyleRepository::NewStyle(TClass AStyleClass)
{
    return NewStyleOwned(AStyleClass, this);
}

// Owner and repository are separate: the owner decides in GetChildren whether a stream gets the
// style, while the repository's destructor deletes every style still in its list, whoever owns it.
TcxCustomStyle* TcxStyleRepository::NewStyleOwned(TClass AStyleClass, TComponent* AOwner)
{
    TcxCustomStyle* Style = CreateAs<TcxCustomStyle>(AStyleClass, AOwner);
    Style->SetRepository(this);
    return Style;
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheet(TClass ASheetClass)
{
    return NewStyleSheetOwned(ASheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::NewStyleSheetOwned(TClass ASheetClass, TComponent* AOwner)
{
    TcxCustomStyleSheet* Sheet = CreateAs<TcxCustomStyleSheet>(ASheetClass, AOwner);
    Sheet->SetRepository(this);
    return Sheet;
}

void TcxStyleRepository::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    // Walks a copy, so Proc may change the list. Only styles owned by Root are handed out; those
    // made by NewStyle belong to the repository and are left out when a form is the root.
    for (TcxCustomStyle* Style : std::vector<TcxCustomStyle*>(FStyles))
        if (Style->GetOwner() == Root) Proc(Style);
    for (TcxCustomStyleSheet* Sheet : std::vector<TcxCustomStyleSheet*>(FSheets))
        if (Sheet->GetOwner() == Root) Proc(Sheet);
}

// Does not take the style out of another repository, so callers go through SetRepository, which
// does that first.
void TcxStyleRepository::AddStyle(TcxCustomStyle* Style)
{
    if (!AddOnce(FStyles, Style)) return;
    Style->FRepository = this;
}

void TcxStyleRepository::RemoveStyle(TcxCustomStyle* Style)
{
    // A style that is not in this list keeps its FRepository, which may point to another
    // repository.
    if (std::find(FStyles.begin(), FStyles.end(), Style) == FStyles.end()) return;
    EraseOne(FStyles, Style);
    Style->FRepository = nullptr;
}

void TcxStyleRepository::AddSheet(TcxCustomStyleSheet* Sheet)
{
    if (!AddOnce(FSheets, Sheet)) return;
    Sheet->FRepository = this;
}

void TcxStyleRepository::RemoveSheet(TcxCustomStyleSheet* Sheet)
{
    if (std::find(FSheets.begin(), FSheets.end(), Sheet) == FSheets.end()) return;
    EraseOne(FSheets, Sheet);
    Sheet->FRepository = nullptr;
}

// ---- TcxCustomStyleSheet --------------------------------------------------------------------

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner) : TcxComponent(AOwner)
{
    static const bool published = [] {
        using S = TcxCustomStyleSheet;
        PublishStr<S>("Caption", &S::GetCaption, &S::SetCaption).Stored = [](TObject& Instance) {
            return static_cast<S&>(Instance).IsCaptionStored();
        };
        PublishObject<S>("Styles", &S::GetStyles);
        return true;
    }();
    (void)published;
    // A sheet made in the designer is one of the form's own presets; one a
    // program makes while running is not.
    BuiltIn = GetComponentState().Contains(csDesigning);
    CreateStyles();
}

TComponent* TcxCustomStyleSheet::GetParentComponent() { return FRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value)
{
    if (GetComponentState().Contains(csLoading)) return;
    SetRepository(dynamic_cast<TcxStyleRepository*>(Value));
}

void TcxCustomStyleSheet::ReadState(TReader* Reader)
{
    TcxComponent::ReadState(Reader);
    if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader->GetParent())) SetRepository(repository);
}

void TcxCustomStyleSheet::DefineProperties(TFiler* Filer)
{
    TcxComponent::DefineProperties(Filer);
    // BuiltIn is not a published property, so it is streamed by hand, and it is always written. A
    // value read back replaces the one the constructor chose.
    Filer->DefineProperty(
        "BuiltIn", [this](TReader* Reader) { BuiltIn = Reader->ReadBoolean(); },
        [this](TWriter* Writer) { Writer->WriteBoolean(BuiltIn); }, true);
}

void TcxCustomStyleSheet::CreateStyles()
{
    // Replaces any collection the sheet already had. FOwnerSheet is what passes slot changes on to
    // the sheet's users and keeps the collection from leaning on its own sheet.
    FStyles.reset(CreateAs<TcxCustomStyles>(StylesClassOf(), this));
    FStyles->FOwnerSheet = this;
}

TcxCustomStyleSheet::~TcxCustomStyleSheet()
{
    while (!FUsers.empty()) {
        TcxCustomStyles* Styles = FUsers.back();
        // The user still reads this sheet's slots here, to learn which indexes to report, so
        // FStyles must outlive this loop. Erasing the user afterwards guarantees that the loop
        // ends.
        Styles->SetStyleSheet(nullptr);
        EraseOne(FUsers, Styles);
    }
    SetRepository(nullptr);
    FStyles.reset();
}

TClass TcxCustomStyleSheet::StylesClassOf() const
{
    return ClassOf<TcxCustomStyles>();
}

String TcxCustomStyleSheet::GetCaption() const
{
    return FCaption.empty() ? GetName() : FCaption;
}

void TcxCustomStyleSheet::SetCaption(const String& Value)
{
    // A caption equal to the name, ignoring case, is kept as empty so that it follows a rename.
    // For a sheet named Sheet1, setting SHEET1 shows Sheet1, and after a rename to Blue it shows
    // Blue.
    FCaption = AnsiSameText(Value, GetName()) ? String() : Value;
}

void TcxCustomStyleSheet::SetRepository(TcxStyleRepository* Value)
{
    if (FRepository == Value) return;
    if (FRepository) FRepository->RemoveSheet(this);
    if (Value) Value->AddSheet(this);
}

void TcxCustomStyleSheet::SetStyles(TcxCustomStyles* Value)
{
    FStyles->Assign(Value);
}

void TcxCustomStyleSheet::AddUser(TcxCustomStyles* Styles)
{
    AddOnce(FUsers, Styles);
}

void TcxCustomStyleSheet::RemoveUser(TcxCustomStyles* Styles)
{
    EraseOne(FUsers, Styles);
}

void TcxCustomStyleSheet::NotifySlotChanged(int Index)
{
    // Users may leave while they are being told, hence the copy and the second look in the live
    // list. A user that belongs to another sheet carries the change on to that sheet's users.
    std::vector<TcxCustomStyles*> Users = FUsers;
    for (TcxCustomStyles* Styles : Users)
        if (std::find(FUsers.begin(), FUsers.end(), Styles) != FUsers.end()) Styles->SlotChanged(Index);
    RefreshFakeLinks();
}

// ---- TcxCustomStyles ------------------------------------------------------------------------

TcxCustomStyles::~TcxCustomStyles()
{
    // Silences SlotChanged for the rest of the destructor, since the derived object that would
    // answer Changed is already gone.
    FDestroying = true;
    ClearSlots();
    SetStyleSheet(nullptr);
}

// Binary search over FSlots, which is kept in ascending SlotIndex order. When the index is
// missing, Position is where it would be inserted: with slots 2, 5 and 9, looking for 7 returns
// false and Position 2. An empty list gives 0.
bool TcxCustomStyles::FindSlot(int Index, int& Position) const
{
    int L = 0, H = static_cast<int>(FSlots.size()) - 1;
    while (L <= H) {
        int M = L + (H - L) / 2;
        int Slot = FSlots[M].SlotIndex;
        if (Slot == Index) {
            Position = M;
            return true;
        }
        if (Slot < Index)
            L = M + 1;
        else
            H = M - 1;
    }
    Position = L;
    return false;
}

bool TcxCustomStyles::IsOwnerReading() const
{
    auto* Owner = dynamic_cast<TComponent*>(const_cast<TcxCustomStyles*>(this)->GetOwner());
    return Owner && Owner->GetComponentState().Contains(csReading);
}

TcxCustomStyle* TcxCustomStyles::FindStyle(int Index) const
{
    int Position;
    if (FindSlot(Index, Position)) return FSlots[Position].Style;
    // The sheet is left out while the owner is being read. StoreStyle compares against this
    // result, so a style read for a slot gets its own entry even if the sheet already supplies the
    // same one.
    if (FStyleSheet && !IsOwnerReading()) return FStyleSheet->GetStyles()->FindStyle(Index);
    return nullptr;
}

TcxCustomStyle* TcxCustomStyles::GetOwnStyle(int Index) const
{
    int Position;
    return FindSlot(Index, Position) ? FSlots[Position].Style : nullptr;
}

void TcxCustomStyles::StoreStyle(int Index, TcxCustomStyle* Style)
{
    // Compares with the style in effect, not just the own slot, so giving a slot the style its
    // sheet already supplies adds nothing.
    if (Style == FindStyle(Index)) return;
    int Position;
    if (FindSlot(Index, Position)) {
        FSlots[Position].Style->RemoveListener(this);
        if (Style) {
            FSlots[Position].Style = Style;
            Style->AddListener(this);
        } else {
            // Null removes the own slot, and the sheet's style for that index shows again. Null
            // for an index without an own slot does nothing.
            FSlots.erase(FSlots.begin() + Position);
        }
        SlotChanged(Index);
    } else if (Style) {
        // Position comes from the failed search, so inserting there keeps the list sorted.
        FSlots.insert(FSlots.begin() + Position, TcxCustomStylesItem{Index, Style});
        Style->AddListener(this);
        SlotChanged(Index);
    }
}

bool TcxCustomStyles::IsValidStyleSheet(TcxCustomStyleSheet* Sheet) const
{
    if (!Sheet) return true;
    // The sheet must be made for exactly this class of collection; a related class is refused too.
    if (Sheet == FOwnerSheet || Sheet->StylesClassOf() != ClassType()) return false;
    // Prevents loops, which would make FindStyle recurse without end. If sheet A already leans on
    // B, giving A to B's collection walks from A to B, meets the owner and is refused.
    if (FOwnerSheet)
        for (TcxCustomStyleSheet* S = Sheet; S; S = S->GetStyles()->GetStyleSheet())
            if (S == FOwnerSheet) return false;
    return true;
}

void TcxCustomStyles::CollectSheetSlots(TcxCustomStyleSheet* Sheet, std::vector<int>& Indices)
{
    // Follows the whole chain of sheets. An index used by several of them is listed, and later
    // reported, more than once.
    for (; Sheet; Sheet = Sheet->GetStyles()->GetStyleSheet())
        for (const TcxCustomStylesItem& Item : Sheet->GetStyles()->FSlots) Indices.push_back(Item.SlotIndex);
}

void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* Value)
{
    if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
    // Indexes are gathered from the old chain as well as the new one, since a slot can change by
    // losing a style as much as by gaining one. They are reported only after the switch, so that
    // lookups made in response see the new sheet.
    std::vector<int> Indices;
    if (FStyleSheet) {
        FStyleSheet->RemoveUser(this);
        if (!FDestroying) CollectSheetSlots(FStyleSheet, Indices);
    }
    FStyleSheet = Value;
    if (Value) {
        Value->AddUser(this);
        CollectSheetSlots(Value, Indices);
    }
    for (int Index : Indices) SlotChanged(Index);
}

void TcxCustomStyles::NotifyStyleChanged(TcxCustomStyle* Style)
{
    // The indexes are collected first because SlotChanged may lead to changes in FSlots, which
    // would break a loop running over it.
    std::vector<int> Indices;
    for (const TcxCustomStylesItem& Item : FSlots)
        if (Item.Style == Style) Indices.push_back(Item.SlotIndex);
    for (int Index : Indices) SlotChanged(Index);
}

void TcxCustomStyles::NotifyStyleRemoved(TcxCustomStyle* Style)
{
    // Runs backwards, so erasing a slot does not shift those still to be checked.
    for (int I = GetCount() - 1; I >= 0; --I)
        if (FSlots[I].Style == Style) DeleteSlot(I);
}

void TcxCustomStyles::ClearSlots()
{
    while (!FSlots.empty()) DeleteSlot(GetCount() - 1);
}

void TcxCustomStyles::DeleteSlot(int I)
{
    // Copied because the entry is erased before its style and index are needed. The report comes
    // last, when a lookup no longer finds the slot.
    TcxCustomStylesItem Item = FSlots.at(I);
    FSlots.erase(FSlots.begin() + I);
    // A style used twice by this collection keeps hearing it.
    bool StillUsed = std::any_of(FSlots.begin(), FSlots.end(),
                                 [&](const TcxCustomStylesItem& S) { return S.Style == Item.Style; });
    if (!StillUsed) Item.Style->RemoveListener(this);
    SlotChanged(Item.SlotIndex);
}

void TcxCustomStyles::Assign(TPersistent* Source)
{
    if (auto* S = dynamic_cast<TcxCustomStyles*>(Source)) {
        // Only the link to the sheet is taken over; the slots of both collections stay as they
        // are.
        SetStyleSheet(S->GetStyleSheet());
        return;
    }
    TcxInterfacedPersistent::Assign(Source);
}

void TcxCustomStyles::SlotChanged(int Index)
{
    if (FDestroying) return;
    // The collection reports for itself first; if it belongs to a sheet, the sheet then tells its
    // users about the same index.
    Changed(Index);
    if (FOwnerSheet) FOwnerSheet->NotifySlotChanged(Index);
}

// ---- TcxStyles ------------------------------------------------------------------------------

void TcxStyles::GetViewParams(int Index, void* AData, TcxCustomStyle* AStyle, TcxViewParams& AParams)
{
    auto* Given = dynamic_cast<TcxStyle*>(AStyle);
    auto* Slot = dynamic_cast<TcxStyle*>(FindStyle(Index));
    auto Has = [](TcxStyle* S, TcxStyleValue V) { return S && S->GetAssignedValues().Contains(V); };
    // Chooses for each value separately. If the given style assigns only a colour and the slot's
    // style assigns colour and font, the colour comes from the first and the font from the second.
    // The sheet is different: it replaces a missing slot as a whole, not single values.
    auto Pick = [&](TcxStyleValue V) { return Has(Given, V) ? Given : Has(Slot, V) ? Slot : nullptr; };

    TcxStyle* S = UseBitmapInViewParams ? Pick(svBitmap) : nullptr;
    AParams.Bitmap = S ? S->GetBitmap() : nullptr;
    S = Pick(svColor);
    AParams.Color = S ? S->GetColor() : clDefault;
    S = Pick(svFont);
    AParams.Font = S ? S->GetFont() : nullptr;
    S = Pick(svTextColor);
    AParams.TextColor = S ? S->GetTextColor() : clDefault;

    // When all values are found, the defaults are not asked for at all. A missing bitmap counts
    // only if bitmaps are in use.
    bool Settled = (!UseBitmapInViewParams || AParams.Bitmap) && AParams.Color != clDefault && AParams.Font &&
                   AParams.TextColor != clDefault;
    if (Settled) return;
    TcxViewParams Defaults;
    GetDefaultViewParams(Index, AData, Defaults);
    // Defaults fill the gaps only and never replace a value that a style has assigned.
    if (!AParams.Bitmap) AParams.Bitmap = Defaults.Bitmap;
    if (AParams.Color == clDefault) AParams.Color = Defaults.Color;
    if (!AParams.Font) AParams.Font = Defaults.Font;
    if (AParams.TextColor == clDefault) AParams.TextColor = Defaults.TextColor;
}

void TcxStyles::GetDefaultViewParams(int Index, void*, TcxViewParams& AParams)
{
    AParams.Bitmap = nullptr;
    // Remembers the highest index asked for, which is how far Changed walks when a font changes.
    // An override that does not call this leaves its indexes out of that walk.
    FMaxDefaultIndex = std::max(FMaxDefaultIndex, Index);
}

bool TcxStyles::UsesDefaultFont(int Index) const
{
    auto* S = dynamic_cast<TcxStyle*>(FindStyle(Index));
    return !(S && S->GetAssignedValues().Contains(svFont));
}

TBitmap* TcxStyles::GetBitmap(int Index) const
{
    auto* S = dynamic_cast<TcxStyle*>(FindStyle(Index));
    // The flag alone is not enough, because SetAssignedValues can set it while the bitmap is
    // empty.
    if (S && S->GetAssignedValues().Contains(svBitmap) && !S->GetBitmap()->GetEmpty()) return S->GetBitmap();
    return nullptr;
}

void TcxStyles::Changed(TObject*, TFont* Font)
{
    // Reports the slots that show the changed default font. Fonts are compared by pointer, and
    // AData is null here, so overrides of GetDefaultViewParams must cope with that.
    for (int I = 0; I <= FMaxDefaultIndex; ++I) {
        if (!UsesDefaultFont(I)) continue;
        TcxViewParams Params;
        GetDefaultViewParams(I, nullptr, Params);
        if (Params.Font == Font) SlotChanged(I);
    }
}

// Merges styles in layers: call it from the strongest style to the weakest and pass each result
// into the next call. If the first style takes the colour, a second one with colour and font adds
// only its font. A null style, or one being destroyed, changes nothing.
TcxStyleValues ApplyStyleValues(TcxStyle* AStyle, TcxStyleValues ATaken, TcxViewParams& AParams)
{
    if (!AStyle || cxAllStyleValues <= ATaken || AStyle->IsDestroying()) return ATaken;
    TcxStyleValues Own = AStyle->GetAssignedValues();
    auto Take = [&](TcxStyleValue V) {
        if (ATaken.Contains(V) || !Own.Contains(V)) return false;
        ATaken.Include(V);
        return true;
    };
    if (Take(svColor)) AParams.Color = AStyle->GetColor();
    // The font is checked before Take, so a missing one is not marked as taken and a later style
    // can still supply it.
    if (AStyle->GetFont() && Take(svFont)) AParams.Font = AStyle->GetFont();
    if (Take(svTextColor)) AParams.TextColor = AStyle->GetTextColor();
    if (Take(svBitmap)) AParams.Bitmap = AStyle->GetBitmap();
    return ATaken;
}

// The repository too: a form stream holds it with its styles as children.
void StartStyles()
{
    // A form stream names its classes, so both must be registered before a form that uses them is
    // read. StopStyles undoes this in reverse order.
    RegisterClass(ClassOf<TcxStyle>());
    RegisterClass(ClassOf<TcxStyleRepository>());
}

void StopStyles()
{
    UnRegisterClass(ClassOf<TcxStyleRepository>());
    UnRegisterClass(ClassOf<TcxStyle>());
}

TcxCustomStyleSheet* NewBuiltInStyleSheet(TcxStyleRepository* ARepository, TClass ASheetClass, const String& ACaption,
                                          const TcxBuiltInStyle* AStyles, size_t ACount)
{
    // The repository owns the sheet and its styles, so the caller has nothing to free.
    TcxCustomStyleSheet* Sheet = ARepository->NewStyleSheet(ASheetClass);
    Sheet->SetCaption(ACaption);
    // Set by hand because the constructor does so only at design time.
    Sheet->BuiltIn = true;
    for (size_t i = 0; i < ACount; ++i) {
        auto* Style = static_cast<TcxStyle*>(ARepository->NewStyle(ClassOf<TcxStyle>()));
        // An entry with clDefault leaves that value unassigned, so the control's own default shows
        // through.
        Style->SetColor(AStyles[i].Color);
        Style->SetTextColor(AStyles[i].TextColor);
        Sheet->GetStyles()->SetStyleByIndex(AStyles[i].Index, Style);
    }
    return Sheet;
}
