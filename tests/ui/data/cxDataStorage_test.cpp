/*
 * Checks how a record storage lays values out in per-record byte buffers and what survives when
 * that layout changes. Tests add value definitions, create main records (indexes from 0) or
 * internal ones (indexes from -1 down), store values and texts through a definition, and read them
 * back. Definitions share the buffers: adding, deleting or changing one reshapes the records that
 * already exist, so many tests store first, change a definition, then compare the neighbours.
 * Others stream records, fill them from a reader or drop them. One test covers the sorted lookup
 * list instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "ui/data/cxDataStorage.h"
#include "ui/data/cxVariants.h"

namespace {

TcxValueTypeClass StringType() { return cxValueTypeClass<TcxStringValueType>(); }
TcxValueTypeClass IntegerType() { return cxValueTypeClass<TcxIntegerValueType>(); }

// The ID counter is separate from the record index. Emptying the storage starts it again at 1, and
// loading a record with a higher ID moves it past that ID, so later records cannot repeat one.
TEST(cxDataStorageTest, RecordIDsCountFromOneAndFollowLoadedRecords)
{
    TcxDataStorage storage;
    storage.SetKeepsRecordIDs(true);
    storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(storage.RecordIDOf(storage.AddRecord()), i + 1);
    storage.SetRecordCount(0);
    EXPECT_EQ(storage.RecordIDOf(storage.AddRecord()), 1);

    // The stream is written by hand in the order LoadRecord reads it: one byte, the ID as 32 bits,
    // then the null flag of the single definition, with no value bytes after it.
    TMemoryStream s;
    StreamWriteByte(&s, 0);
    StreamWriteInt32(&s, 57);
    StreamWriteByte(&s, 1);   // the value is null
    // Writing left the position at the end, and LoadRecord reads from the current position.
    s.SetPosition(0);
    storage.LoadRecord(0, &s);
    EXPECT_EQ(storage.RecordIDOf(0), 57);
    // The loaded record took ID 57 in place of its old 1, so the next ID is 57 + 1, not 2.
    EXPECT_EQ(storage.RecordIDOf(storage.AddRecord()), 58);
}

// A record starts without a buffer and reading it does not make one. The first store does, even a
// store of Null, so a missing buffer and a null value both read as null but are different states.
TEST(cxDataStorageTest, RecordsGetABufferOnlyWhenAValueIsStored)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.GetValueDefs()->Add(StringType(), true, false, nullptr);
    int r = storage.AddRecord();
    EXPECT_TRUE(VarIsNull(storage.RecordValue(r, def)));
    EXPECT_EQ(storage.RecordBuffer(r), nullptr);
    storage.SetRecordValue(r, def, Null());
    EXPECT_NE(storage.RecordBuffer(r), nullptr);
    EXPECT_TRUE(VarIsNull(storage.RecordValue(r, def)));
    storage.SetRecordValue(r, def, Variant("x"));
    EXPECT_EQ(storage.RecordValue(r, def).AsString(), "x");
    // Null frees the heap text at once and leaves the slot as a fresh one.
    storage.SetRecordValue(r, def, Null());
    const uint8_t* p = nullptr;
    // The result is true for a null value. The loop below then checks the slot byte by byte, from
    // the definition's position over its slot length, for leftovers of "x".
    EXPECT_TRUE(storage.ValueLocation(r, def, p));
    for (int i = 0; i < def->GetSlotLength(); ++i) EXPECT_EQ(storage.RecordBuffer(r)[def->GetPosition() + i], 0);
}

// The text "abc" cannot become an integer, so the store throws. It is tried on a record that never
// held a value, which must still read null, and on one holding 4, which must still read 4.
TEST(cxDataStorageTest, AFailedStoreLeavesTheValue)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    int r = storage.AddRecord();
    EXPECT_THROW(storage.SetRecordValue(r, def, Variant("abc")), EVariantError);
    EXPECT_TRUE(VarIsNull(storage.RecordValue(r, def)));
    storage.SetRecordValue(r, def, Variant(4));
    EXPECT_THROW(storage.SetRecordValue(r, def, Variant("abc")), EVariantError);
    EXPECT_EQ(storage.RecordValue(r, def).AsInteger(), 4);
}

TEST(cxDataStorageTest, AddingAndRemovingDefinitionsKeepsTheOtherValues)
{
    TcxDataStorage storage;
    TcxValueDefs* defs = storage.GetValueDefs();
    TcxValueDef* a = defs->Add(StringType(), true, false, nullptr);
    for (int i = 0; i < 3; ++i) storage.SetRecordValue(storage.AddRecord(), a, Variant("v" + std::to_string(i)));
    // An internal record is included because its buffer follows a separate list of definitions,
    // which has to change along with the main one.
    int edit = storage.NewInternalRecord();
    storage.SetRecordValue(edit, a, Variant("edit"));

    // Added when the buffers already hold texts: each one has to grow, keep its text and show null
    // for the new definition.
    TcxValueDef* b = defs->Add(IntegerType(), true, true, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(storage.RecordValue(i, a).AsString(), "v" + std::to_string(i));
        EXPECT_TRUE(VarIsNull(storage.RecordValue(i, b)));
        storage.SetRecordValue(i, b, Variant(i * 10));
    }
    EXPECT_EQ(storage.RecordValue(edit, a).AsString(), "edit");
    storage.SetRecordValue(edit, b, Variant(99));
    EXPECT_EQ(storage.RecordValue(edit, b).AsInteger(), 99);

    // Deleting a definition takes it off the list and its bytes out of the buffers. Since a came
    // before b, b's slot moves forward, and its values have to be found at the new position.
    delete a;
    ASSERT_EQ(defs->DefCount(), 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(storage.RecordValue(i, b).AsInteger(), i * 10);
    EXPECT_EQ(storage.RecordValue(edit, b).AsInteger(), 99);
}

// A record of hundreds of values (the vertical grid keeps one value per row
// in one record) widens and narrows one definition at a time, in main and
// internal records alike: every value stays where it was, and a definition
// added where removed slots left their bytes behind starts out null.
TEST(cxDataStorageTest, LongRecordsKeepTheirValuesAsDefinitionsComeAndGo)
{
    TcxDataStorage storage;
    const int main = storage.AddRecord();
    const int internal = storage.NewInternalRecord();
    std::vector<TcxValueDef*> defs;
    // Odd places hold numbers and even ones texts, matching the types chosen in add: 3 gives 21, 4
    // gives "值4".
    auto valueOf = [](int i) { return i % 2 ? Variant(i * 7) : Variant(String("值") + std::to_string(i)); };
    auto add = [&] {
        // The place is the vector's size, which still counts deleted definitions, so a number is
        // never used twice.
        const int i = static_cast<int>(defs.size());
        defs.push_back(storage.GetValueDefs()->Add(i % 2 ? IntegerType() : StringType(), true, false, nullptr));
        EXPECT_TRUE(VarIsNull(storage.RecordValue(main, defs.back()))) << i;
        EXPECT_TRUE(VarIsNull(storage.RecordValue(internal, defs.back()))) << i;
    };
    auto expectAll = [&](const char* when) {
        for (size_t i = 0; i < defs.size(); ++i) {
            if (!defs[i]) continue;
            const Variant expected = valueOf(static_cast<int>(i));
            EXPECT_EQ(CompareVariants(storage.RecordValue(main, defs[i]), expected), 0) << when << ", main " << i;
            // The internal record holds the plain place number, which differs from the main
            // record's value at each place, so mixing up the two records would show. In the text
            // definitions the number has to compare equal to what comes back.
            EXPECT_EQ(CompareVariants(storage.RecordValue(internal, defs[i]), Variant(static_cast<int>(i))), 0)
                << when << ", internal " << i;
        }
    };
    for (int i = 0; i < 600; ++i) {
        add();
        storage.SetRecordValue(main, defs.back(), valueOf(i));
        storage.SetRecordValue(internal, defs.back(), Variant(i));
    }
    expectAll("after widening");
    // Removes places 1, 4, 7 up to 598: 200 of the 600, numbers and texts alternately, leaving 400
    // spread through the record.
    for (size_t i = 1; i < defs.size(); i += 3) {
        delete defs[i];
        // The entry is emptied, not erased, so the remaining definitions keep the places valueOf
        // computes from, and expectAll knows to skip it.
        defs[i] = nullptr;
    }
    expectAll("after narrowing");
    for (int i = 0; i < 50; ++i) add();   // into the bytes the removed slots left
    // The new definitions have places 600 to 649. They are filled only once all 50 exist, so the
    // null checks in add run before any of them gets a value.
    for (size_t i = defs.size() - 50; i < defs.size(); ++i) {
        storage.SetRecordValue(main, defs[i], valueOf(static_cast<int>(i)));
        storage.SetRecordValue(internal, defs[i], Variant(static_cast<int>(i)));
    }
    expectAll("after widening again");
}

// With its only definition gone a record has no slots left, yet its buffer still carries more than
// values: the record's ID, and for an internal record the fact that its place is taken. Treating
// an empty layout as an empty buffer would lose both.
TEST(cxDataStorageTest, RemovingTheLastStoredDefinitionKeepsRecordHeaders)
{
    TcxDataStorage storage;
    storage.SetKeepsRecordIDs(true);
    TcxValueDef* def = storage.GetValueDefs()->Add(StringType(), true, false, nullptr);
    storage.SetRecordValue(storage.AddRecord(), def, Variant("x"));
    storage.SetRecordValue(storage.AddRecord(), def, Variant("y"));
    int held = storage.NewInternalRecord();
    storage.SetRecordValue(held, def, Variant("edit"));

    delete def;
    EXPECT_EQ(storage.RecordIDOf(0), 1);
    EXPECT_EQ(storage.RecordIDOf(1), 2);
    // The internal record is still held: a new one takes the next place.
    EXPECT_NE(storage.NewInternalRecord(), held);
    EXPECT_EQ(storage.RecordIDOf(storage.AddRecord()), 3);
}

TEST(cxDataStorageTest, InternalRecordsReuseFreedPlacesAndMirrorDefinitions)
{
    int cleared = 0;   // counted until the storage goes, which clears its internal records again
    TcxDataStorage storage;
    TcxValueDef* def = storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    EXPECT_EQ(storage.NewInternalRecord(), -1);
    EXPECT_EQ(storage.NewInternalRecord(), -2);
    // Frees place -1, which the next internal record takes. Since -2 is still in use, the one
    // after that gets -3.
    storage.RemoveRecord(-1);
    EXPECT_EQ(storage.NewInternalRecord(), -1);
    EXPECT_EQ(storage.NewInternalRecord(), -3);

    // ResolveValueDef replaces its argument with the internal list's definition for a negative
    // record index, so a copy is passed and def stays the main one.
    TcxValueDef* mirror = def;
    EXPECT_TRUE(storage.ResolveValueDef(-2, mirror));
    EXPECT_NE(mirror, def);
    EXPECT_EQ(storage.GetInternalValueDefs()->FindByLink(def), mirror);
    // Callers keep using the main definition with an internal record; the storage finds the linked
    // one itself.
    storage.SetRecordValue(-2, def, Variant(8));
    EXPECT_EQ(storage.RecordValue(-2, def).AsInteger(), 8);

    storage.OnInternalRecordsCleared = [&](TObject*) { ++cleared; };
    // Three internal records are held here (-1, -2 and -3), but the handler runs once for the
    // whole drop. Numbering then starts again at -1.
    storage.DropInternalRecords();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(storage.NewInternalRecord(), -1);
}

TEST(cxDataStorageTest, IndexesOutsideTheListsAreRefused)
{
    TcxDataStorage storage;
    storage.AddRecord();
    // One record exists, so 1 is just past the end, -1 asks for an internal record when there are
    // none, and 5 is far outside. The message must quote the index as the caller gave it, not a
    // translated one.
    for (int index : {1, -1, 5}) {
        SCOPED_TRACE(index);
        try {
            storage.RecordBuffer(index);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, "List index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST(cxDataStorageTest, KeptTextsAndSlotsStreamAsStated)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.GetValueDefs()->Add(IntegerType(), true, true, nullptr);
    int r = storage.AddRecord();
    // Value and kept text are independent: the text "none" stays readable although the value is
    // null.
    storage.SetRecordValue(r, def, Null());
    storage.SetRecordText(r, def, "none");
    EXPECT_EQ(storage.RecordText(r, def), "none");

    TMemoryStream s;
    // A null slot streams as its flag alone, one byte of value 1. The kept text "none" is not part
    // of what SaveSlot writes.
    def->SaveSlot(storage.RecordBuffer(r), &s);
    EXPECT_EQ(s.GetSize(), 1);
    EXPECT_EQ(s.GetMemory()[0], 1);

    // Only the result is checked. The pointer starts as a dummy address that the test never reads
    // through.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(1);
    EXPECT_TRUE(storage.ValueLocation(r, def, p));
}

TEST(cxDataStorageTest, RecordsRoundTripThroughTheirStream)
{
    TcxDataStorage from, to;
    TcxValueTypeClass types[] = {StringType(), IntegerType(), cxValueTypeClass<TcxFloatValueType>(),
                                 cxValueTypeClass<TcxWideStringValueType>(), cxValueTypeClass<TcxVariantValueType>()};
    // The emoji lies outside the basic plane, so it needs two UTF-16 units in the wide string, and
    // the last value sends a null through the variant type.
    Variant values[] = {Variant("中文"), Variant(-5), Variant(0.1), VarFromOleStr("😀"), Null()};
    std::vector<TcxValueDef*> fromDefs, toDefs;
    for (TcxValueTypeClass t : types) {
        // Both storages get the same types in the same order, with a kept text only on the string
        // one, because records are read back by the receiver's own definitions.
        fromDefs.push_back(from.GetValueDefs()->Add(t, true, t == StringType(), nullptr));
        toDefs.push_back(to.GetValueDefs()->Add(t, true, t == StringType(), nullptr));
    }
    from.AddRecord();
    from.AddRecord();   // stays without a buffer
    for (size_t i = 0; i < fromDefs.size(); ++i) from.SetRecordValue(0, fromDefs[i], values[i]);
    from.SetRecordText(0, fromDefs[0], "文本");

    TMemoryStream s;
    from.SaveRecord(0, &s);
    from.SaveRecord(1, &s);
    s.SetPosition(0);
    // LoadRecord fills a record that already exists, so both are made first.
    to.SetRecordCount(2);
    to.LoadRecord(0, &s);
    to.LoadRecord(1, &s);
    // Loading has to consume exactly what saving wrote. A byte too many or too few in record 0
    // would also shift the reading of record 1.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    for (size_t i = 0; i < toDefs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CompareVariants(to.RecordValue(0, toDefs[i]), values[i]), 0);
    }
    EXPECT_EQ(to.RecordText(0, toDefs[0]), "文本");
    // A record without a buffer comes back without one, not as a buffer full of nulls.
    EXPECT_EQ(to.RecordBuffer(1), nullptr);
}

TEST(cxDataStorageTest, FillRecordTakesValuesAndTextsFromTheReader)
{
    struct TReader : TcxValueDefReader {
        TcxValueDef* Skip = nullptr;
        Variant ValueFor(TcxValueDef*) override { return Variant(3); }
        String TextFor(TcxValueDef*) override { return "three"; }
        bool IsSkipped(TcxValueDef* D) override { return D == Skip; }
    } reader;
    TcxDataStorage storage;
    TcxValueDef* a = storage.GetValueDefs()->Add(IntegerType(), true, true, nullptr);
    TcxValueDef* b = storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    // The reader would answer 3 for b as well, so b staying null shows that IsSkipped is
    // respected.
    reader.Skip = b;
    storage.FillRecord(storage.AddRecord(), &reader);
    EXPECT_EQ(storage.RecordValue(0, a).AsInteger(), 3);
    EXPECT_EQ(storage.RecordText(0, a), "three");
    EXPECT_TRUE(VarIsNull(storage.RecordValue(0, b)));
}

TEST(cxDataStorageTest, OnlyStoredValuesLeavesUnstoredDefinitionsOutOfTheBuffer)
{
    TcxDataStorage storage;
    TcxValueDef* stored = storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    TcxValueDef* shown = storage.GetValueDefs()->Add(IntegerType(), false, true, nullptr);
    // Added as not stored, the definition still counts as stored while the storage keeps all
    // values. Its own setting takes effect only after SetOnlyStoredValues(true).
    EXPECT_TRUE(shown->GetIsStored());
    storage.SetRecordValue(storage.AddRecord(), stored, Variant(1));
    storage.SetOnlyStoredValues(true);
    EXPECT_FALSE(shown->GetIsStored());
    EXPECT_FALSE(shown->GetKeepsText());
    EXPECT_EQ(shown->GetSlotLength(), 0);
    // What remains is the one-byte record header, with no record IDs kept, and the slot of the
    // stored definition; the other adds 0.
    EXPECT_EQ(storage.GetValueDefs()->GetBufferLength(), 1 + stored->GetSlotLength());
    // Switching the mode discards the values but not the records: the 1 stored above is gone,
    // while the record count stays 1.
    EXPECT_TRUE(VarIsNull(storage.RecordValue(0, stored)));
    EXPECT_EQ(storage.GetRecordCount(), 1);
}

TEST(cxLookupListTest, FindAnswersThePlaceOfAMissingKey)
{
    TcxLookupList list;
    int index = -1;
    EXPECT_FALSE(list.Find(Variant(1), index));
    EXPECT_EQ(index, 0);
    for (int k : {1, 3, 5}) {
        // Find gives the place where a missing key belongs, and inserting there keeps the list
        // sorted, which later searches rely on.
        list.Find(Variant(k), index);
        list.Insert(index, Variant(k), "t" + std::to_string(k));
    }
    // With keys 1, 3, 5 at places 0, 1, 2, the missing 4 belongs at 2, before the 5. Key 0 belongs
    // at 0, and 6 at 3, the end of the list.
    struct Case {
        int Key;
        bool Found;
        int Index;
    } cases[] = {{4, false, 2}, {0, false, 0}, {6, false, 3}, {3, true, 1}, {5, true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        EXPECT_EQ(list.Find(Variant(c.Key), index), c.Found);
        EXPECT_EQ(index, c.Index);
    }
    EXPECT_EQ(list.GetItem(1).DisplayText, "t3");
}

// Texts made from the values when first asked for: made once and kept,
// forgotten with the value they were made of, stored texts (empty ones too)
// answered as stored, made before a record is streamed, never made for an
// edit buffer, whose texts are what was stored in it.
TEST(cxDataStorageTest, TextsLeftUnmadeAreMadeFromTheValueWhenAsked)
{
    TcxDataStorage storage;
    TcxValueDef* def = storage.GetValueDefs()->Add(IntegerType(), true, true, nullptr);
    int made = 0;
    def->SetTextMaker([&](const Variant& V) {
        ++made;
        return "第" + V.AsString() + "号";
    });
    const int r = storage.AddRecord();
    storage.SetRecordValue(r, def, Variant(7));
    EXPECT_EQ(storage.RecordText(r, def), "第7号");
    // The second read is answered from the kept text, so the maker has run only once.
    EXPECT_EQ(storage.RecordText(r, def), "第7号");
    EXPECT_EQ(made, 1);
    storage.SetRecordValue(r, def, Variant(8));
    EXPECT_EQ(storage.RecordText(r, def), "第8号");
    // A null value has an empty text without asking the maker, so the count stays at 2.
    storage.SetRecordValue(r, def, Null());
    EXPECT_EQ(storage.RecordText(r, def), "");
    EXPECT_EQ(made, 2);

    storage.SetRecordValue(r, def, Variant(9));
    // An empty stored text must be told apart from one not made yet; otherwise this read would
    // give "第9号" and raise the count to 3.
    storage.SetRecordText(r, def, "");
    EXPECT_EQ(storage.RecordText(r, def), "");
    storage.SetRecordText(r, def, "九");
    EXPECT_EQ(storage.RecordText(r, def), "九");
    EXPECT_EQ(made, 2);

    // The stream carries the text a reader sees.
    storage.SetRecordValue(r, def, Variant(10));
    TMemoryStream s;
    // The text for 10 was never asked for, so saving has to make it. The receiving definition has
    // no maker, which means "第10号" can only come from the stream.
    storage.SaveRecord(r, &s);
    s.SetPosition(0);
    TcxDataStorage to;
    TcxValueDef* toDef = to.GetValueDefs()->Add(IntegerType(), true, true, nullptr);
    to.LoadRecord(to.AddRecord(), &s);
    EXPECT_EQ(to.RecordText(0, toDef), "第10号");

    const int edit = storage.NewInternalRecord();
    storage.SetRecordValue(edit, def, Variant(11));
    EXPECT_EQ(storage.RecordText(edit, def), "");
    storage.SetRecordText(edit, def, "eleven");
    EXPECT_EQ(storage.RecordText(edit, def), "eleven");
    // The three runs were for 7, 8 and 10. The 9 had a stored text before it was read, and the
    // internal record's 11 showed an empty text instead of a made one.
    EXPECT_EQ(made, 3);
}

// Records dropped together free what each holds (an owned object, a text
// value, a kept text, a variant), the last record first; the records kept
// keep theirs.
TEST(cxDataStorageTest, DroppedRecordsFreeWhatTheyHold)
{
    // Notes its number when destroyed, so the order in the vector is the order in which the
    // storage frees the objects.
    struct TOwned : TObject {
        TOwned(std::vector<int>& AGone, int AId) : Gone(AGone), Id(AId) {}
        ~TOwned() override { Gone.push_back(Id); }
        std::vector<int>& Gone;
        int Id;
    };
    std::vector<int> gone;
    TcxDataStorage storage;
    TcxValueDef* number = storage.GetValueDefs()->Add(IntegerType(), true, false, nullptr);
    TcxValueDef* text = storage.GetValueDefs()->Add(StringType(), true, true, nullptr);
    TcxValueDef* owned = storage.GetValueDefs()->Add(cxValueTypeClass<TcxObjectValueType>(), true, false, nullptr);
    TcxValueDef* any = storage.GetValueDefs()->Add(cxValueTypeClass<TcxVariantValueType>(), true, false, nullptr);
    storage.SetRecordCount(5);
    for (int r = 0; r < 5; ++r) {
        if (r == 2) continue;   // a record without a buffer
        storage.SetRecordValue(r, number, Variant(r));
        storage.SetRecordValue(r, text, Variant(String("第") + std::to_string(r) + " long enough to leave the string"));
        storage.SetRecordText(r, text, "shown " + std::to_string(r));
        // The object goes in as its address in a 64-bit integer, and from then on the storage owns
        // it: the test itself deletes none.
        storage.SetRecordValue(r, owned, Variant(static_cast<int64_t>(reinterpret_cast<intptr_t>(new TOwned(gone, r)))));
        storage.SetRecordValue(r, any, Variant(String("variant ") + std::to_string(r)));
    }
    // Drops records 4, 3 and 2 in that order. Record 2 has no buffer and so nothing to free, which
    // leaves 4, 3 in the list.
    storage.SetRecordCount(2);
    EXPECT_EQ(gone, (std::vector<int>{4, 3}));
    EXPECT_EQ(storage.GetRecordCount(), 2);
    EXPECT_EQ(storage.RecordValue(1, number).AsInteger(), 1);
    EXPECT_EQ(storage.RecordText(1, text), "shown 1");
    EXPECT_EQ(storage.RecordValue(1, any).AsString(), "variant 1");
    // Frees the contents of records 1 and 0 but keeps the count at 2: the records remain, without
    // buffers.
    storage.DropRecords(false);
    EXPECT_EQ(gone, (std::vector<int>{4, 3, 1, 0}));
    EXPECT_EQ(storage.GetRecordCount(), 2);
    EXPECT_EQ(storage.RecordBuffer(0), nullptr);
}

}  // namespace

// A definition that starts or stops keeping its text, or being stored, while
// records hold values: every buffer takes or gives up the bytes at once, the
// other definitions keep their values and texts, and the changed one keeps
// its value wherever it still has a place for it.
TEST(cxDataStorageTest, ChangingHowADefinitionIsKeptReshapesTheRecordsThatExist)
{
    enum TChange { KeepText, DropText, Unstore, Store };
    struct TCase {
        const char* Name;
        bool OnlyStored;      // the storage keeps only stored values
        bool Stored, Keeps;   // how the changed definition starts
        TChange Change;
        int Changed;          // which of the three definitions
        bool ValueKept;       // its value survives the change
        bool KeepsAfter;      // it keeps texts afterwards
    };
    // Of the definitions, the first and last are numbers and the middle one a text. The middle one
    // stored again was added with its text kept, so that setting returns with the slot, but its
    // value starts null.
    const TCase cases[] = {
        {"text kept by the middle one", false, true, false, KeepText, 1, true, true},
        {"text kept by the last one", false, true, false, KeepText, 2, true, true},
        {"text dropped by the first one", false, true, true, DropText, 0, true, false},
        {"text dropped by the last one", false, true, true, DropText, 2, true, false},
        {"middle one no longer stored", true, true, true, Unstore, 1, false, false},
        {"last one no longer stored", true, true, false, Unstore, 2, false, false},
        {"middle one stored again", true, false, true, Store, 1, false, true},
        {"unstored while every value is stored", false, true, true, Unstore, 1, true, true},
        {"text kept by an unstored one", true, false, false, KeepText, 1, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TcxDataStorage storage;
        storage.SetOnlyStoredValues(c.OnlyStored);
        TcxValueDef* defs[3];
        for (int i = 0; i < 3; ++i) {
            const bool changed = i == c.Changed;
            defs[i] = storage.GetValueDefs()->Add(i == 1 ? StringType() : IntegerType(), changed ? c.Stored : true,
                                                  changed ? c.Keeps : true, nullptr);
        }
        // Values and texts name their record and definition, so a slot read from the wrong place
        // shows: record 1, definition 2 holds 12 and "t12", while internal record -1 holds -8
        // there.
        auto value = [](int r, int i) { return i == 1 ? Variant("s" + std::to_string(r)) : Variant(r * 10 + i); };
        auto text = [](int r, int i) { return "t" + std::to_string(r) + std::to_string(i); };
        const int records[] = {storage.AddRecord(), storage.AddRecord(), storage.NewInternalRecord()};
        storage.AddRecord();   // stays without a buffer
        for (int r : records)
            for (int i = 0; i < 3; ++i) {
                // Storing into a definition that has no slot is accepted and leaves nothing
                // behind, so the loop needs no exception for the cases that start unstored.
                storage.SetRecordValue(r, defs[i], value(r, i));
                storage.SetRecordText(r, defs[i], text(r, i));
            }

        TcxValueDef* d = defs[c.Changed];
        switch (c.Change) {
        case KeepText: d->SetKeepsText(true); break;
        case DropText: d->SetKeepsText(false); break;
        case Unstore: d->SetIsStored(false); break;
        case Store: d->SetIsStored(true); break;
        }
        // A text can be kept only where the value has a slot, so SetKeepsText(true) on an unstored
        // definition still reads back as false when only stored values are kept.
        EXPECT_EQ(d->GetKeepsText(), c.KeepsAfter);
        // Slots follow the header in list order without gaps. A definition without a slot adds 0,
        // so the next one has the same position.
        int length = storage.RecordHeaderSize();
        for (TcxValueDef* def : defs) {
            EXPECT_EQ(def->GetPosition(), length);
            length += def->GetSlotLength();
        }
        EXPECT_EQ(storage.GetValueDefs()->GetBufferLength(), length);

        for (int r : records) {
            SCOPED_TRACE(r);
            for (int i = 0; i < 3; ++i) {
                if (i == c.Changed) continue;
                EXPECT_EQ(CompareVariants(storage.RecordValue(r, defs[i]), value(r, i)), 0) << i;
                EXPECT_EQ(storage.RecordText(r, defs[i]), text(r, i)) << i;
            }
            // Where the value is not kept, null is expected from the main records only.
            const Variant now = storage.RecordValue(r, d);
            if (c.ValueKept)
                EXPECT_EQ(CompareVariants(now, value(r, c.Changed)), 0);
            else if (r >= 0)
                EXPECT_TRUE(VarIsNull(now));
            // A text newly kept starts empty; a text no longer kept is the value's.
            if (c.Change == KeepText && c.KeepsAfter) EXPECT_EQ(storage.RecordText(r, d), "");
            // Once its text is dropped, definition 0 in record 1 shows "10", made from its value,
            // instead of the stored "t10".
            if (c.Change == DropText) EXPECT_EQ(storage.RecordText(r, d), now.AsString());
        }
        // The new shape holds what is stored into it, in main and internal records.
        if (d->GetIsStored()) {
            // Storing again shows that the reshaped buffers are usable, not just readable. Without
            // a kept text, "new" is ignored and the value's own text is answered.
            for (int r : records) {
                storage.SetRecordValue(r, d, value(r, c.Changed));
                storage.SetRecordText(r, d, "new");
                EXPECT_EQ(CompareVariants(storage.RecordValue(r, d), value(r, c.Changed)), 0);
                EXPECT_EQ(storage.RecordText(r, d), c.KeepsAfter ? "new" : value(r, c.Changed).AsString());
            }
        }
    }
}
