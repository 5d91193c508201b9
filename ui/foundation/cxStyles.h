#pragma once
// Named visual styles kept in repositories, and numbered style slots through
// which grids look up the colour, font, text colour and background bitmap of
// each of their parts. An empty slot falls back to the slot of a style sheet
// (possibly through further sheets) and finally to the defaults the slot
// collection supplies. A style tells every collection using it when it
// changes; a collection tells its owner which slot changed.

#include <memory>
#include <vector>

#include "ui/foundation/cxClasses.h"
#include "ui/foundation/cxControl.h"

class TcxCustomStyles;
class TcxCustomStyleSheet;
class TcxStyleRepository;

enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
using TcxStyleValues = Set<TcxStyleValue>;
inline const TcxStyleValues cxAllStyleValues{svBitmap, svColor, svFont, svTextColor};

class TcxCustomStyle : public TComponent {
    LORVANE_CLASS(TcxCustomStyle, TComponent)
public:
    explicit TcxCustomStyle(TComponent* AOwner) : TComponent(AOwner) {}
    // Every user collection drops its slots of this style first, then the
    // repository lets it go.
    ~TcxCustomStyle() override;

    TcxStyleRepository* GetRepository() const { return FRepository; }
    void SetRepository(TcxStyleRepository* Value);
    bool IsDestroying() const { return GetComponentState().Contains(csDestroying) || FDestroying; }

    virtual void Changed();
    virtual void AddListener(TcxCustomStyles* Styles);
    virtual void RemoveListener(TcxCustomStyles* Styles);
    virtual void RestoreDefaults() {}

    // A style in a repository is read and written as the repository's child.
    bool HasParent() override { return FRepository != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;
    void ReadState(TReader* Reader) override;

protected:
    // The last user collection is told first.
    std::vector<TcxCustomStyles*> FListeners;

private:
    friend class TcxStyleRepository;
    TcxStyleRepository* FRepository = nullptr;
    bool FDestroying = false;
};

class TcxStyle : public TcxCustomStyle {
    LORVANE_CLASS(TcxStyle, TcxCustomStyle)
public:
    explicit TcxStyle(TComponent* AOwner);
    ~TcxStyle() override;

    TcxStyleValues GetAssignedValues() const { return FAssignedValues; }
    void SetAssignedValues(TcxStyleValues Value);
    TBitmap* GetBitmap() const { return FBitmap.get(); }
    void SetBitmap(TBitmap* Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TColor GetTextColor() const { return FTextColor; }
    void SetTextColor(TColor Value);

    void Assign(TPersistent* Source) override;
    void RestoreDefaults() override;

private:
    void BitmapChanged(TObject* Sender);
    void FontChanged(TObject* Sender);

    TcxStyleValues FAssignedValues;
    std::unique_ptr<TBitmap> FBitmap;
    TColor FColor = clDefault;
    std::unique_ptr<TFont> FFont;
    TColor FTextColor = clDefault;
    // Copying a style sets its values exactly; the change events of the
    // bitmap and font must not add to them meanwhile.
    int FAssigning = 0;
};

class TcxStyleRepository : public TComponent {
    LORVANE_CLASS(TcxStyleRepository, TComponent)
public:
    explicit TcxStyleRepository(TComponent* AOwner) : TComponent(AOwner) {}
    // Its styles go first (last first), then its sheets (last first).
    ~TcxStyleRepository() override;

    // A style (sheet) of the class given, owned by the repository or by
    // AOwner, and put in the repository.
    virtual TcxCustomStyle* NewStyle(TClass AStyleClass);
    virtual TcxCustomStyle* NewStyleOwned(TClass AStyleClass, TComponent* AOwner);
    virtual TcxCustomStyleSheet* NewStyleSheet(TClass ASheetClass);
    virtual TcxCustomStyleSheet* NewStyleSheetOwned(TClass ASheetClass, TComponent* AOwner);

    int StyleCount() const { return static_cast<int>(FStyles.size()); }
    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    TcxCustomStyle* GetStyle(int I) const { return FStyles.at(I); }
    TcxCustomStyleSheet* GetSheet(int I) const { return FSheets.at(I); }
    // Its styles, then its sheets, each only when Root owns it.
    void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

    void AddStyle(TcxCustomStyle* Style);
    void RemoveStyle(TcxCustomStyle* Style);
    void AddSheet(TcxCustomStyleSheet* Sheet);
    void RemoveSheet(TcxCustomStyleSheet* Sheet);

private:
    std::vector<TcxCustomStyle*> FStyles;
    std::vector<TcxCustomStyleSheet*> FSheets;
};

class TcxCustomStyleSheet : public TcxComponent {
    LORVANE_CLASS(TcxCustomStyleSheet, TcxComponent)
public:
    explicit TcxCustomStyleSheet(TComponent* AOwner);
    // Every collection falling back to it is detached first (last first).
    ~TcxCustomStyleSheet() override;

    // The name when no caption of its own is kept.
    String GetCaption() const;
    // A text equal to the name (in any letter case) keeps no caption.
    void SetCaption(const String& Value);
    bool IsCaptionStored() const { return !FCaption.empty(); }
    bool BuiltIn = false;
    TcxStyleRepository* GetRepository() const { return FRepository; }
    void SetRepository(TcxStyleRepository* Value);
    TcxCustomStyles* GetStyles() const { return FStyles.get(); }
    void SetStyles(TcxCustomStyles* Value);

