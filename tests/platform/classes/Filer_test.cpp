// Component streams: what a writer stores, what a reader makes of it, and
// the damaged streams a reader refuses without changing its target.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/classes/Filer.h"
#include "platform/classes/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace filertest {

enum TShapeKind { skBox, skRound, skStar };
enum TShapeOption { soShadow, soBorder, soHatch };
using TShapeOptions = Set<TShapeOption>;

// The names stand in the order of TShapeKind, because a value is matched with its name by
// position. The stream holds the name, not the number: skRound is written as tag 07, length 07 and
// the text, so a name changed here no longer fits streams written before.
const TEnumNames kShapeKinds = {"skBox", "skRound", "skStar"};
const TEnumNames kShapeOptions = {"soShadow", "soBorder", "soHatch"};

class TSketchFont : public TPersistent {
    LORVANE_CLASS(TSketchFont, TPersistent)
public:
    int GetSize() const { return FSize; }
    void SetSize(int Value) { FSize = Value; }
    String GetName() const { return FName; }
    void SetName(const String& Value) { FName = Value; }

private:
    // This default and the one of FName must equal those given to RegisterShapes for Size and
    // Name. The writer leaves out a value equal to the registered default, and a fresh font has to
    // supply it again.
    int FSize = 9;
    String FName = "宋体";
};

class TSketchItem : public TCollectionItem {
    LORVANE_CLASS(TSketchItem, TCollectionItem)
public:
    using TCollectionItem::TCollectionItem;
    String GetText() const { return FText; }
    void SetText(const String& Value) { FText = Value; }
    int GetValue() const { return FValue; }
    void SetValue(int Value) { FValue = Value; }

private:
    String FText;
    int FValue = 0;
};

// Collects events in call order, so that a test can compare a whole sequence at once. The shapes
// reach it through gLog and record nothing while that is null.
struct TLog {
    std::vector<String> Events;
};
TLog* gLog = nullptr;

// Widths set while their component was loading and while it was not, and
// Loaded calls, on every shape, the copies a reader tries out included.
struct TSetCount {
    int Loading = 0, NotLoading = 0, Loaded = 0;
};
// Set by a test only around the read it measures. Widths set while a tree is being built are
// therefore not counted.
TSetCount* gSets = nullptr;

// A component with one property of every kind, two stream properties and
// children that belong to it as their parent (and to the root as owner).
class TSketch : public TComponent {
    LORVANE_CLASS(TSketch, TComponent)
public:
    // The collection is told its item class here, so Add makes TSketchItem objects. The
    // static_casts from collection items to TSketchItem in the tests rest on this.
    explicit TSketch(TComponent* AOwner) : TComponent(AOwner), FItems(ItemClassOf<TSketchItem>()) {}
    // The parent link does not own anything, so both directions are cut here. The parent must not
    // keep a pointer to a destroyed child, and a child that outlives its parent must find null
    // there, or its own destructor would call DropChild on a destroyed shape.
    ~TSketch() override
    {
        if (FParentShape) FParentShape->DropChild(this);
        for (TSketch* c : FChildren) c->FParentShape = nullptr;
    }

    String GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    int GetWidth() const
    {
        // The getter is the one place where a test can look at the component's state in the middle
        // of a write. MarksTheComponentWrittenAsWriting expects exactly one event, so it also
        // holds the writer to reading Width once.
        if (gLog && GetComponentState().Contains(csWriting)) gLog->Events.push_back("writing " + GetName());
        return FWidth;
    }
    void SetWidth(int Value)
    {
        if (gSets) ++(GetComponentState().Contains(csLoading) ? gSets->Loading : gSets->NotLoading);
        FWidth = Value;
    }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TShapeKind GetKind() const { return FKind; }
    void SetKind(TShapeKind Value) { FKind = Value; }
    TShapeOptions GetOptions() const { return FOptions; }
    void SetOptions(TShapeOptions Value) { FOptions = Value; }
    double GetRatio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    TSketchFont* GetFont() const { return FFont.get(); }
    // The collection is a member held by value and would be const in a const getter. The property
    // is published with this getter alone, so a reader fills the collection through the returned
    // pointer and needs it to be changeable.
    TCollection* GetItems() const { return const_cast<TCollection*>(&FItems); }
    TStringList* GetLines() const { return FLines.get(); }

