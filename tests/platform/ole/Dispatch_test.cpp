/*
 * Calls automation objects by member name from the caller's side and checks answers, failures and
 * object lifetimes. An object comes from the running object table, from a registered class or
 * straight from make_shared, is held in a Variant, and its members are reached with Get, Put and
 * Call, which run the handlers its class listed in DefineMembers. Later tests repeat such calls
 * with a kept TDispatchName and expect the same results as with plain text. Registrations outlast
 * the objects and variables of a test, so each test that registers a name also removes it, and the
 * flags that record a node's destruction are reset before each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/ole/Automation.h"

namespace {

// A small drawing-like object model: an application with a document, a
// layer collection reached by index, and members that fail on purpose.
class TTestLayer : public TAutoClass<TTestLayer> {
public:
    explicit TTestLayer(String AName) : Name(std::move(AName)) {}
    static void DefineMembers(TDispatchMembers<TTestLayer> M)
    {
        M.Property("Name", [](TTestLayer& L) { return L.Name; },
                   [](TTestLayer& L, const Variant& V) { L.Name = V.AsString(); });
        M.Property("Color", [](TTestLayer& L) { return L.Color; },
                   [](TTestLayer& L, const Variant& V) { L.Color = V.AsInteger(); });
    }
    String Name;
    int Color = 7;
};

class TTestDocument : public TAutoClass<TTestDocument> {
public:
    static void DefineMembers(TDispatchMembers<TTestDocument> M)
    {
        M.Property("Count", [](TTestDocument& D) { return static_cast<int>(D.Layers.size()); });
        // Indexed property: Item(i) reads, Item(i) = name renames.
        M.Property(
            "Item", [](TTestDocument& D, TDispatchArgs& A) { return D.Layers.at(A[0].AsInteger()); },
            [](TTestDocument& D, TDispatchArgs& A, const Variant& V) {
                // at() checks the index, so one past the end throws std::out_of_range instead of
                // touching memory outside the vector. A negative index turns into a huge unsigned
                // one and throws too.
                D.Layers.at(A[0].AsInteger())->Name = V.AsString();
            });
        M.Method("Add", [](TTestDocument& D, TDispatchArgs& A) {
            // Without an argument, A[0] itself raises the parameter count error that the failure
            // table expects from a bare Add.
            D.Layers.push_back(std::make_shared<TTestLayer>(A[0].AsString()));
            // The answer shares ownership with Layers: a Put on it changes the document's own
            // layer, and the caller can keep the layer after the document is gone.
            return D.Layers.back();
        });
        // Two out arguments and a result, as a bounding-box query answers.
        M.Method("GetBoundingBox", [](TTestDocument&, TDispatchArgs& A) {
            // The assignment reaches the caller only when the argument was passed with VarByRef.
            // The three values are numbered from 0, so the array's high bound is 2.
            A[0] = VarArrayOf({1.0, 2.0, 0.0}, varDouble);
            A[1] = VarArrayOf({5.0, 6.0, 0.0}, varDouble);
            return true;
        });
        M.Method("Scale", [](TTestDocument&, TDispatchArgs& A) {
            // The default stands in both for a second argument left off and for one passed as
            // EmptyParam. Scale(3.0) gives 3.0 * 2.0 = 6.0 and Scale(3.0, 10) gives 30.0.
            return A[0].AsDouble() * A.Get(1, 2.0).AsDouble();
        });
        // A plain Exception carries no automation code or source. The caller sees its text with
        // E_FAIL and the name from DispatchSource.
        M.Method("Fail", [](TTestDocument&) { throw Exception("图层不存在"); });
        M.Method("FailOle", [](TTestDocument&) -> Variant {
            // This is an automation error already, so its code and its source pass through
            // unchanged and DispatchSource is not put in their place. The cast is needed because
            // 0x80004005 does not fit a positive int32_t.
            throw EOleException("Key not found", static_cast<int32_t>(0x80004005u), "Inner.Source");
        });
        // With no read handler listed, a Get of this name is answered with "Member not found." and
        // not with the unknown name error.
        M.WriteOnlyProperty("Password", [](TTestDocument& D, const Variant& V) { D.Password = V.AsString(); });
    }
    // Becomes the source of errors raised for failing handlers and for unknown names. The
    // parameter count and "Member not found." errors come with an empty source.
    String DispatchSource() const override { return "Test.Application"; }

    std::vector<std::shared_ptr<TTestLayer>> Layers;
    String Password;
};

class TTestApplication : public TAutoClass<TTestApplication> {
public:
    static void DefineMembers(TDispatchMembers<TTestApplication> M)
    {
        M.Property("ActiveDocument", [](TTestApplication& A) { return A.Document; });
        M.Property("Version", [](TTestApplication&) { return "15.0"; });
    }
    std::shared_ptr<TTestDocument> Document = std::make_shared<TTestDocument>();
};

// A derived automation class inherits the members of its base.
class TTestBlockLayer : public TAutoClass<TTestBlockLayer, TTestLayer> {
public:
    // TAutoClass hands its argument on to the constructor of TTestLayer, so the inherited Name
    // starts as "BLOCKS".
    TTestBlockLayer() : TAutoClass("BLOCKS") {}
    static void DefineMembers(TDispatchMembers<TTestBlockLayer> M)
    {
        // The base's members must be listed first, because a later listing of a name replaces an
        // earlier one. Listed last, the base's Color would win and answer 7 instead of 256.
        TTestLayer::DefineMembers(M.As<TTestLayer>());
        M.Property("Color", [](TTestBlockLayer&) { return 256; });   // replaces the base's
        M.Property("IsBlock", [](TTestBlockLayer&) { return true; });
    }
};

// Gives each test its own application, registered under one name. Tests reach it through the
// running object table and compare with App, which is the same object seen from C++.
class RunningObjectTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterActiveObject("Test.Application", App); }
    // This also runs after a test that has revoked the name itself, so revoking a name that is no
    // longer registered has to be harmless.
    void TearDown() override { RevokeActiveObject("Test.Application"); }

    std::shared_ptr<TTestApplication> App = std::make_shared<TTestApplication>();
};

TEST_F(RunningObjectTest, MembersAreReachedByNameInAnyLetterCase)
{
    // The name differs in letter case from the one used in SetUp, so the running object table has
    // to ignore case as the member lookup does.
    Variant app = GetActiveOleObject("test.APPLICATION");
    EXPECT_EQ(app.Get("version").AsString(), "15.0");
    Variant doc = app.Get("ACTIVEDOCUMENT");
    doc.Call("add", {"地形线"});
    doc.Call("Add", {"0"});
    EXPECT_EQ(doc.Get("COUNT").AsInteger(), 2);
    // An indexed property read either way, and a property put through the object handed out.
    EXPECT_EQ(doc.Get("Item", {0}).Get("name").AsString(), "地形线");
    // Call on a property reads it. Index 1 is the second layer added, and because the object
    // itself is handed out, the colour set here shows up in App's own document.
    doc.Call("item", {1}).Put("Color", 3);
    EXPECT_EQ(App->Document->Layers[1]->Color, 3);
    // For an indexed write the index goes in the braces and the new value follows as a separate
    // argument, which arrives in the handler as V.
    doc.Put("Item", {1}, "DIM");
    EXPECT_EQ(App->Document->Layers[1]->Name, "DIM");
}

TEST_F(RunningObjectTest, ByReferenceArgumentsComeBackFilled)
{
    Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
    // Both variables start empty and are only referred to by VarByRef, so they have to live until
    // the call has returned.
    Variant minPoint, maxPoint;
    Variant ok = doc.Call("GetBoundingBox", {VarByRef(minPoint), VarByRef(maxPoint)});
    EXPECT_TRUE(ok.AsBoolean());
    ASSERT_TRUE(VarIsArray(minPoint));
    EXPECT_EQ(VarType(minPoint), varArray | varDouble);
    EXPECT_EQ(VarArrayHighBound(maxPoint, 1), 2);
    EXPECT_EQ(minPoint[1].AsDouble(), 2.0);
    EXPECT_EQ(maxPoint[0].AsDouble(), 5.0);
}

TEST_F(RunningObjectTest, OptionalArgumentsTakeTheirDefault)
{
    Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
    EXPECT_EQ(doc.Call("Scale", {3.0}).AsDouble(), 6.0);
    // An omitted argument still takes up its position, so the handler must treat it like a missing
    // one for the default to apply.
    EXPECT_EQ(doc.Call("Scale", {3.0, EmptyParam()}).AsDouble(), 6.0);
    EXPECT_EQ(doc.Call("Scale", {3.0, 10}).AsDouble(), 30.0);
}

TEST_F(RunningObjectTest, FailuresSurfaceAsOleExceptions)
{
    Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
    // Each case lists what the caller must see: text, code and source. The cases cover failures
    // found before a handler runs, such as an unknown name, and failures thrown inside one.
    struct Case {
        std::function<void()> Run;
        String Message;
        int32_t Code;
        String Source;
    } cases[] = {
        {[&] { doc.Call("Frobnicate"); }, "Method 'Frobnicate' not supported by automation object",
         DISP_E_UNKNOWNNAME, "Test.Application"},
        {[&] { doc.Get("Fail"); }, "图层不存在", E_FAIL, "Test.Application"},
        {[&] { doc.Call("FailOle"); }, "Key not found", E_FAIL, "Inner.Source"},
        {[&] { doc.Call("Add"); }, "Invalid number of parameters.", DISP_E_BADPARAMCOUNT, ""},
        {[&] { doc.Put("Count", 3); }, "Member not found.", DISP_E_MEMBERNOTFOUND, ""},
        {[&] { doc.Get("Password"); }, "Member not found.", DISP_E_MEMBERNOTFOUND, ""},
        {[&] { doc.Put("Add", 1); }, "Member not found.", DISP_E_MEMBERNOTFOUND, ""},
        // A C++ failure inside a handler (std::out_of_range) keeps its text too.
        {[&] { doc.Get("Item", {9}); }, "", E_FAIL, "Test.Application"},
        {[&] { doc.Get("Item", {"first"}); }, "Could not convert variant of type (String) into type (Integer)",
         DISP_E_TYPEMISMATCH, "Test.Application"},
    };
    for (const Case& c : cases) {
        try {
            c.Run();
            ADD_FAILURE() << "no exception, expected: " << c.Message;
        } catch (const EOleException& e) {
            // The text of std::out_of_range is up to the standard library, so that case leaves
            // Message empty. For it only the code, the source and the presence of some text are
            // checked.
            if (!c.Message.empty()) {
                EXPECT_EQ(e.Message, c.Message);
            }
            EXPECT_FALSE(e.Message.empty());
            EXPECT_EQ(e.ErrorCode, c.Code) << c.Message;
            EXPECT_EQ(e.Source, c.Source) << c.Message;
        }
    }
}

TEST_F(RunningObjectTest, ObjectsHandedOutOutliveTheirOwner)
{
    Variant layer;
    {
        // The inner scope ends the test's own reference to the document, so that afterwards only
        // App still leads to it.
        Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
        layer = doc.Call("Add", {"TEMP"});
    }
    RevokeActiveObject("Test.Application");
    // Both steps are needed: the running object table and App each hold the application, and
    // through it the document and its layers. After this line the variant is the layer's last
    // owner.
    App.reset();
    EXPECT_EQ(layer.Get("Name").AsString(), "TEMP");
}

TEST(RunningObjectTableTest, OnlyRegisteredObjectsAreAnswered)
{
    // Catching EOleSysError shows that a caller who handles only that type is served, while the
    // object thrown is still an EOleException with a code to read.
    auto expectUnavailable = [](const String& name) {
        try {
            GetActiveOleObject(name);
            ADD_FAILURE() << name << " answered";
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.Message, "Operation unavailable");
            // ASSERT leaves the lambda at once on a null result. The reference cast on the next
            // line would otherwise throw std::bad_cast.
            ASSERT_NE(dynamic_cast<const EOleException*>(&e), nullptr);
            EXPECT_EQ(dynamic_cast<const EOleException&>(e).ErrorCode, MK_E_UNAVAILABLE);
        }
    };
    expectUnavailable("AutoCAD.Application");
    auto app = std::make_shared<TTestApplication>();
    RegisterActiveObject("AutoCAD.Application", app);
    // Compares the object pointers, so the lookup must answer with the registered object itself
    // and not with another application that looks alike.
    EXPECT_EQ(GetActiveOleObject("autocad.application").AsDispatch(), app);
    RevokeActiveObject("AUTOCAD.Application");
    expectUnavailable("AutoCAD.Application");
    // Creating an object never registers it as running.
    RegisterOleClass("AutoCAD.Application", [] { return std::make_shared<TTestApplication>(); });
    // The new object is dropped at once. What counts is that the lookup after it still finds
    // nothing running under that name.
    CreateOleObject("AutoCAD.Application");
    expectUnavailable("AutoCAD.Application");
    UnregisterOleClass("AutoCAD.Application");
}

TEST(ClassFactoryTest, CreatesRegisteredClassesOnly)
{
    int made = 0;
    // The factory refers to the local made, so it must be unregistered before the test returns.
    // The count shows that each creation runs the factory again, giving 2 after two creations.
    RegisterOleClass("DAO.DBEngine.36", [&made] {
        ++made;
        return std::make_shared<TTestApplication>();
    });
    Variant a = CreateOleObject("dao.dbengine.36");
    Variant b = CreateOleObject("DAO.DBEngine.36");
    EXPECT_EQ(made, 2);
    EXPECT_NE(a.AsDispatch(), b.AsDispatch());   // a new object each time
    EXPECT_EQ(a.Get("Version").AsString(), "15.0");
    EXPECT_TRUE(IsOleClassRegistered("Dao.DBEngine.36"));
    UnregisterOleClass("DAO.DBEngine.36");
    EXPECT_FALSE(IsOleClassRegistered("DAO.DBEngine.36"));
    // A name that was registered before, one this test never registered and the empty name must
    // all fail with the same text and code.
    for (String name : {"DAO.DBEngine.36", "DAO.DBEngine.35", ""}) {
        try {
            CreateOleObject(name);
            ADD_FAILURE() << name << " created";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message, "Invalid class string");
            EXPECT_EQ(e.ErrorCode, CO_E_CLASSSTRING);
        }
    }
}

TEST(DispatchTest, DerivedClassesInheritAndOverrideMembers)
{
    Variant layer = Variant(std::make_shared<TTestBlockLayer>());
    EXPECT_EQ(layer.Get("name").AsString(), "BLOCKS");
    EXPECT_EQ(layer.Get("Color").AsInteger(), 256);
    EXPECT_TRUE(layer.Get("IsBlock").AsBoolean());
    // The write handler was listed by the base class, yet it has to change the derived object,
    // which the next read confirms.
    layer.Put("Name", "B2");
    EXPECT_EQ(layer.Get("Name").AsString(), "B2");
}

TEST(DispatchTest, CallsOnValuesThatHoldNoObjectAreRefused)
{
    // The last value is built from a null object pointer. It counts as empty, so a call on it is
    // refused like one on a plain empty variant and no null pointer is followed.
    for (const Variant& v : {Variant(), Null(), Variant(3), Variant("AutoCAD"),
                             Variant(std::shared_ptr<IDispatchObject>())}) {
        EXPECT_THROW(v.Get("Name"), EVariantError) << VarTypeAsText(VarType(v));
    }
    EXPECT_TRUE(VarIsEmpty(Variant(std::shared_ptr<IDispatchObject>())));
}

}  // namespace

namespace {

// Each CoInitialize needs its own CoUninitialize, including the one that answered S_FALSE. Only
// after both are undone does the third call count as a first one again. The opening S_OK also
// requires that nothing earlier on this thread left COM initialized.
TEST(ComInitializationTest, NestedCallsAnswerFalseUntilBalanced)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

}  // namespace

namespace {

// ---- member lookup ----------------------------------------------------------------

// Members of every length the lookup reads differently (short, one word, two
// words, longer), and pairs whose names differ only in bytes that merely look
// like a case difference: '[' and '{', '@' and '`', '_' and DEL, and the
// UTF-8 capital and small a-umlaut, none of which automation folds.
const char* const kListedNames[] = {
    "X", "Id", "EOF", "Name", "Value", "Fields", "Bookmark", "EngineIdle", "AllowZeroLength",
    "AbsolutePosition", "ValidationRuleText", "LastModifiedTimeStamp", "Item", "Items",
    "Top[", "Top{", "At@", "At`", "A_", "A\x7f", "L\xc3\xa4nge", "L\xc3\x84nge",
};

// Every member answers with the name it was listed under.
class TTestNamed : public TAutoClass<TTestNamed> {
public:
    static void DefineMembers(TDispatchMembers<TTestNamed> M)
    {
        // The handler keeps only the pointer, which stays valid because the names are string
        // literals. A lookup that folded case by setting bit 0x20 alone would take '[' (0x5B) for
        // '{' (0x7B), and the later of the two listings would then replace the earlier.
        for (const char* name : kListedNames) M.Method(name, [name](TTestNamed&) { return String(name); });
    }
};

// Compares against the ASCII ranges instead of using the locale's case functions, so the bytes of
// a UTF-8 letter stay as they are. "Id" becomes "iD".
String SwapCase(String Name)
{
    for (char& c : Name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return Name;
}

// Leaves all but the letters a to z alone, so the bytes 0xC3 0xA4 of the small a-umlaut are not
// turned into those of the capital, which is listed as a separate member.
String Upper(String Name)
{
    for (char& c : Name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return Name;
}

String Lower(String Name)
{
    for (char& c : Name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return Name;
}

TEST(DispatchLookupTest, EveryNameIsFoundInAnyLetterCase)
{
    Variant obj = Variant(std::make_shared<TTestNamed>());
    for (const char* listed : kListedNames) {
        // Some spellings coincide, as "EOF" does with its upper case form, which merely repeats a
        // check. The answer has to be the listed spelling and not the one asked for, which shows
        // which member was run.
        for (const String& spelled : {String(listed), Upper(listed), Lower(listed), SwapCase(listed)}) {
            EXPECT_EQ(obj.Call(spelled).AsString(), listed) << spelled;
            EXPECT_EQ(obj.Get(spelled).AsString(), listed) << spelled;
        }
    }
    // Only ASCII letters fold: the a-umlauts stay two members in any case of the rest.
    EXPECT_EQ(obj.Get("L\xc3\xa4NGE").AsString(), "L\xc3\xa4nge");
    // The letters around the umlaut change case here while its bytes 0xC3 0x84 stay, so the member
    // with the capital umlaut must answer.
    EXPECT_EQ(obj.Get("l\xc3\x84NGE").AsString(), "L\xc3\x84nge");
}

TEST(DispatchLookupTest, UnknownNamesAreRefusedAsSpelled)
{
    Variant obj = Variant(std::make_shared<TTestNamed>());
    // Near misses of listed names: a character too few or too many, a changed last character, or a
    // byte close to a listed one. The last is "Item" followed by a zero byte with length 5, which
    // fails only if the lookup compares the full length and does not stop at the zero.
    const String unknown[] = {"", "Y", "Eo", "EOFs", "Valu", "Values", "Bookmarx", "EngineIdl", "ENGINEIDLE_",
                              "AbsolutePositio", "AbsolutePositionX", "ValidationRuleTex", "LastModifiedTimeStamq",
                              "Top]", "At ", "A\x5f\x5f", "L\xc3\xa5nge", "It", String("Item\0", 5)};
    for (const String& name : unknown) {
        // Made once for both passes. The first pass asks with the plain text and the second with
        // the kept name, and both must quote the name exactly as it was spelled.
        const TDispatchName kept(name);
        for (int byKept = 0; byKept < 2; ++byKept) {
            try {
                if (byKept) obj.Call(kept);
                else obj.Call(name);
                ADD_FAILURE() << name << " answered";
            } catch (const EOleException& e) {
                EXPECT_EQ(e.Message, "Method '" + name + "' not supported by automation object");
                EXPECT_EQ(e.ErrorCode, DISP_E_UNKNOWNNAME);
            }
        }
    }
}

// A table that grows well past its first size keeps every member.
class TTestWide : public TAutoClass<TTestWide> {
public:
    static void DefineMembers(TDispatchMembers<TTestWide> M)
    {
        // Each handler captures its own i by value, so Field12 answers 12 long after the loop has
        // ended.
        for (int i = 0; i < 300; ++i) M.Property("Field" + std::to_string(i), [i](TTestWide&) { return i; });
        // Ignoring case, this is Field7 again, so it replaces that handler and adds no further
        // member.
        M.Property("field7", [](TTestWide&) { return -7; });   // listed again, in another case
    }
};

TEST(DispatchLookupTest, LargeTablesKeepEveryMember)
{
    Variant obj = Variant(std::make_shared<TTestWide>());
    for (int i = 0; i < 300; ++i) {
        const int expected = i == 7 ? -7 : i;
        EXPECT_EQ(obj.Get("FIELD" + std::to_string(i)).AsInteger(), expected) << i;
    }
    // Field299 is the last one listed, so this name lies just past the end and must be refused
    // however full the table is.
    EXPECT_THROW(obj.Get("Field300"), EOleException);
}

// A derived class may replace a base member under another spelling and with
// another kind; the base class keeps its own.
class TTestFrozenLayer : public TAutoClass<TTestFrozenLayer, TTestLayer> {
public:
    TTestFrozenLayer() : TAutoClass("FROZEN") {}
    static void DefineMembers(TDispatchMembers<TTestFrozenLayer> M)
    {
        TTestLayer::DefineMembers(M.As<TTestLayer>());
        // The replacement takes over the member as a whole. The base's write handler for Name does
        // not remain behind it, so a Put is refused. A Get gives "[FROZEN]".
        M.Property("NAME", [](TTestFrozenLayer& L) { return "[" + L.Name + "]"; });   // read-only now
        M.Method("color", [](TTestFrozenLayer&) { return 0; });                         // a method now
    }
};

TEST(DispatchLookupTest, DerivedClassesReplaceBaseMembersWhateverTheirSpelling)
{
    Variant frozen = Variant(std::make_shared<TTestFrozenLayer>());
    EXPECT_EQ(frozen.Get("Name").AsString(), "[FROZEN]");
    EXPECT_EQ(frozen.Call("Color").AsInteger(), 0);
    for (const char* name : {"Name", "Color"}) {
        try {
            frozen.Put(name, 1);
            ADD_FAILURE() << name << " took a value";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message, "Member not found.");
            EXPECT_EQ(e.ErrorCode, DISP_E_MEMBERNOTFOUND);
        }
    }
    // The base class has a table of its own. What the derived class replaced must not show here,
    // so both properties still take a value.
    Variant plain = Variant(std::make_shared<TTestLayer>("0"));
    plain.Put("NAME", "DIM");
    plain.Put("color", 3);
    EXPECT_EQ(plain.Get("Name").AsString(), "DIM");
    EXPECT_EQ(plain.Get("Color").AsInteger(), 3);
}

// A name kept by one caller reaches, on each object, the member of that
// object's own class: the member remembered from one class is never run on
// an object of another, whatever order the calls come in.
TEST(DispatchLookupTest, AKeptNameReachesTheMemberOfEachObjectsOwnClass)
{
    // These three names are shared by objects of four classes, so whatever a name remembers from
    // one call may belong to another class at the next.
    const TDispatchName name("NAME"), color("color"), isBlock("IsBlock");
    Variant plain = Variant(std::make_shared<TTestLayer>("0"));
    Variant frozen = Variant(std::make_shared<TTestFrozenLayer>());
    Variant block = Variant(std::make_shared<TTestBlockLayer>());
    Variant named = Variant(std::make_shared<TTestNamed>());
    // From the second round on, each name was last used on an object of another class, so a member
    // remembered without checking the class would give a wrong answer here.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(plain.Get(name).AsString(), "0");
        EXPECT_EQ(frozen.Get(name).AsString(), "[FROZEN]");
        EXPECT_EQ(block.Get(name).AsString(), "BLOCKS");
        EXPECT_EQ(plain.Get(color).AsInteger(), 7);
        EXPECT_EQ(frozen.Call(color).AsInteger(), 0);
        EXPECT_EQ(block.Get(color).AsInteger(), 256);
        EXPECT_TRUE(block.Get(isBlock).AsBoolean());
        // The same kept name has just been answered by block. It must still be unknown on plain,
        // whose class lists no such member.
        EXPECT_THROW(plain.Get(isBlock), EOleException);
        EXPECT_EQ(named.Get(name).AsString(), "Name");
    }
    // What a member allows is the member's own: frozen's Name is read-only.
    plain.Put(name, "DIM");
    EXPECT_EQ(plain.Get(TDispatchName("Name")).AsString(), "DIM");
    try {
        // The write through this name has just succeeded on plain. That must not carry over to
        // frozen, whose Name has no write handler.
        frozen.Put(name, "x");
        ADD_FAILURE() << "a read-only member took a value";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message, "Member not found.");
        EXPECT_EQ(e.ErrorCode, DISP_E_MEMBERNOTFOUND);
    }
}

// An object that answers by name alone hears a kept name as its plain text.
class TTestEcho : public IDispatchObject {
public:
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        // The answer shows what arrived: the name as text, the value for a Put, and the number of
        // arguments. Two arguments to Anything give "Anything/2".
        return Name + (Kind == TDispatchKind::Put ? "=" + VarToStr(Value) : "") + "/" + std::to_string(Args.Count());
    }
};

TEST(DispatchLookupTest, ObjectsWithoutAMemberTableHearAKeptNameAsItsText)
{
    Variant echo = Variant(std::make_shared<TTestEcho>());
    const TDispatchName kept("Anything");
    EXPECT_EQ(echo.Get(kept).AsString(), "Anything/0");
    EXPECT_EQ(echo.Call(kept, {1, 2}).AsString(), "Anything/2");
    EXPECT_EQ(echo.Call(kept, std::vector<Variant>{1}).AsString(), "Anything/1");
    EXPECT_NO_THROW(echo.Put(kept, 5));
}

// ---- arguments --------------------------------------------------------------------

// Fill assigns 10 * i to every argument i; Slot(i) reads and writes the
// argument it is given.
class TTestFiller : public TAutoClass<TTestFiller> {
public:
    static void DefineMembers(TDispatchMembers<TTestFiller> M)
    {
        M.Method("Fill", [](TTestFiller&, TDispatchArgs& A) {
            // Assigns to plain and by-reference arguments alike. Only the by-reference ones may
            // carry the value back to the caller.
            for (int i = 0; i < A.Count(); ++i) A[i] = 10 * i;
            return A.Count();
        });
        M.Property(
            "Slot",
            [](TTestFiller&, TDispatchArgs& A) {
                // Even a read handler may assign to its argument. Whether the argument is a
                // reference is asked afterwards, so the assignment must not have ended that.
                A[0] = "read";
                return A.IsByRef(0);
            },
            [](TTestFiller&, TDispatchArgs& A, const Variant& V) { A[0] = V; });
    }
};

TEST(DispatchArgumentsTest, OnlyReferenceArgumentsCarryValuesBackInEveryCallingForm)
{
    Variant obj = Variant(std::make_shared<TTestFiller>());
    // The same rules must hold for every count, so each one goes through all the calling forms
    // below.
    for (int count : {1, 3, 8, 9, 12}) {   // the usual handful and more
        struct Form {
            const char* Name;
            std::function<Variant(std::vector<Variant>&)> Run;
        } forms[] = {
            {"Call(vector)", [&](std::vector<Variant>& A) { return obj.Call("Fill", A); }},
            {"Call(moved vector)", [&](std::vector<Variant>& A) { return obj.Call("Fill", std::vector<Variant>(A)); }},
            {"Get(vector)", [&](std::vector<Variant>& A) { return obj.Get("Fill", A); }},
            {"Get(moved vector)", [&](std::vector<Variant>& A) { return obj.Get("Fill", std::vector<Variant>(A)); }},
        };
        for (const Form& form : forms) {
            // Sized in full before any reference is taken. VarByRef refers to the elements, and a
            // vector that grew later would move them away.
            std::vector<Variant> refs(static_cast<size_t>(count));
            std::vector<Variant> args;
            // Odd positions are references and even ones the plain value -1. With count 3, refs[1]
            // ends as 10, while refs[0] and refs[2] stay empty and args[0] and args[2] keep -1.
            for (int i = 0; i < count; ++i) args.push_back(i % 2 ? VarByRef(refs[static_cast<size_t>(i)]) : Variant(-1));
            EXPECT_EQ(form.Run(args).AsInteger(), count) << form.Name;
            for (int i = 0; i < count; ++i) {
                const Variant& ref = refs[static_cast<size_t>(i)];
                if (i % 2) {
                    EXPECT_EQ(ref.AsInteger(), 10 * i) << form.Name << " argument " << i;
                } else {
                    EXPECT_TRUE(VarIsEmpty(ref)) << form.Name << " argument " << i;
                    EXPECT_EQ(args[static_cast<size_t>(i)].AsInteger(), -1) << form.Name << " argument " << i;
                }
            }
        }
    }
    // Written out in braces, as most callers do.
    Variant a, b;
    // The 5 in the middle is given 10 inside the call and that value is lost. The variable b
    // stands at index 2 and therefore receives 20.
    EXPECT_EQ(obj.Call("Fill", {VarByRef(a), 5, VarByRef(b)}).AsInteger(), 3);
    EXPECT_EQ(a.AsInteger(), 0);
    EXPECT_EQ(b.AsInteger(), 20);
    Variant c, d, e, f, g, h, i, j, k;
    obj.Get("Fill", {VarByRef(c), VarByRef(d), VarByRef(e), VarByRef(f), VarByRef(g), VarByRef(h), VarByRef(i),
                     VarByRef(j), VarByRef(k)});
    EXPECT_EQ(c.AsInteger(), 0);
    // The last of nine arguments has index 8, so it holds 80.
    EXPECT_EQ(k.AsInteger(), 80);
}

TEST(DispatchArgumentsTest, IndexedPropertiesWriteBackThroughReferences)
{
    Variant obj = Variant(std::make_shared<TTestFiller>());
    Variant slot = 1;
    EXPECT_TRUE(obj.Get("Slot", {VarByRef(slot)}).AsBoolean());
    EXPECT_EQ(slot.AsString(), "read");
    // The write handler stores the new value into its index argument, so here the value put comes
    // back through the reference.
    obj.Put("Slot", {VarByRef(slot)}, 2.5);
    EXPECT_EQ(slot.AsDouble(), 2.5);
    std::vector<Variant> args{VarByRef(slot)};
    obj.Put("Slot", args, "x");
    EXPECT_EQ(slot.AsString(), "x");
    obj.Put("Slot", std::vector<Variant>{VarByRef(slot)}, "y");
    EXPECT_EQ(slot.AsString(), "y");
    // A value argument is the call's own copy.
    args = {Variant(1)};
    // The argument is now a plain value, so IsByRef answers false and the "read" assigned by the
    // handler stays in the call's copy.
    EXPECT_FALSE(obj.Get("Slot", args).AsBoolean());
    obj.Put("Slot", args, "z");
    EXPECT_EQ(args[0].AsInteger(), 1);
}

// A member that throws fails the same way whichever form the call took.
class TTestFailing : public TAutoClass<TTestFailing> {
public:
    static void DefineMembers(TDispatchMembers<TTestFailing> M)
    {
        M.Property(
            "Broken", [](TTestFailing&, TDispatchArgs&) -> Variant { throw Exception("图层不存在"); },
            [](TTestFailing&, TDispatchArgs&, const Variant&) { throw Exception("图层不存在"); });
        // Fails in two ways: without an argument A[0] raises the parameter count error, and with
        // the text "x" the conversion raises a type mismatch.
        M.Method("Typed", [](TTestFailing&, TDispatchArgs& A) { return A[0].AsInteger(); });
        M.Method("Exhausted", [](TTestFailing&) -> Variant { throw std::bad_alloc(); });
        // Contrasts with Exhausted: this exception is turned into an automation error with its own
        // text and E_FAIL, while std::bad_alloc must pass unchanged.
        M.Method("Faulty", [](TTestFailing&) -> Variant { throw std::runtime_error("engine broke"); });
    }
    String DispatchSource() const override { return "Test.Failing"; }
};

// At namespace scope these can be used in the lambdas of the case table without being captured.
const TDispatchName kBrokenKept("broken");
const TDispatchName kTypedKept("Typed");

TEST(DispatchArgumentsTest, FailuresAreTheSameInEveryCallingForm)
{
    Variant obj = Variant(std::make_shared<TTestFailing>());
    std::vector<Variant> one{1};
    std::vector<Variant> text{"x"};
    struct Case {
        const char* Form;
        std::function<void()> Run;
        String Message;
        int32_t Code;
    } cases[] = {
        {"Get", [&] { obj.Get("Broken"); }, "图层不存在", E_FAIL},
        {"Get({})", [&] { obj.Get("Broken", {}); }, "图层不存在", E_FAIL},
        {"Get(vector)", [&] { obj.Get("Broken", one); }, "图层不存在", E_FAIL},
        {"Get(moved vector)", [&] { obj.Get("Broken", std::vector<Variant>{1}); }, "图层不存在", E_FAIL},
        {"Call", [&] { obj.Call("BROKEN"); }, "图层不存在", E_FAIL},
        {"Put", [&] { obj.Put("Broken", 1); }, "图层不存在", E_FAIL},
        {"Put({})", [&] { obj.Put("Broken", {1}, 1); }, "图层不存在", E_FAIL},
        {"Put(vector)", [&] { obj.Put("Broken", one, 1); }, "图层不存在", E_FAIL},
        {"Call(vector) of a text", [&] { obj.Call("Typed", text); },
         "Could not convert variant of type (String) into type (Integer)", DISP_E_TYPEMISMATCH},
        {"Call({}) without its argument", [&] { obj.Call("Typed", {}); }, "Invalid number of parameters.",
         DISP_E_BADPARAMCOUNT},
        {"DispatchInvoke",
         [&] {
             std::vector<Variant> none;
             // Enters below the Variant calls, on the object itself, and must still report the
             // handler's failure in the same form.
             DispatchInvoke(*obj.AsDispatch(), "broken", TDispatchKind::Get, none);
         },
         "图层不存在", E_FAIL},
        {"Get by a kept name", [&] { obj.Get(kBrokenKept); }, "图层不存在", E_FAIL},
        {"Get({}) by a kept name", [&] { obj.Get(kBrokenKept, {1}); }, "图层不存在", E_FAIL},
        {"Put by a kept name", [&] { obj.Put(kBrokenKept, 1); }, "图层不存在", E_FAIL},
        {"Call by a kept name", [&] { obj.Call(kBrokenKept); }, "图层不存在", E_FAIL},
        {"Call(vector) of a text by a kept name", [&] { obj.Call(kTypedKept, text); },
         "Could not convert variant of type (String) into type (Integer)", DISP_E_TYPEMISMATCH},
        {"Call({}) by a kept name without its argument", [&] { obj.Call(kTypedKept, {}); },
         "Invalid number of parameters.", DISP_E_BADPARAMCOUNT},
    };
    for (const Case& c : cases) {
        try {
            c.Run();
            ADD_FAILURE() << c.Form << ": no exception";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message, c.Message) << c.Form;
            EXPECT_EQ(e.ErrorCode, c.Code) << c.Form;
            // The parameter count error is the one failure in this table that comes without a
            // source.
            EXPECT_EQ(e.Source, c.Code == DISP_E_BADPARAMCOUNT ? "" : "Test.Failing") << c.Form;
        }
    }
}

// Running out of memory inside a member is no failure of the object: it
// reaches the caller as it was thrown, in every calling form, so that a caller
// that reads the object's failures as "not there" does not read it so. Any
// other C++ failure still comes as the object's automation error.
TEST(DispatchArgumentsTest, RunningOutOfMemoryPassesAsItIs)
{
    Variant obj = Variant(std::make_shared<TTestFailing>());
    const TDispatchName exhaustedKept("Exhausted");
    const std::function<void()> forms[] = {
        [&] { obj.Call("Exhausted"); },
        [&] { obj.Get("exhausted"); },
        [&] { obj.Call(exhaustedKept); },
        [&] {
            // DispatchInvoke is given a named vector here, empty because Exhausted takes no
            // arguments.
            std::vector<Variant> none;
            DispatchInvoke(*obj.AsDispatch(), "Exhausted", TDispatchKind::Call, none);
        },
    };
    // EXPECT_THROW names the exact type wanted, so a form that wrapped the exception in an
    // EOleException would fail here.
    for (const auto& run : forms) EXPECT_THROW(run(), std::bad_alloc);
    try {
        obj.Call("Faulty");
        ADD_FAILURE() << "no exception";
    } catch (const EOleException& e) {
        EXPECT_EQ("engine broke", e.Message);
        EXPECT_EQ(E_FAIL, e.ErrorCode);
        EXPECT_EQ("Test.Failing", e.Source);
    }
}

// ---- keeping the object alive for the call ------------------------------------------

// A node its tree holds in a variant; Remove drops it from the tree, so that
// the variant the call was made on goes too, and then still uses the node.
struct TTestTree {
    std::vector<Variant> Nodes;
};

// Kept outside the node because it is read after the node is gone. The destructor sets it.
bool NodeDestroyed = false;
bool NodeAliveAfterRemoval = false;

class TTestNode : public TAutoClass<TTestNode> {
public:
    explicit TTestNode(TTestTree& ATree) : Tree(ATree) {}
    ~TTestNode() override { NodeDestroyed = true; }
    static void DefineMembers(TDispatchMembers<TTestNode> M)
    {
        auto remove = [](TTestNode& N) {
            // Destroys the variant the call was made on. From here on only a reference held by the
            // running call keeps the node alive.
            N.Tree.Nodes.clear();
            // If the call held no reference, the destructor would have run inside clear() and this
            // would record false.
            NodeAliveAfterRemoval = !NodeDestroyed;
            // Writes to the node after the removal, as real members may do. This is valid only
            // while the call still owns the node.
            N.Label += " removed";
            return N.Label;
        };
        M.Method("Remove", remove);
        // One lambda serves the method, the read and the write handler. The write handler captures
        // a copy because the local remove ends with DefineMembers.
        M.Property("Removed", remove, [remove](TTestNode& N, const Variant&) { remove(N); });
    }
    // Not owned: the tree must outlive its nodes, because Remove reaches back into it.
    TTestTree& Tree;
    String Label = "node";
};

TEST(DispatchKeepAliveTest, AnObjectOutlivesAMemberThatDropsTheLastReferenceToIt)
{
    // Each case removes the node through another way of calling, since each of them has to hold
    // its own reference.
    struct Case {
        const char* Name;
        std::function<void(TTestTree&)> Run;
    } cases[] = {
        {"Call", [](TTestTree& T) { EXPECT_EQ(T.Nodes[0].Call("Remove").AsString(), "node removed"); }},
        {"Call with arguments", [](TTestTree& T) { T.Nodes[0].Call("Remove", {1, 2}); }},
        {"Get", [](TTestTree& T) { T.Nodes[0].Get("Removed"); }},
        {"Put", [](TTestTree& T) { T.Nodes[0].Put("Removed", 1); }},
        {"Put with arguments", [](TTestTree& T) { T.Nodes[0].Put("Removed", std::vector<Variant>{1}, 1); }},
        {"Call by a kept name", [](TTestTree& T) { T.Nodes[0].Call(TDispatchName("Remove")); }},
        {"Call by a kept name with arguments", [](TTestTree& T) { T.Nodes[0].Call(TDispatchName("Remove"), {1}); }},
        {"Get by a kept name", [](TTestTree& T) { T.Nodes[0].Get(TDispatchName("Removed")); }},
        {"Put by a kept name", [](TTestTree& T) { T.Nodes[0].Put(TDispatchName("Removed"), 1); }},
        {"DispatchInvoke",
         [](TTestTree& T) {
             // The pointer from AsDispatch is a temporary that ends with this statement, so
             // DispatchInvoke receives a bare reference and has to take ownership for the call
             // itself.
             IDispatchObject& node = *T.Nodes[0].AsDispatch();   // the tree's is the only reference
             std::vector<Variant> none;
             DispatchInvoke(node, "Remove", TDispatchKind::Call, none);
         }},
    };
    for (const Case& c : cases) {
        TTestTree tree;
        tree.Nodes.push_back(Variant(std::make_shared<TTestNode>(tree)));
        // Reset for each case, because the node of the case before has left NodeDestroyed set to
        // true.
        NodeDestroyed = NodeAliveAfterRemoval = false;
        c.Run(tree);
        EXPECT_TRUE(NodeAliveAfterRemoval) << c.Name;
        // Checked while tree is still in scope, so the destruction must come from the call letting
        // go and not from the tree being torn down.
        EXPECT_TRUE(NodeDestroyed) << c.Name << ": the call must not keep the object for ever";
    }
}

}  // namespace
