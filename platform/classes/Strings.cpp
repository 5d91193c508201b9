/*
 * Keeps lists of strings with an attached object each, and converts them to and from line text,
 * delimited text, name and value pairs, streams and files. TStrings builds this on a few virtual
 * methods such as Get, Insert, Delete and Clear; TStringList supplies them over FList and adds
 * sorting, binary search and duplicate handling. Loading ends in SetText, which clears the list
 * and then calls Add, so a sorted list places each line itself. Changes are bracketed by Changing
 * and Changed, which stay silent while the update count is above zero. A list marked sorted must
 * be in the order of CompareStrings, since Find relies on it.
 */
#include "platform/classes/Strings.h"

#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/Internal.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SSortedListError = "Operation not allowed on sorted list";
const char* const SDuplicateString = "String list does not allow duplicates";

// Keeps a list in update mode for a scope, also when the scope is left by an exception.
class TUpdateScope {
public:
    // Scopes may nest, since BeginUpdate counts: a method holding one can call others that open
    // their own, and the change is told once, when the outermost ends.
    explicit TUpdateScope(TStrings& S) : FStrings(S) { FStrings.BeginUpdate(); }
    ~TUpdateScope() { FStrings.EndUpdate(); }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

private:
    TStrings& FStrings;
};

bool IsBlankOrControl(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 1 && u <= ' ';
}

}  // namespace

// ---- TStrings ---------------------------------------------------------------

void TStrings::Error(const String& Msg, int Data)
{
    throw EStringListError(classes_internal::WithNumber(Msg, Data));
}

// Replaces by deleting and inserting, for lists that have no direct way to overwrite. The object
// is fetched first because Delete removes it along with the string.
void TStrings::Put(int Index, const String& S)
{
    TUpdateScope update(*this);
    TObject* object = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, object);
}

TObject* TStrings::GetObject(int) const
{
    return nullptr;
}

// Lists that store no objects ignore them: AddObject and InsertObject still work there and the
// object is dropped.
void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const String& S)
{
    int index = GetCount();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const String& S, TObject* AObject)
{
    // The index comes from Add, not from the count, because a sorted list may put the string
    // anywhere.
    int index = Add(S);
    PutObject(index, AObject);
    return index;
}

void TStrings::AddStrings(TStrings* Strings)
{
    TUpdateScope update(*this);
    for (int i = 0; i < Strings->GetCount(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject)
{
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::Exchange(int Index1, int Index2)
{
    TUpdateScope update(*this);
    // The first string and object are saved before Put overwrites them; the second pair can be
    // read straight from the list.
    String text = Get(Index1);
    TObject* object = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, text);
    PutObject(Index2, object);
}

void TStrings::Move(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex) return;
    TUpdateScope update(*this);
    String text = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts positions after the removal, so it is where the string ends up: moving 0 to
    // 2 in a, b, c, d first leaves b, c, d and then gives b, c, a, d.
    InsertObject(NewIndex, text, object);
}

void TStrings::DefineProperties(TFiler* Filer)
{
    TPersistent::DefineProperties(Filer);
    Filer->DefineProperty(
        "Strings",
        [this](TReader* Reader) {
            // A copy of the content is taken before reading begins, so that the OnRefused callback
            // can put it back. The callback shares ownership, which keeps the copy alive after
            // this reader function has returned.
            auto before = std::make_shared<TStringList>();
            before->Assign(this);
            Reader->OnRefused([this, before] { Assign(before.get()); });
            BeginUpdate();
            try {
                Clear();
                Reader->ReadListBegin();
                while (!Reader->EndOfList()) Add(Reader->ReadString());
                Reader->ReadListEnd();
            } catch (...) {
                // The update count must go down on failure too, or the list would stay in update
                // mode and tell of no further change.
                EndUpdate();
                throw;
            }
            EndUpdate();
        },
        [this](TWriter* Writer) {
            Writer->WriteListBegin();
            for (int i = 0; i < GetCount(); ++i) Writer->WriteString(Get(i));
            Writer->WriteListEnd();
        },
        GetCount() > 0);
}

void TStrings::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TStrings*>(Source)) {
        // Assigning a list to itself has to stop here, as Clear would otherwise empty the source
        // before it is copied.
        if (source == this) return;
        TUpdateScope update(*this);
        Clear();
        Delimiter = source->Delimiter;
        QuoteChar = source->QuoteChar;
        NameValueSeparator = source->NameValueSeparator;
        AddStrings(source);
        return;
    }
    TPersistent::Assign(Source);
}