    // A plain pointer that is not owned. The stream stores it as the partner's name, so a partner
    // must have a name before its holder can be written.
    TComponent* GetPartner() const { return FPartner; }
    void SetPartner(TComponent* Value) { FPartner = Value; }
    int LongNamed = 0;   // published under a name longer than any value tag
    // A reader made it and told it so before reading anything into it.
    void AfterCreate() override { MadeByReader = true; }
    bool MadeByReader = false;
    // Copied from MadeByReader on entry to ReadState. MadeByReader looked at after the read would
    // show that AfterCreate was called, but not that it was called first.
    bool MadeByReaderInReadState = false;

    String Data;      // the binary stream property "Data"
    int Extra = 0;    // the stream property "Extra"
    int LoadedCalls = 0;
    // Starts at -1, so that a Loaded that was never called differs from one that found an owner
    // without components, which gives 0.
    int ChildrenAtLoaded = -1;
    // The loading flags are gone again when ReadComponent returns, so the state is kept here and
    // in StateWhenNamed at the moment of the call.
    TComponentState StateInReadState;
    TComponentState StateWhenNamed;

    // Named outside a read, a component may take its name as a caption or
    // the like; a reader names it while it is loading, so that it does not.
    void SetName(const String& NewName) override
    {
        StateWhenNamed = GetComponentState();
        TComponent::SetName(NewName);
    }

    const std::vector<TSketch*>& Children() const { return FChildren; }

    // Serves both directions: each property has a callback for reading, one for writing and a flag
    // saying whether there is anything to store. With Data empty and Extra 0 neither property
    // appears in the stream, which is what keeps a default shape down to its class and name.
    void DefineProperties(TFiler* Filer) override
    {
        TComponent::DefineProperties(Filer);
        Filer->DefineBinaryProperty(
            "Data",
            [this](TStream* S) {
                // S holds just the bytes of this property, so its size is the length of the value.
                // The bytes may include zeros, hence a string of known length and not a C string.
                String bytes(static_cast<size_t>(S->GetSize()), '\0');
                S->ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
                // The owner's own check of the bytes, which only it can make.
                if (bytes == "bad") throw EReadError("not data");
                // Assigned last, after the check, so a refused value never gets into Data.
                Data = bytes;
            },
            [this](TStream* S) { S->WriteBuffer(Data.data(), static_cast<int>(Data.size())); }, !Data.empty());
        Filer->DefineProperty(
            "Extra", [this](TReader* R) { Extra = static_cast<int>(R->ReadInteger()); },
            [this](TWriter* W) { W->WriteInteger(Extra); }, Extra != 0);
    }

    // Goes by parent, not by owner. In MakeTree the root owns A, B and C, but C is handed out by
    // A, so it is written inside A and the order in the stream is Root, A, C, B.
    void GetChildren(const TGetChildProc& Proc, TComponent*) override
    {
        for (TSketch* c : FChildren) Proc(c);
    }
    bool HasParent() override { return true; }
    TComponent* GetParentComponent() override { return FParentShape; }
    void SetParentComponent(TComponent* Value) override
    {
        // Leaving the old parent comes before joining the new one, so setting the same parent
        // twice moves the shape to the end of the list and does not enter it twice. A null or a
        // component that is not a TSketch leaves the shape without a parent.
        if (FParentShape) FParentShape->DropChild(this);
        FParentShape = dynamic_cast<TSketch*>(Value);
        if (FParentShape) FParentShape->FChildren.push_back(this);
    }

    void ReadState(TReader* Reader) override
    {
        // Everything is noted before the base class reads the properties. The log entry relies on
        // the name being set already at this point, since the expected events say "read A" and not
        // an empty name.
        StateInReadState = GetComponentState();
        MadeByReaderInReadState = MadeByReader;
        if (gLog) gLog->Events.push_back("read " + GetName());
        TComponent::ReadState(Reader);
    }

    void Loaded() override
    {
        TComponent::Loaded();
        ++LoadedCalls;
        if (gSets) ++gSets->Loaded;
        // Every component of the stream is there when the first is told.
        TComponent* root = this;
        while (root->GetOwner()) root = root->GetOwner();
        // Counts what the topmost owner holds, not the shape's own children. In MakeTree the root
        // owns all three others, so each of the four shapes should see 3, even the root, which is
        // told first.
        ChildrenAtLoaded = root->GetComponentCount();
        if (gLog) gLog->Events.push_back("loaded " + GetName());
    }

private:
    void DropChild(TSketch* C) { std::erase(FChildren, C); }

