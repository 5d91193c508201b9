// The edit and memo controls: text, selection and caret in code points.
#include <algorithm>
#include <cstring>

#include "platform/controls/ControlsInternal.h"
#include "platform/controls/Forms.h"
#include "platform/controls/RichEdit.h"
#include "platform/controls/StdCtrls.h"
#include "platform/win/Input.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GdiFrames.h"
#include "platform/win/ScrollInfo.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Text.h"
#include "platform/win/Timer.h"

namespace {

// The undo step of a change that an undo took back: a redo runs it again.
constexpr int kRedoStep = -2;

using Span = TCustomEdit::TLineSpan;   // code points of the line and of its line break

// The lines of a text: CR LF, CR or LF end a line.
std::vector<Span> Spans(const std::u32string& s)
{
    // "ab\r\ncd" gives {0, 2, 2} and {4, 2, 0}: start, length and length of the break. A text that
    // ends in a break gets an empty line after it.
    std::vector<Span> out;
    int start = 0, n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            int brk = (s[i] == '\r' && i + 1 < n && s[i + 1] == '\n') ? 2 : 1;
            out.push_back({start, i - start, brk});
            // The loop's own ++i steps over the last character of the break, so only the LF of a
            // CR LF is skipped here.
            i += brk - 1;
            start = i + 1;
        }
    }
    // Pushed even for an empty text, so the result holds at least one line and callers may index
    // the first without a test.
    out.push_back({start, n - start, 0});
    return out;
}

// The end of a line wrapped at the edge is the start of the next one.
int LineOf(const std::vector<Span>& spans, int pos)
{
    // A break length of 0 on a line that is not the last marks a wrapped line. With lines {0, 6,
    // 0} and {6, 4, 0}, position 6 belongs to the second line, while position 10 stays on the
    // last.
    for (size_t l = 0; l < spans.size(); ++l) {
        int end = spans[l].start + spans[l].len;
        if (pos < end || (pos == end && (spans[l].brk != 0 || l + 1 == spans.size()))) return static_cast<int>(l);
    }
    // Reached only by a position past the end of the text, which counts as being on the last line.
    return static_cast<int>(spans.size()) - 1;
}

// Anything above the space that is not one of these four marks is part of a word, so hyphens,
// brackets and quotes are too. CR, LF and tab separate words, since they lie below the space.
bool IsWordChar(char32_t c) { return c > ' ' && c != '.' && c != ',' && c != ';' && c != ':'; }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetInitialBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
    SetCursor(crIBeam);
    // Without this style the control's name does not become its text.
    ControlStyle -= csSetCaption;
}

// The timer's callback holds this object's pointer, so the timer must be gone before the object
// is.
TCustomEdit::~TCustomEdit() { StopBlink(); }

void TCustomEdit::RestartBlink()
{
    // The blink starts anew with the caret shown, so that it stays visible while the user types or
    // moves it.
    FCaretOn = true;
    // A timer without a window gets a new id from each SetTimer, so the old one has to be killed
    // or both would toggle the caret.
    if (FBlinkTimer) KillTimer(nullptr, FBlinkTimer);
    FBlinkTimer = SetTimer(nullptr, 0, GetCaretBlinkTime(), [this](HWND, UINT, UINT_PTR, DWORD) {
        FCaretOn = !FCaretOn;
        Invalidate();
    });
    Invalidate();
}

void TCustomEdit::StopBlink()
{
    if (FBlinkTimer) KillTimer(nullptr, FBlinkTimer);
    // Zero also tells MoveCaret and ReplaceSelection that no blink is running, so that they don't
    // start one in a control without the focus.
    FBlinkTimer = 0;
    FCaretOn = true;
}

void TCustomEdit::WMSetFocus(TMessage& Message)
{
    TCustomControl::WMSetFocus(Message);
    // The system caret must exist before UpdateCaret, which places it only when it belongs to this
    // window. The bar the user sees is drawn by Paint, following FCaretOn.
    if (HandleAllocated()) CreateCaret(GetHandle(), 1, LineHeight());
    UpdateCaret();
    RestartBlink();
}

void TCustomEdit::WMKillFocus(TMessage& Message)
{
    StopBlink();
    // A thread has one caret, and another window may have made its own by now: only ours is
    // destroyed.
    if (HandleAllocated() && GetCaretWindow() == GetHandle()) DestroyCaret();
    Invalidate();
    TCustomControl::WMKillFocus(Message);
}

// Selection, anchor and caret are indexes into this string, not into the String that GetText
// returns. It is converted again at each call, so methods below keep a local copy.
std::u32string TCustomEdit::Text32() const { return ToCodePoints(GetText()); }

std::vector<std::u32string> TCustomEdit::Lines() const
{
    // These are the lines between real breaks. Lines wrapped at the edge come from LineSpans.
    std::u32string s = Text32();
    std::vector<std::u32string> out;
    for (const Span& sp : Spans(s)) out.push_back(s.substr(sp.start, sp.len));
    return out;
}

String TCustomEdit::Display(const std::u32string& s) const
{
    // One password character stands for each code point, so a position in the shown text is the
    // same position in the real one, and measuring works on either.
    if (FPasswordChar && !IsMultiLine()) return FromCodePoints(std::u32string(s.size(), FPasswordChar));
    return FromCodePoints(s);
}

String TCustomEdit::GetSelText() const
{
    // substr throws when the start lies past the end, so FSelStart has to stay within the text.
    // That is why the setters clamp it.
    return FromCodePoints(Text32().substr(FSelStart, FSelLength));
}

void TCustomEdit::SetSelStart(int Value)
{
    int n = static_cast<int>(Text32().size());
    Value = std::clamp(Value, 0, n);
    // Setting the start drops the selection: anchor and caret both move there.
    FSelStart = FAnchor = FCaret = Value;
    FSelLength = 0;
    UpdateCaret();
    Invalidate();
}

void TCustomEdit::SetSelLength(int Value)
{
    int n = static_cast<int>(Text32().size());
    // The length counts from FSelStart, so the start has to be set first. With 10 characters and a
    // start of 7, a length of 5 becomes 3.
    FSelLength = std::clamp(Value, 0, n - FSelStart);
    FAnchor = FSelStart;
    FCaret = FSelStart + FSelLength;
    UpdateCaret();
    Invalidate();
}

void TCustomEdit::SelectAll()
{
    // The order matters: SetSelStart resets the length to 0.
    SetSelStart(0);
    SetSelLength(static_cast<int>(Text32().size()));
}

// A change by the program: FMaxLength does not limit it, FModified stays as it is, and the undo
// step held so far is dropped.
void TCustomEdit::SetSelText(const String& Value) { ReplaceSelection(ToCodePoints(Value), false, ukNone); }

