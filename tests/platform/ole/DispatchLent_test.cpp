// Calls by a kept name on the caller's own arguments (an initializer list or
// kept constants): a member that only reads its arguments reads them in
// place, any other gets its own copy. Every case runs through the general
// call (a plain name on a vector, which always copies) beside the lent forms,
// and all of them must answer, raise and hand back the same.

#include <gtest/gtest.h>

#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The failure of an engine behind the probe, which the probe turns into an
// automation error of its own, as the database engine's objects do.
struct TLentEngineError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

EOleException LentOle(const TLentEngineError& E)
{
    return EOleException(String("engine: ") + E.what(), static_cast<int32_t>(0x800A0BCDu), "Lent.Engine");
}

// Members in pairs: "...Reading" takes its arguments as const, "...Writing"
// as TDispatchArgs& and assigns to every one of them after reading it. A
// probe made Direct lets calls by a kept name run its members straight.
class TLentProbe : public TAutoClass<TLentProbe> {
public:
    explicit TLentProbe(bool Direct)
    {
        if (Direct) AllowDirectCalls();
    }
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        try {
            return TAutoClass::Invoke(Name, Kind, Args, Value);
        } catch (const TLentEngineError& e) {
            throw LentOle(e);
        }
    }
    Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value) override
    {
        ++Heard;
        try {
            return TAutoClass::InvokeName(Name, Kind, Args, Value);
        } catch (const TLentEngineError& e) {
            throw LentOle(e);
        }
    }
    void RethrowFailure() override
    {
        try {
            throw;
        } catch (const TLentEngineError& e) {
            throw LentOle(e);
        }
    }

    static void DefineMembers(TDispatchMembers<TLentProbe> M)
    {
        M.Method("SumReading", [](TLentProbe& P, const TDispatchArgs& A) { return P.Sum(A); });
        M.Method("SumWriting", [](TLentProbe& P, TDispatchArgs& A) {
            const String sum = P.Sum(A);
            for (int i = 0; i < A.Count(); ++i) A[i] = -1;
            return sum;
        });
        M.Method("SecondReading", [](TLentProbe&, const TDispatchArgs& A) { return A[1]; });
        M.Method("SecondWriting", [](TLentProbe&, TDispatchArgs& A) { return A[1]; });
        M.Method("FailReading", [](TLentProbe&, const TDispatchArgs&) -> Variant { throw Exception("探测失败"); });
        M.Method("FailWriting", [](TLentProbe&, TDispatchArgs&) -> Variant { throw Exception("探测失败"); });
        M.Method("IntReading", [](TLentProbe&, const TDispatchArgs& A) { return A[0].AsInteger(); });
        M.Method("IntWriting", [](TLentProbe&, TDispatchArgs& A) { return A[0].AsInteger(); });
        M.Method("OleReading", [](TLentProbe&, const TDispatchArgs&) -> Variant {
            throw EOleException("Inner failure", E_INVALIDARG, "Inner.Source");
        });
        // A property whose read takes its index as const and whose write may assign to it.
        M.Property(
            "Cell", [](TLentProbe& P, const TDispatchArgs& A) { return P.Sum(A); },
            [](TLentProbe& P, TDispatchArgs& A, const Variant& V) {
                P.Stored = VarToStr(V) + "@" + P.Sum(A);
                A[0] = "written";
            });
        M.Property("Stored", [](TLentProbe& P) { return P.Stored; });
        M.Method("Nothing", [](TLentProbe&) {});
        M.Method("EngineFails", [](TLentProbe&, const TDispatchArgs&) { throw TLentEngineError("disk full"); });
        M.Method("EngineFailsWriting", [](TLentProbe&, TDispatchArgs&) -> Variant {
            throw TLentEngineError("disk full");
        });
        M.Method("Count", [](TLentProbe& P) { return ++P.Counter; });
    }
    String DispatchSource() const override { return "Test.Probe"; }

    // The arguments as the member sees them: each value, by-reference ones
    // marked, omitted ones as "-".
    String Sum(const TDispatchArgs& A) const
    {
        String out;
        for (int i = 0; i < A.Count(); ++i) {
            if (i) out += ",";
            out += !A.Has(i) ? String("-") : (A.IsByRef(i) ? "&" : "") + VarToStr(A[i]);
        }
        return out;
    }
    String Stored;
    int Heard = 0;     // calls by a kept name that reached InvokeName
    int Counter = 0;
};