    String FCaption;
    // The initial values of the published members repeat the defaults in RegisterShapes. If 64
    // were changed in one place only, a new shape would store its Width, or a width left out of a
    // stream would come back as another number.
    int FWidth = 64;
    bool FVisible = true;
    TShapeKind FKind = skBox;
    TShapeOptions FOptions{soBorder};
    double FRatio = 1.5;
    std::unique_ptr<TSketchFont> FFont = std::make_unique<TSketchFont>();
    TCollection FItems;
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    TSketch* FParentShape = nullptr;
    std::vector<TSketch*> FChildren;
    TComponent* FPartner = nullptr;
};

// A component of another family that cannot be a shape's child by name.
class TStranger : public TComponent {
    LORVANE_CLASS(TStranger, TComponent)
public:
    using TComponent::TComponent;
};

// Has to run before a shape is written or read, because published properties and registered
// classes are looked up at run time. Each test calls it directly or through MakeTree, so a test
// also works when run alone.
void RegisterShapes()
{
    // The initializer of a local static runs once per process, so later calls publish nothing a
    // second time.
    static const bool done = [] {
        PublishStr<TSketch>("Caption", &TSketch::GetCaption, &TSketch::SetCaption);
        PublishOrd<TSketch>("Width", &TSketch::GetWidth, &TSketch::SetWidth, 64);
        PublishBool<TSketch>("Visible", &TSketch::GetVisible, &TSketch::SetVisible, true);
        PublishEnum<TSketch>("Kind", &TSketch::GetKind, &TSketch::SetKind, skBox, kShapeKinds);
        PublishSet<TSketch>("Options", &TSketch::GetOptions, &TSketch::SetOptions, TShapeOptions{soBorder},
                           kShapeOptions);
        PublishFloat<TSketch>("Ratio", &TSketch::GetRatio, &TSketch::SetRatio, 1.5);
        // Font, Items and Lines have a getter and no setter: a reader changes the object the shape
        // already owns and never replaces it. Properties of the font are then addressed by a path
        // such as Font.Size.
        PublishObject<TSketch>("Font", &TSketch::GetFont);
        PublishObject<TSketch>("Items", &TSketch::GetItems);
        PublishObject<TSketch>("Lines", &TSketch::GetLines);
        // The second type is the class a named partner must have. A stream that names a TStranger
        // here is refused, as RefusesAReferenceToNothingOrToTheWrongClass checks.
        PublishReference<TSketch, TSketch>("Partner", &TSketch::GetPartner, &TSketch::SetPartner);
        PublishField<TSketch>("DistanceToTheNextBoreholeInMetres", &TSketch::LongNamed, 0);
        PublishOrd<TSketchFont>("Size", &TSketchFont::GetSize, &TSketchFont::SetSize, 9);
        PublishStr<TSketchFont>("Name", &TSketchFont::GetName, &TSketchFont::SetName, "宋体");
        PublishStr<TSketchItem>("Text", &TSketchItem::GetText, &TSketchItem::SetText);
        PublishOrd<TSketchItem>("Value", &TSketchItem::GetValue, &TSketchItem::SetValue);
        // A reader makes components from the class name in the stream, so only registered classes
        // can be made. TStranger is registered too, so that the cases using it fail for being the
        // wrong class and not for being unknown, as TGhost is.
        RegisterClasses({ClassOf<TSketch>(), ClassOf<TStranger>()});
        return true;
    }();
    (void)done;
}

// Takes the size from the stream, because component streams contain zero bytes that would end a C
// string early.
String Bytes(TMemoryStream& S) { return String(reinterpret_cast<const char*>(S.GetMemory()), S.GetSize()); }

// The tests also use this as a fingerprint: two components with equal bytes agree in everything
// that is published or defined as a stream property. Members outside of that, such as LoadedCalls,
// do not count.
String Written(TComponent* C)
{
    TMemoryStream s;
    s.WriteComponent(C);
    return Bytes(s);
}

