// The bar's whole layout in an ini-file object: the view, the style items,
// the items, the groups with their links, the active group and every style
// assignment. A layout is checked whole before anything of the bar changes:
// a damaged one is refused with the section and key at fault.

#include <memory>
#include <set>

#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/Exceptions.h"
#include "ui/navbar/dxNavBar.h"

namespace {

// This section holds what belongs to the bar itself: the view, the counts of the numbered
// sections, the active group and the bar's own style assignments.
const char* const kLayout = "Layout";

// Builds the name of a numbered section, so ("Item", 3) gives "Item3". Writer, checker and loader
// all go through it, which keeps their section names in step.
String SectionName(const char* AKind, int AIndex)
{
    return String(AKind) + std::to_string(AIndex);
}

// "Layout", or a kind followed by its index in digits: the sections a layout owns.
bool IsLayoutSection(const String& AName)
{
    if (AName == kLayout) return true;
    for (const char* kind : {"Style", "Item", "Group"}) {
        const String prefix = kind;
        // The name has to be longer than its kind, so a bare "Style" stays foreign, and so does
        // "Stylebook", which fails the digit test below.
        if (AName.size() <= prefix.size() || AName.compare(0, prefix.size(), prefix) != 0) continue;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < AName.size(); ++i) digits = digits && AName[i] >= '0' && AName[i] <= '9';
        if (digits) return true;
    }
    return false;
}

// The position in this table is the numeric TStyleIndex: saving looks the key up by index, and
// LoadLayout casts the loop counter back to a TStyleIndex. Entries therefore have to follow the
// order of the enumeration, and a new bar style needs its key here, since a missing initialiser
// would be a null pointer.
const char* const kBarStyleKeys[TdxCustomNavBar::StyleCount] = {
    "StyleBackgroundStyleIndex",     "StyleHintStyleIndex",         "StyleDropTargetGroupStyleIndex",
    "StyleDropTargetLinkStyleIndex", "StyleButtonStyleIndex",       "StyleButtonHotTrackedStyleIndex",
    "StyleButtonPressedStyleIndex",  "StyleNavigationPaneHeaderStyleIndex"};
// The order the bar's keys are written in.
const TdxCustomNavBar::TStyleIndex kBarStyleOrder[] = {
    TdxCustomNavBar::sBackground,     TdxCustomNavBar::sButton,          TdxCustomNavBar::sButtonHotTracked,
    TdxCustomNavBar::sButtonPressed,  TdxCustomNavBar::sDropTargetGroup, TdxCustomNavBar::sDropTargetLink,
    TdxCustomNavBar::sHint,           TdxCustomNavBar::sNavigationPaneHeader};
// Indexed by TdxNavBarItem::TStyleIndex in the same way, so the order of the keys has to follow
// that enumeration too.
const char* const kItemStyleKeys[TdxNavBarItem::StyleCount] = {"StyleStyleIndex", "StyleDisabledStyleIndex",
                                                                "StyleHotTrackedStyleIndex",
                                                                "StylePressedStyleIndex"};
// Pairs a group style with its key explicitly, so the table below does not depend on the numeric
// values of the enumeration.
struct GroupStyleKey {
    TdxNavBarGroup::TStyleIndex Index;
    const char* Key;
};
// Saving, checking and loading all walk this one table, so a group style added here is handled by
// all three. Some keys are spelled as in the bar's table, but they do not clash, because a group's
// keys stand in its own section.
const GroupStyleKey kGroupStyleKeys[] = {
    {TdxNavBarGroup::sBackground, "StyleBackgroundStyleIndex"},
    {TdxNavBarGroup::sHeader, "StyleHeaderStyleIndex"},
    {TdxNavBarGroup::sHeaderActive, "StyleHeaderActiveStyleIndex"},
    {TdxNavBarGroup::sHeaderHotTracked, "StyleHeaderHotTrackedStyleIndex"},
    {TdxNavBarGroup::sHeaderPressed, "StyleHeaderPressedStyleIndex"},
};

