/*
 * Exercises class references: descriptors that know their name and parent, make objects and are
 * found by name in a registry. A small family of shapes, a marker, a component and a collection
 * item declare themselves with LORVANE_CLASS, and the tests reach them through ClassOf. Creation
 * passes one constructor argument along, and a refusal arrives as an exception whose class and
 * text are both compared. The registry outlives a single test, so the test that fills it must
 * empty it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/Collections.h"
#include "platform/rtl/ScopeGuard.h"

namespace {

// A small family: a shape with an owner, made through its class reference.
class TShape : public TPersistent {
    LORVANE_CLASS(TShape, TPersistent)
public:
    using TCreateArg = TPersistent*;
    // Takes the type that TCreateArg names. The derived shapes inherit this constructor, so a
    // reference to one of them can be given an owner in the same way.
    explicit TShape(TPersistent* AOwner) : Owner(AOwner) {}
    // Pure virtual, which makes TShape abstract: its reference exists and can be compared, but
    // CanCreate is false for it.
    virtual int Corners() const = 0;
    TPersistent* Owner;
};

class TSquare : public TShape {
    LORVANE_CLASS(TSquare, TShape)
public:
    using TShape::TShape;
    int Corners() const override { return 4; }
};

class TRoundedSquare : public TSquare {
    LORVANE_CLASS(TRoundedSquare, TSquare)
public:
    using TSquare::TSquare;
    // Differs from the 4 of TSquare so that a test can tell a rounded square from an object made
    // as its parent class.
    int Corners() const override { return 0; }
};

class TTriangle : public TShape {
    LORVANE_CLASS(TTriangle, TShape)
public:
    using TShape::TShape;
    int Corners() const override { return 3; }
};

// Derives without declaring itself: it has no class reference.
class TUndeclaredSquare : public TSquare {
public:
    using TSquare::TSquare;
};

// Made with its default constructor: the family names no constructor argument.
class TMarker : public TObject {
    LORVANE_CLASS(TMarker, TObject)
public:
    int Size = 5;
};

class TPart : public TComponent {
    LORVANE_CLASS(TPart, TComponent)
public:
    using TComponent::TComponent;
};

class TNote : public TCollectionItem {
    LORVANE_CLASS(TNote, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
};

}  // namespace

namespace other {
// Another class whose bare name is a registered one's.
class TSquare : public TPersistent {
    LORVANE_CLASS(TSquare, TPersistent)
};
}  // namespace other

TEST(ClassRefsTest, DescriptorsKnowTheirNameAndAncestry)
{
    EXPECT_EQ(ClassOf<TRoundedSquare>()->ClassName(), "TRoundedSquare");
    EXPECT_EQ(ClassOf<TRoundedSquare>()->ClassParent(), ClassOf<TSquare>());
    EXPECT_EQ(ClassOf<TPersistent>()->ClassParent(), ClassOf<TObject>());
    EXPECT_EQ(ClassOf<TObject>()->ClassParent(), nullptr);
    EXPECT_TRUE(ClassOf<TSquare>()->ClassNameIs("tsquare"));

    struct Case {
        TClass Class, Ancestor;
        bool Inherits;
    };
    // A class inherits from itself and from ancestors several levels up, but not from its
    // descendants or siblings, and a null ancestor gives false instead of failing.
    const Case cases[] = {
        {ClassOf<TSquare>(), ClassOf<TSquare>(), true},
        {ClassOf<TRoundedSquare>(), ClassOf<TShape>(), true},
        {ClassOf<TRoundedSquare>(), ClassOf<TObject>(), true},
        {ClassOf<TShape>(), ClassOf<TSquare>(), false},
        {ClassOf<TTriangle>(), ClassOf<TSquare>(), false},
        {ClassOf<TNote>(), ClassOf<TCollectionItem>(), true},
        {ClassOf<TPart>(), ClassOf<TCollectionItem>(), false},
        {ClassOf<TSquare>(), nullptr, false},
    };
    // The null ancestor in the last case must be written as nil here, since there is no descriptor
    // to ask for a name.
    for (const Case& c : cases)
        EXPECT_EQ(c.Class->InheritsFrom(c.Ancestor), c.Inherits)
            << c.Class->ClassName() << " from " << (c.Ancestor ? c.Ancestor->ClassName() : "nil");
}

TEST(ClassRefsTest, AClassReferenceMakesAnObjectOfTheClassItNames)
{
    TPersistent owner;
    TClass shapes[] = {ClassOf<TSquare>(), ClassOf<TRoundedSquare>(), ClassOf<TTriangle>()};
    const int corners[] = {4, 0, 3};
    for (int i = 0; i < 3; ++i) {
        // The static type is TShape for all three, so the corner count and ClassType show which
        // class was really made.
        std::unique_ptr<TShape> shape(CreateAs<TShape>(shapes[i], &owner));
        EXPECT_EQ(shape->Corners(), corners[i]);
        EXPECT_EQ(shape->Owner, &owner);
        EXPECT_EQ(shape->ClassType(), shapes[i]);
    }

    // With no constructor argument in the family, Create is called empty. It returns a plain
    // TObject, hence the cast, and the 5 shows that the member initializer ran.
    std::unique_ptr<TObject> marker(ClassOf<TMarker>()->Create());
    EXPECT_EQ(static_cast<TMarker*>(marker.get())->Size, 5);

    // A component made through its class reference belongs to its owner.
    TComponent root(nullptr);
    // Kept as a raw pointer because root owns the part and frees it at the end of the test.
    TComponent* part = CreateAs<TComponent>(ClassOf<TPart>(), &root);
    EXPECT_EQ(part->GetOwner(), &root);
    EXPECT_EQ(root.GetComponentCount(), 1);
}

TEST(ClassRefsTest, WhatCannotBeMadeIsRefusedWithItsReason)
{
    TPersistent owner;
    TMarker wrongArg;
    EXPECT_FALSE(ClassOf<TShape>()->CanCreate());
    EXPECT_TRUE(ClassOf<TSquare>()->CanCreate());

    // Runs make and expects an Exception. Catching the base class lets one helper serve several
    // error classes, with ClassName telling them apart; a call that returns normally is recorded
    // as a failure.
    auto expectRefusal = [](auto&& make, const std::string& cls, const std::string& message) {
        try {
            make();
            ADD_FAILURE() << "no error for " << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.ClassName(), cls);
            EXPECT_EQ(e.Message, message);
        }
    };
    // The argument is of the right type here, so the refusal comes from the class being abstract.
    expectRefusal([&] { ClassOf<TShape>()->Create(&owner); }, "EInvalidOperation",
                  "Cannot create an instance of the class TShape");
    // TMarker derives from TObject but not from TPersistent, the argument type of the shapes. The
    // message names the class of the argument first, then the class that was to be made.
    expectRefusal([&] { ClassOf<TSquare>()->Create(&wrongArg); }, "EInvalidCast",
                  "A TMarker cannot make a TSquare");
    // Here the argument fits and TTriangle can be made, but it is a sibling of TSquare, so the
    // result could not be returned as one.
    expectRefusal([&] { CreateAs<TSquare>(ClassOf<TTriangle>(), &owner); }, "EInvalidCast",
                  "TTriangle is not a TSquare");
    expectRefusal([&] { CreateAs<TShape>(nullptr); }, "EInvalidCast", "nil is not a TShape");

    // A class that inherits its parent's declaration never answers for it.
    TUndeclaredSquare undeclared(nullptr);
    expectRefusal([&] { undeclared.ClassType(); }, "EInvalidOperation",
                  "The class TUndeclaredSquare has no class reference of its own");
}

TEST(ClassRefsTest, CollectionsMakeTheirItemsThroughTheItemClass)
{
    // The collection gets just the class reference. Add makes the item through it with the
    // collection as constructor argument, which is why the item knows where it belongs.
    TCollection notes(ClassOf<TNote>());
    TCollectionItem* item = notes.Add();
    EXPECT_EQ(item->ClassType(), ClassOf<TNote>());
    EXPECT_EQ(item->GetCollection(), &notes);

    try {
        // The item class is checked when the collection is constructed, before an Add could make
        // something of the wrong type.
        TCollection wrong(ClassOf<TPart>());
        ADD_FAILURE() << "a component class was taken as an item class";
    } catch (const EInvalidCast& e) {
        EXPECT_EQ(e.Message, "TPart is not a TCollectionItem");
    }
}

TEST(ClassRefsTest, RegisteredClassesAreFoundByNameWithoutRegardToCase)
{
    // Set up before the registration so that the names are taken out again even if the test ends
    // early. By then TSquare has already been unregistered further down, so removing an absent
    // class has to be harmless.
    auto forget = guard::on_exit([] {
        UnRegisterClass(ClassOf<TSquare>());
        UnRegisterClass(ClassOf<TTriangle>());
    });
    RegisterClasses({ClassOf<TSquare>(), ClassOf<TTriangle>()});
    RegisterClass(ClassOf<TSquare>());   // again: nothing changes

    EXPECT_EQ(FindClass("TSquare"), ClassOf<TSquare>());
    EXPECT_EQ(FindClass("ttriangle"), ClassOf<TTriangle>());
    // Registering TSquare does not bring in its descendant. GetClass answers an unknown name with
    // null, while FindClass throws.
    EXPECT_EQ(GetClass("TRoundedSquare"), nullptr);
    try {
        FindClass("TRoundedSquare");
        ADD_FAILURE() << "an unregistered class was found";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message, "Class TRoundedSquare not found");
    }

    try {
        // A different class under a taken name is an error, unlike the repeated registration of
        // the same class above, and the first holder keeps the name.
        RegisterClass(ClassOf<other::TSquare>());
        ADD_FAILURE() << "two classes took one name";
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.Message, "A class named TSquare already exists");
    }
    EXPECT_EQ(FindClass("TSquare"), ClassOf<TSquare>());

    // Once its holder is unregistered the name is free, and the class refused a moment ago can
    // take it.
    UnRegisterClass(ClassOf<TSquare>());
    EXPECT_EQ(GetClass("TSquare"), nullptr);
    RegisterClass(ClassOf<other::TSquare>());
    EXPECT_EQ(GetClass("TSquare"), ClassOf<other::TSquare>());
    UnRegisterClass(ClassOf<other::TSquare>());
}

// A ClassOf of another namespace in scope where a class declares itself
// leaves its descriptor as it is.
namespace classrefsclash {
namespace elsewhere {
// The using directive below makes this template visible in classrefsclash, where it hides the
// global one: an unqualified ClassOf there would find this function and yield text instead of a
// descriptor.
template <typename T>
const char* ClassOf()
{
    return "elsewhere";
}
}  // namespace elsewhere
using namespace elsewhere;

class TClashing : public TPersistent {
    LORVANE_CLASS(TClashing, TPersistent)
};

TEST(ClassRefsTest, AnotherClassOfInScopeDoesNotHideTheDescriptor)
{
    TClashing c;
    // The leading :: is needed for the same reason, to reach the global template past the one in
    // scope.
    EXPECT_EQ(c.ClassType(), ::ClassOf<TClashing>());
    EXPECT_EQ(c.ClassType()->ClassParent(), ::ClassOf<TPersistent>());
}
}  // namespace classrefsclash
