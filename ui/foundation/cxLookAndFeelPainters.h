/*
 * Sets out the full set of questions and drawing calls that a control may put to a painter, with a
 * base answer for each. The base answers are mostly neutral: borders are empty hooks and their
 * widths are 0, and the families below override the two together. Composite operations in the base
 * then combine those hooks, widths and colours, so overriding one small piece changes several
 * elements at once. Two families build on another one: Office 11 on ultra-flat and the native
 * painter on standard. Controls reach the single const instance of a family through
 * PainterClassOf, and the images and tiles that painters share exist between
 * StartLookAndFeelPainters and StopLookAndFeelPainters.
 */
#pragma once
// Painters: every custom-drawn element of the library (buttons, check marks,
// headers, footers, expand buttons, scroll-bar parts, tabs, filter buttons,
// indicator cells, splitters) is drawn, measured and coloured by one of five
// stateless painter classes. A painter class reference points at the one
// instance of its class; its virtual operations are the class's operations,
// so a control asks its look-and-feel for the reference and calls through it
// without knowing which family it holds.

#include <functional>

#include "ui/foundation/cxCanvas.h"
#include "ui/foundation/cxClasses.h"

// A forward declaration is enough here, since the type appears just as a pointer result.
class TCustomImageList;

// Has no value for the native style; PainterStyleToKind reports that one as lfStandard. The
// numbers differ from TcxPainterStyleCode, so the two must not be cast into each other.
enum TcxLookAndFeelKind { lfFlat = 0, lfStandard = 1, lfUltraFlat = 2, lfOffice11 = 3 };

// cxbsDefault is more than a resting state: the standard, flat and ultra-flat families give it a
// border one pixel wider than the others, so a change of state can change the interior.
enum TcxButtonState { cxbsDefault = 0, cxbsNormal = 1, cxbsHot = 2, cxbsPressed = 3, cxbsDisabled = 4 };
// The style a painter reports about itself. The values agree with TcxLookAndFeelKind up to 2; 3
// and 4 do not.
enum TcxPainterStyleCode { pscFlat = 0, pscStandard = 1, pscUltraFlat = 2, pscNative = 3, pscOffice11 = 4 };
// The sides on which another element adjoins. Passed as a set to header and tab drawing, where a
// family may drop a line that the neighbour already draws.
enum TcxNeighbor { nbLeft = 0, nbTop = 1, nbRight = 2, nbBottom = 3 };
using TcxAdjacentSides = Set<TcxNeighbor>;
// CalculateArrowPoints treats arUp and arDown as one pair, sized from the width, and the other two
// as a pair sized from the height.
enum TcxArrowHeading { arUp = 0, arDown = 1, arLeft = 2, arRight = 3 };
// The names are those of a vertical bar. On a horizontal one szLineUp is the left button and
// szLineDown the right one, as ScrollBarLineArrow shows.
enum TcxScrollBarZone { szNone = 0, szLineUp = 1, szLineDown = 2, szThumb = 3, szPageUp = 4, szPageDown = 5 };
// The values after igNone follow the order in which the pictures are listed at cxIndicatorImages.
enum TcxIndicatorGlyph { igNone = 0, igArrow = 1, igEdit = 2, igInsert = 3, igMultiDot = 4, igMultiArrow = 5 };
// Tested by equality, not as bits: each side is drawn for its own value or for mhaBoth.
enum TcxMonthHeaderArrows { mhaNone = 0, mhaLeft = 1, mhaRight = 2, mhaBoth = 3 };

// Answers true when it drew the background itself; the painter then leaves it.
using TcxDrawBackgroundEvent = std::function<bool(TcxCanvas* ACanvas, const TRect& ABounds)>;

// Folds five styles into four kinds, so the result cannot be turned back into a style.
TcxLookAndFeelKind PainterStyleToKind(TcxPainterStyleCode AStyle);
// The arrow of a scroll bar's line button.
TcxArrowHeading ScrollBarLineArrow(bool AHorizontal, TcxScrollBarZone APart);
// The canvas text flags of an alignment, line mode and ellipsis.
unsigned cxAlignmentsToTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis);

class TcxCustomLookAndFeelPainter;
// A painter class reference: the one instance of that painter class.
using TcxLookAndFeelPainterClass = const TcxCustomLookAndFeelPainter*;

// The painter operations with the base drawing the families share.
class TcxCustomLookAndFeelPainter : public TObject {
    // The second argument names the direct base, as in each painter class below; a new family has
    // to name its own parent there.
    LORVANE_CLASS(TcxCustomLookAndFeelPainter, TObject)
public:
    TcxCustomLookAndFeelPainter() = default;
    // A painter is known by the address of its one instance, so a copy would be a second object
    // standing for the same class.
    TcxCustomLookAndFeelPainter(const TcxCustomLookAndFeelPainter&) = delete;
    TcxCustomLookAndFeelPainter& operator=(const TcxCustomLookAndFeelPainter&) = delete;