void TCustomEdit::ClearSelection()
{
    // With nothing selected, ReplaceSelection returns at once and leaves the undo step alone.
    if (!FReadOnly) ReplaceSelection(std::u32string(), false, ukStep);
}

void TCustomEdit::CopyToClipboard()
{
    // A password is never copied out.
    if (FSelLength > 0 && !FPasswordChar) Clipboard()->SetAsText(GetSelText());
}

void TCustomEdit::CutToClipboard()
{
    // CopyToClipboard refuses a password, so the cut must stop here too, or the text would be
    // deleted without having been copied.
    if (FReadOnly || FPasswordChar) return;
    CopyToClipboard();
    ClearSelection();
}

void TCustomEdit::PasteFromClipboard()
{
    if (FReadOnly || !Clipboard()->HasText()) return;
    InsertPasted(ToCodePoints(Clipboard()->GetAsText()));
}

void TCustomEdit::InsertPasted(std::u32string t)
{
    // The clipboard and the middle click both come through here. In a single-line edit
    // "one\r\ntwo" pastes as "one".
    if (!IsMultiLine()) {
        // One line only: what follows the first line break is left out.
        auto brk = t.find_first_of(U"\r\n");
        if (brk != std::u32string::npos) t.erase(brk);
    }
    ReplaceSelection(t, true, ukStep);
}

// 0 means no limit, and a negative value becomes 0. Text already longer is not cut; the limit
// applies when the user inserts.
void TCustomEdit::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

void TCustomEdit::SetPasswordChar(char32_t Value)
{
    if (FPasswordChar == Value) return;
    FPasswordChar = Value;
    Invalidate();
}

namespace {

DWORD StyleOf(TAlignment Alignment)
{
    return Alignment == taRightJustify ? ES_RIGHT : Alignment == taCenter ? ES_CENTER : ES_LEFT;
}

}  // namespace

void TCustomEdit::SetAlignment(TAlignment Value)
{
    if (FAlignment == Value) return;
    FAlignment = Value;
    // A live window gets the new style bits in place. Without a window nothing is lost, as
    // CreateParams takes the alignment from FAlignment.
    if (HandleAllocated()) {
        HWND h = GetHandle();
        // ES_LEFT is 0, so clearing the other two bits is enough to make the text left-aligned.
        DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & ~(ES_CENTER | ES_RIGHT);
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>(style | StyleOf(Value)));
    }
    // A line's left edge depends on the alignment, so the caret has to follow it.
    UpdateCaret();
    Invalidate();
}

void TCustomEdit::CreateWnd()
{
    TCustomControl::CreateWnd();
    // UpdateScrollBars does nothing without a window, so the bars get their ranges once there is
    // one.
    UpdateScrollBars();
}

void TCustomEdit::CreateParams(TCreateParams& Params)
{
    TCustomControl::CreateParams(Params);
    Params.Style |= StyleOf(FAlignment);
}

// The window's own style decides, so that a descendant's window style holds.
DWORD TCustomEdit::AlignStyle()
{
    DWORD align = HandleAllocated() ? static_cast<DWORD>(GetWindowLong(GetHandle(), GWL_STYLE)) & (ES_CENTER | ES_RIGHT)
                                    : StyleOf(FAlignment);
    // Read from the right, text that starts at the left edge starts at the right one.
    if (UseRightToLeftAlignment() && !(align & ES_CENTER)) align ^= ES_RIGHT;
    // The XOR above swaps the sides: left (0) becomes ES_RIGHT and ES_RIGHT becomes 0. Centred
    // text is the same from both sides and keeps its style.
    return align;
}

void TCustomEdit::SetMargins(WPARAM Which, int Left, int Right)
{
    if (Which == EC_USEFONTINFO) {
        // Margins from the font: a third of its average character width.
        TMeasureCanvas canvas(GetFont());
        TEXTMETRIC tm;
        GetTextMetrics(canvas.GetHandle(), &tm);
        // An average width of 7 gives 2 on each side. Which is then reduced to the two margin
        // bits, so that both tests below apply.
        Left = Right = static_cast<int>(tm.tmAveCharWidth) / 3;
        Which = EC_LEFTMARGIN | EC_RIGHTMARGIN;
    }
    // A margin whose bit is not set keeps its value.
    if (Which & EC_LEFTMARGIN) FLeftMargin = std::max(0, Left);
    if (Which & EC_RIGHTMARGIN) FRightMargin = std::max(0, Right);
    UpdateCaret();
    Invalidate();
}

void TCustomEdit::Undo()
{
    // One step is held, and undo and redo are the same swap: the present text and selection go
    // into the step while the held ones come back. Calling this twice restores the text it started
    // from.
    if (!FUndo.Held || FReadOnly) return;
    TUndoStep redo;
    redo.Held = true;
    // What an undo took back can be redone; redoing it makes a plain step again.
    redo.TypedEnd = FUndo.TypedEnd == kRedoStep ? -1 : kRedoStep;
    redo.Text = Text32();
    redo.SelStart = FSelStart;
    redo.SelLength = FSelLength;
    // The old text is moved out first, because the next lines overwrite FUndo with the step for
    // the way back.
    std::u32string text = std::move(FUndo.Text);
    int start = FUndo.SelStart, length = FUndo.SelLength;
    FUndo = std::move(redo);
    // While this is set, CMTextChanged leaves caret, view and undo step alone. Otherwise it would
    // take the SetText below for a change by the program and drop the step just stored. The guard
    // resets it even when a handler throws.
    FChanging = true;
    auto changed = guard::on_exit([this] { FChanging = false; });
    int n = static_cast<int>(text.size());
    // The selection is put back before SetText, so that an OnChange handler reads positions that
    // fit the new text.
    FSelStart = FAnchor = std::clamp(start, 0, n);
    FSelLength = std::clamp(length, 0, n - FSelStart);
    FCaret = FSelStart + FSelLength;
    FModified = true;
    SetText(FromCodePoints(text));
    UpdateCaret();
}

