// A drawing of the stand-in as an automation object, with its collections:
// layers, text styles, model space, selection sets and the picks of Utility.

#include <algorithm>
#include <unordered_set>

#include "platform/cadhost/CadAutoInternal.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/cadhost/CadScript.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An object that belongs to one drawing and fails once the drawing is closed.
template <typename T>
class TDocPart : public TAutoClass<T, TAcadObject> {
public:
    // The document comes in as a weak pointer, so a script that keeps a collection or a layer does
    // not keep the drawing alive through it.
    TDocPart(std::shared_ptr<TAcadSession> S, std::weak_ptr<TAcadDocument> Doc)
        : TAutoClass<T, TAcadObject>(std::move(S)), FDoc(std::move(Doc)) {}

    // Locks the weak pointer and raises when the document is gone. The members below reach the
    // drawing through this call, so use after closing ends in an OLE error and not in a dangling
    // pointer. The returned shared pointer holds the document while the caller uses it.
    std::shared_ptr<TAcadDocument> Doc() const
    {
        auto d = FDoc.lock();
        if (!d) throw EOleException("The drawing has been closed.", E_FAIL);
        return d;
    }
    // Fetches the drawing anew through Doc(), with its check that the document still exists. The
    // reference owns nothing, so it is meant for use within one call and should not be stored.
    TCadDrawing& Drawing() const { return Doc()->Drawing(); }

private:
    // Weak because the document's own list holds the selection sets by shared pointer. A shared
    // pointer back from a set would make the two keep each other alive.
    std::weak_ptr<TAcadDocument> FDoc;
};

// Turns a 0-based index argument into an int that can be used on a list of Count items. With a
// Count of 3 it lets 0, 1 and 2 through and raises on -1 and 3; with an empty list no index
// passes.
int IndexArg(const Variant& V, size_t Count)
{
    const int i = V.AsInteger();
    // The sign is tested first, so the cast to size_t sees non-negative values and the comparison
    // with Count is between unsigned numbers.
    if (i < 0 || static_cast<size_t>(i) >= Count) throw EOleException("Index out of range.", DISP_E_BADINDEX);
    return i;
}

// An item of a table by name (absent: an error) or by index from 0.
template <typename TList, typename TFind, typename TMake>
Variant NamedItem(const Variant& Key, const TList& List, TFind Find, TMake Make)
{
    // The type of the key decides, not its content: the text "2" is looked up as a name, while the
    // number 2 is an index.
    if (VarIsStr(Key)) {
        const auto* item = Find(Key.AsString());
        if (!item) RaiseKeyNotFound(Key.AsString());
        // Make gets the name as the table holds it, not as the caller typed it, so the wrapper
        // carries the table's own spelling.
        return Make(item->Name);
    }
    // The index is turned into a name as well, so the wrapper stays with that entry and does not
    // follow the position if the table changes later.
    return Make(List[IndexArg(Key, List.size())].Name);
}

// ---- layers --------------------------------------------------------------------------

class TAcadLayer : public TDocPart<TAcadLayer> {
public:
    // Takes the name without looking it up. A name the drawing does not have shows up as an error
    // at the first use of Layer().
    TAcadLayer(std::shared_ptr<TAcadSession> S, std::weak_ptr<TAcadDocument> D, String Name)
        : TDocPart(std::move(S), std::move(D)), FName(std::move(Name)) {}

    // Looks the layer up by name at each use, so the wrapper holds no pointer into the drawing's
    // table. Raises when the drawing is closed or no longer has a layer of that name. The
    // reference is for immediate use by the property that asked.
    TCadLayer& Layer() const
    {
        TCadLayer* l = Drawing().FindLayer(FName);
        if (!l) RaiseKeyNotFound(FName);
        return *l;
    }
    const String& LayerName() const { return FName; }

    // Registers what a script can call. A property given one lambda can be read; a second lambda
    // makes it assignable, so here Color can be set and Name cannot.
    static void DefineMembers(TDispatchMembers<TAcadLayer> M)
    {
        M.Property("Name", [](TAcadLayer& L) { return L.Layer().Name; });
        M.Property("Color", [](TAcadLayer& L) { return L.Layer().Color; },
                   [](TAcadLayer& L, const Variant& V) {
                       const int c = V.AsInteger();
                       // A layer takes 1 to 255. This is narrower than the range for an entity's
                       // Color, which also admits 0 and 256. The check comes before the
                       // assignment, so a refused number leaves the layer as it was.
                       if (c < 1 || c > 255) throw EOleException("Invalid colour number.", E_INVALIDARG);
                       L.Layer().Color = c;
                   });
    }

private:
    // The key for the lookup in Layer(), fixed when the wrapper is made.
    String FName;
};

