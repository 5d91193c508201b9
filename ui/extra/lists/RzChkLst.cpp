// The check list and its item list.
#include "ui/extra/lists/RzChkLst.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <tuple>
#include <typeinfo>

#include "platform/classes/ClassRefs.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/theme/Theme.h"
#include "platform/win/Gdi.h"
#include "platform/win/Paint.h"

namespace {

// Three check states times enabled and disabled. SetUseCustomGlyphs divides the bitmap's width by
// this, and GetCheckGlyph picks a frame as state plus 3 when disabled, so the count and that
// formula must change together.
constexpr int kCustomGlyphFrames = 6;
// The check box states of the visual style's "Button" check box part.
constexpr int kThemeCheckBoxPart = 3;

String IndexError(int Index) { return "List index out of bounds (" + std::to_string(Index) + ")"; }

// A saved line: "&", 0 or 1, blank, 0 to 2, blank, then the text.
bool IsSavedLine(const String& S)
{
    // The size test comes first so that the fixed positions can be read. Five characters are
    // enough: "&1 0 " is a saved line with an empty text, while "&2 0 x" fails on the enabled
    // digit and stays plain text.
    return S.size() >= 5 && S[0] == '&' && (S[1] == '0' || S[1] == '1') && S[2] == ' ' && S[3] >= '0' &&
           S[3] <= '2' && S[4] == ' ';
}

}  // namespace

// ---- TRzCheckListStrings ----------------------------------------------------------------

TPacket& TRzCheckListStrings::PacketAt(int Index)
{
    // The range is that of FPackets, not of the control, so a bad index throws before anything is
    // touched. The reference returned points into a vector: the next insertion or deletion can
    // leave it dangling, which is why Put, Move and Exchange copy the packet.
    if (Index < 0 || Index >= static_cast<int>(FPackets.size())) throw EStringListError(IndexError(Index));
    return FPackets[Index];
}

const TPacket& TRzCheckListStrings::PacketAt(int Index) const
{
    // Borrows the range check of the other overload; the cast adds no change, as that overload
    // only looks the packet up.
    return const_cast<TRzCheckListStrings*>(this)->PacketAt(Index);
}

int TRzCheckListStrings::GetCount() const { return static_cast<int>(FCheckList->Perform(LB_GETCOUNT, 0, 0)); }

// The buffer is sized from the item's length in bytes, so no text is cut and
// no text overruns it, however long or wide its characters.
String TRzCheckListStrings::Get(int Index) const
{
    // LB_GETTEXTLEN leaves out the closing null that LB_GETTEXT writes, hence the extra byte
    // below. For "Apple" the length is 5, the buffer 6, and the final resize to the 5 bytes copied
    // drops the null again.
    const LRESULT len = FCheckList->Perform(LB_GETTEXTLEN, static_cast<WPARAM>(Index), 0);
    if (len == LB_ERR || Index < 0) throw EStringListError(IndexError(Index));
    std::string buffer(static_cast<size_t>(len) + 1, '\0');
    const LRESULT got = FCheckList->Perform(LB_GETTEXT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(buffer.data()));
    if (got == LB_ERR) throw EStringListError(IndexError(Index));
    buffer.resize(static_cast<size_t>(got));
    return buffer;
}

TObject* TRzCheckListStrings::GetObject(int Index) const
{
    const LRESULT data = FCheckList->Perform(LB_GETITEMDATA, static_cast<WPARAM>(Index), 0);
    // LB_ERR is -1, a value that item data could also hold; the explicit range tests stand beside
    // it so that a bad index is refused whatever the control answers.
    if (data == LB_ERR || Index < 0 || Index >= GetCount()) throw EStringListError(IndexError(Index));
    return reinterpret_cast<TObject*>(data);
}

void TRzCheckListStrings::PutObject(int Index, TObject* AObject)
{
    if (FCheckList->Perform(LB_SETITEMDATA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(AObject)) == LB_ERR)
        throw EStringListError(IndexError(Index));
}