    virtual void DrawFilterDropDownArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) const;
    // The base uses neither AState nor ASolidFill; they are passed along for a family that paints
    // its own background, as Office 11 does by overriding this. Callers should therefore fill them
    // in properly.
    virtual void DrawContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                             TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                             bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                             TColor ATextColor, TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground,
                             bool ASolidFill) const;
    // Steps in by FooterCellBorderWidth on all four sides. DrawFooterCell fills this rectangle
    // after painting the border, so the width must match what PaintFooterCellBorder paints.
    virtual TRect FooterCellContentBounds(const TRect& ABounds) const;
    virtual TRect FooterCellTextAreaBounds(const TRect& ABounds) const;
    // The base answers as the standard style; the families below replace it with their own code.
    virtual TcxPainterStyleCode PainterStyle() const { return pscStandard; }

    // ---- default colours ----
    virtual TColor DefaultContentColor() const { return clWindow; }
    // Colours and text colours come in pairs, and a family that changes one should check the other
    // for contrast. Most are system colours, which follow the user's colour scheme.
    virtual TColor DefaultContentTextColor() const { return clWindowText; }
    // Shadow as background with highlight as text: the reverse of the usual dark on light, so the
    // two have to be changed together.
    virtual TColor DefaultFilterBoxColor() const { return clBtnShadow; }
    virtual TColor DefaultFilterBoxTextColor() const { return clBtnHighlight; }
    virtual TColor DefaultDetailFrameColor() const { return clBtnText; }
    virtual TColor DefaultFooterColor() const { return clBtnFace; }
    virtual TColor DefaultFooterTextColor() const { return clBtnText; }
    virtual TColor DefaultGridLineColor() const { return clBtnShadow; }
    virtual TColor DefaultGroupColor() const { return clBtnFace; }
    virtual TColor DefaultGroupTextColor() const { return clBtnText; }
    virtual TColor DefaultGroupByBoxColor() const { return clBtnShadow; }
    virtual TColor DefaultGroupByBoxTextColor() const { return clBtnFace; }
    virtual TColor DefaultHeaderColor() const { return clBtnFace; }
    virtual TColor DefaultHeaderTextColor() const { return clBtnText; }
    // Equal to DefaultGroupByBoxColor in the base; Office 11 overrides it to forward to that
    // method, so the two agree there as well.
    virtual TColor DefaultColor19() const { return clBtnShadow; }
    virtual TColor DefaultColor20() const { return clBtnFace; }
    // A fixed colour and not a system one, so it stays the same under every colour scheme.
    virtual TColor DefaultColor21() const { return 0xFF0000; }
    virtual TColor DefaultInactiveColor() const { return clBtnFace; }
    virtual TColor DefaultInactiveTextColor() const { return clBtnText; }
    virtual TColor DefaultPreviewTextColor() const { return 0xFF0000; }
    // Forwards to the virtual grid line colour, so overriding DefaultGridLineColor alone recolours
    // the row separators too.
    virtual TColor DefaultRowSeparatorColor() const { return DefaultGridLineColor(); }
    virtual TColor DefaultCalendarHeaderColor() const { return clBtnFace; }
    // The same system pair as the general selection below, but a separate question, which lets
    // Office 11 change the calendar without touching other selections.
    virtual TColor DefaultCalendarSelectionColor() const { return clHighlight; }
    virtual TColor DefaultCalendarSelectionTextColor() const { return clHighlightText; }
    virtual TColor DefaultColor29() const { return clWindow; }
    virtual TColor DefaultColor30() const { return clWindowText; }
    // Fixed here, while the ultra-flat, Office 11 and native families each give their own frame
    // colour.
    virtual TColor DefaultFrameColor() const { return 0x0000FF; }
    virtual TColor DefaultColor32() const { return clBtnFace; }
    // The standard family replaces this with clWindow. The native family descends from that one
    // and has to state the base value again.
    virtual TColor DefaultColor33() const { return 0xD5FFFF; }
    virtual TColor DefaultColor34() const { return clWindowText; }
    virtual TColor DefaultSelectionColor() const { return clHighlight; }
    virtual TColor DefaultSelectionTextColor() const { return clHighlightText; }
    virtual TColor DefaultColor37() const { return clBtnFace; }
    // Tab and tab background share one colour in the base, and Office 11 keeps that rule by
    // forwarding the background to DefaultTabColor.
    virtual TColor DefaultTabColor() const { return clBtnFace; }
    virtual TColor DefaultTabTextColor() const { return clBtnText; }
    virtual TColor DefaultTabsBackgroundColor() const { return clBtnFace; }
    // This and several of the numbered colours below are fixed values, so they do not change with
    // the system colours; the ones that name a cl constant do.
    virtual TColor DefaultColor41() const { return 0xFFFFFF; }
    virtual TColor DefaultColor42() const { return 0x000000; }
    virtual TColor DefaultColor43() const { return clBtnFace; }
    virtual TColor DefaultColor44() const { return clBtnText; }
    // Fixed in the base, but Office 11 forwards it to DefaultColor32, so there the two change
    // together.
    virtual TColor DefaultColor45() const { return 0xFFFFFF; }
    virtual TColor DefaultColor46() const { return 0x000000; }
    virtual TColor DefaultColor47() const { return 0x000000; }
    virtual TColor DefaultColor48() const { return 0x000000; }
    virtual TColor DefaultColor49() const { return 0xCFCFCF; }
    virtual TColor DefaultColor50() const { return 0xFFFFFF; }
    virtual TColor DefaultColor51() const { return clBtnShadow; }
    virtual TColor DefaultColor52() const { return 0xF0CAA6; }
    virtual TColor DefaultColor53() const { return 0x800000; }
    virtual TColor DefaultColor54() const { return clBtnShadow; }
    virtual TColor DefaultColor55() const { return clBtnShadow; }

    // ---- arrows and buttons ----
    virtual void DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowHeading AArrowDirection, TColor AColor) const;
    // Default arguments of a virtual method are taken from the static type of the pointer, not
    // from the painter behind it. Overrides must repeat the same default, or a call would mean
    // different things depending on how it is made.
    virtual void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                 TcxArrowHeading AArrowDirection, bool ADrawButtonFace = true) const;
    // Border and fill without a caption. DrawArrowButton calls it when a face is wanted, so
    // overriding it changes arrow buttons that keep the base drawing too.
    virtual void DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
    virtual void DrawScrollBarArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                    TcxArrowHeading AArrowDirection) const;
    // The thickness of the frame that PaintControlBorder paints. Width and hook belong together:
    // one overridden without the other leaves a gap or draws content over the frame.
    virtual int BorderThickness() const { return 0; }
    virtual void PaintControlBorder(TcxCanvas*, const TRect&) const {}
    // The base returns the rectangle as it is and ignores button count and index; the native
    // family uses them.
    virtual TRect AdjustGroupButtonContentRect(const TRect& R, int, int) const { return R; }
    // Depends on the state, so a caller has to pass the state it paints. PaintButton takes this
    // width off each side before it fills the face.
    virtual int ButtonBorderWidth(TcxButtonState = cxbsNormal) const { return 0; }
    // One face for every state in the base. Families that show hot and pressed by colour override
    // it, and PaintButton picks that up whenever its AColor is clDefault.
    virtual TColor ButtonFaceColor(TcxButtonState) const { return clBtnFace; }
    // Takes the canvas for families that need it to measure; the base does not use it.
    virtual TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const;
    // Sets all four results, so a caller need not initialise them. Count and index matter just to
    // families whose buttons share an edge.
    virtual void ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex, int& ALeft, int& ATop, int& ARight,
                                         int& ABottom) const;
    virtual int ButtonCaptionOffset() const { return 0; }
    // How far a pressed caption or scroll arrow moves down and right. The standard and flat
    // families answer 1; ultra-flat keeps 0 and shows the press by other means. It is a separate
    // value from ButtonCaptionOffset.
    virtual int ButtonCaptionShift() const { return 0; }
    // ADefaultColor gives way to the shadow colour on a disabled button. clDefault asks for the
    // family's own choice, which is how PaintButton gets its text colour.
    virtual TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const;
    // The state used to place a glyph, apart from the state used to colour it.
    // DrawFilterCloseButton moves its cross if this answers cxbsPressed.
    virtual TcxButtonState ButtonGlyphState(TcxButtonState AState) const { return AState; }
    // The central button routine: toolbar, group and expand buttons call it with an empty caption.
    // clDefault for either colour means the family's colour for that state.
    virtual void PaintButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                             bool ADrawBorder = true, TColor AColor = clDefault,
                             TColor ATextColor = clDefault) const;
    virtual void DrawButtonInGroup(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int AButtonCount,
                                   int AButtonIndex, TColor ABackgroundColor) const;
    // Paints the ring and nothing inside it. Its thickness must equal ButtonBorderWidth for the
    // same state, since PaintButton fills right up to that line.
    virtual void PaintButtonBorder(TcxCanvas*, const TRect&, TcxButtonState) const {}
    // Empty here, because separate buttons need no common frame; the ultra-flat family overrides
    // it, and Office 11 inherits that.
    virtual void DrawButtonGroupBorder(TcxCanvas*, const TRect&, bool, bool) const {}

    // ---- expand buttons ----
    virtual void PaintExpandButton(TcxCanvas*, const TRect&, bool, TColor = clDefault) const {}
    virtual bool ExpandButtonPaintedFirst() const { return true; }
    // The flat, ultra-flat and Office 11 painters use this version, with a button under the
    // chevrons; the standard and native ones have their own.
    virtual void PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                        TcxButtonState AState) const;
    // AColor fills the inside. Left at clDefault, the inside is not painted and the caller's
    // background remains.
    virtual void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                                       TColor AColor = clDefault) const;
    // A size of 0 goes with the empty PaintExpandButton above; a family overrides both.
    virtual int ExpandButtonExtent() const { return 0; }
    virtual int GroupExpandButtonSize() const { return 15; }
    virtual bool ButtonTracksHot() const { return false; }
    // The whole rectangle counts as the button here. The native painter answers differently, so a
    // control should ask this and not test the rectangle itself.
    virtual bool IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) const;
    // At 9 pixels DrawExpandButtonCross makes bars of 5 pixels, which leaves a clear pixel between
    // the cross and the frame.
    virtual int SmallExpandButtonSize() const { return 9; }

    // ---- check boxes and radio buttons ----
    virtual int CheckBorderSize() const { return 2; }
    // The ground behind the mark: window colour when the box can be used, button face when it is
    // pressed or disabled.
    virtual TColor CheckButtonColor(TcxButtonState AState) const;
    // Fills its whole rectangle before drawing the mark, so R must be the inside of the box,
    // without its border.
    virtual void PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                                TColor AColor) const;
    virtual void PaintCheckBorder(TcxCanvas*, const TRect&, TcxButtonState) const {}
    // The families do not override this one. They supply the border, its size, the ground colour
    // and the mark, and this method puts those in order. R is taken by value because it is
    // narrowed on the way.
    virtual void DrawCheckButton(TcxCanvas* ACanvas, TRect R, TcxButtonState AState, bool AChecked) const;
    // Takes a position and not a rectangle, so a caller uses RadioButtonSize to reserve the room.
    virtual void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                                 bool AHighlighted, TColor ABackgroundColor = clDefault, bool AFocused = false) const;
    virtual TSize RadioButtonSize() const;

    // ---- headers ----
    virtual void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                            TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                            TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                            bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                            TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = {},
                            bool AIsLast = false) const;
    // Another way into header drawing that by default equals DrawHeader. It exists as its own
    // virtual because the ultra-flat family treats these headers differently, and Office 11 then
    // goes back to the common way.
    virtual void PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                               TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                               TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                               bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                               TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const;
    // Receives both the neighbours and the wanted borders. Its line width is HeaderBorderWidth,
    // which HeaderContentBounds takes off the same sides, so a side missing from ABorders should
    // stay unpainted.
    virtual void PaintHeaderBorder(TcxCanvas*, const TRect&, TcxAdjacentSides, TcxBorders) const {}
    // The base inverts the pixels, so it is drawn over a finished header and a second call takes
    // it away. The native family leaves it empty.
    virtual void DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& ABounds) const;
    // Runs in three virtual steps, border, content and text, so a family may replace one and keep
    // the others. The base ignores ANeighbors.
    virtual void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                   TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                                   TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                   bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                                   TColor ABkColor) const;
    // The ring it paints must fit HeaderSectionBorderSize for the same state, because the content
    // is filled directly inside that.
    virtual void DrawHeaderSectionBorder(TcxCanvas*, const TRect&, TcxBorders, TcxButtonState) const {}
    // Expects ATextAreaBounds before the pressed shift; the shift is added here, so a caller that
    // adds it too would move the text twice.
    virtual void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                          TcxButtonState AState, TAlignment AAlignmentHorz,
                                          TcxAlignmentVert AAlignmentVert, bool AMultiLine, bool AShowEndEllipsis,
                                          const String& AText, TFont* AFont, TColor ATextColor,
                                          TColor ABkColor) const;
    // Takes the final text rectangle, with the shift already applied. For a disabled section the
    // base replaces ATextColor by its embossed pair of colours.
    virtual void DrawHeaderSectionText(TcxCanvas* ACanvas, const TRect& ATextAreaBounds, TcxButtonState AState,
                                       TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                       bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                       TColor ATextColor) const;
    // Draws nothing here, which agrees with the 0 x 0 SortMarkExtent. Families override the two
    // together, since DrawSortingArrow sizes the mark from that extent.
    virtual void PaintSortMark(TcxCanvas*, const TRect&, bool) const {}
    // The sides a header draws itself, given its neighbours. Drawing everything is the simple
    // case; the ultra-flat family uses ANeighbors to choose, and HeaderBounds makes up for the
    // sides left out.
    virtual TcxBorders HeaderEdges(TcxAdjacentSides) const { return cxBordersAll; }
    virtual int HeaderBorderWidth() const { return 0; }
    // Grows outward over a neighbour's line, where HeaderContentBounds shrinks inward from this
    // header's own lines. Mixing them up shifts the content by the border width.
    virtual TRect HeaderBounds(const TRect& ABounds, TcxAdjacentSides ANeighbors, TcxBorders ABorders) const;
    virtual TRect HeaderContentBounds(const TRect& ABounds, TcxBorders ABorders) const;
    virtual bool HeaderDrawCellsFirst() const { return true; }
    // Text height, a border above and below, and 4 pixels of padding: a font height of 13 with a
    // border of 1 gives 13 + 2 + 4 = 19.
    virtual int HeaderHeight(int AFontHeight) const { return AFontHeight + 2 * HeaderBorderWidth() + 4; }
    virtual int HeaderSectionBorderSize(TcxButtonState) const { return 1; }
    // The text moves one pixel down and right in a pressed section. The result is the rectangle to
    // draw in, so it should be applied once per drawing.
    virtual TRect HeaderSectionTextAreaBounds(const TRect& ABounds, TcxButtonState AState) const;
    virtual TRect HeaderSectionContentBounds(const TRect& ABounds, TcxButtonState AState) const;
    // Selects AFont on the canvas to measure the text and leaves it selected, so a caller that
    // goes on drawing should set its own font again.
    virtual int HeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders, const String& AText, TFont* AFont) const;
    virtual bool IsHeaderHotTrack() const { return false; }
    // The width is a fixed 16 and the height comes from the family's mark: the standard 8 x 7 mark
    // gets an area of 16 x 7.
    virtual TPoint SortingMarkAreaSize() const { return TPoint{16, SortMarkExtent().y}; }
    virtual TPoint SortMarkExtent() const { return TPoint{0, 0}; }

    // ---- footers ----
    virtual void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText,
                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const;
    // The ultra-flat family names the right and bottom sides alone, so a caller should ask before
    // it reserves room for a border on every side.
    virtual TcxBorders FooterBorders() const { return cxBordersAll; }
    virtual int FooterBorderWidth() const { return 0; }
    // FooterCellContentBounds and, through it, FooterCellTextAreaBounds depend on this; a family
    // that changes PaintFooterCellBorder has to keep it in step.
    virtual int FooterCellBorderWidth() const { return 0; }
    virtual int FooterCellIndent() const { return 0; }
    virtual bool FooterDrawCellsFirst() const { return true; }
    // DrawFooterSeparator fills with this colour, so a family recolours the separator here without
    // overriding the drawing. Office 11 does just that.
    virtual TColor FooterSeparatorColor() const { return clBtnShadow; }
    virtual int FooterSeparatorSize() const { return 1; }
    virtual void PaintFooterBorder(TcxCanvas*, const TRect&) const {}
    virtual void PaintFooterCellBorder(TcxCanvas*, const TRect&) const {}
    virtual void DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) const;

    // ---- filter buttons ----
    virtual void DrawFilterActivateButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                          bool AChecked) const;
    // Takes the size of its cross from FilterCloseButtonExtent and not from R, which serves for
    // centring it.
    virtual void DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
    virtual void DrawFilterDropDownButton(TcxCanvas*, const TRect&, TcxButtonState, bool) const {}
    // A check box by another name: with the base border of 2, a 13 x 13 button leaves 9 x 9 for
    // the mark.
    virtual TPoint FilterActivateButtonExtent() const { return TPoint{13, 13}; }
    // The width also sets the size of the cross: half of 16 is 8, made odd as 7.
    virtual TPoint FilterCloseButtonExtent() const { return TPoint{16, 14}; }
    // A y of 0 stands for the caller's height.
    virtual TPoint FilterDropDownButtonExtent() const { return TPoint{15, 0}; }
    virtual int PopupBorderStyle() const { return 1; }

    // ---- tabs ----
    // ANeighbors names the sides with a neighbouring tab: left and right for a
    // horizontal tab, top and bottom for a vertical one.
    virtual void PaintTab(TcxCanvas*, const TRect&, const String&, TcxButtonState, bool, TFont*, TColor, TColor,
                          TcxAdjacentSides) const {}
    // Draws the one side named by ASide; ABorders tells which borders the tab has as a whole.
    virtual void PaintTabBorder(TcxCanvas*, const TRect&, TcxBorder, TcxBorders, bool) const {}
    virtual void PaintTabsRoot(TcxCanvas*, const TRect&, TcxBorders, bool) const {}
    // Tells whether PaintTab really draws. It is empty in the base, so on false a control has to
    // build its tab from the border and root operations. Orientation is a parameter because the
    // native answer may differ for vertical tabs.
    virtual bool IsDrawTabImplemented(bool) const { return false; }
    virtual bool IsTabHotTrack(bool) const { return false; }
    virtual int TabBorderWidth(bool = false) const { return 0; }

    // ---- indicator, scroll bar, month header, frame, toolbar, splitter ----
    virtual void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind, TColor AColor,
                                   const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const;
    // The variant with a full border and no neighbours, for an item that stands alone;
    // DrawIndicatorItem assumes items above and below.
    virtual void DrawIndicatorItemEx(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind, TColor AColor,
                                     const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const;
    virtual bool IndicatorDrawItemsFirst() const { return true; }
    // Called once per zone, with AHorizontal telling the direction. ScrollBarLineArrow turns the
    // zone and direction of a line button into its arrow.
    virtual void PaintScrollBarPart(TcxCanvas*, bool, const TRect&, TcxScrollBarZone, TcxButtonState) const {}
    // The text and background go through DrawHeader, so AOnDrawBackground has the same meaning as
    // there. ASideWidth is the strip at each end in which an arrow stands.
    virtual void PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText,
                                  TcxAdjacentSides ANeighbors, const TcxViewParams& AViewParams,
                                  TcxMonthHeaderArrows AArrows, int ASideWidth,
                                  const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const;
    // The frame is the control border unless a family says otherwise; Office 11 separates the two
    // by overriding this.
    virtual void PaintFrame(TcxCanvas* ACanvas, const TRect& R) const { PaintControlBorder(ACanvas, R); }
    // The base paints an ordinary button with an empty caption. Ultra-flat, Office 11 and the
    // native family each have their own look for it.
    virtual void DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const;
    virtual void DrawSplitter(TcxCanvas*, const TRect&, const TcxViewParams&, bool) const {}
    virtual int DefaultValue145() const { return 1; }

    // ---- shared geometry, for the families ----
    // The two or three points of a filled arrow (see the .cpp).
    static void CalculateArrowPoints(TRect R, TPoint (&P)[3], TcxArrowHeading AArrowDirection, bool AProportional);
    // The outline of the sorting triangle, in the light and the dark colour.
    void DrawSortingArrow(TcxCanvas* ACanvas, const TRect& R, TColor ALightColor, TColor ADarkColor,
                          bool AAscendingSorting) const;
    // The plus (collapsed) or minus (expanded) of an expand button.
    static void DrawExpandButtonCross(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor);
    // Static because nothing in it depends on the family: bounds, side width and colour all come
    // from the caller.
    static void DrawMonthHeaderArrows(TcxCanvas* ACanvas, const TRect& ABounds, TcxMonthHeaderArrows AArrows,
                                      int ASideWidth, TColor AColor);
};

