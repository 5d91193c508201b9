/*
 * Turns keystrokes, pastes and text changes into edits that a mask allows, in three ways built on
 * one base. The standard mode treats the text as a fixed row of positions, one per mask item, and
 * overwrites them under a one-character block caret. The regular-expression mode splits the text
 * at the caret into FHead, already fed to the engine, and FTail, still to come; a key is accepted
 * only if the engine can still take the tail afterwards. The auto-completing mode adds the
 * literals the pattern forces and moves by whole units. In both expression modes the engine must
 * stand exactly at the end of FHead between steps, so whatever feeds it ahead steps it back again.
 */
#include "ui/editors/text/cxMaskEditModes.h"

#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Input.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

const TResStringRec cxSMaskEditRegExprError("cxSMaskEditRegExprError");

// Text is edited as code points so that a caret position from the edit indexes one whole
// character.
std::u32string Chars(const String& S) { return ToCodePoints(S); }

String Str(const std::u32string& S) { return FromCodePoints(S); }

// Compiles Mask into Engine; a bad pattern becomes the mask error that
// lists every error found.
void CompileMask(TcxRegExpr& Engine, const String& Mask)
{
    TStringStream source(Mask);
    try {
        Engine.Compile(&source);
    } catch (const EcxRegExprError& E) {
        String text = GetLocalizedResString(&cxSMaskEditRegExprError);
        // The heading comes first and each error follows on a line of its own, so two errors give
        // three lines.
        for (const TcxRegExprError& error : E.GetErrors()) text += "\r\n" + error.GetFullMessage();
        throw EcxMaskEditError(text);
    }
}

}  // namespace

// An empty mask is blank too, since the loop then finds nothing to object to. One character
// outside the listed ones is enough to make a mask count.
bool IsBlankEditMask(const String& Mask)
{
    for (char c : Mask)
        if (c != ' ' && c != '\0' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
    return true;
}

// ---- the base ---------------------------------------------------------------------------------

TcxMaskEditCustomMode::TcxMaskEditCustomMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions)
    : FEdit(AEdit), FOptions(AOptions)
{
}

// With an edit the options are asked for afresh on each call, so a changed property takes effect
// without a new mode. The stored copy serves only a mode that has no edit.
TcxMaskEditModeOptions TcxMaskEditCustomMode::GetOptions() const { return FEdit ? FEdit->GetOptions() : FOptions; }

bool TcxMaskEditCustomMode::IsAttachedToEdit() const { return FEdit && FEdit->IsInnerEditAvailable(); }

void TcxMaskEditCustomMode::SignalError() const
{
    if (GetOptions().BeepOnError) MessageBeep(0);
}

void TcxMaskEditCustomMode::RefreshDisplay()
{
    if (!IsAttachedToEdit()) return;
    String value;
    // Text changed since the edit was entered is reformatted from what is shown, so the user's
    // typing survives the refresh; otherwise the display is derived again from the edit value.
    if (FEdit->ModifiedAfterEnter())
        FormatText(FEdit->GetDisplayText(), true, value);
    else
        value = FEdit->EditValueToDisplayText();
    FEdit->SetInnerEditDisplayValue(value);
}

// ---- the standard mode ------------------------------------------------------------------------

TcxMaskEditStandardMode::TcxMaskEditStandardMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions)
    : TcxMaskEditCustomMode(AEdit, AOptions), FMask(std::make_unique<TcxStandardMask>())
{
}

// An index outside the mask answers false. The loops that count literals to the left or right of
// the caret rely on this to stop at both ends.
bool TcxMaskEditStandardMode::IsLiteral(int Index) const
{
    return Index >= 0 && Index < FMask->GetItemCount() &&
           dynamic_cast<const TcxStandardMaskLiteralItem*>(FMask->GetItem(Index)) != nullptr;
}

char32_t TcxMaskEditStandardMode::GetBlankChar(int) { return FMask->BlankChar; }

void TcxMaskEditStandardMode::ApplyMask(const String& AMask)
{
    // The qualified name is the mask text in the base; the plain FMask below is this class's own
    // parsed mask, which hides it.
    TcxMaskEditCustomMode::FMask = AMask;
    if (IsBlankEditMask(AMask)) return;
    FMask->AssignMask(AMask);
    // Without an available inner edit the empty value cannot be considered settled yet; the flag
    // leaves it to UpdateEmptyEditValue.
    FNeedUpdateEditValue = !IsAttachedToEdit();
}

void TcxMaskEditStandardMode::GetEmptyText(String& AText) { FMask->GetEmptyValueText(AText); }

void TcxMaskEditStandardMode::FormatText(const String& AText, bool ATextHasLiterals, String& AResult)
{
    AResult = AText;
    FMask->DistributeText(AResult, true, ATextHasLiterals);
}

void TcxMaskEditStandardMode::GetDisplayTextOf(const String& AText, bool ATextHasLiterals, String& AResult)
{
    AResult = AText;
    // Without mask items there are no positions to spread the text over, so it is returned
    // unchanged.
    if (FMask->GetItemCount() == 0) return;
    FMask->DistributeText(AResult, GetOptions().CharCase == ecNormal, ATextHasLiterals);
    FMask->GetValueText(AResult);
}

