#pragma once
// The older editors' looks: style controllers that several editors follow,
// the per-editor style whose unset values come from its controller, the
// value source an editor reads and writes through, and two GDI routines.

#include <functional>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

enum TdxEditBorderStyle { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
// The newer editors name their button styles, transparencies and style
// values alike, so these three are scoped: TdxEditButtonViewStyle::btsFlat.
enum class TdxEditButtonViewStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat };
enum class TdxEditButtonTransparence { ebtNone, ebtInactive, ebtAlways, ebtHideInactive };
enum TdxEditEdge { edgLeft, edgTop, edgRight, edgBottom };
using TdxEditEdges = Set<TdxEditEdge>;
enum class TdxEditStyleValue {
    svBorderColor, svBorderStyle, svButtonStyle, svButtonTransparence, svEdges, svHotTrack, svShadow
};
using TdxEditStyleValues = Set<TdxEditStyleValue>;

class TdxInplaceEdit;
class TdxStyleController;
using TdxStyleChangedEvent = std::function<void(TObject* Sender, TdxInplaceEdit* Link)>;

// Editors linked to a controller hear of every change of it.
class TdxStyleController : public TComponent {
    LORVANE_CLASS(TdxStyleController, TComponent)
public:
    explicit TdxStyleController(TComponent* AOwner) : TComponent(AOwner) {}
    ~TdxStyleController() override;
    virtual void AddLink(TdxInplaceEdit* Link);
    virtual void RemoveLink(TdxInplaceEdit* Link);
    void BeginUpdate() { ++FLockCount; }
    void EndUpdate();
    void Changed();
    int LinkCount() const { return static_cast<int>(FLinks.size()); }
    TdxStyleChangedEvent OnStyleChanged;

protected:
    virtual void NotifyLink(TdxInplaceEdit* Link);
    void Loaded() override;

private:
    std::vector<TdxInplaceEdit*> FLinks;
    int FLockCount = 0;
};

class TdxEditStyleController : public TdxStyleController {
    LORVANE_CLASS(TdxEditStyleController, TdxStyleController)
public:
    explicit TdxEditStyleController(TComponent* AOwner);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TdxEditBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TdxEditBorderStyle Value);
    TdxEditButtonViewStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TdxEditButtonViewStyle Value);
    TdxEditButtonTransparence GetButtonTransparence() const { return FButtonTransparence; }
    void SetButtonTransparence(TdxEditButtonTransparence Value);
    TdxEditEdges GetEdges() const { return FEdges; }
    void SetEdges(TdxEditEdges Value);
    bool GetHotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);
    bool GetShadow() const { return FShadow; }
    void SetShadow(bool Value);
    virtual void RestoreDefaults();
    void Assign(TPersistent* Source) override;

protected:
    void NotifyLink(TdxInplaceEdit* Link) override;

private:
    template <typename T> void Store(T& Field, const T& Value);
    TColor FBorderColor = clWindowFrame;
    TdxEditBorderStyle FBorderStyle = xbs3D;
    TdxEditButtonViewStyle FButtonStyle = TdxEditButtonViewStyle::btsDefault;
    TdxEditButtonTransparence FButtonTransparence = TdxEditButtonTransparence::ebtNone;
    TdxEditEdges FEdges{edgLeft, edgTop, edgRight, edgBottom};
    bool FHotTrack = false;
    bool FShadow = false;
};

class TdxCheckEditStyleController : public TdxEditStyleController {
    LORVANE_CLASS(TdxCheckEditStyleController, TdxEditStyleController)
public:
    explicit TdxCheckEditStyleController(TComponent* AOwner);
    void RestoreDefaults() override;
};

// One editor's style: assigned values are its own, the rest come from the
// editor's controller, then the default controller, then fixed defaults.
class TdxEditStyle : public TPersistent {
public:
    explicit TdxEditStyle(TdxInplaceEdit* Editor);
    ~TdxEditStyle() override;
    TdxEditStyleValues GetAssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TdxEditStyleValues Value);
    TColor GetBorderColor() const;
    void SetBorderColor(TColor Value);
    TdxEditBorderStyle GetBorderStyle() const;
    void SetBorderStyle(TdxEditBorderStyle Value);
    TdxEditButtonViewStyle GetButtonStyle() const;
    void SetButtonStyle(TdxEditButtonViewStyle Value);
    TdxEditButtonTransparence GetButtonTransparence() const;
    void SetButtonTransparence(TdxEditButtonTransparence Value);
    TdxEditEdges GetEdges() const;
    void SetEdges(TdxEditEdges Value);
    bool GetHotTrack() const;
    void SetHotTrack(bool Value);
    bool GetShadow() const;
    void SetShadow(bool Value);
    virtual void RestoreDefaults();
    void Assign(TPersistent* Source) override;

protected:
    virtual void Changed();
    // The controller whose values stand in for unassigned ones, or nullptr.
    const TdxEditStyleController* Controller() const;

private:
    template <typename T> void Store(T& Field, const T& Value, TdxEditStyleValue Which);
    TdxEditStyleValues FAssignedValues;
    TColor FBorderColor = clWindowFrame;
    TdxEditBorderStyle FBorderStyle = xbs3D;
    TdxEditButtonViewStyle FButtonStyle = TdxEditButtonViewStyle::btsDefault;
    TdxEditButtonTransparence FButtonTransparence = TdxEditButtonTransparence::ebtNone;
    TdxEditEdges FEdges{edgLeft, edgTop, edgRight, edgBottom};
    bool FHotTrack = false;
    bool FShadow = false;
    TdxInplaceEdit* FEditor;
};

// The process-wide default controller, made by StartOldEditors.
TdxEditStyleController* DefaultEditStyleController();
void StartOldEditors();
void StopOldEditors();

// DrawCellText flags.
constexpr WORD dxAlignCenter = 0x01, dxAlignRight = 0x02, dxVCenter = 0x04, dxBottom = 0x08, dxWordWrap = 0x10,
               dxEndEllipsis = 0x100, dxPathEllipsis = 0x200, dxFocusRect = 0x400, dxFocusOnText = 0x800,
               dxNoFill = 0x1000, dxPrefix = 0x2000, dxMeasure = 0x4000, dxKeepBkMode = 0x8000;
// Draws (or with dxMeasure measures) one cell's text; in measure mode the
// answer is the cell height the text needs, else 0.
int DrawCellText(HDC DC, const String& Text, int& Height, TColor TextColor, TColor BkColor, TFont* Font, TBrush* Brush,
                 WORD Flags, TRect TextRect, const TRect& CellRect);
// The strips of width Size along the bottom and the right of R.
void FillShadowStrips(HDC DC, const TRect& R, int Size, HBRUSH Brush);