// The one place where items enter the list, so text and packet are added together. With Append the
// Index is ignored and LB_ADDSTRING picks the place, which in a sorted list box need not be the
// end; the packet therefore goes to the position the control reports, and callers must use the
// returned index.
int TRzCheckListStrings::InsertAt(int Index, const String& S, bool Append)
{
    // Until FPackets.insert has run, the control holds one item more than there are packets. A
    // draw request arriving in between would ask PacketAt for a missing packet and throw, so
    // DoDrawItem returns early meanwhile. The guard lifts this on the error path too.
    FCheckList->FDrawingSuppressed = true;
    auto done = guard::on_exit([this] { FCheckList->FDrawingSuppressed = false; });
    const LRESULT at = Append ? FCheckList->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()))
                              : FCheckList->Perform(LB_INSERTSTRING, static_cast<WPARAM>(Index),
                                                    reinterpret_cast<LPARAM>(S.c_str()));
    // Covers both LB_ERR (-1) and LB_ERRSPACE (-2). Throwing here, before the packet is inserted,
    // keeps the two lists the same length.
    if (at < 0) throw EOutOfResources("Unable to insert a line");
    // A new item starts unchecked and enabled. Packets at and after this position shift up by one,
    // just as the control's items do.
    FPackets.insert(FPackets.begin() + std::min<LRESULT>(at, static_cast<LRESULT>(FPackets.size())), TPacket{});
    assert(static_cast<int>(FPackets.size()) == GetCount());
    return static_cast<int>(at);
}

int TRzCheckListStrings::Add(const String& S) { return InsertAt(0, S, true); }

int TRzCheckListStrings::AddObject(const String& S, TObject* AObject)
{
    const int i = Add(S);
    // A null object is not sent, leaving the item data as the insertion set it.
    if (AObject) PutObject(i, AObject);
    return i;
}

void TRzCheckListStrings::Insert(int Index, const String& S)
{
    // Index may equal the count, which adds at the end. A negative one has to be stopped here
    // because LB_INSERTSTRING takes -1 to mean the end of the list instead of failing.
    if (Index < 0 || Index > GetCount()) throw EStringListError(IndexError(Index));
    InsertAt(Index, S, false);
}

void TRzCheckListStrings::InsertObject(int Index, const String& S, TObject* AObject)
{
    Insert(Index, S);
    if (AObject) PutObject(Index, AObject);
}

void TRzCheckListStrings::Delete(int Index)
{
    // The control goes first: if it refuses the index, the packets are still untouched, and while
    // the two differ there is a packet too many, not one too few, for anything that draws.
    if (FCheckList->Perform(LB_DELETESTRING, static_cast<WPARAM>(Index), 0) == LB_ERR)
        throw EStringListError(IndexError(Index));
    FPackets.erase(FPackets.begin() + Index);
}

void TRzCheckListStrings::Clear()
{
    // Same order as in Delete, so no remaining item can be drawn without its packet.
    FCheckList->Perform(LB_RESETCONTENT, 0, 0);
    FPackets.clear();
}

// A list box has no message to replace a text, so the item is deleted and inserted anew. That
// would lose its object, its flags and the selection, so all three are read first and put back
// afterwards. PacketAt also rejects a bad index before anything is deleted.
void TRzCheckListStrings::Put(int Index, const String& S)
{
    const TPacket packet = PacketAt(Index);
    TObject* object = GetObject(Index);
    const int selected = FCheckList->GetItemIndex();
    Delete(Index);
    InsertObject(Index, S, object);
    FPackets[Index] = packet;
    FCheckList->SetItemIndex(selected);
}

void TRzCheckListStrings::Move(int CurIndex, int NewIndex)
{
    // NewIndex counts positions after the item has been taken out. With A, B, C, Move(0, 2) leaves
    // B, C and then inserts at 2, giving B, C, A.
    if (CurIndex == NewIndex) return;
    const TPacket packet = PacketAt(CurIndex);
    const String text = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, text, object);
    FPackets[NewIndex] = packet;
}

void TRzCheckListStrings::Exchange(int Index1, int Index2)
{
    // Both items are read in full before the first Put, since that call overwrites one of them.
    const TPacket p1 = PacketAt(Index1), p2 = PacketAt(Index2);
    const String t1 = Get(Index1), t2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    // Two Puts mean two deletions and two insertions; redrawing is held back so that the steps
    // between do not show. The guard turns it on again even when one of them throws.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    Put(Index1, t2);
    PutObject(Index1, o2);
    // Put has just restored the packet that was at this position, so the other item's packet must
    // be written after it, not before.
    FPackets[Index1] = p2;
    Put(Index2, t1);
    PutObject(Index2, o1);
    FPackets[Index2] = p1;
}

int TRzCheckListStrings::AddLine(const String& Line, TObject* AObject)
{
    // For "&0 2 Milk" the item gets the text "Milk", is disabled and grayed: the digits sit at
    // positions 1 and 3 and the text starts at 5. A line in any other form becomes an item with
    // its whole text and default flags.
    if (!IsSavedLine(Line)) return AddObject(Line, AObject);
    const int i = AddObject(Line.substr(5), AObject);
    FPackets[i].Enabled = Line[1] == '1';
    FPackets[i].State = static_cast<TCheckBoxState>(Line[3] - '0');
    return i;
}

