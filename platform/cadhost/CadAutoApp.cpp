// The application object of the drawing stand-in, its state object and its
// collection of documents.

#include <cstdio>

#include "platform/cadhost/CadAutoInternal.h"
#include "platform/cadhost/CadDrawing.h"
#include "platform/cadhost/CadDxf.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"

namespace {

// What a client sees when the drawing program has been closed under it.
constexpr int32_t RPC_S_SERVER_UNAVAILABLE = static_cast<int32_t>(0x800706BAu);

String PointText(const TCadPoint& P)
{
    return FloatToStr(P.x) + "," + FloatToStr(P.y) + "," + FloatToStr(P.z);
}

// Each instance shares the application's session, so IsQuiescent reports the session's value at
// the time of the read, not at the time the state object was obtained.
class TAcadState : public TAutoClass<TAcadState, TAcadObject> {
public:
    using TAutoClass::TAutoClass;
    static void DefineMembers(TDispatchMembers<TAcadState> M)
    {
        M.Property("IsQuiescent", [](TAcadState& S) { return S.Session().Quiescent; });
    }
};

// A live view, not a copy: Count and Item go to the application's own list on every call, so an
// index can mean another drawing after one is closed. The shared pointer keeps the application
// alive for as long as a client holds the collection.
class TAcadDocuments : public TAutoClass<TAcadDocuments, TAcadObject> {
public:
    TAcadDocuments(std::shared_ptr<TAcadSession> S, std::shared_ptr<TAcadApplication> App)
        : TAutoClass(std::move(S)), FApp(std::move(App)) {}

    static void DefineMembers(TDispatchMembers<TAcadDocuments> M)
    {
        M.Property("Count", [](TAcadDocuments& D) { return static_cast<int>(D.FApp->Documents().size()); });
        // A string key picks the first drawing whose name matches without regard to case; any
        // other key is read as a zero-based index. With two drawings open, 0 and 1 are valid,
        // while 2 and -1 raise DISP_E_BADINDEX.
        M.Method("Item", [](TAcadDocuments& D, TDispatchArgs& A) -> Variant {
            const auto& docs = D.FApp->Documents();
            const Variant& key = A[0];
            if (VarIsStr(key)) {
                for (const auto& d : docs)
                    if (SameText(d->Name(), key.AsString())) return Variant(d);
                RaiseKeyNotFound(key.AsString());
            }
            const int i = key.AsInteger();
            if (i < 0 || i >= static_cast<int>(docs.size())) throw EOleException("Index out of range.", DISP_E_BADINDEX);
            return Variant(docs[i]);
        });
        // A new drawing from a template (DXF), made the active drawing.
        M.Method("Add", [](TAcadDocuments& D, TDispatchArgs& A) -> Variant {
            const String name = A.Get(0, "").AsString();
            if (name.empty()) return Variant(D.FApp->NewDrawing());
            String path = name;
            // The name is tried exactly as given first, and converted by NativePath only if no
            // such file exists.
            if (!FileExists(path)) path = NativePath(name);
            if (!FileExists(path)) throw EOleException("Cannot open the template file \"" + name + "\".", E_FAIL);
            std::unique_ptr<TCadDrawing> drawing = LoadDxf(path);
            // The empty full name makes OpenDrawing assign a numbered name, so the new drawing
            // does not take over the template's name or path.
            return Variant(D.FApp->OpenDrawing(std::move(drawing), String()));
        });
    }

private:
    std::shared_ptr<TAcadApplication> FApp;
};

}  // namespace

// ---- every object ------------------------------------------------------------------

void TAcadObject::CheckReachable()
{
    // FailIn counts down the calls until a simulated failure: with 3, two calls pass and the third
    // fails. Zero means no failure is pending, so a one-time rejection is followed by normal
    // calls. With FailForGood set, control falls through to the Gone check, so that same call and
    // all later ones report the server as unavailable.
    if (FSession->FailIn > 0 && --FSession->FailIn == 0) {
        if (FSession->FailForGood)
            FSession->Gone = true;
        else
            throw EOleException("The call was rejected by the drawing program.", E_FAIL, DispatchSource());
    }
    if (FSession->Gone)
        throw EOleException("The RPC server is unavailable.", RPC_S_SERVER_UNAVAILABLE, DispatchSource());
}

Variant TAcadObject::Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value)
{
    // Checked before dispatch, so a call that fails here never runs the member's handler and
    // changes no drawing.
    CheckReachable();
    return TAutoObject::Invoke(Name, Kind, Args, Value);
}

Variant TAcadObject::InvokeName(const TDispatchName& Name, TDispatchKind Kind, TDispatchArgs& Args,
                                const Variant& Value)
{
    CheckReachable();
    return TAutoObject::InvokeName(Name, Kind, Args, Value);
}

// ---- the application ------------------------------------------------------------------

TAcadApplication::TAcadApplication(std::shared_ptr<TAcadSession> Session) : TAutoClass(std::move(Session)) {}

std::shared_ptr<TAcadApplication> TAcadApplication::Create()
{
    // The object must be owned by a shared_ptr from the start, because Register and OpenDrawing
    // call shared_from_this.
    return std::make_shared<TAcadApplication>(std::make_shared<TAcadSession>());
}