void TcxMaskEditStandardMode::UpdateEmptyEditValue()
{
    if (!FNeedUpdateEditValue) return;
    // The flag is cleared before the value is set, so a call that comes back here from
    // SetInternalEditValue finds nothing left to do.
    FNeedUpdateEditValue = false;
    if (!FEdit) return;
    String empty;
    GetEmptyText(empty);
    FEdit->SetInternalEditValue(empty);
}

bool TcxMaskEditStandardMode::IsTextValid(const String& AText)
{
    String text = AText;
    if (FMask->IsTextValid(text)) return true;
    // With IgnoreMaskBlank, a text that fails the mask still passes if it equals the formatted
    // empty text. A partly filled text matches neither and stays invalid.
    if (!GetOptions().IgnoreMaskBlank) return false;
    String empty, blank;
    GetEmptyText(empty);
    FormatText(empty, true, blank);
    return AText == blank;
}

// Leading literals belong to the start: with the text "(12)-34", whose brackets and hyphen are
// literals, both 0 and 1 count. A selection of one is just the block caret; a longer one counts
// only when the caret is at its left edge.
bool TcxMaskEditStandardMode::IsCaretAtStart()
{
    int literals = 0;
    while (IsLiteral(literals)) ++literals;
    const int start = FEdit->GetSelStart();
    return literals >= start && (FEdit->GetSelLength() < 2 || FEdit->GetCaretCharIndex() == start);
}

bool TcxMaskEditStandardMode::IsCaretAtEnd() { return FEdit->GetSelStart() == Length(FEdit->GetShownText()); }

void TcxMaskEditStandardMode::CaretMoved()
{
    // The caret always shows as a block over the position it will overwrite.
    if (FEdit && FEdit->HasWindow() && FEdit->IsMasked() && FEdit->GetSelLength() == 0) FEdit->SetOwnSelLength(1);
}

void TcxMaskEditStandardMode::RefreshDisplay()
{
    TcxMaskEditCustomMode::RefreshDisplay();
    // The block caret is restored last, because it must cover a position of the new text.
    CaretMoved();
}

// Selecting as many characters as the clipboard holds makes the paste overwrite that many
// positions instead of pushing the rest along. ClipboardTextLength must therefore be set before
// this call.
void TcxMaskEditStandardMode::BeforePaste()
{
    FSelStartBeforePaste = FEdit->GetSelStart();
    FEdit->SetOwnSelLength(ClipboardTextLength);
}

void TcxMaskEditStandardMode::AfterPaste()
{
    const int length = Length(FEdit->GetShownText());
    // The caret goes behind the pasted text but stays on the last position at most: in a text of
    // 10, pasting 4 at 3 gives 7, and pasting 4 at 8 gives 9. The lower bound keeps an empty text
    // at 0.
    const int at = std::max(0, std::min(FSelStartBeforePaste + ClipboardTextLength, length - 1));
    FEdit->SetSelStart(at);
    if (IsLiteral(at)) {
        // PressRight skips literals only without Shift; with the flag set it would leave the caret
        // on the literal.
        FEdit->SetShiftFlag(false);
        PressRight();
    }
}

bool TcxMaskEditStandardMode::PressLeft()
{
    const int start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
    if (FEdit->GetShiftFlag()) {
        // The block is collapsed to its right edge before the Left keys are sent, so the selection
        // they extend is anchored there and takes in the block's own character.
        if (length == 1) {
            FEdit->SetOwnSelStart(start + 1);
            FEdit->SetOwnSelLength(0);
            FEdit->SendOwnKeyDown(VK_LEFT);
            FEdit->SendOwnKeyDown(VK_LEFT);
        }
        return true;
    }
    if (length >= 2) {
        // A longer selection collapses to its first entry position. If it holds literals only, the
        // caret goes to its start, or behind the text when the selection reaches the end.
        int to = -1;
        for (int i = start; i < start + length && to < 0; ++i)
            if (!IsLiteral(i)) to = i;
        if (to < 0) to = start + length >= Length(FEdit->GetShownText()) ? start + length : start;
        FEdit->SetSelStart(to);
        return false;
    }
    // Steps over literals to the previous entry position. In "(12)-34" a caret at 5 passes 4 and 3
    // and lands on 2. From 1 the search runs to -1, and the caret stays where it is.
    int step = 1;
    while (IsLiteral(start - step)) ++step;
    if (start - step >= 0) FEdit->SetSelStart(start - step);
    return false;
}

