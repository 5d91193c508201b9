#include <gtest/gtest.h>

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
                D.Layers.at(A[0].AsInteger())->Name = V.AsString();
            });
        M.Method("Add", [](TTestDocument& D, TDispatchArgs& A) {
            D.Layers.push_back(std::make_shared<TTestLayer>(A[0].AsString()));
            return D.Layers.back();
        });
        // Two out arguments and a result, as a bounding-box query answers.
        M.Method("GetBoundingBox", [](TTestDocument&, TDispatchArgs& A) {
            A[0] = VarArrayOf({1.0, 2.0, 0.0}, varDouble);
            A[1] = VarArrayOf({5.0, 6.0, 0.0}, varDouble);
            return true;
        });
        M.Method("Scale", [](TTestDocument&, TDispatchArgs& A) {
            return A[0].AsDouble() * A.Get(1, 2.0).AsDouble();
        });
        M.Method("Fail", [](TTestDocument&) { throw Exception("图层不存在"); });
        M.Method("FailOle", [](TTestDocument&) -> Variant {
            throw EOleException("Key not found", static_cast<int32_t>(0x80004005u), "Inner.Source");
        });
        M.WriteOnlyProperty("Password", [](TTestDocument& D, const Variant& V) { D.Password = V.AsString(); });
    }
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
    TTestBlockLayer() : TAutoClass("BLOCKS") {}
    static void DefineMembers(TDispatchMembers<TTestBlockLayer> M)
    {
        TTestLayer::DefineMembers(M.As<TTestLayer>());
        M.Property("Color", [](TTestBlockLayer&) { return 256; });   // replaces the base's
        M.Property("IsBlock", [](TTestBlockLayer&) { return true; });
    }
};

class RunningObjectTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterActiveObject("Test.Application", App); }
    void TearDown() override { RevokeActiveObject("Test.Application"); }

    std::shared_ptr<TTestApplication> App = std::make_shared<TTestApplication>();
};

TEST_F(RunningObjectTest, MembersAreReachedByNameInAnyLetterCase)
{
    Variant app = GetActiveOleObject("test.APPLICATION");
    EXPECT_EQ(app.Get("version").AsString(), "15.0");
    Variant doc = app.Get("ACTIVEDOCUMENT");
    doc.Call("add", {"地形线"});
    doc.Call("Add", {"0"});
    EXPECT_EQ(doc.Get("COUNT").AsInteger(), 2);
    // An indexed property read either way, and a property put through the object handed out.
    EXPECT_EQ(doc.Get("Item", {0}).Get("name").AsString(), "地形线");
    doc.Call("item", {1}).Put("Color", 3);
    EXPECT_EQ(App->Document->Layers[1]->Color, 3);
    doc.Put("Item", {1}, "DIM");
    EXPECT_EQ(App->Document->Layers[1]->Name, "DIM");
}

TEST_F(RunningObjectTest, ByReferenceArgumentsComeBackFilled)
{
    Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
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
    EXPECT_EQ(doc.Call("Scale", {3.0, EmptyParam()}).AsDouble(), 6.0);
    EXPECT_EQ(doc.Call("Scale", {3.0, 10}).AsDouble(), 30.0);
}

TEST_F(RunningObjectTest, FailuresSurfaceAsOleExceptions)
{
    Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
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
        Variant doc = GetActiveOleObject("Test.Application").Get("ActiveDocument");
        layer = doc.Call("Add", {"TEMP"});
    }
    RevokeActiveObject("Test.Application");
    App.reset();
    EXPECT_EQ(layer.Get("Name").AsString(), "TEMP");
}

TEST(RunningObjectTableTest, OnlyRegisteredObjectsAreAnswered)
{
    auto expectUnavailable = [](const String& name) {
        try {
            GetActiveOleObject(name);
            ADD_FAILURE() << name << " answered";
        } catch (const EOleSysError& e) {
            EXPECT_EQ(e.Message, "Operation unavailable");
            ASSERT_NE(dynamic_cast<const EOleException*>(&e), nullptr);
            EXPECT_EQ(dynamic_cast<const EOleException&>(e).ErrorCode, MK_E_UNAVAILABLE);
        }
    };
    expectUnavailable("AutoCAD.Application");
    auto app = std::make_shared<TTestApplication>();
    RegisterActiveObject("AutoCAD.Application", app);
    EXPECT_EQ(GetActiveOleObject("autocad.application").AsDispatch(), app);
    RevokeActiveObject("AUTOCAD.Application");
    expectUnavailable("AutoCAD.Application");
    // Creating an object never registers it as running.
    RegisterOleClass("AutoCAD.Application", [] { return std::make_shared<TTestApplication>(); });
    CreateOleObject("AutoCAD.Application");
    expectUnavailable("AutoCAD.Application");
    UnregisterOleClass("AutoCAD.Application");
}

TEST(ClassFactoryTest, CreatesRegisteredClassesOnly)
{
    int made = 0;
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
    layer.Put("Name", "B2");
    EXPECT_EQ(layer.Get("Name").AsString(), "B2");
}

TEST(DispatchTest, CallsOnValuesThatHoldNoObjectAreRefused)
{
    for (const Variant& v : {Variant(), Null(), Variant(3), Variant("AutoCAD"),
                             Variant(std::shared_ptr<IDispatchObject>())}) {
        EXPECT_THROW(v.Get("Name"), EVariantError) << VarTypeAsText(VarType(v));
    }
    EXPECT_TRUE(VarIsEmpty(Variant(std::shared_ptr<IDispatchObject>())));
}

}  // namespace

namespace {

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
