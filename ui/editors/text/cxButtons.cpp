/*
 * Draws and runs a push button with a caption, a glyph picture and an optional drop-down menu.
 * Glyph cells are turned into masked images once per state and kept in image lists that buttons
 * with equal cell sizes share. Input does not open the menu directly: it posts a message to the
 * button's window, and the end of the menu is posted back the same way, so the press, lock and
 * menu flags carry the state between those messages. Painting reads these flags, picks one draw
 * state, and lets the look-and-feel painter draw the face before the glyph and caption go on top.
 */
#include "ui/editors/text/cxButtons.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/controls/ControlProperties.h"
#include "platform/rtl/ScopeGuard.h"

#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/win/Input.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/SysColors.h"
#include "platform/win/Text.h"
#include "platform/win/Window.h"
#include "ui/foundation/cxControlUtils.h"
#include "ui/foundation/cxLookAndFeels.h"
#include "ui/foundation/dxThemeManager.h"

namespace {

// Shared by the glyphs of all buttons. Created by the first glyph that needs a list and deleted
// when its last list goes, so it may be null between uses.
TcxGlyphCache* GlyphCacheInstance = nullptr;

// The top byte is masked off, so pixels that differ only there count as the same colour.
bool SameRGB(COLORREF a, COLORREF b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// Writes straight into a 32-bit bitmap, four bytes a pixel in the order blue, green, red. The
// fourth byte is left as it was. The caller must have set pf32bit and must keep X and Y inside the
// bitmap.
void SetPixelRGB(TBitmap* B, int X, int Y, COLORREF C)
{
    uint8_t* p = B->ScanLine(Y) + 4 * X;
    p[0] = GetBValue(C), p[1] = GetGValue(C), p[2] = GetRValue(C);
}

// A cell-sized bitmap filled with the button face.
std::unique_ptr<TBitmap> NewFaceBitmap(int W, int H)
{
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(W, H);
    b->GetCanvas()->GetBrush()->SetColor(clBtnFace);
    b->GetCanvas()->FillRect(TRect{0, 0, W, H});
    return b;
}

}  // namespace

// ---- what a button stores ----------------------------------------------------------------------

namespace {

// The colours by state, each stored while its state is among the assigned
// ones; the assigned states themselves are set by the colours read.
void PublishButtonColors()
{
    using C = TcxButtonColors;
    static const TEnumNames states = {"cxbsDefault", "cxbsNormal", "cxbsHot", "cxbsPressed", "cxbsDisabled"};
    PublishSet<C>("AssignedColors", &C::GetAssignedColors, &C::SetAssignedColors, TcxButtonAssignedColors{},
                  states);
    const std::pair<const char*, TcxButtonState> colors[] = {
        {"Default", cxbsDefault}, {"Normal", cxbsNormal}, {"Hot", cxbsHot},
        {"Pressed", cxbsPressed}, {"Disabled", cxbsDisabled}};
    // One ordinal property per state. The lambdas outlive the loop, so each captures its state by
    // value.
    for (const auto& [name, state] : colors) {
        TPropInfo info = TypInfoDetail::Start<C>(name, TPropKind::Ord);
        info.GetOrd = [state](TObject& O) { return static_cast<int64_t>(static_cast<C&>(O).GetColor(state)); };
        info.SetOrd = [state](TObject& O, int64_t Value) {
            static_cast<C&>(O).SetColor(state, static_cast<TColor>(Value));
        };
        info.Stored = [state](TObject& O) { return static_cast<C&>(O).IsColorStored(state); };
        PublishProp(std::move(info));
    }
}

// Registers the streamed properties of the button and its colours. It is run once, by the first
// button constructed.
void PublishButtonProperties()
{
    PublishButtonColors();
    using B = TcxButton;
    PublishField<B>("Cancel", &TButton::Cancel, false);
    // The colours object is stored only when at least one state has a colour of its own.
    PublishObject<B>("Colors", &B::GetColors).Stored = [](TObject& O) {
        return !static_cast<B&>(O).GetColors()->GetAssignedColors().Empty();
    };
    PublishBool<B>("Default", &B::GetDefault, &B::SetDefault, false);
    PublishTabStop<B>(true);
    PublishReference<B, TPopupMenu>("DropDownMenu", &B::GetDropDownMenu, &B::SetDropDownMenu);
    // An empty glyph is not stored. The glyph is read into the bitmap the
    // button holds, which leaves the number of cells as the stream gives it
    // rather than as the picture's proportions suggest.
    PublishObject<B>("Glyph", &B::GetGlyph).Stored = [](TObject& O) {
        return !static_cast<B&>(O).GetGlyph()->GetEmpty();
    };
    static const TEnumNames kinds = {"cxbkStandard", "cxbkDropDown", "cxbkDropDownButton"};
    PublishEnum<B>("Kind", &B::GetKind, &B::SetKind, cxbkStandard, kinds);
    static const TEnumNames layouts = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
    PublishEnum<B>("Layout", &B::GetLayout, &B::SetLayout, blGlyphLeft, layouts);
    PublishObject<B>("LookAndFeel", &B::GetLookAndFeel);
    PublishOrd<B>("Margin", &B::GetMargin, &B::SetMargin, -1);
    PublishField<B>("ModalResult", &TButton::ModalResult, 0);
    PublishOrd<B>("NumGlyphs", &B::GetNumGlyphs, &B::SetNumGlyphs, 1);
    // Static because the property record keeps a pointer to this table after the function returns.
    static const TEnumNames alignments = {"paLeft", "paRight", "paCenter"};
    TPropInfo& alignment = PublishField<B>("PopupAlignment", &B::PopupAlignment, paLeft);
    alignment.OrdType = TOrdType::Enumeration;
    alignment.Names = &alignments;
    PublishOrd<B>("Spacing", &B::GetSpacing, &B::SetSpacing, 4);
    PublishField<B>("UseSystemPaint", &B::UseSystemPaint, false);
}

}  // namespace

// ---- TcxButtonColors --------------------------------------------------------------------------

void TcxButtonColors::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TcxButtonColors*>(Source);
    if (!src) {
        TPersistent::Assign(Source);
        return;
    }
    // Colours and assigned set are copied together, since a state is in the set exactly when its
    // colour is not clDefault. The button these colours belong to stays the same.
    FColors = src->FColors;
    FAssignedColors = src->FAssignedColors;
    Changed();
}