// Flags go to the position the item was added at, wherever that is.
void TRzCheckListStrings::AddStrings(TStrings* Strings)
{
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    // Decides how flags travel: items of another check list hand over their packets directly, so a
    // text that happens to begin like a saved line is not taken apart. Other lists go through
    // AddLine.
    auto* other = dynamic_cast<TRzCheckListStrings*>(Strings);
    for (int i = 0; i < Strings->GetCount(); ++i) {
        if (other) {
            const int at = AddObject(other->Get(i), other->GetObject(i));
            FPackets[at] = other->FPackets[i];
        } else {
            AddLine(Strings->Get(i), Strings->GetObject(i));
        }
    }
}

void TRzCheckListStrings::SaveToStream(TStream* Stream)
{
    String out;
    for (int i = 0; i < GetCount(); ++i) {
        const TPacket& p = PacketAt(i);
        // A disabled, checked item "Milk" gives "&0 1 Milk" and a line break. IsSavedLine and
        // AddLine read these same positions, so the layout can change only in all three.
        out += String("&") + (p.Enabled ? "1" : "0") + " " + std::to_string(static_cast<int>(p.State)) + " " + Get(i) +
               "\r\n";
    }
    Stream->WriteBuffer(out.data(), static_cast<int>(out.size()));
}

void TRzCheckListStrings::LoadFromStream(TStream* Stream)
{
    // Reads from the stream's current position to its end, so anything before that position is
    // left to the caller.
    const int64_t size = Stream->GetSize() - Stream->GetPosition();
    std::string all(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
    // The whole text is read before Clear below, so a read that throws leaves the present items as
    // they were.
    if (!all.empty()) Stream->ReadBuffer(all.data(), static_cast<int>(all.size()));
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    Clear();
    size_t start = 0;
    while (start < all.size()) {
        // Ends a line at CR, LF or the pair, which the two tests below skip as one break. In
        // "a\r\nb" the first line ends at 1 and the next starts at 3. Two breaks in a row give an
        // empty item, while a break at the very end adds none.
        size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        AddLine(all.substr(start, end - start), nullptr);
        start = end;
        if (start < all.size() && all[start] == '\r') ++start;
        if (start < all.size() && all[start] == '\n') ++start;
    }
}

void TRzCheckListStrings::SetUpdateState(bool Updating)
{
    // Turning redraw on again paints nothing by itself, so the control is invalidated afterwards
    // to show what changed meanwhile.
    FCheckList->Perform(WM_SETREDRAW, Updating ? 0 : 1, 0);
    if (!Updating) FCheckList->Invalidate();
}

// ---- form streams --------------------------------------------------------------------------

namespace {

// The items as they are, flags and objects included: what a refused read
// puts back.
struct TItemsKept {
    std::vector<String> Texts;
    std::vector<TObject*> Objects;
    std::vector<TPacket> Packets;
};

[[noreturn]] void RefuseFlag(const String& Why) { throw EReadError(Why); }

}  // namespace

void TRzCheckListStrings::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    // The texts as every string list keeps them; put back with their flags
    // when the read is refused.
    Filer->DefineProperty(
        "Strings",
        [this](TReader* Reader) {
            // Taken before Clear, and captured by value in the handler below, because the handler
            // may run after this function has returned.
            TItemsKept kept;
            for (int i = 0; i < GetCount(); ++i) {
                kept.Texts.push_back(Get(i));
                kept.Objects.push_back(GetObject(i));
            }
            kept.Packets = FPackets;
            // Registered before the items are cleared, so a failure at any later point of the read
            // can be undone. Packets are put back at the index AddObject returns, not at i, since
            // the control may choose another place.
            Reader->OnRefused([this, kept] {
                BeginUpdate();
                auto done = guard::on_exit([this] { EndUpdate(); });
                Clear();
                for (size_t i = 0; i < kept.Texts.size(); ++i)
                    FPackets[AddObject(kept.Texts[i], kept.Objects[i])] = kept.Packets[i];
            });
            BeginUpdate();
            auto done = guard::on_exit([this] { EndUpdate(); });
            Clear();
            // Texts from a form stream go through Add, not AddLine: one beginning like "&1 0 "
            // stays as it is, as the flags have lists of their own.
            Reader->ReadListBegin();
            while (!Reader->EndOfList()) Add(Reader->ReadString());
            Reader->ReadListEnd();
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < GetCount(); ++i) Writer->WriteString(Get(i));
            Writer->WriteListEnd();
        },
        GetCount() > 0);
    // The flags go to items 0, 1, 2 ... in turn; a list naming more items
    // than there are, or a state that is none, sets nothing.
    const auto readFlags = [this](TReader* Reader, bool States) {
        // Values are collected and checked first and applied only after the list has ended, so a
        // bad entry leaves the flags unchanged. The check needs the items to be there already,
        // which is why "Strings" is defined before the two flag lists.
        std::vector<int> values;
        Reader->ReadListBegin();
        while (!Reader->EndOfList()) {
            const int64_t value = States ? Reader->ReadInteger() : Reader->ReadBoolean();
            // The size before adding is the entry's index from 0: with 3 items, the fourth value
            // finds a size of 3 and is refused, and the message counts from 1 and names entry 4.
            if (static_cast<int>(values.size()) >= GetCount())
                RefuseFlag("第 " + IntToStr(static_cast<int64_t>(values.size()) + 1) + " 项的标志超出 " +
                           IntToStr(GetCount()) + " 项");
            // Tested while still 64 bits wide, so a large number cannot be narrowed into the valid
            // range.
            if (value < cbUnchecked || value > cbGrayed) RefuseFlag("状态 " + IntToStr(value) + " 不是 0、1 或 2");
            values.push_back(static_cast<int>(value));
        }
        Reader->ReadListEnd();
        // Keeps the packets as they are before this list is applied. They are put back only if the
        // number of items is still the same, since otherwise they would no longer line up.
        Reader->OnRefused([this, packets = FPackets] {
            if (packets.size() == FPackets.size()) FPackets = packets;
        });
        // Runs over the values, not the items: a list shorter than the item count leaves the
        // remaining flags as they were. Each of the two lists sets its own field and leaves the
        // other alone.
        for (size_t i = 0; i < values.size(); ++i) {
            if (States)
                FPackets[i].State = static_cast<TCheckBoxState>(values[i]);
            else
                FPackets[i].Enabled = values[i] != 0;
        }
        FCheckList->Invalidate();
    };
    const auto writeFlags = [this](TWriter* Writer, bool States) {
        Writer->WriteListBegin();
        // Written in item order with one entry per packet, which is how readFlags assigns them
        // again.
        for (const TPacket& p : FPackets) {
            if (States)
                Writer->WriteInteger(p.State);
            else
                Writer->WriteBoolean(p.Enabled);
        }
        Writer->WriteListEnd();
    };
    // The loop variable is captured by value in both lambdas, so each property keeps its own
    // choice of flag.
    for (const bool states : {false, true})
        Filer->DefineProperty(
            states ? "ItemState" : "ItemEnabled", [readFlags, states](TReader* Reader) { readFlags(Reader, states); },
            [writeFlags, states](TWriter* Writer) { writeFlags(Writer, states); }, GetCount() > 0);
}