void TCustomEdit::ReplaceSelection(std::u32string Text, bool ByUser, TUndoKind Undo)
{
    // Typing, deleting, pasting and EM_REPLACESEL all end here. In order: convert the case, cut to
    // the limit, record the undo step, replace, then set the selection and tell of the change. The
    // case comes first so that the limit counts the characters that really go in.
    std::u32string s = Text32();
    if (CharCase == ecUpperCase) Text = ToCodePoints(AnsiUpperCase(FromCodePoints(Text)));
    if (CharCase == ecLowerCase) Text = ToCodePoints(AnsiLowerCase(FromCodePoints(Text)));
    if (ByUser && FMaxLength > 0) {
        // The selected characters will go, so they count as room. With a limit of 10, 8 characters
        // and 3 of them selected, 5 fit: a paste of 7 is cut to 5 with a beep. Text set by the
        // program may exceed the limit, which makes the room negative and leaves nothing to
        // insert.
        int room = FMaxLength - (static_cast<int>(s.size()) - FSelLength);
        if (room < static_cast<int>(Text.size())) {
            Text.resize(std::max(0, room));
            MessageBeep(0);
        }
    }
    // Nothing goes in and nothing goes out: the undo step survives and no change is reported.
    if (Text.empty() && FSelLength == 0) return;
    if (Undo == ukNone) {
        // The held step describes the text before this change; kept, an undo would throw this
        // change away as well.
        FUndo.Held = false;
    } else if (!(Undo == ukTyping && FUndo.Held && FSelLength == 0 && FUndo.TypedEnd == FSelStart)) {
        // Typed characters that run on form one step with the typing before them.
        FUndo.Held = true;
        // The whole text is kept as it was before the change, with its selection, so an undo needs
        // no knowledge of what the change was.
        FUndo.Text = s;
        FUndo.SelStart = FSelStart;
        FUndo.SelLength = FSelLength;
    }
    // Typing "a" at 3 sets this to 4. A "b" typed at 4 then matches, the older text stays held,
    // and one undo removes both. The value -1 equals no position, so after a paste or a deletion
    // the next typed character begins a new step.
    FUndo.TypedEnd = Undo == ukTyping ? FSelStart + static_cast<int>(Text.size()) : -1;
    s.replace(FSelStart, FSelLength, Text);
    int caret = FSelStart + static_cast<int>(Text.size());
    // Tells CMTextChanged that this change is the control's own, so that it does not send the
    // caret to the start or drop the step recorded above.
    FChanging = true;
    auto changed = guard::on_exit([this] { FChanging = false; });
    // The selection is where the new text left it before anyone hears of the change.
    FSelStart = FAnchor = FCaret = caret;
    FSelLength = 0;
    if (ByUser) FModified = true;
    // A running timer means the control has the focus; the caret then shows at once at its new
    // place.
    if (FBlinkTimer) RestartBlink();
    SetText(FromCodePoints(s));
    // CMTextChanged does not move the caret for the control's own changes, so it is done here,
    // once the new text can be measured.
    UpdateCaret();
}

TStrings* TCustomEdit::GetLines()
{
    // The list is made at the first call and then kept in step both ways: CMTextChanged refills it
    // from the text, and its OnChange writes the text. The control keeps ownership of it.
    if (!FLines) {
        FLines = std::make_unique<TStringList>();
        FLinesSyncing = true;
        for (const auto& l : Lines()) FLines->Add(FromCodePoints(l));
        // An empty text still splits into one empty line, but as a list it has none.
        if (GetText().empty()) FLines->Clear();
        FLinesSyncing = false;
        FLines->OnChange = [this](TObject*) {
            // A refill from the text also fires OnChange, and must not write the text back.
            if (FLinesSyncing) return;
            FLinesSyncing = true;
            auto Done = guard::on_exit([this] { FLinesSyncing = false; });
            String text;
            // Breaks go between lines only: "a" and "b" give "a\r\nb", with none at the end.
            for (int i = 0; i < FLines->GetCount(); ++i) text += (i ? "\r\n" : "") + FLines->Get(i);
            // FLinesSyncing keeps CMTextChanged from clearing the list whose change is being
            // handled. FChanging is not set, so this counts as text set by the program: the caret
            // goes to the start and the undo step is dropped.
            SetText(text);
        };
    }
    return FLines.get();
}

void TCustomEdit::CMTextChanged(TMessage& Message)
{
    // Skipped when the list itself caused the change, since it already holds these lines.
    if (FLines && !FLinesSyncing) {
        FLinesSyncing = true;
        auto Done = guard::on_exit([this] { FLinesSyncing = false; });
        FLines->Clear();
        if (!GetText().empty())
            for (const auto& l : Lines()) FLines->Add(FromCodePoints(l));
    }
    TCustomControl::CMTextChanged(Message);
    if (!FChanging) {
        // Text set by the program: the caret goes to the start, and the
        // user's last change can no longer be undone.
        FSelStart = FSelLength = FCaret = FAnchor = 0;
        FUndo.Held = false;
        ScrollView(0, 0);
        UpdateCaret();
        // ScrollView returns early when the view was already at the top, but the number of lines
        // may have changed all the same.
        UpdateScrollBars();
    }
    // Told last, so that OnChange sees caret, selection and undo step in their final state. It
    // fires for changes by the user and by the program alike.
    Change();
}

void TCustomEdit::CMFontChanged(TMessage& Message)
{
    TCustomControl::CMFontChanged(Message);
    Invalidate();
}

void TCustomEdit::Change()
{
    Invalidate();
    if (OnChange) OnChange(this);
}

void TCustomEdit::MoveCaret(int Pos, bool Extend)
{
    std::u32string s = Text32();
    int n = static_cast<int>(s.size());
    // Any value may come in, so callers can simply pass FCaret - 1 or FCaret + 1 at the ends of
    // the text.
    Pos = std::clamp(Pos, 0, n);
    // Never between the two characters of a CR LF.
    if (Pos > 0 && Pos < n && s[Pos - 1] == '\r' && s[Pos] == '\n') Pos += Pos > FCaret ? 1 : -1;
    // The test above needs the old caret to know the direction, so it is overwritten only now. In
    // "ab\r\ncd", going right from 2 asks for 3 and gets 4; going left from 4 asks for 3 and gets
    // 2.
    FCaret = Pos;
    if (FBlinkTimer) RestartBlink();
    // When extending, the anchor stays where the selection began.
    if (!Extend) FAnchor = Pos;
    // The caret may stand on either side of the anchor: anchor 8 and caret 3 give start 3 and
    // length 5.
    FSelStart = std::min(FAnchor, FCaret);
    FSelLength = std::abs(FCaret - FAnchor);
    UpdateCaret();
    Invalidate();
    // Text selected is offered to other programs, as the desktop has it; a password never is.
    if (Extend && FSelLength > 0 && !FPasswordChar) SetPrimarySelection(GetSelText());
}

