/*
 * Holds the look of the bar's surfaces and passes each change on to whoever must redraw or lay out
 * again. A setter stores its value, records it among the assigned values and calls OnChange; a
 * style item forwards that to its own change notice, and the set of default styles forwards it
 * unless an update is in progress. Default styles also keep a mark that tells whether they still
 * hold the view's values. That mark and the assigned values are altered by the notices themselves,
 * so code that resets or copies a style sets them last.
 */
#include "ui/navbar/dxNavBarStyles.h"

#include <cassert>

#include "platform/rtl/ScopeGuard.h"
#include "ui/navbar/dxNavBar.h"

TdxBaseNavBarStyle::TdxBaseNavBarStyle(TPersistent* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()), FImage(std::make_unique<TPicture>())
{
    // Changes made directly on the font or picture that a getter returns reach the style through
    // these handlers.
    FFont->OnChange = [this](TObject* Sender) { FontChanged(Sender); };
    FImage->OnChange = [this](TObject* Sender) { ImageChanged(Sender); };
}

TdxBaseNavBarStyle::~TdxBaseNavBarStyle()
{
    // Nothing is told while the style goes.
    OnChange = nullptr;
    // Both handlers hold this style's pointer, and the font and picture are destroyed after this
    // body has run, so a late notice would reach a style already partly gone.
    FFont->OnChange = nullptr;
    FImage->OnChange = nullptr;
}

void TdxBaseNavBarStyle::Changed(TdxNavBarChangeType AType)
{
    if (OnChange) OnChange(this, AType);
}

void TdxBaseNavBarStyle::ValueSet(TdxBarStyleAssignedValue AFlag, TdxNavBarChangeType AType)
{
    // The flag is added before the notice, so a listener that reads the assigned values already
    // finds it.
    if (TracksAssignedValues()) FAssignedValues += AFlag;
    Changed(AType);
}

template <class T>
void TdxBaseNavBarStyle::SetValue(T& AField, T AValue, TdxBarStyleAssignedValue AFlag)
{
    // Setting the value already held changes nothing and assigns nothing: clWhite given to a new
    // style's BackColor leaves savBackColor out.
    if (AField == AValue) return;
    AField = AValue;
    ValueSet(AFlag, doRedraw);
}

void TdxBaseNavBarStyle::FontChanged(TObject*)
{
    ValueSet(savFont, doRecalc);
}

void TdxBaseNavBarStyle::ImageChanged(TObject*)
{
    ValueSet(savImage, doRecalc);
}

void TdxBaseNavBarStyle::SetAlphaBlending(BYTE Value)
{
    SetValue(FAlphaBlending, Value, savAlphaBlending);
}

void TdxBaseNavBarStyle::SetAlphaBlending2(BYTE Value)
{
    SetValue(FAlphaBlending2, Value, savAlphaBlending2);
}

void TdxBaseNavBarStyle::SetBackColor(TColor Value)
{
    SetValue(FBackColor, Value, savBackColor);
}

void TdxBaseNavBarStyle::SetBackColor2(TColor Value)
{
    SetValue(FBackColor2, Value, savBackColor2);
}

void TdxBaseNavBarStyle::SetGradientMode(TdxBarStyleGradientMode Value)
{
    SetValue(FGradientMode, Value, savGradientMode);
}

void TdxBaseNavBarStyle::SetHAlignment(TdxBarStyleHAlignment Value)
{
    SetValue(FHAlignment, Value, savHAlignment);
}

void TdxBaseNavBarStyle::SetVAlignment(TdxBarStyleVAlignment Value)
{
    SetValue(FVAlignment, Value, savVAlignment);
}

void TdxBaseNavBarStyle::SetFont(TFont* Value)
{
    FFont->Assign(Value);
    // Takes savFont even when the new font equals the old one, since Assign may then raise no
    // notice.
    ValueSet(savFont, doRecalc);
}

void TdxBaseNavBarStyle::SetImage(TPicture* Value)
{
    FImage->Assign(Value);   // the picture's own notice takes savImage
    Changed(doRecalc);
}

void TdxBaseNavBarStyle::ResetToDefaults()
{
    FAlphaBlending = FAlphaBlending2 = 255;
    FBackColor = FBackColor2 = clWhite;
    FGradientMode = gmHorizontal;
    FFont->SetCharset(DEFAULT_CHARSET);
    FFont->SetColor(clWindowText);
    FFont->SetHeight(-11);
    FFont->SetName("MS Sans Serif");
    FFont->SetPitch(fpDefault);
    FFont->SetSize(8);
    FFont->SetStyle({});
    FImage->SetGraphic(nullptr);
    FHAlignment = TdxBarStyleHAlignment::haLeft;
    FVAlignment = TdxBarStyleVAlignment::vaCenter;
    // Cleared last, because the font and picture calls above can raise notices that add savFont
    // and savImage. The plain fields are written directly and add no flags.
    FAssignedValues = {};
}

void TdxBaseNavBarStyle::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TdxBaseNavBarStyle*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    FAlphaBlending = source->FAlphaBlending;
    FAlphaBlending2 = source->FAlphaBlending2;
    FBackColor = source->FBackColor;
    FBackColor2 = source->FBackColor2;
    FGradientMode = source->FGradientMode;
    FFont->Assign(source->FFont.get());
    FImage->Assign(source->FImage.get());
    FHAlignment = source->FHAlignment;
    FVAlignment = source->FVAlignment;
    // Has to stay last: copying the font and picture can add savFont and savImage here, and this
    // line puts back exactly the source's set.
    FAssignedValues = source->FAssignedValues;
}