namespace {

// The default values given here repeat the field initialisers in the class and must stay equal to
// them; GroupsEnabled likewise matches the call in the constructor.
void PublishCheckList()
{
    using K = TRzCheckList;
    PublishObject<K>("Items", &K::GetItems);
    PublishBool<K>("AllowGrayed", &K::GetAllowGrayed, &K::SetAllowGrayed, false);
    // Stored only when there is a bitmap. It is published ahead of UseCustomGlyphs, whose setter
    // measures the bitmap at the moment it is switched on.
    PublishObject<K>("CustomGlyphs", &K::GetCustomGlyphs).Stored = [](TObject& O) {
        return !static_cast<K&>(O).GetCustomGlyphs()->GetEmpty();
    };
    PublishBool<K>("UseCustomGlyphs", &K::GetUseCustomGlyphs, &K::SetUseCustomGlyphs, false);
    PublishOrd<K>("TransparentColor", &K::GetTransparentColor, &K::SetTransparentColor, 0x008080);
    PublishOrd<K>("HighlightColor", &K::GetHighlightColor, &K::SetHighlightColor, clHighlight);
    PublishOrd<K>("ItemFillColor", &K::GetItemFillColor, &K::SetItemFillColor, clWindow);
    PublishOrd<K>("ItemFocusColor", &K::GetItemFocusColor, &K::SetItemFocusColor, clWindow);
    PublishOrd<K>("ItemFrameColor", &K::GetItemFrameColor, &K::SetItemFrameColor, clBtnShadow);
    PublishField<K>("ToggleOnItemClick", &K::ToggleOnItemClick, false);
    // A check list shows group headers from the start.
    RedeclareProp<K>(ClassOf<TRzCustomListBox>(), "GroupsEnabled").OrdDefault = true;
}

}  // namespace