int TCustomEdit::WordStart(const std::u32string& s, int pos, int dir) const
{
    int n = static_cast<int>(s.size());
    // To the right, the rest of the word and then the separators are skipped; to the left, the
    // separators and then the word. In "one, two" this goes from 1 to 5, and from 5 back to 0.
    // Line breaks are separators, so it crosses lines.
    if (dir > 0) {
        while (pos < n && IsWordChar(s[pos])) ++pos;
        while (pos < n && !IsWordChar(s[pos])) ++pos;
    } else {
        while (pos > 0 && !IsWordChar(s[pos - 1])) --pos;
        while (pos > 0 && IsWordChar(s[pos - 1])) --pos;
    }
    return pos;
}

int TCustomEdit::LineHeight()
{
    TMeasureCanvas canvas(GetFont());
    TEXTMETRIC tm;
    GetTextMetrics(canvas.GetHandle(), &tm);
    // VisibleRows and PosFromPoint divide by this, so it must not be 0.
    return std::max<int>(1, tm.tmHeight);
}

std::vector<Span> TCustomEdit::LineSpans(const std::u32string& Text)
{
    // These are the lines as shown, and painting, caret and scrolling count in them. Without word
    // wrap, or with no room to wrap in, they are the lines between real breaks.
    std::vector<Span> lines = Spans(Text);
    int width = TextWidth();
    if (!IsMultiLine() || !WordWrap || width <= 0) return lines;
    TMeasureCanvas canvas(GetFont());
    std::vector<Span> out;
    for (const Span& line : lines) {
        int start = line.start, end = line.start + line.len;
        for (;;) {
            String text = FromCodePoints(Text.substr(start, end - start));
            int fit = 0;
            SIZE size{};
            GetTextExtentExPoint(canvas.GetHandle(), text.c_str(), static_cast<int>(text.size()), width, &fit, nullptr,
                                 &size);
            if (fit >= end - start) {
                // The last piece of a line carries its real break, which may be 0 at the end of
                // the text.
                out.push_back({start, end - start, line.brk});
                break;
            }
            // After the last space that fits, so that words stay whole; a
            // word wider than the line is cut where the line ends.
            int cut = std::max(1, fit);
            // For "hello big world" with 8 characters fitting, the search back from "hello bi"
            // finds the space at index 5 and cuts at 6: "hello " stays and "big world" goes on to
            // the next round. When no space is found, the cut stays at fit.
            for (int i = fit; i > 0; --i)
                if (Text[start + i - 1] == ' ') {
                    cut = i;
                    break;
                }
            while (start + cut < end && Text[start + cut] == ' ') ++cut;   // spaces stay at the line's end
            // No break here: LineOf reads this 0 as a wrapped line, whose end belongs to the next
            // one.
            out.push_back({start, cut, 0});
            start += cut;
            // Spaces taken along may use up the rest of the line. This piece is then its last and
            // gets the break, rather than an empty line following it.
            if (start >= end) {
                out.back().brk = line.brk;
                break;
            }
        }
    }
    return out;
}

TPoint TCustomEdit::CaretPoint(int Pos)
{
    // The result mixes units: x is in pixels from the line's left edge, y is the index of the line
    // as shown. ClientPointOf turns both into client coordinates.
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    int line = IsMultiLine() ? LineOf(spans, Pos) : 0;
    TMeasureCanvas canvas(GetFont());
    const Span& sp = spans[line];
    if (UseRightToLeftReading()) {
        // The runs of a line read from the right are reordered: the caret
        // stands where the layout puts the boundary, not after a prefix.
        const std::vector<int> xs = TextCaretPositions(canvas.GetHandle(), Display(s.substr(sp.start, sp.len)), true);
        return Point(xs[std::clamp(Pos - sp.start, 0, static_cast<int>(xs.size()) - 1)], line);
    }
    SIZE size{};
    // The width of what stands before the caret, measured as displayed, so that a password's caret
    // follows the password characters.
    String before = Display(s.substr(sp.start, Pos - sp.start));
    GetTextExtentPoint32(canvas.GetHandle(), before, &size);
    return Point(size.cx, line);
}

int TCustomEdit::LineWidth(const std::u32string& Line)
{
    TMeasureCanvas canvas(GetFont());
    if (UseRightToLeftReading()) {
        const std::vector<int> xs = TextCaretPositions(canvas.GetHandle(), Display(Line), true);
        // With reordered runs the last boundary in the text need not be the rightmost, so the
        // widest one is taken.
        return *std::max_element(xs.begin(), xs.end());
    }
    SIZE size{};
    GetTextExtentPoint32(canvas.GetHandle(), Display(Line), &size);
    return size.cx;
}

int TCustomEdit::TextWidth()
{
    // With a client width of 121, an inset of 2 and margins of 3 each, 111 remain. A window
    // narrower than its borders and margins gives 0, for which LineSpans does not wrap.
    return std::max(0, static_cast<int>(GetClientRect().right) - 2 * BorderInset() - FLeftMargin - FRightMargin);
}

int TCustomEdit::LineLeft(const std::u32string& Line)
{
    // Scrolling to the right moves the text to the left, hence the minus.
    int left = BorderInset() + FLeftMargin - FScrollX;
    DWORD align = AlignStyle();
    if (align == ES_LEFT) return left;
    // A line wider than the room starts at the left margin and scrolls.
    int room = TextWidth() - LineWidth(Line);
    if (room <= 0) return left;
    // With 40 pixels to spare, a right-aligned line starts 40 further on and a centred one 20.
    return left + (align & ES_RIGHT ? room : room / 2);
}

TPoint TCustomEdit::ClientPointOf(int Pos)
{
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    TPoint p = CaretPoint(Pos);
    const Span& sp = spans[p.y];
    // The inset plus 1 is the top of the first row; Paint, PosFromPoint and VisibleRows count with
    // the same offset, so they have to change together. Lines above FTopLine get a negative
    // distance.
    return Point(LineLeft(s.substr(sp.start, sp.len)) + p.x, BorderInset() + 1 + (p.y - FTopLine) * LineHeight());
}

void TCustomEdit::ScrollCaretIntoView()
{
    TPoint caret = CaretPoint(FCaret);
    int top = FTopLine, x = FScrollX;
    // A single line is scrolled sideways only, a memo up and down only.
    if (!IsMultiLine()) {
        // With room for 100, a caret at 130 and no scrolling yet, x becomes 31 and the caret shows
        // at 99, the last pixel inside. Text that fits as a whole goes back to 0.
        int avail = TextWidth();
        if (LineWidth(Text32()) <= avail) x = 0;
        else if (caret.x - x > avail) x = caret.x - avail + 1;
        if (caret.x < x) x = caret.x;
    } else {
        int rows = VisibleRows();
        if (caret.y < top) top = caret.y;
        if (caret.y >= top + rows) top = caret.y - rows + 1;
    }
    ScrollView(top, x);
}