// Works only in the designer; elsewhere the set follows from SetColor. It can take colours away
// but cannot add one: a state left out of Value loses its colour, and a state in Value that has no
// colour is dropped from the set again.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value)
{
    if (!FButton || !FButton->GetComponentState().Contains(csDesigning) || FAssignedColors == Value) return;
    for (int s = cxbsDefault; s <= cxbsDisabled; ++s) {
        auto state = static_cast<TcxButtonState>(s);
        if (!Value.Contains(state)) FColors[s] = clDefault;
        else if (FColors[s] == clDefault) Value -= state;
    }
    FAssignedColors = Value;
    Changed();
}

// clNone and clDefault both mean "no colour of its own" and take the state out of the assigned
// set. Another value stores the colour and adds the state, which keeps the two fields in step.
void TcxButtonColors::SetColor(TcxButtonState State, TColor Value)
{
    if (Value == clNone || Value == clDefault) {
        FColors[State] = clDefault;
        FAssignedColors -= State;
    } else {
        FColors[State] = Value;
        FAssignedColors += State;
    }
    Changed();
}

// A colours object without a button has nothing to repaint.
void TcxButtonColors::Changed()
{
    if (FButton) FButton->Invalidate();
}

// ---- TcxGlyphList and TcxGlyphCache --------------------------------------------------------------

TcxGlyphList::TcxGlyphList(int AWidth, int AHeight) : TImageList(nullptr)
{
    SetWidth(AWidth);
    SetHeight(AHeight);
}

// Stores an image in the first released slot, or appends one when every slot is taken, and returns
// its index, or -1 if the append fails. FUsed runs parallel to the images: with slots 0 and 2 in
// use and 1 released, the next image goes to 1 and the other indexes stay valid.
int TcxGlyphList::AddMaskedImage(TBitmap* Image, TColor MaskColor)
{
    auto slot = std::find(FUsed.begin(), FUsed.end(), false);
    int index;
    if (slot == FUsed.end()) {
        index = AddMasked(Image, MaskColor);
        if (index < 0) return -1;
        FUsed.resize(static_cast<size_t>(index) + 1, false);
    } else {
        // The freed image makes room: its replacement takes the same mask rule.
        index = static_cast<int>(slot - FUsed.begin());
        // Replacing an image takes a ready mask rather than a mask colour, so the mask is built by
        // hand: white where the pixel has the key colour and is to be transparent, black where the
        // image shows.
        const COLORREF key = ColorToRGB(MaskColor == clDefault ? Image->GetTransparentColor() : MaskColor);
        TBitmap mask;
        mask.SetPixelFormat(pf32bit);
        mask.SetSize(Image->GetWidth(), Image->GetHeight());
        for (int y = 0; y < Image->GetHeight(); ++y)
            for (int x = 0; x < Image->GetWidth(); ++x)
                SetPixelRGB(&mask, x, y, SameRGB(Image->PixelAt(x, y), key) ? RGB(255, 255, 255) : RGB(0, 0, 0));
        Replace(index, Image, &mask);
    }
    FUsed[static_cast<size_t>(index)] = true;
    ++FCount;
    return index;
}

// Only marks the slot as free; the picture stays until AddMaskedImage overwrites it, so no other
// index moves. An index out of range or already released is ignored, which keeps FCount from being
// lowered twice.
void TcxGlyphList::Release(int AIndex)
{
    if (AIndex < 0 || AIndex >= static_cast<int>(FUsed.size()) || !FUsed[static_cast<size_t>(AIndex)]) return;
    FUsed[static_cast<size_t>(AIndex)] = false;
    --FCount;
}

// The cache owns its lists, so they go with it whatever their use count.
TcxGlyphCache::~TcxGlyphCache()
{
    for (TcxGlyphList* l : FLists) delete l;
}

// One list per cell size, searched from the newest. The pointer still belongs to the cache and is
// handed back through ReturnList.
TcxGlyphList* TcxGlyphCache::GetList(int AWidth, int AHeight)
{
    for (auto it = FLists.rbegin(); it != FLists.rend(); ++it)
        if ((*it)->GetWidth() == AWidth && (*it)->GetHeight() == AHeight) return *it;
    FLists.push_back(new TcxGlyphList(AWidth, AHeight));
    return FLists.back();
}

// Deletes a list only once no image in it is in use, so the last glyph to leave frees it. A null
// list or one the cache does not hold is left alone.
void TcxGlyphCache::ReturnList(TcxGlyphList* AList)
{
    if (!AList || AList->GetUsedCount() != 0) return;
    auto it = std::find(FLists.begin(), FLists.end(), AList);
    if (it == FLists.end()) return;
    FLists.erase(it);
    delete AList;
}

// Does not create the cache, so the result is null while no glyph has a list.
TcxGlyphCache* cxGlyphCache() { return GlyphCacheInstance; }

