#pragma once
// INI files: "[Section]" lines and "Key=Value" lines,
// sections and keys compared without regard to case, the first of several
// equal sections or keys wins, a missing file reads as empty. On disk the text
// is in the system code page GBK with CR LF line breaks; a file is replaced
// only after a complete, successful write.

#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TStream;
class TStrings;

// A section, key or value that an INI line cannot hold (a line break, a key
// with '=', a section with ']').
LORVANE_DECLARE_EXCEPTION(EIniFileException, Exception)

// The typed reads and writes of every ini-file object, built on ReadString and
// WriteString. Numbers use '.' as the decimal separator, Booleans are "1"/"0",
// dates and times are in the locale's short formats.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const String& FileName) : FFileName(FileName) {}
    ~TCustomIniFile() override = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const String& GetFileName() const { return FFileName; }

    virtual String ReadString(const String& Section, const String& Ident, const String& Default) = 0;
    virtual void WriteString(const String& Section, const String& Ident, const String& Value) = 0;
    // Decimal, or hexadecimal written "0x1F"; the default when it is neither.
    virtual int ReadInteger(const String& Section, const String& Ident, int Default);
    virtual void WriteInteger(const String& Section, const String& Ident, int Value);
    // "0" is false, any other value true; the default when the value is empty.
    virtual bool ReadBool(const String& Section, const String& Ident, bool Default);
    virtual void WriteBool(const String& Section, const String& Ident, bool Value);
    virtual double ReadFloat(const String& Section, const String& Ident, double Default);
    virtual void WriteFloat(const String& Section, const String& Ident, double Value);
    virtual TDateTime ReadDate(const String& Section, const String& Ident, TDateTime Default);
    virtual void WriteDate(const String& Section, const String& Ident, TDateTime Value);
    virtual TDateTime ReadDateTime(const String& Section, const String& Ident, TDateTime Default);
    virtual void WriteDateTime(const String& Section, const String& Ident, TDateTime Value);
    virtual TDateTime ReadTime(const String& Section, const String& Ident, TDateTime Default);
    virtual void WriteTime(const String& Section, const String& Ident, TDateTime Value);
    // The value's bytes, stored as two upper-case hexadecimal digits per byte,
    // are written into Value at its position; answers their number. A memory
    // stream is left positioned at the first byte read. A value that is not
    // hexadecimal raises EConvertError and writes nothing.
    virtual int ReadBinaryStream(const String& Section, const String& Name, TStream* Value);
    // Stores Value from its position to its end.
    virtual void WriteBinaryStream(const String& Section, const String& Name, TStream* Value);

    // True when the section has at least one key.
    virtual bool SectionExists(const String& Section);
    virtual bool ValueExists(const String& Section, const String& Ident);
    // The key names of the section, in file order.
    virtual void ReadSection(const String& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    // "Key=Value" for every key of the section.
    virtual void ReadSectionValues(const String& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const String& Section) = 0;
    virtual void DeleteKey(const String& Section, const String& Ident) = 0;
    virtual void UpdateFile() = 0;

protected:
    String FFileName;
};

class TIniContent;

// An ini-file object whose whole text is held in memory; the two file
// classes below decide when it meets the disk.
class TTextIniFile : public TCustomIniFile {
public:
    explicit TTextIniFile(const String& FileName);
    ~TTextIniFile() override;

    String ReadString(const String& Section, const String& Ident, const String& Default) override;
    void WriteString(const String& Section, const String& Ident, const String& Value) override;
    bool ValueExists(const String& Section, const String& Ident) override;
    void ReadSection(const String& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const String& Section, TStrings* Strings) override;
    void EraseSection(const String& Section) override;
    void DeleteKey(const String& Section, const String& Ident) override;

protected:
    // Called before every read and write and after every change.
    virtual void BeforeAccess() {}
    virtual void AfterChange() {}
    // Replaces the text by the file's (empty when there is no file).
    void LoadFile();
    // Writes the whole text to the file in GBK, aside first.
    void SaveFile();

    std::unique_ptr<TIniContent> FContent;
};

// An INI file read once into memory. Writes change the memory only;
// UpdateFile writes the file. Freeing the object does not write it.
class TMemIniFile : public TTextIniFile {
public:
    explicit TMemIniFile(const String& FileName);

    void UpdateFile() override;
    void Clear();
    // The text as lines, and the other way round.
    void GetStrings(TStrings* List);
    void SetStrings(TStrings* List);
    // Another file name; Reload reads that file now.
    void Rename(const String& FileName, bool Reload);
};

// An INI file that every write changes at once. Reads see the file as it is
// on disk, also when another object changed it meanwhile.
class TIniFile : public TTextIniFile {
public:
    explicit TIniFile(const String& FileName);

    void UpdateFile() override;

protected:
    void BeforeAccess() override;
    void AfterChange() override;

private:
    bool FLoaded = false;
};