    void AddUser(TcxCustomStyles* Styles);
    void RemoveUser(TcxCustomStyles* Styles);
    void NotifySlotChanged(int Index);

    virtual TClass StylesClassOf() const;

    // A sheet in a repository is read and written as the repository's child.
    bool HasParent() override { return FRepository != nullptr; }
    TComponent* GetParentComponent() override;
    void SetParentComponent(TComponent* Value) override;
    void ReadState(TReader* Reader) override;
    // "BuiltIn", always written.
    void DefineProperties(TFiler* Filer) override;

protected:
    // Sheets of other collection classes make their collection once
    // constructed: the class is asked through a virtual call.
    void CreateStyles();

private:
    friend class TcxStyleRepository;
    String FCaption;
    TcxStyleRepository* FRepository = nullptr;
    std::unique_ptr<TcxCustomStyles> FStyles;
    std::vector<TcxCustomStyles*> FUsers;
};

struct TcxCustomStylesItem {
    int SlotIndex = 0;
    TcxCustomStyle* Style = nullptr;
};

class TcxCustomStyles : public TcxInterfacedPersistent {
    LORVANE_CLASS(TcxCustomStyles, TcxInterfacedPersistent)
public:
    explicit TcxCustomStyles(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {}
    // Marks itself destroying, drops its slots and leaves its sheet.
    ~TcxCustomStyles() override;

    // The slot's own style; else, unless the owner is being read from a
    // stream, the sheet's answer for that slot.
    TcxCustomStyle* FindStyle(int Index) const;
    void StoreStyle(int Index, TcxCustomStyle* Style);
    TcxCustomStyle* GetStyleByIndex(int Index) const { return FindStyle(Index); }
    void SetStyleByIndex(int Index, TcxCustomStyle* Value) { StoreStyle(Index, Value); }
    // The slot's own style alone, nullptr where only the sheet has one.
    TcxCustomStyle* GetOwnStyle(int Index) const;

    TcxCustomStyleSheet* GetStyleSheet() const { return FStyleSheet; }
    void SetStyleSheet(TcxCustomStyleSheet* Value);
    bool IsValidStyleSheet(TcxCustomStyleSheet* Sheet) const;
    TcxCustomStyleSheet* GetOwnerSheet() const { return FOwnerSheet; }

    void NotifyStyleChanged(TcxCustomStyle* Style);
    void NotifyStyleRemoved(TcxCustomStyle* Style);
    void ClearSlots();
    void DeleteSlot(int I);
    int GetCount() const { return static_cast<int>(FSlots.size()); }
    const TcxCustomStylesItem& GetItem(int I) const { return FSlots.at(I); }
    bool IsDestroying() const { return FDestroying; }

    // Takes only the other collection's sheet.
    void Assign(TPersistent* Source) override;

    virtual void Changed(int) {}
    virtual void SlotChanged(int Index);

protected:
    // Found: true and the position; else the position to insert at.
    bool FindSlot(int Index, int& Position) const;
    bool IsOwnerReading() const;
    // The slot indices a sheet and its fallback chain define.
    static void CollectSheetSlots(TcxCustomStyleSheet* Sheet, std::vector<int>& Indices);

private:
    friend class TcxCustomStyleSheet;
    std::vector<TcxCustomStylesItem> FSlots;
    TcxCustomStyleSheet* FStyleSheet = nullptr;
    TcxCustomStyleSheet* FOwnerSheet = nullptr;
    bool FDestroying = false;
};

class TcxStyles : public TcxCustomStyles, public IcxFontListener {
    LORVANE_CLASS(TcxStyles, TcxCustomStyles)
public:
    explicit TcxStyles(TPersistent* AOwner) : TcxCustomStyles(AOwner) {}

    bool UseBitmapInViewParams = false;
    int GetMaxDefaultIndex() const { return FMaxDefaultIndex; }

    // AStyle (a style given by an event, may be nil) wins value by value over
    // the slot's; what neither settles comes from the defaults.
    void GetViewParams(int Index, void* AData, TcxCustomStyle* AStyle, TcxViewParams& AParams);
    // The slot style's bitmap when it sets a non-empty one, else nil.
    TBitmap* GetBitmap(int Index) const;

    void Changed(TObject* Sender, TFont* Font) override;
    using TcxCustomStyles::Changed;

    virtual void GetDefaultViewParams(int Index, void* AData, TcxViewParams& AParams);
    virtual bool UsesDefaultFont(int Index) const;

private:
    int FMaxDefaultIndex = -1;
};

// Copies into AParams what AStyle sets and ATaken lacks, in the order colour,
// font, text colour, bitmap; answers the values taken now.
TcxStyleValues ApplyStyleValues(TcxStyle* AStyle, TcxStyleValues ATaken, TcxViewParams& AParams);

// One style of a built-in sheet: the slot it fills and its colours.
struct TcxBuiltInStyle {
    int Index;
    TColor Color;
    TColor TextColor;
};

// A new built-in sheet of ASheetClass captioned ACaption in ARepository,
// which owns it and its styles: each of AStyles a new style of ARepository
// in its slot.
TcxCustomStyleSheet* NewBuiltInStyleSheet(TcxStyleRepository* ARepository, TClass ASheetClass, const String& ACaption,
                                          const TcxBuiltInStyle* AStyles, size_t ACount);

// Makes the style class known by its name to readers of stored layouts.
void StartStyles();
void StopStyles();