namespace {

// The creating counterpart of cxGlyphCache, used when an image is about to be made.
TcxGlyphCache* GlyphCache()
{
    if (!GlyphCacheInstance) GlyphCacheInstance = new TcxGlyphCache;
    return GlyphCacheInstance;
}

// AList may be null, for a glyph that never made an image. The cache goes as soon as it holds no
// list.
void ReturnToGlyphCache(TcxGlyphList* AList)
{
    if (!GlyphCacheInstance) return;
    GlyphCacheInstance->ReturnList(AList);
    if (GlyphCacheInstance->GetListCount() == 0) {
        delete GlyphCacheInstance;
        GlyphCacheInstance = nullptr;
    }
}

}  // namespace

// ---- TcxButtonGlyph -------------------------------------------------------------------------------

TcxButtonGlyph::TcxButtonGlyph() : FOriginal(std::make_unique<TBitmap>())
{
    // A direct edit of the bitmap, not only SetGlyph, must throw away the images made from it.
    FOriginal->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
}

TcxButtonGlyph::~TcxButtonGlyph()
{
    // Both handlers are cleared first: Invalidate would otherwise notify an owner that may itself
    // be in destruction. Invalidate then gives the shared slots back.
    FOriginal->OnChange = nullptr;
    OnChange = nullptr;
    Invalidate();
}

// Forgets the images made so far; CreateStateImage makes them again on demand. The slots are
// released before the list is returned, because ReturnList keeps a list that still has used slots.
void TcxButtonGlyph::Invalidate()
{
    for (int& index : FIndexes) {
        if (index >= 0 && FGlyphList) FGlyphList->Release(index);
        index = -1;
    }
    // The member is cleared before the list is handed back, since the list may be deleted there.
    TcxGlyphList* list = FGlyphList;
    FGlyphList = nullptr;
    ReturnToGlyphCache(list);
    if (OnChange) OnChange(this);
}

void TcxButtonGlyph::GlyphChanged(TObject*)
{
    Invalidate();
}

// Copies the picture and guesses the number of cells from its proportions. A null Value empties
// the bitmap and leaves the number of cells as it was.
void TcxButtonGlyph::SetGlyph(TBitmap* Value)
{
    Invalidate();
    if (!Value) {
        FOriginal->SetSize(0, 0);
        return;
    }
    FOriginal->Assign(Value);
    const int w = FOriginal->GetWidth(), h = FOriginal->GetHeight();
    // Square cells are assumed when the width is a multiple of the height: 32 by 16 gives 2 cells,
    // while 80 by 16 would give 5, more than the four allowed, and counts as one wide cell. With
    // other proportions, such as 40 by 16, the previous number stays.
    if (h > 0 && w % h == 0) {
        const int cells = w / h;
        FNumGlyphs = cells < 5 ? cells : 1;
    }
}

// Values above 4 become 4; zero and below are ignored, as the cell width is found by dividing by
// this number. The images were cut with the old cell width, so a change discards them.
void TcxButtonGlyph::SetNumGlyphs(TNumGlyphs Value)
{
    Value = std::clamp(Value, 0, 4);
    if (Value == 0 || Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    Invalidate();
}

// Room kept beside the caption: one pixel left and two right when there is no glyph, none when
// there is one.
void TcxButtonGlyph::GetTextOffsets(TcxButtonState, TRect& R)
{
    if (FOriginal->GetWidth() > 0 && FOriginal->GetHeight() > 0) R = TRect{0, 0, 0, 0};
    else R = TRect{1, 0, 2, 0};
}

// Returns the image index for a state, making the image on first use, or -1 when there is nothing
// to draw. Slot 0 serves the normal, hot and default states, slot 1 the disabled and slot 2 the
// pressed one. The result is remembered in FIndexes until Invalidate.
int TcxButtonGlyph::CreateStateImage(TcxButtonState State)
{
    int slot = 0;
    // With fewer than three cells there is no pressed picture, so pressed shares slot 0 and its
    // image.
    if (State == cxbsPressed) slot = FNumGlyphs < 3 ? 0 : 2;
    else if (State == cxbsDisabled) slot = 1;
    if (FIndexes[slot] >= 0) return FIndexes[slot];
    if (FOriginal->GetWidth() == 0 || FOriginal->GetHeight() == 0) return -1;

    const int cw = FOriginal->GetWidth() / FNumGlyphs, ch = FOriginal->GetHeight();
    // A bitmap narrower than its number of cells, such as 3 pixels for 4 cells, divides to a width
    // of zero and has no image.
    if (cw <= 0) return -1;
    if (!FGlyphList) FGlyphList = GlyphCache()->GetList(cw, ch);
    // Slot and cell differ only when the bitmap lacks the cell: a disabled button with a
    // single-cell glyph starts from cell 0. With 48 by 16 and 3 cells, cell 2 is cut from x 32 to
    // 48.
    const int cell = slot < FNumGlyphs ? slot : 0;
    auto image = NewFaceBitmap(cw, ch);
    image->GetCanvas()->CopyRect(TRect{0, 0, cw, ch}, FOriginal->GetCanvas(),
                                 TRect{cell * cw, 0, (cell + 1) * cw, ch});
    int index;
    if (slot == 1 && FNumGlyphs < 2) {
        // The glyph's shape (what is neither its transparent colour nor
        // white) drawn embossed: a highlight one pixel down and right under
        // a shadow in place.
        const COLORREF key = ColorToRGB(FOriginal->GetTransparentColor());
        std::vector<bool> shape(static_cast<size_t>(cw * ch));
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const COLORREF p = image->PixelAt(x, y);
                shape[static_cast<size_t>(y * cw + x)] = !SameRGB(p, key) && !SameRGB(p, RGB(255, 255, 255));
            }
        auto embossed = NewFaceBitmap(cw, ch);
        const COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (shape[static_cast<size_t>(y * cw + x)] && x + 1 < cw && y + 1 < ch)
                    SetPixelRGB(embossed.get(), x + 1, y + 1, hi);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                if (shape[static_cast<size_t>(y * cw + x)]) SetPixelRGB(embossed.get(), x, y, sh);
        index = FGlyphList->AddMaskedImage(embossed.get(), clDefault);
    } else if (slot == 1) {
        // The bitmap's own disabled cell, in the system's colours.
        const COLORREF hi = ColorToRGB(clBtnHighlight), sh = ColorToRGB(clBtnShadow),
                       face = ColorToRGB(clBtnFace), key = ColorToRGB(TransparentColor);
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x) {
                const COLORREF p = image->PixelAt(x, y);
                if (SameRGB(p, RGB(255, 255, 255))) SetPixelRGB(image.get(), x, y, hi);
                else if (SameRGB(p, RGB(128, 128, 128))) SetPixelRGB(image.get(), x, y, sh);
                else if (SameRGB(p, key)) SetPixelRGB(image.get(), x, y, face);
            }
        index = FGlyphList->AddMaskedImage(image.get(), clDefault);
    } else {
        // A fixed transparent colour applies to every cell. Otherwise clDefault leaves the choice
        // to the cell's own image.
        const TColor mask = FOriginal->GetTransparentMode() == tmFixed ? FOriginal->GetTransparentColor() : clDefault;
        index = FGlyphList->AddMaskedImage(image.get(), mask);
    }
    FIndexes[slot] = index;
    return index;
}