bool TcxMaskEditStandardMode::PressRight()
{
    const int start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
    const int textLength = Length(FEdit->GetShownText());
    if (FEdit->GetShiftFlag()) {
        // The block is dropped when the caret is at its left edge, so that extending to the right
        // starts from an empty selection.
        if (length == 1 && FEdit->GetCaretCharIndex() == start) FEdit->SetOwnSelLength(0);
        return true;
    }
    if (length < 2) {
        // Mirrors the step in PressLeft: in "(12)-34" a caret at 2 passes 3 and 4 and lands on 5.
        // From the last position, 6, it moves to 7, behind the text.
        int literals = 0;
        while (IsLiteral(start + 1 + literals)) ++literals;
        if (start + 1 + literals <= textLength) FEdit->SetSelStart(start + 1 + literals);
        return false;
    }
    int end = start + length;
    // A selection that ends inside the text collapses to its last entry position: positions 1 to 4
    // of "(12)-34" give 2. With literals only it collapses to its last character, and one reaching
    // the end puts the caret behind the text.
    if (end < textLength) {
        int last = -1;
        for (int i = start; i < end; ++i)
            if (!IsLiteral(i)) last = i;
        end = last >= 0 ? last : end - 1;
    }
    FEdit->SetSelStart(end);
    return false;
}

bool TcxMaskEditStandardMode::PressHome()
{
    if (FEdit->GetShiftFlag()) return true;
    FEdit->SetSelStart(0);
    // Position 0 may hold a literal; PressRight then carries the caret past all the leading ones.
    if (IsLiteral(0)) PressRight();
    return false;
}

bool TcxMaskEditStandardMode::PressEnd()
{
    if (FEdit->GetShiftFlag()) return true;
    FEdit->SetSelStart(Length(FEdit->GetShownText()));
    return false;
}

// Positions are blanked, never removed, because each character must stay at the index of its mask
// item. With "_" as the blank, deleting positions 1 to 5 of "(12)-34" gives "(__)-_4". No
// selection counts as one position.
bool TcxMaskEditStandardMode::PressDelete()
{
    const int start = FEdit->GetSelStart();
    const int count = std::max(1, FEdit->GetSelLength());
    std::u32string text = Chars(FEdit->GetShownText());
    bool changed = false;
    for (int i = start; i < start + count && i < static_cast<int>(text.size()); ++i) {
        if (IsLiteral(i)) continue;
        // Positions passed to GetBlankChar count from 1; an answer of 0 means the position has no
        // blank and keeps its character.
        const char32_t blank = GetBlankChar(i + 1);
        if (blank == 0) continue;
        text[static_cast<size_t>(i)] = blank;
        changed = true;
    }
    if (changed) FEdit->SetInnerEditDisplayValue(Str(text));
    FEdit->SetSelStart(start);
    return false;
}

bool TcxMaskEditStandardMode::PressBackspace()
{
    // A single position is deleted by moving left first and blanking what is then under the caret.
    // A longer selection is blanked where it stands.
    if (FEdit->GetSelLength() <= 1) PressLeft();
    PressDelete();
    return false;
}

bool TcxMaskEditStandardMode::PressChar(char32_t& AKey)
{
    std::u32string text = Chars(FEdit->GetShownText());
    const int at = FEdit->GetSelStart();
    if (text.empty() || at >= static_cast<int>(text.size())) return false;
    if (IsLiteral(at)) {
        // A character typed on a literal is tried at the next entry position.
        FEdit->SetShiftFlag(false);
        if (FEdit->GetSelLength() > 1) PressDelete();
        PressRight();
        // The key is tried again only if the caret really moved; otherwise the call would repeat
        // itself on the same literal without end.
        if (FEdit->GetSelStart() != at) PressChar(AKey);
        return false;
    }
    if (at >= FMask->GetItemCount() || !FMask->GetItem(at)->Accepts(AKey)) return false;
    // The edit has its say after the mask item. It counts positions from 1, may replace the key,
    // and refuses it by setting it to 0.
    if (!FEdit->IsCharValidAtPos(AKey, at + 1)) return false;
    if (AKey == 0) {
        SignalError();
        return false;
    }
    // The selection is blanked only once the key is accepted, so a refused key costs no text. The
    // shown text must then be read again, since the earlier copy still holds the old characters.
    if (FEdit->GetSelLength() > 1) PressDelete();
    text = Chars(FEdit->GetShownText());
    text[static_cast<size_t>(at)] = AKey;
    FEdit->SetInnerEditDisplayValue(Str(text));
    FEdit->SetSelStart(at);
    // A capital is typed with Shift down; without clearing the flag PressRight would treat the
    // step as extending a selection and not advance.
    FEdit->SetShiftFlag(false);
    PressRight();
    return false;
}

// ---- the regular-expression mode --------------------------------------------------------------

TcxMaskEditRegExprMode::TcxMaskEditRegExprMode(IcxMaskEditModeEdit* AEdit, const TcxMaskEditModeOptions& AOptions)
    : TcxMaskEditCustomMode(AEdit, AOptions), FRegExpr(std::make_unique<TcxRegExpr>())
{
    FRegExpr->SetCaseInsensitive(true);
}

TcxMaskEditRegExprMode::~TcxMaskEditRegExprMode() = default;

void TcxMaskEditRegExprMode::SetCaseInsensitive(bool Value) { FRegExpr->SetCaseInsensitive(Value); }

void TcxMaskEditRegExprMode::ApplyMask(const String& AMask)
{
    FMask = AMask;
    // The validator is a compiled copy of the previous mask. It is dropped before compiling, so it
    // cannot outlive that mask even if the new one raises an error.
    FValidator.reset();
    if (IsBlankEditMask(AMask)) {
        FRegExpr->ClearCompilation();
        return;
    }
    CompileMask(*FRegExpr, AMask);
}

