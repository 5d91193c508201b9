/*
 * These tests pin down how edit properties choose between a value assigned to them, the answer of
 * a default-values provider and their own base value, and when they notify a listener. A setter
 * marks its value as assigned, getters fall back to the provider while nothing is assigned, and
 * streaming keeps the assigned part. Much of the rest concerns lifetime: provider and properties
 * refer to each other, so either may go first and the other must let go. The later tests cover the
 * registry, validation through an editor's interface, and the button collection, whose changes
 * travel up to the properties. The last test needs the foundation started by its fixture.
 */
#include "ui/foundation/cxEditProperties.h"

#include <gtest/gtest.h>

#include "platform/classes/Filer.h"
#include "platform/win/Input.h"
#include "tests/ui/foundation/FoundationTestSupport.h"
#include "ui/data/cxDataConsts.h"
#include "ui/foundation/cxEditRepository.h"

#include <functional>
#include <memory>
#include <vector>


namespace editprops_test {

// Properties with a counter of the notifications their one listener gets.
struct Counted {
    // The handler captures this, so a Counted has to stay where it was built; after a move it
    // would still count into the old object.
    Counted() : properties(std::make_unique<TcxCustomEditProperties>(nullptr))
    {
        properties->OnPropertiesChanged = [this](TObject* sender) {
            EXPECT_EQ(sender, properties.get());
            ++changes;
        };
    }
    std::unique_ptr<TcxCustomEditProperties> properties;
    int changes = 0;
};

// A provider whose answers a test sets.
class TestProvider : public TcxCustomEditDefaultValuesProvider {
public:
    TestProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
    bool DefaultReadOnly() override { return readOnly; }
    TAlignment DefaultAlignment() override { return alignment; }
    bool CanSetEditValue() override { return canSet; }
    // These start values describe a writable, left-aligned editor that accepts values, so a test
    // changes just the answer it is about.
    bool readOnly = false;
    bool canSet = true;
    TAlignment alignment = taLeftJustify;
};

TEST(EditPropertiesTest, ReadOnlyIsAssignedOnceAndThenBeatsTheProvider)
{
    // The provider is declared after the properties and is therefore destroyed first, while still
    // set. The test relies on a going provider making its users let go.
    Counted c;
    TestProvider provider;
    provider.readOnly = true;
    c.properties->SetDefaultValuesProvider(&provider);
    EXPECT_EQ(c.changes, 0) << "properties of no editor tell nobody of a new provider";
    // Nothing is assigned yet, so true is the provider's answer, and a borrowed answer is not
    // something to store.
    EXPECT_TRUE(c.properties->GetReadOnly());
    EXPECT_FALSE(c.properties->ReadOnlyIsStored());

    c.properties->SetReadOnly(false);   // same value as the base, but now assigned
    EXPECT_EQ(c.changes, 1);
    EXPECT_TRUE(c.properties->ReadOnlyIsStored());
    EXPECT_FALSE(c.properties->GetReadOnly());
    // Value and assigned state both match now, so the second call is silent, unlike the first,
    // which turned unassigned into assigned.
    c.properties->SetReadOnly(false);
    EXPECT_EQ(c.changes, 1);
    c.properties->SetReadOnly(true);
    EXPECT_EQ(c.changes, 2);
}

TEST(EditPropertiesTest, CanModify)
{
    // The provider's two answers count only while read-only is unassigned. The fourth and the last
    // row differ just in hasProvider: the same refusing provider gives false when it is set and
    // true when it is not.
    struct Case {
        bool assigned, readOnly, providerReadOnly, providerCanSet, hasProvider, result;
    } cases[] = {
        {true, false, true, false, true, true},     // assigned False wins over everything
        {true, true, false, true, true, false},
        {false, false, true, true, true, false},    // the provider's read-only
        {false, false, false, false, true, false},  // the provider refuses values
        {false, false, false, true, true, true},
        {false, false, false, false, false, true},  // no provider
    };
    // Properties are built anew for each row, because a read-only value assigned in one row would
    // otherwise stay assigned in the next.
    for (const Case& k : cases) {
        TcxCustomEditProperties properties(nullptr);
        TestProvider provider;
        provider.readOnly = k.providerReadOnly;
        provider.canSet = k.providerCanSet;
        if (k.hasProvider) properties.SetDefaultValuesProvider(&provider);
        if (k.assigned) properties.SetReadOnly(k.readOnly);
        // The message strings the five inputs together in field order, which identifies the
        // failing row.
        EXPECT_EQ(properties.CanModify(), k.result)
            << k.assigned << k.readOnly << k.providerReadOnly << k.providerCanSet << k.hasProvider;
        // Lets go before the locals are destroyed, so this test does not depend on the provider's
        // destructor reaching the properties.
        properties.SetDefaultValuesProvider(nullptr);
    }
}

TEST(EditPropertiesTest, AnUpdateBracketGivesOneNotification)
{
    Counted c;
    // Five changes of different kinds, an added button and a restore among them, are held back.
    // The count stays 0 until EndUpdate(true) turns them into one notification.
    c.properties->BeginUpdate();
    c.properties->SetAutoSelect(false);
    c.properties->SetTransparent(true);
    c.properties->GetButtons()->Add();
    c.properties->SetReadOnly(true);
    c.properties->RestoreDefaults();
    EXPECT_EQ(c.changes, 0);
    c.properties->EndUpdate(true);
    EXPECT_EQ(c.changes, 1);

    c.properties->BeginUpdate();
    c.properties->SetTransparent(false);
    // Closing with false drops the pending notification for good: the EndUpdate(true) that follows
    // finds no open bracket and does not bring it back.
    c.properties->EndUpdate(false);
    EXPECT_EQ(c.changes, 1) << "ended without notification";
    c.properties->EndUpdate(true);   // not open: nothing
    EXPECT_EQ(c.changes, 1);

    // LockUpdate(true) and LockUpdate(false) form a bracket that ends silently, so the count stays
    // at 1 although the transparency really changed.
    c.properties->LockUpdate(true);
    c.properties->SetTransparent(true);
    c.properties->LockUpdate(false);
    EXPECT_EQ(c.changes, 1);
    // Unchanged values tell nobody.
    c.properties->SetTransparent(true);
    // The value is still false from the first bracket. Had RestoreDefaults put back another one
    // there, this call would raise the count.
    c.properties->SetAutoSelect(false);
    EXPECT_EQ(c.changes, 1);
}

TEST(EditPropertiesTest, RestoreDefaultsForgetsTheAssignedReadOnlyAndAlignment)
{
    Counted c;
    c.properties->SetReadOnly(true);
    c.properties->GetAlignment()->SetHorz(taCenter);
    // The value was set through GetAlignment() and is found in GetInnerAlignment(), the object
    // that holds what was assigned.
    EXPECT_TRUE(c.properties->GetInnerAlignment()->IsHorzAssigned());
    // The two setters above have notified already; starting again from 0 shows that the restore,
    // which clears two settings, notifies once.
    c.changes = 0;
    c.properties->RestoreDefaults();
    EXPECT_EQ(c.changes, 1);
    EXPECT_FALSE(c.properties->ReadOnlyIsStored());
    EXPECT_FALSE(c.properties->GetReadOnly());
    EXPECT_FALSE(c.properties->GetInnerAlignment()->IsHorzAssigned());
}

// A repository item that notes what its settings' alignment answers while
// the item is being written.
class ProbedItem : public TcxEditRepositoryItem {
    LORVANE_CLASS(ProbedItem, TcxEditRepositoryItem)
public:
    using TcxEditRepositoryItem::TcxEditRepositoryItem;
    // A filer may be a reader or a writer, and the cast limits the probe to writing. The question
    // has to be asked in here, because after the write the alignment answers with the provider's
    // value again.
    void DefineProperties(TFiler* Filer) override
    {
        TcxEditRepositoryItem::DefineProperties(Filer);
        if (dynamic_cast<TWriter*>(Filer)) HorzWhileWritten = GetProperties()->GetAlignment()->GetHorz();
    }
    // Starts at the value the test's provider gives during the write, so a probe that did not run
    // fails the test instead of passing unnoticed.
    TAlignment HorzWhileWritten = taCenter;
};

// Readers see the provider's alignment; a stream keeps only what was set,
// so an editor whose provider answers otherwise than left stores no "Horz",
// and a left alignment set by hand is stored although left is the usual
// value.
TEST(EditPropertiesTest, WhileWrittenTheAlignmentAnswersOnlyWhatWasSet)
{
    TestProvider provider;
    provider.alignment = taRightJustify;
    ProbedItem item(nullptr);
    item.SetName("Depth");
    item.GetProperties()->SetDefaultValuesProvider(&provider);
    // Gives the stream one alignment value to hold. Finding Vert proves that the alignment was
    // written at all, which makes the absence of Horz meaningful.
    item.GetProperties()->GetAlignment()->SetVert(taVCenter);
    // The provider changes its mind after the alignment object was used. The later read gives
    // taCenter, so the answer is fetched at the time of reading and not kept from before.
    provider.alignment = taCenter;
    TStringStream out;
    out.WriteComponent(&item);
    // While written it answers the settings' own alignment, not the provider's.
    EXPECT_NE(item.HorzWhileWritten, taCenter);
    EXPECT_EQ(item.HorzWhileWritten, item.GetProperties()->GetInnerAlignment()->GetHorz());
    EXPECT_EQ(item.GetProperties()->GetAlignment()->GetHorz(), taCenter);
    const String bytes = out.GetDataString();
    EXPECT_NE(bytes.find("Properties.Alignment.Vert"), String::npos);
    EXPECT_EQ(bytes.find("Horz"), String::npos);

    // Left is what the alignment gives without a provider too, so a comparison with the usual
    // value could not tell that it was set. The assigned mark is what gets it into the stream.
    item.GetProperties()->GetAlignment()->SetHorz(taLeftJustify);
    TStringStream again;
    again.WriteComponent(&item);
    EXPECT_NE(again.GetDataString().find("Properties.Alignment.Horz"), String::npos);
    ProbedItem read(nullptr);
    TStringStream in(again.GetDataString());
    in.ReadComponent(&read);
    // This provider answers taCenter, so reading left below shows that the assigned mark came back
    // from the stream along with the value.
    read.GetProperties()->SetDefaultValuesProvider(&provider);
    EXPECT_EQ(read.GetProperties()->GetAlignment()->GetHorz(), taLeftJustify);
    EXPECT_TRUE(read.GetProperties()->GetInnerAlignment()->IsHorzAssigned());
    read.GetProperties()->SetDefaultValuesProvider(nullptr);
    item.GetProperties()->SetDefaultValuesProvider(nullptr);
}

TEST(EditPropertiesTest, AlignmentShowsTheProviderDefaultWithoutAssigningIt)
{
    Counted c;
    TestProvider provider;
    provider.alignment = taRightJustify;
    c.properties->SetDefaultValuesProvider(&provider);
    EXPECT_EQ(c.properties->GetAlignment()->GetHorz(), taRightJustify);
    // The alignment that displays the provider's taRightJustify still reports itself unassigned,
    // so a reader can tell a shown default from a set value.
    EXPECT_FALSE(c.properties->GetAlignment()->IsHorzAssigned());
    EXPECT_FALSE(c.properties->AlignmentIsStored());
    EXPECT_EQ(c.changes, 0) << "reading is not a change";

    c.properties->GetAlignment()->SetHorz(taCenter);
    EXPECT_EQ(c.changes, 1);
    EXPECT_EQ(c.properties->GetAlignment()->GetHorz(), taCenter);
    EXPECT_TRUE(c.properties->AlignmentIsStored());
    // The vertical part is passed on to the inner alignment as the horizontal one is, although the
    // provider is asked only for a horizontal default.
    c.properties->GetAlignment()->SetVert(taVCenter);
    EXPECT_EQ(c.properties->GetInnerAlignment()->GetVert(), taVCenter);
    c.properties->SetDefaultValuesProvider(nullptr);
}

TEST(EditPropertiesTest, AssignCopiesTheSettingsButNotAnUnassignedReadOnly)
{
    TcxCustomEditProperties source(nullptr), target(nullptr);
    source.SetAutoSelect(false);
    source.ClearKey = 46;
    source.ImmediatePost = true;
    source.SetTransparent(true);
    source.GetButtons()->Add()->SetCaption("&Go");
    int clicks = 0;
    source.OnButtonClick = [&](TObject*, int) { ++clicks; };
    source.OnClosePopup = [](TObject*, int) {};
    // Assigned beforehand so that the copy has something to clear: Assign must carry over the
    // unassigned state and not merely the value.
    target.SetReadOnly(true);
    int changes = 0;
    // Attached after SetReadOnly, so the count covers Assign alone. It also shows that the target
    // keeps its own change handler, since the source has none and the count still reaches 1.
    target.OnPropertiesChanged = [&](TObject*) { ++changes; };

    target.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(target.GetAutoSelect());
    EXPECT_EQ(target.ClearKey, 46);
    EXPECT_TRUE(target.ImmediatePost);
    EXPECT_TRUE(target.GetTransparent());
    ASSERT_EQ(target.GetButtons()->GetCount(), 1);
    EXPECT_EQ(target.GetButtons()->GetItem(0)->GetVisibleCaption(), "Go");
    EXPECT_FALSE(target.ReadOnlyIsStored()) << "the source had it unassigned";
    EXPECT_FALSE(target.GetReadOnly());
    ASSERT_TRUE(target.OnButtonClick);
    // The copied handler is the source's lambda, so calling it through the target raises the
    // counter the source refers to.
    target.OnButtonClick(nullptr, 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(target.OnClosePopup) << "the close-popup event is not copied";

    // The other direction: a source with an assigned read-only makes the target's assigned as
    // well.
    source.SetReadOnly(true);
    target.Assign(&source);
    EXPECT_TRUE(target.ReadOnlyIsStored());
    EXPECT_TRUE(target.GetReadOnly());
}

TEST(EditPropertiesTest, ChangesOfAGoingOwnerReachNobody)
{
    TComponent owner(nullptr);
    TcxCustomEditProperties properties(&owner);
    int changes = 0;
    properties.OnPropertiesChanged = [&](TObject*) { ++changes; };
    properties.SetTransparent(true);
    EXPECT_EQ(changes, 1);
    // Puts the owner into its destroying state while the object itself lives on to the end of the
    // test. The next setter changes a value as usual, but the handler is not called.
    owner.Destroying();
    properties.SetTransparent(false);
    EXPECT_EQ(changes, 1);
}

TEST(EditPropertiesTest, SupportedOperationsFollowTheButtons)
{
    TcxCustomEditProperties properties(nullptr);
    EXPECT_EQ(properties.GetSupportedOperations(), 0);
    properties.GetButtons()->Add();
    // Without buttons the set is 0; one button adds bit 5 and nothing else, giving 32.
    EXPECT_EQ(properties.GetSupportedOperations(), 1 << 5);
}

TEST(EditPropertiesTest, AFreedProviderIsDroppedByEveryUser)
{
    TcxCustomEditProperties a(nullptr), b(nullptr), other(nullptr);
    auto provider = std::make_unique<TestProvider>();
    provider->readOnly = true;
    TestProvider second;
    a.SetDefaultValuesProvider(provider.get());
    b.SetDefaultValuesProvider(provider.get());
    other.SetDefaultValuesProvider(&second);
    EXPECT_TRUE(a.GetReadOnly());
    // Both users must be reached, not just the first or the last one to register, while the
    // properties on the second provider keep theirs.
    provider.reset();
    EXPECT_EQ(a.GetDefaultValuesProvider(), nullptr);
    EXPECT_EQ(b.GetDefaultValuesProvider(), nullptr);
    EXPECT_EQ(other.GetDefaultValuesProvider(), &second);
    // With the provider gone and nothing assigned, reading falls back to the base values, writable
    // and left-aligned.
    EXPECT_FALSE(a.GetReadOnly());
    EXPECT_EQ(a.GetAlignment()->GetHorz(), taLeftJustify);
    other.SetDefaultValuesProvider(nullptr);
}

// Settings shared by several columns move between the columns' providers;
// whichever provider goes away, only the users still on it let go of it.
TEST(EditPropertiesTest, AProviderGoingAfterMovesTellsOnlyItsCurrentUsers)
{
    struct TCase {
        const char* name;
        std::vector<int> moves;   // the providers set in turn: 0 or 1, -1 none
        int freed;                // the provider that goes
        int after;                // the provider then, -1 none
    };
    // In the fourth row the moves 0, 1, 0, 1, 0 end on provider 0, so freeing 1 must leave 0 set.
    // A leftover registration from the visits to 1 would wrongly clear it.
    const TCase cases[] = {
        {"moved away and back, then freed", {0, 1, 0}, 0, -1},
        {"moved away, the first freed", {0, 1}, 0, 1},
        {"moved away, the second freed", {0, 1}, 1, -1},
        {"moved back and forth, the other freed", {0, 1, 0, 1, 0}, 1, 0},
        {"let go of both, one freed", {0, 1, -1}, 0, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TestProvider> providers[2] = {std::make_unique<TestProvider>(), std::make_unique<TestProvider>()};
        // The addresses are taken as interface pointers, the form the getter's result is compared
        // in. The after field names a provider that was not freed, so the one compared is still
        // alive.
        const IcxEditDefaultValuesProvider* const kept[2] = {providers[0].get(), providers[1].get()};
        TcxCustomEditProperties shared(nullptr);
        for (int move : c.moves) shared.SetDefaultValuesProvider(move < 0 ? nullptr : providers[move].get());
        providers[c.freed].reset();
        EXPECT_EQ(shared.GetDefaultValuesProvider(), c.after < 0 ? nullptr : kept[c.after]);
        // Setting the one left again and freeing it reaches the properties too.
        const int left = 1 - c.freed;
        shared.SetDefaultValuesProvider(providers[left].get());
        providers[left].reset();
        EXPECT_EQ(shared.GetDefaultValuesProvider(), nullptr);
    }
}

// Properties that free another user of the same provider while they let go
// of it: the freed one is not told afterwards.
class FreeingProperties : public TcxCustomEditProperties {
public:
    FreeingProperties() : TcxCustomEditProperties(nullptr) {}
    void DefaultValuesProviderDestroyed() override
    {
        // The base goes first, so this object has finished its own part before it destroys another
        // user in the middle of the provider's round.
        TcxCustomEditProperties::DefaultValuesProviderDestroyed();
        ++told;
        if (other) other->reset();
    }
    // Points to the test's owning pointer, not to the object. Resetting through it leaves that
    // pointer null, which is how the test sees who was freed.
    std::unique_ptr<FreeingProperties>* other = nullptr;
    int told = 0;
};

TEST(EditPropertiesTest, AUserFreedByAnotherAsTheProviderGoesIsNotTold)
{
    auto provider = std::make_unique<TestProvider>();
    std::unique_ptr<FreeingProperties> first = std::make_unique<FreeingProperties>();
    std::unique_ptr<FreeingProperties> second = std::make_unique<FreeingProperties>();
    // Each can free the other, so the test holds in whichever order the provider tells its users.
    first->other = &second;
    second->other = &first;
    first->SetDefaultValuesProvider(provider.get());
    second->SetDefaultValuesProvider(provider.get());
    provider.reset();
    // Whichever was told first freed the other.
    ASSERT_TRUE((first == nullptr) != (second == nullptr));
    FreeingProperties* left = first ? first.get() : second.get();
    // One call in total: the survivor was told once, and the freed one was gone before its turn. A
    // provider walking a stale list would call into a destroyed object here.
    EXPECT_EQ(left->told, 1);
    EXPECT_EQ(left->GetDefaultValuesProvider(), nullptr);
}

// An editor's own settings tell it at once that their provider changed;
// settings owned by anything else wait for their users.
class ValidatingOwner : public TComponent, public IcxEditValidation {
public:
    // What sets this owner apart from a plain TComponent is the IcxEditValidation interface. Its
    // answers are stubs, and FireValidate can be empty because HasValidateHandler says there is no
    // handler.
    ValidatingOwner() : TComponent(nullptr) {}
    TObject* GetValidationSender() override { return this; }
    bool HasValidateHandler() override { return false; }
    void FireValidate(Variant&, String&, bool&) override {}
    String GetValidationDisplayText() override { return {}; }
};

TEST(EditPropertiesTest, OnlyAnEditorsOwnSettingsTellOfANewProvider)
{
    TestProvider provider;
    ValidatingOwner editor;
    TComponent plain(nullptr);
    for (int round = 0; round < 2; ++round) {   // the second asks again of a kind already seen
        SCOPED_TRACE(round);
        // Built inside the loop, so the properties are destroyed before the provider and the
        // owners, and the counters start from 0 in each round.
        TcxCustomEditProperties own(&editor), shared(&plain), unowned(nullptr);
        int ownChanges = 0, sharedChanges = 0, unownedChanges = 0;
        own.OnPropertiesChanged = [&](TObject*) { ++ownChanges; };
        shared.OnPropertiesChanged = [&](TObject*) { ++sharedChanges; };
        unowned.OnPropertiesChanged = [&](TObject*) { ++unownedChanges; };
        for (TcxCustomEditProperties* p : {&own, &shared, &unowned}) {
            p->SetDefaultValuesProvider(&provider);
            p->SetDefaultValuesProvider(nullptr);
        }
        // Two, because setting the provider and clearing it are each a change; properties with a
        // plain owner or none stay at 0 for both.
        EXPECT_EQ(ownChanges, 2);
        EXPECT_EQ(sharedChanges, 0);
        EXPECT_EQ(unownedChanges, 0);
    }
}

TEST(EditPropertiesTest, LiveListAndRegistry)
{
    // Other properties may be alive in the process, so the list is measured against this count and
    // not against zero.
    const size_t before = LiveEditProperties().size();
    {
        TcxCustomEditProperties properties(nullptr);
        ASSERT_EQ(LiveEditProperties().size(), before + 1);
        EXPECT_EQ(LiveEditProperties().back(), &properties);
    }
    EXPECT_EQ(LiveEditProperties().size(), before);

    TcxRegisteredClasses* registry = GetRegisteredEditProperties();
    EXPECT_EQ(GetRegisteredEditProperties(), registry);
    EXPECT_TRUE(registry->GetSorted());
    // The text before the bar becomes the description read back below.
    registry->Register(ClassOf<TcxCustomEditProperties>(), "TextEdit|Represents a single line text editor");
    EXPECT_EQ(registry->GetDescription(0), "TextEdit");
    StopEditPropertiesUnit();   // frees the registry; the next call makes a new, empty one
    EXPECT_EQ(GetRegisteredEditProperties()->GetCount(), 0);
    // Frees the registry that the call just above created, so the test leaves none behind.
    StopEditPropertiesUnit();
}

// The editor's side of validation, as a test plays it.
class Validator : public TObject, public IcxEditValidation {
public:
    TObject* GetValidationSender() override { return this; }
    bool HasValidateHandler() override { return static_cast<bool>(handler); }
    // Calling an empty std::function throws, so HasValidateHandler has to be asked before this is
    // called; the "no handler" row depends on that.
    void FireValidate(Variant& value, String& text, bool& error) override { handler(value, text, error); }
    String GetValidationDisplayText() override { return "shown"; }
    std::function<void(Variant&, String&, bool&)> handler;
};

class ValidatingProperties : public TcxCustomEditProperties {
public:
    ValidatingProperties() : TcxCustomEditProperties(nullptr) {}
    // Validation is off in the base class, as the end of the next test shows, so this override is
    // what lets the handlers be asked.
    bool CanValidate() override { return true; }
};

TEST(EditPropertiesTest, ValidationAsksTheEditorsHandlers)
{
    ValidatingProperties properties;
    Validator edit;
    // The value field is what must remain afterwards. A refusal that leaves "typed" alone is
    // replaced by the editor's display text "shown", whereas a refusal that sets "other" keeps
    // "other".
    struct Case {
        const char* name;
        std::function<void(Variant&, String&, bool&)> handler;
        bool error;
        String value;
    } cases[] = {
        {"no handler", nullptr, false, "typed"},
        {"corrected", [](Variant& v, String&, bool& e) { v = Variant(String("fixed")); e = false; }, false, "fixed"},
        {"refused, value kept", [](Variant&, String&, bool& e) { e = true; }, true, "shown"},
        {"refused, value changed", [](Variant& v, String&, bool& e) { v = Variant(String("other")); e = true; },
         true, "other"},
    };
    for (const Case& c : cases) {
        edit.handler = c.handler;
        Variant value(String("typed"));
        String text;
        bool error = false;
        properties.ValidateDisplayValue(value, text, error, &edit);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(VarToStr(value), c.value) << c.name;
        // The standard message is filled in even in the rows without an error, so callers must
        // look at the error flag and not at whether the text is empty.
        EXPECT_EQ(text, "无效的输入值。 使用ESC键放弃改变") << c.name;
    }
    // Properties that do not validate leave everything as it was.
    TcxCustomEditProperties plain(nullptr);
    Variant value(String("typed"));
    String text;
    bool error = false;
    // This handler would refuse anything, so an unset error flag proves that its verdict played no
    // part.
    edit.handler = [](Variant&, String&, bool& e) { e = true; };
    plain.ValidateDisplayValue(value, text, error, &edit);
    EXPECT_FALSE(error);
    EXPECT_TRUE(text.empty());
}

// ---- buttons ----------------------------------------------------------------------------

TEST(EditButtonsTest, OneDefaultButtonAndVisibleCount)
{
    TcxEditButtons buttons(nullptr);
    int changes = 0;
    buttons.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &buttons);
        ++changes;
    };
    TcxEditButton* a = buttons.Add();
    TcxEditButton* b = buttons.Add();
    TcxEditButton* c = buttons.Add();
    EXPECT_FALSE(a->GetDefault()) << "made at run time";
    // Making a button the default takes the mark from its siblings, so after three calls just the
    // last button has it.
    a->SetDefault(true);
    b->SetDefault(true);
    c->SetDefault(true);
    EXPECT_FALSE(a->GetDefault());
    EXPECT_FALSE(b->GetDefault());
    EXPECT_TRUE(c->GetDefault());
    b->SetVisible(false);
    EXPECT_EQ(buttons.GetVisibleCount(), 2);

    changes = 0;
    // Negative widths are raised to 0, which is the width the button already has, so nothing
    // changed and nobody is told.
    b->SetWidth(-3);
    EXPECT_EQ(b->GetWidth(), 0);
    EXPECT_EQ(changes, 0);
    b->SetWidth(20);
    EXPECT_EQ(changes, 1);
    b->SetWidth(20);
    EXPECT_EQ(changes, 1);
}

TEST(EditButtonsTest, TheFirstButtonMadeWhileDesigningIsTheDefault)
{
    // Designing is on in both rounds. While the owner is also loading, the first button is not
    // made the default, so the expected value is the opposite of loading.
    for (bool loading : {false, true}) {
        TComponent owner(nullptr);
        owner.SetDesigning(true);
        if (loading) owner.Loading();
        TcxCustomEditProperties properties(&owner);
        TcxEditButton* first = properties.GetButtons()->Add();
        TcxEditButton* second = properties.GetButtons()->Add();
        EXPECT_EQ(first->GetDefault(), !loading);
        EXPECT_FALSE(second->GetDefault());
    }
}

TEST(EditButtonsTest, CaptionsGlyphsAndAssign)
{
    TcxEditButtons buttons(nullptr);
    TcxEditButton* b = buttons.Add();
    b->SetCaption("&Open");
    EXPECT_EQ(b->GetVisibleCaption(), "Open");
    // A single ampersand is dropped from the visible caption, and a doubled one stands for a
    // literal ampersand: "A&&B" shows as "A&B".
    b->SetCaption("A&&B");
    EXPECT_EQ(b->GetVisibleCaption(), "A&B");

    // GlyphOrNil reports whether there is a glyph without making one, whereas GetGlyph creates it
    // when needed. Asking GetGlyph first would spoil this check.
    EXPECT_EQ(b->GlyphOrNil(), nullptr);
    b->GetGlyph()->SetSize(8, 8);
    int changes = 0;
    buttons.OnChange = [&](TObject*) { ++changes; };
    b->GetGlyph()->SetSize(9, 9);
    EXPECT_EQ(changes, 1) << "a change of the glyph is a change of the button";
    // Clearing removes the glyph object; the GetGlyph call below then hands out a fresh, empty one
    // instead of null.
    b->SetGlyph(nullptr);
    EXPECT_EQ(b->GlyphOrNil(), nullptr);
    EXPECT_TRUE(b->GetGlyph()->GetEmpty());

    TcxEditButtons others(nullptr);
    TcxEditButton* copy = others.Add();
    b->SetKind(bkText);
    b->SetLeftAlignment(true);
    b->SetEnabled(false);
    b->SetTextColor(clRed);
    b->SetWidth(30);
    copy->Assign(b);
    // The caption is copied with its ampersands as typed, and the visible form follows from it;
    // copying the visible text would lose the doubled mark.
    EXPECT_EQ(copy->GetCaption(), "A&&B");
    EXPECT_EQ(copy->GetVisibleCaption(), "A&B");
    EXPECT_EQ(copy->GetKind(), bkText);
    EXPECT_TRUE(copy->GetLeftAlignment());
    EXPECT_FALSE(copy->GetEnabled());
    EXPECT_EQ(copy->GetTextColor(), clRed);
    EXPECT_EQ(copy->GetWidth(), 30);
}

// Settings that publish their buttons, as those of the button editors do.
class ButtonProperties : public TcxCustomEditProperties {
    LORVANE_CLASS(ButtonProperties, TcxCustomEditProperties)
public:
    explicit ButtonProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner)
    {
        // A static local is initialised once, so "Buttons" is published with the first instance
        // and not again with later ones. The comma expression exists to give that initialiser a
        // value.
        static const bool published =
            (PublishObject<ButtonProperties>("Buttons", &TcxCustomEditProperties::GetButtons), true);
        (void)published;
    }
};

