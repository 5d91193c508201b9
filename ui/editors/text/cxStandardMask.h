#pragma once
// The classic edit mask: a fixed row of positions, each a literal character
// or an entry position that takes one class of characters. It converts
// between the display text (a blank in each empty entry position), the value
// text (blanks as spaces, literals kept or dropped) and raw typed text spread
// over the positions. Characters are code points.

#include <memory>
#include <vector>

#include "platform/rtl/System.h"

class TcxStandardMaskCustomItem {
public:
    virtual ~TcxStandardMaskCustomItem() = default;
    // Whether the position takes Ch; an entry position also brings Ch to its
    // case, taken or not.
    virtual bool Accepts(char32_t& Ch) const = 0;
};

class TcxStandardMaskLiteralItem : public TcxStandardMaskCustomItem {
public:
    explicit TcxStandardMaskLiteralItem(char32_t ALiteral) : Literal(ALiteral) {}
    bool Accepts(char32_t& Ch) const override { return Ch == Literal; }
    char32_t Literal;
};

// Case control of an entry position: 0 upper, 1 lower, 2 as typed.
enum TcxStandardMaskCase { smcUpper = 0, smcLower = 1, smcNone = 2 };

class TcxStandardMaskManyItem : public TcxStandardMaskCustomItem {
public:
    TcxStandardMaskManyItem(TcxStandardMaskCase ACase, bool AOptional) : Case(ACase), Optional(AOptional) {}
    bool Accepts(char32_t& Ch) const final;
    TcxStandardMaskCase Case;
    bool Optional;

protected:
    virtual bool IsInClass(char32_t Ch) const = 0;
};

// L l: letters.
class TcxStandardMaskAlphaItem : public TcxStandardMaskManyItem {
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
    bool IsInClass(char32_t Ch) const override;
};

// A a: letters and digits.
class TcxStandardMaskAlphaNumericItem : public TcxStandardMaskManyItem {
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
    bool IsInClass(char32_t Ch) const override;
};

// C c: any character.
class TcxStandardMaskASCIIItem : public TcxStandardMaskManyItem {
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
    bool IsInClass(char32_t) const override { return true; }
};

// 0 9: digits.
class TcxStandardMaskNumericItem : public TcxStandardMaskManyItem {
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
    bool IsInClass(char32_t Ch) const override;
};

// #: digits and signs.
class TcxStandardMaskNumericSymbolItem : public TcxStandardMaskManyItem {
public:
    using TcxStandardMaskManyItem::TcxStandardMaskManyItem;

protected:
    bool IsInClass(char32_t Ch) const override;
};

class TcxStandardMask {
public:
    TcxStandardMask();
    ~TcxStandardMask();
    TcxStandardMask(const TcxStandardMask&) = delete;
    TcxStandardMask& operator=(const TcxStandardMask&) = delete;

    // Starts afresh and reads Mask. The separators ':' and '/' stand for are
    // those of the locale at this moment.
    void AssignMask(const String& Mask);
    const String& GetMask() const { return FMask; }

    int GetItemCount() const { return static_cast<int>(FItems.size()); }
    TcxStandardMaskCustomItem* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

    void GetEmptyDisplayText(String& Text) const;
    void GetEmptyValueText(String& Text) const;
    // Spreads the characters of Text over the positions; Text becomes the
    // display text. A character no position from the fill point on takes is
    // dropped.
    void DistributeText(String& Text, bool UseConvertedCase, bool TextHasLiterals) const;
    // A display text turned into the value text.
    void GetValueText(String& Text) const;
    // Whether Text is a complete value; Text comes back in the positions' case.
    bool IsTextValid(String& Text) const;

    char32_t BlankChar = '_';
    bool KeepLiterals = true;

private:
    static bool IsEntry(const TcxStandardMaskCustomItem* Item);

    std::vector<std::unique_ptr<TcxStandardMaskCustomItem>> FItems;
    String FMask;
};