bool TcxMaskEditRegExprMode::CompileCopy(TcxRegExpr& AEngine) const
{
    TMemoryStream* source = FRegExpr->GetSourceStream();
    if (!source) return false;
    // The stream is shared with the live engine and has been read before, so it must be rewound.
    // Without a source stream there is nothing to copy and the result is false.
    source->SetPosition(0);
    AEngine.SetCaseInsensitive(FRegExpr->GetCaseInsensitive());
    AEngine.Compile(source);
    return true;
}

// Characters the engine refuses are left out and the rest go on: under a pattern of digits "1a2"
// becomes "12". This runs the live engine, which afterwards stands at the end of AResult rather
// than of FHead, so the halves must be synchronized again before the next key.
void TcxMaskEditRegExprMode::FormatText(const String& AText, bool, String& AResult)
{
    AResult.clear();
    if (!FRegExpr->IsCompiled()) return;
    FRegExpr->Restart();
    std::u32string result;
    for (char32_t c : Chars(AText))
        if (Feed(c)) result += c;
    AResult = Str(result);
}

// Checks on an engine of its own, built at first need, so that validating in the middle of editing
// does not disturb the live engine's place at the caret. An empty text passes, as does any text
// while no mask is compiled.
bool TcxMaskEditRegExprMode::IsTextValid(const String& AText)
{
    if (AText.empty()) return true;
    if (!FValidator) {
        auto validator = std::make_unique<TcxRegExpr>();
        if (!CompileCopy(*validator)) return true;
        FValidator = std::move(validator);
    }
    FValidator->SetCaseInsensitive(FRegExpr->GetCaseInsensitive());
    FValidator->Restart();
    for (char32_t c : Chars(AText))
        if (!FValidator->Advance(c)) return false;
    // Here every character was accepted, but the text may be unfinished. That is enough with
    // IgnoreMaskBlank; otherwise the pattern must be complete.
    return GetOptions().IgnoreMaskBlank || FValidator->AtFinal();
}

bool TcxMaskEditRegExprMode::IsCaretAtStart() { return FEdit->GetSelStart() == 0; }

bool TcxMaskEditRegExprMode::IsCaretAtEnd() { return FEdit->GetSelStart() == Length(FEdit->GetText()); }

// Rebuilds the two halves when they are empty although text is shown, or when marked as stale. All
// text starts in FTail and is fed across up to the caret: "12-34" with the caret at 2 gives "12"
// and "-34".
void TcxMaskEditRegExprMode::Resync()
{
    const std::u32string text = Chars(FEdit->GetShownText());
    if (!((FHead.empty() && FTail.empty() && !text.empty()) || FNeedResync)) return;
    FNeedResync = false;
    FRegExpr->Restart();
    FTail = text;
    FHead.clear();
    const int caret = FEdit->GetCaretCharIndex();
    for (int i = 0; i < caret && !FTail.empty(); ++i) {
        char32_t c = FTail.front();
        Feed(c);
        // The character is taken from FTail again because Feed may have changed its argument, and
        // the halves must repeat the shown text.
        FHead += FTail.front();
        FTail.erase(0, 1);
    }
}

// Tries the tail after whatever the engine holds now, then undoes exactly the characters it
// accepted. The engine is back at its starting point whatever the answer.
bool TcxMaskEditRegExprMode::TailFits()
{
    size_t fed = 0;
    bool fits = true;
    for (char32_t c : FTail) {
        if (!Feed(c)) {
            fits = false;
            break;
        }
        ++fed;
    }
    for (size_t i = 0; i < fed; ++i) FRegExpr->StepBack();
    return fits;
}

// Expects the edit's caret to stand right before the characters of FTail, as many of which are
// erased.
void TcxMaskEditRegExprMode::CutOffTail()
{
    std::u32string text = Chars(FEdit->GetShownText());
    const size_t start = static_cast<size_t>(FEdit->GetSelStart());
    if (start < text.size()) text.erase(start, FTail.size());
    FEdit->SetInnerEditDisplayValue(Str(text));
    FEdit->SetSelStart(static_cast<int>(text.size()));
    FTail.clear();
}

// Tells on which side of the caret the selected characters lie: true means they are in FHead and
// were fed, false that they are still in FTail.
bool TcxMaskEditRegExprMode::IsSelectionAtCaretEnd()
{
    return FEdit->GetSelLength() > 0 && FEdit->GetCaretCharIndex() == FEdit->GetSelStart() + FEdit->GetSelLength();
}

void TcxMaskEditRegExprMode::CutSelection()
{
    const size_t start = static_cast<size_t>(FEdit->GetSelStart());
    const size_t length = static_cast<size_t>(FEdit->GetSelLength());
    // Selected text in the tail was never fed, so it is just lifted out; in the head it must be
    // stepped back as well. In "12345" with "34" selected, a head of "12" leaves the tail "5",
    // while a head of "1234" shrinks to "12" with two steps back.
    if (start == FHead.size()) {
        FSelection = FTail.substr(0, length);
        FTail.erase(0, length);
        FSelectionAfterCaret = true;
    } else if (start + length == FHead.size()) {
        FSelection = FHead.substr(start);
        FHead.erase(start);
        for (size_t i = 0; i < length; ++i) FRegExpr->StepBack();
        FSelectionAfterCaret = false;
    }
}