// The family with raised, two-pixel edges. Its widths below are fixed numbers that must agree with
// the paint methods it overrides, because the shared drawing in the base steps in by these widths
// before it fills. The native family inherits from it and relies on it as a fallback, so a change
// here also shows wherever a visual style does not cover an element.
class TcxStandardLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    LORVANE_CLASS(TcxStandardLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    TcxPainterStyleCode PainterStyle() const override { return pscStandard; }
    // Replaces the base's fixed value by a system colour; the native family below puts the fixed
    // one back.
    TColor DefaultColor33() const override { return clWindow; }
    int BorderThickness() const override { return 2; }
    // A 75 x 25 button keeps an interior of 71 x 21 normally and 69 x 19 as the default button, so
    // the third pixel is taken from the face and not added outside.
    int ButtonBorderWidth(TcxButtonState AState = cxbsNormal) const override { return AState == cxbsDefault ? 3 : 2; }
    int ButtonCaptionOffset() const override { return 1; }
    // Together with PaintButton this moves the caption by 1,1 while the button is pressed; the
    // face itself does not move.
    int ButtonCaptionShift() const override { return 1; }
    int ExpandButtonExtent() const override { return 12; }
    int HeaderBorderWidth() const override { return 1; }
    // A pressed section has a thinner edge, so its content rectangle grows by one pixel on each
    // side: 0,0,40,20 gives 2,2,38,18 normally and 1,1,39,19 pressed.
    int HeaderSectionBorderSize(TcxButtonState AState) const override { return AState == cxbsPressed ? 1 : 2; }
    // An even width, for which DrawSortingArrow moves the mark one pixel left of the middle.
    TPoint SortMarkExtent() const override { return TPoint{8, 7}; }
    int FooterBorderWidth() const override { return 1; }
    int FooterCellBorderWidth() const override { return 1; }
    int FooterCellIndent() const override { return 1; }
    int TabBorderWidth(bool = false) const override { return 1; }

    void PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    // Has to paint 3 pixels for cxbsDefault and 2 otherwise, as ButtonBorderWidth promises; the
    // face is filled directly inside.
    void PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                           TColor AColor = clDefault) const override;
    void PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                TcxButtonState AState) const override;
    // May use the 2 pixels that the inherited CheckBorderSize sets aside; the inside is filled
    // afterwards by PaintCheckMark.
    void PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                           TcxBorders ABorders) const override;
    // Receives the state because the edge is 1 pixel when pressed and 2 otherwise, as given by
    // HeaderSectionBorderSize.
    void DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                 TcxButtonState AState) const override;
    void PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
    void PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  bool AIsFilterActive) const override;
    void PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
    void PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                        bool AVertical) const override;
    // The base draws nothing for scroll bars, so a family directly under it has to cover each zone
    // itself.
    void PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarZone APart,
                            TcxButtonState AState) const override;
    void PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxAdjacentSides ANeighbors,
                          const TcxViewParams& AViewParams, TcxMonthHeaderArrows AArrows, int ASideWidth,
                          const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    void DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                      bool AHorizontal) const override;
};

