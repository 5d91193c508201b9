/*
 * Fills two palettes of global colours and keeps three sets of shared pictures alive by counting
 * their users. The first acquire of a set loads it, later ones just raise the count, and the
 * release that brings the count back to zero frees the pictures. For the two sign sets the first
 * acquire also runs the matching colour loader, which picks a fixed table row for a Luna variant
 * or derives the colours from system colours. A refresh replaces the pictures of a set in use
 * without touching its count, so each acquire still needs its own release.
 */
#include "ui/navbar/dxNavBarColorSchemes.h"

#include <memory>

#include "platform/graphics/ResourceBitmaps.h"
#include "ui/foundation/dxOffice11.h"
#include "ui/foundation/dxThemeManager.h"
#include "ui/navbar/dxNavBarGraphics.h"

// All zero until the loader first runs. An entry may hold a system colour constant rather than an
// RGB value: without a Luna variant AdvLinkColor is clActiveCaption itself, so resolve it with
// ColorToRGB before taking its channels apart.
TColor AdvBarBackColor1, AdvBarBackColor2, AdvLinkColor, AdvHeaderTextColor, AdvLinkHotColor, AdvHeaderTextHotColor,
    AdvSignHotColor, AdvSpecialSignHotColor, AdvGroupBackColor, AdvHeaderColor1, AdvHeaderColor2,
    AdvSpecialHeaderColor1, AdvSpecialHeaderColor2, AdvSignColor, AdvSpecialSignColor, AdvSpecialHeaderTextHotColor,
    AdvSpecialHeaderTextColor;

TColor Office11BarBackColor1, Office11BarBackColor2, Office11GroupBackColor1, Office11GroupBackColor2,
    Office11HeaderColor1, Office11HeaderColor2, Office11GroupBorderColor, Office11HeaderTextColor, Office11LinkColor;

namespace {

constexpr TColor Rgb(BYTE r, BYTE g, BYTE b) { return static_cast<TColor>(RGB(r, g, b)); }
// The current value of a system colour, fixed at loading.
TColor Now(TColor AColor) { return static_cast<TColor>(ColorToRGB(AColor)); }

// Rows p0 to p11 for blue, olive and silver.
const TColor AdvRows[3][12] = {
    {Rgb(123, 162, 231), Rgb(99, 117, 214), Rgb(33, 93, 198), Rgb(66, 142, 255), Rgb(214, 223, 247),
     Rgb(255, 255, 255), Rgb(198, 211, 247), Rgb(0, 73, 181), Rgb(41, 93, 206), Rgb(0, 60, 165),
     Rgb(172, 205, 255), Rgb(66, 142, 255)},
    {Rgb(204, 217, 173), Rgb(165, 189, 132), Rgb(86, 102, 45), Rgb(114, 146, 29), Rgb(246, 246, 236),
     Rgb(255, 252, 236), Rgb(224, 231, 184), Rgb(119, 140, 64), Rgb(150, 168, 103), Rgb(75, 103, 28),
     Rgb(221, 237, 190), Rgb(224, 231, 184)},
    {Rgb(196, 200, 212), Rgb(177, 179, 200), Rgb(63, 61, 61), Rgb(126, 124, 124), Rgb(240, 241, 245),
     Rgb(255, 255, 255), Rgb(214, 215, 224), Rgb(119, 119, 146), Rgb(180, 182, 199), Rgb(49, 68, 115),
     Rgb(249, 254, 254), Rgb(230, 230, 230)},
};

// Rows c0 to c8 for blue, olive and silver.
const TColor Office11Rows[3][9] = {
    {Rgb(196, 218, 250), Rgb(74, 122, 201), Rgb(221, 236, 254), Rgb(186, 208, 241), Rgb(196, 219, 249),
     Rgb(101, 143, 224), Rgb(255, 255, 255), Rgb(0, 45, 134), Rgb(0, 61, 178)},
    {Rgb(243, 242, 231), Rgb(190, 198, 152), Rgb(255, 255, 255), Rgb(243, 242, 231), Rgb(210, 223, 174),
     Rgb(161, 176, 128), Rgb(255, 255, 255), Rgb(90, 107, 70), Rgb(116, 134, 94)},
    {Rgb(238, 238, 244), Rgb(177, 176, 195), Rgb(251, 251, 252), Rgb(240, 240, 245), Rgb(208, 208, 223),
     Rgb(169, 168, 191), Rgb(255, 255, 255), Rgb(92, 91, 121), Rgb(122, 121, 153)},
};

// One shared set of two sign pictures with its reference count.
struct SignSet {
    // Keeps the two name pointers without copying the text, so they must outlive the set; string
    // literals do. Nothing is loaded here, the pictures come with the first Acquire.
    SignSet(const char* ACollapse, const char* AExpand) : Collapse(ACollapse), Expand(AExpand) {}
    const char* Collapse;
    const char* Expand;
    int References = 0;
    std::unique_ptr<TBitmap> CollapseSign, ExpandSign;

