// The skin file reader and the file theme component.
#include "ui/extra/skin/suiThemeFile.h"

#include <cstring>
#include <unordered_set>

#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Window.h"

// Reads a skin file into lookup tables by name and offers them to controls through a theme
// component. Setting the theme's file name searches several folders, checks the header and has the
// manager build a new reader, which replaces the old one only after the whole file was accepted.
// The theme then hands itself again to the form's components that use it. During a form stream
// read it also keeps the state from before, so that a refused read can be undone until Loaded
// drops it.
const char* const suiInvalidSkinFileText = "Invalid skin file for Velmora!";

namespace {

constexpr char kMagic[] = "Velmora_TB";
constexpr int kHeaderSize = 24;
// An entry is a 64-byte name, a type byte at 64, and three 32-bit numbers: data offset at 65, data
// size at 69 and next entry at 73. 64 + 1 + 4 + 4 + 4 makes 77.
constexpr int kEntrySize = 77;
constexpr int kNameSize = 64;

// The numbers are those stored in the file's type byte. Load treats anything above etText as
// unknown, so etText has to stay the highest.
enum EntryType : uint8_t { etImage = 0, etInteger = 1, etBool = 2, etText = 3 };

// Folds A to Z only, whatever the locale. Load and the lookups both go through here, which is what
// makes names match regardless of case.
std::string KeyOf(const String& Name)
{
    std::string k = Name;
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// Reads four bytes, lowest first, at any alignment: 18 00 00 00 in hex gives 24. The casts to
// unsigned keep bytes from 0x80 up from spreading their sign over the others. The caller must have
// checked that at + 3 is inside b.
int32_t ReadInt32(const std::string& b, size_t at)
{
    uint32_t v = static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                 static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
    return static_cast<int32_t>(v);
}

bool HasMagic(const char* Head, size_t Size)
{
    if (Size < 12) return false;
    // The name field need not end in a zero, so the search stops at 12. The length must be exactly
    // 10, which refuses a longer text that merely begins with the magic.
    size_t n = strnlen(Head, 12);
    return n == sizeof kMagic - 1 && std::memcmp(Head, kMagic, n) == 0;
}

[[noreturn]] void Refuse(const String& File, const String& What)
{
    throw EsuiSkinFileError(String(suiInvalidSkinFileText) + "\n" + File + ": " + What);
}

std::string ReadWholeFile(const String& Path)
{
    TFileStream f(Path, fmOpenRead | fmShareDenyNone);
    const int64_t size = f.GetSize();
    // Offsets in the file are signed 32-bit and ReadBuffer is given an int, so a larger size would
    // not survive the cast below.
    if (size > 0x7FFFFFFF) Refuse(Path, "the file is too large for a skin");
    std::string bytes(static_cast<size_t>(size), '\0');
    if (size > 0) f.ReadBuffer(bytes.data(), static_cast<int>(size));
    return bytes;
}

// Turns a number outside the table into an exception, where using SkinElement's nullptr would
// crash.
const TsuiElement& ElementOf(int n)
{
    const TsuiElement* e = SkinElement(n);
    if (!e) throw EListError("Skin element " + std::to_string(n) + " does not exist");
    return *e;
}

}  // namespace

// Looks at the first 16 bytes only. A true result does not promise that Load will accept the
// entries behind them.
bool IsValidSkinFile(const String& Path)
{
    if (!FileExists(Path)) return false;
    try {
        TFileStream f(Path, fmOpenRead | fmShareDenyNone);
        char head[16] = {};
        if (f.Read(head, 16) != 16) return false;
        return HasMagic(head, 12);
    } catch (const Exception&) {
        // A file that cannot be opened or read counts as not valid, so callers get an answer and
        // no exception.
        return false;
    }
}

// ---- TsuiThemeFileReader -------------------------------------------------------------

TsuiThemeFileReader::TsuiThemeFileReader(const String& Path) : bytes_(ReadWholeFile(Path)) { Load(Path); }

// Name serves the error messages only; nothing is opened. The bytes are copied, since the image
// views made by Load point into the reader's own copy.
TsuiThemeFileReader::TsuiThemeFileReader(const std::string& Bytes, const String& Name) : bytes_(Bytes) { Load(Name); }

// Every offset and size is checked against the bytes the file holds before
// anything is read or kept, so a damaged file is refused whole instead of
// looping on a stale entry or copying past its end.
void TsuiThemeFileReader::Load(const String& File)
{
    const std::string& B = bytes_;
    const size_t size = B.size();
    // Sixteen bytes must be there before the header length at 12 can be read. The full 24 are
    // checked further down, before the first entry's offset at 20 is read.
    if (size < 16 || !HasMagic(B.data(), size)) Refuse(File, "no skin header at offset 0");
    const int32_t headerLength = ReadInt32(B, 12);
    if (headerLength != kHeaderSize)
        Refuse(File, "header length " + std::to_string(headerLength) + " at offset 12 is not 24");
    if (size < static_cast<size_t>(kHeaderSize)) Refuse(File, "the header runs past the end of the file");
    int64_t at = ReadInt32(B, 20);
    std::unordered_set<int64_t> seen;
    auto where = [](int64_t offset) { return " at offset " + std::to_string(offset); };
    for (;;) {
        // The sum is done in 64 bits, so an offset near the 32-bit limit cannot wrap round and
        // pass the test.
        if (at < 0 || at + kEntrySize > static_cast<int64_t>(size))
            Refuse(File, "the entry" + where(at) + " lies outside the file");
        if (!seen.insert(at).second) Refuse(File, "the chain of entries returns to the entry" + where(at));
        const size_t e = static_cast<size_t>(at);
        const int64_t next = ReadInt32(B, e + 73);
        // A next offset of 0 marks the closing entry, not the last one with data, so a file with
        // one value holds two entries.
        if (next == 0) break;   // the terminator carries no value
        // A name may fill all 64 bytes without a closing zero, hence the bounded length.
        const std::string name(B.data() + e, strnlen(B.data() + e, kNameSize));
        const uint8_t type = static_cast<uint8_t>(B[e + 64]);
        const int64_t dataAt = ReadInt32(B, e + 65), dataSize = ReadInt32(B, e + 69);
        // An entry of an unknown type is passed over without checking its data, and the chain goes
        // on from it.
        if (type <= etText) {
            if (dataAt < 0 || dataSize < 0 || dataAt + dataSize > static_cast<int64_t>(size))
                Refuse(File, "the data of entry \"" + name + "\"" + where(at) + " lies outside the file");
            // Fixed sizes let the reads below take 4 bytes or 1 without another check. Text may be
            // empty; an image may not, so an image that is found has at least one byte.
            if ((type == etInteger && dataSize != 4) || (type == etBool && dataSize != 1) ||
                (type == etImage && dataSize == 0))
                Refuse(File, "entry \"" + name + "\"" + where(at) + " has a data size of " +
                                 std::to_string(dataSize) + ", which its type does not allow");
            const std::string key = KeyOf(name);
            const size_t d = static_cast<size_t>(dataAt);
            // try_emplace keeps the first entry when a name comes twice. Each type has its own
            // table, so one name can hold, say, an image and an integer side by side.
            switch (type) {
            // The view is made before substr: calling substr on the string itself would leave the
            // table pointing into a temporary copy.
            case etImage: images_.try_emplace(key, std::string_view(B).substr(d, static_cast<size_t>(dataSize))); break;
            case etInteger: integers_.try_emplace(key, ReadInt32(B, d)); break;
            case etBool: bools_.try_emplace(key, B[d] != 0); break;
            case etText: texts_.try_emplace(key, B, d, static_cast<size_t>(dataSize)); break;
            }
        }
        at = next;
    }
}

std::string_view TsuiThemeFileReader::GetImage(const String& Name) const
{
    auto it = images_.find(KeyOf(Name));
    // A missing image gives a view whose data pointer is null, which is what GetBitmap tests for.
    // The view lasts only as long as this reader.
    return it == images_.end() ? std::string_view() : it->second;
}

bool TsuiThemeFileReader::FindInteger(const String& Name, int& Value) const
{
    auto it = integers_.find(KeyOf(Name));
    if (it == integers_.end()) return false;
    Value = it->second;
    return true;
}

// A stored -1 looks the same as a missing entry here; FindInteger tells them apart.
int TsuiThemeFileReader::GetInteger(const String& Name) const
{
    int v = -1;
    return FindInteger(Name, v) ? v : -1;
}

bool TsuiThemeFileReader::FindBool(const String& Name, bool& Value) const
{
    auto it = bools_.find(KeyOf(Name));
    if (it == bools_.end()) return false;
    Value = it->second;
    return true;
}

bool TsuiThemeFileReader::GetBool(const String& Name) const
{
    bool v = false;
    return FindBool(Name, v) && v;
}

String TsuiThemeFileReader::GetText(const String& Name) const
{
    auto it = texts_.find(KeyOf(Name));
    return it == texts_.end() ? String() : it->second;
}

// ---- TsuiFileThemeMgr ----------------------------------------------------------------

bool TsuiFileThemeMgr::LoadFile(const String& Path, std::unique_ptr<TsuiThemeFileReader>* Replaced)
{
    if (!FileExists(Path)) return false;
    // If the file is refused, the constructor throws at this point, before FReader or Replaced has
    // been touched.
    auto reader = std::make_unique<TsuiThemeFileReader>(Path);
    // On the first load there is no old reader, so Replaced receives null, which is a valid state
    // to go back to.
    if (Replaced) *Replaced = std::move(FReader);
    FReader = std::move(reader);
    return true;
}

void TsuiFileThemeMgr::GetBitmap(int n, TGraphic* Graphic)
{
    if (!FReader || !Graphic) return;
    const std::string_view bytes = FReader->GetImage(ElementOf(n).Key);
    if (!bytes.data()) return;
    TMemoryStream s;
    s.Write(bytes.data(), static_cast<int>(bytes.size()));
    // Writing leaves the position at the end of the stream, so without this step the picture would
    // be read from nothing.
    s.SetPosition(0);
    Graphic->LoadFromStream(&s);
}

bool TsuiFileThemeMgr::GetBool(int n) { return FReader && FReader->GetBool(ElementOf(n).Key); }

// Gives 0 without a reader but -1 when the reader lacks the entry. TsuiFileTheme::GetInt goes
// through FindInt instead, to fall back on a style's value.
int TsuiFileThemeMgr::GetInt(int n) { return FReader ? FReader->GetInteger(ElementOf(n).Key) : 0; }

// ---- TsuiFileTheme -------------------------------------------------------------------

TsuiFileTheme::TsuiFileTheme(TComponent* AOwner) : TComponent(AOwner), FMgr(std::make_unique<TsuiFileThemeMgr>())
{
    // The static runs its initialiser once, for the first theme made; later themes find the
    // property already published.
    static const bool published = [] {
        // The path of the file found, as the theme answers it: read back,
        // the same search finds that file again.
        PublishStr<TsuiFileTheme>("ThemeFile", &TsuiFileTheme::GetThemeFile, &TsuiFileTheme::SetThemeFile);
        return true;
    }();
    (void)published;
}

TsuiFileTheme::~TsuiFileTheme() = default;

void TsuiFileTheme::SetThemeFile(const String& Value)
{
    // FThemeFile holds the path that was found, not the value asked for, so setting the same bare
    // name again can search and read again.
    if (Value == FThemeFile) return;
    const String name = ExtractFileName(NativePath(Value));
    String found;
    for (const String& candidate :
         {Value, ProgramFolder() + name, GetWindowsFolder() + name, GetSystemFolder() + name})
        if (!candidate.empty() && FileExists(candidate)) {
            found = candidate;
            break;
        }
    // A file found nowhere is no error: the theme keeps the file it had.
    if (found.empty()) return;
    if (!CheckFile(found)) throw EsuiSkinFileError(suiInvalidSkinFileText);
    const bool hadFile = !FThemeFile.empty();
    // The manager keeps its reader unless the new file was read whole. While
    // a stream is read the reader it replaces is kept, for a refused read to
    // give back.
    std::unique_ptr<TsuiThemeFileReader> replaced;
    // Only the first reader replaced during a stream read is kept. If the file changes twice, the
    // second one replaced is an intermediate that must not overwrite the one from before the read.
    const bool keep = FBeforeRead && !FBeforeRead->ReaderTaken;
    const bool loaded = FMgr->LoadFile(found, keep ? &replaced : nullptr);
    if (keep && loaded) {
        FBeforeRead->Reader = std::move(replaced);
        FBeforeRead->ReaderTaken = true;
    }
    FThemeFile = found;
    FLoaded = loaded;
    if (FLoaded) ApplyToUsers(hadFile);
}

void TsuiFileTheme::ApplyToUsers(bool TellFrame)
{
    auto* form = dynamic_cast<TCustomForm*>(GetOwner());
    if (!form) return;
    bool frameUses = false;
    for (int i = 0; i < form->GetComponentCount(); ++i) {
        TComponent* c = form->GetComponent(i);
        auto* skinned = dynamic_cast<IsuiSkinnable*>(c);
        // Components that use another theme, or none, are left alone. Those that use this one are
        // given it again, as their notice that its contents changed.
        if (!skinned || skinned->GetFileTheme() != this) continue;
        if (dynamic_cast<IsuiFormFrame*>(c)) frameUses = true;
        skinned->SetFileTheme(this);
    }
    if (frameUses && TellFrame && form->HandleAllocated())
        SetWindowPos(form->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TsuiFileTheme::ReadState(TReader* Reader)
{
    // A form stream is taken whole or not at all: should the read be refused
    // after this theme took another file (a later skin file damaged, a later
    // value refused), the form's controls must draw from the file they drew
    // from before, which may no longer be on disk as it was.
    FBeforeRead = std::make_unique<TBeforeRead>();
    FBeforeRead->ThemeFile = FThemeFile;
    FBeforeRead->Loaded = FLoaded;
    // The state is recorded before the handler is registered and before any property is read, so a
    // refusal at any later point finds it complete.
    Reader->OnRefused([this] { TakeBackRead(); });
    TComponent::ReadState(Reader);
}

void TsuiFileTheme::TakeBackRead()
{
    // After Loaded, or after an earlier call, there is nothing to take back.
    if (!FBeforeRead) return;
    // Moved to a local first, so that the record is already gone while the users are being told.
    std::unique_ptr<TBeforeRead> before = std::move(FBeforeRead);
    if (before->ReaderTaken) FMgr->PutBackReader(std::move(before->Reader));
    // The name and flag go back together with the reader; users are told only if something had
    // really changed.
    if (before->ReaderTaken || FThemeFile != before->ThemeFile) {
        FThemeFile = before->ThemeFile;
        FLoaded = before->Loaded;
        ApplyToUsers(true);
    }
}

void TsuiFileTheme::Loaded()
{
    TComponent::Loaded();
    // The read has succeeded, so the old reader is let go and a late refusal can no longer undo
    // it.
    FBeforeRead.reset();
}

void TsuiFileTheme::GetBitmap(int n, TBitmap* Graphic, int FrameIndex, int FrameCount)
{
    if (!Graphic) return;
    if (FrameIndex != 0 && FrameCount != 0) {
        TBitmap whole;
        FMgr->GetBitmap(n, &whole);
        // If the file has no such picture, Graphic stays as it was instead of being given an empty
        // frame.
        if (!whole.GetEmpty()) CutSubImage(&whole, Graphic, FrameCount, FrameIndex);
        return;
    }
    FMgr->GetBitmap(n, Graphic);
}

bool TsuiFileTheme::GetBool(int n) { return FMgr->GetBool(n); }

// Value is written only on success. A file without the element and a theme without a file both
// give false.
bool TsuiFileTheme::FindInt(int n, int& Value)
{
    TsuiThemeFileReader* r = FMgr->GetReader();
    return r && r->FindInteger(ElementOf(n).Key, Value);
}

// Takes the file's number first, then DeepBlue's. If the file lacks element 13 the answer is 130;
// for an image element it is -1, as the table's 0 there is no real value.
int TsuiFileTheme::GetInt(int n)
{
    int v = 0;
    if (FindInt(n, v)) return v;
    const TsuiBuiltinValue fallback = GetBuiltinElement(DeepBlue, n);
    return fallback.Kind == sekImage ? -1 : fallback.Value;
}

// True means the caller should draw from Theme, with Effective left at FromThemeFile. On false
// Effective is a style to draw from: WinXP stays WinXP, while FromThemeFile with no usable theme
// becomes DeepBlue.
bool UsingFileTheme(TsuiFileTheme* Theme, TsuiUIStyle Style, TsuiUIStyle& Effective)
{
    Effective = Style;
    if (Style != FromThemeFile) return false;
    if (Theme && Theme->CanUse()) return true;
    Effective = DeepBlue;
    return false;
}