// The family with one-pixel edges. It descends straight from the base, not from the standard
// family, so what it does not override comes from the shared drawing: the month header, for
// example, and the group expand button with its chevrons. Header sections keep the base border of
// 1 in every state.
class TcxFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    LORVANE_CLASS(TcxFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    TcxPainterStyleCode PainterStyle() const override { return pscFlat; }
    int BorderThickness() const override { return 1; }
    // One pixel less than the standard family in both cases; the default button still has the
    // thicker ring.
    int ButtonBorderWidth(TcxButtonState AState = cxbsNormal) const override { return AState == cxbsDefault ? 2 : 1; }
    int ButtonCaptionOffset() const override { return 1; }
    int ButtonCaptionShift() const override { return 1; }
    // With 11 pixels DrawExpandButtonCross would give bars of 7, from half = (11 - 4) / 2 = 3.
    int ExpandButtonExtent() const override { return 11; }
    int HeaderBorderWidth() const override { return 1; }
    // The same extent as in the standard family, so the sorting triangle takes up equal room in
    // both.
    TPoint SortMarkExtent() const override { return TPoint{8, 7}; }
    int FooterBorderWidth() const override { return 1; }
    int FooterCellBorderWidth() const override { return 1; }
    int FooterCellIndent() const override { return 1; }
    int TabBorderWidth(bool = false) const override { return 1; }

    void PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    // Has 2 pixels for the default button and 1 for the other states, following ButtonBorderWidth.
    void PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                           TColor AColor = clDefault) const override;
    void PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                           TcxBorders ABorders) const override;
    // Must stay within one pixel in each state, since HeaderSectionBorderSize is inherited from
    // the base.
    void DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                 TcxButtonState AState) const override;
    void PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
    void PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  bool AIsFilterActive) const override;
    void PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
    void PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                        bool AVertical) const override;
    void PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarZone APart,
                            TcxButtonState AState) const override;
    void DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                      bool AHorizontal) const override;
};

