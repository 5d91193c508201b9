#pragma once
// The drawing program as an automation server: the application object that
// the program finds as the running "AutoCAD.Application", its documents,
// layers, styles, model space, selection sets, picks and entities, all
// reached by member name through platform/ole.
//
// A test (or the viewer program) holds the application on the C++ side to
// control what an automation client cannot: whether it is registered as
// running, whether a command is running (IsQuiescent), whether it has gone
// away (every call then fails as a lost connection does), and the script
// that answers the picks of Utility.GetEntity/GetPoint/GetReal.
//
// Coordinates: the polylines AcDbPolyline and AcDb2dPolyline both answer
// Coordinates as x, y pairs (their height is their Elevation); an
// AcDb3dPolyline answers x, y, z triples and, as Elevation, the height of its
// first vertex. ModelSpace.AddPolyline makes an AcDb2dPolyline from x, y, z
// triples at the height of the first one.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/cadhost/CadGeometry.h"
#include "platform/ole/Dispatch.h"

class TCadDrawing;
class TCadEntity;
class TAcadDocument;

// One scripted answer to a pick.
struct TPickAnswer {
    enum TKind { Entity, Point, Number, Cancel };
    TKind Kind = Cancel;
    String Handle;        // Entity: the picked entity
    TCadPoint Where;      // Entity: the pick point; Point: the point
    double Value = 0;     // Number
};

// The state every object of one running drawing program shares.
struct TAcadSession {
    bool Gone = false;
    bool Quiescent = true;
    std::deque<TPickAnswer> Picks;   // answered in order; none left means ESC
    std::vector<String> Prompts;     // every prompt shown, in order
    std::vector<String> Views;       // every view change, as text ("ZoomExtents", ...)
    // When set, picks are asked of it instead of the script (the viewer asks
    // the user): the kind of answer wanted and the prompt, "" when none.
    std::function<TPickAnswer(TPickAnswer::TKind Wanted, const String& Prompt)> Picker;
    // When set, the desktop number of the program's window (the viewer's),
    // which a client finds it by whatever drawing its title names; 0 without.
    std::function<uint64_t()> Window;
    // Calls by member name until one fails (0: none fails); with FailForGood
    // the drawing program is gone from that call on.
    int FailIn = 0;
    bool FailForGood = false;
};

class TAcadApplication;

// The base of every object the stand-in hands out: calls fail once the
// drawing program is gone, and errors carry its name as their source.
class TAcadObject : public TAutoObject {
public:
    // A capture asks thousands of entities' members by kept names: they run
    // straight while no call is planned to fail and the program is there.
    explicit TAcadObject(std::shared_ptr<TAcadSession> Session) : FSession(std::move(Session))
    {
        AllowDirectCalls(TDirectCalls::Checked);
    }
    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override;
    Variant InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                       const Variant& Value) override;
    bool DirectCallsOpen() const final { return FSession->FailIn == 0 && !FSession->Gone; }
    String DispatchSource() const override { return "AutoCAD.Application"; }
    TAcadSession& Session() const { return *FSession; }
    const std::shared_ptr<TAcadSession>& SessionPtr() const { return FSession; }

private:
    // Counts the call against a planned failure; raises once the program is gone.
    void CheckReachable();
    std::shared_ptr<TAcadSession> FSession;
};

class TAcadApplication : public TAutoClass<TAcadApplication, TAcadObject> {
public:
    static void DefineMembers(TDispatchMembers<TAcadApplication> M);

    // A drawing program with no drawing open, not yet registered as running.
    static std::shared_ptr<TAcadApplication> Create();
    explicit TAcadApplication(std::shared_ptr<TAcadSession> Session);

    // ---- the C++ side: what tests and the viewer control -------------------
    void Register();   // answer GetActiveOleObject("AutoCAD.Application")
    void Revoke();
    void SetGone(bool Value) { Session().Gone = Value; }
    void SetQuiescent(bool Value) { Session().Quiescent = Value; }
    void AddPick(const TPickAnswer& Answer) { Session().Picks.push_back(Answer); }
    // The N-th call by member name from now fails: once, or for good (the program gone).
    void FailCall(int N, bool ForGood)
    {
        Session().FailIn = N;
        Session().FailForGood = ForGood;
    }
    const std::vector<String>& Prompts() const { return Session().Prompts; }
    const std::vector<String>& Views() const { return Session().Views; }

    // Opens a drawing (FullName empty for an unnamed one) and makes it active.
    std::shared_ptr<TAcadDocument> OpenDrawing(std::unique_ptr<TCadDrawing> Drawing, const String& FullName);
    std::shared_ptr<TAcadDocument> NewDrawing();
    void CloseAll();
    // Closes one drawing without saving it; the last one left becomes active.
    void Close(TAcadDocument& Doc);
    std::shared_ptr<TAcadDocument> ActiveDocument() const;
    const std::vector<std::shared_ptr<TAcadDocument>>& Documents() const { return FDocuments; }
    void Activate(TAcadDocument& Doc);

    // What the program answers as its version, shown to the user beside the link.
    static String VersionText();
    // The title of the program's window, by which the program's window is
    // found: its name and the active drawing's.
    String Caption() const;

private:
    std::vector<std::shared_ptr<TAcadDocument>> FDocuments;
    std::weak_ptr<TAcadDocument> FActive;
    int FUnnamed = 0;
};

class TAcadDocument : public TAutoClass<TAcadDocument, TAcadObject> {
public:
    static void DefineMembers(TDispatchMembers<TAcadDocument> M);

    TAcadDocument(std::shared_ptr<TAcadSession> Session, std::weak_ptr<TAcadApplication> App,
                  std::unique_ptr<TCadDrawing> Drawing, String FullName, String Name);
    ~TAcadDocument() override;

    TCadDrawing& Drawing() const { return *FDrawing; }
    // Raises when the application has been freed under a client's reference.
    std::shared_ptr<TAcadApplication> App() const;
    const String& FullName() const { return FFullName; }
    const String& Name() const { return FName; }
    void SaveAs(const String& FileName);
    // The drawing was written to FileName by someone else (a script's save).
    void Renamed(const String& FileName);
    // The automation object of an entity of this drawing.
    Variant Wrap(const std::shared_ptr<TCadEntity>& Entity);
    std::shared_ptr<TAcadDocument> Self() { return std::static_pointer_cast<TAcadDocument>(shared_from_this()); }

private:
    std::weak_ptr<TAcadApplication> FApp;   // the application owns its documents
    std::unique_ptr<TCadDrawing> FDrawing;
    String FFullName, FName;
    std::vector<std::pair<String, std::shared_ptr<IDispatchObject>>> FSelectionSets;

public:
    // The named selection sets of the drawing, in the order they were added.
    std::vector<std::pair<String, std::shared_ptr<IDispatchObject>>>& SelectionSetList() { return FSelectionSets; }
};

// Registers a fresh stand-in as the running drawing program with one unnamed
// drawing open, as a test of the CAD link starts.
std::shared_ptr<TAcadApplication> StartCadHost();