class ButtonItem : public TcxEditRepositoryItemOf<ButtonProperties> {
    LORVANE_CLASS(ButtonItem, TcxEditRepositoryItemOf<ButtonProperties>)
public:
    using TcxEditRepositoryItemOf::TcxEditRepositoryItemOf;
};

// A button stores each setting its user gives it, away from the value a new
// button has, and nothing at that value; its text colour is the painter's
// business and no setting, so no stream holds it.
TEST(EditButtonsTest, AButtonStoresItsSettingsAndNotItsTextColour)
{
    // The name serves twice, as the trace label and as the text searched for in the stream, so it
    // must match the published property name exactly.
    struct Case {
        const char* name;
        std::function<void(TcxEditButton&)> set;
        std::function<bool(const TcxEditButton&)> took;
    };
    const Case cases[] = {
        {"Caption", [](TcxEditButton& B) { B.SetCaption("&Open"); },
         [](const TcxEditButton& B) { return B.GetCaption() == "&Open"; }},
        {"Default", [](TcxEditButton& B) { B.SetDefault(true); }, [](const TcxEditButton& B) { return B.GetDefault(); }},
        {"Enabled", [](TcxEditButton& B) { B.SetEnabled(false); },
         [](const TcxEditButton& B) { return !B.GetEnabled(); }},
        {"Kind", [](TcxEditButton& B) { B.SetKind(bkEllipsis); },
         [](const TcxEditButton& B) { return B.GetKind() == bkEllipsis; }},
        {"LeftAlignment", [](TcxEditButton& B) { B.SetLeftAlignment(true); },
         [](const TcxEditButton& B) { return B.GetLeftAlignment(); }},
        {"Stretchable", [](TcxEditButton& B) { B.SetStretchable(false); },
         [](const TcxEditButton& B) { return !B.GetStretchable(); }},
        {"Visible", [](TcxEditButton& B) { B.SetVisible(false); },
         [](const TcxEditButton& B) { return !B.GetVisible(); }},
        // One past the default width, the narrowest a user can give.
        {"Width", [](TcxEditButton& B) { B.SetWidth(1); }, [](const TcxEditButton& B) { return B.GetWidth() == 1; }},
    };
    auto written = [](ButtonItem& Item) {
        TStringStream out;
        out.WriteComponent(&Item);
        return out.GetDataString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonItem item(nullptr);
        // The component's name goes into the stream too, so it must not contain the name of a
        // setting, or the searches below would match it.
        item.SetName("Holes");
        TcxEditButton* button = item.GetProperties()->GetButtons()->Add();
        // Set before both writes, so the colour is away from its usual value in each stream and
        // its absence is not due to being at a default.
        button->SetTextColor(clRed);
        const String plain = written(item);
        EXPECT_EQ(plain.find("TextColor"), String::npos);
        EXPECT_EQ(plain.find(c.name), String::npos) << "at the value a new button has";
        c.set(*button);
        const String bytes = written(item);
        EXPECT_NE(bytes.find(c.name), String::npos);

        ButtonItem read(nullptr);
        TStringStream in(bytes);
        in.ReadComponent(&read);
        ASSERT_EQ(read.GetProperties()->GetButtons()->GetCount(), 1);
        const TcxEditButton* readButton = read.GetProperties()->GetButtons()->GetItem(0);
        EXPECT_TRUE(c.took(*readButton));
        // The button read back has clBtnText and not the red of the written one, since the colour
        // did not travel with the stream.
        EXPECT_EQ(readButton->GetTextColor(), clBtnText);
    }
}

// The fixture starts the foundation before the test body and stops it afterwards.
class EditUnitTest : public FoundationTest {};

TEST_F(EditUnitTest, StartUpBringsTheWheelCursorAndTheDataTextHook)
{
    EXPECT_EQ(GetCursorName(Screen->GetCursors(crcxEditMouseWheel)), "CXEDIT_MOUSEWHEEL");
    ASSERT_NE(DataTextTranslationHook, nullptr);
    EXPECT_EQ(cxDataText("(空)"), GetLocalizedString("(空)"));
    // Puts an item into the default repository, so that StopFoundation has to cope with one that
    // is not empty.
    GetDefaultEditRepository()->AddNewItem(ClassOf<TcxEditRepositoryItem>());
    StopFoundation();
    // The hook must be gone after the stop, otherwise cxDataText would call into a unit that has
    // been shut down.
    EXPECT_EQ(DataTextTranslationHook, nullptr);
    StartFoundation();   // the fixture stops it again
}

}  // namespace editprops_test
