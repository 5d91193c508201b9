/*
 * Keeps a combo box's lookup list in most-recently-used order and manages the two buttons that go
 * with it. Text enters the list through AddItem, reached from Enter, from picking a list row and
 * from validation. AddItem puts the text at index 0, so the oldest texts sit at the end, where
 * TrimItems cuts them. The settings object holds the cap and the ellipsis flag, and that flag also
 * decides which button carries a custom glyph. Code that indexes the buttons relies on 0 being the
 * drop-down and 1 the ellipsis.
 */
#include "ui/editors/value/cxMRUEdit.h"
#include "ui/editors/text/cxEditPublished.h"

#include "platform/controls/ControlProperties.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/win/Input.h"
#include "ui/data/cxVariants.h"
#include "ui/editors/value/cxListEditorsPublished.h"

// ---- settings ---------------------------------------------------------------------------------

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner)
{
    // The setters below are grouped into one update; the guard runs EndUpdate even when one of
    // them throws.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    // Button 0 drops the list down; button 1, the default, is the ellipsis.
    auto* ellipsis = static_cast<TcxEditButton*>(GetButtons()->Add());
    ellipsis->SetKind(bkEllipsis);
    ellipsis->SetDefault(true);
    SetDropDownListStyle(lsEditList);
    SetRecentItemsMode(true);
}

TcxMRUEditProperties::TcxMRUEditProperties(TPersistent* AOwner) : TcxCustomMRUEditProperties(AOwner)
{
    PublishMRUEditProperties();
}

// A source of another kind gets only the inherited copy, and the guard still closes the update on
// that early return. The cap is set after the inherited Assign, so it trims the list as that call
// left it.
void TcxCustomMRUEditProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    TcxCustomComboBoxProperties::Assign(Source);
    auto* src = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
    if (!src) return;
    SetMaxItemCount(src->FMaxItemCount);
    SetShowEllipsis(src->FShowEllipsis);
    OnButtonClick = src->OnButtonClick;
}

// The count check is needed because the glyph index can be 1, which is valid only once the
// constructor has added the ellipsis button.
void TcxCustomMRUEditProperties::Changed()
{
    // A custom glyph shows on its button; otherwise the button shows what it does.
    if (GetButtons()->GetCount() > 1) {
        const int glyphIndex = GetGlyphButtonIndex();
        TcxEditButton* b = Button(glyphIndex);
        TBitmap* glyph = b->GlyphOrNil();
        if (glyph && !glyph->GetEmpty()) b->SetKind(bkGlyph);
        else b->SetKind(FShowEllipsis ? bkEllipsis : bkDown);
    }
    TcxCustomComboBoxProperties::Changed();
}

TcxCustomEditClass TcxCustomMRUEditProperties::GetEditClass() const { return &NewEditOf<TcxMRUEdit>; }

// Clamping comes before the comparison, so setting -5 over 0 changes nothing. The list is trimmed
// before Changed reports the new cap.
void TcxCustomMRUEditProperties::SetMaxItemCount(int Value)
{
    if (Value < 0) Value = 0;
    if (FMaxItemCount == Value) return;
    FMaxItemCount = Value;
    TrimItems();
    Changed();
}

// With a cap of 3 and five texts, indexes 4 and 3 are deleted and the three latest stay. A cap of
// 0 means no limit and returns at once.
void TcxCustomMRUEditProperties::TrimItems()
{
    if (FMaxItemCount <= 0) return;
    TStringList* items = GetLookupItems();
    while (items->GetCount() > FMaxItemCount) items->Delete(items->GetCount() - 1);
}

// Without a non-empty glyph on the source button, nothing moves and the target keeps what it has.
void TcxCustomMRUEditProperties::MoveGlyph(int From, int To)
{
    TBitmap* glyph = Button(From)->GlyphOrNil();
    if (!glyph || glyph->GetEmpty()) return;
    Button(To)->SetGlyph(glyph);
    Button(From)->SetGlyph(nullptr);
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value)
{
    if (FShowEllipsis == Value) return;
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    // The flag must be set before Changed runs, since GetGlyphButtonIndex reads it to pick the
    // button to update.
    FShowEllipsis = Value;
    // The ellipsis is hidden rather than removed, so index 1 stays valid.
    Button(1)->SetVisible(Value);
    if (Value) MoveGlyph(0, 1);
    else MoveGlyph(1, 0);
    // The drop-down button shows its arrow again when the glyph leaves it.
    if (Value && Button(0)->GetKind() == bkGlyph) Button(0)->SetKind(bkDown);
    Changed();
}

