/*
 * Compiles a regular expression into a graph of states and follows a text through it one character
 * at a time, so that partial input can be judged as it grows. Compile runs the lexer, then the
 * parser, which builds a tree of items owning the states, and CreateAutomaton links those states.
 * FCurrent is the set of states the text so far may have reached, and FHistory stacks the earlier
 * sets: Advance pushes, StepBack pops. With auto-completion, characters the pattern forces are
 * added and taken back through two callbacks. Stepping or asking about the position throws until a
 * Compile has succeeded.
 */
#include "ui/editors/text/cxRegExpr.h"

#include <algorithm>

#include "platform/classes/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "ui/foundation/cxLocalizer.h"

namespace {

// Message texts, before the localizer.
constexpr const char* cxSRegExprNotAssignedSourceStream = "此源流没有被赋值";
constexpr const char* cxSRegExprEmptySourceStream = "此源流是空的";
constexpr const char* cxSRegExprMissing = "缺少 '%s'";
constexpr const char* cxSRegExprUnnecessary = "不必要的 '%s'";
constexpr const char* cxSRegExprIncorrectSpace = "在 '\\' 后不能出现空格字符";
constexpr const char* cxSRegExprHexNumberExpected0 = "期待十六进制数";
constexpr const char* cxSRegExprHexNumberExpected = "期待十六进制数而不是'%s'";
constexpr const char* cxSRegExprNotSupportQuantifier = "不合规定的量词 '%s'";
constexpr const char* cxSRegExprIllegalSymbol = "不合规定的 '%s'";
constexpr const char* cxSRegExprEmptyAlternative = "二中择一不能为空";
constexpr const char* cxSRegExprEmptyBlock = "此块应该为空";
constexpr const char* cxSRegExprCantUseStar = "符号 '*' 不能应用到这";
constexpr const char* cxSRegExprCantUsePlus = "符号 '+' 不能应用到这";
constexpr const char* cxSRegExprIncorrectParameterQuantifier = "错误的参数";
constexpr const char* cxSRegExprCantUseParameterQuantifier = "此参数不能应用在此处";
constexpr const char* cxSRegExprIllegalIntegerValue = "不合法的整数值";
constexpr const char* cxSRegExprTooBigReferenceNumber = "引用数太大";
constexpr const char* cxSRegExprCantCreateEmptyEnum = "不能创建空的枚举值";
constexpr const char* cxSRegExprSubrangeOrder = "子串的开始字符位置不能超出结束字符位置";
constexpr const char* cxSRegExprTooComplex = "规则表达式太复杂";
constexpr const char* cxSRegExprNotCompiled = "规则表达式不能编译";
constexpr const char* cxSRegExprLine = "行";
constexpr const char* cxSRegExprChar = "字符";

String Text(const char* S) { return GetLocalizedString(S); }

// Fills the first %s of the localized text with Arg; a translation without that mark is returned
// as it is.
String Text(const char* S, const String& Arg)
{
    String t = GetLocalizedString(S);
    auto at = t.find("%s");
    if (at != String::npos) t.replace(at, 2, Arg);
    return t;
}

String Str(char32_t C) { return CodePointToString(C); }

// Code point 0 counts as a space too. The lexer skips these characters outside quotes and \s tests
// for the same ones, so a change here alters both.
bool IsSpaceChar(char32_t C) { return C == ' ' || C == 0 || C == '\t' || C == '\n' || C == '\f' || C == '\r'; }

char32_t Upper(char32_t C)
{
    if (C < 0x80) return (C >= 'a' && C <= 'z') ? C - 32 : C;
    std::u32string u = ToCodePoints(AnsiUpperCase(CodePointToString(C)));
    // An uppercase form of several code points cannot stand for one character, so C is kept.
    return u.size() == 1 ? u[0] : C;
}

}  // namespace

String TcxRegExprError::GetFullMessage() const
{
    if (Line <= 0) return Message;
    String place = Text(cxSRegExprLine) + std::to_string(Line);
    if (Column > 0) place += ", " + Text(cxSRegExprChar) + std::to_string(Column);
    return place + ": " + Message;
}

namespace {

String JoinErrors(const TcxRegExprErrors& Errors)
{
    String out;
    for (const TcxRegExprError& e : Errors) out += (out.empty() ? "" : "\r\n") + e.GetFullMessage();
    return out;
}

}  // namespace

// The base is initialized before FErrors, so JoinErrors reads the list before it is moved from.
EcxRegExprError::EcxRegExprError(TcxRegExprErrors AErrors) : Exception(JoinErrors(AErrors)), FErrors(std::move(AErrors))
{
}

// ---- character tests ---------------------------------------------------------------