enum class TLentForm { General, KeptVector, KeptList, KeptConstants, PlainList, Perform, PerformConstants };
const TLentForm kLentForms[] = {TLentForm::General,   TLentForm::KeptVector, TLentForm::KeptList,
                                TLentForm::KeptConstants, TLentForm::PlainList, TLentForm::Perform,
                                TLentForm::PerformConstants};
const char* LentFormName(TLentForm F)
{
    switch (F) {
    case TLentForm::General: return "plain name, vector";
    case TLentForm::KeptVector: return "kept name, vector";
    case TLentForm::KeptList: return "kept name, list";
    case TLentForm::KeptConstants: return "kept name, constants";
    case TLentForm::PlainList: return "plain name, list";
    case TLentForm::Perform: return "perform";
    case TLentForm::PerformConstants: return "perform, constants";
    }
    return "";
}

// A form that gives no answer.
bool LentAnswerless(TLentForm F)
{
    return F == TLentForm::Perform || F == TLentForm::PerformConstants;
}

// Calls member Name of Obj in form F on Args (at most three).
Variant LentCall(TLentForm F, const Variant& Obj, const TDispatchName& Name, const std::vector<Variant>& Args)
{
    const size_t n = Args.size();
    auto at = [&](size_t i) { return Args[i]; };
    switch (F) {
    case TLentForm::General: return Obj.Call(Name.Text(), Args);
    case TLentForm::KeptVector: return Obj.Call(Name, Args);
    case TLentForm::KeptList:
        if (n == 0) return Obj.Call(Name, {});
        if (n == 1) return Obj.Call(Name, {at(0)});
        if (n == 2) return Obj.Call(Name, {at(0), at(1)});
        return Obj.Call(Name, {at(0), at(1), at(2)});
    case TLentForm::KeptConstants: {
        if (n == 0) return Obj.Call(Name, TDispatchConstArgs{});
        if (n == 1) return Obj.Call(Name, TDispatchConstArgs{at(0)});
        if (n == 2) return Obj.Call(Name, TDispatchConstArgs{at(0), at(1)});
        return Obj.Call(Name, TDispatchConstArgs{at(0), at(1), at(2)});
    }
    case TLentForm::PlainList:
        if (n == 0) return Obj.Call(Name.Text(), {});
        if (n == 1) return Obj.Call(Name.Text(), {at(0)});
        if (n == 2) return Obj.Call(Name.Text(), {at(0), at(1)});
        return Obj.Call(Name.Text(), {at(0), at(1), at(2)});
    case TLentForm::Perform:
    case TLentForm::PerformConstants: {
        if (n == 0 && F == TLentForm::Perform) Obj.Perform(Name);
        else if (n == 0) Obj.Perform(Name, TDispatchConstArgs{});
        else if (n == 1) Obj.Perform(Name, TDispatchConstArgs{at(0)});
        else if (n == 2) Obj.Perform(Name, TDispatchConstArgs{at(0), at(1)});
        else Obj.Perform(Name, TDispatchConstArgs{at(0), at(1), at(2)});
        return Variant();
    }
    }
    return Variant();
}

// What one call did: its answer or its failure, and what the caller's
// variables hold afterwards.
String LentOutcome(TLentForm F, const Variant& Obj, const TDispatchName& Name, std::vector<Variant>& Args,
                   Variant& Target)
{
    String out;
    try {
        out = "= " + VarToStr(LentCall(F, Obj, Name, Args));
    } catch (const EOleException& e) {
        out = "! " + e.Message + " | " + IntToHex(static_cast<uint32_t>(e.ErrorCode), 8) + " | " + e.Source;
    }
    out += " ; target " + VarToStr(Target) + " ; args";
    for (const Variant& a : Args) out += " " + (a.IsByRef() ? String("&") : VarToStr(a));
    return out;
}

