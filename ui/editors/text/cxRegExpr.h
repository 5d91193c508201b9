#pragma once
// The regular-expression engine behind the mask edit: a mask language, not a
// search language. A pattern compiles to a parse tree of items with
// quantifiers, the tree links into an automaton of states, and the automaton
// steps over typed characters one at a time, answering after each whether the
// character fits, whether the text could end here and which characters the
// pattern forces next. Characters are code points throughout.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

class TStream;
class TMemoryStream;

// Limits that keep a hostile pattern from exhausting time, memory or the
// stack: the bounds of one {n,m} repeat, the nesting of groups (written or
// made by repeats) and the number of states of the whole automaton.
inline constexpr int cxRegExprMaxRepeat = 255;
inline constexpr int cxRegExprMaxDepth = 600;
inline constexpr int cxRegExprMaxStates = 100000;

struct TcxRegExprError {
    int Line = 0;
    int Column = 0;
    String Message;

    // The message with its place: "行" line ", 字符" column ": " message, the
    // column left out when unknown, the place left out when the line is.
    String GetFullMessage() const;
};

using TcxRegExprErrors = std::vector<TcxRegExprError>;

// Raised by a failed compile. It carries its own copy of the errors, so that
// a catcher may read them after the engine compiled again or was freed; its
// message is the formatted errors, one per line.
class EcxRegExprError : public Exception {
public:
    explicit EcxRegExprError(TcxRegExprErrors AErrors);
    String ClassName() const override { return "EcxRegExprError"; }
    const TcxRegExprErrors& GetErrors() const { return FErrors; }

private:
    TcxRegExprErrors FErrors;
};

// ---- character tests ---------------------------------------------------------------
class TcxRegExprItem {
public:
    virtual ~TcxRegExprItem() = default;
    // Only the symbol looks at the case flag; it may hand back the pattern's
    // own character in Ch.
    virtual bool Matches(char32_t& Ch, bool CaseInsensitive) const = 0;
    virtual std::unique_ptr<TcxRegExprItem> Copy() const = 0;
    // The one character this test stands for, or false.
    virtual bool GetLiteral(char32_t& Ch) const { (void)Ch; return false; }
};

class TcxRegExprSymbol : public TcxRegExprItem {
public:
    explicit TcxRegExprSymbol(char32_t ACh) : FCh(ACh) {}
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;
    bool GetLiteral(char32_t& Ch) const override { Ch = FCh; return true; }

private:
    char32_t FCh;
};

// The locale's separators, read at the moment of each test.
class TcxRegExprLocaleSeparator : public TcxRegExprItem {
public:
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    bool GetLiteral(char32_t& Ch) const override;

protected:
    virtual char32_t Separator() const = 0;
};

class TcxRegExprTimeSeparator : public TcxRegExprLocaleSeparator {
public:
    std::unique_ptr<TcxRegExprItem> Copy() const override;

protected:
    char32_t Separator() const override;
};

class TcxRegExprDateSeparator : public TcxRegExprLocaleSeparator {
public:
    std::unique_ptr<TcxRegExprItem> Copy() const override;

protected:
    char32_t Separator() const override;
};

class TcxRegExprSubrange : public TcxRegExprItem {
public:
    TcxRegExprSubrange(char32_t AStart, char32_t AEnd) : FStart(AStart), FEnd(AEnd) {}
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;

private:
    char32_t FStart, FEnd;
};

class TcxRegExprEnumeration : public TcxRegExprItem {
public:
    explicit TcxRegExprEnumeration(bool AInverse) : FInverse(AInverse) {}

protected:
    bool FInverse;
};

// A bracketed set: its members tried in order.
class TcxRegExprUserEnumeration : public TcxRegExprEnumeration {
public:
    using TcxRegExprEnumeration::TcxRegExprEnumeration;
    void Add(std::unique_ptr<TcxRegExprItem> Member) { FMembers.push_back(std::move(Member)); }
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;

private:
    std::vector<std::unique_ptr<TcxRegExprItem>> FMembers;
};

// '0'..'9'.
class TcxRegExprDigit : public TcxRegExprEnumeration {
public:
    using TcxRegExprEnumeration::TcxRegExprEnumeration;
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;
};

// ASCII letters, digits and '_': identifiers in masks are ASCII.
class TcxRegExprIdLetter : public TcxRegExprEnumeration {
public:
    using TcxRegExprEnumeration::TcxRegExprEnumeration;
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;
};

// Space, NUL, TAB, LF, FF and CR.
class TcxRegExprSpace : public TcxRegExprEnumeration {
public:
    using TcxRegExprEnumeration::TcxRegExprEnumeration;
    bool Matches(char32_t& Ch, bool CaseInsensitive) const override;
    std::unique_ptr<TcxRegExprItem> Copy() const override;
};

