#pragma once
// One set of colour and frame settings pushed to every framed control
// attached to it, so that several controls look alike and change together.
// Each control chooses by its notification set which settings it takes.

#include <cstdint>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "ui/extra/lists/RzCommon.h"

class TControl;

enum TRzFrameControllerProperty : uint8_t {
    fcpColor, fcpFocusColor, fcpDisabledColor, fcpReadOnlyColor, fcpReadOnlyColorOnFocus, fcpParentColor,
    fcpFlatButtonColor, fcpFlatButtons, fcpFrameColor, fcpFrameHotColor, fcpFrameHotTrack, fcpFrameHotStyle,
    fcpFrameSides, fcpFrameStyle, fcpFrameVisible, fcpFramingPreference, fcpAll
};
// Bit n stands for property n (0..15); controls take all sixteen unless told otherwise.
using TRzFrameControllerNotifications = uint16_t;
constexpr TRzFrameControllerNotifications fccAll = 0xFFFF;

// A control that is told of changes instead of receiving the values.
class IFramedControl {
public:
    virtual ~IFramedControl() = default;
    virtual void FrameControllerChanged() = 0;
};

// Where settings are kept: an INI file by path, or a key of the registry
// under one of its roots with the access asked for. A change of any of them
// has the storage opened anew at its next use.
enum TRzPathType { ptIniFile, ptRegistry };
enum TRzRegKey { hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyPerformanceData,
                 hkeyCurrentConfig, hkeyDynData };
enum TRzRegAccessKey { keyQueryValue, keySetValue, keyCreateSubKey, keyEnumerateSubKeys, keyNotify, keyCreateLink,
                       keyRead, keyWrite, keyExecute, keyAllAccess };
using TRzRegAccess = Set<TRzRegAccessKey>;

class TRzRegIniFile : public TComponent {
    LORVANE_CLASS(TRzRegIniFile, TComponent)
public:
    explicit TRzRegIniFile(TComponent* AOwner) : TComponent(AOwner) {}

    const String& GetPath() const { return FPath; }
    void SetPath(const String& Value) { Change(FPath, Value); }
    TRzPathType GetPathType() const { return FPathType; }
    void SetPathType(TRzPathType Value) { Change(FPathType, Value); }
    TRzRegKey GetRegKey() const { return FRegKey; }
    void SetRegKey(TRzRegKey Value) { Change(FRegKey, Value); }
    TRzRegAccess GetRegAccess() const { return FRegAccess; }
    void SetRegAccess(TRzRegAccess Value) { Change(FRegAccess, Value); }
    // A setting changed since the storage was last opened.
    bool GetReopenNeeded() const { return FReopen; }

private:
    template <typename T> void Change(T& Field, const T& Value)
    {
        if (Field == Value) return;
        Field = Value;
        FReopen = true;
    }
    String FPath;
    TRzPathType FPathType = ptIniFile;
    TRzRegKey FRegKey = hkeyCurrentUser;
    TRzRegAccess FRegAccess{keyAllAccess};
    bool FReopen = false;
};

class TRzFrameController : public TComponent {
    LORVANE_CLASS(TRzFrameController, TComponent)
public:
    explicit TRzFrameController(TComponent* AOwner);
    ~TRzFrameController() override;

    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TColor GetFlatButtonColor() const { return FFlatButtonColor; }
    void SetFlatButtonColor(TColor Value);
    bool GetFlatButtons() const { return FFlatButtons; }
    void SetFlatButtons(bool Value);
    TColor GetDisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor Value);
    TColor GetReadOnlyColor() const { return FReadOnlyColor; }
    void SetReadOnlyColor(TColor Value);
    bool GetReadOnlyColorOnFocus() const { return FReadOnlyColorOnFocus; }
    void SetReadOnlyColorOnFocus(bool Value);
    TColor GetFocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor Value);
    TColor GetFrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    TColor GetFrameHotColor() const { return FFrameHotColor; }
    void SetFrameHotColor(TColor Value);
    bool GetFrameHotTrack() const { return FFrameHotTrack; }
    void SetFrameHotTrack(bool Value);
    TFrameStyle GetFrameHotStyle() const { return FFrameHotStyle; }
    void SetFrameHotStyle(TFrameStyle Value);
    TSides GetFrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides Value);
    TFrameStyle GetFrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle Value);
    bool GetFrameVisible() const { return FFrameVisible; }
    void SetFrameVisible(bool Value);
    TFramingPreference GetFramingPreference() const { return FFramingPreference; }
    void SetFramingPreference(TFramingPreference Value);
    // Held with free notification: a storage freed elsewhere is let go.
    TRzRegIniFile* GetRegIniFile() const { return FRegIniFile; }
    void SetRegIniFile(TRzRegIniFile* Value);

    // A control already attached is not pushed to twice.
    void Attach(TControl* Control);
    void Detach(TControl* Control);
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    void SuspendUpdates() { ++FUpdateCount; }
    void ResumeUpdates();
    virtual void ApplyProperty(TControl* Control, TRzFrameControllerProperty Property);
    virtual void ApplyToAll(TRzFrameControllerProperty Property);
    void Assign(TPersistent* Source) override;
    // Reads the frame properties older forms hold (RzOldProps.h).
    void DefineProperties(TFiler* Filer) override;
    void Loaded() override;
    bool OverridesNotification() const override { return true; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ApplyOne(TControl* Control, TRzFrameControllerProperty Property, TRzFrameControllerNotifications Accepted);
    template <typename T> void Store(T& Field, const T& Value, TRzFrameControllerProperty Property);

    TColor FColor = clWindow;
    bool FParentColor = false;
    TColor FFlatButtonColor = clBtnFace;
    bool FFlatButtons = true;
    TColor FDisabledColor = clBtnFace;
    TColor FReadOnlyColor = clInfoBk;
    bool FReadOnlyColorOnFocus = false;
    TColor FFocusColor = clWindow;
    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TFrameStyle FFrameHotStyle = fsFlatBold;
    TSides FFrameSides = AllSides();
    TFrameStyle FFrameStyle = fsFlat;
    bool FFrameVisible = false;
    TFramingPreference FFramingPreference = fpXPThemes;
    std::vector<TControl*> FControls;
    int FUpdateCount = 0;
    TRzRegIniFile* FRegIniFile = nullptr;
};

// The control's published notification set, or all sixteen when it has none.
TRzFrameControllerNotifications NotificationsOf(TControl* Control);

// The names of the settings a controller pushes, by TRzFrameControllerProperty
// (the members of a notification set in a form stream), and of the frame
// styles, sides and framing preferences.
extern const std::vector<String> kFrameControllerPropertyNames;
extern const std::vector<String> kFrameStyleNames;
extern const std::vector<String> kSideNames;
extern const std::vector<String> kFramingPreferenceNames;