void StartListControls()
{
    RegisterClasses({ClassOf<TRzCheckList>(), ClassOf<TRzFrameController>(), ClassOf<TRzRegIniFile>()});
}

void StopListControls()
{
    // Undoes StartListControls in reverse order; a class added there needs its line here.
    UnRegisterClass(ClassOf<TRzRegIniFile>());
    UnRegisterClass(ClassOf<TRzFrameController>());
    UnRegisterClass(ClassOf<TRzCheckList>());
}

// ---- TRzCheckList ------------------------------------------------------------------------

TRzCheckList::TRzCheckList(TComponent* AOwner)
    : TRzCustomTabbedListBox(AOwner), FItems(std::make_unique<TRzCheckListStrings>(this)),
      FCustomGlyphs(std::make_unique<TBitmap>())
{
    // A function-local static runs its initialiser once, so the properties are published by the
    // first check list created and not again by later ones.
    static const bool published = (PublishCheckList(), true);
    (void)published;
    // Owner drawing is what brings the check boxes in through DoDrawItem; the fixed kind gives all
    // items the one height that UpdateItemHeight works out.
    SetStyle(lbOwnerDrawFixed);
    SetGroupsEnabled(true);
    UpdateItemHeight();
}

TRzCheckList::~TRzCheckList() = default;

struct TRzCheckList::TComposedGlyphs {
    // State, item enabled, focused, size, then the colours (as RGB) that
    // reach the glyph: fills, mark, frame, disabled, transparent, the list's.
    using Key = std::tuple<int, bool, bool, int, int, TColor, TColor, TColor, TColor, TColor, TColor, TColor>;
    // The map owns the bitmaps. ComposedGlyph hands out plain pointers to them, which last until
    // the map is cleared.
    std::map<Key, std::unique_ptr<TBitmap>> Bitmaps;
};

void TRzCheckList::CheckPacketIndex(int Index) const { (void)FItems->PacketAt(Index); }

TCheckBoxState TRzCheckList::GetItemState(int Index) const { return FItems->PacketAt(Index).State; }
bool TRzCheckList::GetItemEnabled(int Index) const { return FItems->PacketAt(Index).Enabled; }
// Grayed counts as not checked, so a caller that must tell the two apart needs GetItemState.
bool TRzCheckList::GetItemChecked(int Index) const { return GetItemState(Index) == cbChecked; }
// Goes straight to SetItemState, so neither OnChanging nor OnChange is raised; those belong to
// ToggleItemState.
void TRzCheckList::SetItemChecked(int Index, bool Value) { SetItemState(Index, Value ? cbChecked : cbUnchecked); }

TRect TRzCheckList::CheckRect(int Index)
{
    TRect r = ItemRect(Index);
    // Centres the glyph in the item's height: height 17 and glyph 13 give an inset of 2.
    // UpdateItemHeight asks for at least the glyph height plus 4, which keeps this from going
    // negative.
    const int inset = (GetItemHeight() - FGlyphHeight) / 2;
    // The check-box strip starts at the edge the item is read from.
    if (UseRightToLeftReading()) return Rect(r.right - FGlyphWidth - 4, r.top + inset, r.right, r.bottom - inset);
    return Rect(r.left, r.top + inset, r.left + FGlyphWidth + 4, r.bottom - inset);
}

void TRzCheckList::SetItemState(int Index, TCheckBoxState Value)
{
    // A bad index throws here, and an unchanged state ends the call without a repaint. The packet
    // is written even when there is no window yet; only the invalidation depends on the handle.
    TPacket& p = FItems->PacketAt(Index);
    if (p.State == Value) return;
    p.State = Value;
    // Only the check box changes: the rest of the item is not drawn again.
    if (HandleAllocated()) {
        const RECT r = CheckRect(Index);
        InvalidateRect(GetHandle(), &r, false);
    }
}

void TRzCheckList::SetItemEnabled(int Index, bool Value)
{
    TPacket& p = FItems->PacketAt(Index);
    if (p.Enabled == Value) return;
    p.Enabled = Value;
    // Unlike a change of state, this also alters the text colour, so repainting the check box
    // strip would not be enough.
    Invalidate();
}

void TRzCheckList::CMEnabledChanged(TMessage& Message)
{
    TRzCustomTabbedListBox::CMEnabledChanged(Message);
    // Gives every item the control's own enabled state, replacing flags set one by one; check
    // states are kept. The packets are written directly, which avoids an Invalidate per item.
    for (int i = 0; i < FItems->GetCount(); ++i) FItems->PacketAt(i).Enabled = GetEnabled();
}