// The family that shows states by colour and not by relief: captions and glyphs keep their place
// when pressed, while face, frame and glyph colours depend on the state. Neighbouring elements can
// share a line, which is why it overrides HeaderEdges, the group border widths and the footer
// borders. Its small colour methods at the end are virtual, so Office 11 can reuse the drawing and
// change the colours.
class TcxUltraFlatLookAndFeelPainter : public TcxCustomLookAndFeelPainter {
    LORVANE_CLASS(TcxUltraFlatLookAndFeelPainter, TcxCustomLookAndFeelPainter)
public:
    TcxPainterStyleCode PainterStyle() const override { return pscUltraFlat; }
    TColor DefaultFrameColor() const override { return clBtnShadow; }
    int BorderThickness() const override { return 1; }
    int ButtonBorderWidth(TcxButtonState AState = cxbsNormal) const override { return AState == cxbsDefault ? 2 : 1; }
    // Feeds PaintButton, DrawButtonFace and the filter close button alike, so one override gives
    // them the same state colours.
    TColor ButtonFaceColor(TcxButtonState AState) const override;
    TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
    // Depends on the button's place in the group, unlike the base, so a caller has to pass the
    // real count and index.
    void ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex, int& ALeft, int& ATop, int& ARight,
                                 int& ABottom) const override;
    int ButtonCaptionOffset() const override { return 2; }
    TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
    // Reports each state as normal, which stops DrawFilterCloseButton from moving its cross; the
    // colour still follows the true state.
    TcxButtonState ButtonGlyphState(TcxButtonState) const override { return cxbsNormal; }
    int ExpandButtonExtent() const override { return 11; }
    // Hot has a look of its own here, so a control must repaint a button when the mouse enters or
    // leaves it.
    bool ButtonTracksHot() const override { return true; }
    // Chooses sides from ANeighbors. For a side it leaves out, HeaderBounds reaches over the
    // neighbour's line by HeaderBorderWidth.
    TcxBorders HeaderEdges(TcxAdjacentSides ANeighbors) const override;
    int HeaderBorderWidth() const override { return 1; }
    // An odd width gives the sorting triangle a true middle column, so no shift to the left is
    // needed.
    TPoint SortMarkExtent() const override { return TPoint{7, 8}; }
    // Just two sides, so anything that sizes a footer from these borders must not count a left or
    // top line.
    TcxBorders FooterBorders() const override { return TcxBorders{bRight, bBottom}; }
    int FooterBorderWidth() const override { return 1; }
    int FooterCellBorderWidth() const override { return 1; }
    int FooterCellIndent() const override { return 2; }
    // One pixel higher than the base. The cross stays at 7, since its size is taken from the
    // width.
    TPoint FilterCloseButtonExtent() const override { return TPoint{16, 15}; }
    int TabBorderWidth(bool = false) const override { return 1; }

    void PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    // Uses the count, index and background that the base version ignores.
    void DrawButtonInGroup(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, int AButtonCount,
                           int AButtonIndex, TColor ABackgroundColor) const override;
    void DrawButtonGroupBorder(TcxCanvas* ACanvas, const TRect& R, bool AIsActive, bool AIsSelected) const override;
    void PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                           TColor AColor = clDefault) const override;
    void PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                           TcxBorders ABorders) const override;
    // Draws these headers inset, apart from DrawHeader; Office 11 overrides it again to undo that.
    void PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                       TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                       TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                       bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                       TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    void DrawHeaderSectionBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                 TcxButtonState AState) const override;
    // Replaces the content step alone; the order of border first and content second still comes
    // from DrawHeaderSection.
    void DrawHeaderSectionContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                  TcxButtonState AState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                  bool AMultiLine, bool AShowEndEllipsis, const String& AText, TFont* AFont,
                                  TColor ATextColor, TColor ABkColor) const override;
    void PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
    void PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void PaintFooterCellBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  bool AIsFilterActive) const override;
    void PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;
    void PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                        bool AVertical) const override;
    void PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarZone APart,
                            TcxButtonState AState) const override;
    void DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                      bool AHorizontal) const override;

    // Split off from DrawFilterDropDownButton so that Office 11 can recolour the border and
    // inherit the rest of the button.
    virtual TColor FilterDropDownButtonBorderColor(TcxButtonState AState) const;
    // The two tab colours are methods for the same reason: Office 11 overrides this one and keeps
    // the dark one.
    virtual TColor TabBorderColor() const { return clBtnShadow; }
    virtual TColor TabBorderDarkColor() const { return clBtnText; }
    virtual TColor BorderHotColor() const { return clHighlight; }