// Keeps no list of its own: Count and Item read the drawing's table at the time of the call, so a
// collection fetched earlier also shows layers added since.
class TAcadLayers : public TDocPart<TAcadLayers> {
public:
    using TDocPart::TDocPart;

    // Makes a new wrapper per call. Two requests for one layer give two objects, which act on the
    // same layer because both find it by name.
    Variant Layer(const String& Name) { return std::make_shared<TAcadLayer>(SessionPtr(), Doc(), Name); }

    static void DefineMembers(TDispatchMembers<TAcadLayers> M)
    {
        M.Property("Count", [](TAcadLayers& L) { return static_cast<int>(L.Drawing().Layers().size()); });
        M.Method("Item", [](TAcadLayers& L, TDispatchArgs& A) {
            return NamedItem(
                A[0], L.Drawing().Layers(), [&](const String& N) { return L.Drawing().FindLayer(N); },
                [&](const String& N) { return L.Layer(N); });
        });
        // The layer of that name; an existing one is handed back unchanged.
        M.Method("Add", [](TAcadLayers& L, TDispatchArgs& A) {
            // Trimming comes before the test for an empty name, so a name made of blanks is
            // refused too, and " Walls " asks for the layer "Walls".
            const String name = Trim(A[0].AsString());
            if (name.empty()) throw EOleException("Invalid layer name.", E_INVALIDARG);
            // The wrapper is built from the name of the layer AddLayer hands back, so for an
            // existing layer it carries the name already in the table.
            return L.Layer(L.Drawing().AddLayer(name).Name);
        });
    }
};

// ---- text styles ---------------------------------------------------------------------

class TAcadTextStyle : public TDocPart<TAcadTextStyle> {
public:
    TAcadTextStyle(std::shared_ptr<TAcadSession> S, std::weak_ptr<TAcadDocument> D, String Name)
        : TDocPart(std::move(S), std::move(D)), FName(std::move(Name)) {}
    // Used by the document's ActiveTextStyle setter, which looks this name up in its own drawing.
    const String& StyleName() const { return FName; }

    static void DefineMembers(TDispatchMembers<TAcadTextStyle> M)
    {
        // Answered from the stored name without a lookup, unlike a layer's Name, which is read
        // from the drawing's table.
        M.Property("Name", [](TAcadTextStyle& S) { return S.FName; });
    }

private:
    String FName;
};

class TAcadTextStyles : public TDocPart<TAcadTextStyles> {
public:
    using TDocPart::TDocPart;

    // Wraps a name without checking it. Item passes names it has just read from the table.
    Variant Style(const String& Name) { return std::make_shared<TAcadTextStyle>(SessionPtr(), Doc(), Name); }

    static void DefineMembers(TDispatchMembers<TAcadTextStyles> M)
    {
        M.Property("Count", [](TAcadTextStyles& S) { return static_cast<int>(S.Drawing().TextStyles().size()); });
        M.Method("Item", [](TAcadTextStyles& S, TDispatchArgs& A) {
            return NamedItem(
                A[0], S.Drawing().TextStyles(), [&](const String& N) { return S.Drawing().FindTextStyle(N); },
                [&](const String& N) { return S.Style(N); });
        });
    }
};

// ---- model space ----------------------------------------------------------------------

class TAcadModelSpace : public TDocPart<TAcadModelSpace> {
public:
    using TDocPart::TDocPart;

    // A new entity goes on the current layer.
    Variant Place(std::unique_ptr<TCadEntity> E)
    {
        // Set here for the entities the Add methods and InsertBlock build, so none of them has to
        // choose a layer. It overwrites whatever layer the entity had before.
        E->Layer = Drawing().ActiveLayer;
        // Ownership passes to the drawing by the move, so E is empty afterwards. The caller gets a
        // wrapper around what Add returns, of the class that fits the entity's kind.
        return Doc()->Wrap(Drawing().Add(std::move(E)));
    }