void TRzCheckList::SetCustomGlyphs(TBitmap* Value)
{
    // The bitmap must be in place before the next call, which takes the glyph size from it when
    // custom glyphs are switched on.
    FCustomGlyphs->Assign(Value);
    SetUseCustomGlyphs(!FCustomGlyphs->GetEmpty());
    Invalidate();
}

void TRzCheckList::SetUseCustomGlyphs(bool Value)
{
    if (FUseCustomGlyphs == Value) return;
    FUseCustomGlyphs = Value;
    // A bitmap 96 wide and 16 high gives glyphs of 16 by 16. The division drops a remainder: at
    // width 100 the glyphs are still 16 wide and the last 4 columns are unused. Switching off
    // returns to the built-in 13 by 13.
    FGlyphWidth = Value ? FCustomGlyphs->GetWidth() / kCustomGlyphFrames : 13;
    FGlyphHeight = Value ? FCustomGlyphs->GetHeight() : 13;
    // Needs the new glyph height, so it follows the two lines above. With glyphs 16 high the items
    // become at least 20 high.
    UpdateItemHeight();
    // The items are indented by the glyph: their widest extent moves with it.
    if (GetHorzScrollBar() && !ItemsUpdating() && !GetComponentState().Contains(csLoading)) CalcHorzExtent();
    Invalidate();
}

// Setting the same colour again costs no repaint. The composed glyphs need no clearing here,
// because the colours are part of their key and a new colour simply finds no match.
#define RZ_CHECK_COLOUR_SETTER(Name, Field) \
    void TRzCheckList::Set##Name(TColor Value) \
    {                                          \
        if (Field == Value) return;            \
        Field = Value;                         \
        Invalidate();                          \
    }
RZ_CHECK_COLOUR_SETTER(HighlightColor, FHighlightColor)
RZ_CHECK_COLOUR_SETTER(ItemFillColor, FItemFillColor)
RZ_CHECK_COLOUR_SETTER(ItemFocusColor, FItemFocusColor)
RZ_CHECK_COLOUR_SETTER(ItemFrameColor, FItemFrameColor)
RZ_CHECK_COLOUR_SETTER(TransparentColor, FTransparentColor)
#undef RZ_CHECK_COLOUR_SETTER

void TRzCheckList::UpdateItemHeight() { SetItemHeight(std::max(FGlyphHeight + 4, ItemHeightForFont(GetFont()))); }

void TRzCheckList::CMFontChanged(TMessage& Message)
{
    // The base class handles the change first, then the height is worked out again, as a larger
    // font can need more room than the glyph.
    TRzCustomTabbedListBox::CMFontChanged(Message);
    UpdateItemHeight();
}

// ---- toggling ------------------------------------------------------------------------------

bool TRzCheckList::CanChange(int Index, TCheckBoxState NewState)
{
    // Without a handler the change is allowed; a handler refuses it by setting the flag to false.
    bool allow = true;
    if (OnChanging) OnChanging(this, Index, NewState, allow);
    return allow;
}

void TRzCheckList::DoChange(int Index, TCheckBoxState NewState)
{
    if (OnChange) OnChange(this, Index, NewState);
}

// The shared end of a mouse click and of the space bar. Disabled items, group headers and an empty
// selection are left alone.
void TRzCheckList::ToggleItemState()
{
    const int i = GetItemIndex();
    if (i < 0 || i >= FItems->GetCount() || !GetItemEnabled(i) || IsGroup(i)) return;
    TCheckBoxState next = cbChecked;
    // With AllowGrayed the cycle is unchecked, grayed, checked, unchecked; without it, unchecked
    // and checked alternate. A grayed item set from code still leads to checked.
    switch (GetItemState(i)) {
    case cbUnchecked: next = FAllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: next = cbUnchecked; break;
    case cbGrayed: next = cbChecked; break;
    }
    if (CanChange(i, next)) {
        // The state is stored and the press cleared before OnChange is raised, so a handler
        // reading the item sees the new state and finds no press pending.
        SetItemState(i, next);
        FPressing = false;
        DoChange(i, next);
    } else {
        FPressing = false;
    }
}