// A root with two children, one of which has a child of its own, every
// property of the root away from its default.
std::unique_ptr<TSketch> MakeTree()
{
    RegisterShapes();
    auto root = std::make_unique<TSketch>(nullptr);
    root->SetName("Root");
    root->SetCaption("剖面 A-A'");
    root->SetWidth(100000);
    root->SetVisible(false);
    root->SetKind(skStar);
    root->SetOptions(TShapeOptions{soShadow, soHatch});
    // -0.1 has no exact binary form, and the copy is compared with EXPECT_EQ, so a ratio stored
    // with fewer digits or as a shorter float would show.
    root->SetRatio(-0.1);
    root->GetFont()->SetSize(12);
    root->GetFont()->SetName("Tahoma");
    auto* item = static_cast<TSketchItem*>(root->GetItems()->Add());
    item->SetText("一");
    item->SetValue(0);
    item = static_cast<TSketchItem*>(root->GetItems()->Add());
    item->SetValue(-300);
    root->GetLines()->Add("第一行");
    root->GetLines()->Add("");
    // The length is given because the literal starts with a zero byte; without it the string would
    // be empty and Data would not be stored at all.
    root->Data = String("\x00\x01\xFF", 3);
    root->Extra = 7;
    auto* a = new TSketch(root.get());
    a->SetName("A");
    a->SetParentComponent(root.get());
    // 300 characters do not fit a length of one byte, which ends at 255, so this caption needs the
    // text form with a longer length.
    a->SetCaption(String(300, 'x'));   // a long text
    auto* b = new TSketch(root.get());
    b->SetName("B");
    b->SetParentComponent(root.get());
    b->SetCaption("\xF0\x9F\x98\x80");   // no system code page form
    auto* c = new TSketch(root.get());
    c->SetName("C");
    // Owner and parent differ for C alone: it belongs to the root but sits under A. This shows
    // that a reader restores the two relations separately.
    c->SetParentComponent(a);
    c->SetWidth(-5);
    return root;
}

TEST(ComponentStream, ReadsBackEveryKindOfPropertyAndTheChildren)
{
    auto root = MakeTree();
    String bytes = Written(root.get());

    TMemoryStream s;
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    s.SetPosition(0);
    std::unique_ptr<TComponent> read(s.ReadComponent(nullptr));
    // The whole stream must be used up; bytes left over would mean that reader and writer disagree
    // about where the component ends.
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto* copy = dynamic_cast<TSketch*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Root");
    EXPECT_EQ(copy->GetCaption(), "剖面 A-A'");
    EXPECT_EQ(copy->GetWidth(), 100000);
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_EQ(copy->GetKind(), skStar);
    EXPECT_TRUE(copy->GetOptions() == (TShapeOptions{soShadow, soHatch}));
    EXPECT_EQ(copy->GetRatio(), -0.1);
    EXPECT_EQ(copy->GetFont()->GetSize(), 12);
    EXPECT_EQ(copy->GetFont()->GetName(), "Tahoma");
    ASSERT_EQ(copy->GetItems()->GetCount(), 2);
    EXPECT_EQ(static_cast<TSketchItem*>(copy->GetItems()->GetItem(0))->GetText(), "一");
    EXPECT_EQ(static_cast<TSketchItem*>(copy->GetItems()->GetItem(1))->GetValue(), -300);
    ASSERT_EQ(copy->GetLines()->GetCount(), 2);
    EXPECT_EQ(copy->GetLines()->Get(0), "第一行");
    EXPECT_EQ(copy->Data, String("\x00\x01\xFF", 3));
    EXPECT_EQ(copy->Extra, 7);
    ASSERT_EQ(copy->Children().size(), 2u);
    EXPECT_EQ(copy->Children()[0]->GetCaption(), String(300, 'x'));
    EXPECT_EQ(copy->Children()[1]->GetCaption(), "\xF0\x9F\x98\x80");
    ASSERT_EQ(copy->Children()[0]->Children().size(), 1u);
    EXPECT_EQ(copy->Children()[0]->Children()[0]->GetWidth(), -5);
    EXPECT_EQ(copy->Children()[0]->Children()[0]->GetOwner(), copy) << "children belong to the root";
    // Writing the copy gives the same bytes.
    EXPECT_EQ(Written(copy), bytes);
}

