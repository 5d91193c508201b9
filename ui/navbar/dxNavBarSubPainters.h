/*
 * Declares one small polymorphic class for each kind of element and a pointer alias for most of
 * them, which plays the part of a class reference. SubPainterClass hands out the shared constant
 * instance of a kind, and callers reach the drawing through a const virtual method. Everything a
 * painter needs comes in as arguments, so one instance can serve several bars. A new look is made
 * by deriving from a kind and overriding its draw method with exactly the same signature.
 */
#pragma once
// The kinds of sub-painter a view's painter hands each element to. A
// sub-painter keeps no state: the painter asks its view for a class
// reference (the kind's one instance) and calls it with plain values. The
// kinds themselves draw nothing; dxNavBarGraphics.h holds the ones that do.

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"
#include "ui/navbar/dxNavBarBase.h"

// A forward declaration is enough, since the list is only passed on by pointer here.
class TCustomImageList;

// The one instance of sub-painter class P: what a class reference points to.
template <typename P>
const P* SubPainterClass()
{
    // Built at the first call for this P and kept until the program ends, so the returned pointer
    // is not owned by the caller and must not be deleted. P needs a default constructor. Being
    // const, the instance can only run const methods, which is why the draw methods are const.
    static const P Instance;
    return &Instance;
}

class TdxBaseBackgroundPainter {
public:
    virtual ~TdxBaseBackgroundPainter() = default;
    // AAlphaBlend1 belongs to AColor1 and AAlphaBlend2 to AColor2; ABackgroundColor is a third
    // colour without an opacity of its own.
    virtual void DrawBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, bool AEraseBackground,
                                TColor ABackgroundColor, TColor AColor1, TColor AColor2, BYTE AAlphaBlend1,
                                BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const;
};

class TdxBaseButtonPainter {
public:
    virtual ~TdxBaseButtonPainter() = default;
    // The state arrives as a set, so an override has to decide which flag wins when, say,
    // osPressed and osHotTracked are both present.
    virtual void DrawButton(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1, TColor AColor2,
                            BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode,
                            TColor ABorderColor, TdxNavBarObjectStates AState) const;
};
using TdxBaseButtonPainterClass = const TdxBaseButtonPainter*;

class TdxBaseDropTargetGroupPainter {
public:
    virtual ~TdxBaseDropTargetGroupPainter() = default;
    virtual void DrawTargetGroup(TCanvas* ACanvas, const TRect& R, TColor AColor1, TColor AColor2,
                                 BYTE AAlphaBlend1, BYTE AAlphaBlend2, TdxBarStyleGradientMode AGradientMode) const;
};

class TdxBaseDropTargetLinkPainter {
public:
    virtual ~TdxBaseDropTargetLinkPainter() = default;
    // The points are passed by value in two triples, start side first, and must be given in that
    // order because the compiler cannot tell one TPoint from another.
    virtual void DrawTargetLink(TCanvas* ACanvas, TPoint ALineStart, TPoint ALeftTop, TPoint ALeftBottom,
                                TPoint ALineEnd, TPoint ARightTop, TPoint ARightBottom, TColor AColor) const;
};

class TdxBaseGroupBackgroundPainter {
public:
    virtual ~TdxBaseGroupBackgroundPainter() = default;
    virtual void DrawGroupBackground(TCanvas* ACanvas, const TRect& R, TPicture* APicture, TColor AColor1,
                                     TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                     TdxBarStyleGradientMode AGradientMode) const;
};

class TdxBaseGroupBorderPainter {
public:
    virtual ~TdxBaseGroupBorderPainter() = default;
    virtual void DrawBorder(TCanvas* ACanvas, const TRect& R, TColor AColor, bool AWithCaption) const;
};

class TdxBaseHintPainter {
public:
    virtual ~TdxBaseHintPainter() = default;
    virtual void DrawHint(TCanvas* ACanvas, const TRect& R, const String& AHint, TPicture* APicture, TColor AColor1,
                          TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                          TdxBarStyleGradientMode AGradientMode, TFont* AFont) const;
};

class TdxBaseImagePainter {
public:
    virtual ~TdxBaseImagePainter() = default;
    // The index refers to AImageList, so the two must be chosen together. The view infos do this
    // by taking both from the small or both from the large set.
    virtual void DrawImage(TCanvas* ACanvas, TCustomImageList* AImageList, int AImageIndex, const TRect& R) const;
};

class TdxBaseScrollButtonsPainter {
public:
    virtual ~TdxBaseScrollButtonsPainter() = default;
    // Apart from the missing picture, the arguments are those of DrawButton in the same order, so
    // an override can hand them to AButtonPainterClass and add only its own sign. An override that
    // does so has to supply the APicture argument itself.
    virtual void DrawBottomButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                                  TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                                  TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                                  TdxNavBarObjectStates AState) const;
    // Has the same parameters as DrawBottomButton; only the method called tells an override which
    // way the button scrolls.
    virtual void DrawTopButton(TCanvas* ACanvas, const TRect& R, TdxBaseButtonPainterClass AButtonPainterClass,
                               TColor AColor1, TColor AColor2, BYTE AAlphaBlend1, BYTE AAlphaBlend2,
                               TdxBarStyleGradientMode AGradientMode, TColor ABorderColor,
                               TdxNavBarObjectStates AState) const;
};

class TdxBaseSelectionPainter {
public:
    virtual ~TdxBaseSelectionPainter() = default;
    virtual void DrawSelection(TCanvas* ACanvas, const TRect& R, TColor ABackColor,
                               TdxNavBarObjectStates AState) const;
};

class TdxBaseSignPainter {
public:
    virtual ~TdxBaseSignPainter() = default;
    virtual void DrawSign(TCanvas* ACanvas, const TRect& R, TColor AForeColor, TColor ABackColor1,
                          TColor ABackColor2, TdxNavBarObjectStates AState) const;
};

using TdxBaseBackgroundPainterClass = const TdxBaseBackgroundPainter*;
using TdxBaseDropTargetGroupPainterClass = const TdxBaseDropTargetGroupPainter*;
using TdxBaseDropTargetLinkPainterClass = const TdxBaseDropTargetLinkPainter*;
using TdxBaseGroupBackgroundPainterClass = const TdxBaseGroupBackgroundPainter*;
using TdxBaseGroupBorderPainterClass = const TdxBaseGroupBorderPainter*;
using TdxBaseImagePainterClass = const TdxBaseImagePainter*;
using TdxBaseScrollButtonsPainterClass = const TdxBaseScrollButtonsPainter*;
using TdxBaseSelectionPainterClass = const TdxBaseSelectionPainter*;
using TdxBaseSignPainterClass = const TdxBaseSignPainter*;