    static void DefineMembers(TDispatchMembers<TAcadModelSpace> M)
    {
        M.Property("Count", [](TAcadModelSpace& S) { return S.Drawing().Count(); });
        M.Method("Item", [](TAcadModelSpace& S, TDispatchArgs& A) {
            // The list is fetched once and serves both the bounds check and the access, so the
            // index is checked against the very list it reads.
            const auto all = S.Drawing().ModelSpace();
            return S.Doc()->Wrap(all[IndexArg(A[0], all.size())]);
        });
        // Takes a flat list of x, y, z triples and builds a polyline in the plane. The numbers 0,
        // 0, 5, 10, 0, 7 give two vertices, (0, 0) and (10, 0), at elevation 5.
        M.Method("AddPolyline", [](TAcadModelSpace& S, TDispatchArgs& A) {
            const std::vector<double> xyz = DoublesFromVariant(A[0]);
            // Six numbers make the two points a polyline needs at least. The remainder test
            // refuses lists that end within a triple, such as 7 or 8 numbers, and so keeps the
            // loop below from reading past the end.
            if (xyz.size() < 6 || xyz.size() % 3 != 0)
                throw EOleException("Invalid argument: a polyline needs x, y, z of two points or more.", E_INVALIDARG);
            auto p = std::make_unique<TCadPolyline>(true);
            for (size_t i = 0; i < xyz.size(); i += 3) p->Vertices.push_back({xyz[i], xyz[i + 1], 0});
            // The height of the first point stands for the whole polyline; the z of the later
            // points is dropped.
            p->Elevation = xyz[2];
            return S.Place(std::move(p));
        });
        // The entity is filled completely before Place is called. If an argument cannot be
        // converted, the exception frees the unfinished entity and the drawing is not touched. The
        // other methods that add an entity follow the same order.
        M.Method("AddLine", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto l = std::make_unique<TCadLine>();
            l->Start = PointFromVariant(A[0]);
            l->End = PointFromVariant(A[1]);
            return S.Place(std::move(l));
        });
        M.Method("AddText", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto t = std::make_unique<TCadText>();
            t->Text = A[0].AsString();
            // Both points start out equal, so the text has a defined alignment point even before a
            // script sets an alignment.
            t->InsertionPoint = t->AlignmentPoint = PointFromVariant(A[1]);
            t->Height = FiniteFromVariant(A[2]);
            // Written as a negated comparison so that a value that is not a number would be
            // refused along with 0 and negative heights.
            if (!(t->Height > 0)) throw EOleException("Invalid argument: the text height must be above 0.", E_INVALIDARG);
            t->StyleName = S.Drawing().ActiveTextStyle;
            return S.Place(std::move(t));
        });
        M.Method("AddPoint", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto p = std::make_unique<TCadPointEntity>();
            p->Position = PointFromVariant(A[0]);
            return S.Place(std::move(p));
        });
        M.Method("AddCircle", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto c = std::make_unique<TCadCircle>();
            c->Center = PointFromVariant(A[0]);
            c->Radius = FiniteFromVariant(A[1]);
            // Refuses 0 and negative radii before the circle reaches the drawing.
            if (!(c->Radius > 0)) throw EOleException("Invalid argument: the radius must be above 0.", E_INVALIDARG);
            return S.Place(std::move(c));
        });
        // Arguments 0 and 1, the point and the block name, are needed. The three scales default to
        // 1 and the rotation to 0, so a call with two arguments places the block unscaled and
        // unturned.
        M.Method("InsertBlock", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto b = std::make_unique<TCadBlockReference>();
            b->InsertionPoint = PointFromVariant(A[0]);
            const String name = A[1].AsString();
            // The block must already be defined in the drawing. The reference then stores the name
            // from the definition, not the caller's spelling.
            const TCadBlock* block = S.Drawing().FindBlock(name);
            if (!block) throw EOleException("The block \"" + name + "\" does not exist in the drawing.", E_INVALIDARG);
            b->Name = block->Name;
            b->XScale = FiniteFromVariant(A.Get(2, 1.0));
            b->YScale = FiniteFromVariant(A.Get(3, 1.0));
            b->ZScale = FiniteFromVariant(A.Get(4, 1.0));
            b->Rotation = FiniteFromVariant(A.Get(5, 0.0));
            return S.Place(std::move(b));
        });
        // The arguments are the two measured points and then the place of the text. The
        // dimension's other fields keep their defaults.
        M.Method("AddDimAligned", [](TAcadModelSpace& S, TDispatchArgs& A) {
            auto d = std::make_unique<TCadAlignedDimension>();
            d->ExtLine1Point = PointFromVariant(A[0]);
            d->ExtLine2Point = PointFromVariant(A[1]);
            d->TextPosition = PointFromVariant(A[2]);
            return S.Place(std::move(d));
        });
    }
};