// Turns binary data into text that fits on one ini line, two digits for each byte with the high
// half first. The byte 0xB5 becomes "B5"; ReadStyle puts the pairs together in the same order.
String HexOf(const std::string& ABytes)
{
    static const char* const digits = "0123456789ABCDEF";
    String text;
    text.reserve(ABytes.size() * 2);
    // The bytes are taken as unsigned char, since a negative char would shift to a negative index
    // into the digits.
    for (unsigned char c : ABytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

int HexValue(char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// ---- writing -----------------------------------------------------------------------------

void WriteStyle(TCustomIniFile* AIni, const String& ASection, TdxNavBarStyleItem* AItem)
{
    TdxNavBarStyle* style = AItem->GetStyle();
    // Only values the style has assigned are written. A key left out makes ReadStyle keep the
    // value a new style item starts with, so a default is not turned into a fixed value in the
    // file.
    const TdxBarStyleAssignedValues values = style->GetAssignedValues();
    if (values.Contains(savBackColor)) AIni->WriteInteger(ASection, "BackColor", style->GetBackColor());
    if (values.Contains(savBackColor2)) AIni->WriteInteger(ASection, "BackColor2", style->GetBackColor2());
    if (values.Contains(savAlphaBlending)) AIni->WriteInteger(ASection, "AlphaBlending", style->GetAlphaBlending());
    if (values.Contains(savAlphaBlending2))
        AIni->WriteInteger(ASection, "AlphaBlending2", style->GetAlphaBlending2());
    if (values.Contains(savFont)) {
        TFont* font = style->GetFont();
        AIni->WriteInteger(ASection, "FontCharset", font->GetCharset());
        AIni->WriteInteger(ASection, "FontColor", font->GetColor());
        AIni->WriteInteger(ASection, "FontHeight", font->GetHeight());
        AIni->WriteString(ASection, "FontName", font->GetName());
        AIni->WriteInteger(ASection, "FontPitch", font->GetPitch());
        AIni->WriteInteger(ASection, "FontSize", font->GetSize());
        AIni->WriteBool(ASection, "FontStyleBold", font->GetStyle().Contains(fsBold));
        AIni->WriteBool(ASection, "FontStyleItalic", font->GetStyle().Contains(fsItalic));
        AIni->WriteBool(ASection, "FontStyleUnderline", font->GetStyle().Contains(fsUnderline));
        AIni->WriteBool(ASection, "FontStyleStrikeOut", font->GetStyle().Contains(fsStrikeOut));
    }
    if (values.Contains(savGradientMode)) AIni->WriteInteger(ASection, "GradientMode", style->GetGradientMode());
    TGraphic* graphic = style->GetImage()->GetGraphic();
    // The image needs both a mark as assigned and a graphic with content. The class name is stored
    // beside the data, because ReadStyle has to create an object of the right class before it can
    // load the bytes.
    if (values.Contains(savImage) && graphic && !graphic->GetEmpty()) {
        TMemoryStream stream;
        graphic->SaveToStream(&stream);
        // The length is passed explicitly because picture data may contain zero bytes, at which a
        // plain C string would end.
        const std::string bytes(reinterpret_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
        AIni->WriteString(ASection, "ImageClass", graphic->ClassName());
        AIni->WriteString(ASection, "Image", HexOf(bytes));
    }
    if (values.Contains(savHAlignment))
        AIni->WriteInteger(ASection, "HAlignment", static_cast<int>(style->GetHAlignment()));
    if (values.Contains(savVAlignment))
        AIni->WriteInteger(ASection, "VAlignment", static_cast<int>(style->GetVAlignment()));
    // The tag is written without a condition, so even a style with nothing assigned gets a
    // section. TLayoutCheck::Count refuses a layout in which a counted section is missing.
    AIni->WriteInteger(ASection, "Tag", static_cast<int>(AItem->Tag));
}

// An unassigned style writes no key at all. On loading, a missing key leaves the assignment as it
// is, so "none" is not stored as a number.
void WriteStyleIndex(TCustomIniFile* AIni, const String& ASection, const char* AKey, TdxNavBarStyleItem* AStyle)
{
    if (AStyle) AIni->WriteInteger(ASection, AKey, AStyle->GetIndex());
}

}  // namespace

// Writes the layout in the form LoadFromIniFile reads. Without ASaveStyles neither the style items
// nor any references to them are written, and a later load then keeps the bar's own styles.
void TdxCustomNavBar::SaveToIniFile(TCustomIniFile* AIniFile, bool ASaveStyles)
{
    {
        // Only what a layout wrote is erased: other sections of the same file stay.
        TStringList sections;
        // The names are collected into a list first, so erasing sections does not disturb the walk
        // over them. Erasing also removes leftovers of a longer layout: after a save with two
        // items, an old [Item2] is gone.
        AIniFile->ReadSections(&sections);
        for (int i = 0; i < sections.GetCount(); ++i)
            if (IsLayoutSection(sections.Get(i))) AIniFile->EraseSection(sections.Get(i));
    }
    AIniFile->WriteInteger(kLayout, "View", FView);
    // Narrower than ASaveStyles: a bar without style items still writes StyleCount as 0, which
    // empties the list on loading, but there is nothing the style references could point to.
    const bool styles = ASaveStyles && FStyles->Count() > 0;
    if (ASaveStyles) {
        AIniFile->WriteInteger(kLayout, "StyleCount", FStyles->Count());
        // The section number is the position in FStyles, and the style keys written further down
        // refer to it by the index of the style item.
        for (int i = 0; i < FStyles->Count(); ++i) WriteStyle(AIniFile, SectionName("Style", i), FStyles->Items(i));
    }
    AIniFile->WriteInteger(kLayout, "ItemCount", FItems->Count());
    for (int i = 0; i < FItems->Count(); ++i) {
        const String section = SectionName("Item", i);
        TdxNavBarItem* item = FItems->Items(i);
        AIniFile->WriteString(section, "Caption", item->GetCaption());
        AIniFile->WriteBool(section, "Enabled", item->GetEnabled());
        AIniFile->WriteString(section, "Hint", item->GetHint());
        AIniFile->WriteInteger(section, "LargeImageIndex", item->GetLargeImageIndex());
        AIniFile->WriteString(section, "Name", item->GetName());
        AIniFile->WriteInteger(section, "SmallImageIndex", item->GetSmallImageIndex());
        if (styles)
            for (int s = 0; s < TdxNavBarItem::StyleCount; ++s)
                WriteStyleIndex(AIniFile, section, kItemStyleKeys[s], item->GetStyle(TdxNavBarItem::TStyleIndex(s)));
        AIniFile->WriteInteger(section, "Tag", static_cast<int>(item->Tag));
        AIniFile->WriteBool(section, "Visible", item->GetVisible());
    }
    AIniFile->WriteInteger(kLayout, "GroupCount", FGroups->Count());
    for (int i = 0; i < FGroups->Count(); ++i) {
        const String section = SectionName("Group", i);
        TdxNavBarGroup* group = FGroups->Items(i);
        AIniFile->WriteString(section, "Caption", group->GetCaption());
        AIniFile->WriteBool(section, "Expanded", group->GetExpanded());
        AIniFile->WriteString(section, "Hint", group->GetHint());
        AIniFile->WriteInteger(section, "LargeImageIndex", group->GetLargeImageIndex());
        AIniFile->WriteInteger(section, "LinkCount", group->LinkCount());
        // A link is stored as the index of its item. A link without an item still counts in
        // LinkCount but gets no key: with three links and the middle one empty, Link0ItemIndex and
        // Link2ItemIndex are written, and loading creates two links.
        for (int j = 0; j < group->LinkCount(); ++j)
            if (TdxNavBarItem* item = group->Links(j)->GetItem())
                AIniFile->WriteInteger(section, "Link" + std::to_string(j) + "ItemIndex", item->GetIndex());
        AIniFile->WriteBool(section, "LinksUseSmallImages", group->GetLinksUseSmallImages());
        AIniFile->WriteString(section, "Name", group->GetName());
        AIniFile->WriteInteger(section, "SelectedLinkIndex", group->GetSelectedLinkIndex());
        AIniFile->WriteBool(section, "ShowControl", group->GetShowControl());
        AIniFile->WriteBool(section, "ShowAsIconView", group->GetShowAsIconView());
        AIniFile->WriteBool(section, "ShowExpandButton", group->GetShowExpandButton());
        AIniFile->WriteInteger(section, "SmallImageIndex", group->GetSmallImageIndex());
        if (styles)
            for (const GroupStyleKey& k : kGroupStyleKeys)
                WriteStyleIndex(AIniFile, section, k.Key, group->GetStyle(k.Index));
        AIniFile->WriteInteger(section, "Tag", static_cast<int>(group->Tag));
        AIniFile->WriteInteger(section, "TopVisibleLinkIndex", group->GetTopVisibleLinkIndex());
        AIniFile->WriteBool(section, "UseSmallImages", group->GetUseSmallImages());
        AIniFile->WriteBool(section, "Visible", group->GetVisible());
        AIniFile->WriteBool(section, "UseControl", group->GetUseControl());
        // The control itself is not saved, only its name; LoadLayout looks for a component of that
        // name in the group's owner.
        if (group->GetUseControl()) {
            AIniFile->WriteBool(section, "ShowControl", group->GetShowControl());
            if (group->GetControl()) AIniFile->WriteString(section, "ControlName", group->GetControl()->GetName());
        }
    }
    if (styles)
        for (TStyleIndex index : kBarStyleOrder)
            WriteStyleIndex(AIniFile, kLayout, kBarStyleKeys[index], FStyleRefs[index]);
    AIniFile->WriteInteger(kLayout, "ActiveGroup", GetActiveGroupIndex());
}

// ---- reading -----------------------------------------------------------------------------

namespace {

// Checks a layout whole before anything changes, so that a damaged one
// leaves the bar as it was.
class TLayoutCheck {
public:
    // Gathers the section names and settles how many style items the bar will have after the load,
    // the limit for every style index Run checks. It can already throw, when StyleCount itself is
    // damaged.
    TLayoutCheck(TCustomIniFile* AIni, int ACurrentStyleCount, bool ALoadStyles)
        : FIni(AIni), FLoadStyles(ALoadStyles)
    {
        TStringList sections;
        AIni->ReadSections(&sections);
        // The set has to be filled before Count is called below, since Count looks for its
        // sections in it.
        for (int i = 0; i < sections.GetCount(); ++i) FSections.insert(sections.Get(i));
        FStyleCount = ACurrentStyleCount;
        // The condition is the one under which LoadLayout replaces the style items. Otherwise the
        // bar keeps its own, and indexes are measured against these: with four styles on the bar
        // and no StyleCount in the file, 0 to 3 pass.
        if (ALoadStyles && AIni->ValueExists(kLayout, "StyleCount"))
            FStyleCount = Count("Style", "StyleCount");
    }

    // Goes through the layout in the order LoadLayout does and throws at the first damage found. A
    // count key that is absent is no damage: that part is skipped here as well as in the load.
    void Run()
    {
        if (FLoadStyles && FIni->ValueExists(kLayout, "StyleCount"))
            for (int i = 0; i < FStyleCount; ++i) CheckStyle(SectionName("Style", i));
        if (FIni->ValueExists(kLayout, "ItemCount")) {
            const int items = Count("Item", "ItemCount");
            for (int i = 0; i < items; ++i)
                for (const char* key : kItemStyleKeys) CheckStyleIndex(SectionName("Item", i), key);
        }
        if (FIni->ValueExists(kLayout, "GroupCount")) {
            const int groups = Count("Group", "GroupCount");
            for (int i = 0; i < groups; ++i) {
                const String section = SectionName("Group", i);
                const int links = FIni->ReadInteger(section, "LinkCount", 0);
                // LinkCount sets the length of a loop in LoadLayout, so it is bounded here: 100000
                // still passes, 100001 is refused. The link keys are not checked one by one,
                // because the loader skips an index that fits no item.
                if (links < 0 || links > 100000) Fail(section, "LinkCount", "a count out of range");
                for (const GroupStyleKey& k : kGroupStyleKeys) CheckStyleIndex(section, k.Key);
            }
        }
        for (const char* key : kBarStyleKeys) CheckStyleIndex(kLayout, key);
    }

private:
    // Never returns, so the checks need no result to pass on: one that comes back has succeeded.
    // The message names the file, the section and the key.
    [[noreturn]] void Fail(const String& ASection, const String& AKey, const String& AWhat)
    {
        throw EReadError("Navigation bar layout " + FIni->GetFileName() + ": section [" + ASection + "], key " +
                         AKey + ": " + AWhat);
    }

    // A count of sections may not claim more sections than the layout holds.
    int Count(const char* AKind, const char* AKey)
    {
        // The loader later loops up to this number without testing it again.
        const int count = FIni->ReadInteger(kLayout, AKey, 0);
        if (count < 0) Fail(kLayout, AKey, "a negative count");
        // Sections have to run from 0 without a gap: an ItemCount of 3 with only [Item0] and
        // [Item2] fails on Item1. The first missing section ends the loop, so an absurdly large
        // count costs no more steps than the file has sections.
        for (int i = 0; i < count; ++i)
            if (!FSections.count(SectionName(AKind, i)))
                Fail(kLayout, AKey, "section [" + SectionName(AKind, i) + "] is missing");
        return count;
    }

    void CheckStyleIndex(const String& ASection, const char* AKey)
    {
        // Mirrors the loader's conditions: with styles not wanted, no style items or no such key,
        // LoadLayout does not use the index, so a strange value there is no reason to refuse the
        // layout.
        if (!FLoadStyles || FStyleCount == 0 || !FIni->ValueExists(ASection, AKey)) return;
        const int index = FIni->ReadInteger(ASection, AKey, 0);
        // Valid indexes run from 0 to FStyleCount - 1. This is the only range test, as LoadLayout
        // passes the number straight to FStyles->Items.
        if (index < 0 || index >= FStyleCount) Fail(ASection, AKey, "no style item " + std::to_string(index));
    }

    void CheckStyle(const String& ASection)
    {
        if (!FIni->ValueExists(ASection, "Image")) return;
        const String hex = FIni->ReadString(ASection, "Image", String());
        // ReadStyle takes the digits in pairs, so an odd length means that part of the text is
        // lost.
        if (hex.size() % 2 != 0) Fail(ASection, "Image", "an odd number of hexadecimal digits");
        for (char c : hex)
            if (HexValue(c) < 0) Fail(ASection, "Image", "a character that is no hexadecimal digit");
        const String className = FIni->ReadString(ASection, "ImageClass", String());
        // A class the program does not know leaves the image as it is; a
        // known class that is no picture is damage.
        if (!className.empty() && !FindGraphicClass(className) && GetClass(className))
            Fail(ASection, "ImageClass", "class " + className + " is no picture");
    }

    // Borrowed from the caller; the check reads from it and does not free it.
    TCustomIniFile* FIni;
    bool FLoadStyles;
    // The number of style items after the load: from the file when the styles are replaced,
    // otherwise the bar's present count.
    int FStyleCount = 0;
    std::set<String> FSections;
};

void ReadStyle(TCustomIniFile* AIni, const String& ASection, TdxNavBarStyleItem* AItem)
{
    TdxNavBarStyle* style = AItem->GetStyle();
    style->SetBackColor(static_cast<TColor>(AIni->ReadInteger(ASection, "BackColor", style->GetBackColor())));
    style->SetBackColor2(static_cast<TColor>(AIni->ReadInteger(ASection, "BackColor2", style->GetBackColor2())));
    style->SetAlphaBlending(static_cast<BYTE>(AIni->ReadInteger(ASection, "AlphaBlending", style->GetAlphaBlending())));
    style->SetAlphaBlending2(
        static_cast<BYTE>(AIni->ReadInteger(ASection, "AlphaBlending2", style->GetAlphaBlending2())));
    TFont* font = style->GetFont();
    font->SetCharset(static_cast<TFontCharset>(AIni->ReadInteger(ASection, "FontCharset", font->GetCharset())));
    font->SetColor(static_cast<TColor>(AIni->ReadInteger(ASection, "FontColor", font->GetColor())));
    font->SetHeight(AIni->ReadInteger(ASection, "FontHeight", font->GetHeight()));
    font->SetName(AIni->ReadString(ASection, "FontName", font->GetName()));
    font->SetPitch(static_cast<TFontPitch>(AIni->ReadInteger(ASection, "FontPitch", font->GetPitch())));
    font->SetSize(AIni->ReadInteger(ASection, "FontSize", font->GetSize()));
    const std::pair<const char*, TFontStyle> flags[] = {{"FontStyleBold", fsBold},
                                                         {"FontStyleItalic", fsItalic},
                                                         {"FontStyleUnderline", fsUnderline},
                                                         {"FontStyleStrikeOut", fsStrikeOut}};
    // Flags are only added, not removed, so a style missing in the file keeps whatever the font of
    // the new item already has.
    for (const auto& [key, flag] : flags)
        if (AIni->ReadBool(ASection, key, false)) font->SetStyle(font->GetStyle() + flag);
    style->SetGradientMode(
        static_cast<TdxBarStyleGradientMode>(AIni->ReadInteger(ASection, "GradientMode", style->GetGradientMode())));
    if (AIni->ValueExists(ASection, "Image")) {
        const String hex = AIni->ReadString(ASection, "Image", String());
        // Two digits make one byte: "4D" gives 4 * 16 + 13 = 77.
        std::string bytes(hex.size() / 2, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
        // An unknown picture class yields null, and the image stays as it is while the rest of the
        // style is still read.
        if (TGraphicClass graphicClass = FindGraphicClass(AIni->ReadString(ASection, "ImageClass", String()))) {
            // The unique_ptr frees the graphic at the end of this block, also when LoadFromStream
            // throws.
            std::unique_ptr<TGraphic> graphic(static_cast<TGraphic*>(graphicClass->Create(nullptr)));
            TMemoryStream stream;
            stream.Write(bytes.data(), static_cast<int>(bytes.size()));
            // Writing leaves the position at the end of the stream; without going back to 0 the
            // graphic would find nothing to read.
            stream.SetPosition(0);
            graphic->LoadFromStream(&stream);
            style->GetImage()->SetGraphic(graphic.get());
        }
    }
    style->SetHAlignment(static_cast<TdxBarStyleHAlignment>(
        AIni->ReadInteger(ASection, "HAlignment", static_cast<int>(style->GetHAlignment()))));
    style->SetVAlignment(static_cast<TdxBarStyleVAlignment>(
        AIni->ReadInteger(ASection, "VAlignment", static_cast<int>(style->GetVAlignment()))));
    AItem->Tag = AIni->ReadInteger(ASection, "Tag", static_cast<int>(AItem->Tag));
}

// The object a section stands for: by name, else by caption, else a new one.
// An object found once in a load is not found again: two unnamed groups of
// one caption stay two groups.
template <typename TList, typename TObj>
TObj* FindForSection(TCustomIniFile* AIni, const String& ASection, TList* AList, std::set<TObj*>& AMatched)
{
    const String name = AIni->ReadString(ASection, "Name", String());
    const String caption = AIni->ReadString(ASection, "Caption", String());
    // An object already taken by an earlier section of this load does not count as free.
    auto free = [&](TObj* AObject) { return AObject && !AMatched.count(AObject); };
    TObj* found = nullptr;
    for (int i = 0; i < AList->Count() && !name.empty() && !found; ++i)
        if (AList->Items(i)->GetName() == name && free(AList->Items(i))) found = AList->Items(i);
    // The caption is tried only for a section without a name. A named section whose name is not
    // found goes straight to a new object, even if some object has the same caption.
    for (int i = 0; i < AList->Count() && name.empty() && !caption.empty() && !found; ++i)
        if (AList->Items(i)->GetCaption() == caption && free(AList->Items(i))) found = AList->Items(i);
    // With two unnamed sections captioned "Mail" and one such group on the bar, the first section
    // takes that group and the second ends up here.
    if (!found) found = AList->Add();
    AMatched.insert(found);
    return found;
}

}  // namespace

void TdxCustomNavBar::LoadFromIniFile(TCustomIniFile* AIniFile, bool ALoadStyles)
{
    // A damaged layout throws out of this statement, so LoadLayout is not reached and the bar has
    // not been touched.
    TLayoutCheck(AIniFile, FStyles->Count(), ALoadStyles).Run();
    LoadLayout(AIniFile, ALoadStyles);
}

// Applies a layout that TLayoutCheck has passed; counts and style indexes are used here without
// further tests. Items and groups the layout does not mention stay on the bar.
void TdxCustomNavBar::LoadLayout(TCustomIniFile* AIni, bool ALoadStyles)
{
    SetView(AIni->ReadInteger(kLayout, "View", FView));
    if (ALoadStyles && AIni->ValueExists(kLayout, "StyleCount")) {
        // The old items go first, so that section Style0 becomes item 0 and the indexes stored in
        // the file match positions in the new list.
        FStyles->Clear();
        const int count = AIni->ReadInteger(kLayout, "StyleCount", 0);
        for (int i = 0; i < count; ++i) ReadStyle(AIni, SectionName("Style", i), FStyles->Add());
    }
    // Evaluated after the style items are read, so it covers both the styles from the file and
    // those the bar has kept.
    const bool styles = ALoadStyles && FStyles->Count() > 0;
    // Hands the style a key refers to over to ASet. A missing key does not call the setter, so the
    // present assignment stays.
    auto readStyle = [&](const String& ASection, const char* AKey, auto ASet) {
        if (styles && AIni->ValueExists(ASection, AKey)) ASet(FStyles->Items(AIni->ReadInteger(ASection, AKey, 0)));
    };
    // Items are loaded before groups, because the links of a group are created from items that
    // have to exist by then.
    if (AIni->ValueExists(kLayout, "ItemCount")) {
        std::set<TdxNavBarItem*> matched;
        const int count = AIni->ReadInteger(kLayout, "ItemCount", 0);
        for (int n = 0; n < count; ++n) {
            const String section = SectionName("Item", n);
            TdxNavBarItem* item = FindForSection(AIni, section, FItems.get(), matched);
            item->SetCaption(AIni->ReadString(section, "Caption", item->GetCaption()));
            item->SetEnabled(AIni->ReadBool(section, "Enabled", item->GetEnabled()));
            item->SetHint(AIni->ReadString(section, "Hint", item->GetHint()));
            item->SetLargeImageIndex(AIni->ReadInteger(section, "LargeImageIndex", item->GetLargeImageIndex()));
            item->SetSmallImageIndex(AIni->ReadInteger(section, "SmallImageIndex", item->GetSmallImageIndex()));
            for (int s = 0; s < TdxNavBarItem::StyleCount; ++s)
                readStyle(section, kItemStyleKeys[s],
                          [&](TdxNavBarStyleItem* V) { item->SetStyle(TdxNavBarItem::TStyleIndex(s), V); });
            item->Tag = AIni->ReadInteger(section, "Tag", static_cast<int>(item->Tag));
            item->SetVisible(AIni->ReadBool(section, "Visible", item->GetVisible()));
        }
    }
    if (AIni->ValueExists(kLayout, "GroupCount")) {
        // Every group gives up its control before any group is loaded, so a control can move to a
        // different group than before. The list keeps track of them until it is known which ones
        // found a place.
        std::vector<TdxNavBarGroupControl*> released;
        for (int i = 0; i < FGroups->Count(); ++i)
            if (TdxNavBarGroup* group = FGroups->Items(i); group->GetUseControl() && group->GetControl()) {
                // Noted before the release, while the group can still be asked for its control.
                released.push_back(group->GetControl());
                group->ReleaseControl();
            }
        std::set<TdxNavBarGroup*> matched;
        const int count = AIni->ReadInteger(kLayout, "GroupCount", 0);
        for (int n = 0; n < count; ++n) {
            const String section = SectionName("Group", n);
            TdxNavBarGroup* group = FindForSection(AIni, section, FGroups.get(), matched);
            group->SetCaption(AIni->ReadString(section, "Caption", group->GetCaption()));
            group->SetExpanded(AIni->ReadBool(section, "Expanded", group->GetExpanded()));
            group->SetHint(AIni->ReadString(section, "Hint", group->GetHint()));
            group->SetLargeImageIndex(AIni->ReadInteger(section, "LargeImageIndex", group->GetLargeImageIndex()));
            group->SetLinksUseSmallImages(AIni->ReadBool(section, "LinksUseSmallImages", group->GetLinksUseSmallImages()));
            // The links are rebuilt from the file, not merged with those the group had; otherwise
            // each load would add them once more.
            group->ClearLinks();
            const int links = AIni->ReadInteger(section, "LinkCount", 0);
            for (int j = 0; j < links; ++j) {
                // A missing key gives -1, which the test below skips, as it does an index past the
                // last item.
                const int index = AIni->ReadInteger(section, "Link" + std::to_string(j) + "ItemIndex", -1);
                if (index >= 0 && index < FItems->Count()) group->CreateLink(FItems->Items(index));
            }
            // Set after the links are created, since the index refers to the new list; the same
            // holds for TopVisibleLinkIndex below.
            group->SetSelectedLinkIndex(AIni->ReadInteger(section, "SelectedLinkIndex", group->GetSelectedLinkIndex()));
            group->SetShowAsIconView(AIni->ReadBool(section, "ShowAsIconView", group->GetShowAsIconView()));
            group->SetShowExpandButton(AIni->ReadBool(section, "ShowExpandButton", group->GetShowExpandButton()));
            group->SetSmallImageIndex(AIni->ReadInteger(section, "SmallImageIndex", group->GetSmallImageIndex()));
            for (const GroupStyleKey& k : kGroupStyleKeys)
                readStyle(section, k.Key, [&](TdxNavBarStyleItem* V) { group->SetStyle(k.Index, V); });
            group->Tag = AIni->ReadInteger(section, "Tag", static_cast<int>(group->Tag));
            group->SetTopVisibleLinkIndex(
                AIni->ReadInteger(section, "TopVisibleLinkIndex", group->GetTopVisibleLinkIndex()));
            group->SetUseSmallImages(AIni->ReadBool(section, "UseSmallImages", group->GetUseSmallImages()));
            group->SetVisible(AIni->ReadBool(section, "Visible", group->GetVisible()));
            // With the key absent or false the group stays without the control it gave up above.
            if (AIni->ReadBool(section, "UseControl", false)) {
                TComponent* owner = group->GetOwner();
                TComponent* named = owner ? owner->FindComponent(AIni->ReadString(section, "ControlName", String()))
                                          : nullptr;
                // If there is no component of that name, or it is of another class, the cast gives
                // null and the group is loaded without a control.
                if (auto* control = dynamic_cast<TdxNavBarGroupControl*>(named)) {
                    group->AcceptControl(control);
                    group->SetUseControl(true);
                    group->SetShowControl(AIni->ReadBool(section, "ShowControl", group->GetShowControl()));
                }
            }
            // Moves the group to its place in the layout. Groups placed earlier stay at 0 to n -
            // 1, and unmentioned ones drift behind: with A, B, C on the bar and C, A in the file,
            // the result is C, A, B.
            group->SetIndex(n);
        }
        // A control that no group has accepted again would have no place on the bar, so it is
        // deleted. This has to wait until all groups are loaded, as a later one might still take
        // it.
        for (TdxNavBarGroupControl* control : released)
            if (!control->GetGroup()) delete control;
    }
    // The index refers to the order of groups in the layout, so it is applied after they have been
    // moved. A value outside the range, such as -1, leaves the active group alone.
    const int active = AIni->ReadInteger(kLayout, "ActiveGroup", GetActiveGroupIndex());
    if (active >= 0 && active < FGroups->Count()) SetActiveGroupIndex(active);
    // The loop counter serves both as the position in kBarStyleKeys and as the TStyleIndex.
    if (styles)
        for (int i = 0; i < StyleCount; ++i)
            readStyle(kLayout, kBarStyleKeys[i], [&](TdxNavBarStyleItem* V) { SetStyle(TStyleIndex(i), V); });
}