void TcxMaskEditRegExprMode::PutBackSelection()
{
    // Undoes CutSelection on the side it cut from; only a head selection has to be fed to the
    // engine again.
    if (FSelectionAfterCaret) {
        FTail = FSelection + FTail;
    } else {
        for (char32_t c : FSelection) {
            char32_t fed = c;
            Feed(fed);
            FHead += c;
        }
    }
}

void TcxMaskEditRegExprMode::PrepareSelectAll()
{
    Resync();
    for (char32_t c : FTail) Feed(c);
    FHead += FTail;
    FTail.clear();
}

void TcxMaskEditRegExprMode::SyncToText(const String& AText)
{
    FRegExpr->Restart();
    const std::u32string text = Chars(AText);
    // A text that did not come from a paste goes wholly into the tail, as if the caret were at the
    // start.
    if (ClipboardTextLength < 1 || text.empty()) {
        FHead.clear();
        FTail = text;
        return;
    }
    // After a paste the head ends behind the pasted characters, limited to the text: start 2 and 3
    // pasted characters in a text of 4 give 4. The length is then reset, so the next change is not
    // taken for a paste.
    const size_t fed = std::min(text.size(), static_cast<size_t>(FEdit->GetSelStart() + ClipboardTextLength));
    for (size_t i = 0; i < fed; ++i) {
        char32_t c = text[i];
        Feed(c);
    }
    FHead = text.substr(0, fed);
    FTail = text.substr(fed);
    ClipboardTextLength = 0;
}

void TcxMaskEditRegExprMode::RefreshDisplay()
{
    TcxMaskEditCustomMode::RefreshDisplay();
    if (!IsAttachedToEdit()) return;
    const String text = FEdit->GetText();
    FEdit->SetOwnSelStart(Length(text));
    FHead = Chars(text);
    FTail.clear();
    FRegExpr->Restart();
    // The filtered text is not used; the call is made to bring the restarted engine forward over
    // the text that is now in FHead.
    String accepted;
    FRegExpr->FilterText(text, accepted);
}

bool TcxMaskEditRegExprMode::PressHome()
{
    // Only the halves and the engine are moved here, not the edit's caret; the result true leaves
    // that to the caller. The other caret keys of this mode do the same.
    Resync();
    FTail = FHead + FTail;
    FHead.clear();
    FRegExpr->Restart();
    return true;
}

bool TcxMaskEditRegExprMode::PressEnd()
{
    Resync();
    for (char32_t c : FTail) Feed(c);
    FHead += FTail;
    FTail.clear();
    return true;
}

bool TcxMaskEditRegExprMode::PressLeft()
{
    Resync();
    if (FHead.empty()) return true;
    const int length = FEdit->GetSelLength();
    // Without Shift a selection collapses to its left edge. Its characters move to the tail only
    // if the caret was at the right edge; otherwise the halves are already split there.
    if (length > 0 && !FEdit->GetShiftFlag()) {
        if (IsSelectionAtCaretEnd()) {
            for (int i = 0; i < length && !FHead.empty(); ++i) {
                FTail.insert(FTail.begin(), FHead.back());
                FHead.pop_back();
                FRegExpr->StepBack();
            }
        }
        return true;
    }
    FTail.insert(FTail.begin(), FHead.back());
    FHead.pop_back();
    FRegExpr->StepBack();
    return true;
}

bool TcxMaskEditRegExprMode::PressRight()
{
    Resync();
    if (FTail.empty()) return true;
    const int length = FEdit->GetSelLength();
    if (length > 0 && !FEdit->GetShiftFlag()) {
        // A collapse to the right edge has to feed the selected characters only when the caret was
        // at the left edge.
        if (!IsSelectionAtCaretEnd()) {
            for (int i = 0; i < length && !FTail.empty(); ++i) {
                char32_t c = FTail.front();
                Feed(c);
                FHead += FTail.front();
                FTail.erase(0, 1);
            }
        }
        return true;
    }
    char32_t c = FTail.front();
    Feed(c);
    FHead += FTail.front();
    FTail.erase(0, 1);
    return true;
}

// Deleting may leave a tail the pattern cannot take after what stays before
// it. Such a key is refused whole, with the error signal: cutting the tail
// would throw away what the user typed there.

bool TcxMaskEditRegExprMode::RemoveSelection()
{
    // The cut leaves the engine at the end of the remaining head, which is where TailFits has to
    // begin.
    CutSelection();
    if (TailFits()) return true;
    PutBackSelection();
    return false;
}