int TCustomEdit::VisibleRows()
{
    // Only whole rows count. A client height of 89 with an inset of 2 and lines of 16 gives 83 /
    // 16 = 5. A window too low for one row still counts as one, so that scrolling has a size to
    // work with.
    return std::max(1, (static_cast<int>(GetClientRect().bottom) - 2 * (BorderInset() + 1)) / LineHeight());
}

void TCustomEdit::ScrollView(int TopLine, int ScrollX)
{
    int lines = static_cast<int>(LineSpans(Text32()).size());
    // The view stops where the last line shows at the bottom.
    TopLine = IsMultiLine() ? std::clamp(TopLine, 0, std::max(0, lines - VisibleRows())) : 0;
    ScrollX = std::max(0, ScrollX);
    bool vertical = TopLine != FTopLine, horizontal = ScrollX != FScrollX;
    // Paint comes here through UpdateCaret. Without this return each painting would invalidate the
    // control again, and the parent would be told of scrolling that did not happen.
    if (!vertical && !horizontal) return;
    FTopLine = TopLine;
    FScrollX = ScrollX;
    Invalidate();
    UpdateScrollBars();
    // The offsets are kept even without a window; only the notices to the parent need one.
    if (!HandleAllocated()) return;
    if (vertical) controlsimpl::NotifyParent(this, EN_VSCROLL);
    if (horizontal) controlsimpl::NotifyParent(this, EN_HSCROLL);
}

// A memo's scroll bars, as ScrollBars asks for them, show the lines and the
// widths it can scroll through and where the view stands.
void TCustomEdit::UpdateScrollBars()
{
    if (!IsMultiLine() || !HandleAllocated()) return;
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    if (ScrollBars == ssVertical || ScrollBars == ssBoth) {
        SCROLLINFO si;
        // SIF_DISABLENOSCROLL greys a bar with nothing to scroll instead of hiding it, so the
        // client width, and with it the word wrap, does not jump.
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        // The range includes its last value. For 20 lines and 5 rows, nMax is 19 and the thumb
        // gets to 19 - 5 + 1 = 15, the same limit ScrollView sets.
        si.nMax = static_cast<int>(spans.size()) - 1;
        si.nPage = static_cast<UINT>(VisibleRows());
        si.nPos = FTopLine;
        SetScrollInfo(GetHandle(), SB_VERT, &si, true);
    }
    // With word wrap the lines are cut to the width, so there is nothing to scroll across.
    if ((ScrollBars == ssHorizontal || ScrollBars == ssBoth) && !WordWrap) {
        TMeasureCanvas canvas(GetFont());
        int widest = 0;
        for (const Span& sp : spans) {
            SIZE size{};
            GetTextExtentPoint32(canvas.GetHandle(), Display(s.substr(sp.start, sp.len)), &size);
            widest = std::max<int>(widest, size.cx);
        }
        SCROLLINFO si;
        si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        si.nMax = widest;
        si.nPage = static_cast<UINT>(TextWidth());
        si.nPos = FScrollX;
        SetScrollInfo(GetHandle(), SB_HORZ, &si, true);
    }
}

void TCustomEdit::WMScroll(TMessage& Message, int Bar)
{
    bool vertical = Bar == SB_VERT;
    int pos = vertical ? FTopLine : FScrollX;
    // Vertical positions count lines, horizontal ones pixels; a step across is half a line's
    // height.
    int line = vertical ? 1 : std::max(1, LineHeight() / 2);
    // A page keeps one step of the old view in sight, so that the reader doesn't lose the place.
    int page = vertical ? std::max(1, VisibleRows() - 1) : std::max(1, TextWidth() - line);
    int count = vertical ? static_cast<int>(LineSpans(Text32()).size()) : 0x3FFF;
    switch (LOWORD(Message.WParam)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = static_cast<short>(HIWORD(Message.WParam)); break;
    case SB_TOP: pos = 0; break;
    // The line count lies past the last allowed first line; ScrollView pulls it back to the last
    // full page.
    case SB_BOTTOM: pos = count; break;
    default: return;
    }
    // The offset of the other direction is passed on unchanged.
    if (vertical) ScrollView(pos, FScrollX);
    else ScrollView(FTopLine, pos);
}

void TCustomEdit::UpdateCaret()
{
    // The view comes first, as the caret's place in the window depends on it. It scrolls even
    // without the focus; the system caret is moved only when it is this window's.
    ScrollCaretIntoView();
    if (!HandleAllocated() || GetCaretWindow() != GetHandle()) return;
    TPoint p = ClientPointOf(FCaret);
    SetCaretPos(p.x, p.y);
}

int TCustomEdit::PosFromPoint(int X, int Y)
{
    // The reverse of ClientPointOf. A point above or below the text takes the nearest line, and
    // one to the side takes that line's start or end.
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    int line = 0;
    if (IsMultiLine())
        line = std::clamp(FTopLine + (Y - BorderInset() - 1) / LineHeight(), 0, static_cast<int>(spans.size()) - 1);
    const Span& sp = spans[line];
    std::u32string chars = s.substr(sp.start, sp.len);
    String text = Display(chars);
    int x = X - LineLeft(chars);
    TMeasureCanvas canvas(GetFont());
    if (UseRightToLeftReading()) return sp.start + TextCaretAt(canvas.GetHandle(), text, true, x);
    if (sp.len == 0 || x <= 0) return sp.start;
    // dx[i] will hold the width of the line up to and including character i; the huge limit in the
    // call makes all of them count as fitting.
    std::vector<int> dx(sp.len);
    int fit = 0;
    SIZE size{};
    GetTextExtentExPoint(canvas.GetHandle(), text.c_str(), static_cast<int>(text.size()), 0x7FFFFFFF, &fit, dx.data(),
                         &size);
    // The nearest boundary between characters.
    for (int i = 0; i < sp.len; ++i) {
        int left = i == 0 ? 0 : dx[i - 1];
        // With widths {10, 18} the halves lie at 5 and 14: x = 4 gives the place before the first
        // character, x = 12 the one between the two, and x = 15 the end.
        if (x < (left + dx[i]) / 2) return sp.start + i;
    }
    return sp.start + sp.len;
}

