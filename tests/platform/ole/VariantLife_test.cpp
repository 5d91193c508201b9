// Variants made, copied, moved, assigned over one another and dropped: the
// plain kinds take short paths of their own, and every result must be the
// one the general path gives. Objects and arrays must be freed exactly once
// (run under the address checker, a second free or a leak fails as well).

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ole/Dispatch.h"
#include "platform/ole/VariantData.h"

namespace {

int gLifeObjects = 0;      // automation objects alive
int gLifeDeleterRuns = 0;   // releases of an owner that holds no object

class TLifeObject : public TAutoClass<TLifeObject> {
public:
    static void DefineMembers(TDispatchMembers<TLifeObject>) {}
    TLifeObject() { ++gLifeObjects; }
    ~TLifeObject() override { --gLifeObjects; }
};

// Every part of a variant, taken without a copy of its objects: what a
// result is compared by.
struct TLifeParts {
    TVarType Type;
    int64_t Int;   // every scalar, a double's bits, the reference
    String Str;
    const IDispatchObject* Dispatch;
    std::weak_ptr<IDispatchObject> DispatchOwner;
    const TVarArrayData* Array;
};

TLifeParts LifePartsOf(const Variant& V)
{
    using VA = TVariantAccess;
    return {VA::Type(V), VA::Int(V), VA::Str(V), VA::Dispatch(V).get(), VA::Dispatch(V), VA::Array(V).get()};
}

void ExpectParts(const Variant& V, const TLifeParts& Want)
{
    const TLifeParts got = LifePartsOf(V);
    EXPECT_EQ(got.Type, Want.Type);
    EXPECT_EQ(got.Int, Want.Int);
    EXPECT_EQ(got.Str, Want.Str);
    EXPECT_EQ(got.Dispatch, Want.Dispatch);
    EXPECT_FALSE(got.DispatchOwner.owner_before(Want.DispatchOwner) ||
                 Want.DispatchOwner.owner_before(got.DispatchOwner))
        << "the object is owned by another owner";
    EXPECT_EQ(got.Array, Want.Array);
}

struct TLifeKind {
    const char* Name;
    std::function<Variant()> Make;   // a new value, with new objects, each call
};

// Every kind a variant holds, with the awkward members: texts with NULs,
// long texts, empty texts, objects, owners without an object, an object
// without an owner, arrays holding objects, references.
std::vector<TLifeKind> LifeKinds(Variant& RefTarget, const std::shared_ptr<TLifeObject>& Unowned)
{
    auto object = [] { return std::make_shared<TLifeObject>(); };
    return {
        {"Empty", [] { return Variant(); }},
        {"Null", [] { return Null(); }},
        {"Smallint", [] { return Variant(static_cast<short>(-32768)); }},
        {"Integer", [] { return Variant(-7); }},
        {"Single", [] { return Variant(0.1f); }},
        {"Double", [] { return Variant(-2.5); }},
        {"Currency", [] { return Variant(Currency::FromScaled(-12345)); }},
        {"Date", [] { return VarFromDateTime(45293.75); }},
        {"Error", [] { return EmptyParam(); }},
        {"Boolean", [] { return Variant(true); }},
        {"ShortInt", [] { return Variant(static_cast<signed char>(-100)); }},
        {"Byte", [] { return Variant(static_cast<unsigned char>(255)); }},
        {"Word", [] { return Variant(static_cast<unsigned short>(65535)); }},
        {"LongWord", [] { return Variant(4000000000u); }},
        {"Int64", [] { return Variant(int64_t(-1) << 62); }},
        {"String", [] { return Variant("ZK12"); }},
        {"String with NULs", [] { return Variant(String("a\0b\0", 4)); }},
        {"long String", [] { return Variant(String("a text longer than a short string\0 holds", 41)); }},
        {"empty String", [] { return Variant(String()); }},
        {"String of a null pointer", [] { return Variant(static_cast<const char*>(nullptr)); }},
        {"OleStr with NULs", [] { return VarFromOleStr(String("\0wide\0", 6)); }},
        {"Dispatch", [object] { return Variant(object()); }},
        {"Dispatch of nothing", [] { return Variant(std::shared_ptr<IDispatchObject>()); }},
        {"Dispatch owner of nothing", [] {
             return Variant(std::shared_ptr<IDispatchObject>(static_cast<IDispatchObject*>(nullptr),
                                                             [](IDispatchObject*) { ++gLifeDeleterRuns; }));
         }},
        {"Dispatch with no owner", [&Unowned] {
             return Variant(std::shared_ptr<IDispatchObject>(std::shared_ptr<IDispatchObject>(), Unowned.get()));
         }},
        {"Array of Double", [] { return VarArrayOf({1.5, -2.0}, varDouble); }},
        {"Array of objects and texts", [object] {
             return VarArrayOf({Variant(object()), Variant(String("x\0y", 3)), VarArrayOf({Variant(object())})});
         }},
        {"Array of Byte", [] { return VarArrayFromBytes(String("\0\1\0", 3)); }},
        {"ByRef", [&RefTarget] { return VarByRef(RefTarget); }},
    };
}

TEST(VariantLifeTest, EachKindCopiedMovedAndAssignedOverEachOtherKind)
{
    const int objectsBefore = gLifeObjects;
    const int deleterRunsBefore = gLifeDeleterRuns;
    int ownersOfNothingMade = 0;
    {
        Variant refTarget("the target");
        const auto unowned = std::make_shared<TLifeObject>();
        const std::vector<TLifeKind> kinds = LifeKinds(refTarget, unowned);
        const TLifeParts empty = LifePartsOf(Variant());
        auto make = [&](const TLifeKind& Kind) {
            if (!std::strcmp(Kind.Name, "Dispatch owner of nothing")) ++ownersOfNothingMade;
            return Kind.Make();
        };
        for (const TLifeKind& kindA : kinds) {
            const Variant a = make(kindA);
            const TLifeParts want = LifePartsOf(a);
            SCOPED_TRACE(kindA.Name);
            {
                Variant copy(a);
                ExpectParts(copy, want);
                Variant moved(std::move(copy));
                ExpectParts(moved, want);
                ExpectParts(copy, empty);   // a moved-from variant is unassigned
            }
            for (const TLifeKind& kindB : kinds) {
                SCOPED_TRACE(String("over ") + kindB.Name);
                Variant over = make(kindB);
                over = a;
                ExpectParts(over, want);
                Variant& same = over;
                over = same;
                ExpectParts(over, want);
                over = std::move(same);
                ExpectParts(over, want);

                Variant movedOver = make(kindB);
                Variant taken(a);
                movedOver = std::move(taken);
                ExpectParts(movedOver, want);
                ExpectParts(taken, empty);
            }
            ExpectParts(a, want);   // the source of every copy is left as it was
        }
        EXPECT_EQ(gLifeObjects, objectsBefore + 1);   // only the unowned one is left
    }
    EXPECT_EQ(gLifeObjects, objectsBefore);
    EXPECT_EQ(gLifeDeleterRuns - deleterRunsBefore, ownersOfNothingMade);
}

TEST(VariantLifeTest, AnOwnerOfNothingIsReleasedWhenItsLastCopyGoes)
{
    const int runsBefore = gLifeDeleterRuns;
    {
        Variant first(std::shared_ptr<IDispatchObject>(static_cast<IDispatchObject*>(nullptr),
                                                       [](IDispatchObject*) { ++gLifeDeleterRuns; }));
        EXPECT_TRUE(VarIsEmpty(first));   // it holds no object
        Variant second;
        second = first;
        first = Variant(3);
        Variant third(std::move(second));
        EXPECT_EQ(gLifeDeleterRuns, runsBefore);
    }
    EXPECT_EQ(gLifeDeleterRuns, runsBefore + 1);
}

TEST(VariantLifeTest, AssignedFromAPartOfItself)
{
    const int objectsBefore = gLifeObjects;
    auto make = [] {
        return VarArrayOf({Variant(String("x\0y", 3)), Variant(std::make_shared<TLifeObject>()), VarArrayOf({1, 2})});
    };
    Variant v = make();
    v = VarArrayElementRef(v, 0);   // the element dies with the array it is copied out of
    EXPECT_EQ(v.AsString(), String("x\0y", 3));

    v = make();
    v = VarArrayElementRef(v, 1);
    EXPECT_EQ(VarType(v), varDispatch);
    EXPECT_EQ(gLifeObjects, objectsBefore + 1);

    v = make();
    v = VarArrayElementRef(v, 2);
    EXPECT_EQ(VarType(v), varArray | varVariant);
    EXPECT_EQ(v[1].AsInteger(), 2);
    v = v[0];
    EXPECT_EQ(VarType(v), varInteger);
    EXPECT_EQ(gLifeObjects, objectsBefore);

    // A reference assigned its own target becomes a copy of it.
    Variant target = make();
    Variant ref = VarByRef(target);
    ref = ref.Target();
    EXPECT_EQ(VarType(ref), varArray | varVariant);
    EXPECT_EQ(VarArrayElementRef(ref, 0).AsString(), String("x\0y", 3));
    target = Variant();
    EXPECT_EQ(gLifeObjects, objectsBefore + 1);   // the copy still holds the object
    ref = Variant();
    EXPECT_EQ(gLifeObjects, objectsBefore);
}

}  // namespace