void TRzCheckList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const int before = GetItemIndex();
    const int item = ItemAtPos(Point(X, Y), true);
    // A list box does not select on a right click by itself. Selecting from code raises no click
    // either, so Click is called to let handlers know.
    if (Button == mbRight && item >= 0 && item != before) {
        SetItemIndex(item);
        Click();
    }
    TRzCustomTabbedListBox::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && item >= 0) {
        const TRect strip = CheckRect(item);
        // X alone is tested, since ItemAtPos has already found the row. Pressing only arms the
        // toggle; MouseUp carries it out.
        if (ToggleOnItemClick || (X >= strip.left && X < strip.right)) {
            FPressing = true;
            FPressedIndex = GetItemIndex();
        }
    }
}

void TRzCheckList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FPressing) {
        FPressing = false;
        const TRect client = GetClientRect();
        // Letting go outside the client area, or after the selection has moved to another item,
        // cancels the toggle. The release need not be over the check box itself.
        if (GetItemIndex() == FPressedIndex && X >= client.left && X < client.right && Y >= client.top &&
            Y < client.bottom)
            ToggleItemState();
    }
    TRzCustomTabbedListBox::MouseUp(Button, Shift, X, Y);
}

void TRzCheckList::KeyDown(WORD& Key, TShiftState Shift)
{
    // The toggle waits for KeyUp, so a space held down and repeating changes the item once, not
    // again and again.
    if (Key == VK_SPACE) FPressing = true;
    FPressedIndex = GetItemIndex();
    TRzCustomTabbedListBox::KeyDown(Key, Shift);
}

void TRzCheckList::KeyUp(WORD& Key, TShiftState Shift)
{
    // FPressing shows that the key went down here; a space released after the focus arrived from
    // another control does nothing.
    if (Key == VK_SPACE && FPressing) {
        FPressing = false;
        ToggleItemState();
    }
    TRzCustomTabbedListBox::KeyUp(Key, Shift);
}

void TRzCheckList::KeyPress(char32_t& Key)
{
    if (Key == ' ') {   // the space toggles; it is no search character here
        Key = 0;
        return;
    }
    TRzCustomTabbedListBox::KeyPress(Key);
}

// ---- drawing ---------------------------------------------------------------------------------

void TRzCheckList::GetCheckGlyph(int Index, TBitmap* Bitmap)
{
    Bitmap->SetSize(FGlyphWidth, FGlyphHeight);
    const TPacket& p = FItems->PacketAt(Index);
    TCanvas* c = Bitmap->GetCanvas();
    if (FUseCustomGlyphs) {
        // Frames run through the enabled states first: enabled checked is frame 1, disabled grayed
        // is 2 + 3 = 5, the last one.
        const int frame = static_cast<int>(p.State) + (p.Enabled ? 0 : 3);
        c->CopyRect(Rect(0, 0, FGlyphWidth, FGlyphHeight), FCustomGlyphs->GetCanvas(),
                    Bounds(frame * FGlyphWidth, 0, FGlyphWidth, FGlyphHeight));
        return;
    }
    if (VisualStylesActive() && HandleAllocated()) {
        // If the theme gives no handle, control falls through to the flat drawing below, so a
        // glyph is drawn either way.
        if (HTHEME theme = ThemeProvider::OpenThemeData(GetHandle(), L"Button")) {
            // The theme numbers four looks per check state, from 1: normal, hot, pressed,
            // disabled. Enabled unchecked gives 1, enabled checked 1 + 4 = 5, disabled grayed 1 +
            // 8 + 3 = 12.
            const int state = 1 + 4 * static_cast<int>(p.State) + (p.Enabled ? 0 : 3);
            // The background is filled first because a themed check box may leave pixels
            // uncovered.
            c->GetBrush()->SetColor(GetColor());
            c->FillRect(Rect(0, 0, FGlyphWidth, FGlyphHeight));
            const RECT r = Rect(0, 0, FGlyphWidth, FGlyphHeight);
            ThemeProvider::DrawThemeBackground(theme, c->GetHandle(), kThemeCheckBoxPart, state, &r, nullptr);
            ThemeProvider::CloseThemeData(theme);
            return;
        }
    }
    TFlatCheckColors colours;
    colours.Disabled = GetDisabledColor();
    colours.FocusFill = FItemFocusColor;
    colours.NormalFill = FItemFillColor;
    colours.Mark = FHighlightColor;
    colours.Frame = FItemFrameColor;
    DrawFlatCheckBox(c, Rect(0, 0, FGlyphWidth, FGlyphHeight), p.State, colours, Focused(),
                     p.Enabled ? fclNormal : fclDisabled);
}

