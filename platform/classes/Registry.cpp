/*
 * Stores typed values in a tree of named keys and mirrors each root's tree in a text file.
 * TRegistry turns a key path into a list of names and gets the tree from Hive(), which first
 * rereads the file if its stamp has changed. Reads look up the open key's node afresh on each
 * call; changes alter the tree in memory and then save the whole file. A failed save marks the
 * tree as not loaded, so the next access returns to what the file holds. Node pointers are
 * therefore good only until the next Hive() call.
 */
#include "platform/classes/Registry.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/classes/Internal.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"

// ---- the hive: one root's keys and values, and its file ---------------------------

namespace {

// Type decides how Data is to be read. An rdInteger value holds exactly the 4 bytes made by
// IntegerBytes, and IntegerOf relies on that.
struct TRegValue {
    String Name;
    TRegDataType Type = rdUnknown;
    std::string Data;   // text as UTF-8, integers as 4 bytes, binary as is
};

// Subkeys sit behind unique_ptr, so a node's address survives the insertion of siblings. Values
// are stored directly in the vector, so a pointer from Value() is lost once a value is added or
// erased.
struct TRegNode {
    String Name;
    std::vector<std::unique_ptr<TRegNode>> Keys;
    std::vector<TRegValue> Values;

    TRegNode* Child(const String& AName) const
    {
        for (const auto& key : Keys)
            if (AnsiSameText(key->Name, AName)) return key.get();
        return nullptr;
    }
    TRegValue* Value(const String& AName)
    {
        for (TRegValue& value : Values)
            if (AnsiSameText(value.Name, AName)) return &value;
        return nullptr;
    }
};

// These words go into the hive file and ParseValue compares against the same ones, so both places
// must change together.
const char* TypeWord(TRegDataType Type)
{
    switch (Type) {
    case rdString: return "string";
    case rdExpandString: return "expand";
    case rdInteger: return "integer";
    case rdBinary: return "binary";
    case rdUnknown: break;
    }
    return "unknown";
}

// Quoted with backslash escapes, so that any name or text fits on one line.
String Quoted(const String& S)
{
    static const char digits[] = "0123456789ABCDEF";
    String out = "\"";
    for (char c : S) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            // Other control bytes become two hex digits: 0x1F gives digits[1] and digits[15],
            // written as \x1F. Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable
            // in the file.
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted text at Pos; false when the line is not well formed.
bool Unquote(const String& Line, std::size_t& Pos, String& Out)
{
    // On success Pos ends just past the closing quote, where ParseValue expects the '='. On
    // failure Out may hold part of the text.
    if (Pos >= Line.size() || Line[Pos] != '"') return false;
    ++Pos;
    Out.clear();
    while (Pos < Line.size()) {
        char c = Line[Pos++];
        if (c == '"') return true;
        if (c != '\\') {
            Out += c;
            continue;
        }
        if (Pos >= Line.size()) return false;
        char e = Line[Pos++];
        if (e == 'n') {
            Out += '\n';
        } else if (e == 'r') {
            Out += '\r';
        } else if (e == 'x') {
            if (Pos + 2 > Line.size()) return false;
            std::string byte;
            if (!classes_internal::HexBytes(Line.substr(Pos, 2), byte)) return false;
            Out += byte;
            Pos += 2;
        } else {
            // Covers \" and \\, and takes the character after any other backslash as it is.
            Out += e;
        }
    }
    return false;
}

// Lowest byte first, whatever the machine's own order: 258 is 0x0102 and gives 02 01 00 00.
// Shifting the unsigned copy keeps negative numbers well defined; -1 gives four FF bytes.
std::string IntegerBytes(int32_t Value)
{
    auto u = static_cast<uint32_t>(Value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

// Inverse of IntegerBytes; Bytes must hold at least 4 bytes. The cast to unsigned char stops a
// byte such as 0xFF from being sign-extended and overwriting the higher bits.
int32_t IntegerOf(const std::string& Bytes)
{
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(Bytes[static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(u);
}

// The result is also the hive's file name. An empty result marks a root that isn't supported, and
// callers test for it before they ask for the hive.
String RootName(HKEY Root)
{
    switch (Root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    case HKEY_CURRENT_CONFIG: return "HKEY_CURRENT_CONFIG";
    default: return String();
    }
}

// A variable that is set but empty counts as unset. Without HOME the folder is relative to the
// working directory. The environment is read only when a hive object is made, so a later change
// doesn't affect a TRegistry that already has one.
String RegistryFolder()
{
    if (const char* dir = std::getenv("LORVANE_REGISTRY_DIR"); dir && *dir) return dir;
    String config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        config = String(home) + "/.config";
    else
        config = ".config";
    return config + "/lorvane/registry";
}

// A key name holds no '\' (it separates keys) and no control character.
bool ValidKeyName(const String& Name)
{
    if (Name.empty()) return false;
    // Write puts key names into the [..] line without escapes, so a line break inside a name would
    // split that line.
    for (char c : Name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// The names of a key path; false when a name cannot be a key's.
bool SplitKey(const String& Key, std::vector<String>& Names)
{
    Names.clear();
    std::size_t start = 0;
    while (start <= Key.size()) {
        std::size_t slash = Key.find('\\', start);
        String name = Key.substr(start, slash == String::npos ? String::npos : slash - start);
        // Empty names are dropped, so leading, doubled and trailing separators do no harm:
        // "\Software\\App\" gives Software and App. An empty path gives no names, which stands for
        // the root, and still succeeds.
        if (!name.empty()) {
            if (!ValidKeyName(name)) return false;
            Names.push_back(name);
        }
        if (slash == String::npos) break;
        start = slash + 1;
    }
    return true;
}

}  // namespace

// One root's tree in memory together with its file. Call Sync before using the tree; Create and
// Remove change memory only, and the change reaches the disk when Save is called.
class TRegistryHive {
public:
    explicit TRegistryHive(String AFolder, String ARootName)
        : FFolder(std::move(AFolder)), FFileName(FFolder + "/" + ARootName + ".hive")
    {
    }

    // The hive as it is on disk now.
    void Sync()
    {
        // The stamp is taken before the file is read. If the file changes during the load, the
        // older stamp is kept and the next Sync can notice the difference.
        auto now = classes_internal::TFileStamp::Of(FFileName);
        if (FLoaded && now == FStamp) return;
        Load();
        FStamp = now;
        FLoaded = true;
    }

    // An empty Path yields the root node, so nullptr means that a name along the path is absent.
    TRegNode* Find(const std::vector<String>& Path)
    {
        TRegNode* node = &FRoot;
        for (const String& name : Path)
            if (!(node = node->Child(name))) return nullptr;
        return node;
    }

    // The key, made with the keys above it where missing. Created tells
    // whether anything new was made; Path takes the names as stored.
    TRegNode* Create(std::vector<String>& Path, bool& Created)
    {
        Created = false;
        TRegNode* node = &FRoot;
        for (String& name : Path) {
            TRegNode* child = node->Child(name);
            if (!child) {
                // Subkeys are kept in alphabetical order, the order in which
                // the system lists them.
                auto at = node->Keys.begin();
                while (at != node->Keys.end() && AnsiCompareText((*at)->Name, name) < 0) ++at;
                child = node->Keys.insert(at, std::make_unique<TRegNode>())->get();
                child->Name = name;
                Created = true;
            }
            // With "Software" stored, a request for "SOFTWARE" comes back as "Software", and that
            // is the name OpenKey then remembers in FCurrentKey.
            name = child->Name;
            node = child;
        }
        return node;
    }

    bool Remove(const std::vector<String>& Path)
    {
        // The root itself can't be removed. For other keys, erasing the unique_ptr from the parent
        // frees the whole subtree.
        if (Path.empty()) return false;
        TRegNode* parent = Find(std::vector<String>(Path.begin(), Path.end() - 1));
        if (!parent) return false;
        for (auto it = parent->Keys.begin(); it != parent->Keys.end(); ++it) {
            if (AnsiSameText((*it)->Name, Path.back())) {
                parent->Keys.erase(it);
                return true;
            }
        }
        return false;
    }

    // Writes the whole hive aside and puts it in place; on failure the memory
    // goes back to what the file holds and the failure is raised.
    void Save()
    {
        {
            // Clearing FLoaded makes the next Sync reload even if the stamp is unchanged, which
            // discards the edit that couldn't be saved.
            auto reload = guard::on_failure([&] { FLoaded = false; });
            std::error_code ec;
            // An error lands in ec instead of being thrown, so the write below is attempted either
            // way.
            std::filesystem::create_directories(FFolder, ec);
            String text = "; Lorvane registry hive\n";
            std::vector<String> path;
            Write(FRoot, path, text);
            classes_internal::WriteWholeFile(FFileName, text);
        }
        // Remembering the stamp of our own write spares the next Sync a needless reload.
        FStamp = classes_internal::TFileStamp::Of(FFileName);
    }

private:
    // Writes a key before its subkeys, each under its full path: [], [Software], [Software\App].
    // Path serves as a stack shared by the recursion, so each push needs its matching pop.
    static void Write(const TRegNode& Node, std::vector<String>& Path, String& Text)
    {
        String joined;
        for (std::size_t i = 0; i < Path.size(); ++i) joined += (i ? "\\" : "") + Path[i];
        Text += "[" + joined + "]\n";
        for (const TRegValue& value : Node.Values) {
            // An integer value named Size that holds 5 becomes "Size"=integer:5.
            Text += Quoted(value.Name) + "=" + TypeWord(value.Type) + ":";
            switch (value.Type) {
            case rdString:
            case rdExpandString: Text += Quoted(value.Data); break;
            case rdInteger: Text += std::to_string(IntegerOf(value.Data)); break;
            default: Text += classes_internal::HexText(value.Data); break;
            }
            Text += "\n";
        }
        for (const auto& key : Node.Keys) {
            Path.push_back(key->Name);
            Write(*key, Path, Text);
            Path.pop_back();
        }
    }

    void Load()
    {
        // Replacing the root frees the old tree, so node pointers obtained earlier are dead from
        // here on, even if the file turns out to be absent.
        FRoot = TRegNode();
        std::string text;
        if (!classes_internal::ReadWholeFile(FFileName, text)) return;   // no hive yet: no keys
        TStringList lines;
        lines.SetText(text);
        TRegNode* current = nullptr;
        for (int i = 0; i < lines.GetCount(); ++i) {
            String line = lines.Get(i);
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                std::vector<String> path;
                bool created = false;
                // A path that can't be split sets current to nullptr, so the values below it are
                // skipped instead of landing in the previous key. Create also makes parents that
                // have no line of their own.
                current = SplitKey(line.substr(1, line.size() - 2), path) ? Create(path, created) : nullptr;
                continue;
            }
            // Value lines start with a quote; other lines, such as the leading ';' line, are
            // passed over and aren't kept for the next Save.
            if (!current || line.empty() || line[0] != '"') continue;
            ParseValue(line, *current);
        }
    }

    static void ParseValue(const String& Line, TRegNode& Node)
    {
        std::size_t pos = 0;
        TRegValue value;
        if (!Unquote(Line, pos, value.Name) || pos >= Line.size() || Line[pos] != '=') return;
        // The search starts after the quoted name, so a colon within the name does no harm. In
        // "Size"=integer:5 the '=' is at 6 and the colon at 14, which gives the 7 characters
        // "integer" and the data "5".
        auto colon = Line.find(':', pos);
        if (colon == String::npos) return;
        String type = Line.substr(pos + 1, colon - pos - 1);
        String data = Line.substr(colon + 1);
        bool ok = false;
        if (type == "string" || type == "expand") {
            value.Type = type == "string" ? rdString : rdExpandString;
            std::size_t at = 0;
            ok = Unquote(data, at, value.Data);
        } else if (type == "integer") {
            int number = 0;
            ok = TryStrToInt(data, number);
            value.Type = rdInteger;
            value.Data = IntegerBytes(number);
        } else if (type == "binary" || type == "unknown") {
            value.Type = type == "binary" ? rdBinary : rdUnknown;
            ok = classes_internal::HexBytes(data, value.Data);
        }
        // A line that doesn't parse adds nothing, and of two values whose names differ only in
        // case the first one wins.
        if (ok && !Node.Value(value.Name)) Node.Values.push_back(std::move(value));
    }

    String FFolder;
    String FFileName;
    TRegNode FRoot;
    classes_internal::TFileStamp FStamp;
    bool FLoaded = false;
};

// ---- TRegistry ----------------------------------------------------------------

namespace {

const String FailedToSet = "Failed to set data for '";

[[noreturn]] void InvalidDataType(const String& Name)
{
    throw ERegistryException("Invalid data type for '" + Name + "'");
}

}  // namespace

TRegistry::TRegistry() = default;

TRegistry::TRegistry(uint32_t AAccess) : FAccess(AAccess) {}

// Defined here because destroying FHive needs the full TRegistryHive type, which the header only
// declares.
TRegistry::~TRegistry() = default;

void TRegistry::SetRootKey(HKEY Value)
{
    // Setting the same root again keeps the open key. A different root closes it and drops the
    // hive, so the next Hive() call builds one for the new root.
    if (Value == FRootKey) return;
    CloseKey();
    FRootKey = Value;
    FHive.reset();
}

// Each call may reload the tree, so fetch nodes after calling it and don't keep them for later.
// Two TRegistry objects on the same root have separate trees and see each other's changes through
// the file.
TRegistryHive& TRegistry::Hive()
{
    String root = RootName(FRootKey);
    if (root.empty()) throw ERegistryException("Invalid root key");
    if (!FHive) FHive = std::make_unique<TRegistryHive>(RegistryFolder(), root);
    FHive->Sync();
    return *FHive;
}

namespace {

// The full path of Key: from the root when it starts with '\' or no key is open.
bool Resolve(const String& Key, bool Open, const std::vector<String>& Current, std::vector<String>& Names)
{
    std::vector<String> names;
    if (!SplitKey(Key, names)) return false;
    bool relative = Key.empty() || Key[0] != '\\';
    // With Software open, "App" resolves to Software, App, while "\App" resolves to App alone. An
    // empty Key means the open key itself.
    Names = relative && Open ? Current : std::vector<String>();
    Names.insert(Names.end(), names.begin(), names.end());
    return true;
}

}  // namespace

bool TRegistry::OpenKey(const String& Key, bool CanCreate)
{
    std::vector<String> names;
    if (RootName(FRootKey).empty() || !Resolve(Key, FOpen, FCurrentKey, names)) return false;
    TRegistryHive& hive = Hive();
    // Without the create right, CanCreate is ignored and a key that already exists can still be
    // opened.
    if (CanCreate && (FAccess & KEY_CREATE_SUB_KEY)) {
        bool created = false;
        hive.Create(names, created);
        if (created) {
            try {
                hive.Save();
            } catch (const Exception&) {
                // Leaving before the members are set keeps the previously open key open.
                return false;
            }
        }
    } else {
        if (!hive.Find(names)) return false;
    }
    bool relative = Key.empty() || Key[0] != '\\';
    String asked = relative ? Key : Key.substr(1);
    // FCurrentPath keeps the spelling of the request: "Software" followed by "App" gives
    // "Software\App". The test for an empty path avoids a leading separator when the root itself
    // was open.
    FCurrentPath = (FOpen && relative && !FCurrentPath.empty()) ? FCurrentPath + "\\" + asked : asked;
    FCurrentKey = names;
    FOpen = true;
    // Fixed at the time of opening; a later SetAccess doesn't change whether values of this key
    // can be written.
    FReadOnly = !(FAccess & KEY_SET_VALUE);
    return true;
}

bool TRegistry::OpenKeyReadOnly(const String& Key)
{
    uint32_t access = FAccess;
    // KEY_READ is 0x00020019 and lacks the 0x0002 bit of KEY_SET_VALUE, so OpenKey marks the key
    // read-only. The guard puts the caller's rights back even when OpenKey throws.
    FAccess = KEY_READ;
    auto restore = guard::on_exit([&] { FAccess = access; });
    bool result = OpenKey(Key, false);
    if (result) FReadOnly = true;
    return result;
}

// FHive stays in place, so opening another key under the same root can reuse the loaded tree.
void TRegistry::CloseKey()
{
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
    FCurrentKey.clear();
}

bool TRegistry::CreateKey(const String& Key)
{
    std::vector<String> names;
    // An empty path is refused because the root can't be created. A key that already exists counts
    // as success and causes no write.
    bool ok = !RootName(FRootKey).empty() && (FAccess & KEY_CREATE_SUB_KEY) &&
              Resolve(Key, FOpen, FCurrentKey, names) && !names.empty();
    if (ok) {
        try {
            TRegistryHive& hive = Hive();
            bool created = false;
            hive.Create(names, created);
            if (created) hive.Save();
        } catch (const Exception&) {
            ok = false;
        }
    }
    if (!ok) throw ERegistryException("Failed to create key " + Key);
    return true;
}

bool TRegistry::KeyExists(const String& Key)
{
    std::vector<String> names;
    if (RootName(FRootKey).empty() || !Resolve(Key, FOpen, FCurrentKey, names)) return false;
    return Hive().Find(names) != nullptr;
}

// The open key's state isn't touched. If the open key is the one deleted, later lookups find no
// node: the queries report nothing and PutData raises.
bool TRegistry::DeleteKey(const String& Key)
{
    std::vector<String> names;
    if (RootName(FRootKey).empty() || !Resolve(Key, FOpen, FCurrentKey, names)) return false;
    if (!(FAccess & KEY_SET_VALUE)) return false;
    TRegistryHive& hive = Hive();
    if (!hive.Remove(names)) return false;
    try {
        hive.Save();
    } catch (const Exception&) {
        // The key is gone from memory, but the failed Save forces a reload, so the next access
        // finds it again if the file still holds it.
        return false;
    }
    return true;
}

bool TRegistry::HasSubKeys()
{
    if (!FOpen) return false;
    TRegNode* node = Hive().Find(FCurrentKey);
    // The node can be missing although a key is open, since the hive may have been reloaded
    // without that key.
    return node && !node->Keys.empty();
}

void TRegistry::GetKeyNames(TStrings* Strings)
{
    // Cleared first, so the caller gets an empty list, not old names, when no key is open.
    Strings->Clear();
    if (!FOpen) return;
    if (TRegNode* node = Hive().Find(FCurrentKey))
        for (const auto& key : node->Keys) Strings->Add(key->Name);
}

bool TRegistry::ValueExists(const String& Name)
{
    if (!FOpen) return false;
    TRegNode* node = Hive().Find(FCurrentKey);
    return node && node->Value(Name);
}

bool TRegistry::DeleteValue(const String& Name)
{
    if (!FOpen || FReadOnly) return false;
    TRegistryHive& hive = Hive();
    TRegNode* node = hive.Find(FCurrentKey);
    if (!node) return false;
    for (auto it = node->Values.begin(); it != node->Values.end(); ++it) {
        if (AnsiSameText(it->Name, Name)) {
            // Each path after the erase returns, so the iterator it invalidates is not used again.
            node->Values.erase(it);
            try {
                hive.Save();
            } catch (const Exception&) {
                return false;
            }
            return true;
        }
    }
    return false;
}

void TRegistry::GetValueNames(TStrings* Strings)
{
    Strings->Clear();
    if (!FOpen) return;
    if (TRegNode* node = Hive().Find(FCurrentKey))
        for (const TRegValue& value : node->Values) Strings->Add(value.Name);
}

bool TRegistry::GetDataInfo(const String& ValueName, TRegDataInfo& Value)
{
    // Resetting Value first lets GetDataType ignore the result of this call: a missing value
    // leaves rdUnknown.
    Value = TRegDataInfo();
    if (!FOpen) return false;
    TRegNode* node = Hive().Find(FCurrentKey);
    TRegValue* value = node ? node->Value(ValueName) : nullptr;
    if (!value) return false;
    Value.RegData = value->Type;
    // Texts count their terminating zero, as the system reports them.
    bool text = value->Type == rdString || value->Type == rdExpandString;
    // The text "abc" counts 3 + 1 = 4, an empty text 1 and an integer 4.
    Value.DataSize = static_cast<int>(value->Data.size()) + (text ? 1 : 0);
    return true;
}

TRegDataType TRegistry::GetDataType(const String& ValueName)
{
    TRegDataInfo info;
    GetDataInfo(ValueName, info);
    return info.RegData;
}

int TRegistry::GetDataSize(const String& ValueName)
{
    TRegDataInfo info;
    return GetDataInfo(ValueName, info) ? info.DataSize : -1;
}

String TRegistry::ReadString(const String& Name)
{
    if (!FOpen) return String();
    TRegNode* node = Hive().Find(FCurrentKey);
    TRegValue* value = node ? node->Value(Name) : nullptr;
    if (!value) return String();
    if (value->Type != rdString && value->Type != rdExpandString) InvalidDataType(Name);
    // An rdExpandString value comes back as stored, with no variables expanded.
    return value->Data;
}

int TRegistry::ReadInteger(const String& Name)
{
    TRegNode* node = FOpen ? Hive().Find(FCurrentKey) : nullptr;
    TRegValue* value = node ? node->Value(Name) : nullptr;
    // A missing value and one of the wrong type raise alike. The size test protects IntegerOf,
    // which reads 4 bytes without checking.
    if (!value || value->Type != rdInteger || value->Data.size() != 4) InvalidDataType(Name);
    return IntegerOf(value->Data);
}

bool TRegistry::ReadBool(const String& Name)
{
    return ReadInteger(Name) != 0;
}

double TRegistry::ReadDouble(const String& Name)
{
    double result = 0;
    // ReadBinaryData itself raises for more than 8 bytes; this comparison also rejects shorter
    // data, such as a 4-byte binary value that would fill only half of the result.
    if (ReadBinaryData(Name, &result, sizeof result) != static_cast<int>(sizeof result)) InvalidDataType(Name);
    return result;
}

double TRegistry::ReadFloat(const String& Name)
{
    return ReadDouble(Name);
}

TDateTime TRegistry::ReadDateTime(const String& Name)
{
    return ReadDouble(Name);
}

TDateTime TRegistry::ReadDate(const String& Name)
{
    return ReadDouble(Name);
}

TDateTime TRegistry::ReadTime(const String& Name)
{
    return ReadDouble(Name);
}

int TRegistry::ReadBinaryData(const String& Name, void* Buffer, int BufSize)
{
    TRegNode* node = FOpen ? Hive().Find(FCurrentKey) : nullptr;
    TRegValue* value = node ? node->Value(Name) : nullptr;
    if (!value || (value->Type != rdBinary && value->Type != rdUnknown) ||
        value->Data.size() > static_cast<std::size_t>(BufSize < 0 ? 0 : BufSize))
        InvalidDataType(Name);
    // An empty value copies nothing, so Buffer isn't touched then.
    if (!value->Data.empty()) std::memcpy(Buffer, value->Data.data(), value->Data.size());
    return static_cast<int>(value->Data.size());
}

// The Write methods all end up here. The change is made in the tree first and then saved with the
// whole hive.
void TRegistry::PutData(const String& Name, TRegDataType Type, const std::string& Data)
{
    if (!FOpen || FReadOnly) throw ERegistryException(FailedToSet + Name + "'");
    try {
        TRegistryHive& hive = Hive();
        TRegNode* node = hive.Find(FCurrentKey);
        if (!node) throw ERegistryException(FailedToSet + Name + "'");
        if (TRegValue* value = node->Value(Name)) {
            // Overwriting may change the type, but keeps the stored spelling of the name and the
            // value's place in the order.
            value->Type = Type;
            value->Data = Data;
        } else {
            node->Values.push_back(TRegValue{Name, Type, Data});
        }
        hive.Save();
    } catch (const ERegistryException&) {
        // Exceptions that already have the registry's type pass unchanged; the handler below turns
        // other Exception types, such as those from saving, into the same message with the value's
        // name.
        throw;
    } catch (const Exception&) {
        throw ERegistryException(FailedToSet + Name + "'");
    }
}

void TRegistry::WriteString(const String& Name, const String& Value)
{
    PutData(Name, rdString, Value);
}

void TRegistry::WriteExpandString(const String& Name, const String& Value)
{
    PutData(Name, rdExpandString, Value);
}

void TRegistry::WriteInteger(const String& Name, int Value)
{
    PutData(Name, rdInteger, IntegerBytes(Value));
}

void TRegistry::WriteBool(const String& Name, bool Value)
{
    WriteInteger(Name, Value ? 1 : 0);
}

void TRegistry::WriteFloat(const String& Name, double Value)
{
    // Stores the double's bytes as they lie in memory, so ReadDouble gets back the exact value, in
    // the machine's own byte order.
    WriteBinaryData(Name, &Value, sizeof Value);
}

void TRegistry::WriteDateTime(const String& Name, TDateTime Value)
{
    WriteFloat(Name, Value);
}

void TRegistry::WriteDate(const String& Name, TDateTime Value)
{
    WriteFloat(Name, Value);
}

void TRegistry::WriteTime(const String& Name, TDateTime Value)
{
    WriteFloat(Name, Value);
}

void TRegistry::WriteBinaryData(const String& Name, const void* Buffer, int BufSize)
{
    // The explicit length keeps zero bytes inside the data. BufSize must not be negative.
    PutData(Name, rdBinary, std::string(static_cast<const char*>(Buffer), static_cast<std::size_t>(BufSize)));
}