    void Load()
    {
        CollapseSign = LoadOne(Collapse);
        ExpandSign = LoadOne(Expand);
    }
    void Free()
    {
        CollapseSign.reset();
        ExpandSign.reset();
    }
    // A missing picture leaves an empty bitmap: the sign then shows nothing.
    static std::unique_ptr<TBitmap> LoadOne(const char* AName)
    {
        auto b = std::make_unique<TBitmap>();
        try {
            // Only a missing resource is forgiven. Any other exception leaves this function and
            // the loading that called it.
            LoadBitmapFromResourceName(b.get(), AName);
        } catch (const EResNotFound&) {
        }
        return b;
    }
};

SignSet AdvSigns{"DXNAVBARADVEXPLORERBARGROUPCAPTIONCOLLAPSESIGN", "DXNAVBARADVEXPLORERBARGROUPCAPTIONEXPANDSIGN"};
SignSet Office11Signs{"DXNAVBAROFFICE11COLLAPSESIGN", "DXNAVBAROFFICE11EXPANDSIGN"};

// Colours and pictures are made for the first user alone; a second acquire raises the count from 1
// to 2 and leaves both as they are.
void Acquire(SignSet& ASet, void (*ALoadColors)())
{
    if (ASet.References == 0) {
        ALoadColors();
        ASet.Load();
    }
    // Counted after loading, so if loading throws, the count stays 0 and the next acquire tries
    // again.
    ++ASet.References;
}

// The colours are worked out anew even when nobody holds the set, but pictures are loaded only for
// a set in use, since no release would come to free them otherwise. The old bitmaps are destroyed,
// so a pointer fetched before the refresh must be fetched again.
void Refresh(SignSet& ASet, void (*ALoadColors)())
{
    ALoadColors();
    if (ASet.References > 0) {
        ASet.Free();
        ASet.Load();
    }
}

void Release(SignSet& ASet)
{
    // A release without an acquire is ignored, which keeps the count from going below zero and a
    // later acquire from skipping its load.
    if (ASet.References == 0) return;
    if (--ASet.References == 0) ASet.Free();
}

TBitmap* Sign(SignSet& ASet, bool AExpanded)
{
    // The set keeps ownership; the pointer holds until the next refresh or the last release.
    return (AExpanded ? ASet.CollapseSign : ASet.ExpandSign).get();
}

}  // namespace

void LoadAdvExplorerBarColors()
{
    const int scheme = GetLunaColorScheme();
    // Schemes count from 1 and rows from 0: scheme 2 reads AdvRows[1], the olive row. Anything
    // below 1 means no Luna variant and takes the system colours further down.
    if (scheme >= 1) {
        const TColor* p = AdvRows[scheme - 1];
        AdvBarBackColor1 = p[0];
        AdvBarBackColor2 = p[1];
        AdvLinkColor = AdvHeaderTextColor = p[2];
        AdvLinkHotColor = AdvHeaderTextHotColor = AdvSignHotColor = AdvSpecialSignHotColor = p[3];
        AdvGroupBackColor = p[4];
        AdvHeaderColor1 = p[5];
        AdvHeaderColor2 = p[6];
        AdvSpecialHeaderColor1 = p[7];
        AdvSpecialHeaderColor2 = p[8];
        AdvSignColor = AdvSpecialSignColor = p[9];
        AdvSpecialHeaderTextHotColor = p[11];
        AdvSpecialHeaderTextColor = Rgb(255, 255, 255);
        return;
    }
    // Both ends get the same colour here, so a gradient drawn between them comes out flat.
    AdvBarBackColor1 = AdvBarBackColor2 = Now(clInactiveCaption);
    // The link text follows later changes of the caption colour.
    AdvLinkColor = AdvHeaderTextColor = AdvSignColor = clActiveCaption;
    AdvLinkHotColor = AdvHeaderTextHotColor = AdvSignHotColor = SoftColor(clActiveCaption);
    AdvSpecialSignColor = AdvSpecialSignHotColor = Now(clHighlight);
    AdvGroupBackColor = PaleColor(clInactiveCaption);
    AdvHeaderColor1 = Now(clWindow);
    AdvHeaderColor2 = PaleColor(clHighlight);
    AdvSpecialHeaderColor1 = AdvSpecialHeaderColor2 = Now(clHighlight);
    AdvSpecialHeaderTextHotColor = AdvSpecialHeaderTextColor = Now(clCaptionText);
}