// ---- selection sets ---------------------------------------------------------------------

class TAcadSelectionSetImpl : public TDocPart<TAcadSelectionSetImpl> {
public:
    TAcadSelectionSetImpl(std::shared_ptr<TAcadSession> S, std::weak_ptr<TAcadDocument> D, String Name)
        : TDocPart(std::move(S), std::move(D)), FName(std::move(Name)) {}

    // Called first by the members that use the items. A script may still hold a set after its
    // Delete, and this turns such use into an error that names the set.
    void Check() const
    {
        if (FDeleted) throw EOleException("The selection set \"" + FName + "\" has been deleted.", E_FAIL);
    }
    const String& SetName() const { return FName; }

    static void DefineMembers(TDispatchMembers<TAcadSelectionSetImpl> M)
    {
        // Has no Check(), so the name can still be read after the set was deleted.
        M.Property("Name", [](TAcadSelectionSetImpl& S) { return S.FName; });
        // Counts the stored references. Entities leave the set by Clear or Delete, so one erased
        // from the drawing is still counted, and its wrapper raises when it is used.
        M.Property("Count", [](TAcadSelectionSetImpl& S) {
            S.Check();
            return static_cast<int>(S.FItems.size());
        });
        M.Method("Item", [](TAcadSelectionSetImpl& S, const TDispatchArgs& A) {
            S.Check();
            // The drawing's own reference, held: a capture asks for every
            // item, and the drawing need not be found twice for each.
            return WrapCadEntity(S.FItems[IndexArg(A[0], S.FItems.size())], S.Doc());
        });
        // Mode 2 selects what an open fence through the points crosses; the
        // entities found are added to those already in the set.
        M.Method("SelectByPolygon", [](TAcadSelectionSetImpl& S, const TDispatchArgs& A) {
            S.Check();
            const int mode = A[0].AsInteger();
            // Other modes are refused before the points are read, so the choice further down has
            // just two cases.
            if (mode != 2 && mode != 7)
                throw EOleException("Only fence (mode 2) and crossing polygon (mode 7) selections are supported.",
                                    E_INVALIDARG);
            const std::vector<double> xyz = DoublesFromVariant(A[1]);
            // Needs whole triples and at least one: 9 numbers give three points, while an empty
            // list or 7 numbers are refused. The loop below relies on this when it reads i + 2.
            if (xyz.size() < 3 || xyz.size() % 3 != 0)
                throw EOleException("Invalid argument: the fence is x, y, z of its points.", E_INVALIDARG);
            std::vector<TCadPoint> fence;
            for (size_t i = 0; i < xyz.size(); i += 3) fence.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
            // Adding goes through Append, so selecting the same entities twice does not list them
            // twice.
            S.Append(mode == 2 ? S.Drawing().SelectFence(fence) : S.Drawing().SelectCrossingPolygon(fence));
        });
        M.Method("Clear", [](TAcadSelectionSetImpl& S) {
            S.Check();
            S.FItems.clear();
        });
        M.Method("Delete", [](TAcadSelectionSetImpl& S) {
            // A second Delete of the same set raises here and so does not get to the document's
            // list.
            S.Check();
            // The flag outlives the removal from the list: references a script still holds lead to
            // this object, and Check() answers them with an error.
            S.FDeleted = true;
            S.FItems.clear();
            auto& sets = S.Doc()->SelectionSetList();
            // An exact comparison is enough, because Add stores the same string in the list and in
            // the set. Once the entry is gone, the name can be used for a new set.
            sets.erase(std::remove_if(sets.begin(), sets.end(), [&](const auto& p) { return p.first == S.FName; }),
                       sets.end());
        });
    }

private:
    // Adds the entities found that the set does not hold yet, in the order
    // found. A selection names each entity once, so an empty set (the usual
    // one) takes it whole; a set that already holds thousands is looked up
    // by hash, not searched for each entity found.
    void Append(std::vector<std::shared_ptr<TCadEntity>> Found)
    {
        // The shortcut takes Found as it is, without looking for duplicates, so it depends on the
        // selection naming each entity once.
        if (FItems.empty()) {
            FItems = std::move(Found);
            return;
        }
        // Plain pointers serve as keys, since identity is what counts. They stay valid during the
        // loop because FItems and Found hold the entities by shared pointer.
        std::unordered_set<const TCadEntity*> held;
        held.reserve(FItems.size() + Found.size());
        for (const auto& e : FItems) held.insert(e.get());
        // The insert both asks and records: it reports true just for an entity not seen before. A
        // set of A and B that finds B and C ends as A, B, C.
        for (auto& e : Found)
            if (held.insert(e.get()).second) FItems.push_back(std::move(e));
    }