bool TcxRegExprSymbol::Matches(char32_t& Ch, bool CaseInsensitive) const
{
    if (Ch == FCh) return true;
    if (!CaseInsensitive || Upper(Ch) != Upper(FCh)) return false;
    // A match found by ignoring case hands back the pattern's own character: with A in the
    // pattern, a given a is taken and becomes A.
    Ch = FCh;
    return true;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprSymbol::Copy() const { return std::make_unique<TcxRegExprSymbol>(FCh); }

// The separator is looked up at each test, so a change in FormatSettings() applies to a pattern
// already compiled.
bool TcxRegExprLocaleSeparator::Matches(char32_t& Ch, bool) const { return Ch == Separator(); }

bool TcxRegExprLocaleSeparator::GetLiteral(char32_t& Ch) const
{
    Ch = Separator();
    return true;
}

char32_t TcxRegExprTimeSeparator::Separator() const
{
    // Goes through unsigned char, so a separator above 127 does not turn into a huge code point
    // where char is signed.
    return static_cast<unsigned char>(FormatSettings().TimeSeparator);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprTimeSeparator::Copy() const
{
    return std::make_unique<TcxRegExprTimeSeparator>();
}

char32_t TcxRegExprDateSeparator::Separator() const
{
    return static_cast<unsigned char>(FormatSettings().DateSeparator);
}

std::unique_ptr<TcxRegExprItem> TcxRegExprDateSeparator::Copy() const
{
    return std::make_unique<TcxRegExprDateSeparator>();
}

bool TcxRegExprSubrange::Matches(char32_t& Ch, bool) const { return FStart <= Ch && Ch <= FEnd; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSubrange::Copy() const
{
    return std::make_unique<TcxRegExprSubrange>(FStart, FEnd);
}

bool TcxRegExprUserEnumeration::Matches(char32_t& Ch, bool CaseInsensitive) const
{
    // The first member that takes the character decides. For [^ab], b meets the second member and
    // gives false, while c gets past both and gives true.
    for (const auto& m : FMembers)
        if (m->Matches(Ch, CaseInsensitive)) return !FInverse;
    return FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprUserEnumeration::Copy() const
{
    auto copy = std::make_unique<TcxRegExprUserEnumeration>(FInverse);
    for (const auto& m : FMembers) copy->Add(m->Copy());
    return copy;
}

// Comparing with FInverse flips the answer: 5 gives true for \d (true != false) and false for \D
// (true != true).
bool TcxRegExprDigit::Matches(char32_t& Ch, bool) const { return (Ch >= '0' && Ch <= '9') != FInverse; }

std::unique_ptr<TcxRegExprItem> TcxRegExprDigit::Copy() const { return std::make_unique<TcxRegExprDigit>(FInverse); }

bool TcxRegExprIdLetter::Matches(char32_t& Ch, bool) const
{
    bool id = (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9') || Ch == '_';
    return id != FInverse;
}

std::unique_ptr<TcxRegExprItem> TcxRegExprIdLetter::Copy() const
{
    return std::make_unique<TcxRegExprIdLetter>(FInverse);
}

bool TcxRegExprSpace::Matches(char32_t& Ch, bool) const { return IsSpaceChar(Ch) != FInverse; }

std::unique_ptr<TcxRegExprItem> TcxRegExprSpace::Copy() const { return std::make_unique<TcxRegExprSpace>(FInverse); }

std::unique_ptr<TcxRegExprItem> TcxRegExprAll::Copy() const { return std::make_unique<TcxRegExprAll>(); }

// ---- parse tree ------------------------------------------------------------------------

class TcxRegExprParserItem {
public:
    explicit TcxRegExprParserItem(TcxRegExprQuantifier AQuantifier) : Quantifier(AQuantifier) {}
    virtual ~TcxRegExprParserItem() = default;

    // Whether the item can be passed without a character, by its quantifier or by its content.
    // (a?) matches empty although its own quantifier does not allow absence, which is what
    // AllowsAbsence tells.
    virtual bool MatchesEmpty() const = 0;
    virtual std::unique_ptr<TcxRegExprParserItem> Copy() const = 0;
    virtual void MarkFinal() = 0;
    // Links into the item lead to Entry, and links to what follows leave from Exit. The two
    // coincide for a single character and differ for a group.
    virtual TcxRegExprState* Entry() = 0;
    virtual TcxRegExprState* Exit() = 0;
    // Nesting of groups within, and states held: what a copy would cost.
    virtual int Depth() const = 0;
    virtual int StateCount() const = 0;

    bool AllowsAbsence() const { return QuantifierAllowsAbsence(Quantifier); }
    bool AllowsRepetition() const { return QuantifierAllowsRepetition(Quantifier); }
    bool IsUnquantified() const { return Quantifier == rqOnce; }

    TcxRegExprQuantifier Quantifier;
};

namespace {

class TSimpleItem : public TcxRegExprParserItem {
public:
    TSimpleItem(std::unique_ptr<TcxRegExprItem> Test, TcxRegExprQuantifier Q)
        : TcxRegExprParserItem(Q), State(std::make_unique<TcxRegExprSimpleState>(std::move(Test)))
    {
    }
    bool MatchesEmpty() const override { return AllowsAbsence(); }
    std::unique_ptr<TcxRegExprParserItem> Copy() const override
    {
        // The copy gets a fresh state with neither links nor the Final mark, so copying has to be
        // finished before LinkAlt and MarkAltFinal run.
        return std::make_unique<TSimpleItem>(State->Test->Copy(), Quantifier);
    }
    void MarkFinal() override { State->Final = true; }
    TcxRegExprState* Entry() override { return State.get(); }
    TcxRegExprState* Exit() override { return State.get(); }
    int Depth() const override { return 0; }
    int StateCount() const override { return 1; }

    std::unique_ptr<TcxRegExprSimpleState> State;
};

bool AltMatchesEmpty(const TcxRegExprParserAlt& Alt)
{
    return std::all_of(Alt.begin(), Alt.end(), [](const auto& item) { return item->MatchesEmpty(); });
}

// Looks at quantifiers alone, which is enough for LinkAlt: a nested group that can be empty by
// content has its own way from entry to exit. An alternative without items passes too.
bool AltAllowsAbsence(const TcxRegExprParserAlt& Alt)
{
    return std::all_of(Alt.begin(), Alt.end(), [](const auto& item) { return item->AllowsAbsence(); });
}

// The end of an alternative is final; so is whatever comes before an end
// that may stay empty, down to the first item that needs a character.
void MarkAltFinal(TcxRegExprParserAlt& Alt)
{
    // In ab?c? the walk marks c, b and then a, and stops there because a needs a character.
    for (auto it = Alt.rbegin(); it != Alt.rend(); ++it) {
        (*it)->MarkFinal();
        if (!(*it)->MatchesEmpty()) break;
    }
}

// A group of alternatives. Its entry and exit states hold no test and consume no character; they
// join the alternatives to their surroundings. Links point straight at these two members, so the
// item must stay at its address once LinkAlt has run.
class TBlockItem : public TcxRegExprParserItem {
public:
    explicit TBlockItem(TcxRegExprQuantifier Q) : TcxRegExprParserItem(Q) {}

    bool MatchesEmpty() const override
    {
        return AllowsAbsence() || std::any_of(Alts.begin(), Alts.end(), AltMatchesEmpty);
    }
    std::unique_ptr<TcxRegExprParserItem> Copy() const override
    {
        auto copy = std::make_unique<TBlockItem>(Quantifier);
        copy->Alts.reserve(Alts.size());
        for (const auto& alt : Alts) {
            TcxRegExprParserAlt& to = copy->Alts.emplace_back();
            to.reserve(alt.size());
            for (const auto& item : alt) to.push_back(item->Copy());
        }
        return copy;
    }
    void MarkFinal() override
    {
        // HasFinal sees sets of simple states, in which ExitState does not appear, so the mark
        // goes to the last items inside.
        for (auto& alt : Alts) MarkAltFinal(alt);
    }
    TcxRegExprState* Entry() override { return &EntryState; }
    TcxRegExprState* Exit() override { return &ExitState; }
    int Depth() const override
    {
        int d = 0;
        for (const auto& alt : Alts)
            for (const auto& item : alt) d = std::max(d, item->Depth());
        // A group without inner groups counts 1, so (a(b)) has depth 2.
        return d + 1;
    }
    int StateCount() const override
    {
        int n = 2;
        for (const auto& alt : Alts)
            for (const auto& item : alt) n += item->StateCount();
        return n;
    }

    TcxRegExprParserAlts Alts;
    TcxRegExprBlockState EntryState, ExitState;
};

// From From: the entry of the item at Index and, while an item may be
// absent, of those after it.
void AddEntries(TcxRegExprState* From, TcxRegExprParserAlt& Alt, size_t Index)
{
    // For a?b?c from index 0, From is linked to a, b and c; for ab it is linked to a alone.
    for (; Index < Alt.size(); ++Index) {
        From->AddState(Alt[Index]->Entry());
        if (!Alt[Index]->AllowsAbsence()) break;
    }
}

// Links one alternative: forward to what may follow, back to the entry for a repeat and, for a
// group, inward and outward, calling itself for the inner alternatives. It adds links without
// looking for existing ones, so a tree is to be linked once.
void LinkAlt(TcxRegExprParserAlt& Alt)
{
    for (size_t i = 0; i < Alt.size(); ++i) {
        TcxRegExprParserItem* item = Alt[i].get();
        AddEntries(item->Exit(), Alt, i + 1);
        if (item->AllowsRepetition()) item->Exit()->AddState(item->Entry());
        auto* block = dynamic_cast<TBlockItem*>(item);
        if (!block) continue;
        for (auto& alt : block->Alts) AddEntries(&block->EntryState, alt, 0);
        // Lets a pass through the group consume nothing: for (a?) the entry leads straight to the
        // exit.
        if (std::any_of(block->Alts.begin(), block->Alts.end(), AltAllowsAbsence))
            block->EntryState.AddState(&block->ExitState);
        for (auto& alt : block->Alts) LinkAlt(alt);
        // The ways out of the group: in (ab?) b leads to ExitState and, as b may be missing, so
        // does a.
        for (auto& alt : block->Alts)
            for (auto it = alt.rbegin(); it != alt.rend(); ++it) {
                (*it)->Exit()->AddState(&block->ExitState);
                if (!(*it)->AllowsAbsence()) break;
            }
    }
}

struct TLexem {
    int Line = 0, Column = 0, Kind = 0;
    std::u32string Text;
};

enum { lkLiteral = 0, lkOperator = 1, lkNumber = 2, lkAll = 3, lkIdLetter = 4, lkNotIdLetter = 5, lkDigit = 6,
       lkNotDigit = 7, lkSpace = 8, lkNotSpace = 9, lkReference = 10, lkDateSeparator = 11, lkTimeSeparator = 12 };

// A null lexem answers false, so callers may test the result of Next() without checking for the
// end of the pattern.
bool IsOp(const TLexem* L, char32_t C) { return L && L->Kind == lkOperator && L->Text.size() == 1 && L->Text[0] == C; }

// Ends the parse at once, after the error that says why was recorded.
struct TParseAbort {};

}  // namespace

// ---- lexer and parser ---------------------------------------------------------------

struct TcxRegExpr::TParser {
    explicit TParser(TcxRegExprErrors& AErrors) : Errors(AErrors) {}

    TcxRegExprErrors& Errors;
    std::u32string Source;
    size_t Pos = 0;
    int Line = 1, Column = 0;
    std::vector<TLexem> Lexems;
    size_t LexemPos = 0;
    std::vector<TBlockItem*> Groups;   // by opening parenthesis, not owned
    // Items a repeat replaced: a back reference may still name a group in them.
    std::vector<std::unique_ptr<TcxRegExprParserItem>> Discarded;
    // Counts the states charged so far, including those of items that a repeat has since replaced.
    int States = 0;
    int GroupDepth = 0;

    void Error(int ALine, int AColumn, const String& Message) { Errors.push_back({ALine, AColumn, Message}); }
    void Error(const TLexem& L, const String& Message) { Error(L.Line, L.Column, Message); }

    // ---- reading the source
    bool AtEnd() const { return Pos >= Source.size(); }
    char32_t ReadChar()
    {
        char32_t c = Source[Pos++];
        // In a \r\n pair the first character counts the line and the second clears the column, so
        // the next character read is at column 1.
        if (c == '\r') ++Line;
        if (c == '\n') Column = 0;
        else ++Column;
        return c;
    }
    // Answers 0 past the end, which is neither a digit nor a quote, the things callers look for.
    char32_t PeekChar(size_t Offset) const { return Pos + Offset < Source.size() ? Source[Pos + Offset] : 0; }
    void Add(int Kind, char32_t C) { Add(Kind, std::u32string(1, C), Line, Column); }
    void Add(int Kind, std::u32string Text, int ALine, int AColumn)
    {
        Lexems.push_back({ALine, AColumn, Kind, std::move(Text)});
    }

    void Tokenize()
    {
        int depth = 0;
        while (!AtEnd()) {
            char32_t c = ReadChar();
            // Spaces outside quotes separate nothing: a b reads as ab. Quoted or written as an
            // escape such as \t, they become literals.
            if (IsSpaceChar(c)) continue;
            switch (c) {
            case '\'': TokenizeQuoted(); break;
            case '(': Add(lkOperator, c); ++depth; break;
            case ')': Add(lkOperator, c); --depth; break;
            case '*': case '+': case '?': case '|': Add(lkOperator, c); break;
            case '.': Add(lkAll, c); break;
            case '/': Add(lkDateSeparator, c); break;
            case ':': Add(lkTimeSeparator, c); break;
            case '[': Add(lkOperator, c); TokenizeSet(); break;
            case '\\': TokenizeEscape(); break;
            case '{': Add(lkOperator, c); TokenizeBraces(); break;
            default: Add(lkLiteral, c); break;
            }
        }
        // This compares totals only. In )( the count comes back to 0, and it is the parser that
        // refuses the closing parenthesis.
        if (depth > 0) Error(0, 0, Text(cxSRegExprMissing, ")"));
        if (depth < 0) Error(0, 0, Text(cxSRegExprUnnecessary, ")"));
    }

    void TokenizeQuoted()
    {
        for (;;) {
            if (AtEnd()) {
                Error(Line, Column + 1, Text(cxSRegExprMissing, " ' "));
                return;
            }
            char32_t c = ReadChar();
            if (c == '\'') {
                // A doubled quote stands for one, so 'it''s' gives the literals i, t, ' and s; a
                // single one ends the run.
                if (PeekChar(0) != '\'') return;
                ReadChar();
            }
            // One lexem per character, so a quantifier after 'ab' applies to b alone.
            Add(lkLiteral, c);
        }
    }

    void TokenizeSet()
    {
        // Stays true until something other than a space has been read. In that first place '^'
        // inverts the set and '-' is a plain character.
        bool first = true;
        for (;;) {
            if (AtEnd()) {
                Error(Line, Column + 1, Text(cxSRegExprMissing, "]"));
                return;
            }
            char32_t c = ReadChar();
            if (IsSpaceChar(c)) continue;
            if (c == '\'') TokenizeQuoted();
            else if (c == '/') Add(lkDateSeparator, c);
            else if (c == ':') Add(lkTimeSeparator, c);
            else if (c == '\\') TokenizeEscape();
            else if (c == ']') {
                Add(lkOperator, c);
                return;
            } else if (first && c == '^') Add(lkOperator, c);
            else if (c == '-' && !first) {
                // A '-' just before the closing bracket is a plain character, and spaces between
                // the two are looked past. [a-z-] gives a, the range operator, z, a literal '-'
                // and the bracket.
                size_t k = 0;
                while (Pos + k < Source.size() && IsSpaceChar(Source[Pos + k])) ++k;
                if (Pos + k >= Source.size()) {
                    Add(lkOperator, c);
                    Error(Line, Column + 1, Text(cxSRegExprMissing, "]"));
                    return;
                }
                Add(Source[Pos + k] == ']' ? lkLiteral : lkOperator, c);
            } else Add(lkLiteral, c);
            first = false;
        }
    }

    void TokenizeBraces()
    {
        for (;;) {
            if (AtEnd()) {
                Error(Line, Column + 1, Text(cxSRegExprMissing, "}"));
                return;
            }
            char32_t c = ReadChar();
            if (IsSpaceChar(c)) continue;
            if (c >= '0' && c <= '9') {
                int col = Column;
                std::u32string digits(1, c);
                while (!AtEnd() && PeekChar(0) >= '0' && PeekChar(0) <= '9') digits += ReadChar();
                Add(lkNumber, digits, Line, col);
            } else if (c == ',') Add(lkOperator, c);
            else if (c == '}') {
                Add(lkOperator, c);
                return;
            } else Error(Line, Column, Text(cxSRegExprIllegalSymbol, c == '\'' ? String(" ' ") : Str(c)));
        }
    }

    void TokenizeEscape()
    {
        // The lexem is placed at the backslash, while errors below point at the character after
        // it.
        int line = Line, col = Column;
        if (AtEnd()) return;   // a trailing backslash says nothing
        char32_t c = ReadChar();
        auto literal = [&](char32_t ch) { Add(lkLiteral, std::u32string(1, ch), line, col); };
        auto kind = [&](int k) { Add(k, std::u32string(1, c), line, col); };
        if (c >= '1' && c <= '9') kind(lkReference);
        else if (IsSpaceChar(c)) Error(Line, Column, Text(cxSRegExprIncorrectSpace));
        else switch (c) {
            case 'd': kind(lkDigit); break;
            case 'D': kind(lkNotDigit); break;
            case 'w': kind(lkIdLetter); break;
            case 'W': kind(lkNotIdLetter); break;
            case 's': kind(lkSpace); break;
            case 'S': kind(lkNotSpace); break;
            case 't': literal(9); break;
            case 'n': literal(10); break;
            case 'r': literal(13); break;
            case 'f': literal(12); break;
            case 'a': literal(7); break;
            case 'e': literal(27); break;
            // Read once, while compiling. Unlike the date and time separators, which are looked up
            // at each test, a changed decimal separator takes a new Compile to show.
            case 'p': literal(static_cast<unsigned char>(FormatSettings().DecimalSeparator)); break;
            case 'x': TokenizeHexCode(line, col); break;
            default: literal(c); break;
            }
    }

    // \xHH: exactly two hexadecimal digits, the code point U+00HH.
    void TokenizeHexCode(int ALine, int AColumn)
    {
        char32_t code = 0;
        for (int i = 0; i < 2; ++i) {
            if (AtEnd()) {
                Error(Line, Column + 1, Text(cxSRegExprHexNumberExpected0));
                return;
            }
            char32_t c = ReadChar();
            int v = c >= '0' && c <= '9' ? int(c - '0')
                    : c >= 'a' && c <= 'f' ? int(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? int(c - 'A' + 10)
                                           : -1;
            if (v < 0) {
                Error(Line, Column, Text(cxSRegExprHexNumberExpected, Str(c)));
                return;
            }
            // \x41 gives 4, then 4 * 16 + 1 = 65, the letter A.
            code = code * 16 + static_cast<char32_t>(v);
        }
        Add(lkLiteral, std::u32string(1, code), ALine, AColumn);
    }

    // ---- parsing
    const TLexem* Next() { return LexemPos < Lexems.size() ? &Lexems[LexemPos++] : nullptr; }

    // A new item's states count against the limit before they are made.
    void Reserve(int Count, const TLexem& At)
    {
        // Written as a subtraction because States + Count could overflow, while States itself
        // stays within the limit.
        if (Count > cxRegExprMaxStates - States) {
            Error(At, Text(cxSRegExprTooComplex));
            // Unwinds the nested parse; Compile catches it and raises the error just recorded.
            throw TParseAbort();
        }
        States += Count;
    }

    void CheckDepth(int Depth, const TLexem& At)
    {
        // Parsing, copying and linking recurse for nested groups, so this limit also bounds the
        // stack they use.
        if (Depth > cxRegExprMaxDepth) {
            Error(At, Text(cxSRegExprTooComplex));
            throw TParseAbort();
        }
    }

    std::unique_ptr<TcxRegExprParserItem> Simple(std::unique_ptr<TcxRegExprItem> Test, const TLexem& At)
    {
        Reserve(1, At);
        return std::make_unique<TSimpleItem>(std::move(Test), rqOnce);
    }

    static std::unique_ptr<TcxRegExprItem> ClassTest(int Kind)
    {
        // Null means the lexem is no class: ParseAlternative then tries the other kinds, and
        // ParseSet takes the character itself.
        switch (Kind) {
        case lkAll: return std::make_unique<TcxRegExprAll>();
        case lkIdLetter: case lkNotIdLetter: return std::make_unique<TcxRegExprIdLetter>(Kind == lkNotIdLetter);
        case lkDigit: case lkNotDigit: return std::make_unique<TcxRegExprDigit>(Kind == lkNotDigit);
        case lkSpace: case lkNotSpace: return std::make_unique<TcxRegExprSpace>(Kind == lkNotSpace);
        case lkDateSeparator: return std::make_unique<TcxRegExprDateSeparator>();
        case lkTimeSeparator: return std::make_unique<TcxRegExprTimeSeparator>();
        default: return nullptr;
        }
    }

    // Answers true when the alternative ended at '|'.
    bool ParseAlternative(TcxRegExprParserAlt& Alt, bool TopLevel)
    {
        // Reads items until '|', the end of the lexems or, within a group, the closing
        // parenthesis. The first lexem is tested apart because an alternative must not be empty.
        // False tells the caller that no further alternative follows.
        const TLexem* L = Next();
        if (!L) {
            Error(0, 0, Text(cxSRegExprEmptyAlternative));
            return false;
        }
        if (IsOp(L, '|')) {
            Error(*L, Text(cxSRegExprEmptyAlternative));
            return true;
        }
        if (!TopLevel && IsOp(L, ')')) {
            Error(*L, Text(cxSRegExprEmptyBlock));
            return false;
        }
        for (; L; L = Next()) {
            if (L->Kind == lkLiteral) {
                Alt.push_back(Simple(std::make_unique<TcxRegExprSymbol>(L->Text[0]), *L));
            } else if (auto test = ClassTest(L->Kind)) {
                Alt.push_back(Simple(std::move(test), *L));
            } else if (L->Kind == lkNumber) {
                Error(*L, Text(cxSRegExprIllegalIntegerValue));
            } else if (L->Kind == lkReference) {
                size_t n = static_cast<size_t>(L->Text[0] - '0');
                // Groups opened so far count, so \2 needs two opening parentheses before it.
                if (n > Groups.size()) {
                    Error(*L, Text(cxSRegExprTooBigReferenceNumber));
                    continue;
                }
                // A reference repeats the group's pattern, not the text it matched: (\d)\1 accepts
                // 12 as well as 11. The copy is charged and its depth checked before it is made.
                TBlockItem* group = Groups[n - 1];
                Reserve(group->StateCount(), *L);
                CheckDepth(GroupDepth + group->Depth(), *L);
                Alt.push_back(group->Copy());
            } else if (IsOp(L, '(')) {
                Alt.push_back(ParseGroup(*L));
            } else if (IsOp(L, ')')) {
                if (!TopLevel) return false;
                Error(*L, Text(cxSRegExprIllegalSymbol, ")"));
            } else if (IsOp(L, '[')) {
                Alt.push_back(ParseSet(*L));
            } else if (IsOp(L, '|')) {
                return true;
            } else if (IsOp(L, '?') || IsOp(L, '*') || IsOp(L, '+')) {
                char32_t op = L->Text[0];
                if (Alt.empty()) {
                    Error(*L, Text(cxSRegExprNotSupportQuantifier, Str(op)));
                } else if (op != '?' && Alt.back()->MatchesEmpty()) {
                    // Repeating something that can be empty would loop without consuming a
                    // character, so a?* and (a*)+ are refused, while '?' goes through.
                    Error(*L, Text(op == '*' ? cxSRegExprCantUseStar : cxSRegExprCantUsePlus));
                } else {
                    ApplyQuantifier(Alt, op == '?' ? rqQuestion : op == '*' ? rqStar : rqPlus, *L);
                }
            } else if (IsOp(L, '{')) {
                if (Alt.empty()) {
                    Error(*L, Text(cxSRegExprIncorrectParameterQuantifier));
                    continue;
                }
                int n = 0, m = 0;
                if (ParseRepeatBounds(n, m)) ExpandRepeat(Alt, n, m, *L);
            } else if (IsOp(L, ',')) {
                // left over from braces without an item before them
            } else {
                Error(*L, Text(cxSRegExprIllegalSymbol, FromCodePoints(L->Text)));
            }
        }
        return false;
    }

    std::unique_ptr<TcxRegExprParserItem> ParseGroup(const TLexem& At)
    {
        CheckDepth(GroupDepth + 1, At);
        Reserve(2, At);
        auto group = std::make_unique<TBlockItem>(rqOnce);
        // Entered before its content is read, so numbers follow the opening parentheses: in ((a)b)
        // the outer group is 1 and the inner 2. Groups made for quantifiers and repeats are not
        // entered and do not shift the count.
        Groups.push_back(group.get());
        ++GroupDepth;
        bool more = true;
        while (more) more = ParseAlternative(group->Alts.emplace_back(), false);
        --GroupDepth;
        return group;
    }

    void ApplyQuantifier(TcxRegExprParserAlt& Alt, TcxRegExprQuantifier Q, const TLexem& At)
    {
        if (Alt.back()->IsUnquantified()) {
            Alt.back()->Quantifier = Q;
            return;
        }
        // A quantifier on a quantified item applies to the whole of it: a*? is (a*)?.
        CheckDepth(GroupDepth + Alt.back()->Depth() + 1, At);
        Reserve(2, At);
        auto group = std::make_unique<TBlockItem>(Q);
        // Ownership moves into the new group but the item keeps its address, so a pointer to it in
        // Groups stays good.
        group->Alts.emplace_back().push_back(std::move(Alt.back()));
        Alt.back() = std::move(group);
    }

    // A bound: a run of digits no greater than the limit.
    bool Bound(const TLexem* L, int& Value)
    {
        if (!L || L->Kind != lkNumber) return false;
        Value = 0;
        for (char32_t c : L->Text) {
            Value = Value * 10 + static_cast<int>(c - '0');
            // Tested after each digit, so a long run is refused as soon as it passes the limit.
            if (Value > cxRegExprMaxRepeat) return false;
        }
        return true;
    }

    // {n}, {n,} (m = -1) or {n,m} with m >= n; anything else is refused where it broke.
    bool ParseRepeatBounds(int& N, int& M)
    {
        const TLexem* L = Next();
        auto fail = [&](const TLexem* At) {
            // With no lexem left, the last one gives the position. There is one, since the opening
            // brace was read to get here.
            const TLexem& where = At ? *At : Lexems.back();
            Error(where, Text(cxSRegExprIncorrectParameterQuantifier));
            // One error for one broken repeat: the rest of its braces says nothing more.
            while (At && !IsOp(At, '}')) At = Next();
            return false;
        };
        if (!Bound(L, N)) return fail(L);
        L = Next();
        if (IsOp(L, '}')) {
            M = N;
            return true;
        }
        if (!IsOp(L, ',')) return fail(L);
        L = Next();
        if (IsOp(L, '}')) {
            M = -1;
            return true;
        }
        // M < N refuses an order such as {3,2}; {2,2} passes and expands like {2}.
        if (!Bound(L, M) || M < N) return fail(L);
        L = Next();
        if (!IsOp(L, '}')) return fail(L);
        return true;
    }

    void ExpandRepeat(TcxRegExprParserAlt& Alt, int N, int M, const TLexem& At)
    {
        TcxRegExprParserItem* item = Alt.back().get();
        if (item->AllowsAbsence()) {
            Error(At, Text(cxSRegExprCantUseParameterQuantifier));
            return;
        }
        // For a{2,4} optional is 2 and copies is 4, giving aa(aa?)?. For a{2,} M is -1, so
        // optional stays 0 and copies is 3, giving aaa*.
        int optional = M > N ? M - N : 0;
        int copies = N + (M < 0 ? 1 : 0) + optional;
        int each = item->StateCount();
        // The optional chain nests one group per optional copy.
        CheckDepth(GroupDepth + 1 + optional + item->Depth(), At);
        // Dividing avoids the overflow that each * copies could cause, and the first test avoids
        // dividing by 0 for {0}. That repeat yields a group with one alternative without items,
        // which LinkAlt joins from entry to exit.
        if (copies > 0 && each > (cxRegExprMaxStates - States) / copies) {
            Error(At, Text(cxSRegExprTooComplex));
            throw TParseAbort();
        }
        // Beyond the copies this takes 2 states for the outer group and 2 for each group nested in
        // the chain: a{2,4} costs 4 + 2 + 2 = 8.
        Reserve(each * copies + 2 + 2 * std::max(0, optional - 1), At);
        auto group = std::make_unique<TBlockItem>(rqOnce);
        TcxRegExprParserAlt& alt = group->Alts.emplace_back();
        for (int i = 0; i < N; ++i) alt.push_back(item->Copy());
        if (M < 0) {
            alt.push_back(item->Copy());
            alt.back()->Quantifier = rqStar;
        }
        if (optional > 0) alt.push_back(OptionalChain(*item, optional));
        Discarded.push_back(std::move(Alt.back()));
        Alt.back() = std::move(group);
    }

    // Count optional copies, each inside the one before: x(x(x)?)?.
    static std::unique_ptr<TcxRegExprParserItem> OptionalChain(const TcxRegExprParserItem& Item, int Count)
    {
        // Built from the innermost copy outward: for Count 3, x?, then (xx?)?, then (x(xx?)?)?. A
        // later copy can thus be reached only through the earlier ones.
        std::unique_ptr<TcxRegExprParserItem> chain = Item.Copy();
        chain->Quantifier = rqQuestion;
        for (int d = 1; d < Count; ++d) {
            auto group = std::make_unique<TBlockItem>(rqQuestion);
            TcxRegExprParserAlt& alt = group->Alts.emplace_back();
            alt.push_back(Item.Copy());
            alt.push_back(std::move(chain));
            chain = std::move(group);
        }
        return chain;
    }

    std::unique_ptr<TcxRegExprParserItem> ParseSet(const TLexem& At)
    {
        const TLexem* L = Next();
        bool inverse = IsOp(L, '^');
        if (inverse) L = Next();
        auto set = std::make_unique<TcxRegExprUserEnumeration>(inverse);
        if (IsOp(L, ']')) Error(*L, Text(cxSRegExprCantCreateEmptyEnum));
        while (L && !IsOp(L, ']')) {
            // M looks one lexem ahead. A '-' makes L the start of a range; otherwise L is a member
            // of its own and M becomes the next L.
            const TLexem* M = Next();
            if (IsOp(M, '-')) {
                const TLexem* E = Next();
                if (!E) break;
                if (L->Text[0] <= E->Text[0]) set->Add(std::make_unique<TcxRegExprSubrange>(L->Text[0], E->Text[0]));
                else Error(*E, Text(cxSRegExprSubrangeOrder));
                L = Next();
                // Another '-' right after a range has no start of its own, so the second one in
                // [a-c-e] is reported.
                while (IsOp(L, '-')) {
                    Error(*L, Text(cxSRegExprIllegalSymbol, "-"));
                    L = Next();
                }
            } else {
                auto test = ClassTest(L->Kind);
                set->Add(test ? std::move(test) : std::make_unique<TcxRegExprSymbol>(L->Text[0]));
                L = M;
            }
        }
        // The set is one test on one state, however many members it has.
        return Simple(std::move(set), At);
    }

    void ParseExpression(TcxRegExprParserAlts& Tree)
    {
        bool more = true;
        while (more) more = ParseAlternative(Tree.emplace_back(), true);
    }
};

// ---- the engine ------------------------------------------------------------------------

TcxRegExpr::TcxRegExpr() = default;

// Defaulted here, where TcxRegExprParserItem is a complete type, as destroying the tree requires.
TcxRegExpr::~TcxRegExpr() = default;

TMemoryStream* TcxRegExpr::GetSourceStream() const { return FCompiled ? FSource.get() : nullptr; }

void TcxRegExpr::FreeAutomaton()
{
    // FHistory and FCurrent point at states that FStart and FTree own, so the sets are emptied
    // along with them.
    FHistory.clear();
    FCurrent.clear();
    FStart.reset();
    FTree.clear();
}

void TcxRegExpr::ClearCompilation()
{
    FSource.reset();
    FErrors.clear();
    FreeAutomaton();
    FCompiled = false;
}

void TcxRegExpr::Compile(TStream* Stream)
{
    // Later compiles drop the previous source, errors and states first, so a failure leaves the
    // engine uncompiled rather than on the old pattern.
    if (FFirstCompile) FFirstCompile = false;
    else ClearCompilation();
    // The exception gets a copy; FErrors keeps the list until the next compile.
    auto raise = [this] { throw EcxRegExprError(FErrors); };

    auto source = std::make_unique<TMemoryStream>();
    try {
        if (!Stream) throw EReadError("no stream");
        // Takes what lies between the stream's present position and its end. A null stream and one
        // that fails while being read end in the same error.
        int64_t size = Stream->GetSize() - Stream->GetPosition();
        if (size > 0) source->CopyFrom(Stream, size);
    } catch (const std::exception&) {
        FErrors.push_back({0, 0, Text(cxSRegExprNotAssignedSourceStream)});
        raise();
    }
    FSource = std::move(source);
    TParser parser(FErrors);
    parser.Source = ToCodePoints(String(reinterpret_cast<const char*>(FSource->GetMemory()),
                                        static_cast<size_t>(FSource->GetSize())));
    // all_of also holds when there are no characters, so an empty source and a blank one are
    // caught together.
    if (std::all_of(parser.Source.begin(), parser.Source.end(), IsSpaceChar)) {
        FErrors.push_back({0, 0, Text(cxSRegExprEmptySourceStream)});
        raise();
    }
    parser.Tokenize();
    // Ends here on a lexer error, so the parser is not run on a set or brace left open.
    if (!FErrors.empty()) raise();
    TcxRegExprParserAlts tree;
    try {
        parser.ParseExpression(tree);
    } catch (const TParseAbort&) {
    }
    // An aborted parse has left its reason in FErrors, so this one test covers it too.
    if (!FErrors.empty()) raise();
    FTree = std::move(tree);
    CreateAutomaton();
    FCompiled = true;
    // Literals the pattern begins with are reported during Compile, so OnLiteralAdded has to be
    // set before the call to hear of them.
    if (FAutoComplete) SkipForcedLiterals();
}

void TcxRegExpr::CreateAutomaton()
{
    for (auto& alt : FTree) LinkAlt(alt);
    for (auto& alt : FTree) MarkAltFinal(alt);
    // The start state has no test. No link leads back to it, so StepSet does not reach that null.
    FStart = std::make_unique<TcxRegExprSimpleState>(nullptr);
    for (auto& alt : FTree) AddEntries(FStart.get(), alt, 0);
    // Final from the start if the pattern can match nothing at all, as a* can.
    FStart->Final = std::any_of(FTree.begin(), FTree.end(), AltMatchesEmpty);
    FHistory.clear();
    FCurrent = {FStart.get()};
}

void TcxRegExpr::EnsureCompiled() const
{
    if (!FCompiled) throw Exception(Text(cxSRegExprNotCompiled));
}

// The simple states that follow the states of From: with Ch, those whose test
// takes it; without, all of them. The walk passes each empty-move state once,
// so a loop of them ends, and keeps each state once, at its first place, so an
// ambiguous pattern does not double the set at every character.
bool TcxRegExpr::StepSet(const TcxRegExprStates& From, char32_t* Ch, TcxRegExprStates& Out)
{
    // A new number for each walk saves clearing old marks: a state counts as visited when its Walk
    // equals this one.
    uint64_t walk = ++FWalk;
    std::vector<TcxRegExprState*> stack;
    for (TcxRegExprSimpleState* s : From) {
        // Pushed in reverse, so the states come off the stack in the order they were linked.
        for (auto it = s->Next.rbegin(); it != s->Next.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            TcxRegExprState* st = stack.back();
            stack.pop_back();
            if (st->Walk == walk) continue;
            if (TcxRegExprSimpleState* simple = st->AsSimple()) {
                if (Ch && !simple->Test->Matches(*Ch, FCaseInsensitive)) continue;
                simple->Walk = walk;
                // A simple state ends its branch of the walk: what follows it waits for the next
                // character.
                Out.push_back(simple);
            } else {
                st->Walk = walk;
                for (auto it = st->Next.rbegin(); it != st->Next.rend(); ++it) stack.push_back(*it);
            }
        }
    }
    return !Out.empty();
}

bool TcxRegExpr::HasFinal(const TcxRegExprStates& Set)
{
    return std::any_of(Set.begin(), Set.end(), [](const TcxRegExprSimpleState* s) { return s->Final; });
}

bool TcxRegExpr::GetForcedLiteral(const TcxRegExprStates& Set, char32_t& Ch) const
{
    if (Set.empty()) return false;
    // The states must agree on one literal: after a in ab|ac, b and c differ and nothing is
    // forced. Ch means something only when the answer is true.
    for (size_t i = 0; i < Set.size(); ++i) {
        char32_t c = 0;
        if (!Set[i]->Test || !Set[i]->Test->GetLiteral(c)) return false;
        if (i > 0 && c != Ch) return false;
        Ch = c;
    }
    return true;
}

void TcxRegExpr::SkipForcedLiterals()
{
    // Stops at a final set, where the text may already be complete. In ab? nothing is added after
    // a, although b is the one character that could follow.
    while (!HasFinal(FCurrent)) {
        TcxRegExprStates following;
        StepSet(FCurrent, nullptr, following);
        char32_t c = 0;
        if (!GetForcedLiteral(following, c)) return;
        if (OnLiteralAdded) OnLiteralAdded(c);
        // An added literal gets its own entry, just like a typed character, so FHistory keeps one
        // set per character of the text.
        FHistory.push_back(std::move(FCurrent));
        FCurrent = std::move(following);
    }
}

void TcxRegExpr::UnskipForcedLiterals()
{
    char32_t c = 0;
    // Takes back literals that SkipForcedLiterals would have added, testing its two conditions on
    // the set before. For \d-\d after 1-, the '-' is removed and the loop ends at the digit, which
    // StepBack then takes.
    while (GetForcedLiteral(FCurrent, c) && !FHistory.empty()) {
        TcxRegExprStates& previous = FHistory.back();
        TcxRegExprStates following;
        StepSet(previous, nullptr, following);
        if (HasFinal(previous) || !GetForcedLiteral(following, c)) return;
        if (OnLiteralRemoved) OnLiteralRemoved();
        // The reference previous is the last entry of FHistory, so its content must be moved out
        // before the pop.
        FCurrent = std::move(previous);
        FHistory.pop_back();
    }
}

bool TcxRegExpr::Advance(char32_t& Ch)
{
    EnsureCompiled();
    TcxRegExprStates next;
    // StepSet may change the character's case, so it works on a copy; a refused Ch comes back
    // untouched.
    char32_t c = Ch;
    if (!StepSet(FCurrent, &c, next)) return false;
    Ch = c;
    FHistory.push_back(std::move(FCurrent));
    FCurrent = std::move(next);
    if (FAutoComplete && !HasFinal(FCurrent)) SkipForcedLiterals();
    return true;
}

bool TcxRegExpr::StepBack()
{
    EnsureCompiled();
    if (FAutoComplete) UnskipForcedLiterals();
    // Added literals may have been taken back even when this answers false, if nothing else lay in
    // FHistory.
    if (FHistory.empty()) return false;
    FCurrent = std::move(FHistory.back());
    FHistory.pop_back();
    return true;
}

bool TcxRegExpr::AtFinal()
{
    EnsureCompiled();
    return HasFinal(FCurrent);
}

bool TcxRegExpr::AtStart()
{
    EnsureCompiled();
    // The start state occurs only alone in its set, so looking at the first element is enough.
    return !FCurrent.empty() && FCurrent.front() == FStart.get();
}

void TcxRegExpr::Restart()
{
    EnsureCompiled();
    // Unlike Compile, this does not run SkipForcedLiterals.
    FHistory.clear();
    FCurrent = {FStart.get()};
}

void TcxRegExpr::FilterText(const String& Text, String& Accepted)
{
    EnsureCompiled();
    Accepted.clear();
    // Goes on from the current position and moves it, so call Restart first to filter a whole
    // text. With \d+ from the start, 1a2 gives 12: the refused letter is dropped and the walk
    // continues.
    for (char32_t c : ToCodePoints(Text)) {
        char32_t copy = c;
        TcxRegExprStates next;
        if (!StepSet(FCurrent, &copy, next)) continue;
        FHistory.push_back(std::move(FCurrent));
        FCurrent = std::move(next);
        // Adds the character as given, not with the case StepSet may have put into copy.
        Accepted += CodePointToString(c);
    }
}

void TcxRegExpr::SetAutoComplete(bool Value)
{
    FAutoComplete = Value;
    // Switching on completes at once from the present position. After switching off, literals
    // already added stay in FHistory, and StepBack takes them one at a time.
    if (FCompiled && Value) SkipForcedLiterals();
}