void TAcadApplication::Register()
{
    RegisterActiveObject("AutoCAD.Application", shared_from_this());
}

void TAcadApplication::Revoke() { RevokeActiveObject("AutoCAD.Application"); }

// Takes ownership of the drawing and makes its document the active one. Without a full name the
// document is called Drawing1.dwg, Drawing2.dwg and so on; the counter is not lowered on close, so
// those numbers are not reused.
std::shared_ptr<TAcadDocument> TAcadApplication::OpenDrawing(std::unique_ptr<TCadDrawing> Drawing,
                                                             const String& FullName)
{
    const String name = FullName.empty() ? "Drawing" + IntToStr(++FUnnamed) + ".dwg" : ExtractFileName(FullName);
    auto doc = std::make_shared<TAcadDocument>(
        SessionPtr(), std::static_pointer_cast<TAcadApplication>(shared_from_this()), std::move(Drawing), FullName, name);
    FDocuments.push_back(doc);
    // FActive is only a weak reference; the entry in FDocuments is what keeps the document alive.
    FActive = doc;
    return doc;
}

std::shared_ptr<TAcadDocument> TAcadApplication::NewDrawing()
{
    return OpenDrawing(std::make_unique<TCadDrawing>(), String());
}

void TAcadApplication::CloseAll()
{
    FDocuments.clear();
    // Needed besides clearing the list: a client may still hold a document, and FActive would then
    // go on returning it.
    FActive.reset();
}

// Closing the active drawing activates the last one in the list, not the one used before: with A,
// B, C open and B active, closing B activates C. Closing an inactive drawing leaves the active one
// alone.
void TAcadApplication::Close(TAcadDocument& Doc)
{
    std::erase_if(FDocuments, [&](const std::shared_ptr<TAcadDocument>& d) { return d.get() == &Doc; });
    // The erase may have released the last reference to Doc, so from here on only its address is
    // used. In that case FActive has expired, which is why that is tested as well.
    if (FActive.expired() || FActive.lock().get() == &Doc) {
        FActive.reset();
        if (!FDocuments.empty()) FActive = FDocuments.back();
    }
}

// Gives null when no drawing is active, so callers must test the result.
std::shared_ptr<TAcadDocument> TAcadApplication::ActiveDocument() const { return FActive.lock(); }

void TAcadApplication::Activate(TAcadDocument& Doc) { FActive = Doc.Self(); }

String TAcadApplication::VersionText() { return "lorvane-cad 1.0"; }

String TAcadApplication::Caption() const
{
    auto doc = ActiveDocument();
    return doc ? "lorvane-cad - " + doc->Name() : String("lorvane-cad");
}

void TAcadApplication::DefineMembers(TDispatchMembers<TAcadApplication> M)
{
    M.Method("GetAcadState", [](TAcadApplication& A) { return std::make_shared<TAcadState>(A.SessionPtr()); });
    M.Property("ActiveDocument", [](TAcadApplication& A) {
        auto doc = A.ActiveDocument();
        // Automation clients get an error here where C++ callers of ActiveDocument() get null.
        if (!doc) throw EOleException("No drawing is open.", E_FAIL);
        return doc;
    });
    M.Property("Version", [](TAcadApplication&) { return VersionText(); });
    M.Property("Caption", [](TAcadApplication& A) { return A.Caption(); });
    M.Property("HWND", [](TAcadApplication& A) {
        // Window is an optional callback; when none is set the handle is reported as 0.
        const uint64_t id = A.Session().Window ? A.Session().Window() : 0;
        return Variant(static_cast<long long>(id));
    });
    M.Property("Documents", [](TAcadApplication& A) {
        return std::make_shared<TAcadDocuments>(A.SessionPtr(),
                                                std::static_pointer_cast<TAcadApplication>(A.shared_from_this()));
    });
    // View changes: only recorded, the stand-in has no window of its own here.
    M.Method("ZoomWindow", [](TAcadApplication& A, TDispatchArgs& Args) {
        // Both points are converted before anything is stored, so an argument that makes the
        // conversion throw leaves no partial entry in Views.
        A.Session().Views.push_back("ZoomWindow " + PointText(PointFromVariant(Args[0])) + " " +
                                    PointText(PointFromVariant(Args[1])));
    });
    M.Method("ZoomPrevious", [](TAcadApplication& A) { A.Session().Views.push_back("ZoomPrevious"); });
    M.Method("ZoomExtents", [](TAcadApplication& A) { A.Session().Views.push_back("ZoomExtents"); });
    M.Method("ZoomCenter", [](TAcadApplication& A, TDispatchArgs& Args) {
        A.Session().Views.push_back("ZoomCenter " + PointText(PointFromVariant(Args[0])) + " " +
                                    FloatToStr(FiniteFromVariant(Args[1])));
    });
}

std::shared_ptr<TAcadApplication> StartCadHost()
{
    // The blank drawing is opened before registration, so a client that finds the application
    // through the active object table already has an active document, Drawing1.dwg.
    auto app = TAcadApplication::Create();
    app->NewDrawing();
    app->Register();
    return app;
}