// The glyph of the plain look composed on the list's colour, drawn once per
// kind; nullptr where the glyph comes from elsewhere (custom glyphs, the
// visual style, a class of its own drawing it).
TBitmap* TRzCheckList::ComposedGlyph(int Index)
{
    // The exact type is compared because a descendant may override GetCheckGlyph and draw from
    // things the key does not hold.
    if (FUseCustomGlyphs || VisualStylesActive() || typeid(*this) != typeid(TRzCheckList)) return nullptr;
    const TPacket& p = FItems->PacketAt(Index);
    // Must hold everything the flat branch of GetCheckGlyph depends on; an input left out would
    // bring back an outdated picture. Colours are resolved to RGB so that a changed system colour
    // makes a new key although the field still says clWindow.
    const TComposedGlyphs::Key key{static_cast<int>(p.State), p.Enabled, Focused(), FGlyphWidth, FGlyphHeight,
                                   ColorToRGB(FItemFillColor), ColorToRGB(FItemFocusColor), ColorToRGB(FHighlightColor),
                                   ColorToRGB(FItemFrameColor), ColorToRGB(GetDisabledColor()),
                                   ColorToRGB(FTransparentColor), ColorToRGB(GetColor())};
    if (!FComposedGlyphs) FComposedGlyphs = std::make_unique<TComposedGlyphs>();
    auto& bitmaps = FComposedGlyphs->Bitmaps;
    if (auto found = bitmaps.find(key); found != bitmaps.end()) return found->second.get();
    // Colours that keep changing must not grow it without end.
    if (bitmaps.size() >= 64) bitmaps.clear();
    TBitmap glyph;
    GetCheckGlyph(Index, &glyph);
    glyph.SetTransparentColor(FTransparentColor);
    // Pixels in the transparent colour let the list's colour, filled in below, show through. Doing
    // this once here leaves a plain copy for each later draw.
    glyph.SetTransparent(true);
    auto composed = std::make_unique<TBitmap>();
    composed->SetSize(FGlyphWidth, FGlyphHeight);
    composed->GetCanvas()->GetBrush()->SetColor(GetColor());
    composed->GetCanvas()->FillRect(Rect(0, 0, FGlyphWidth, FGlyphHeight));
    composed->GetCanvas()->Draw(0, 0, &glyph);
    return bitmaps.emplace(key, std::move(composed)).first->second.get();
}

void TRzCheckList::DoDrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    if (FDrawingSuppressed) return;
    TCanvas* c = GetCanvas();
    // Rect starts after the indent. With a 13 wide glyph the indent is 21: 4 free, 13 for the
    // glyph, 4 before the text. The glyph therefore lies outside Rect and is drawn before the
    // clipping below.
    c->FillRect(Rect);
    // In the indent before the text: left of it, or right of it read from the right.
    const int glyphX = UseRightToLeftReading() ? Rect.right + 4 : Rect.left - FGlyphWidth - 4;
    const int glyphY = Rect.top + (GetItemHeight() - FGlyphHeight) / 2;
    if (TBitmap* composed = ComposedGlyph(Index)) {
        c->Draw(glyphX, glyphY, composed);
    } else {
        // Drawn afresh for this item, with the transparency handled at each draw, as nothing is
        // kept for these looks.
        TBitmap glyph;
        GetCheckGlyph(Index, &glyph);
        glyph.SetTransparentColor(FTransparentColor);
        glyph.SetTransparent(true);
        c->Draw(glyphX, glyphY, &glyph);
    }
    // Disabled text is drawn in the shadow colour, or in the face colour when the list itself has
    // the shadow colour and the text would vanish.
    if (!GetItemEnabled(Index) || !GetEnabled())
        c->GetFont()->SetColor(GetColor() == clBtnShadow ? clBtnFace : clBtnShadow);
    HDC dc = c->GetHandle();
    // Clipping to Rect keeps a long text or an OnDrawItem handler from painting over the check
    // box. Saving and restoring the context confines the clip to this item.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, Rect.left, Rect.top, Rect.right, Rect.bottom);
    if (OnDrawItem)
        OnDrawItem(this, Index, Rect, State);
    else
        DefaultDrawItem(Index, Rect, State);
    RestoreDC(dc, saved);
}

void TRzCheckList::DefaultDrawItem(int Index, TRect Rect, TOwnerDrawState State)
{
    (void)State;
    // A draw request may name an item past the end, which has no text to fetch.
    if (Index >= GetCount()) return;
    TCanvas* c = GetCanvas();
    // Measured on a fixed sample with a capital and a descender, not on the item's own text, so
    // that all lines sit at the same height.
    const int offset = (GetItemHeight() - c->TextHeight("Pp")) / 2;
    DrawTabbedText(c, ReadingStartX(Rect, 2), Rect.top + offset, ItemText(Index));
}