// Finds the glyph's top left corner and the caption's rectangle. Positions are first worked out
// relative to Client and moved to its place at the end. The same steps serve all four layouts: one
// axis is centred, the other is shared out by margin and spacing.
void TcxButtonGlyph::CalcButtonLayout(const TRect& Client, const TPoint& Offset, const String& Caption,
                                      TButtonLayout Layout, int Margin, int Spacing, TPoint& GlyphPos,
                                      TRect& TextBounds, UINT BiDiFlags, bool WordWrap, TcxCanvas* Canvas)
{
    const int W = Client.right - Client.left, H = Client.bottom - Client.top;
    const bool hasBitmap = FOriginal->GetWidth() > 0 && FOriginal->GetHeight() > 0;
    // The caption's size, with the room kept around it.
    TSize textSize{0, 0};
    TextBounds = TRect{0, 0, 0, 0};
    if (!Caption.empty()) {
        TRect offsets;
        GetTextOffsets(cxbsNormal, offsets);
        // Measuring starts from the width left after the side offsets, which are added back to the
        // size below. This width matters for word wrap, which applies only without a glyph.
        TextBounds = TRect{0, 0, W - offsets.left - offsets.right, 0};
        UINT flags = DT_CALCRECT | BiDiFlags;
        if (WordWrap && !hasBitmap) flags |= DT_WORDBREAK;
        ::DrawText(Canvas->GetHandle(), Caption, &TextBounds, flags);
        textSize.cx = TextBounds.right - TextBounds.left + offsets.left + offsets.right;
        textSize.cy = TextBounds.bottom - TextBounds.top + offsets.top + offsets.bottom;
    }
    // In right-to-left reading the glyph changes sides; top and bottom layouts are unaffected.
    if (BiDiFlags & DT_RIGHT) {
        if (Layout == blGlyphLeft) Layout = blGlyphRight;
        else if (Layout == blGlyphRight) Layout = blGlyphLeft;
    }
    // The size of one cell, not of the whole bitmap: 48 by 16 with 3 cells is 16 by 16.
    const TSize glyphSize = hasBitmap ? TSize{FOriginal->GetWidth() / FNumGlyphs, FOriginal->GetHeight()} : TSize{0, 0};
    TPoint textPos{0, 0};
    const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
    if (horizontal) {
        GlyphPos.y = (H - glyphSize.cy) / 2;
        textPos.y = (H - textSize.cy - 1) / 2;
    } else {
        GlyphPos.x = (W - glyphSize.cx) / 2;
        textPos.x = (W - textSize.cx) / 2;
    }
    // Along the layout's axis: a margin or spacing of -1 spreads what is left.
    const int L = horizontal ? W : H;
    const int glyph = horizontal ? glyphSize.cx : glyphSize.cy, text = horizontal ? textSize.cx : textSize.cy;
    // With only a glyph or only a caption there is no gap to keep. This must come before the tests
    // for -1, so that a lone part with a margin of -1 is centred rather than set at a third.
    if (textSize.cx == 0 || glyphSize.cx == 0) Spacing = 0;
    // For a width of 100, a glyph of 16 and a text of 40: both -1 gives 44 / 3 = 14 for margin and
    // spacing. Margin -1 with spacing 4 gives 40 / 2 = 20, so a left glyph starts at 20 and the
    // text at 40. Margin 10 with spacing -1 gives 34 / 2 = 17.
    if (Margin == -1 && Spacing == -1) {
        Margin = (L - glyph - text) / 3;
        Spacing = Margin;
    } else if (Margin == -1) {
        Margin = (L - glyph - Spacing - text) / 2;
    } else if (Spacing == -1) {
        Spacing = (L - Margin - glyph - text) / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos.x = Margin;
        textPos.x = Margin + glyph + Spacing;
        break;
    case blGlyphRight:
        GlyphPos.x = W - Margin - glyph;
        textPos.x = GlyphPos.x - Spacing - text;
        break;
    case blGlyphTop:
        GlyphPos.y = Margin;
        textPos.y = Margin + glyph + Spacing;
        break;
    case blGlyphBottom:
        GlyphPos.y = H - Margin - glyph;
        textPos.y = GlyphPos.y - Spacing - text;
        break;
    }
    GlyphPos.x += Client.left + Offset.x;
    GlyphPos.y += Client.top + Offset.y;
    OffsetRect(&TextBounds, Client.left + textPos.x + Offset.x, Client.top + textPos.y + Offset.x);
}