// Compares the strings exactly and in order, so case counts here even where IndexOf ignores it.
// Attached objects are not compared.
bool TStrings::Equals(TStrings* Strings) const
{
    if (GetCount() != Strings->GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

int TStrings::IndexOf(const String& S) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(const String& Name) const
{
    for (int i = 0; i < GetCount(); ++i) {
        String s = Get(i);
        // Only the first separator splits a string: with '=' as separator, "a=b=c" has the name
        // "a" and the value "b=c". Strings without a separator are passed over.
        auto at = s.find(NameValueSeparator);
        if (at != String::npos && CompareStrings(s.substr(0, at), Name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

String TStrings::GetText() const
{
    String result;
    for (int i = 0; i < GetCount(); ++i) {
        result += Get(i);
        // The last string gets a line break too. That keeps a trailing empty string: "a" and ""
        // become "a\r\n\r\n", which SetText reads back as the same two strings.
        result += "\r\n";
    }
    return result;
}

void TStrings::SetText(const String& Value)
{
    TUpdateScope update(*this);
    Clear();
    std::size_t p = 0;
    const std::size_t n = Value.size();
    while (p < n) {
        std::size_t start = p;
        while (p < n && Value[p] != '\r' && Value[p] != '\n') ++p;
        Add(Value.substr(start, p - start));
        // Takes "\r\n", a lone "\r" or a lone "\n" as one break. So "a\r\n\r\nb" gives "a", "" and
        // "b", while a break at the very end adds no empty string.
        if (p < n && Value[p] == '\r') ++p;
        if (p < n && Value[p] == '\n') ++p;
    }
}

// Uses a fixed comma and double quote, whatever Delimiter and QuoteChar are set to.
String TStrings::GetCommaText() const
{
    return JoinQuoted(',', '"');
}

void TStrings::SetCommaText(const String& Value)
{
    SplitQuoted(Value, ',', '"');
}

String TStrings::GetDelimitedText() const
{
    return JoinQuoted(Delimiter, QuoteChar);
}

void TStrings::SetDelimitedText(const String& Value)
{
    SplitQuoted(Value, Delimiter, QuoteChar);
}

String TStrings::JoinQuoted(char Delim, char Quote) const
{
    // A single empty string must not read back as no string at all.
    if (GetCount() == 1 && Get(0).empty()) return String(2, Quote);
    String result;
    for (int i = 0; i < GetCount(); ++i) {
        if (i > 0) result += Delim;
        String s = Get(i);
        bool quote = false;
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == Quote || c == Delim) quote = true;
        result += quote ? AnsiQuotedStr(s, Quote) : s;
    }
    return result;
}

// Splits at the delimiter, but also at blanks between unquoted items, so "a b,c" gives three
// strings. Blanks around items are skipped; those inside quotes are kept.
void TStrings::SplitQuoted(const String& Value, char Delim, char Quote)
{
    TUpdateScope update(*this);
    Clear();
    std::size_t p = 0;
    const std::size_t n = Value.size();
    auto skipBlanks = [&] {
        while (p < n && IsBlankOrControl(Value[p])) ++p;
    };
    skipBlanks();
    while (p < n) {
        String item;
        if (Value[p] == Quote) {
            ++p;
            while (p < n) {
                if (Value[p] == Quote) {
                    // A doubled quote inside a quoted item stands for one quote character; a
                    // single one ends the item. A missing closing quote lets the item run to the
                    // end of the text.
                    if (p + 1 < n && Value[p + 1] == Quote) {
                        item += Quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += Value[p++];
            }
        } else {
            std::size_t start = p;
            while (p < n && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != Delim) ++p;
            item = Value.substr(start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && Value[p] == Delim) {
            // A delimiter as the last character means one more, empty item: "a," gives "a" and "".
            // The loop ends after it, so the item has to be added here.
            if (p + 1 == n) Add(String());
            ++p;
            skipBlanks();
        }
    }
}

String TStrings::GetName(int Index) const
{
    String s = Get(Index);
    auto at = s.find(NameValueSeparator);
    return at == String::npos ? String() : s.substr(0, at);
}

String TStrings::GetValue(const String& Name) const
{
    int index = IndexOfName(Name);
    return index < 0 ? String() : GetValueFromIndex(index);
}

// An empty Value removes the entry, so a name with no value cannot be stored this way. For a new
// name an empty string is added first, only to give Put an index to overwrite.
void TStrings::SetValue(const String& Name, const String& Value)
{
    int index = IndexOfName(Name);
    if (!Value.empty()) {
        if (index < 0) index = Add(String());
        Put(index, Name + NameValueSeparator + Value);
    } else if (index >= 0) {
        Delete(index);
    }
}

String TStrings::GetValueFromIndex(int Index) const
{
    if (Index < 0) return String();
    // A string without separator has a name of its own and no value.
    String s = Get(Index);
    auto at = s.find(NameValueSeparator);
    return at == String::npos ? String() : s.substr(at + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value)
{
    if (!Value.empty()) {
        // A negative Index appends a new entry. Its name is empty, so the string starts with the
        // separator.
        if (Index < 0) Index = Add(String());
        Put(Index, GetName(Index) + NameValueSeparator + Value);
    } else if (Index >= 0) {
        Delete(Index);
    }
}

void TStrings::BeginUpdate()
{
    // SetUpdateState runs while the count is still 0, so that TStringList's Changing still reaches
    // OnChanging. EndUpdate mirrors this by lowering the count first, so that Changed reaches
    // OnChange.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the count cannot go below zero.
    if (FUpdateCount == 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

// Ignores case by default. IndexOf and IndexOfName search through this method, so an override
// changes how both of them match.
int TStrings::CompareStrings(const String& S1, const String& S2) const
{
    return AnsiCompareText(S1, S2);
}

void TStrings::LoadFromFile(const String& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TStrings::LoadFromStream(TStream* Stream)
{
    // Loads from the current position to the end, unlike TMemoryStream::LoadFromStream, which goes
    // back to the beginning. A position past the end counts as no data and leaves the list empty.
    int64_t size = Stream->GetSize() - Stream->GetPosition();
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
    // Files and streams hold GBK bytes while the strings in the list are UTF-8; SaveToStream
    // converts the other way.
    SetText(GbkToUtf8(bytes));
}

void TStrings::SaveToFile(const String& FileName)
{
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
    stream.Commit();
}

void TStrings::SaveToStream(TStream* Stream)
{
    std::string bytes = Utf8ToGbk(GetText());
    if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
}

// ---- TStringList ------------------------------------------------------------

TStringList::~TStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
}

String TStringList::Get(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FString;
}

void TStringList::Put(int Index, const String& S)
{
    // Overwriting in place could break the order that Find needs, so a sorted list refuses it.
    if (FSorted) Error(SSortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].FString = S;
    Changed();
}

TObject* TStringList::GetObject(int Index) const
{
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FObject;
}

// Allowed on a sorted list as well, because the order depends on the strings alone.
void TStringList::PutObject(int Index, TObject* AObject)
{
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].FObject = AObject;
    Changed();
}

int TStringList::Add(const String& S)
{
    return AddObject(S, nullptr);
}

int TStringList::AddObject(const String& S, TObject* AObject)
{
    int index = GetCount();
    // Find sets index even when it finds nothing, which is then the place that keeps the order.
    // Duplicates are looked for only in a sorted list; an unsorted one appends whatever
    // FDuplicates says.
    if (FSorted && Find(S, index)) {
        switch (FDuplicates) {
        // Answers the index of the string already there; its object stays and AObject is not
        // stored.
        case dupIgnore: return index;
        // Error throws, so control does not fall through to dupAccept.
        case dupError: Error(SDuplicateString, 0);
        case dupAccept: break;
        }
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Insert(int Index, const String& S)
{
    InsertObject(Index, S, nullptr);
}

void TStringList::InsertObject(int Index, const String& S, TObject* AObject)
{
    if (FSorted) Error(SSortedListError, 0);
    // An Index equal to the count is valid here and appends, whereas CheckIndex would reject it.
    if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
    InsertItem(Index, S, AObject);
}

// Does no checks of its own: AddObject and InsertObject must pass an index from 0 to the count,
// and the first must choose one that fits the order.
void TStringList::InsertItem(int Index, const String& S, TObject* AObject)
{
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Delete(int Index)
{
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear()
{
    // Clearing an empty list fires neither OnChanging nor OnChange.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
    Changed();
}

int TStringList::IndexOf(const String& S) const
{
    if (!FSorted) return TStrings::IndexOf(S);
    int index = 0;
    return Find(S, index) ? index : -1;
}

// Binary search for the first position whose string is not less than S. In a, c, e, looking for
// "d" ends with Index 2 and false, which is where "d" belongs. The result means something only if
// the list is ordered by CompareStrings.
bool TStringList::Find(const String& S, int& Index) const
{
    bool found = false;
    int low = 0;
    int high = GetCount() - 1;
    while (low <= high) {
        int mid = (low + high) / 2;
        int c = CompareStrings(FList[static_cast<std::size_t>(mid)].FString, S);
        if (c < 0) {
            low = mid + 1;
        } else {
            // On a match the search goes on to the left, to reach the first of several equal
            // strings. In a, c, c, e with dupAccept, "c" is met at 1, then "a" at 0 moves low back
            // to 1, which is the answer.
            high = mid - 1;
            if (c == 0) {
                found = true;
                // Without duplicates there is one match; with them, go on to the first.
                if (FDuplicates != dupAccept) low = mid;
            }
        }
    }
    Index = low;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList* list, int i, int j) {
        return list->CompareStrings(list->FList[static_cast<std::size_t>(i)].FString,
                                    list->FList[static_cast<std::size_t>(j)].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare)
{
    // A list marked sorted is left alone, so a custom order cannot undo it. This is also why
    // SetSorted sets FSorted only after Sort has run.
    if (FSorted || GetCount() < 2) return;
    Changing();
    // The comparison reads the list by index, so the items are exchanged in
    // place and the pivot's index is followed as it moves.
    auto swapItems = [this](int i, int j) {
        std::swap(FList[static_cast<std::size_t>(i)], FList[static_cast<std::size_t>(j)]);
    };
    // A std::function rather than a plain lambda, because it has to call itself by name.
    std::function<void(int, int)> quickSort = [&](int left, int right) {
        while (left < right) {
            int i = left;
            int j = right;
            int pivot = left + (right - left) / 2;
            do {
                while (Compare(this, i, pivot) < 0) ++i;
                while (Compare(this, j, pivot) > 0) --j;
                if (i <= j) {
                    if (i != j) swapItems(i, j);
                    // The pivot is an index, so it must follow its item through the swap. For c,
                    // a, b the pivot is "a" at 1; swapping 0 and 1 gives a, c, b, and pivot
                    // becomes 0. Without this the scans would go on comparing with a different
                    // item.
                    if (pivot == i)
                        pivot = j;
                    else if (pivot == j)
                        pivot = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            // Recurse into the smaller part so that the depth stays logarithmic.
            if (j - left < right - i) {
                if (left < j) quickSort(left, j);
                left = i;
            } else {
                if (i < right) quickSort(i, right);
                right = j;
            }
        }
    };
    quickSort(0, GetCount() - 1);
    Changed();
}

void TStringList::SetSorted(bool Value)
{
    if (FSorted == Value) return;
    // Turning sorting off keeps the present order, and fewer than two strings are already in
    // order, so the flag alone changes and no event fires.
    if (!Value || GetCount() < 2) {
        FSorted = Value;
        return;
    }
    // The change is told once the list counts as sorted: a handler that
    // keeps it sorted (a list box's) would otherwise sort it again, and
    // again, from inside the sort.
    BeginUpdate();
    try {
        Sort();
    } catch (...) {
        // If a comparison or handler throws, FSorted is still false, so a partly sorted list is
        // not taken for a sorted one.
        EndUpdate();
        throw;
    }
    FSorted = true;
    EndUpdate();
}

void TStringList::SetCaseSensitive(bool Value)
{
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    if (FSorted) {
        // The order depends on the comparison: sort again under the new one.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

// Called at the outermost BeginUpdate and EndUpdate, so a whole batch gives one OnChanging before
// and one OnChange after, even if nothing in it changed.
void TStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

int TStringList::CompareStrings(const String& S1, const String& S2) const
{
    // Insertion, Find and Sort all compare through here, which keeps the stored order and the
    // search in agreement.
    return FCaseSensitive ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

void TStringList::Changed()
{
    if (GetUpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing()
{
    if (GetUpdateCount() == 0 && OnChanging) OnChanging(this);
}
