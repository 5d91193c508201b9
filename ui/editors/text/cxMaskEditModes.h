#pragma once
// The mask modes: the objects to which a mask edit hands every mask decision
// (how a text shows, whether a value is complete, and what each key does).
// The standard mode works with a classic mask; the regular-expression modes
// check each keystroke against a pattern, the auto-completing one typing the
// literal characters the pattern forces by itself.

#include <memory>
#include <string>

#include "platform/controls/StdCtrls.h"
#include "ui/editors/text/cxRegExpr.h"
#include "ui/editors/text/cxStandardMask.h"

enum TcxEditMaskKind { emkStandard = 0, emkRegExpr = 1, emkRegExprEx = 2 };

LORVANE_DECLARE_EXCEPTION(EcxMaskEditError, Exception)

// An edit mask of white space only (space, NUL, TAB, LF, FF, CR) is no mask.
bool IsBlankEditMask(const String& Mask);

// The settings a mode reads of its properties.
struct TcxMaskEditModeOptions {
    bool BeepOnError = true;
    bool IgnoreMaskBlank = false;
    TEditCharCase CharCase = ecNormal;
};

// What a mode uses of its editor. Positions count characters (code points)
// from 0.
class IcxMaskEditModeEdit {
public:
    virtual int GetSelStart() = 0;
    virtual int GetSelLength() = 0;
    // These tell the mode that the caret moved (CaretMoved) ...
    virtual void SetSelStart(int Value) = 0;
    virtual void SetSelLength(int Value) = 0;
    // ... these do not.
    virtual void SetOwnSelStart(int Value) = 0;
    virtual void SetOwnSelLength(int Value) = 0;
    // The character index the caret stands at (the selection's moving end).
    virtual int GetCaretCharIndex() = 0;
    // The inner edit's text as it shows now.
    virtual String GetShownText() = 0;
    // The editor's text as its callers read it.
    virtual String GetText() = 0;
    virtual void SetInnerEditDisplayValue(const String& Value) = 0;
    virtual void SetInternalEditValue(const String& Value) = 0;
    // Pos counts from 1.
    virtual bool IsCharValidAtPos(char32_t& Key, int Pos) = 0;
    // Shift was held at the last key-down.
    virtual bool GetShiftFlag() = 0;
    virtual void SetShiftFlag(bool Value) = 0;
    // Keys the editor sends to its inner edit past its own key handling.
    virtual void SendOwnKeyDown(WORD Key) = 0;
    virtual void SendOwnChar(char32_t Ch) = 0;
    virtual bool HasWindow() = 0;
    virtual bool IsInnerEditAvailable() = 0;
    virtual bool IsMasked() = 0;
    // For showing the value again: whether the user changed the text since
    // the editor got the focus, the editor's display text, and its edit
    // value as the properties show it.
    virtual bool ModifiedAfterEnter() = 0;
    virtual String GetDisplayText() = 0;
    virtual String EditValueToDisplayText() = 0;
    virtual TcxMaskEditModeOptions GetOptions() = 0;

protected:
    ~IcxMaskEditModeEdit() = default;
};

class TcxMaskEditCustomMode {
public:
    // Edit may be nullptr: the mode then converts values only, with Options.
    TcxMaskEditCustomMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions);
    virtual ~TcxMaskEditCustomMode() = default;
    TcxMaskEditCustomMode(const TcxMaskEditCustomMode&) = delete;
    TcxMaskEditCustomMode& operator=(const TcxMaskEditCustomMode&) = delete;

    virtual TcxEditMaskKind GetModeKind() const { return emkStandard; }
    virtual void AfterPaste() = 0;
    virtual void ApplyMask(const String& AMask) = 0;
    virtual void GetEmptyText(String& AText) = 0;
    virtual void FormatText(const String& AText, bool ATextHasLiterals, String& AResult) = 0;
    virtual void PrepareSelectAll() = 0;
    virtual bool IsCaretAtStart() = 0;
    virtual bool IsCaretAtEnd() = 0;
    virtual bool IsTextValid(const String& AText) = 0;
    virtual void CaretMoved() = 0;
    virtual void BeforePaste() = 0;
    virtual bool PressBackspace() = 0;
    virtual bool PressDelete() = 0;
    virtual bool PressEnd() = 0;
    virtual bool PressHome() = 0;
    virtual bool PressLeft() = 0;
    virtual bool PressRight() = 0;
    virtual bool PressChar(char32_t& AKey) = 0;
    virtual void SyncToText(const String& AText) = 0;
    virtual void RefreshDisplay();
    virtual void UpdateEmptyEditValue() = 0;
    virtual void GetDisplayTextOf(const String& AText, bool ATextHasLiterals, String& AResult) = 0;

    TcxMaskEditModeOptions GetOptions() const;
    void SetOptions(const TcxMaskEditModeOptions& Value) { FOptions = Value; }
    bool IsAttachedToEdit() const;
    void SignalError() const;
    IcxMaskEditModeEdit* GetEdit() const { return FEdit; }
    const String& GetMask() const { return FMask; }

    TEditCharCase CharCase = ecNormal;   // the char case last applied
    int ClipboardTextLength = 0;         // set by the editor before a paste

protected:
    IcxMaskEditModeEdit* FEdit;
    TcxMaskEditModeOptions FOptions;
    String FMask;
    bool FNeedUpdateEditValue = false;
};