    // The same string as in the document's list, which Delete relies on to find its entry.
    String FName;
    bool FDeleted = false;
    // Shared references keep the entity objects in memory even when they are erased from the
    // drawing, so a stored item can still be asked whether it was erased.
    std::vector<std::shared_ptr<TCadEntity>> FItems;
};

// A view of the list the document keeps. Unlike layers and text styles, the set objects themselves
// live in that list, so Item hands back the same object that Add returned, with its entities.
class TAcadSelectionSets : public TDocPart<TAcadSelectionSets> {
public:
    using TDocPart::TDocPart;

    static void DefineMembers(TDispatchMembers<TAcadSelectionSets> M)
    {
        M.Property("Count", [](TAcadSelectionSets& S) { return static_cast<int>(S.Doc()->SelectionSetList().size()); });
        M.Method("Item", [](TAcadSelectionSets& S, TDispatchArgs& A) {
            const auto& sets = S.Doc()->SelectionSetList();
            if (VarIsStr(A[0])) {
                for (const auto& p : sets)
                    if (SameText(p.first, A[0].AsString())) return p.second;
                // This raises, so a text key does not go on to the index branch below.
                RaiseKeyNotFound(A[0].AsString());
            }
            return sets[IndexArg(A[0], sets.size())].second;
        });
        // Names are unique in a drawing, as the drawing program keeps them.
        M.Method("Add", [](TAcadSelectionSets& S, TDispatchArgs& A) {
            const String name = A[0].AsString();
            auto& sets = S.Doc()->SelectionSetList();
            for (const auto& p : sets)
                if (SameText(p.first, name)) throw EOleException("Duplicate record name: " + name, E_INVALIDARG);
            // Declared as the interface type so that the list entry and the returned value share
            // one object.
            std::shared_ptr<IDispatchObject> set = std::make_shared<TAcadSelectionSetImpl>(S.SessionPtr(), S.Doc(), name);
            sets.emplace_back(name, set);
            return set;
        });
    }
};

// ---- picks -------------------------------------------------------------------------------

class TAcadUtility : public TDocPart<TAcadUtility> {
public:
    using TDocPart::TDocPart;

    // The next scripted answer, after the prompt is shown; none left is ESC.
    TPickAnswer Next(const TDispatchArgs& A, int PromptIndex, TPickAnswer::TKind Wanted)
    {
        // The prompt is recorded before an answer is sought, so it is in the session's list even
        // when the input is then cancelled.
        if (A.Has(PromptIndex)) Session().Prompts.push_back(A[PromptIndex].AsString());
        // A Picker takes precedence over the queued answers and leaves the queue untouched. It is
        // told which kind is wanted, but its answer is checked by the calling method like a queued
        // one.
        if (Session().Picker) {
            const TPickAnswer a = Session().Picker(Wanted, A.Has(PromptIndex) ? A[PromptIndex].AsString() : String());
            if (a.Kind == TPickAnswer::Cancel) Cancelled();
            return a;
        }
        auto& picks = Session().Picks;
        if (picks.empty()) Cancelled();
        // Copied before pop_front destroys the element. The answer is used up here, before its
        // kind is checked: if GetPoint meets a queued number, it raises and that number is gone
        // for the next call.
        TPickAnswer a = picks.front();
        picks.pop_front();
        if (a.Kind == TPickAnswer::Cancel) Cancelled();
        return a;
    }