// The caption is drawn in the text colour already selected into the canvas's device context, so
// the caller must set it beforehand. The text colour and background mode are put back.
void TcxButtonGlyph::Draw(TcxCanvas* Canvas, const TRect& Client, const TPoint& Offset, const String& Caption,
                          TButtonLayout Layout, int Margin, int Spacing, TcxButtonState State, UINT BiDiFlags,
                          bool WordWrap)
{
    TPoint glyphPos{0, 0};
    TRect textBounds;
    CalcButtonLayout(Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds, BiDiFlags, WordWrap,
                     Canvas);
    const int index = CreateStateImage(State);
    if (index >= 0 && FGlyphList)
        ImageList_DrawEx(FGlyphList->GetHandle(), index, Canvas->GetHandle(), glyphPos.x, glyphPos.y, 0, 0, CLR_NONE,
                         CLR_NONE, ILD_TRANSPARENT);
    if (Caption.empty()) return;
    HDC dc = Canvas->GetHandle();
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    UINT flags = BiDiFlags | DT_CENTER | DT_VCENTER;
    if (WordWrap && !(FOriginal->GetWidth() > 0 && FOriginal->GetHeight() > 0)) flags |= DT_WORDBREAK;
    const COLORREF textColor = GetTextColor(dc);
    // A disabled caption looks engraved: a highlight copy one pixel down and right, then the
    // caption itself over it in the caller's colour.
    if (State == cxbsDisabled) {
        TRect shifted = textBounds;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        ::DrawText(dc, Caption, &shifted, flags);
        SetTextColor(dc, textColor);
    }
    ::DrawText(dc, Caption, &textBounds, flags);
    SetBkMode(dc, oldMode);
}

// ---- TcxCustomButton --------------------------------------------------------------------------------

TcxCustomButton::TcxCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      FControlCanvas(std::make_unique<TControlCanvas>()),
      FColors(std::make_unique<TcxButtonColors>(this)),
      FGlyph(std::make_unique<TcxButtonGlyph>()),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this))
{
    // The static initialiser publishes the properties once, however many buttons are made.
    static const bool published = (PublishButtonProperties(), true);
    (void)published;
    FControlCanvas->SetControl(this);
    FCanvas = std::make_unique<TcxCanvas>(FControlCanvas.get());
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
    // The look decides whether the button is owner-drawn, which is a window style set in
    // CreateParams, so a repaint alone would not be enough.
    FLookAndFeel->OnChanged = [this](TcxLookAndFeel*, TcxLookAndFeelValues) {
        if (HandleAllocated()) RecreateWnd();
    };
    ControlStyle += csReflector;
}

TcxCustomButton::~TcxCustomButton()
{
    // Set first, because ending the mouse tracking can call MouseLeave, which must not send
    // messages to a button in destruction. The handlers are then cleared before the objects that
    // call them are freed.
    FDestroying = true;
    EndMouseTracking(this);
    FLookAndFeel->OnChanged = nullptr;
    FGlyph->OnChange = nullptr;
    SetDropDownMenu(nullptr);
    SetPopupMenu(nullptr);
}

void TcxCustomButton::SetKind(TcxButtonKind Value)
{
    if (FKind == Value) return;
    FKind = Value;
    if (HandleAllocated()) RecreateWnd();
}

void TcxCustomButton::SetLayout(TButtonLayout Value)
{
    if (FLayout == Value) return;
    FLayout = Value;
    Invalidate();
}

// -1 is the lowest value taken and means an automatic margin; anything lower is ignored.
void TcxCustomButton::SetMargin(int Value)
{
    if (Value < -1 || FMargin == Value) return;
    FMargin = Value;
    Invalidate();
}

void TcxCustomButton::SetSpacing(int Value)
{
    if (FSpacing == Value) return;
    FSpacing = Value;
    Invalidate();
}

void TcxCustomButton::SetNumGlyphs(TNumGlyphs Value)
{
    FGlyph->SetNumGlyphs(std::min(Value, 4));
    Invalidate();
}

void TcxCustomButton::SetGlyph(TBitmap* Value)
{
    FGlyph->SetGlyph(Value);
    Invalidate();
}

// The values are assigned to the button's own object, which stays the same one with its change
// handler.
void TcxCustomButton::SetLookAndFeel(TcxLookAndFeel* Value) { FLookAndFeel->Assign(Value); }

// The menu is not owned. The free notification lets Notification clear the pointer if the menu is
// destroyed first.
void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value)
{
    if (FDropDownMenu == Value) return;
    if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = Value;
    if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value)
{
    // Only a popup menu or a component that can act as a source of one is kept. Any other
    // component counts as null and so also clears the menu set before.
    if (Value && !dynamic_cast<TPopupMenu*>(Value) && !dynamic_cast<IcxPopupMenuSource*>(Value)) Value = nullptr;
    if (FPopupMenu == Value) return;
    if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = Value;
    if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation)
{
    TButton::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
    if (AComponent == FPopupMenu) SetPopupMenu(nullptr);
}

// Hot tracking, background erasing and drawing all ask here, so they agree on the same substitute
// painter.
TcxLookAndFeelPainterClass TcxCustomButton::GetPainterClass() const
{
    TcxLookAndFeelPainterClass painter = FLookAndFeel->GetPainter();
    // The Office 2003 family draws no push buttons of its own.
    if (painter->PainterStyle() == pscOffice11)
        return IsThemeActive() ? PainterClassOf<TcxWinXPLookAndFeelPainter>()
                               : PainterClassOf<TcxStandardLookAndFeelPainter>();
    return painter;
}