bool TcxMaskEditRegExprMode::PressBackspace()
{
    Resync();
    bool result = true;
    if (FEdit->GetSelLength() > 0) {
        result = RemoveSelection();
    } else if (!FHead.empty()) {
        FRegExpr->StepBack();
        const char32_t last = FHead.back();
        FHead.pop_back();
        // With a pattern of two digits, a hyphen and a digit, Backspace after "12" in "12-3" would
        // leave "1" before "-3". The engine refuses that, so the digit is fed and appended again.
        if (!TailFits()) {
            char32_t c = last;
            Feed(c);
            FHead += last;
            result = false;
        }
    }
    FSelection.clear();
    if (!result) SignalError();
    return result;
}

bool TcxMaskEditRegExprMode::PressDelete()
{
    Resync();
    bool result = true;
    if (FEdit->GetSelLength() > 0) {
        result = RemoveSelection();
    } else if (!FTail.empty()) {
        FSelection = FTail.substr(0, 1);
        // The character after the caret was never fed, so only the tail changes and the engine
        // needs no step back.
        FTail.erase(0, 1);
        if (!TailFits()) {
            FTail = FSelection + FTail;
            result = false;
        }
    }
    FSelection.clear();
    if (!result) SignalError();
    return result;
}

bool TcxMaskEditRegExprMode::PressChar(char32_t& AKey)
{
    Resync();
    const bool cut = FEdit->GetSelLength() > 0;
    if (cut) CutSelection();
    bool result = true;
    // A copy is fed because Feed may change it; the caller's key is altered only when the
    // character is accepted.
    char32_t key = AKey;
    if (Feed(key)) {
        if (TailFits()) {
            AKey = key;
            FHead += key;
        } else if (cut) {
            // Typing over a selection replaces it even when what follows no
            // longer fits: the text then ends with the typed character.
            AKey = key;
            FHead += key;
            // The edit is changed right here: Delete removes the selection, the character is
            // typed, and CutOffTail drops the rest. The result is then false, so that the key is
            // not entered a second time.
            FEdit->SendOwnKeyDown(VK_DELETE);
            FEdit->SendOwnChar(key);
            CutOffTail();
            result = false;
        } else {
            FRegExpr->StepBack();
            result = false;
        }
    } else {
        if (cut) PutBackSelection();
        result = false;
    }
    FSelection.clear();
    if (!result) SignalError();
    return result;
}

// ---- the auto-completing regular-expression mode ----------------------------------------------

TcxMaskEditRegExprExMode::TcxMaskEditRegExprExMode(IcxMaskEditModeEdit* AEdit,
                                                   const TcxMaskEditModeOptions& AOptions)
    : TcxMaskEditRegExprMode(AEdit, AOptions)
{
    FRegExpr->OnLiteralAdded = [this](char32_t Ch) { FPending += Ch; };
}

// Turning completion on makes the engine add the literals forced at its present place and report
// each through OnLiteralAdded. They are then stepped back, so this only asks: after "12" in a
// pattern of two digits and a hyphen it answers "-".
std::u32string TcxMaskEditRegExprExMode::ForcedHere()
{
    FPending.clear();
    FRegExpr->SetAutoComplete(true);
    FRegExpr->SetAutoComplete(false);
    std::u32string forced;
    forced.swap(FPending);
    for (size_t i = 0; i < forced.size(); ++i) FRegExpr->StepBack();
    return forced;
}

std::u32string TcxMaskEditRegExprExMode::ForcedPrefix()
{
    if (!FRegExpr->IsCompiled()) return {};
    // The prefix may well be empty, so a separate flag tells whether it is known. A second engine
    // finds it, leaving the live one where it is.
    if (!FForcedPrefixKnown) {
        TcxRegExpr engine;
        CompileCopy(engine);
        std::u32string prefix;
        engine.OnLiteralAdded = [&prefix](char32_t Ch) { prefix += Ch; };
        engine.SetAutoComplete(true);
        FForcedPrefix = prefix;
        FForcedPrefixKnown = true;
    }
    return FForcedPrefix;
}

void TcxMaskEditRegExprExMode::ApplyMask(const String& AMask)
{
    FPending.clear();
    // The remembered prefix belongs to the old mask and must be worked out again.
    FForcedPrefixKnown = false;
    TcxMaskEditRegExprMode::ApplyMask(AMask);
    FNeedUpdateEditValue = !IsAttachedToEdit();
    FNeedResync = true;
}

void TcxMaskEditRegExprExMode::GetEmptyText(String& AText) { AText = Str(ForcedPrefix()); }

void TcxMaskEditRegExprExMode::UpdateEmptyEditValue()
{
    if (!FNeedUpdateEditValue) return;
    FNeedUpdateEditValue = false;
    if (FEdit) FEdit->SetInternalEditValue(Str(ForcedPrefix()));
}

void TcxMaskEditRegExprExMode::FormatText(const String& AText, bool ATextHasLiterals, String& AResult)
{
    TcxMaskEditRegExprMode::FormatText(AText, ATextHasLiterals, AResult);
    if (FRegExpr->IsCompiled()) AResult += Str(ForcedHere());
}

bool TcxMaskEditRegExprExMode::IsTextValid(const String& AText)
{
    // The forced prefix alone is what an empty value looks like in this mode, so it is valid
    // although the pattern is not complete.
    return (FRegExpr->IsCompiled() && Chars(AText) == ForcedPrefix()) || TcxMaskEditRegExprMode::IsTextValid(AText);
}