// A line read from the right is drawn whole, its runs reordered; the
// selected characters [a, b) may show as several pieces, each highlighted
// and drawn again in the highlight's text colour.
void TCustomEdit::PaintLineFromRight(HDC dc, const String& Text, int X, int Y, int a, int b, COLORREF TextColor)
{
    // The old alignment is kept and put back at the end, as the device context is shared with the
    // rest of Paint.
    const UINT align = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_RTLREADING);
    SetTextColor(dc, TextColor);
    ::TextOut(dc, X, Y, Text);
    const int lh = LineHeight();
    for (auto [left, right] : TextRangePieces(dc, Text, true, a, b)) {
        RECT sel = Rect(X + left, Y, X + right, Y + lh);
        HBRUSH hb = CreateSolidBrush(ColorToRGB(clHighlight));
        FillRect(dc, &sel, hb);
        DeleteObject(hb);
        const int saved = SaveDC(dc);
        // The whole line is drawn again but only this piece of it shows. Drawing the selected
        // characters alone could shape and order them otherwise than within the line.
        IntersectClipRect(dc, sel.left, sel.top, sel.right, sel.bottom);
        SetTextColor(dc, ColorToRGB(clHighlightText));
        ::TextOut(dc, X, Y, Text);
        RestoreDC(dc, saved);
    }
    SetTextAlign(dc, align);
}

void TCustomEdit::Paint()
{
    TCanvas* c = GetCanvas();
    RECT r = GetClientRect();
    // A rich edit paints in the colours it was given.
    TEditPaintColors colors{GetColor(), GetEnabled() ? GetFont()->GetColor() : clGrayText, GetEnabled()};
    // The receiver changes the colours in place, through a pointer that is good for this call
    // only. When nobody answers, the control's own colours stand.
    Perform(CM_EDITPAINTCOLORS, 0, reinterpret_cast<LPARAM>(&colors));
    c->GetBrush()->SetColor(colors.Background);
    c->FillRect(r);
    if (BorderStyle != bsNone) DrawEdge(c->GetHandle(), &r, EDGE_SUNKEN, BF_RECT);
    c->SetFont(GetFont());
    HDC dc = c->GetHandle();
    int lh = LineHeight();
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    // A single-line edit shows its first line, even when the program has set a text with breaks.
    if (!IsMultiLine()) spans.resize(1);
    bool focused = Focused();
    bool showSel = FSelLength > 0 && (focused || !HideSelection);
    // This may scroll, so it has to come before the loop below reads FTopLine and FScrollX.
    UpdateCaret();
    TPoint caret = ClientPointOf(FCaret);
    int border = BorderInset();
    int saved = SaveDC(dc);
    // Keeps scrolled text off the border. The RestoreDC at the end takes back this clipping along
    // with the background mode and the text colour.
    IntersectClipRect(dc, border, border, r.right - border, r.bottom - border);
    SetBkMode(dc, TRANSPARENT);
    COLORREF textColor = ColorToRGB(colors.Text);
    for (int l = FTopLine; l < static_cast<int>(spans.size()); ++l) {
        int y = border + 1 + (l - FTopLine) * lh;
        if (y > r.bottom) break;
        const Span& sp = spans[l];
        // The selection is cut to this line and counted from its start. For a line at 10 with 5
        // characters and a selection from 12 to 20, a is 2 and b is 5. On a line outside the
        // selection a and b are equal.
        int a = std::clamp(FSelStart - sp.start, 0, sp.len), b = std::clamp(FSelStart + FSelLength - sp.start, 0, sp.len);
        // The whole line then falls into the first part and is drawn in the plain colour.
        if (!showSel) a = b = sp.len;
        const std::u32string parts[3] = {s.substr(sp.start, a), s.substr(sp.start + a, b - a),
                                         s.substr(sp.start + b, sp.len - b)};
        int x = LineLeft(s.substr(sp.start, sp.len));
        if (UseRightToLeftReading()) {
            PaintLineFromRight(dc, Display(s.substr(sp.start, sp.len)), x, y, a, b, textColor);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (parts[k].empty()) continue;
            String text = Display(parts[k]);
            SIZE size{};
            GetTextExtentPoint32(dc, text, &size);
            // The middle part is the selected one.
            if (k == 1) {
                RECT sel = Rect(x, y, x + size.cx, y + lh);
                HBRUSH hb = CreateSolidBrush(ColorToRGB(clHighlight));
                FillRect(dc, &sel, hb);
                DeleteObject(hb);
                SetTextColor(dc, ColorToRGB(clHighlightText));
            } else {
                SetTextColor(dc, textColor);
            }
            ::TextOut(dc, x, y, text);
            x += size.cx;
        }
    }
    // A read-only edit shows no caret, though it still has one that the keys move.
    if (focused && !FReadOnly && FCaretOn) {
        RECT cr = Rect(caret.x, caret.y, caret.x + 1, caret.y + lh);
        HBRUSH hb = CreateSolidBrush(textColor);
        FillRect(dc, &cr, hb);
        DeleteObject(hb);
    }
    RestoreDC(dc, saved);
}

void TCustomEdit::WMGetDlgCode(TMessage& Message)
{
    // Asks a dialog for characters and arrow keys, which it would otherwise use to move between
    // controls.
    Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    if (IsMultiLine()) {
        // With all keys wanted, Enter reaches KeyPress instead of pressing the dialog's default
        // button.
        if (WantReturns) Message.Result |= DLGC_WANTALLKEYS;
        if (WantTabs) Message.Result |= DLGC_WANTTAB;
    }
}

void TCustomEdit::DoEnter()
{
    // When the control holds the mouse capture, the click decides where caret and selection go.
    if (AutoSelect && !IsMultiLine() && !(GetCaptureControl() == this)) SelectAll();
    Invalidate();
    TCustomControl::DoEnter();
}