bool TcxCustomButton::IsHotTrackEnabled() const
{
    return !UsesSystemPaint() && GetPainterClass()->ButtonTracksHot() && GetEnabled();
}

// The order of the tests is the priority: disabled wins over everything, an open menu looks
// pressed even without a press, and hot hides the default look.
TcxButtonState TcxCustomButton::GetDrawState() const
{
    if (!GetEnabled()) return cxbsDisabled;
    if (FIsPressed || FMenuVisible) return cxbsPressed;
    if (FIsHot) return cxbsHot;
    if (FIsFocused || FIsDefault) return cxbsDefault;
    return cxbsNormal;
}

// For the drop-down kinds a click may mean the action, the menu or nothing. FIsMouseClick marks a
// press that closed an open menu, set in MouseDown; its click is swallowed here and the mark
// cleared.
void TcxCustomButton::Click()
{
    if (FKind == cxbkStandard) {
        TButton::Click();
        return;
    }
    // The release of the press that asked for the menu clicks nothing, nor
    // does one that comes while the menu is being shown.
    if (FDropDownRequested) return;
    if (FKind == cxbkDropDown && !FMenuVisible) {
        // Space, Enter and a click from code open the menu; the press that
        // closed the menu only closes it.
        if (!FIsMouseClick) RequestDropDown();
        FIsMouseClick = false;
        return;
    }
    if (FIsMouseClick) {
        FIsMouseClick = false;
        return;
    }
    TButton::Click();
}

void TcxCustomButton::SetButtonStyle(bool ADefault)
{
    TButton::SetButtonStyle(ADefault);
    // When the button draws itself, the default state is remembered for GetDrawState, as an
    // owner-drawn button gets no default frame from the system.
    if (UsesSystemPaint() || FIsDefault == ADefault) return;
    FIsDefault = ADefault;
    Invalidate();
}

void TcxCustomButton::CreateParams(TCreateParams& Params)
{
    TButton::CreateParams(Params);
    // The type occupies the low bits of the style, and OR works for either push button type: 0 or
    // 1 combined with BS_OWNERDRAW (0x0B) is 0x0B.
    if (!UsesSystemPaint()) Params.Style |= BS_OWNERDRAW;
}

void TcxCustomButton::CreateHandle()
{
    TButton::CreateHandle();
    // Makes the image for the current state ahead, so that the first painting finds it ready.
    FGlyph->CreateStateImage(GetEnabled() ? cxbsNormal : cxbsDisabled);
}

void TcxCustomButton::DestroyWnd()
{
    // A pending close of the drop-down menu is handled now: its window goes.
    MSG msg;
    // The filter removes just this one message from the queue. If it were lost with the window,
    // FMenuVisible and FLockDown would stay set and the button would keep looking pressed.
    if (HandleAllocated() && PeekMessage(&msg, GetHandle(), CM_CLOSEUPPOPUPMENU, CM_CLOSEUPPOPUPMENU, PM_REMOVE))
        DropDownMenuClosed();
    TButton::DestroyWnd();
}