void TcxMaskEditRegExprExMode::SyncToText(const String&)
{
    FNeedResync = true;
    ClipboardTextLength = 0;
}

void TcxMaskEditRegExprExMode::RefreshDisplay()
{
    // The base version is called directly, passing over the plain expression mode, which would
    // move the caret to the end of the text.
    TcxMaskEditCustomMode::RefreshDisplay();
    FNeedResync = true;
}

// A unit is one typed character with the forced literals after it. In "12-34" with the head "1" it
// takes "2-". On an empty tail or a refused character nothing moves and the result is false.
bool TcxMaskEditRegExprExMode::UnitForward()
{
    if (FTail.empty()) return false;
    char32_t c = FTail.front();
    if (!Feed(c)) return false;
    FHead += FTail.front();
    FTail.erase(0, 1);
    // The literals forced here are in the text already when it came through
    // this mode; take those of them that are there.
    for (char32_t literal : ForcedHere()) {
        if (FTail.empty() || FTail.front() != literal) break;
        char32_t l = literal;
        Feed(l);
        FHead += literal;
        FTail.erase(0, 1);
    }
    return true;
}

size_t TcxMaskEditRegExprExMode::UnitBack()
{
    // Kept for the case where the loop empties the head without finding a typed character; the
    // head is then fed again and both halves are restored.
    const std::u32string head = FHead, tail = FTail;
    size_t moved = 0;
    while (!FHead.empty()) {
        FRegExpr->StepBack();
        FTail.insert(FTail.begin(), FHead.back());
        FHead.pop_back();
        ++moved;
        // The character just moved was typed, not forced: the unit is whole.
        if (ForcedHere().empty()) return moved;
    }
    // Only forced literals lay before the caret: the prefix stays.
    for (char32_t c : head) {
        char32_t fed = c;
        Feed(fed);
    }
    FHead = head;
    FTail = tail;
    return 0;
}

void TcxMaskEditRegExprExMode::ResyncWithCaret()
{
    FNeedResync = false;
    FRegExpr->Restart();
    FHead.clear();
    FTail = Chars(FEdit->GetShownText());
    for (char32_t literal : ForcedHere()) {
        if (FTail.empty() || FTail.front() != literal) break;
        char32_t l = literal;
        Feed(l);
        FHead += literal;
        FTail.erase(0, 1);
    }
    const size_t caret = static_cast<size_t>(std::max(0, FEdit->GetSelStart()));
    // Whole units are taken until the caret is reached or passed, and a unit that overshoots is
    // given back. With the caret at 2 in "12-34" the units "1" and "2-" reach 3, so the head falls
    // back to "1". The forced prefix is never given back.
    while (FHead.size() < caret && UnitForward()) {
    }
    if (FHead.size() > caret && FHead.size() > ForcedPrefix().size()) UnitBack();
}

void TcxMaskEditRegExprExMode::MoveCaretToHeadEnd() { FEdit->SetOwnSelStart(static_cast<int>(FHead.size())); }

// Types the literals that have become due at the end of the text after a change. With the head "1"
// and the tail "2", a forced hyphen is typed at 2. The engine must stand at the end of FHead on
// entry and is returned there; nothing is added if part of the tail was refused.
void TcxMaskEditRegExprExMode::RefeedTail()
{
    size_t fed = 0;
    for (char32_t c : FTail) {
        char32_t copy = c;
        if (!Feed(copy)) break;
        ++fed;
    }
    if (fed == FTail.size()) {
        const std::u32string forced = ForcedHere();
        if (!forced.empty()) {
            FEdit->SetOwnSelStart(static_cast<int>(FHead.size() + FTail.size()));
            FEdit->SetOwnSelLength(0);
            for (char32_t literal : forced) FEdit->SendOwnChar(literal);
            FTail += forced;
        }
    }
    for (size_t i = 0; i < fed; ++i) FRegExpr->StepBack();
    MoveCaretToHeadEnd();
    FNeedResync = true;
}

bool TcxMaskEditRegExprExMode::PressHome()
{
    ResyncWithCaret();
    // Stops at the forced prefix, so Home lands behind it and not at 0.
    while (UnitBack() > 0) {
    }
    FEdit->SetSelStart(static_cast<int>(FHead.size()));
    return false;
}

bool TcxMaskEditRegExprExMode::PressEnd()
{
    ResyncWithCaret();
    while (UnitForward()) {
    }
    FEdit->SetSelStart(static_cast<int>(FHead.size() + FTail.size()));
    return false;
}

bool TcxMaskEditRegExprExMode::PressLeft()
{
    // Selections are left to the edit itself; the halves are only marked stale, since the caret is
    // about to move without them.
    if (FEdit->GetShiftFlag() || FEdit->GetSelLength() > 0) {
        FNeedResync = true;
        return true;
    }
    ResyncWithCaret();
    UnitBack();
    FEdit->SetSelStart(static_cast<int>(FHead.size()));
    return false;
}

