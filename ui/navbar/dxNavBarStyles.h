#pragma once
// Styles of the navigation bar's surfaces: two background colours, each with
// its opacity, a gradient mode, a font, a tiled picture and the text
// alignment. Each style records which values were set on it, so that a view
// takes from a style item only what it specifies. The bar owns twenty default
// styles whose values come from its view until someone changes them.

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "ui/navbar/dxNavBarBase.h"
#include "ui/navbar/dxNavBarComponentCollection.h"

enum class TdxBarStyleHAlignment : uint8_t { haLeft = 0, haCenter = 1, haRight = 2 };
enum class TdxBarStyleVAlignment : uint8_t { vaTop = 0, vaCenter = 1, vaBottom = 2 };

enum TdxBarStyleAssignedValue {
    savAlphaBlending = 0,
    savAlphaBlending2 = 1,
    savBackColor = 2,
    savBackColor2 = 3,
    savFont = 4,
    savGradientMode = 5,
    savHAlignment = 6,
    savVAlignment = 7,
    savImage = 8
};
using TdxBarStyleAssignedValues = Set<TdxBarStyleAssignedValue>;
using TdxBaseNavBarStyleChangeEvent = std::function<void(TObject* Sender, TdxNavBarChangeType AType)>;

class TdxBaseNavBarStyle : public TPersistent {
    LORVANE_CLASS(TdxBaseNavBarStyle, TPersistent)
public:
    explicit TdxBaseNavBarStyle(TPersistent* AOwner);
    ~TdxBaseNavBarStyle() override;
    TdxBaseNavBarStyle(const TdxBaseNavBarStyle&) = delete;
    TdxBaseNavBarStyle& operator=(const TdxBaseNavBarStyle&) = delete;

    // From another style: every value, the assigned values last.
    void Assign(TPersistent* Source) override;
    // The values every view starts its default styles from.
    void ResetToDefaults();
    virtual bool TracksAssignedValues() const { return true; }

    BYTE GetAlphaBlending() const { return FAlphaBlending; }
    void SetAlphaBlending(BYTE Value);
    BYTE GetAlphaBlending2() const { return FAlphaBlending2; }
    void SetAlphaBlending2(BYTE Value);
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    TColor GetBackColor2() const { return FBackColor2; }
    void SetBackColor2(TColor Value);
    TdxBarStyleGradientMode GetGradientMode() const { return FGradientMode; }
    void SetGradientMode(TdxBarStyleGradientMode Value);
    TdxBarStyleHAlignment GetHAlignment() const { return FHAlignment; }
    void SetHAlignment(TdxBarStyleHAlignment Value);
    TdxBarStyleVAlignment GetVAlignment() const { return FVAlignment; }
    void SetVAlignment(TdxBarStyleVAlignment Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TPicture* GetImage() const { return FImage.get(); }
    void SetImage(TPicture* Value);
    TdxBarStyleAssignedValues GetAssignedValues() const { return FAssignedValues; }

    TdxBaseNavBarStyleChangeEvent OnChange;

protected:
    TPersistent* GetOwner() override { return FOwner; }
    virtual void Changed(TdxNavBarChangeType AType);
    // Takes AFlag among the assigned values and tells of the change.
    void ValueSet(TdxBarStyleAssignedValue AFlag, TdxNavBarChangeType AType);
    TdxBarStyleAssignedValues FAssignedValues;

private:
    // A value set: taken among the assigned values, and the look redrawn, when it differs.
    template <class T>
    void SetValue(T& AField, T AValue, TdxBarStyleAssignedValue AFlag);
    void FontChanged(TObject* Sender);
    void ImageChanged(TObject* Sender);

    TPersistent* FOwner;
    BYTE FAlphaBlending = 255;
    BYTE FAlphaBlending2 = 255;
    TColor FBackColor = clWhite;
    TColor FBackColor2 = clWhite;
    TdxBarStyleGradientMode FGradientMode = gmHorizontal;
    TdxBarStyleHAlignment FHAlignment = TdxBarStyleHAlignment::haLeft;
    TdxBarStyleVAlignment FVAlignment = TdxBarStyleVAlignment::vaCenter;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TPicture> FImage;
};

// A style of its own (a style item's): its assigned values can be set.
class TdxNavBarStyle : public TdxBaseNavBarStyle {
    LORVANE_CLASS(TdxNavBarStyle, TdxBaseNavBarStyle)
public:
    using TdxBaseNavBarStyle::TdxBaseNavBarStyle;
    void SetAssignedValues(TdxBarStyleAssignedValues Value);
};

// One of the bar's default styles: "default" while it holds its view's values.
class TdxNavBarDefaultStyle : public TdxBaseNavBarStyle {
    LORVANE_CLASS(TdxNavBarDefaultStyle, TdxBaseNavBarStyle)
public:
    using TdxBaseNavBarStyle::TdxBaseNavBarStyle;
    // Takes the view's values again, unless AOnlyIfDefault and the style was changed.
    void ResetDefaults(bool AOnlyIfDefault);
    bool IsDefault() const { return FIsDefault; }