TEST(DispatchLentTest, EveryFormAnswersRaisesAndHandsBackAlike)
{
    struct Case {
        const char* Member;
        int Args;   // how many of: 1, the target by reference, "7"
        bool ByRef;
        const char* Expected;   // the general form's outcome
    } cases[] = {
        {"SumReading", 2, false, "= 1,5 ; target 5 ; args 1 5"},
        {"SumWriting", 2, false, "= 1,5 ; target 5 ; args 1 5"},
        {"sumreading", 3, true, "= 1,&5,7 ; target 5 ; args 1 & 7"},
        {"SUMWRITING", 3, true, "= 1,&5,7 ; target -1 ; args 1 & 7"},
        {"SumReading", 0, false, "=  ; target 5 ; args"},
        {"SecondReading", 1, false, "! Invalid number of parameters. | 8002000E |  ; target 5 ; args 1"},
        {"SecondWriting", 1, false, "! Invalid number of parameters. | 8002000E |  ; target 5 ; args 1"},
        {"SecondReading", 2, true, "= 5 ; target 5 ; args 1 &"},
        {"FailReading", 1, false, "! 探测失败 | 80004005 | Test.Probe ; target 5 ; args 1"},
        {"FailWriting", 3, true, "! 探测失败 | 80004005 | Test.Probe ; target 5 ; args 1 & 7"},
        {"IntReading", 3, false, "= 1 ; target 5 ; args 1 5 7"},
        {"OleReading", 0, false, "! Inner failure | 80070057 | Inner.Source ; target 5 ; args"},
        {"Cell", 2, true, "= 1,&5 ; target 5 ; args 1 &"},
        {"Nothing", 1, false, "=  ; target 5 ; args 1"},
        {"Missing", 1, false,
         "! Method 'Missing' not supported by automation object | 80020006 | Test.Probe ; target 5 ; args 1"},
        {"EngineFails", 2, true, "! engine: disk full | 800A0BCD | Lent.Engine ; target 5 ; args 1 &"},
        {"EngineFailsWriting", 1, false, "! engine: disk full | 800A0BCD | Lent.Engine ; target 5 ; args 1"},
    };
    for (bool direct : {false, true}) {
        Variant obj = Variant(std::make_shared<TLentProbe>(direct));
        for (const Case& c : cases) {
            const TDispatchName kept(c.Member);
            for (TLentForm form : kLentForms) {
                // A form without an answer hands back all else alike.
                String expected = c.Expected;
                if (LentAnswerless(form) && expected.starts_with("= "))
                    expected = "= " + expected.substr(expected.find(" ; target"));
                // Twice each: the second call of a kept name goes the way it
                // found, and constants a writing member was given stay as they were.
                for (int round = 0; round < 2; ++round) {
                    Variant target = 5;
                    std::vector<Variant> args;
                    const Variant all[] = {1, c.ByRef ? VarByRef(target) : Variant(5), "7"};
                    for (int i = 0; i < c.Args; ++i) args.push_back(all[i]);
                    EXPECT_EQ(LentOutcome(form, obj, kept, args, target), expected)
                        << c.Member << ", " << LentFormName(form) << ", round " << round << (direct ? ", direct" : "");
                }
            }
        }
        // A type mismatch in the argument.
        for (const char* member : {"IntReading", "IntWriting"}) {
            for (TLentForm form : kLentForms) {
                Variant target;
                std::vector<Variant> args{"x"};
                EXPECT_EQ(LentOutcome(form, obj, TDispatchName(member), args, target),
                          "! Could not convert variant of type (String) into type (Integer) | 80020005 | Test.Probe ; "
                          "target  ; args x")
                    << member << ", " << LentFormName(form) << (direct ? ", direct" : "");
            }
        }
    }
}