    // Cancelled and Refused both raise with E_FAIL, so the message is what tells a cancelled input
    // from one of the wrong kind.
    [[noreturn]] static void Cancelled() { throw EOleException("User cancelled the input.", E_FAIL); }
    [[noreturn]] static void Refused(const char* What) { throw EOleException(String("Invalid input: ") + What + " expected.", E_FAIL); }

    static void DefineMembers(TDispatchMembers<TAcadUtility> M)
    {
        // Returns its result through the arguments: the entity goes to 0 and the picked point to
        // 1, with the prompt at 2. Both are written after the checks, so a cancelled or failed
        // pick leaves the caller's variables alone.
        M.Method("GetEntity", [](TAcadUtility& U, TDispatchArgs& A) {
            const TPickAnswer a = U.Next(A, 2, TPickAnswer::Entity);
            if (a.Kind != TPickAnswer::Entity) Refused("an entity");
            auto e = U.Drawing().HandleToObject(a.Handle);
            // Reached when the answer was of the right kind but the drawing has no object for its
            // handle.
            if (!e) throw EOleException("Nothing was picked.", E_FAIL);
            A[0] = U.Doc()->Wrap(e);
            A[1] = VariantFromPoint(a.Where);
        });
        M.Method("GetPoint", [](TAcadUtility& U, TDispatchArgs& A) {
            const TPickAnswer a = U.Next(A, 1, TPickAnswer::Point);
            if (a.Kind != TPickAnswer::Point) Refused("a point");
            return VariantFromPoint(a.Where);
        });
        M.Method("GetReal", [](TAcadUtility& U, TDispatchArgs& A) {
            const TPickAnswer a = U.Next(A, 0, TPickAnswer::Number);
            if (a.Kind != TPickAnswer::Number) Refused("a number");
            return a.Value;
        });
    }
};

}  // namespace

// ---- the document ----------------------------------------------------------------------------

TAcadDocument::TAcadDocument(std::shared_ptr<TAcadSession> Session, std::weak_ptr<TAcadApplication> App,
                             std::unique_ptr<TCadDrawing> Drawing, String FullName, String Name)
    : TAutoClass(std::move(Session)), FApp(std::move(App)), FDrawing(std::move(Drawing)),
      FFullName(std::move(FullName)), FName(std::move(Name))
{
}

// Defined here, where the full type of the drawing is known, since destroying an owned object
// needs its complete type.
TAcadDocument::~TAcadDocument() = default;

// The link to the application is weak, so a document a script still holds does not keep the
// application alive. Raises once the application is gone.
std::shared_ptr<TAcadApplication> TAcadDocument::App() const
{
    auto app = FApp.lock();
    if (!app) throw EOleException("The drawing program has been closed.", E_FAIL);
    return app;
}

void TAcadDocument::SaveAs(const String& FileName)
{
    // Writing comes before renaming: if the save raises, the document keeps its old path and name.
    SaveDxf(*FDrawing, FileName);
    Renamed(FileName);
}

void TAcadDocument::Renamed(const String& FileName)
{
    // When called through Save, FileName refers to FFullName itself, so this assigns the field to
    // itself and the next line still reads the full path.
    FFullName = FileName;
    FName = ExtractFileName(FileName);
}

// Self() supplies the shared pointer to this document that the wrapper needs; the wrapper keeps it
// weakly.
Variant TAcadDocument::Wrap(const std::shared_ptr<TCadEntity>& Entity) { return WrapCadEntity(Entity, Self()); }