bool TcxMaskEditRegExprExMode::PressRight()
{
    if (FEdit->GetShiftFlag() || FEdit->GetSelLength() > 0) {
        FNeedResync = true;
        return true;
    }
    ResyncWithCaret();
    UnitForward();
    FEdit->SetSelStart(static_cast<int>(FHead.size()));
    return false;
}

// Removes the selected units, or one unit before (Backspace) or after
// (Delete) the caret. What follows must still fit the pattern after what
// stays before it; otherwise the key is refused whole.
bool TcxMaskEditRegExprExMode::PressBackspace()
{
    ResyncWithCaret();
    const int selStart = FEdit->GetSelStart(), selLength = FEdit->GetSelLength();
    size_t from, count;
    if (selLength > 0) {
        // The head ends on the unit boundary at or before the selection's
        // start, never inside the forced prefix; the selected units follow.
        from = FHead.size();
        // In "12-34" with "2-3" selected, the head is "1", the end 4 and the count 3. The tail "4"
        // fits, and RefeedTail then completes "14" to "14-". A selection wholly inside the forced
        // prefix gives a count of 0 and is refused.
        const size_t end = static_cast<size_t>(selStart + selLength);
        count = std::min(end > from ? end - from : 0, FTail.size());
        const std::u32string rest = FTail;
        FTail = rest.substr(count);
        if (count == 0 || !TailFits()) {
            FTail = rest;
            SignalError();
            return false;
        }
    } else {
        const size_t moved = UnitBack();
        if (moved == 0) {
            SignalError();
            return false;
        }
        // UnitBack put the unit at the front of the tail and already stepped the engine back, so
        // dropping it there completes the trial. If the rest does not fit, it is fed and added to
        // the head again.
        const std::u32string unit = FTail.substr(0, moved);
        FTail.erase(0, moved);
        if (!TailFits()) {
            for (char32_t c : unit) {
                char32_t fed = c;
                Feed(fed);
            }
            FHead += unit;
            SignalError();
            return false;
        }
        from = FHead.size();
        count = moved;
    }
    // The selection is set to the whole units worked out above, so that a single backspace
    // character removes them together.
    FEdit->SetOwnSelStart(static_cast<int>(from));
    FEdit->SetOwnSelLength(static_cast<int>(count));
    FEdit->SendOwnChar(VK_BACK);
    RefeedTail();
    return false;
}

bool TcxMaskEditRegExprExMode::PressDelete()
{
    if (FEdit->GetSelLength() > 0) return PressBackspace();
    ResyncWithCaret();
    // The literals of the forced prefix cannot be deleted, so a caret before its end refuses the
    // key.
    if (static_cast<size_t>(FEdit->GetSelStart()) < ForcedPrefix().size()) {
        SignalError();
        return false;
    }
    if (FTail.empty()) return false;
    const std::u32string head = FHead;
    if (!UnitForward()) {
        SignalError();
        return false;
    }
    // UnitForward is used only to measure the unit. Its steps are undone and the head restored,
    // while the unit stays out of the tail for the trial.
    const std::u32string unit = FHead.substr(head.size());
    const size_t count = unit.size();
    for (size_t i = 0; i < count; ++i) FRegExpr->StepBack();
    FHead = head;
    if (!TailFits()) {
        FTail = unit + FTail;
        SignalError();
        return false;
    }
    MoveCaretToHeadEnd();
    FEdit->SetOwnSelLength(static_cast<int>(count));
    FEdit->SendOwnChar(VK_BACK);
    RefeedTail();
    return false;
}

bool TcxMaskEditRegExprExMode::PressChar(char32_t& AKey)
{
    ResyncWithCaret();
    const int selStart = FEdit->GetSelStart(), selLength = FEdit->GetSelLength();
    size_t cut = 0;
    const std::u32string tail = FTail;
    if (selLength > 0) {
        const size_t from = FHead.size();
        const size_t end = static_cast<size_t>(selStart + selLength);
        cut = std::min(end > from ? end - from : 0, FTail.size());
        FTail.erase(0, cut);
    }
    char32_t key = AKey;
    if (!Feed(key)) {
        FTail = tail;
        SignalError();
        return false;
    }
    // The typed character brings its forced literals along: typing 2 after "1" gives the unit
    // "2-". They are fed too, so that the tail is tried after the whole unit.
    const std::u32string unit = key + ForcedHere();
    for (size_t i = 1; i < unit.size(); ++i) {
        char32_t l = unit[i];
        Feed(l);
    }
    if (!TailFits() && cut == 0) {
        // What follows the caret could not follow the new character.
        for (size_t i = 0; i < unit.size(); ++i) FRegExpr->StepBack();
        FTail = tail;
        SignalError();
        return false;
    }
    const size_t at = FHead.size();
    FHead += unit;
    FEdit->SetOwnSelStart(static_cast<int>(at));
    // Selecting the cut characters lets the first character sent replace them; with a cut of 0 the
    // unit is simply inserted.
    FEdit->SetOwnSelLength(static_cast<int>(cut));
    for (char32_t c : unit) FEdit->SendOwnChar(c);
    if (TailFits()) {
        RefeedTail();
    } else {
        // A replaced selection whose tail no longer fits: the text ends here.
        CutOffTail();
        FNeedResync = true;
    }
    return false;
}
