// What a control stores of its look and its place in a form stream: the font,
// colour and hint switches only while they are not the parent's, anchors of
// its own choosing, constraints, hint, pop-up menu and tab order; read back
// into a fresh form as they were, and refused whole when damaged.
#include <algorithm>
#include <functional>
#include <memory>

#include "platform/classes/Filer.h"
#include "platform/classes/TypInfo.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "tests/platform/classes/StoredProps.h"
#include "tests/platform/controls/ControlsFixture.h"

// A windowed control a stream can make: it has a class of its own.
class TStreamBox : public TCustomControl {
    LORVANE_CLASS(TStreamBox, TCustomControl)
public:
    explicit TStreamBox(TComponent* AOwner) : TCustomControl(AOwner) { ControlStyle += csAcceptsControls; }
};

namespace {

const std::vector<String> kLookNames = {"Anchors",   "Color",       "Constraints", "Font",
                                        "Hint",      "ParentColor", "ParentFont",  "ParentShowHint",
                                        "PopupMenu", "ShowHint",    "TabOrder"};

std::vector<String> StoredOf(TObject* O)
{
    std::vector<String> out;
    for (const TPropInfo* info : GetPropList(O))
        if (std::find(kLookNames.begin(), kLookNames.end(), info->Name) != kLookNames.end() &&
            testsupport::StoresAnything(O, *info))
            out.push_back(info->Name);
    return out;
}

// Whether the stream holds the property path, followed by a value, among
// the properties of the box it holds.
bool Holds(const String& Bytes, const String& Path)
{
    const size_t box = Bytes.find("TStreamBox");
    return box != String::npos && Bytes.find(String(1, static_cast<char>(Path.size())) + Path, box) != String::npos;
}

class ControlProperties : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        RegisterClass(ClassOf<TStreamBox>());
        Form = new TForm(Application);
        Form->SetName("Source");
        Form->GetFont()->SetName("宋体");
        Form->GetFont()->SetHeight(-12);
        Form->SetColor(clBtnFace);
        Form->SetShowHint(true);
    }
    void TearDown() override
    {
        Read.reset();
        UnRegisterClass(ClassOf<TStreamBox>());
        ControlsTest::TearDown();
    }

    TStreamBox* Box(const String& AName, TWinControl* AParent = nullptr)
    {
        auto* box = new TStreamBox(Form);
        box->SetName(AName);
        box->SetParent(AParent ? AParent : Form);
        return box;
    }
    String Written()
    {
        TStringStream stream;
        stream.WriteComponent(Form);
        return stream.GetDataString();
    }
    // A form made in code as the source was (the parent's look included),
    // with the stream read into it.
    TForm* ReadBack(const String& Bytes)
    {
        Read = std::make_unique<TForm>(nullptr);
        Read->GetFont()->SetName("宋体");
        Read->GetFont()->SetHeight(-12);
        Read->SetColor(clBtnFace);
        Read->SetShowHint(true);
        if (Prepare) Prepare(Read.get());
        testsupport::ReadInto(Read.get(), Bytes);
        return Read.get();
    }
    template <typename T>
    T* Found(const String& AName)
    {
        return dynamic_cast<T*>(Read->FindComponent(AName));
    }

    TForm* Form = nullptr;
    std::unique_ptr<TForm> Read;
    std::function<void(TForm*)> Prepare;
};

// Controls as their constructors leave them, without a parent, store none
// of these: each class's defaults are the values it starts with. A form
// has no parent to take a font from, and its font is always its own.
TEST_F(ControlProperties, AFreshControlOfEachClassStoresNone)
{
    std::unique_ptr<TForm> form(new TForm(nullptr));
    EXPECT_EQ(StoredOf(form.get()), std::vector<String>{"Font"});
    const std::vector<std::pair<const char*, std::function<TControl*(TComponent*)>>> classes = {
        {"panel", [](TComponent* O) { return new TPanel(O); }},
        {"group box", [](TComponent* O) { return new TGroupBox(O); }},
        {"edit", [](TComponent* O) { return new TEdit(O); }},
        {"memo", [](TComponent* O) { return new TMemo(O); }},
        {"list box", [](TComponent* O) { return new TListBox(O); }},
        {"button", [](TComponent* O) { return new TButton(O); }},
        {"check box", [](TComponent* O) { return new TCheckBox(O); }},
        {"label", [](TComponent* O) { return new TLabel(O); }},
        {"status bar", [](TComponent* O) { return new TStatusBar(O); }},
        {"box", [](TComponent* O) { return new TStreamBox(O); }},
    };
    for (const auto& [what, make] : classes) {
        std::unique_ptr<TControl> control(make(nullptr));
        EXPECT_EQ(StoredOf(control.get()), std::vector<String>{}) << what;
    }
}