void TCustomEdit::KeyDown(WORD& Key, TShiftState Shift)
{
    TCustomControl::KeyDown(Key, Shift);
    // The inherited method runs the handlers first, and one that sets the key to 0 has used it up.
    if (Key == 0) return;
    bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    std::u32string s = Text32();
    auto spans = LineSpans(s);
    int line = LineOf(spans, FCaret);
    bool handled = true;
    switch (Key) {
    // With a selection and no Shift, the arrow keys only drop it: for 3 to 7, Left goes to 3 and
    // Right to 7.
    case VK_LEFT: MoveCaret(ctrl ? WordStart(s, FCaret, -1) : (!shift && FSelLength ? FSelStart : FCaret - 1), shift); break;
    case VK_RIGHT:
        MoveCaret(ctrl ? WordStart(s, FCaret, 1) : (!shift && FSelLength ? FSelStart + FSelLength : FCaret + 1), shift);
        break;
    // Home and End go by the lines as shown, so in a wrapped paragraph they stay within the row.
    case VK_HOME: MoveCaret(ctrl ? 0 : spans[line].start, shift); break;
    case VK_END: MoveCaret(ctrl ? static_cast<int>(s.size()) : spans[line].start + spans[line].len, shift); break;
    case VK_UP:
    case VK_DOWN: {
        if (!IsMultiLine()) break;
        int to = line + (Key == VK_UP ? -1 : 1);
        if (to < 0 || to >= static_cast<int>(spans.size())) break;
        // The column counts characters, not pixels. From column 8 to a line of 3 characters the
        // caret lands at that line's end.
        int col = FCaret - spans[line].start;
        MoveCaret(spans[to].start + std::min(col, spans[to].len), shift);
        break;
    }
    case VK_DELETE:
        if (FReadOnly) break;
        if (shift) CutToClipboard();
        else if (FSelLength) ReplaceSelection(std::u32string(), true, ukStep);
        else if (FCaret < static_cast<int>(s.size())) {
            // A CR LF goes as one, so that no half of a break is left behind.
            int n = (s[FCaret] == '\r' && FCaret + 1 < static_cast<int>(s.size()) && s[FCaret + 1] == '\n') ? 2 : 1;
            // The character is selected first, so deleting takes the same path as deleting a
            // selection, and an undo brings it back selected.
            FSelStart = FCaret;
            FSelLength = n;
            ReplaceSelection(std::u32string(), true, ukStep);
        }
        break;
    case VK_BACK:
        // Alt+Backspace undoes; Backspace alone comes as a character.
        if (Shift.Contains(ssAlt)) Undo();
        else handled = false;
        break;
    case VK_INSERT:
        if (ctrl) CopyToClipboard();
        else if (shift) PasteFromClipboard();
        break;
    default:
        handled = false;
        if (ctrl) {
            handled = true;
            // Key codes of letters are the capitals, with or without Shift.
            switch (Key) {
            case 'A': SelectAll(); break;
            case 'C': CopyToClipboard(); break;
            case 'X': CutToClipboard(); break;
            case 'V': PasteFromClipboard(); break;
            case 'Z': Undo(); break;
            default: handled = false; break;
            }
        }
        break;
    }
    // 0 tells the caller that the key is used up. That holds too for keys that found nothing to
    // do, such as Up on the first line.
    if (handled) Key = 0;
}