class TcxRegExprAll : public TcxRegExprItem {
public:
    bool Matches(char32_t&, bool) const override { return true; }
    std::unique_ptr<TcxRegExprItem> Copy() const override;
};

// ---- quantifiers -----------------------------------------------------------------
enum TcxRegExprQuantifier { rqOnce, rqQuestion, rqStar, rqPlus };

inline bool QuantifierAllowsAbsence(TcxRegExprQuantifier Q) { return Q == rqQuestion || Q == rqStar; }
inline bool QuantifierAllowsRepetition(TcxRegExprQuantifier Q) { return Q == rqStar || Q == rqPlus; }

// ---- states --------------------------------------------------------------------------
class TcxRegExprSimpleState;

class TcxRegExprState {
public:
    virtual ~TcxRegExprState() = default;
    TcxRegExprState() = default;
    TcxRegExprState(const TcxRegExprState&) = delete;
    TcxRegExprState& operator=(const TcxRegExprState&) = delete;

    void AddState(TcxRegExprState* State) { Next.push_back(State); }
    // The simple state this is, or nullptr for an empty-move state.
    virtual TcxRegExprSimpleState* AsSimple() { return nullptr; }

    std::vector<TcxRegExprState*> Next;   // successors, not owned
    uint64_t Walk = 0;                    // the last walk that met this state
};

// A state that consumes one character; the start state has no test.
class TcxRegExprSimpleState : public TcxRegExprState {
public:
    explicit TcxRegExprSimpleState(std::unique_ptr<TcxRegExprItem> ATest) : Test(std::move(ATest)) {}
    TcxRegExprSimpleState* AsSimple() override { return this; }

    std::unique_ptr<TcxRegExprItem> Test;
    bool Final = false;
};

// The entry or exit of a group: moves on without a character.
class TcxRegExprBlockState : public TcxRegExprState {};

using TcxRegExprStates = std::vector<TcxRegExprSimpleState*>;

class TcxRegExprParserItem;
using TcxRegExprParserAlt = std::vector<std::unique_ptr<TcxRegExprParserItem>>;
using TcxRegExprParserAlts = std::vector<TcxRegExprParserAlt>;

// ---- the engine ------------------------------------------------------------------------
class TcxRegExpr {
public:
    TcxRegExpr();
    ~TcxRegExpr();
    TcxRegExpr(const TcxRegExpr&) = delete;
    TcxRegExpr& operator=(const TcxRegExpr&) = delete;

    // Compiles the pattern the stream holds from its position to its end. A
    // failure raises EcxRegExprError with every error found in that stage and
    // leaves the engine uncompiled.
    void Compile(TStream* Stream);
    void ClearCompilation();
    bool IsCompiled() const { return FCompiled; }
    // The pattern last compiled, or nullptr when not compiled.
    TMemoryStream* GetSourceStream() const;
    const TcxRegExprErrors& GetErrors() const { return FErrors; }

    bool GetCaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool Value) { FCaseInsensitive = Value; }
    bool GetAutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value);

    // Matching; each raises Exception "规则表达式不能编译" when not compiled.
    // Advance steps over Ch (which may come back as the pattern's character)
    // and answers whether it fitted; a refused character changes nothing.
    bool Advance(char32_t& Ch);
    bool StepBack();
    bool AtFinal();
    bool AtStart();
    void Restart();
    // Steps over each character of Text from where the automaton stands and
    // answers the characters it took, as they were given.
    void FilterText(const String& Text, String& Accepted);

    std::function<void(char32_t Ch)> OnLiteralAdded;
    std::function<void()> OnLiteralRemoved;

private:
    struct TParser;

    void EnsureCompiled() const;
    void CreateAutomaton();
    void FreeAutomaton();
    bool StepSet(const TcxRegExprStates& From, char32_t* Ch, TcxRegExprStates& Out);
    bool GetForcedLiteral(const TcxRegExprStates& Set, char32_t& Ch) const;
    static bool HasFinal(const TcxRegExprStates& Set);
    void SkipForcedLiterals();
    void UnskipForcedLiterals();

    std::unique_ptr<TMemoryStream> FSource;
    TcxRegExprErrors FErrors;
    bool FFirstCompile = true;
    bool FCompiled = false;
    bool FCaseInsensitive = false;
    bool FAutoComplete = false;

    // The automaton: the tree owns every state but the start state.
    TcxRegExprParserAlts FTree;
    std::unique_ptr<TcxRegExprSimpleState> FStart;
    TcxRegExprStates FCurrent;
    std::vector<TcxRegExprStates> FHistory;
    uint64_t FWalk = 0;   // never wraps
};
