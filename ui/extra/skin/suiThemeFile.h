#pragma once
// Skin files: the binary format that carries a skin's elements, the reader
// that loads one whole, and the component a form places to name its file.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "ui/extra/skin/suiStyle.h"

// A skin file that is not one, or whose entries do not hold together.
LORVANE_DECLARE_EXCEPTION(EsuiSkinFileError, Exception)

// The text every refusal of a skin file starts with.
extern const char* const suiInvalidSkinFileText;

// Whether the file exists, can be read and starts with the skin magic.
bool IsValidSkinFile(const String& Path);

// The values of one skin file, read whole when it is made. Names compare
// without regard to letter case; of two entries with one name the first wins.
class TsuiThemeFileReader {
public:
    // Reads and checks the whole file. A file that is not a skin or whose
    // chain of entries is damaged raises EsuiSkinFileError naming the file
    // and the offset; nothing is kept from it then.
    explicit TsuiThemeFileReader(const String& Path);
    // The same over bytes already in memory; Name stands for the file in errors.
    TsuiThemeFileReader(const std::string& Bytes, const String& Name);
    // The pictures are views into the reader's own bytes.
    TsuiThemeFileReader(const TsuiThemeFileReader&) = delete;
    TsuiThemeFileReader& operator=(const TsuiThemeFileReader&) = delete;

    // The picture's bytes (a bitmap file image) inside the file's; a view
    // without data when missing.
    std::string_view GetImage(const String& Name) const;
    // -1 when missing.
    int GetInteger(const String& Name) const;
    bool FindInteger(const String& Name, int& Value) const;
    // False when missing.
    bool GetBool(const String& Name) const;
    bool FindBool(const String& Name, bool& Value) const;
    // Text entries; empty when missing.
    String GetText(const String& Name) const;
    int ImageCount() const { return static_cast<int>(images_.size()); }
    int IntegerCount() const { return static_cast<int>(integers_.size()); }

private:
    void Load(const String& Name);
    // The whole file: the pictures are read from it where they lie, not copied.
    std::string bytes_;
    std::unordered_map<std::string, std::string_view> images_;
    std::unordered_map<std::string, int> integers_;
    std::unordered_map<std::string, bool> bools_;
    std::unordered_map<std::string, std::string> texts_;
};

// Holds the reader of the loaded file, or none.
class TsuiFileThemeMgr {
public:
    // False when the file does not exist (the reader stays as it was). The
    // new file is read whole first; when that fails the old reader stays and
    // the error reaches the caller. Replaced, when given, takes the reader
    // the new one replaces instead of freeing it.
    bool LoadFile(const String& Path, std::unique_ptr<TsuiThemeFileReader>* Replaced = nullptr);
    TsuiThemeFileReader* GetReader() const { return FReader.get(); }
    // Gives back a reader taken from LoadFile (or none).
    void PutBackReader(std::unique_ptr<TsuiThemeFileReader> Reader) { FReader = std::move(Reader); }
    // Element n's picture into Graphic; nothing without a reader or an entry.
    void GetBitmap(int n, TGraphic* Graphic);
    bool GetBool(int n);
    int GetInt(int n);
    TColor GetColor(int n) { return static_cast<TColor>(GetInt(n)); }

private:
    std::unique_ptr<TsuiThemeFileReader> FReader;
};

// The component that names a form's skin file. Controls whose style is
// FromThemeFile and whose FileTheme is this component read their elements
// from the file.
class TsuiFileTheme : public TComponent {
    LORVANE_CLASS(TsuiFileTheme, TComponent)
public:
    explicit TsuiFileTheme(TComponent* AOwner);
    ~TsuiFileTheme() override;

    const String& GetThemeFile() const { return FThemeFile; }
    // Finds the file (as given, then in the program's folder, the Windows
    // folder and the system folder); a file found nowhere changes nothing.
    // A file without the skin magic, or a damaged one, raises and keeps the
    // skin loaded before.
    void SetThemeFile(const String& Value);

    bool CanUse() const { return FLoaded; }
    bool CheckFile(const String& Path) const { return IsValidSkinFile(Path); }
    TsuiFileThemeMgr* GetManager() const { return FMgr.get(); }

    // Element n's picture, or frame FrameIndex of FrameCount of it.
    void GetBitmap(int n, TBitmap* Graphic, int FrameIndex = 0, int FrameCount = 0);
    bool GetBool(int n);
    // An integer or colour the file lacks reads as DeepBlue's: a missing
    // width or colour must not draw as -1.
    int GetInt(int n);
    TColor GetColor(int n) { return static_cast<TColor>(GetInt(n)); }
    // The file's own integer of element n, false when the file lacks it.
    bool FindInt(int n, int& Value);

    void ReadState(TReader* Reader) override;

protected:
    void Loaded() override;

private:
    // Gives every skinned component of the owning form that uses this theme
    // the theme again, so that it reads its elements anew; with TellFrame,
    // a form frame among them has its window recompute its frame.
    void ApplyToUsers(bool TellFrame);
    // A read of a form stream refused after this theme took another file
    // gives back the file it had before the read, reader and all.
    void TakeBackRead();

    std::unique_ptr<TsuiFileThemeMgr> FMgr;
    String FThemeFile;
    bool FLoaded = false;
    // While a stream is read into the theme: what it had before.
    struct TBeforeRead {
        String ThemeFile;
        bool Loaded = false;
        bool ReaderTaken = false;
        std::unique_ptr<TsuiThemeFileReader> Reader;
    };
    std::unique_ptr<TBeforeRead> FBeforeRead;
};

// Effective = Style; true only for FromThemeFile with a loaded theme. For
// FromThemeFile without one the effective style becomes DeepBlue.
bool UsingFileTheme(TsuiFileTheme* Theme, TsuiUIStyle Style, TsuiUIStyle& Effective);