protected:
    // The one-pixel frame of a button in that state.
    virtual TColor ButtonFrameColor(TcxButtonState AState) const;
};

// Reuses the ultra-flat drawing and replaces mainly its colours. Many of the colour methods
// forward to one another, so changing HeaderShadowColor, DefaultTabColor or DefaultColor32 has
// effects beyond its own element. It also takes back two ultra-flat rules, the shared header edges
// and the inset headers.
class TcxOffice11LookAndFeelPainter : public TcxUltraFlatLookAndFeelPainter {
    LORVANE_CLASS(TcxOffice11LookAndFeelPainter, TcxUltraFlatLookAndFeelPainter)
public:
    TcxPainterStyleCode PainterStyle() const override { return pscOffice11; }
    TColor DefaultFilterBoxColor() const override;
    TColor DefaultFilterBoxTextColor() const override;
    TColor DefaultFooterColor() const override;
    // Forwards to the header text colour, so footers follow a change made there.
    TColor DefaultFooterTextColor() const override { return DefaultHeaderTextColor(); }
    TColor DefaultGroupColor() const override;
    TColor DefaultGroupByBoxColor() const override;
    TColor DefaultGroupByBoxTextColor() const override;
    // The header's plain colour is the top colour of its shading, so an element that can use just
    // one colour still matches the header.
    TColor DefaultHeaderColor() const override { return HeaderTopColor(); }
    TColor DefaultColor19() const override { return DefaultGroupByBoxColor(); }
    TColor DefaultCalendarHeaderColor() const override;
    TColor DefaultCalendarSelectionColor() const override;
    // Window text and not highlight text, because the selection colour beside it is overridden
    // too; the two are meant to be read together.
    TColor DefaultCalendarSelectionTextColor() const override { return clWindowText; }
    TColor DefaultFrameColor() const override;
    TColor DefaultColor32() const override;
    TColor DefaultTabColor() const override;
    TColor DefaultTabsBackgroundColor() const override { return DefaultTabColor(); }
    TColor DefaultColor43() const override;
    TColor DefaultColor45() const override { return DefaultColor32(); }
    // The footer separator and the tab border share the header's shadow colour; overriding
    // HeaderShadowColor moves them together.
    TColor FooterSeparatorColor() const override { return HeaderShadowColor(); }
    TColor TabBorderColor() const override { return HeaderShadowColor(); }
    TColor BorderHotColor() const override;
    TColor FilterDropDownButtonBorderColor(TcxButtonState AState) const override;