void TAcadDocument::DefineMembers(TDispatchMembers<TAcadDocument> M)
{
    // Does nothing, but being registered it can be called without an unknown-member error.
    M.Method("Disconnect", [](TAcadDocument&) {});
    M.Method("Activate", [](TAcadDocument& D) { D.App()->Activate(D); });
    M.Property("FullName", [](TAcadDocument& D) { return D.FFullName; });
    M.Property("Name", [](TAcadDocument& D) { return D.FName; });
    M.Property("Application", [](TAcadDocument& D) { return D.App(); });
    // A new collection object is made on each read. That costs no state, as the collection reads
    // the drawing when it is used.
    M.Property("Layers", [](TAcadDocument& D) { return std::make_shared<TAcadLayers>(D.SessionPtr(), D.Self()); });
    // The wrapper is bound to the name that is active now. If another layer becomes active later,
    // a wrapper fetched earlier still means the old one.
    M.Property(
        "ActiveLayer",
        [](TAcadDocument& D) { return std::make_shared<TAcadLayer>(D.SessionPtr(), D.Self(), D.FDrawing->ActiveLayer); },
        [](TAcadDocument& D, const Variant& V) {
            // The cast refuses automation objects of other classes. The result is a plain pointer
            // that owns nothing and is used while V is still there.
            auto* layer = dynamic_cast<TAcadLayer*>(V.AsDispatch().get());
            if (!layer) throw EOleException("Invalid argument: a layer was expected.", E_INVALIDARG);
            D.FDrawing->ActiveLayer = layer->Layer().Name;
        });
    M.Property("TextStyles",
               [](TAcadDocument& D) { return std::make_shared<TAcadTextStyles>(D.SessionPtr(), D.Self()); });
    M.Property(
        "ActiveTextStyle",
        [](TAcadDocument& D) {
            return std::make_shared<TAcadTextStyle>(D.SessionPtr(), D.Self(), D.FDrawing->ActiveTextStyle);
        },
        [](TAcadDocument& D, const Variant& V) {
            auto* style = dynamic_cast<TAcadTextStyle*>(V.AsDispatch().get());
            // The style is looked up by name in this drawing, so what counts is that a style of
            // that name exists here, whichever wrapper brought the name.
            if (!style || !D.FDrawing->FindTextStyle(style->StyleName()))
                throw EOleException("Invalid argument: a text style was expected.", E_INVALIDARG);
            D.FDrawing->ActiveTextStyle = D.FDrawing->FindTextStyle(style->StyleName())->Name;
        });
    M.Property("Utility", [](TAcadDocument& D) { return std::make_shared<TAcadUtility>(D.SessionPtr(), D.Self()); });
    M.Property("ModelSpace",
               [](TAcadDocument& D) { return std::make_shared<TAcadModelSpace>(D.SessionPtr(), D.Self()); });
    M.Property("SelectionSets",
               [](TAcadDocument& D) { return std::make_shared<TAcadSelectionSets>(D.SessionPtr(), D.Self()); });
    M.Method("HandleToObject", [](TAcadDocument& D, TDispatchArgs& A) {
        const String handle = A[0].AsString();
        // An unknown handle yields a null pointer, which must be caught here because Wrap reads
        // the entity's kind.
        auto e = D.FDrawing->HandleToObject(handle);
        if (!e) throw EOleException("Unknown handle: " + handle, E_INVALIDARG);
        return D.Wrap(e);
    });
    M.Method("SaveAs", [](TAcadDocument& D, TDispatchArgs& A) { D.SaveAs(A[0].AsString()); });
    // Closes the drawing, its changes unsaved.
    M.Method("Close", [](TAcadDocument& D) { D.App()->Close(D); });
    // Command-line input, "\n" for Enter; "_SCRIPT file\n" runs a script file.
    // A failure is raised to the caller with the script's own message, and
    // the drawing stays as it was.
    M.Method("SendCommand", [](TAcadDocument& D, TDispatchArgs& A) {
        auto app = D.App();
        // RunCadCommands receives the application and not this drawing, so the drawing has to be
        // made the active one first.
        app->Activate(D);
        try {
            RunCadCommands(*app, A[0].AsString());
        } catch (const EOleException&) {
            // Rethrown as it is, so an OLE error keeps its own code. This handler must stand
            // before the general one, which would replace the code with E_FAIL.
            throw;
        } catch (const Exception& e) {
            throw EOleException(e.Message, E_FAIL);
        }
    });
    M.Method("Save", [](TAcadDocument& D) {
        // A drawing that has no path yet cannot be saved in place. Otherwise Save is SaveAs under
        // the present path.
        if (D.FFullName.empty()) throw EOleException("The drawing has no file name yet: use SaveAs.", E_FAIL);
        D.SaveAs(D.FFullName);
    });
}