TEST(ComponentStream, StoresOnlyTheClassAndNameWhenAllIsDefault)
{
    RegisterShapes();
    TSketch shape(nullptr);
    shape.SetName("S");
    // The 16 bytes are 4 for the signature, 1 + 7 for the class name, 1 + 1 for the name "S", one
    // zero that ends the property list and one that ends the list of children. The count must be
    // given, as the literal contains zeros.
    EXPECT_EQ(Written(&shape), String("LCS1\x07TSketch\x01S\x00\x00", 16));
    // A property set back to its default is not stored either.
    shape.SetWidth(65);
    shape.SetWidth(64);
    shape.SetOptions(TShapeOptions{soBorder});
    EXPECT_EQ(Written(&shape), String("LCS1\x07TSketch\x01S\x00\x00", 16));
}

TEST(ComponentStream, WritesTheKindsWithTheirTags)
{
    RegisterShapes();
    TSketch shape(nullptr);
    shape.SetWidth(100);
    shape.SetKind(skRound);
    shape.SetOptions(TShapeOptions{});
    // The first 13 bytes are 4 for the signature, 8 for the class and a zero for the empty name.
    // Width follows as tag 02 and 0x64, which is 100. The set is a list of names closed by an
    // empty one, so an empty set is tag 0B and one zero. The last two zeros end the properties and
    // the children.
    String expected = String("LCS1\x07TSketch\x00", 13) + "\x05Width" + "\x02\x64" + "\x04Kind" +
                      "\x07\x07skRound" + "\x07Options" + String("\x0B\x00", 2) + String("\x00\x00", 2);
    EXPECT_EQ(Written(&shape), expected);
}

TEST(ComponentStream, TellsEveryComponentLoadedOnceAfterAllAreRead)
{
    auto root = MakeTree();
    String bytes = Written(root.get());
    TLog log;
    gLog = &log;
    TStringStream s(bytes);
    std::unique_ptr<TComponent> read(s.ReadComponent(nullptr));
    gLog = nullptr;
    auto* copy = static_cast<TSketch*>(read.get());
    std::vector<TSketch*> all = {copy, copy->Children()[0], copy->Children()[0]->Children()[0], copy->Children()[1]};
    for (TSketch* c : all) {
        EXPECT_EQ(c->LoadedCalls, 1) << c->GetName();
        EXPECT_EQ(c->ChildrenAtLoaded, 3) << c->GetName();
        EXPECT_TRUE(c->StateInReadState.Contains(csReading)) << c->GetName();
        EXPECT_TRUE(c->StateInReadState.Contains(csLoading)) << c->GetName();
        EXPECT_TRUE(c->StateWhenNamed.Contains(csLoading)) << c->GetName();
        EXPECT_FALSE(c->GetComponentState().Contains(csReading));
        EXPECT_FALSE(c->GetComponentState().Contains(csLoading));
    }
    // Each component is read before its children, and C comes before B because it lies inside A.
    // No "loaded" may stand before the last "read", or a component would be told while others are
    // still missing.
    std::vector<String> expected = {"read Root", "read A", "read C", "read B",
                                    "loaded Root", "loaded A", "loaded C", "loaded B"};
    EXPECT_EQ(log.Events, expected);
}

// The components a read would make are tried out first on copies that are
// loading as the components themselves will be, and that are never told
// Loaded: what a component keeps until Loaded stays with its copy.
TEST(ComponentStream, TriesOutTheComponentsItWouldMakeOnCopiesThatAreLoading)
{
    auto root = MakeTree();   // widths set on the root and on C
    String bytes = Written(root.get());
    TSetCount sets;
    gSets = &sets;
    TStringStream s(bytes);
    std::unique_ptr<TComponent> read(s.ReadComponent(nullptr));
    gSets = nullptr;
    EXPECT_EQ(sets.NotLoading, 0);
    // Only the root (100000) and C (-5) have a stored width; A and B keep 64, which is left out.
    // Two widths, each set on a copy and on the real component, make 4.
    EXPECT_EQ(sets.Loading, 4) << "each width once on a copy, once on the component read";
    EXPECT_EQ(sets.Loaded, 4) << "the root and its three children, no copy";
}

TEST(ComponentStream, MarksTheComponentWrittenAsWriting)
{
    RegisterShapes();
    TSketch shape(nullptr);
    shape.SetName("W");
    TLog log;
    gLog = &log;
    Written(&shape);
    gLog = nullptr;
    EXPECT_EQ(log.Events, std::vector<String>{"writing W"});
    EXPECT_FALSE(shape.GetComponentState().Contains(csWriting));
}

