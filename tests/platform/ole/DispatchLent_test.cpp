// Calls by a kept name on the caller's own arguments (an initializer list or
// kept constants): a member that only reads its arguments reads them in
// place, any other gets its own copy. Every case runs through the general
// call (a plain name on a vector, which always copies) beside the lent forms,
// and all of them must answer, raise and hand back the same.

#include <gtest/gtest.h>

#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Members in pairs: "...Reading" takes its arguments as const, "...Writing"
// as TDispatchArgs& and assigns to every one of them after reading it.
class TLentProbe : public TAutoClass<TLentProbe> {
public:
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
};

enum class TLentForm { General, KeptVector, KeptList, KeptConstants, PlainList };
const TLentForm kLentForms[] = {TLentForm::General, TLentForm::KeptVector, TLentForm::KeptList,
                                TLentForm::KeptConstants, TLentForm::PlainList};
const char* LentFormName(TLentForm F)
{
    switch (F) {
    case TLentForm::General: return "plain name, vector";
    case TLentForm::KeptVector: return "kept name, vector";
    case TLentForm::KeptList: return "kept name, list";
    case TLentForm::KeptConstants: return "kept name, constants";
    case TLentForm::PlainList: return "plain name, list";
    }
    return "";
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
    };
    Variant obj = Variant(std::make_shared<TLentProbe>());
    for (const Case& c : cases) {
        const TDispatchName kept(c.Member);
        for (TLentForm form : kLentForms) {
            // Twice each: constants a writing member was given stay as they were.
            for (int round = 0; round < 2; ++round) {
                Variant target = 5;
                std::vector<Variant> args;
                const Variant all[] = {1, c.ByRef ? VarByRef(target) : Variant(5), "7"};
                for (int i = 0; i < c.Args; ++i) args.push_back(all[i]);
                EXPECT_EQ(LentOutcome(form, obj, kept, args, target), c.Expected)
                    << c.Member << ", " << LentFormName(form) << ", round " << round;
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
                << member << ", " << LentFormName(form);
        }
    }
}

TEST(DispatchLentTest, IndexedWritesAndOmittedArgumentsThroughKeptNames)
{
    Variant obj = Variant(std::make_shared<TLentProbe>());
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
    static void DefineMembers(TDispatchMembers<TLentOther> M)
    {
        M.Method("SumReading", [](TLentOther&, TDispatchArgs& A) {
            const String first = VarToStr(A[0]);
            A[0] = "changed";
            return "other " + first;
        });
    }
};

TEST(DispatchLentTest, AKeptNameSharedByTwoClassesCopiesForTheWritingOneOnly)
{
    Variant probe = Variant(std::make_shared<TLentProbe>());
    Variant other = Variant(std::make_shared<TLentOther>());
    const TDispatchName name("SumReading");
    const TDispatchConstArgs constants{"a", "b"};
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(probe.Call(name, constants).AsString(), "a,b");
        EXPECT_EQ(other.Call(name, constants).AsString(), "other a");
        EXPECT_EQ(other.Call(name, {"c"}).AsString(), "other c");
    }
    EXPECT_EQ(VarToStr(constants.Data()[0]), "a");
}

// ---- objects that answer by Invoke, or do more in InvokeName -------------------------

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

// Counts the calls it hears by a kept name before running them from its table.
class TLentCounted : public TAutoClass<TLentCounted> {
public:
    static void DefineMembers(TDispatchMembers<TLentCounted> M)
    {
        M.Method("Idle", [](TLentCounted&, const TDispatchArgs& A) { return A[0]; });
    }
    Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value) override
    {
        ++Heard;
        try {
            return TAutoClass::InvokeName(Name, Kind, Args, Value);
        } catch (const EOleException& e) {
            throw EOleException("counted: " + e.Message, e.ErrorCode, "Test.Counted");
        }
    }
    int Heard = 0;
};

TEST(DispatchLentTest, ObjectsOfTheirOwnMakeHearEveryLentCall)
{
    Variant echo = Variant(std::make_shared<TLentEcho>());
    const TDispatchConstArgs constants{1, "x"};
    const TDispatchName kept("Anything");
    EXPECT_EQ(echo.Call(kept, constants).AsString(), "Anything 1 x");
    EXPECT_EQ(echo.Call(kept, constants).AsString(), "Anything 1 x");
    EXPECT_EQ(echo.Call(kept, {2}).AsString(), "Anything 2");

    auto counted = std::make_shared<TLentCounted>();
    Variant obj = Variant(counted);
    const TDispatchName idle("idle");
    EXPECT_EQ(obj.Call(idle, TDispatchConstArgs{8}).AsInteger(), 8);
    EXPECT_EQ(obj.Call(idle, {1}).AsInteger(), 1);
    try {
        obj.Call(idle, TDispatchConstArgs{});
        ADD_FAILURE() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message, "counted: Invalid number of parameters.");
        EXPECT_EQ(e.Source, "Test.Counted");
    }
    EXPECT_EQ(counted->Heard, 3);
}

// ---- an object its own member frees ---------------------------------------------------

bool LentNodeDestroyed = false;
bool LentNodeAliveAfterRemoval = false;

class TLentNode : public TAutoClass<TLentNode> {
public:
    explicit TLentNode(std::vector<Variant>& AHolder) : Holder(AHolder) {}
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
    for (const char* member : {"RemoveReading", "RemoveWriting"}) {
        const TDispatchName kept(member);
        for (TLentForm form : kLentForms) {
            for (int count : {0, 1}) {
                std::vector<Variant> holder;
                holder.push_back(Variant(std::make_shared<TLentNode>(holder)));
                LentNodeDestroyed = LentNodeAliveAfterRemoval = false;
                std::vector<Variant> args;
                if (count) args.push_back("arg");
                const Variant result = LentCall(form, holder[0], kept, args);
                EXPECT_EQ(result.AsString(), count ? "node removed arg" : "node removed") << member << ", "
                                                                                          << LentFormName(form);
                EXPECT_TRUE(LentNodeAliveAfterRemoval) << member << ", " << LentFormName(form);
                EXPECT_TRUE(LentNodeDestroyed) << member << ", " << LentFormName(form);
                EXPECT_TRUE(args.empty() || args[0].AsString() == "arg");
            }
        }
    }
}

}  // namespace