    TColor ButtonFaceColor(TcxButtonState AState) const override;
    TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
    TColor CheckButtonColor(TcxButtonState AState) const override;
    // Differs from the base and from ultra-flat, so a control must ask and not assume one painting
    // order for all families.
    bool ExpandButtonPaintedFirst() const override { return false; }
    // Equals the full expand button, 11 pixels through the ultra-flat family, in place of the
    // base's 9.
    int SmallExpandButtonSize() const override { return ExpandButtonExtent(); }
    // Each header draws its four sides again. HeaderBounds then finds no side left to a neighbour
    // and returns its bounds unchanged.
    TcxBorders HeaderEdges(TcxAdjacentSides) const override { return cxBordersAll; }
    // A header has a hot look here, so a control has to track the mouse over headers and repaint
    // them.
    bool IsHeaderHotTrack() const override { return true; }

    // Headers and footer cells of the shared drawing pass through this, so overriding it changes
    // the background of both. The contract with AOnDrawBackground still holds: when the handler
    // answers true, the background is its own.
    void DrawContent(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxButtonState AState,
                     TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                     bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                     const TcxDrawBackgroundEvent& AOnDrawBackground, bool ASolidFill) const override;
    void PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void PaintButtonBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintHeaderBorder(TcxCanvas* ACanvas, const TRect& R, TcxAdjacentSides ANeighbors,
                           TcxBorders ABorders) const override;
    // The header is drawn whole, as every family draws it, not as the
    // ultra-flat family insets it.
    void PaintHeaderEx(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                       TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                       TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                       bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                       TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                           TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                           TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                           bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                           TColor ABkColor) const override;
    void PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
    void PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                           TColor AColor = clDefault) const override;
    void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                               TColor AColor = clDefault) const override;
    void PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarZone APart,
                            TcxButtonState AState) const override;
    void PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxAdjacentSides ANeighbors,
                          const TcxViewParams& AViewParams, TcxMonthHeaderArrows AArrows, int ASideWidth,
                          const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    // Separates the frame from PaintControlBorder, to which the base would forward.
    void PaintFrame(TcxCanvas* ACanvas, const TRect& R) const override;
    void DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;

    // The four header colours are virtual and feed several of the answers above, so a descendant
    // can recolour headers and what follows them from here.
    virtual TColor HeaderBottomColor() const;
    virtual TColor HeaderShadowColor() const;
    virtual TColor HeaderHighlightColor() const;
    virtual TColor HeaderTopColor() const;

protected:
    // Overrides the protected hook, so the inherited ultra-flat drawing takes its frame colour
    // from here.
    TColor ButtonFrameColor(TcxButtonState AState) const override;
};

// Draws through the visual style where it defines the class an element
// needs; where it does not (no style, or the class withheld) each operation
// draws as the standard family, so a control always draws something.
class TcxWinXPLookAndFeelPainter : public TcxStandardLookAndFeelPainter {
    LORVANE_CLASS(TcxWinXPLookAndFeelPainter, TcxStandardLookAndFeelPainter)
public:
    TcxPainterStyleCode PainterStyle() const override { return pscNative; }
    TColor DefaultFrameColor() const override;
    // States the base value again, because the standard family in between returns clWindow.
    TColor DefaultColor33() const override { return 0xD5FFFF; }