TEST(ComponentStream, ReadsIntoAnExistingComponentAndItsChildrenByName)
{
    auto source = MakeTree();
    String bytes = Written(source.get());
    RegisterShapes();
    TSketch target(nullptr);
    // Only A exists beforehand. The reader must reuse it and make B and C, which gives the count
    // of 3 below; a second A would make it 4.
    auto* a = new TSketch(&target);
    a->SetName("A");
    a->SetParentComponent(&target);
    TStringStream s(bytes);
    EXPECT_EQ(s.ReadComponent(&target), &target);
    ASSERT_EQ(target.Children().size(), 2u);
    EXPECT_EQ(target.Children()[0], a) << "the existing child is found by its name";
    EXPECT_EQ(a->GetCaption(), String(300, 'x'));
    EXPECT_EQ(target.GetComponentCount(), 3);
    EXPECT_EQ(Written(&target), bytes);
}

// ---- damaged streams ------------------------------------------------------------

// Reading into a target whose state is known; the read must fail and leave
// the target written exactly as before.
void ExpectRefused(const String& Bytes, const String& MessagePart, bool FreshToo = true)
{
    auto target = MakeTree();
    String before = Written(target.get());
    int countBefore = target->GetComponentCount();
    TStringStream s(Bytes);
    try {
        s.ReadComponent(target.get());
        ADD_FAILURE() << "refused nothing; expected " << MessagePart;
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message.find(MessagePart), String::npos) << E.Message;
    }
    EXPECT_EQ(s.GetPosition(), 0);
    EXPECT_EQ(target->GetComponentCount(), countBefore);
    EXPECT_EQ(Written(target.get()), before);
    for (int i = 0; i < target->GetComponentCount(); ++i)
        EXPECT_FALSE(target->GetComponent(i)->GetComponentState().Contains(csLoading));

    if (!FreshToo) return;
    TStringStream fresh(Bytes);
    // The unique_ptr frees the component should the read succeed against expectation, so a failing
    // check does not leak as well.
    EXPECT_THROW(std::unique_ptr<TComponent>(fresh.ReadComponent(nullptr)), EReadError);
}

TEST(ComponentStream, RefusesAStreamCutAtAnyByte)
{
    RegisterShapes();
    TSketch small(nullptr);
    small.SetName("Root");
    small.SetCaption("ab");
    small.SetOptions(TShapeOptions{soHatch});
    small.Data = "xyz";
    // 300 does not fit into one byte, so some of the cuts fall inside a number and not just
    // between two values.
    small.Extra = 300;
    static_cast<TSketchItem*>(small.GetItems()->Add())->SetText("i");
    auto* child = new TSketch(&small);
    child->SetName("Kid");
    child->SetParentComponent(&small);
    child->SetRatio(2);
    String bytes = Written(&small);
    // Each proper prefix is tried, from the empty stream up to all but the last byte. Kid is not
    // in the target, so a reader that made children before it noticed the cut would change the
    // component count.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        ExpectRefused(bytes.substr(0, cut), "组件流");
    }
}