void TCustomEdit::KeyPress(char32_t& Key)
{
    TCustomControl::KeyPress(Key);
    if (Key == 0) return;
    if (Key == '\b') {
        if (!FReadOnly) {
            if (FSelLength) {
                ReplaceSelection(std::u32string(), true, ukStep);
            } else if (FCaret > 0) {
                std::u32string s = Text32();
                // Like Delete, only backwards: in "ab\r\n" with the caret at 4, both characters of
                // the break go and the caret lands at 2.
                int n = (FCaret >= 2 && s[FCaret - 1] == '\n' && s[FCaret - 2] == '\r') ? 2 : 1;
                FSelStart = FCaret - n;
                FSelLength = n;
                ReplaceSelection(std::u32string(), true, ukStep);
            }
        }
    } else if (Key == '\r') {
        // A single line has no room for a line break: the user hears so.
        if (!IsMultiLine()) MessageBeep(0);
        else if (WantReturns && !FReadOnly) ReplaceSelection(U"\r\n", true, ukTyping);
    } else if (Key == '\n' && IsMultiLine()) {
        // Ctrl+Enter: a line break even where Enter belongs to the dialog.
        if (!FReadOnly) ReplaceSelection(U"\r\n", true, ukTyping);
    } else if (Key == '\t') {
        // A tab that is not wanted is still used up, without changing the text.
        if (IsMultiLine() && WantTabs && !FReadOnly) ReplaceSelection(U"\t", true, ukTyping);
    } else if (Key >= 32 && Key != 127) {
        // Space and everything above it except 127 is text. The key is a whole code point, so one
        // press adds one position.
        if (!FReadOnly) ReplaceSelection(std::u32string(1, Key), true, ukTyping);
    } else {
        return;   // other control characters: Ctrl+letters went through KeyDown
    }
    Key = 0;
}

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        // The focus comes first: entering may select all the text, and the caret set after it puts
        // that right.
        if (CanFocus() && !Focused()) SetFocus();
        if (Shift.Contains(ssDouble)) {
            std::u32string s = Text32();
            int p = PosFromPoint(X, Y);
            // One step to the right before searching left, so that a click at a word's first
            // boundary finds this word and not the one before. In "one two" at 4, the search
            // starts at 5 and ends at 4.
            FAnchor = WordStart(s, std::min(p + 1, static_cast<int>(s.size())), -1);
            // Runs to the start of the next word, so the space after the word is selected with it.
            MoveCaret(WordStart(s, FAnchor, 1), true);
        } else {
            MoveCaret(PosFromPoint(X, Y), Shift.Contains(ssShift));
        }
    } else if (Button == mbMiddle && !FReadOnly) {
        // A middle click pastes the primary selection where it is clicked.
        String selected;
        if (GetPrimarySelection(&selected)) {
            if (CanFocus() && !Focused()) SetFocus();
            // Drops any selection, so that the paste inserts at the click and replaces nothing.
            MoveCaret(PosFromPoint(X, Y), false);
            InsertPasted(ToCodePoints(selected));
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    // Only a drag that holds the capture here extends the selection; moving in with the button
    // already down does not.
    if (Shift.Contains(ssLeft) && GetCaptureControl() == this) MoveCaret(PosFromPoint(X, Y), true);
    TCustomControl::MouseMove(Shift, X, Y);
}

void TCustomEdit::Dispatch(TMessage& M)
{
    switch (M.Msg) {
    case EM_GETSEL:
        if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = static_cast<DWORD>(FSelStart);
        if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = static_cast<DWORD>(FSelStart + FSelLength);
        // The packed result has 16 bits for each end; the two pointers above get the full values.
        M.Result = MAKELPARAM(FSelStart, FSelStart + FSelLength);
        return;
    case EM_SETSEL: {
        int n = static_cast<int>(Text32().size());
        int a = static_cast<int>(static_cast<intptr_t>(M.WParam)), b = static_cast<int>(M.LParam);
        if (a < 0) {
            MoveCaret(FCaret, false);   // -1: no selection
            return;
        }
        // A negative end means the end of the text, so 0 and -1 select everything.
        if (b < 0 || b > n) b = n;
        // With the anchor set first, MoveCaret does the rest. A start of 8 and an end of 3 select
        // 3 to 8 with the caret at 3.
        FAnchor = std::clamp(a, 0, n);
        MoveCaret(b, true);
        return;
    }
    case EM_REPLACESEL:
        // A nonzero WParam asks for an undoable change, and it is treated as one by the user: the
        // limit applies and the text counts as modified.
        ReplaceSelection(ToCodePoints(reinterpret_cast<const char*>(M.LParam)), M.WParam != 0,
                         M.WParam ? ukStep : ukNone);
        return;
    case EM_CANUNDO: M.Result = CanUndo(); return;
    case EM_UNDO:
    case WM_UNDO:
        M.Result = CanUndo() && !FReadOnly;
        Undo();
        return;
    case EM_EMPTYUNDOBUFFER: ClearUndo(); return;
    case EM_CANREDO: M.Result = FUndo.Held && FUndo.TypedEnd == kRedoStep; return;
    case EM_REDO:
        M.Result = FUndo.Held && FUndo.TypedEnd == kRedoStep && !FReadOnly;
        // Undo would also take back a plain step, so it runs only when the held step is one to
        // redo.
        if (M.Result) Undo();
        return;
    case EM_EXGETSEL:
        if (auto* r = reinterpret_cast<CHARRANGE*>(M.LParam)) {
            r->cpMin = FSelStart;
            r->cpMax = FSelStart + FSelLength;
        }
        return;
    case EM_EXSETSEL: {
        const auto* r = reinterpret_cast<const CHARRANGE*>(M.LParam);
        if (!r) return;
        const int n = static_cast<int>(Text32().size());
        // 0 to -1 is the whole text. Any other negative start only drops the selection, and a
        // negative end means the text's end.
        if (r->cpMin == 0 && r->cpMax == -1) {
            FAnchor = 0;
            MoveCaret(n, true);
        } else if (r->cpMin < 0) {
            MoveCaret(FCaret, false);
        } else {
            FAnchor = std::clamp<int>(r->cpMin, 0, n);
            MoveCaret(r->cpMax < 0 ? n : std::clamp<int>(r->cpMax, 0, n), true);
        }
        M.Result = FSelStart + FSelLength;
        return;
    }
    case EM_GETSELTEXT: {
        // The caller's buffer holds the selection and a NUL: sized from the
        // window's text length in bytes (WM_GETTEXTLENGTH) it always does.
        const String selected = GetSelText();
        if (auto* buffer = reinterpret_cast<char*>(M.LParam)) {
            std::memcpy(buffer, selected.data(), selected.size());
            buffer[selected.size()] = '\0';
        }
        // The length in bytes, without the NUL.
        M.Result = static_cast<LRESULT>(selected.size());
        return;
    }
    case EM_CANPASTE: M.Result = !FReadOnly && Clipboard()->HasText(); return;
    case EM_EXLIMITTEXT: SetMaxLength(static_cast<int>(M.LParam)); return;
    case EM_GETTEXTLENGTHEX: M.Result = static_cast<LRESULT>(Text32().size()); return;
    case EM_SETMARGINS: SetMargins(M.WParam, LOWORD(M.LParam), HIWORD(M.LParam)); return;
    case EM_GETMARGINS: M.Result = MAKELPARAM(FLeftMargin, FRightMargin); return;
    case EM_POSFROMCHAR: {
        // Past the last character there is no place; scrolled-out characters
        // have negative coordinates.
        int index = static_cast<int>(M.WParam);
        if (index < 0 || index >= static_cast<int>(Text32().size())) {
            M.Result = -1;
            return;
        }
        TPoint p = ClientPointOf(index);
        // The cast through DWORD clears the upper half of a 64-bit result, which keeps a place
        // with negative coordinates apart from the -1 above in all but the lower bits.
        M.Result = static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(p.x, p.y)));
        return;
    }
    case EM_CHARFROMPOS: {
        int index = PosFromPoint(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam));
        int line = IsMultiLine() ? LineOf(LineSpans(Text32()), index) : 0;
        M.Result = static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(index, line)));
        return;
    }
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(M.WParam)); return;
    case EM_SETREADONLY: FReadOnly = M.WParam != 0; M.Result = 1; return;
    case EM_GETMODIFY: M.Result = FModified; return;
    case EM_SETMODIFY: FModified = M.WParam != 0; return;
    case EM_GETLINECOUNT: M.Result = static_cast<LRESULT>(LineSpans(Text32()).size()); return;
    case EM_LINEINDEX: {
        // -1: the caret's line; a line past the last has no first character.
        auto spans = LineSpans(Text32());
        int line = static_cast<int>(static_cast<intptr_t>(M.WParam));
        if (line < 0) line = LineOf(spans, FCaret);
        M.Result = line < static_cast<int>(spans.size()) ? spans[line].start : -1;
        return;
    }
    case EM_LINEFROMCHAR: {
        // -1: the line of the selection's start, or of the caret.
        int index = static_cast<int>(static_cast<intptr_t>(M.WParam));
        if (index < 0) index = FSelLength ? FSelStart : FCaret;
        M.Result = IsMultiLine() ? LineOf(LineSpans(Text32()), index) : 0;
        return;
    }
    case EM_GETFIRSTVISIBLELINE:
        // A single-line edit answers its first visible character.
        M.Result = IsMultiLine() ? FTopLine : FScrollX ? PosFromPoint(BorderInset() + FLeftMargin, 1) : 0;
        return;
    case EM_LINESCROLL: {
        // Characters across (a memo without word wrap) and lines down.
        if (!IsMultiLine()) return;
        int across = WordWrap ? 0 : static_cast<int>(static_cast<intptr_t>(M.WParam));
        TMeasureCanvas canvas(GetFont());
        TEXTMETRIC tm;
        GetTextMetrics(canvas.GetHandle(), &tm);
        // Both distances are relative to the present view, and ScrollView keeps the line within
        // its range.
        ScrollView(FTopLine + static_cast<int>(M.LParam), FScrollX + across * tm.tmAveCharWidth);
        M.Result = 1;
        return;
    }
    case WM_VSCROLL: WMScroll(M, SB_VERT); return;
    case WM_HSCROLL: WMScroll(M, SB_HORZ); return;
    case WM_COPY: CopyToClipboard(); return;
    case WM_CUT: CutToClipboard(); return;
    case WM_PASTE: PasteFromClipboard(); return;
    case WM_CLEAR: ClearSelection(); return;
    case WM_KILLFOCUS:
        TCustomControl::Dispatch(M);
        // Paint asks Focused() about the selection and the caret, so the control is painted again
        // after the loss of the focus has been handled.
        Invalidate();
        return;
    default: TCustomControl::Dispatch(M);
    }
}

// ---- TCustomMemo ------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner)
{
    SetInitialBounds(0, 0, 185, 89);
    AutoSelect = false;
    // Lines are wrapped by LineSpans from the start, and UpdateScrollBars leaves the horizontal
    // bar alone until this is turned off.
    WordWrap = true;
}

TCustomMemo::~TCustomMemo() = default;