// Posts the opening so that the mouse or key message in progress finishes first. FLockDown keeps
// the face from being drawn pressed meanwhile, and FDropDownRequested lets only one request wait
// at a time.
void TcxCustomButton::RequestDropDown()
{
    FLockDown = true;
    if (FDropDownRequested || !HandleAllocated()) return;
    FDropDownRequested = true;
    PostMessage(GetHandle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

// The handler may put another menu into AMenu, or answer handled, in which case ShowDropDownMenu
// opens nothing.
bool TcxCustomButton::DoDropDownMenuPopup(TPopupMenu*& AMenu)
{
    bool handled = false;
    if (OnDropDownMenuPopup) OnDropDownMenuPopup(this, AMenu, handled);
    return handled;
}

bool TcxCustomButton::DoShowPopupMenu(TComponent* AMenu, int X, int Y) { return ShowPopupMenu(this, AMenu, X, Y); }

TPoint TcxCustomButton::GetMenuPosition(TPopupMenu* Menu)
{
    TPoint p{0, GetHeight()};
    if (PopupAlignment == paRight) p.x = GetWidth();
    else if (PopupAlignment == paCenter) p.x = GetWidth() / 2;
    p = ClientToScreen(p);
    const TRect work = GetDesktopWorkArea(p);
    const int menuHeight = Menu ? GetPopupMenuHeight(Menu) : 0;
    // A menu that would pass the bottom of the work area goes above the button. With a button 25
    // high ending at y 1000, a menu of 200 and a work area ending at 1040, y becomes 1000 - 227 =
    // 773; the menu ends at 973, two pixels above the button's top.
    if (p.y + menuHeight > work.bottom) p.y -= menuHeight + GetHeight() + 2;
    return p;
}

void TcxCustomButton::ShowDropDownMenu()
{
    TPopupMenu* menu = FDropDownMenu;
    if (FKind == cxbkStandard || DoDropDownMenuPopup(menu) || !menu) {
        // Nothing opens: the request ends here.
        FDropDownRequested = false;
        FLockDown = false;
        return;
    }
    // Set before the repaint, so that the button is shown pressed while the menu is open.
    FMenuVisible = true;
    Repaint();
    TPoint p = GetMenuPosition(menu);
    const TPopupAlignment saved = menu->Alignment;
    TPopupAlignment alignment = PopupAlignment;
    // At the work area's edges the menu opens toward the screen's inside.
    const TRect work = GetDesktopWorkArea(p);
    if (p.x <= work.left) alignment = paLeft;
    else if (p.x >= work.right) alignment = paRight;
    menu->Alignment = alignment;
    menu->PopupComponent = this;
    {
        // Runs even if Popup raises an exception: the menu gets its own alignment back, and the
        // close is posted, which is what resets the button's flags. The window is tested because
        // it may have gone while the menu was open.
        auto restore = guard::on_exit([&] {
            menu->Alignment = saved;
            if (HandleAllocated()) PostMessage(GetHandle(), CM_CLOSEUPPOPUPMENU, 0, 0);
        });
        menu->Popup(p.x, p.y);
    }
}

// Asks for the topmost window at the cursor, so a button covered by another window there does not
// count.
bool TcxCustomButton::CursorOverButton()
{
    if (!HandleAllocated()) return false;
    POINT p;
    GetCursorPos(&p);
    return WindowFromPoint(p) == GetHandle();
}

// Ends what RequestDropDown began and works out afresh whether the button is hot, as the mouse may
// have moved while the menu was open.
void TcxCustomButton::DropDownMenuClosed()
{
    FDropDownRequested = false;
    FIsHot = IsHotTrackEnabled() && CursorOverButton();
    FMenuVisible = false;
    // The menu took the release of the press that opened it; a press that
    // closed the menu still has its release to come.
    if (!FIsMouseClick && GetKeyState(VK_LBUTTON) >= 0) FPressed = false;
    if (HandleAllocated()) Repaint();
    // Released only after the repaint, which would otherwise show the button pressed if the system
    // still reports it as selected.
    FLockDown = false;
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FKind != cxbkStandard) {
        // A press while the menu counts as open only closes it. FIsMouseClick tells Click to
        // ignore the release that follows, which would otherwise open the menu again or run the
        // action.
        if (FMenuVisible) {
            FIsMouseClick = true;
            FMenuVisible = false;
            FIsPressed = false;
            Repaint();
        } else if (FKind == cxbkDropDown || InArrowPart(X)) {
            RequestDropDown();
        }
    }
    TButton::MouseDown(Button, Shift, X, Y);
}

void TcxCustomButton::MouseMove(TShiftState Shift, int X, int Y)
{
    TButton::MouseMove(Shift, X, Y);
    const TRect client = GetClientRect();
    const TPoint p{X, Y};
    // Catches up on an enter that CMMouseEnter refused, for example because the mouse was captured
    // at that moment.
    if (!FIsHot && PtInRect(&client, p) && !GetCapture()) Perform(CM_MOUSEENTER, 0, 0);
}

// Alt or Shift with Up or Down opens the menu of the two-part button. The key is set to 0 so that
// it is not handled further, even when the menu is already open.
void TcxCustomButton::KeyDown(WORD& Key, TShiftState Shift)
{
    if (FKind == cxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
        (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
        if (!FMenuVisible) RequestDropDown();
        Key = 0;
        return;
    }
    TButton::KeyDown(Key, Shift);
}

void TcxCustomButton::WMContextMenu(TMessage& Message)
{
    if (Message.Result != 0) return;
    if (IsDesigning()) {
        TButton::WMContextMenu(Message);
        return;
    }
    const TPoint screen{Message.XPos(), Message.YPos()};
    // A context menu asked for from the keyboard comes with the position -1, -1; the button's top
    // left corner is used instead.
    const bool keyboard = screen.x == -1 && screen.y == -1;
    TPoint p = keyboard ? TPoint{0, 0} : ScreenToClient(screen);
    const TRect client = GetClientRect();
    if (!keyboard && !PtInRect(&client, p)) {
        TButton::WMContextMenu(Message);
        return;
    }
    bool handled = false;
    // The event handler goes first, and the popup menu is shown only if it did not handle the
    // request. Result stays 0 when neither did.
    DoContextPopup(p, handled);
    if (!handled) {
        const TPoint at = keyboard ? ClientToScreen(TPoint{0, 0}) : screen;
        handled = DoShowPopupMenu(FPopupMenu, at.x, at.y);
    }
    if (handled) Message.Result = 1;
}

void TcxCustomButton::CMEnabledChanged(TMessage& Message)
{
    TButton::CMEnabledChanged(Message);
    // A disabled button does not track the mouse, so the hot state must not survive until it is
    // enabled again.
    if (!GetEnabled()) FIsHot = false;
    Invalidate();
}

void TcxCustomButton::CMFontChanged(TMessage& Message)
{
    TButton::CMFontChanged(Message);
    Invalidate();
}

void TcxCustomButton::CMMouseEnter(TMessage& Message)
{
    TButton::CMMouseEnter(Message);
    if (IsDesigning() || FIsHot || !IsHotTrackEnabled() || GetCapture()) return;
    // The tracking reports back through MouseLeave, which sends CM_MOUSELEAVE; CMMouseLeave then
    // ends the tracking and clears FIsHot.
    BeginMouseTracking(this, TRect{0, 0, GetWidth(), GetHeight()}, this);
    FIsHot = true;
    Repaint();
}

void TcxCustomButton::CMMouseLeave(TMessage& Message)
{
    TButton::CMMouseLeave(Message);
    if (IsDesigning()) return;
    EndMouseTracking(this);
    if (FIsHot) {
        FIsHot = false;
        Invalidate();
    }
}

void TcxCustomButton::MouseLeave()
{
    if (!FDestroying) Perform(CM_MOUSELEAVE, 0, 0);
}

void TcxCustomButton::WMEraseBkgnd(TMessage& Message)
{
    if (FDestroying || UsesSystemPaint() || GetPainterClass()->PainterStyle() == pscNative) {
        TButton::WMEraseBkgnd(Message);
        return;
    }
    Message.Result = 1;   // the drawing covers the whole button
}

void TcxCustomButton::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_DRAWITEM:
        // The message is answered as handled even when nothing is drawn, as during destruction.
        if (!FDestroying && !UsesSystemPaint()) DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam));
        Message.Result = 1;
        return;
    case CN_MEASUREITEM: MeasureItemAsControl(this, Message); return;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        // The popup menu's shortcuts are tried before the button's own keys.
        if (IsPopupMenuShortCut(FPopupMenu, Message)) {
            Message.Result = 1;
            return;
        }
        break;
    case CM_DROPDOWNPOPUPMENU:
        ShowDropDownMenu();
        return;
    case CM_CLOSEUPPOPUPMENU:
        DropDownMenuClosed();
        return;
    case WM_LBUTTONDOWN:
        // The lock is set before the base class handles the press, so the drawing this causes does
        // not show the main part pressed. The x coordinate is read as a signed 16-bit value.
        if (InArrowPart(static_cast<short>(LOWORD(Message.LParam)))) FLockDown = true;
        break;
    case WM_LBUTTONDBLCLK:
        // A quick second press is one more press.
        Message.Msg = WM_LBUTTONDOWN;
        if (InArrowPart(static_cast<short>(LOWORD(Message.LParam)))) FLockDown = true;
        break;
    case WM_LBUTTONUP:
        // The base class goes first, as the click comes out of the release; only then may the face
        // look pressed again.
        TButton::Dispatch(Message);
        if (FKind == cxbkDropDownButton) FLockDown = false;
        return;
    case WM_CAPTURECHANGED:
        // Losing the capture may come with the cursor outside the button, so the hot state is
        // worked out afresh.
        if (!IsDesigning()) FIsHot = IsHotTrackEnabled() && CursorOverButton();
        break;
    default:
        break;
    }
    TButton::Dispatch(Message);
}