// A probe that allows it hears the first call by a kept name and runs the
// later ones straight; one that does not hears every call. Without the first
// the cases above would not reach the direct way at all.
TEST(DispatchLentTest, DirectObjectsHearAKeptNameOnceThenRunItStraight)
{
    for (bool direct : {false, true}) {
        auto probe = std::make_shared<TLentProbe>(direct);
        Variant obj = Variant(probe);
        const TDispatchName count("count"), nothing("NOTHING"), sum("SumReading"), writing("SumWriting");
        for (int i = 0; i < 3; ++i) {
            obj.Perform(count);   // a member that answers: run once, its answer dropped
            obj.Call(nothing);
            obj.Perform(nothing);
            EXPECT_EQ(obj.Call(sum, {i}).AsString(), std::to_string(i));
        }
        EXPECT_EQ(probe->Counter, 3);
        EXPECT_EQ(obj.Get(count).AsInteger(), 4);
        EXPECT_EQ(probe->Heard, direct ? 3 : 13);
        // A member that needs its own copy of lent arguments is always heard.
        obj.Call(writing, TDispatchConstArgs{1});
        obj.Call(writing, TDispatchConstArgs{1});
        EXPECT_EQ(probe->Heard, direct ? 5 : 15);
    }
}

TEST(DispatchLentTest, IndexedWritesAndOmittedArgumentsThroughKeptNames)
{
    Variant obj = Variant(std::make_shared<TLentProbe>(true));
    const TDispatchName cell("CELL");
    Variant index = 3;
    obj.Put("Cell", {VarByRef(index)}, "v");
    EXPECT_EQ(obj.Get("Stored").AsString(), "v@&3");
    EXPECT_EQ(index.AsString(), "written");
    EXPECT_EQ(obj.Get(cell, {1, EmptyParam()}).AsString(), "1,-");
    EXPECT_EQ(obj.Get(cell, {VarByRef(index)}).AsString(), "&written");
    const TDispatchConstArgs omitted{EmptyParam(), 2};
    EXPECT_EQ(obj.Call(TDispatchName("SumReading"), omitted).AsString(), "-,2");
    EXPECT_EQ(obj.Call(TDispatchName("SumWriting"), omitted).AsString(), "-,2");
    EXPECT_EQ(obj.Call(TDispatchName("SumReading"), omitted).AsString(), "-,2");
}

// A member that reads only is handed the caller's constants themselves; one
// that may write gets a copy. Without the first the cases above would not
// reach the lent path at all.
class TLentAddress : public TAutoClass<TLentAddress> {
public:
    static void DefineMembers(TDispatchMembers<TLentAddress> M)
    {
        M.Method("Reading", [](TLentAddress& P, const TDispatchArgs& A) { P.Seen = &A[0]; });
        M.Method("Writing", [](TLentAddress& P, TDispatchArgs& A) { P.Seen = &A[0]; });
    }
    const Variant* Seen = nullptr;
};

TEST(DispatchLentTest, OnlyMembersThatReadAreHandedTheCallersConstants)
{
    auto probe = std::make_shared<TLentAddress>();
    Variant obj = Variant(probe);
    const TDispatchConstArgs constants{1, 2};
    obj.Call(TDispatchName("Reading"), constants);
    EXPECT_EQ(probe->Seen, constants.Data());
    obj.Call(TDispatchName("Writing"), constants);
    EXPECT_NE(probe->Seen, constants.Data());
    obj.Call(TDispatchName("Reading"), std::vector<Variant>{1});   // a vector is always copied
    EXPECT_NE(probe->Seen, constants.Data());
}

// Two classes list one name, reading in one and writing in the other: a kept
// name used on both in turn reaches each class's own member and copies the
// constants for the writing one only.
class TLentOther : public TAutoClass<TLentOther> {
public:
    explicit TLentOther(bool Direct)
    {
        if (Direct) AllowDirectCalls();
    }
    static void DefineMembers(TDispatchMembers<TLentOther> M)
    {
        M.Method("SumReading", [](TLentOther&, TDispatchArgs& A) {
            const String first = VarToStr(A[0]);
            A[0] = "changed";
            return "other " + first;
        });
        M.Method("Nothing", [](TLentOther& O) { return ++O.Counter; });   // answers, unlike the probe's
    }
    int Counter = 0;
};

TEST(DispatchLentTest, AKeptNameSharedByTwoClassesCopiesForTheWritingOneOnly)
{
    for (bool direct : {false, true}) {
        auto probe = std::make_shared<TLentProbe>(direct);
        auto other = std::make_shared<TLentOther>(direct);
        const TDispatchName name("SumReading"), nothing("Nothing");
        const TDispatchConstArgs constants{"a", "b"};
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(Variant(probe).Call(name, constants).AsString(), "a,b");
            EXPECT_EQ(Variant(other).Call(name, constants).AsString(), "other a");
            EXPECT_EQ(Variant(other).Call(name, {"c"}).AsString(), "other c");
            Variant(probe).Perform(nothing);
            Variant(other).Perform(nothing);
            EXPECT_EQ(Variant(other).Call(nothing).AsInteger(), 2 * round + 2);
        }
        EXPECT_EQ(VarToStr(constants.Data()[0]), "a");
    }
}