void TdxNavBarStyle::SetAssignedValues(TdxBarStyleAssignedValues Value)
{
    // Only the flags change and the values stay as they are. A different set can bring another
    // font into use, hence a recalculation rather than a redraw.
    if (FAssignedValues == Value) return;
    FAssignedValues = Value;
    Changed(doRecalc);
}

// ---- default styles ----------------------------------------------------------------------

void TdxNavBarDefaultStyle::Changed(TdxNavBarChangeType AType)
{
    TdxBaseNavBarStyle::Changed(AType);
    // Cleared after the notice, so a listener that asks IsDefault during the first change still
    // gets true.
    FIsDefault = false;
}

// A style that keeps values of its own stays changed: marked default, it
// would be left out of the next form stream and its values lost.
void TdxNavBarDefaultStyle::ResetDefaults(bool AOnlyIfDefault)
{
    // A changed style is skipped only when AOnlyIfDefault is true; with false it loses its own
    // values and takes the view's.
    if (!FIsDefault && AOnlyIfDefault) return;
    if (OnResetDefaults) OnResetDefaults();
    // Set after the handler, because each value the view puts in goes through Changed, which
    // clears the mark.
    FIsDefault = true;
}

TdxNavBarDefaultStyles::TdxNavBarDefaultStyles(TPersistent* AOwner, TAssignDefaultStyle AAssignDefaultStyle)
    : FOwner(AOwner), FAssignDefaultStyle(std::move(AAssignDefaultStyle))
{
    // A virtual call from a constructor runs this class's version, so an override in a derived
    // class would not take part here.
    CreateStyles();
}

TdxNavBarDefaultStyles::~TdxNavBarDefaultStyles()
{
    DestroyStyles();
}

void TdxNavBarDefaultStyles::CreateStyles()
{
    for (int i = 0; i < StyleCount; ++i) {
        auto style = std::make_unique<TdxNavBarDefaultStyle>(this);
        TdxNavBarDefaultStyle* s = style.get();
        s->OnChange = [this](TObject* Sender, TdxNavBarChangeType AType) { StyleChanged(Sender, AType); };
        // The raw pointer stays good when the vector grows, as only the owning pointers move and
        // not the styles. Nothing is assigned yet: a style has its initial values until
        // ResetDefaults is called.
        s->OnResetDefaults = [this, i, s] {
            if (FAssignDefaultStyle) FAssignDefaultStyle(i, s);
        };
        FStyles.push_back(std::move(style));
    }
    assert(Count() == StyleCount);
}

void TdxNavBarDefaultStyles::DestroyStyles()
{
    FStyles.clear();
}

TdxNavBarDefaultStyle* TdxNavBarDefaultStyles::GetStyle(int AIndex) const
{
    // An index out of range throws, and so does a negative one, which the cast turns into a huge
    // number.
    return FStyles.at(static_cast<size_t>(AIndex)).get();
}

void TdxNavBarDefaultStyles::SetStyle(int AIndex, TdxBaseNavBarStyle* Value)
{
    GetStyle(AIndex)->Assign(Value);
}

void TdxNavBarDefaultStyles::ResetDefaults(bool AOnlyIfDefault)
{
    // Silences the set's OnChange while the styles take their values. EndUpdate only counts down
    // and sends nothing, so the caller has to refresh the bar. The guard restores the count even
    // when a style's reset throws.
    BeginUpdate();
    auto done = guard::on_exit([this] { EndUpdate(); });
    for (auto& style : FStyles) style->ResetDefaults(AOnlyIfDefault);
}

void TdxNavBarDefaultStyles::StyleChanged(TObject*, TdxNavBarChangeType AType)
{
    if (FUpdateCount == 0 && OnChange) OnChange(this, AType);
}

void TdxNavBarDefaultStyles::Assign(TPersistent* Source)
{
    auto* source = dynamic_cast<TdxNavBarDefaultStyles*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Stops at the shorter of the two sets.
    for (int i = 0; i < Count() && i < source->Count(); ++i) GetStyle(i)->Assign(source->GetStyle(i));
}

// ---- style items -------------------------------------------------------------------------

TdxNavBarComponentCollection* TdxNavBarStyleItem::CollectionOf(TComponent* ABar)
{
    // A component that is not a bar, or null, gives no collection.
    auto* bar = dynamic_cast<TdxCustomNavBar*>(ABar);
    return bar ? bar->GetStyles() : nullptr;
}

TdxNavBarStyleItem::TdxNavBarStyleItem(TComponent* AOwner)
    : TdxNavBarComponentCollectionItem(AOwner), FStyle(std::make_unique<TdxNavBarStyle>(this))
{
    // Makes sure the properties are registered before any item can be streamed.
    PublishNavBarProperties();
    FStyle->OnChange = [this](TObject*, TdxNavBarChangeType AType) { Changed(AType); };
}

TdxNavBarStyleItem::~TdxNavBarStyleItem() = default;

void TdxNavBarStyleItem::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TdxNavBarStyleItem*>(Source))
        SetStyle(source->GetStyle());
    else
        TdxNavBarComponentCollectionItem::Assign(Source);
}

void TdxNavBarStyleItem::SetStyle(TdxNavBarStyle* Value)
{
    FStyle->Assign(Value);
    // Copying a style writes the plain values without a notice, so the item tells of the change
    // itself.
    Changed(doRecalc);
}