void TcxCustomButton::DrawItem(const DRAWITEMSTRUCT& DrawItemStruct)
{
    // The device context belongs to the draw message and is only lent to the canvas; the guard
    // takes it away again on every way out.
    FControlCanvas->SetHandle(DrawItemStruct.hDC);
    auto release = guard::on_exit([&] { FControlCanvas->SetHandle(nullptr); });
    // Pressed and focused come from the system's item state with each drawing. FLockDown hides a
    // press that is meant for the menu.
    FIsPressed = (DrawItemStruct.itemState & ODS_SELECTED) && !FLockDown;
    FIsFocused = DrawItemStruct.itemState & ODS_FOCUS;
    TcxLookAndFeelPainterClass painter = GetPainterClass();
    TRect R = GetClientRect();
    const TRect client = R;
    TRect arrow{0, 0, 0, 0};
    if (FKind == cxbkDropDown) FIsPressed = FMenuVisible;
    else if (FKind == cxbkDropDownButton) {
        // The arrow part is 15 wide but the main face gives up only 13, so they overlap by two
        // pixels: at a width of 100 the face covers 0 to 87 and the arrow 85 to 100. The arrow
        // part is painted later and covers the overlap.
        arrow = TRect{R.right - 15, R.top, R.right, R.bottom};
        R.right -= 13;
        if (FLockDown) FIsPressed = false;
    }
    const TcxButtonState state = GetDrawState();
    FCanvas->GetCanvas()->SetFont(GetFont());
    TColor color = FColors->GetColor(state);
    FCanvas->GetFont()->SetColor(painter->ButtonGlyphColor(state, GetFont()->GetColor()));
    // The handler may change the colour and the canvas font before anything is painted; the face,
    // glyph arrow part and caption below use what it leaves.
    if (OnGetDrawParams) OnGetDrawParams(this, state, color, FCanvas->GetFont());
    painter->PaintButton(FCanvas.get(), R, String(), state, true, color, FCanvas->GetFont()->GetColor());
    const int shift = state == cxbsPressed ? painter->ButtonCaptionShift() : 0;

    const int border = painter->ButtonBorderWidth(state);
    TRect content = RectInflate(client, -border, -border);
    if (FKind == cxbkDropDownButton) content.right -= 13;
    HDC dc = FCanvas->GetHandle();
    {
        // The clipping and the text colour set below must not reach the arrow part or the focus
        // rectangle, so the context's state is saved and restored.
        const int saved = SaveDC(dc);
        auto restore = guard::on_exit([&] { RestoreDC(dc, saved); });
        IntersectClipRect(dc, content.left, content.top, content.right, content.bottom);
        SetTextColor(dc, ColorToRGB(FCanvas->GetFont()->GetColor()));
        // The layout uses the default state's border whatever the current state, so glyph and
        // caption do not move when the border width changes. Only the clipping follows the current
        // border.
        TRect glyphArea = RectInflate(client, -painter->ButtonBorderWidth(cxbsDefault),
                                      -painter->ButtonBorderWidth(cxbsDefault));
        if (FKind == cxbkDropDownButton) glyphArea.right -= 13;
        // Read from the right, the glyph changes sides with the caption.
        FGlyph->Draw(FCanvas.get(), glyphArea, TPoint{shift, shift}, GetText(), FLayout, FMargin, FSpacing, state,
                     DrawTextBiDiModeFlags(0), WordWrap);
    }
    if (FKind == cxbkDropDownButton) {
        painter->PaintButton(FCanvas.get(), arrow, String(), state, true, color, FCanvas->GetFont()->GetColor());
        painter->DrawScrollBarArrow(FCanvas.get(), arrow, state, arDown);
    }
    // The focus rectangle is laid out from the whole client area, arrow part included, and is left
    // out while the menu is open.
    if (Focused() && !FMenuVisible) FCanvas->DrawFocusRect(painter->ButtonFocusBounds(FCanvas.get(), client));
}