TEST(ComponentStream, RefusesHostileStreamsNamingClassAndProperty)
{
    RegisterShapes();
    // 17 bytes: 4 for the signature, 8 for the class and 1 + 4 for the name. It stops where the
    // property list begins, so each case goes on with a property, or with a zero and then a child.
    const String head = String("LCS1\x07TSketch\x04Root", 17);
    const String end2 = String("\x00\x00", 2);
    struct TCase {
        const char* Name;
        String Bytes;
        const char* Message;
        // False where the stream is sound by itself and only clashes with the target. A TStranger
        // called A meets the shape A of MakeTree, but read into a new root it meets nothing and
        // would be accepted.
        bool FreshToo = true;   // refused also when read into a new component
    };
    // Lengths take four bytes, lowest first: FF FF 00 00 is 65535 with two bytes left to read, and
    // FF FF FF FF is -1. Literals like "\x04" "Data" are split because D and a are hex digits and
    // would otherwise become part of the escape.
    const TCase cases[] = {
        {"binary length past the end", head + "\x04" "Data" + "\x0A" + String("\xFF\xFF\x00\x00", 4) + "ab",
         "TSketch.Data"},
        {"negative binary length", head + "\x04" "Data" + "\x0A" + String("\xFF\xFF\xFF\xFF", 4) + end2,
         "TSketch.Data"},
        {"long text past the end", head + "\x07" "Caption" + "\x0C" + String("\x00\x00\x01\x00", 4) + end2,
         "TSketch.Caption"},
        {"wide text count past the end", head + "\x07" "Caption" + "\x12" + String("\x10\x00\x00\x00", 4) + "ab",
         "TSketch.Caption"},
        {"text where a number belongs", head + "\x05" "Width" + "\x06\x01" "9" + end2, "TSketch.Width"},
        {"number where an enumeration belongs", head + "\x04" "Kind" + "\x02\x01" + end2, "TSketch.Kind"},
        {"unknown enumeration value", head + "\x04" "Kind" + "\x07\x06" "skOval" + end2, "skOval"},
        {"unknown set member", head + "\x07" "Options" + "\x0B\x05" "soFoo" + String("\x00", 1) + end2, "soFoo"},
        {"unknown property", head + "\x05" "Depth" + "\x02\x01" + end2, "TSketch.Depth"},
        {"unknown nested property", head + "\x09" "Font.Bold" + "\x09" + end2, "TSketch.Font.Bold"},
        {"unknown value tag", head + "\x05" "Width" + "\x33" + end2, "TSketch.Width"},
        {"binary where a stream property wants a value",
         head + "\x05" "Extra" + "\x0A" + String("\x01\x00\x00\x00", 4) + "x" + end2, "TSketch.Extra"},
        {"unregistered child class",
         head + String("\x00", 1) + "\x06TGhost\x01G" + end2 + end2, "TGhost"},
        {"child named like a component of another class",
         head + String("\x00", 1) + "\x09TStranger\x01" "A" + end2 + end2, "A", false},
        {"wrong signature", String("LCS2") + head.substr(4) + end2, "不是组件流"},
        {"root of another class", String("LCS1\x09TStranger\x00", 15) + end2, "TStranger", false},
        {"collection item of a non-collection", head + "\x05" "Width" + "\x0E" + end2, "TSketch.Width"},
        {"property name not an identifier", head + "\x03" "1ab" + "\x02\x01" + end2, "TSketch"},
        {"a list nested past any writer", head + "\x05" "Extra" + String(200, '\x01') + end2, "嵌套过深"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefused(c.Bytes, c.Message, c.FreshToo);
    }
}

// A stream property whose own reader refuses its bytes is only seen while
// the stream is read: what was set before it is put back.
TEST(ComponentStream, PutsBackWhatWasSetWhenAStreamPropertyRefusesItsValue)
{
    auto source = MakeTree();
    // The writer stores these bytes without objection; the refusal comes from the read callback in
    // DefineProperties.
    source->Data = "bad";
    const String bytes = Written(source.get());
    auto target = MakeTree();
    target->SetName("Kept");
    target->SetCaption("before");
    target->GetFont()->SetSize(30);
    target->GetLines()->Clear();
    target->GetLines()->Add("before");
    const String before = Written(target.get());
    const int count = target->GetComponentCount();
    TStringStream s(bytes);
    try {
        s.ReadComponent(target.get());
        ADD_FAILURE() << "no error";
    } catch (const EReadError& E) {
        // The message must carry both parts: where it happened, as class and property, and the
        // owner's own reason.
        EXPECT_NE(E.Message.find("TSketch.Data"), String::npos) << E.Message;
        EXPECT_NE(E.Message.find("not data"), String::npos) << E.Message;
    }
    // The stream names its root "Root", so a name that is still "Kept" shows that the name is put
    // back along with the properties.
    EXPECT_EQ(target->GetName(), "Kept");
    EXPECT_EQ(target->GetCaption(), "before");
    EXPECT_EQ(target->GetFont()->GetSize(), 30);
    ASSERT_EQ(target->GetLines()->GetCount(), 1) << "a stream property read before the refusal";
    EXPECT_EQ(target->GetLines()->Get(0), "before");
    EXPECT_EQ(target->GetComponentCount(), count);
    EXPECT_EQ(Written(target.get()), before);
}

TEST(ComponentStream, LeavesTheStreamAfterTheComponentForWhatFollows)
{
    RegisterShapes();
    TSketch shape(nullptr);
    shape.SetWidth(3);
    TMemoryStream s;
    s.WriteComponent(&shape);
    // The two components lie back to back with nothing between them, so the first read has to stop
    // right after its own end marks for the second to find a signature.
    s.WriteComponent(&shape);
    s.SetPosition(0);
    TSketch a(nullptr), b(nullptr);
    s.ReadComponent(&a);
    s.ReadComponent(&b);
    EXPECT_EQ(b.GetWidth(), 3);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(ComponentStream, ReadsNamesOfEveryLengthInAPropertyList)
{
    // A name starts with its length: one longer than any value tag is a
    // name all the same.
    RegisterShapes();
    TSketch shape(nullptr);
    // The published name has 33 letters, so its length byte is 0x21. A reader that took this byte
    // for a value tag would fail here or lose the properties around it.
    shape.LongNamed = 7;
    shape.GetFont()->SetSize(11);
    TStringStream s(Written(&shape));
    TSketch copy(nullptr);
    s.ReadComponent(&copy);
    EXPECT_EQ(copy.LongNamed, 7);
    EXPECT_EQ(copy.GetFont()->GetSize(), 11);
}

TEST(ComponentStream, SetsReferencesOnceEveryComponentIsRead)
{
    auto root = MakeTree();
    auto* c = static_cast<TSketch*>(root->FindComponent("C"));
    // The root names a component read after it, a child names the root.
    root->SetPartner(c);
    c->SetPartner(root.get());
    TStringStream s(Written(root.get()));
    std::unique_ptr<TComponent> read(s.ReadComponent(nullptr));
    auto* copy = static_cast<TSketch*>(read.get());
    // FindComponent on the copy matters: the partner must be the C that was just read, not the C
    // of the source tree, which is still alive.
    EXPECT_EQ(copy->GetPartner(), copy->FindComponent("C"));
    EXPECT_EQ(static_cast<TSketch*>(copy->FindComponent("C"))->GetPartner(), copy);
    EXPECT_EQ(static_cast<TSketch*>(copy->FindComponent("A"))->GetPartner(), nullptr);
    // Every component the reader made was told so before it was read.
    EXPECT_TRUE(copy->MadeByReaderInReadState);
    EXPECT_TRUE(static_cast<TSketch*>(copy->FindComponent("C"))->MadeByReaderInReadState);
}

TEST(ComponentStream, RefusesAReferenceToNothingOrToTheWrongClass)
{
    auto root = MakeTree();
    root->SetPartner(root->FindComponent("B"));
    const String bytes = Written(root.get());
    const String ref = String("Partner") + char(vaIdent) + char(1) + "B";
    // Looks for the property name together with its tag and value, since a plain "B" could match
    // elsewhere in the bytes.
    const size_t at = bytes.find(ref);
    ASSERT_NE(at, String::npos);
    struct Case {
        const char* what;
        char name;
    };
    for (const Case& c : {Case{"no such component", 'Q'}, Case{"not a shape", 'X'}}) {
        String damaged = bytes;
        // Replaces just the last byte, the one-letter name. All lengths stay valid, so the refusal
        // can only come from looking up the reference.
        damaged[at + ref.size() - 1] = c.name;
        // The target holds a component X of another family.
        TSketch target(nullptr);
        auto* x = new TStranger(&target);
        x->SetName("X");
        TSketch partner(nullptr);
        // Gives the target a partner that the failed read has to leave in place; with null there,
        // a reference cleared by the reader would go unnoticed.
        target.SetPartner(&partner);
        TStringStream s(damaged);
        try {
            s.ReadComponent(&target);
            ADD_FAILURE() << c.what;
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find("TSketch.Partner"), String::npos) << c.what << ": " << E.Message;
        }
        EXPECT_EQ(target.GetPartner(), &partner) << c.what;
        // Only X may remain: the A, B and C of the stream must not stay behind when a reference
        // turns out to be wrong.
        EXPECT_EQ(target.GetComponentCount(), 1) << c.what;
        EXPECT_EQ(target.GetCaption(), "") << c.what;
    }
}

TEST(ComponentStream, RefusesToWriteAReferenceToAComponentWithoutAName)
{
    RegisterShapes();
    TSketch shape(nullptr);
    TSketch unnamed(nullptr);
    // A reference is stored as a name, so one to an unnamed component could not be found again.
    // The writer refuses it and does not drop it silently.
    shape.SetPartner(&unnamed);
    TMemoryStream s;
    EXPECT_THROW(s.WriteComponent(&shape), EWriteError);
}

}  // namespace filertest