// One case per rule: what the stream holds after the change, what it leaves
// out, and what a fresh form answers once it has read it.
TEST_F(ControlProperties, EachLookPropertyIsStoredByItsRuleAndReadBack)
{
    struct Case {
        const char* what;
        std::function<void(TStreamBox*)> set;
        std::vector<String> stored, notStored;
        std::function<bool(TStreamBox*)> readBack;
    };
    const std::vector<Case> cases = {
        {"a font of its own",
         [](TStreamBox* B) {
             B->GetFont()->SetHeight(-20);
             B->GetFont()->SetStyle(TFontStyles{fsBold});
         },
         {"ParentFont", "Font.Height", "Font.Style"},
         {},
         [](TStreamBox* B) {
             return !B->GetParentFont() && B->GetFont()->GetHeight() == -20 &&
                    B->GetFont()->GetStyle() == TFontStyles{fsBold} && B->GetFont()->GetName() == "宋体";
         }},
        {"a font changed, then the parent's taken again",
         [](TStreamBox* B) {
             B->GetFont()->SetHeight(-20);
             B->SetParentFont(true);
         },
         {},
         {"ParentFont", "Font.Height", "Font.Name"},
         [](TStreamBox* B) { return B->GetParentFont() && B->GetFont()->GetHeight() == -12; }},
        {"a colour of its own",
         [](TStreamBox* B) { B->SetColor(clRed); },
         {"ParentColor", "Color"},
         {},
         [](TStreamBox* B) { return !B->GetParentColor() && B->GetColor() == clRed; }},
        // The parent's colour chosen as the control's own stays its own.
        {"the parent's colour chosen as its own",
         [](TStreamBox* B) { B->SetColor(clBtnFace); },
         {"ParentColor", "Color"},
         {},
         [](TStreamBox* B) {
             B->GetParent()->SetColor(clYellow);
             return !B->GetParentColor() && B->GetColor() == clBtnFace;
         }},
        // A box starts out with its parent's colour: the colour its class
        // declares is stored, or the read box would keep the parent's.
        {"the colour of the class's default chosen as its own",
         [](TStreamBox* B) { B->SetColor(clWindow); },
         {"ParentColor", "Color"},
         {},
         [](TStreamBox* B) { return !B->GetParentColor() && B->GetColor() == clWindow; }},
        {"a colour changed, then the parent's taken again",
         [](TStreamBox* B) {
             B->SetColor(clRed);
             B->SetParentColor(true);
         },
         {},
         {"ParentColor", "Color"},
         [](TStreamBox* B) { return B->GetParentColor() && B->GetColor() == clBtnFace; }},
        // Hints switched off by the control itself under a parent that
        // shows them: the switch is stored though it is False.
        {"hints switched off of its own",
         [](TStreamBox* B) { B->SetShowHint(false); },
         {"ParentShowHint", "ShowHint"},
         {},
         [](TStreamBox* B) { return !B->GetParentShowHint() && !B->GetShowHint(); }},
        {"hints switched on, then the parent's followed again",
         [](TStreamBox* B) {
             B->SetShowHint(false);
             B->SetParentShowHint(true);
         },
         {},
         {"ParentShowHint", "ShowHint"},
         [](TStreamBox* B) { return B->GetParentShowHint() && B->GetShowHint(); }},
        {"a hint",
         [](TStreamBox* B) { B->Hint = "钻孔编号|第二行"; },
         {"Hint"},
         {},
         [](TStreamBox* B) { return B->Hint == "钻孔编号|第二行"; }},
        {"anchors of its own",
         [](TStreamBox* B) {
             B->SetAnchors(TAnchors{akRight, akBottom});
         },
         {"Anchors"},
         {},
         [](TStreamBox* B) {
             return B->GetAnchors() == TAnchors{akRight, akBottom};
         }},
        {"the anchors its alignment gives",
         [](TStreamBox* B) { B->SetAlign(alClient); },
         {"Align"},
         {"Anchors"},
         [](TStreamBox* B) {
             return B->GetAnchors() == TAnchors{akLeft, akTop, akRight, akBottom};
         }},
        // Set after the alignment, the default anchors of an unaligned
        // control are the control's own.
        {"aligned to the client, anchored at the top left",
         [](TStreamBox* B) {
             B->SetAlign(alClient);
             B->SetAnchors(TAnchors{akLeft, akTop});
         },
         {"Align", "Anchors"},
         {},
         [](TStreamBox* B) {
             return B->GetAlign() == alClient && B->GetAnchors() == TAnchors{akLeft, akTop};
         }},
        {"constraints",
         [](TStreamBox* B) {
             B->GetConstraints()->SetMaxWidth(300);
             B->GetConstraints()->SetMinHeight(1);
         },
         {"Constraints.MaxWidth", "Constraints.MinHeight"},
         {"Constraints.MaxHeight", "Constraints.MinWidth"},
         [](TStreamBox* B) {
             return B->GetConstraints()->GetMaxWidth() == 300 && B->GetConstraints()->GetMinHeight() == 1 &&
                    B->GetConstraints()->GetMaxHeight() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TStreamBox* box = Box("Box1");
        c.set(box);
        const String bytes = Written();
        for (const String& path : c.stored) EXPECT_TRUE(Holds(bytes, path)) << path;
        for (const String& path : c.notStored) EXPECT_FALSE(Holds(bytes, path)) << path;
        ReadBack(bytes);
        auto* read = Found<TStreamBox>("Box1");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(c.readBack(read));
        delete box;
    }
}

// The pop-up menu is named, and found once the whole stream is read; a
// name that is no pop-up menu refuses the stream and the form keeps nothing.
TEST_F(ControlProperties, ThePopupMenuIsKeptByName)
{
    std::unique_ptr<TPopupMenu> menu(new TPopupMenu(nullptr));
    menu->SetName("BoxMenu");
    TStreamBox* box = Box("Box1");
    box->SetPopupMenu(menu.get());
    const String bytes = Written();
    Prepare = [](TForm* F) {
        auto* own = new TPopupMenu(F);
        own->SetName("BoxMenu");
        auto* panel = new TPanel(F);
        panel->SetName("NotAMenu");
    };
    ReadBack(bytes);
    EXPECT_EQ(Found<TStreamBox>("Box1")->GetPopupMenu(), Found<TPopupMenu>("BoxMenu"));

    String damaged = bytes;
    const String ref = "PopupMenu" + String(1, char(vaIdent)) + "\x07" + "BoxMenu";
    const size_t at = damaged.find(ref);
    ASSERT_NE(at, String::npos);
    damaged.replace(at, ref.size(), "PopupMenu" + String(1, char(vaIdent)) + "\x08" + "NotAMenu");
    EXPECT_THROW(ReadBack(damaged), EReadError);
    EXPECT_EQ(Read->FindComponent("Box1"), nullptr);
    EXPECT_EQ(Read->GetComponentCount(),
              2);  // the menu and the panel made in code
}

// The tab order is each child's place in its parent's list. Children are
// written in the order they lie on one another, not in tab order: each
// takes the place the stream gives it once all of them are read.
TEST_F(ControlProperties, TheTabOrderIsTakenOnceEverySiblingIsRead)
{
    TStreamBox* a = Box("BoxA");
    TStreamBox* b = Box("BoxB");
    TStreamBox* c = Box("BoxC");
    c->SetTabOrder(0);
    b->SetTabOrder(1);
    ASSERT_EQ(a->GetTabOrder(), 2);
    const String bytes = Written();
    ReadBack(bytes);
    EXPECT_EQ(Found<TStreamBox>("BoxC")->GetTabOrder(), 0);
    EXPECT_EQ(Found<TStreamBox>("BoxB")->GetTabOrder(), 1);
    EXPECT_EQ(Found<TStreamBox>("BoxA")->GetTabOrder(), 2);

    // Orders a damaged or hand-made stream gives outside the list: placed
    // at its nearer end after the others take theirs, never a crash.
    struct Case {
        const char* what;
        int orderA, orderB, orderC;    // as the stream gives them
        std::vector<String> expected;  // the tab list read
    };
    const std::vector<Case> cases = {
        {"one past the end", 3, 0, 1, {"BoxB", "BoxC", "BoxA"}},
        {"far past the end", 30000, 1, 0, {"BoxC", "BoxB", "BoxA"}},
        {"below the start", -1, 0, 1, {"BoxA", "BoxB", "BoxC"}},
        {"far below the start", -30000, 2, 1, {"BoxA", "BoxC", "BoxB"}},
        {"two at one place", 0, 0, 1, {"BoxB", "BoxC", "BoxA"}},
        {"at the edges", 0, 2, 1, {"BoxA", "BoxC", "BoxB"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        String damaged = bytes;
        // Each box's order is the last value of its property list.
        auto put = [&damaged](const String& AName, int AOrder) {
            const size_t box = damaged.find(String(1, char(AName.size())) + AName);
            ASSERT_NE(box, String::npos);
            const String key = "\x08TabOrder";
            const size_t at = damaged.find(key, box);
            ASSERT_NE(at, String::npos);
            const size_t value = at + key.size();
            ASSERT_EQ(damaged[value], char(vaInt8));
            String encoded(1, char(vaInt32));
            for (int i = 0; i < 4; ++i) encoded += char((static_cast<uint32_t>(AOrder) >> (8 * i)) & 0xFF);
            damaged.replace(value, 2, encoded);
        };
        put("BoxA", k.orderA);
        put("BoxB", k.orderB);
        put("BoxC", k.orderC);
        ReadBack(damaged);
        std::vector<String> list;
        std::vector<TWinControl*> tabs;
        Read->GetTabOrderList(tabs);
        for (TWinControl* w : tabs) list.push_back(w->GetName());
        EXPECT_EQ(list, k.expected);
    }

    // A control read by itself into a parent built in code takes the place
    // its stream gives it at once.
    TStringStream alone;
    alone.WriteComponent(c);
    c->SetTabOrder(2);
    ASSERT_EQ(a->GetTabOrder(), 1);
    alone.SetPosition(0);
    alone.ReadComponent(c);
    EXPECT_EQ(c->GetTabOrder(), 0);
    EXPECT_EQ(a->GetTabOrder(), 2);
}

// Values of the wrong kind or cut short refuse the stream naming the class
// and the property; the form read into keeps none of the controls.
TEST_F(ControlProperties, DamagedLookPropertiesAreRefusedNamingThem)
{
    TStreamBox* box = Box("Box1");
    box->SetColor(clRed);
    box->GetFont()->SetHeight(-20);
    box->SetShowHint(true);
    box->Hint = "提示";
    const String bytes = Written();
    struct Case {
        const char* what;
        String from, to;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"a text where a colour belongs",
         "\x05"
         "Color",
         "\x05"
         "Color" +
             String(1, char(vaString)) +
             "\x03"
             "red",
         "Color"},
        {"a text where the hint switch belongs", "\x08ShowHint" + String(1, char(vaTrue)),
         "\x08ShowHint" + String(1, char(vaString)) +
             "\x01"
             "1",
         "ShowHint"},
        {"a hint longer than the stream", "\x04Hint" + String(1, char(vaString)) + "\x04",
         "\x04Hint" + String(1, char(vaLString)) + String("\xFF\xFF\xFF\x0F", 4), "Hint"},
        {"a font property the font does not have", "Font.Height", "Font.Heighx", "Font.Heighx"},
        {"a tab order that is a switch", "\x08TabOrder" + String(1, char(vaInt8)),
         "\x08TabOrder" + String(1, char(vaTrue)), "TabOrder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String damaged = bytes;
        const size_t at = damaged.find(c.from, damaged.find("TStreamBox"));
        ASSERT_NE(at, String::npos);
        damaged.replace(at, c.from.size(), c.to);
        try {
            ReadBack(damaged);
            ADD_FAILURE() << "read";
        } catch (const EReadError& E) {
            EXPECT_NE(E.Message.find(c.named), String::npos) << E.Message;
            EXPECT_NE(E.Message.find("TStreamBox"), String::npos) << E.Message;
        }
        EXPECT_EQ(Read->GetControlCount(), 0);
        EXPECT_EQ(Read->GetComponentCount(), 0);
    }
    // Cut at every byte past the box's class name: refused, nothing made.
    const size_t named = bytes.find("TStreamBox") + 10;
    for (size_t cut = named; cut < bytes.size(); ++cut) {
        EXPECT_THROW(ReadBack(bytes.substr(0, cut)), EReadError) << cut;
        ASSERT_EQ(Read->GetControlCount(), 0) << cut;
    }
}

}  // namespace