// ---- the editor -------------------------------------------------------------------------------

TcxMRUEdit::TcxMRUEdit(TComponent* AOwner)
    : TcxCustomMRUEdit(AOwner, ComboBoxClasses(ClassOf<TcxMRUEditProperties>()))
{
    static const bool published =
        (PublishEditValues<TcxMRUEdit>({pevBeepOnEnter, pevImeMode, pevImeName, pevText}),
         UnpublishWindowExtras<TcxMRUEdit>(), true);
    (void)published;
}

void TcxCustomMRUEdit::AddItem(const String& Text)
{
    if (Text.empty()) return;
    TcxCustomMRUEditProperties* p = GetActiveProperties();
    TStringList* items = p->GetLookupItems();
    // A text already on top needs no work. Moving a known text leaves the count as it was, so only
    // an insertion has to trim: with a cap of 3, adding D to A, B, C gives D, A, B.
    const int at = items->IndexOf(Text);
    if (at == 0) return;
    if (at < 0) {
        DoNewLookupDisplayText(Text);
        items->Insert(0, Text);
        p->TrimItems();
    } else {
        items->Move(at, 0);
    }
}

// The text is added before the inherited handler runs, while Key still holds Enter. Alt+Enter adds
// nothing.
void TcxCustomMRUEdit::DoEditKeyDown(WORD& Key, TShiftState Shift)
{
    if (Key == VK_RETURN && !Shift.Contains(ssAlt)) {
        // A row focused in the open list is what Enter picks, not the typed text.
        TcxCustomEditListBox* list = GetLookupData() ? GetLookupData()->GetList() : nullptr;
        const bool rowFocused = GetDroppedDown() && list && list->GetItemIndex() >= 0;
        if (!rowFocused) AddItem(GetText());
    }
    TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::LookupItemSelected(TObject* Sender)
{
    TcxCustomComboBox::LookupItemSelected(Sender);
    // Stepping through the list with the wheel is looking, not choosing.
    if (!FWheeling && DoEditing()) AddItem(GetText());
}

bool TcxCustomMRUEdit::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    // The earlier value is put back instead of false, so a nested wheel call does not clear the
    // flag for the outer one.
    const bool saved = FWheeling;
    FWheeling = true;
    auto restore = guard::on_exit([&] { FWheeling = saved; });
    return TcxCustomComboBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TcxCustomMRUEdit::SetValidatedDisplayValue(const Variant& Value)
{
    AddItem(VarToStr(Value));
    TcxCustomComboBox::SetValidatedDisplayValue(Value);
}

// ButtonIndex is a position in the view info; the entry found there names the button it stands
// for, and only the ellipsis, 1, goes on. The editor's own handler runs first, then the one of the
// repository item's settings, so both fire when both are set.
void TcxCustomMRUEdit::DoButtonClick(int ButtonIndex)
{
    if (GetViewInfo()->GetButton(ButtonIndex)->ButtonIndex != 1) return;
    auto* own = static_cast<TcxCustomMRUEditProperties*>(GetProperties());
    if (own->OnButtonClick) own->OnButtonClick(this);
    if (TcxEditRepositoryItem* item = GetRepositoryItem())
        if (auto* shared = dynamic_cast<TcxCustomMRUEditProperties*>(item->GetProperties());
            shared && shared->OnButtonClick)
            shared->OnButtonClick(this);
}

void RegisterMRUEdit()
{
    GetRegisteredEditProperties()->Register(
        ClassOf<TcxMRUEditProperties>(),
        "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown "
        "window");
    RegisterClass(ClassOf<TcxEditRepositoryMRUItem>());
}