    void DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, TcxArrowHeading AArrowDirection,
                         bool ADrawButtonFace = true) const override;
    void DrawButtonFace(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintButton(TcxCanvas* ACanvas, const TRect& R, const String& ACaption, TcxButtonState AState,
                     bool ADrawBorder = true, TColor AColor = clDefault, TColor ATextColor = clDefault) const override;
    // Measured by the painter and not a constant, since the style in force may differ. A control
    // should ask again after a theme change and not store the number.
    int BorderThickness() const override;
    void PaintControlBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    TRect AdjustGroupButtonContentRect(const TRect& R, int AButtonCount, int AButtonIndex) const override;
    // Has to describe the border actually painted, themed or standard, as PaintButton's callers
    // lay out their content with it.
    int ButtonBorderWidth(TcxButtonState AState = cxbsNormal) const override;
    TColor ButtonFaceColor(TcxButtonState AState) const override;
    TRect ButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) const override;
    void ButtonGroupBorderWidths(int AButtonCount, int AButtonIndex, int& ALeft, int& ATop, int& ARight,
                                 int& ABottom) const override;
    TColor ButtonGlyphColor(TcxButtonState AState, TColor ADefaultColor = clDefault) const override;
    int ButtonCaptionOffset() const override { return 2; }
    // Cancels the standard family's shift, so a pressed caption or scroll arrow stays where it is
    // even when the inherited drawing is used.
    int ButtonCaptionShift() const override { return 0; }
    bool ButtonTracksHot() const override { return true; }

    void PaintExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                           TColor AColor = clDefault) const override;
    int ExpandButtonExtent() const override;
    int SmallExpandButtonSize() const override;
    void DrawSmallExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor ABorderColor,
                               TColor AColor = clDefault) const override;
    // The opposite of the standard family it descends from; HeaderDrawCellsFirst and
    // FooterDrawCellsFirst below are reversed in the same way.
    bool ExpandButtonPaintedFirst() const override { return false; }
    void PaintGroupExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                TcxButtonState AState) const override;
    int GroupExpandButtonSize() const override;
    // Overridden with the drawing of the group expand button, so that the area that reacts can
    // follow the shape that is painted.
    bool IsPointOverGroupExpandButton(const TRect& R, const TPoint& P) const override;

    // DrawCheckButton steps in by this before it calls PaintCheckMark, so it must suit both the
    // themed and the standard box.
    int CheckBorderSize() const override;
    void PaintCheckBorder(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void PaintCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState, bool AChecked,
                        TColor AColor) const override;
    void DrawRadioButton(TcxCanvas* ACanvas, int X, int Y, TcxButtonState AButtonState, bool AChecked,
                         bool AHighlighted, TColor ABackgroundColor = clDefault, bool AFocused = false) const override;
    TSize RadioButtonSize() const override;

    void DrawHeader(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                    TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                    bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
                    const TcxDrawBackgroundEvent& AOnDrawBackground = {}, bool AIsLast = false) const override;
    // Deliberately empty: the inherited inversion would turn the themed header into its negative.
    // The pressed look has to come from the state given to DrawHeader.
    void DrawHeaderPressed(TcxCanvas*, const TRect&) const override {}
    void DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                           TcxAdjacentSides ANeighbors, TcxBorders ABorders, TcxButtonState AState,
                           TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                           bool AShowEndEllipsis, const String& AText, TFont* AFont, TColor ATextColor,
                           TColor ABkColor) const override;
    int HeaderBorderWidth() const override;
    // The same in every state, unlike the standard family, whose pressed sections have a thinner
    // edge.
    int HeaderSectionBorderSize(TcxButtonState) const override { return HeaderBorderWidth(); }
    TRect HeaderSectionContentBounds(const TRect& ABounds, TcxButtonState AState) const override;
    bool HeaderDrawCellsFirst() const override { return false; }
    bool IsHeaderHotTrack() const override { return true; }
    void PaintSortMark(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) const override;
    // Takes the ultra-flat size, not the 8 x 7 of its parent; SortingMarkAreaSize follows and
    // becomes 16 x 8.
    TPoint SortMarkExtent() const override { return TPoint{7, 8}; }

    void PaintFooterBorder(TcxCanvas* ACanvas, const TRect& R) const override;
    void DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                        TcxAlignmentVert AAlignmentVert, bool AMultiLine, const String& AText, TFont* AFont,
                        TColor ATextColor, TColor ABkColor,
                        const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    int FooterCellBorderWidth() const override;
    int FooterCellIndent() const override { return 1; }
    bool FooterDrawCellsFirst() const override { return false; }

    void DrawFilterCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    TPoint FilterCloseButtonExtent() const override;
    TPoint FilterActivateButtonExtent() const override;
    void DrawFilterDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                  bool AIsFilterActive) const override;

    void PaintTab(TcxCanvas* ACanvas, const TRect& R, const String& AText, TcxButtonState AState, bool AVertical,
                  TFont* AFont, TColor ATextColor, TColor AColor, TcxAdjacentSides ANeighbors) const override;
    // Must be asked before PaintTab and with the same orientation; on false the control draws the
    // tab from its border and root parts.
    bool IsDrawTabImplemented(bool AVertical) const override;
    bool IsTabHotTrack(bool AVertical) const override;
    void PaintTabBorder(TcxCanvas* ACanvas, const TRect& R, TcxBorder ASide, TcxBorders ABorders,
                        bool AVertical) const override;
    void PaintTabsRoot(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool AVertical) const override;

    void DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorGlyph AKind, TColor AColor,
                           const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    void PaintScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R, TcxScrollBarZone APart,
                            TcxButtonState AState) const override;
    void PaintMonthHeader(TcxCanvas* ACanvas, const TRect& ABounds, const String& AText, TcxAdjacentSides ANeighbors,
                          const TcxViewParams& AViewParams, TcxMonthHeaderArrows AArrows, int ASideWidth,
                          const TcxDrawBackgroundEvent& AOnDrawBackground = {}) const override;
    void DrawToolBarButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) const override;
    void DrawSplitter(TcxCanvas* ACanvas, const TRect& R, const TcxViewParams& AViewParams,
                      bool AHorizontal) const override;

    // Text in a themed part: nothing for empty text.
    virtual void DrawThemedText(TcxCanvas* ACanvas, HTHEME ATheme, int APartId, int AStateId, TRect ATextRect,
                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                bool AShowEndEllipsis, bool AShowPrefix, const String& AText, TFont* AFont,
                                TColor ATextColor) const;
};

// The one instance of painter class P.
template <typename P>
TcxLookAndFeelPainterClass PainterClassOf()
{
    // Built on the first call and shared by the whole program, so the address identifies the
    // painter class. The language makes this first construction safe between threads, and one
    // instance suffices because painters hold no state of their own.
    static const P Instance;
    return &Instance;
}
// The painter class reference of a class descriptor (nullptr for a class
// that is not a painter of this library).
TcxLookAndFeelPainterClass PainterClassByClass(TClass AClass);

// ---- shared painter images ----------------------------------------------------------
// The indicator images (arrow, edit, insert, multi-dot, multi-arrow) of grid
// indicators, read from the program's pictures on first use; nullptr outside
// the painters' life, EResNotFound when the program lacks them.
TCustomImageList* cxIndicatorImages();
// The 8 x 8 page-area tiles of scroll bars, normal and pressed.
TBitmap* cxScrollBarPageBitmap(bool APressed);
// Redraws both page tiles in the current system colours.
void RebuildScrollBarBitmaps();

// The start-up step of the painters: images, page tiles and the primary
// palette notifier (which brings the shared colour listener and the palette).
void StartLookAndFeelPainters();
// The counterpart of StartLookAndFeelPainters. Afterwards cxIndicatorImages answers nullptr, so
// controls should have finished painting by then.
void StopLookAndFeelPainters();