class TcxMaskEditStandardMode : public TcxMaskEditCustomMode {
public:
    TcxMaskEditStandardMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions);

    void AfterPaste() override;
    void ApplyMask(const String& AMask) override;
    void GetEmptyText(String& AText) override;
    void FormatText(const String& AText, bool ATextHasLiterals, String& AResult) override;
    void PrepareSelectAll() override {}
    bool IsCaretAtStart() override;
    bool IsCaretAtEnd() override;
    bool IsTextValid(const String& AText) override;
    void CaretMoved() override;
    void BeforePaste() override;
    bool PressBackspace() override;
    bool PressDelete() override;
    bool PressEnd() override;
    bool PressHome() override;
    bool PressLeft() override;
    bool PressRight() override;
    bool PressChar(char32_t& AKey) override;
    void SyncToText(const String&) override { CaretMoved(); }
    void RefreshDisplay() override;
    void UpdateEmptyEditValue() override;
    void GetDisplayTextOf(const String& AText, bool ATextHasLiterals, String& AResult) override;
    // The character that blanks the position (from 1); 0 keeps it.
    virtual char32_t GetBlankChar(int APos);

    TcxStandardMask* GetStandardMask() const { return FMask.get(); }

private:
    bool IsLiteral(int Index) const;
    std::unique_ptr<TcxStandardMask> FMask;
    int FSelStartBeforePaste = 0;
};

class TcxMaskEditRegExprMode : public TcxMaskEditCustomMode {
public:
    TcxMaskEditRegExprMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions);
    ~TcxMaskEditRegExprMode() override;

    TcxEditMaskKind GetModeKind() const override { return emkRegExpr; }
    void AfterPaste() override {}
    void ApplyMask(const String& AMask) override;
    void GetEmptyText(String& AText) override { AText.clear(); }
    void FormatText(const String& AText, bool ATextHasLiterals, String& AResult) override;
    void PrepareSelectAll() override;
    bool IsCaretAtStart() override;
    bool IsCaretAtEnd() override;
    bool IsTextValid(const String& AText) override;
    void CaretMoved() override { FNeedResync = true; }
    void BeforePaste() override {}
    bool PressBackspace() override;
    bool PressDelete() override;
    bool PressEnd() override;
    bool PressHome() override;
    bool PressLeft() override;
    bool PressRight() override;
    bool PressChar(char32_t& AKey) override;
    void SyncToText(const String& AText) override;
    void RefreshDisplay() override;
    void UpdateEmptyEditValue() override {}
    void GetDisplayTextOf(const String& AText, bool, String& AResult) override { AResult = AText; }

    void SetCaseInsensitive(bool Value);
    TcxRegExpr* GetRegExpr() const { return FRegExpr.get(); }

protected:
    virtual void CutSelection();
    virtual void PutBackSelection();
    void Resync();
    bool TailFits();
    // The selection taken out when what follows it still fits; else kept.
    bool RemoveSelection();
    void CutOffTail();
    bool CompileCopy(TcxRegExpr& AEngine) const;
    bool Feed(char32_t& Ch) { return FRegExpr->Advance(Ch); }
    bool IsSelectionAtCaretEnd();

    std::unique_ptr<TcxRegExpr> FRegExpr;
    // Judges whole values; compiled once per mask, not per value.
    std::unique_ptr<TcxRegExpr> FValidator;
    std::u32string FHead, FTail, FSelection;
    bool FSelectionAfterCaret = false;
    bool FNeedResync = false;
};

class TcxMaskEditRegExprExMode : public TcxMaskEditRegExprMode {
public:
    TcxMaskEditRegExprExMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions);

    TcxEditMaskKind GetModeKind() const override { return emkRegExprEx; }
    void ApplyMask(const String& AMask) override;
    void GetEmptyText(String& AText) override;
    void FormatText(const String& AText, bool ATextHasLiterals, String& AResult) override;
    void PrepareSelectAll() override { FNeedResync = true; }
    bool IsTextValid(const String& AText) override;
    void BeforePaste() override { FNeedResync = true; }
    bool PressBackspace() override;
    bool PressDelete() override;
    bool PressEnd() override;
    bool PressHome() override;
    bool PressLeft() override;
    bool PressRight() override;
    bool PressChar(char32_t& AKey) override;
    void SyncToText(const String& AText) override;
    void RefreshDisplay() override;
    void UpdateEmptyEditValue() override;

private:
    // A unit is one typed character with the literals the pattern forces
    // after it; the caret only ever stands between units. The engine is kept
    // in step with the head and moves without completing by itself: the
    // literals it would complete are looked at with ForcedHere.
    std::u32string ForcedHere();
    std::u32string ForcedPrefix();
    // Head and tail rebuilt from the editor's text, the head ending on the
    // unit boundary at or before the caret (after the forced prefix).
    void ResyncWithCaret();
    // One unit from the front of the tail onto the head; false when the
    // pattern refuses the tail's next character.
    bool UnitForward();
    // One unit from the end of the head back to the tail: the characters
    // moved, 0 when only the forced prefix stands before the caret.
    size_t UnitBack();
    // After a deletion: the literals the pattern now forces after the tail
    // are typed at the end, the caret staying where it is.
    void RefeedTail();
    void MoveCaretToHeadEnd();

    std::u32string FPending;
    std::u32string FForcedPrefix;
    bool FForcedPrefixKnown = false;
};