// ---- objects that answer by Invoke alone ---------------------------------------------

// Assigns to every argument it is given and says what it saw.
class TLentEcho : public IDispatchObject {
public:
    Variant Invoke(const String& Name, TDispatchKind, TDispatchArgs& Args, const Variant&) override
    {
        String out = Name;
        for (int i = 0; i < Args.Count(); ++i) {
            out += " " + VarToStr(Args[i]);
            Args[i] = "echoed";
        }
        return out;
    }
};

TEST(DispatchLentTest, ObjectsAnsweringByInvokeGetCopiesOfLentArguments)
{
    Variant echo = Variant(std::make_shared<TLentEcho>());
    const TDispatchConstArgs constants{1, "x"};
    const TDispatchName kept("Anything");
    EXPECT_EQ(echo.Call(kept, constants).AsString(), "Anything 1 x");
    EXPECT_EQ(echo.Call(kept, constants).AsString(), "Anything 1 x");
    echo.Perform(kept, constants);
    EXPECT_EQ(echo.Call(kept, {2}).AsString(), "Anything 2");
    EXPECT_EQ(VarToStr(constants.Data()[0]), "1");
}

// ---- an object its own member frees ---------------------------------------------------

bool LentNodeDestroyed = false;
bool LentNodeAliveAfterRemoval = false;

class TLentNode : public TAutoClass<TLentNode> {
public:
    TLentNode(std::vector<Variant>& AHolder, bool Direct) : Holder(AHolder)
    {
        if (Direct) AllowDirectCalls();
    }
    ~TLentNode() override { LentNodeDestroyed = true; }
    static void DefineMembers(TDispatchMembers<TLentNode> M)
    {
        M.Method("RemoveReading", [](TLentNode& N, const TDispatchArgs& A) { return N.Remove(A); });
        M.Method("RemoveWriting", [](TLentNode& N, TDispatchArgs& A) {
            const String seen = N.Remove(A);
            if (A.Count() > 0) A[0] = "gone";
            return seen;
        });
    }
    // Drops the last reference to the node, then still uses the node and its arguments.
    String Remove(const TDispatchArgs& A)
    {
        Holder.clear();
        LentNodeAliveAfterRemoval = !LentNodeDestroyed;
        Label += " removed";
        return Label + (A.Count() > 0 ? " " + VarToStr(A[0]) : String());
    }
    std::vector<Variant>& Holder;
    String Label = "node";
};

TEST(DispatchLentTest, AnObjectOutlivesAMemberThatDropsTheLastReferenceInEveryForm)
{
    for (bool direct : {false, true}) {
        for (const char* member : {"RemoveReading", "RemoveWriting"}) {
            // One name for every node: from the second call on, a direct node's member is run straight.
            const TDispatchName kept(member);
            for (TLentForm form : kLentForms) {
                for (int count : {0, 1}) {
                    const String where = String(member) + ", " + LentFormName(form) + (direct ? ", direct" : "");
                    std::vector<Variant> holder;
                    holder.push_back(Variant(std::make_shared<TLentNode>(holder, direct)));
                    LentNodeDestroyed = LentNodeAliveAfterRemoval = false;
                    std::vector<Variant> args;
                    if (count) args.push_back("arg");
                    const Variant result = LentCall(form, holder[0], kept, args);
                    if (!LentAnswerless(form)) {
                        EXPECT_EQ(result.AsString(), count ? "node removed arg" : "node removed") << where;
                    }
                    EXPECT_TRUE(LentNodeAliveAfterRemoval) << where;
                    EXPECT_TRUE(LentNodeDestroyed) << where;
                    EXPECT_TRUE(args.empty() || args[0].AsString() == "arg") << where;
                }
            }
        }
    }
}

}  // namespace