    std::function<void()> OnResetDefaults;

protected:
    void Changed(TdxNavBarChangeType AType) override;

private:
    bool FIsDefault = true;
};

// The twenty default styles of a bar, by index.
class TdxNavBarDefaultStyles : public TPersistent {
    LORVANE_CLASS(TdxNavBarDefaultStyles, TPersistent)
public:
    enum TIndex {
        Background, Button, ButtonPressed, ButtonHotTracked, GroupBackground, GroupControl, GroupHeader,
        GroupHeaderActive, GroupHeaderActiveHotTracked, GroupHeaderActivePressed, GroupHeaderHotTracked,
        GroupHeaderPressed, Hint, Item, ItemDisabled, ItemHotTracked, ItemPressed, DropTargetGroup,
        DropTargetLink, NavigationPaneHeader, StyleCount
    };
    // Puts the view's values for the style at AIndex into AStyle.
    using TAssignDefaultStyle = std::function<void(int AIndex, TdxBaseNavBarStyle* AStyle)>;

    TdxNavBarDefaultStyles(TPersistent* AOwner, TAssignDefaultStyle AAssignDefaultStyle);
    ~TdxNavBarDefaultStyles() override;

    // Style i takes the source's style i.
    void Assign(TPersistent* Source) override;
    int Count() const { return static_cast<int>(FStyles.size()); }
    TdxNavBarDefaultStyle* GetStyle(int AIndex) const;
    void SetStyle(int AIndex, TdxBaseNavBarStyle* Value);
    bool IsStyleStored(int AIndex) const { return !GetStyle(AIndex)->IsDefault(); }
    void ResetDefaults(bool AOnlyIfDefault);
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }

    TdxNavBarChangeEvent OnChange;

protected:
    TPersistent* GetOwner() override { return FOwner; }
    virtual void CreateStyles();
    virtual void DestroyStyles();

private:
    void StyleChanged(TObject* Sender, TdxNavBarChangeType AType);

    TPersistent* FOwner;
    TAssignDefaultStyle FAssignDefaultStyle;
    int FUpdateCount = 0;
    std::vector<std::unique_ptr<TdxNavBarDefaultStyle>> FStyles;
};

// A named style the bar, its groups and its items can be given.
class TdxNavBarStyleItem : public TdxNavBarComponentCollectionItem {
    LORVANE_CLASS(TdxNavBarStyleItem, TdxNavBarComponentCollectionItem)
public:
    explicit TdxNavBarStyleItem(TComponent* AOwner);
    ~TdxNavBarStyleItem() override;
    TdxNavBarComponentCollection* CollectionOf(TComponent* ABar) override;
    // From another style item: its style.
    void Assign(TPersistent* Source) override;
    TdxNavBarStyle* GetStyle() const { return FStyle.get(); }
    void SetStyle(TdxNavBarStyle* Value);

private:
    std::unique_ptr<TdxNavBarStyle> FStyle;
};

class TdxNavBarStyles : public TdxNavBarTypedCollection<TdxNavBarStyleItem> {
public:
    using TdxNavBarTypedCollection::TdxNavBarTypedCollection;
};