// Writes only the nine globals and leaves the reference count alone, so it can run again at any
// time to pick up changed system colours.
void LoadOffice11Colors()
{
    const int scheme = GetLunaColorScheme();
    // The order is shared with the columns of Office11Rows and, for the first seven, with
    // buttonFaceWeights. Moving an entry here without moving its column and weight gives the
    // colours to the wrong parts.
    TColor* entries[] = {&Office11BarBackColor1, &Office11BarBackColor2, &Office11GroupBackColor1,
                         &Office11GroupBackColor2, &Office11HeaderColor1, &Office11HeaderColor2,
                         &Office11GroupBorderColor, &Office11HeaderTextColor, &Office11LinkColor};
    // A Luna variant alone is not enough: the theme check must pass too, otherwise the colours are
    // mixed from system colours.
    if (scheme >= 1 && AreThemeClassesAvailable({})) {
        for (int i = 0; i < 9; ++i) *entries[i] = Office11Rows[scheme - 1][i];
        return;
    }
    const int buttonFaceWeights[] = {50, 100, 15, 20, 45, 70, 5};
    // Covers entries 0 to 6, so Office11GroupBackColor1, entry 2, is mixed with the weight 15. The
    // two text colours, entries 7 and 8, are not mixed and are set after the loop.
    for (int i = 0; i < 7; ++i) *entries[i] = MixColors(clBtnFace, clWindow, buttonFaceWeights[i]);
    Office11HeaderTextColor = clBlack;
    Office11LinkColor = Rgb(0, 0, 255);
}

void AcquireAdvExplorerBarResources() { Acquire(AdvSigns, &LoadAdvExplorerBarColors); }
void RefreshAdvExplorerBarResources() { Refresh(AdvSigns, &LoadAdvExplorerBarColors); }
void ReleaseAdvExplorerBarResources() { Release(AdvSigns); }
TBitmap* AdvExplorerBarSignBitmap(bool AExpanded) { return Sign(AdvSigns, AExpanded); }

void AcquireOffice11Resources() { Acquire(Office11Signs, &LoadOffice11Colors); }
void RefreshOffice11Resources() { Refresh(Office11Signs, &LoadOffice11Colors); }
void ReleaseOffice11Resources() { Release(Office11Signs); }
TBitmap* Office11SignBitmap(bool AExpanded) { return Sign(Office11Signs, AExpanded); }

// ---- Office 11 navigation pane ----------------------------------------------------------------

namespace {
// Counted like a SignSet but without colours of its own. It borrows SignSet::LoadOne, so a missing
// picture becomes an empty bitmap here as well.
struct NavPaneSet {
    int References = 0;
    std::unique_ptr<TBitmap> Bitmaps[6];

    void Load()
    {
        // Must keep the order of TdxNavPaneBitmap, because NavPaneBitmap uses the enum value as
        // the index: ArrowUp is 2 and finds the third name.
        static const char* const names[6] = {
            "DXNAVBAROFFICE11NAVPANEOVERFLOW",  "DXNAVBAROFFICE11NAVPANESPLITTER",
            "DXNAVBAROFFICE11NAVPANEARROWUP",   "DXNAVBAROFFICE11NAVPANEARROWDOWN",
            "DXNAVBAROFFICE11NAVPANEDEFAULTLARGE", "DXNAVBAROFFICE11NAVPANEDEFAULTSMALL"};
        for (int i = 0; i < 6; ++i) {
            Bitmaps[i] = SignSet::LoadOne(names[i]);
            // A bitmap left empty by a missing resource has no picture to make transparent and is
            // skipped.
            if (!Bitmaps[i]->GetEmpty()) Bitmaps[i]->SetTransparent(true);
        }
    }
    void Free()
    {
        for (auto& b : Bitmaps) b.reset();
    }
};
NavPaneSet NavPane;
}  // namespace

void AcquireNavPaneResources()
{
    // The test sees the count before it is raised, so 0 means this is the first user.
    if (NavPane.References++ == 0) NavPane.Load();
}

void RefreshNavPaneResources()
{
    // Without users there is nothing to renew, and loading now would leave pictures that no
    // release frees.
    if (NavPane.References == 0) return;
    NavPane.Free();
    NavPane.Load();
}

void ReleaseNavPaneResources()
{
    if (NavPane.References == 0) return;
    if (--NavPane.References == 0) NavPane.Free();
}

TBitmap* NavPaneBitmap(TdxNavPaneBitmap AKind)
{
    // Still owned by the set; a refresh destroys the bitmap, so ask again at each use instead of
    // keeping the pointer.
    return NavPane.Bitmaps[static_cast<int>(AKind)].get();
}
