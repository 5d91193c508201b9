#pragma once
// The registry: keys and typed values under a few roots, kept in one text file
// per root (a "hive") under $LORVANE_REGISTRY_DIR, or else under the user's
// configuration folder ($XDG_CONFIG_HOME or ~/.config)/lorvane/registry.
// Every change is written at once, aside first, so values survive the program
// and a failed write leaves the hive as it was. Key and value names are
// compared without regard to case.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TStrings;
class TRegistryHive;

using HKEY = uintptr_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;

// Access rights a registry object asks for.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_NOTIFY = 0x0010;
constexpr uint32_t KEY_READ = 0x00020019;
constexpr uint32_t KEY_WRITE = 0x00020006;
constexpr uint32_t KEY_ALL_ACCESS = 0x000F003F;

LORVANE_DECLARE_EXCEPTION(ERegistryException, Exception)

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    int DataSize = 0;
};

class TRegistry : public TObject {
public:
    // Root HKEY_CURRENT_USER, full access, no key open.
    TRegistry();
    explicit TRegistry(uint32_t AAccess);
    ~TRegistry() override;
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY GetRootKey() const { return FRootKey; }
    // Closes the open key.
    void SetRootKey(HKEY Value);
    uint32_t GetAccess() const { return FAccess; }
    void SetAccess(uint32_t Value) { FAccess = Value; }
    // Non-zero while a key is open.
    HKEY GetCurrentKey() const { return FOpen ? FRootKey : 0; }
    // The open key's path below the root, as it was asked for ("Software\Tarnwick\Lorvane").
    const String& GetCurrentPath() const { return FCurrentPath; }
    // Writes always reach the hive at once; kept for callers that set it.
    bool LazyWrite = true;

    // Key paths are separated by '\'; a path that starts with '\' is taken from
    // the root, any other from the open key (or the root when none is open).
    // OpenKey makes the key the open one, creating it when CanCreate is set.
    bool OpenKey(const String& Key, bool CanCreate);
    // Opens an existing key for reading only: writes raise.
    bool OpenKeyReadOnly(const String& Key);
    void CloseKey();
    // Creates the key (and the keys above it) without opening it; raises
    // ERegistryException "Failed to create key <Key>" when it cannot.
    bool CreateKey(const String& Key);
    bool KeyExists(const String& Key);
    // Deletes the key with everything below it; false when it was not there.
    bool DeleteKey(const String& Key);
    bool HasSubKeys();
    void GetKeyNames(TStrings* Strings);

    // ---- values of the open key ("" is the key's default value) ----
    bool ValueExists(const String& Name);
    bool DeleteValue(const String& Name);
    void GetValueNames(TStrings* Strings);
    // rdUnknown when there is no such value.
    TRegDataType GetDataType(const String& ValueName);
    // -1 when there is no such value.
    int GetDataSize(const String& ValueName);
    bool GetDataInfo(const String& ValueName, TRegDataInfo& Value);

    // Reading a value that is missing or of another type raises
    // ERegistryException "Invalid data type for '<Name>'"; only ReadString
    // answers an empty text for a missing value.
    String ReadString(const String& Name);
    int ReadInteger(const String& Name);
    bool ReadBool(const String& Name);
    double ReadFloat(const String& Name);
    TDateTime ReadDateTime(const String& Name);
    TDateTime ReadDate(const String& Name);
    TDateTime ReadTime(const String& Name);
    // Copies the value's bytes into Buffer; raises when they do not fit.
    int ReadBinaryData(const String& Name, void* Buffer, int BufSize);

    // Writing without an open key, into a key opened read-only or when the
    // hive cannot be written raises ERegistryException "Failed to set data for '<Name>'".
    void WriteString(const String& Name, const String& Value);
    void WriteExpandString(const String& Name, const String& Value);
    void WriteInteger(const String& Name, int Value);
    void WriteBool(const String& Name, bool Value);
    // Floats and dates are stored as the 8 bytes of a double (rdBinary).
    void WriteFloat(const String& Name, double Value);
    void WriteDateTime(const String& Name, TDateTime Value);
    void WriteDate(const String& Name, TDateTime Value);
    void WriteTime(const String& Name, TDateTime Value);
    void WriteBinaryData(const String& Name, const void* Buffer, int BufSize);

private:
    TRegistryHive& Hive();
    void PutData(const String& Name, TRegDataType Type, const std::string& Data);
    double ReadDouble(const String& Name);

    HKEY FRootKey = HKEY_CURRENT_USER;
    uint32_t FAccess = KEY_ALL_ACCESS;
    bool FOpen = false;
    bool FReadOnly = false;
    String FCurrentPath;
    std::vector<String> FCurrentKey;   // the open key's names below the root
    std::unique_ptr<TRegistryHive> FHive;
};
