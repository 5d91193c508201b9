// Automation calls to an object in another thread or process through the
// local socket: values of every type arrive as they left, by-reference
// arguments come back, errors keep their message, source and code, objects
// live on the server until the client lets them go, a server that dies fails
// every later call, and a request that cannot be read is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cadhost/CadAutomation.h"
#include "platform/cadhost/RemoteCadHost.h"
#include "platform/cadhost/RemoteDispatch.h"
#include "platform/cadhost/RemoteWire.h"
#include "platform/ole/Automation.h"
#include "platform/rtl/SysUtils.h"
#include "tests/platform/cadhost/AutomationPoints.h"
#include "tests/support/TestSupport.h"

namespace {

// A small automation object: echoes, fills reference arguments, fails on demand.
class TEcho : public TAutoClass<TEcho> {
public:
    static std::atomic<int> Live;
    TEcho() { ++Live; }
    ~TEcho() override { --Live; }
    String DispatchSource() const override { return "Test.Echo"; }

    static void DefineMembers(TDispatchMembers<TEcho> M)
    {
        M.Method("Echo", [](TEcho&, TDispatchArgs& A) { return A[0]; });
        M.Property("Value", [](TEcho& E) { return E.Value; }, [](TEcho& E, const Variant& V) {
            E.Value = V;
            std::lock_guard<std::mutex> g(PutsLock);
            Puts.push_back(V.AsString());
        });
        M.Method("Fill", [](TEcho&, TDispatchArgs& A) {
            A[0] = VarArrayOf({1.5, -2.25, 3.0}, varDouble);
            A[1] = String("filled");
            return A.Count();
        });
        // A put by a call, for the order of puts and performed calls.
        M.Method("PutValue", [](TEcho& E, TDispatchArgs& A) {
            E.Value = A[0];
            std::lock_guard<std::mutex> g(PutsLock);
            Puts.push_back(A[0].AsString());
        });
        M.Method("Fail", [](TEcho&) -> Variant {
            throw EOleException("失败: the member refused", static_cast<int32_t>(0x80041234u), "Test.Echo");
        });
        M.Method("Child", [](TEcho&) { return std::make_shared<TEcho>(); });
        M.Method("Bytes", [](TEcho&, TDispatchArgs& A) { return VarArrayFromBytes(String(A[0].AsInteger(), 'x')); });
        M.Method("IsMe", [](TEcho& E, TDispatchArgs& A) { return A[0].AsDispatch().get() == &E; });
        // Answers only once the test lets it, as a pick answers once the user clicked.
        M.Method("WaitForGo", [](TEcho&) {
            for (int i = 0; i < 20000 && !Go; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Go = false;
            return 7;
        });
    }
    Variant Value;
    static std::atomic<bool> Go;
    // Every value put, in the order the server took them.
    static std::mutex PutsLock;
    static std::vector<String> Puts;
    static std::vector<String> TakePuts()
    {
        std::lock_guard<std::mutex> g(PutsLock);
        return std::exchange(Puts, {});
    }
};
std::atomic<int> TEcho::Live{0};
std::atomic<bool> TEcho::Go{false};
std::mutex TEcho::PutsLock;
std::vector<String> TEcho::Puts;

// A server answering in a thread of its own, as the viewer program does from
// its message loop. OnServer runs a function on that thread between polls.
class TServerThread {
public:
    TServerThread(std::function<std::shared_ptr<IDispatchObject>()> MakeRoot, String Path,
                  std::vector<String> ObjectMembers = {})
    {
        std::promise<void> started;
        auto ready = started.get_future();
        FThread = std::thread([this, MakeRoot, Path, ObjectMembers, &started] {
            {
                TRemoteServer server(MakeRoot(), Path, ObjectMembers);
                FServer = &server;
                started.set_value();
                while (!FStop) {
                    server.Poll(5);
                    RunQueued();
                }
                RunQueued();
                FServer = nullptr;
            }
            FRoot.reset();
        });
        ready.wait();
    }
    ~TServerThread() { Stop(); }

    void Stop()
    {
        if (!FThread.joinable()) return;
        FStop = true;
        FThread.join();
    }

    template <typename F>
    auto OnServer(F Fn)
    {
        std::packaged_task<decltype(Fn(std::declval<TRemoteServer&>()))()> task([this, Fn] { return Fn(*FServer); });
        auto result = task.get_future();
        {
            std::lock_guard<std::mutex> g(FLock);
            FQueue.emplace_back([&task] { task(); });
        }
        return result.get();
    }

private:
    void RunQueued()
    {
        std::vector<std::function<void()>> q;
        {
            std::lock_guard<std::mutex> g(FLock);
            q.swap(FQueue);
        }
        for (auto& f : q) f();
    }

    std::thread FThread;
    std::atomic<bool> FStop{false};
    TRemoteServer* FServer = nullptr;
    std::shared_ptr<IDispatchObject> FRoot;
    std::mutex FLock;
    std::vector<std::function<void()>> FQueue;
};

uint64_t Bits(double D)
{
    uint64_t b;
    std::memcpy(&b, &D, sizeof b);
    return b;
}

// Same type code and same value, doubles compared bit for bit, arrays element by element.
void ExpectSameValue(const Variant& A, const Variant& B, const String& What)
{
    ASSERT_EQ(VarType(A), VarType(B)) << What;
    if (VarIsArray(A)) {
        ASSERT_EQ(VarArrayDimCount(A), VarArrayDimCount(B)) << What;
        for (int d = 1; d <= VarArrayDimCount(A); ++d) {
            ASSERT_EQ(VarArrayLowBound(A, d), VarArrayLowBound(B, d)) << What;
            ASSERT_EQ(VarArrayHighBound(A, d), VarArrayHighBound(B, d)) << What;
        }
        if (VarArrayDimCount(A) == 1) {
            for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i)
                ExpectSameValue(A[i], B[i], What + "[" + std::to_string(i) + "]");
        } else {
            for (int i = VarArrayLowBound(A, 1); i <= VarArrayHighBound(A, 1); ++i)
                for (int j = VarArrayLowBound(A, 2); j <= VarArrayHighBound(A, 2); ++j)
                    ExpectSameValue(VarArrayGet(A, {i, j}), VarArrayGet(B, {i, j}), What + "[i,j]");
        }
        return;
    }
    switch (VarType(A)) {
    case varEmpty: case varNull: return;
    case varSingle: case varDouble: case varDate: EXPECT_EQ(Bits(A.AsDouble()), Bits(B.AsDouble())) << What; return;
    case varCurrency: EXPECT_EQ(A.AsCurrency().Scaled, B.AsCurrency().Scaled) << What; return;
    case varError: EXPECT_EQ(A.ErrorCode(), B.ErrorCode()) << What; return;
    default: EXPECT_EQ(A.AsString(), B.AsString()) << What;
    }
}

class RemoteDispatch : public ::testing::Test {
protected:
    void SetUp() override { path = dir.File("test.sock"); }

    void Serve(std::function<std::shared_ptr<IDispatchObject>()> MakeRoot, std::vector<String> ObjectMembers = {})
    {
        server = std::make_unique<TServerThread>(std::move(MakeRoot), path, std::move(ObjectMembers));
    }
    Variant Connect()
    {
        Variant root = RemoteConnect(path, "Test.Echo");
        EXPECT_FALSE(VarIsEmpty(root));
        return root;
    }

    testsupport::TempDir dir;
    String path;
    std::unique_ptr<TServerThread> server;
};

// ---- a raw client, for what a well-behaved proxy never sends ----------------------

class RawClient {
public:
    explicit RawClient(const String& Path)
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, Path.c_str());
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    }
    ~RawClient() { Close(); }
    void Close()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    void SendRaw(const String& Bytes) { ASSERT_EQ(::send(fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL), ssize_t(Bytes.size())); }
    void Send(const remotewire::TWriter& W) { SendRaw(W.Frame()); }
    // The next frame's payload; empty when the server closed the connection.
    String Receive()
    {
        char h[4];
        if (!ReadAll(h, 4)) return String();
        String p(remotewire::FrameLength(h), '\0');
        if (!ReadAll(p.data(), p.size())) return String();
        return p;
    }
    bool ServerClosed()
    {
        char c;
        return ::recv(fd, &c, 1, 0) == 0;
    }
    uint64_t Hello()
    {
        remotewire::TWriter w;
        w.U8(remotewire::opHello);
        w.U32(remotewire::kMagic);
        w.U32(remotewire::kVersion);
        Send(w);
        const String reply = Receive();
        remotewire::TReader r(reply);
        EXPECT_EQ(r.U8(), remotewire::opHello);
        r.U32();
        r.U32();
        return r.U64();
    }
    // A call without arguments; answers the reply's payload.
    String Call(uint64_t Id, const String& Name)
    {
        remotewire::TWriter w;
        w.U8(remotewire::opInvoke);
        w.U64(Id);
        w.U8(static_cast<uint8_t>(TDispatchKind::Call));
        w.Text(Name);
        w.U32(0);
        w.U16(varEmpty);
        Send(w);
        return Receive();
    }

    int fd = -1;

private:
    bool ReadAll(char* p, size_t n)
    {
        while (n) {
            const ssize_t r = ::read(fd, p, n);
            if (r <= 0) return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
};

// A server's answer to the greeting, naming no member: root object 1.
remotewire::TWriter ServerGreeting()
{
    remotewire::TWriter hello;
    hello.U8(remotewire::opHello);
    hello.U32(remotewire::kMagic);
    hello.U32(remotewire::kVersion);
    hello.U64(1);
    hello.Text("Test.Echo");
    return hello;
}

// Something listening on Path that answers the greeting with Answer and goes:
// the client refuses it.
void ExpectGreetingRefused(const String& Path, const String& Answer)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, Path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 1), 0);
    std::thread t([fd, &Answer] {
        const int c = ::accept(fd, nullptr, nullptr);
        ::send(c, Answer.data(), Answer.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    EXPECT_THROW(RemoteConnect(Path, "Test.Echo"), EOleException);
    t.join();
    ::close(fd);
}

// What Fn raises: (message, source, code), or "no error".
std::tuple<String, String, int32_t> Raised(const std::function<void()>& Fn)
{
    try {
        Fn();
    } catch (const EOleException& e) {
        return std::make_tuple(e.Message, e.Source, e.ErrorCode);
    }
    return std::make_tuple(String("no error"), String(), 0);
}

// The error an answer carries: (code, message); code 0 for a result.
std::pair<int32_t, String> ErrorOf(const String& Reply)
{
    remotewire::TReader r(Reply);
    if (r.U8() != remotewire::opError) return {0, String()};
    String message = r.Text();
    r.Text();
    return {r.I32(), message};
}

// ---- values, names, references, errors ----------------------------------------------

TEST_F(RemoteDispatch, EveryKindOfValueArrivesAsItLeft)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();

    Variant matrix = VarArrayCreate({1, 2, -1, 1}, varInteger);
    for (int i = 1; i <= 2; ++i)
        for (int j = -1; j <= 1; ++j) VarArrayPut(matrix, i * 10 + j, {i, j});
    Variant offsetBytes = VarArrayCreate({5, 7}, varByte);
    for (int i = 5; i <= 7; ++i) offsetBytes.PutElement(i, static_cast<unsigned char>(250 + i));
    std::vector<Variant> doubles;
    for (double d : {1.0 / 3.0, -0.0, 1e308, 4.9e-324, -123456.789e-10}) doubles.push_back(d);

    const std::vector<std::pair<const char*, Variant>> cases = {
        {"empty", Variant()},
        {"null", Null()},
        {"smallint", Variant(static_cast<short>(-32768))},
        {"integer", Variant(-2147483647 - 1)},
        {"shortint", Variant(static_cast<signed char>(-5))},
        {"byte", Variant(static_cast<unsigned char>(255))},
        {"word", Variant(static_cast<unsigned short>(65535))},
        {"longword", Variant(4294967295u)},
        {"int64", Variant(static_cast<long long>(-9223372036854775807LL))},
        {"single", Variant(0.1f)},
        {"double", Variant(0.1)},
        {"currency", Variant(Currency::FromScaled(-12345678901234LL))},
        {"date", VarFromDateTime(45000.75)},
        {"string", Variant(String("剖面线 A-A'\0x", 17))},
        {"empty string", Variant(String())},
        {"wide string", VarFromOleStr("钻孔")},
        {"true", Variant(true)},
        {"false", Variant(false)},
        {"omitted argument", EmptyParam()},
        {"bytes", VarArrayFromBytes(String("\0\1\xff" "abc", 6))},
        {"bytes from 5", offsetBytes},
        {"doubles", VarArrayOf(doubles, varDouble)},
        {"empty doubles", VarArrayCreate({0, -1}, varDouble)},
        {"nested", VarArrayOf({1, "a", VarArrayOf({2.5, Null(), VarArrayOf({Variant(true)})})})},
        {"two dimensions", matrix},
    };
    for (const auto& [what, value] : cases) ExpectSameValue(echo.Call("Echo", {value}), value, what);
}

TEST_F(RemoteDispatch, MembersAnswerInAnyLetterCaseAndPropertiesKeepWhatIsPut)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    EXPECT_EQ(echo.Call("ECHO", {7}).AsInteger(), 7);
    EXPECT_EQ(echo.Call("echo", {"x"}).AsString(), "x");
    echo.Put("value", "标尺");
    EXPECT_EQ(echo.Get("VALUE").AsString(), "标尺");
    EXPECT_EQ(echo.Get("Value").AsString(), "标尺");
}

TEST_F(RemoteDispatch, ReferenceArgumentsComeBackFilledAndValueArgumentsStayAsTheyWere)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    Variant a, b = "before";
    EXPECT_EQ(echo.Call("Fill", {VarByRef(a), VarByRef(b)}).AsInteger(), 2);
    ASSERT_TRUE(VarIsArray(a));
    EXPECT_EQ(a[0].AsDouble(), 1.5);
    EXPECT_EQ(a[1].AsDouble(), -2.25);
    EXPECT_EQ(b.AsString(), "filled");

    Variant c = "kept", d;
    echo.Call("Fill", {c, VarByRef(d)});
    EXPECT_EQ(c.AsString(), "kept");
    EXPECT_EQ(d.AsString(), "filled");
}

TEST_F(RemoteDispatch, ErrorsKeepTheirMessageSourceAndCode)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    struct Case {
        std::function<void()> Call;
        int32_t Code;
        const char* Message;
        const char* Source;
    };
    const std::vector<Case> cases = {
        {[&] { echo.Call("Fail"); }, static_cast<int32_t>(0x80041234u), "失败: the member refused", "Test.Echo"},
        {[&] { echo.Call("NoSuchMember"); }, DISP_E_UNKNOWNNAME,
         "Method 'NoSuchMember' not supported by automation object", "Test.Echo"},
        {[&] { echo.Call("Echo"); }, DISP_E_BADPARAMCOUNT, "Invalid number of parameters.", ""},
        {[&] { echo.Call("IsMe", {"not an object"}); }, DISP_E_TYPEMISMATCH, nullptr, "Test.Echo"},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << "no error for " << (c.Message ? c.Message : "a type mismatch");
        } catch (const EOleException& e) {
            EXPECT_EQ(e.ErrorCode, c.Code) << e.Message;
            if (c.Message) {
                EXPECT_EQ(e.Message, c.Message);
            }
            EXPECT_EQ(e.Source, c.Source) << e.Message;
        }
    }
    EXPECT_EQ(echo.Call("Echo", {1}).AsInteger(), 1);   // the connection goes on after errors
}

TEST_F(RemoteDispatch, ValuesTooLargeForOneMessageFailAndTheConnectionGoesOn)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    const int tooMany = static_cast<int>(remotewire::kMaxFrame) + 1;
    // An answer too large: refused by the server, which says so.
    try {
        echo.Call("Bytes", {tooMany});
        ADD_FAILURE() << "a too large answer came through";
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message.find("too large"), String::npos) << e.Message;
    }
    // A request too large: refused before it is sent.
    EXPECT_THROW(echo.Call("Echo", {VarArrayFromBytes(String(tooMany, 'y'))}), EOleException);
    EXPECT_EQ(VarArrayHighBound(echo.Call("Bytes", {1000}), 1), 999);
}

TEST_F(RemoteDispatch, ObjectsLiveOnTheServerUntilTheClientLetsThemGo)
{
    TEcho::Live = 0;
    Serve([] { return std::make_shared<TEcho>(); });
    {
        Variant echo = Connect();
        Variant child = echo.Call("Child");
        child.Put("Value", 42);
        EXPECT_EQ(child.Get("Value").AsInteger(), 42);
        // An object handed back to the server is the server's own object again.
        EXPECT_TRUE(child.Call("IsMe", {child}).AsBoolean());
        EXPECT_FALSE(echo.Call("IsMe", {child}).AsBoolean());
        EXPECT_EQ(TEcho::Live, 2);
        child = Variant();
        // Releases are not answered: the next call shows they were taken.
        echo.Call("Echo", {0});
        EXPECT_EQ(TEcho::Live, 1);
        // An object of the caller's own cannot be passed.
        EXPECT_THROW(echo.Call("IsMe", {std::make_shared<TEcho>()}), EOleException);
    }
    server->Stop();
    EXPECT_EQ(TEcho::Live, 0);
}

// A member the server names as answered by an object is not waited for: the
// caller gets the object at once and what it asks of it goes in the same
// write, reaching that object and no other; letting it go, even before the
// call was sent, frees it on the server in its turn.
TEST_F(RemoteDispatch, ACallAnsweredByAnObjectIsNotWaitedFor)
{
    TEcho::Live = 0;
    Serve([] { return std::make_shared<TEcho>(); }, {"child"});   // names match whatever their case
    {
        Variant echo = Connect();
        const int64_t waits = RemoteWaitCount();
        Variant child = echo.Call("Child");
        Variant grandchild = child.Call("CHILD");
        grandchild.Put("Value", 42);
        EXPECT_EQ(RemoteWaitCount(), waits);
        EXPECT_EQ(grandchild.Get("Value").AsInteger(), 42);
        EXPECT_EQ(RemoteWaitCount(), waits + 1);   // one round trip for all four
        EXPECT_TRUE(grandchild.Call("IsMe", {grandchild}).AsBoolean());
        EXPECT_FALSE(child.Call("IsMe", {grandchild}).AsBoolean());
        EXPECT_TRUE(VarIsEmpty(child.Get("Value"))) << "the put reached another object";
        EXPECT_EQ(TEcho::Live, 3);

        echo.Call("Child");   // let go at once, before it was sent
        {
            Variant used = echo.Call("Child");
            used.Put("Value", 1);
        }
        EXPECT_EQ(echo.Call("Echo", {5}).AsInteger(), 5);
        EXPECT_EQ(TEcho::Live, 3);
        EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.ObjectCount(); }), 3);

        // A call with an argument by reference waits as any other.
        Variant filled;
        EXPECT_NO_THROW(echo.Call("Child", {VarByRef(filled)}));
        EXPECT_EQ(RemoteWaitCount(), waits + 6);
    }
    server->Stop();
    EXPECT_EQ(TEcho::Live, 0);
}

// A call not waited for that fails, or answers no object, is raised by the
// next call that reads an answer, naming it, and once; every later use of its
// object, as the target or as an argument, fails with the same error, and
// nothing sent to it reaches another object.
TEST_F(RemoteDispatch, ACallNotWaitedForThatMakesNoObjectFailsItsEveryUse)
{
    Serve([] { return std::make_shared<TEcho>(); }, {"Child", "Fail", "Value"});
    Variant echo = Connect();
    TEcho::TakePuts();
    const int32_t failCode = static_cast<int32_t>(0x80041234u);
    const String failed = "Calling Fail: 失败: the member refused";
    const String noObject = "Getting Value: 'Value' answered no object.";
    const auto failedAsRaised = std::make_tuple(failed, String("Test.Echo"), failCode);

    Variant bad = echo.Call("Fail");
    Variant good = echo.Call("Child");
    bad.Put("Value", 5);
    good.Put("Value", 6);
    EXPECT_EQ(Raised([&] { good.Call("Echo", {0}); }), failedAsRaised);
    EXPECT_EQ(good.Call("Echo", {7}).AsInteger(), 7);   // raised once: the link is in step
    EXPECT_EQ(TEcho::TakePuts(), std::vector<String>{"6"});
    EXPECT_EQ(Raised([&] { bad.Call("Echo", {1}); }), failedAsRaised);
    EXPECT_EQ(Raised([&] { good.Call("IsMe", {bad}); }), failedAsRaised);
    // A call on it that is not waited for either fails the same way.
    EXPECT_EQ(Raised([&] { bad.Call("Child").Call("Echo", {0}); }),
              std::make_tuple("Calling Child: " + failed, String("Test.Echo"), failCode));

    Variant empty = echo.Get("Value");
    EXPECT_EQ(std::get<0>(Raised([&] { echo.Call("Echo", {1}); })), noObject);
    EXPECT_EQ(Raised([&] { empty.Call("Echo", {1}); }), std::make_tuple(noObject, String("Test.Echo"), DISP_E_TYPEMISMATCH));

    // Let go before its error was read: the settle raises it.
    echo.Call("Fail");
    EXPECT_EQ(std::get<0>(Raised([] { SettleRemoteCalls(); })), failed);
    EXPECT_NO_THROW(SettleRemoteCalls());
    bad = Variant();
    empty = Variant();
    EXPECT_EQ(echo.Call("Echo", {8}).AsInteger(), 8);
    EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.ObjectCount(); }), 2);   // the root and good
}

// The server may go with calls not waited for still owed: what it answered
// before it went is raised first, then every call fails as the server being
// gone, and letting go of the objects of those calls is quiet.
TEST_F(RemoteDispatch, AServerThatGoesWithObjectsNotWaitedForFailsTheirUses)
{
    struct Case {
        const char* what;
        bool sent;                 // the calls reached the server before it went
        const char* first;         // raised by the first use after it went
    };
    const char* const gone = "The RPC server is unavailable.";
    const Case cases[] = {
        {"held when it went", false, gone},
        {"sent, one failed", true, "Calling Fail: 失败: the member refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve([] { return std::make_shared<TEcho>(); }, {"Child", "Fail"});
        Variant echo = Connect();
        const int before = server->OnServer([](TRemoteServer& s) { return s.CallCount(); });
        Variant child = echo.Call("Child");
        Variant bad = echo.Call("Fail");
        child.Put("Value", 1);
        if (c.sent) {
            FlushRemoteCalls();
            for (int i = 0; i < 2000 && server->OnServer([](TRemoteServer& s) { return s.CallCount(); }) < before + 3; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server->Stop();
        for (const char* expected : {c.first, gone, gone}) {
            try {
                child.Call("Echo", {1});
                ADD_FAILURE() << "a call reached a server that is gone";
            } catch (const EOleException& e) {
                EXPECT_EQ(e.Message, expected);
            }
        }
        child = Variant();
        bad = Variant();
        echo = Variant();
        server.reset();
        EXPECT_NO_THROW(SettleRemoteCalls());
    }
}

// While a call waits for its answer the caller's wait hook runs: a call made
// from it is rejected, a proxy let go in it is released after the answer, and
// what it raises reaches the caller once the answer has been read.
TEST_F(RemoteDispatch, AWaitingCallRunsTheWaitHookUntilTheAnswerComes)
{
    TEcho::Live = 0;
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    Variant child = echo.Call("Child");
    EXPECT_EQ(TEcho::Live, 2);
    struct Unhook {
        ~Unhook() { SetRemoteWaitHook(nullptr); }
    } unhook;
    int runs = 0;
    int32_t nestedCode = 0;
    SetRemoteWaitHook([&] {
        if (++runs == 1) {
            try {
                echo.Call("Echo", {1});
            } catch (const EOleException& e) {
                nestedCode = e.ErrorCode;
            }
            child = Variant();
        }
        if (runs == 3) TEcho::Go = true;
    });
    EXPECT_EQ(echo.Call("WaitForGo").AsInteger(), 7);
    EXPECT_GE(runs, 3);
    EXPECT_EQ(nestedCode, RPC_E_CALL_REJECTED);
    SetRemoteWaitHook(nullptr);
    EXPECT_EQ(echo.Call("Echo", {2}).AsInteger(), 2);
    EXPECT_EQ(TEcho::Live, 1);   // the child went once the answer was in

    SetRemoteWaitHook([&] {
        TEcho::Go = true;
        throw Exception("绘制失败");
    });
    try {
        echo.Call("WaitForGo");
        ADD_FAILURE() << "the hook's error was lost";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "绘制失败");
    }
    SetRemoteWaitHook(nullptr);
    EXPECT_EQ(echo.Call("Echo", {5}).AsInteger(), 5);   // still in step
}

// A put answers nothing but an error, so the caller does not wait for it:
// the server takes it in its turn, and its error is raised by the next call
// that reads an answer. A call performed for its effect goes the same way.
TEST_F(RemoteDispatch, PutsGoWithoutWaitingAndTheServerTakesThemInOrder)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    TEcho::TakePuts();
    // The server holds still until the puts were made: a put that waited
    // for its answer would come back only after the server went on.
    std::promise<void> held, resume;
    auto hold = std::async(std::launch::async, [&] {
        server->OnServer([&](TRemoteServer&) {
            held.set_value();
            resume.get_future().wait_for(std::chrono::seconds(5));
            return 0;
        });
    });
    held.get_future().wait();
    for (int i = 1; i <= 3; ++i) echo.Put("Value", i);
    // A call whose answer is not read goes the same way, and so do they all
    // when the program would wait on a person.
    static const TDispatchName kPutValue("PutValue");
    echo.Perform(kPutValue, {4});
    FlushRemoteCalls();
    EXPECT_TRUE(TEcho::TakePuts().empty());
    resume.set_value();
    hold.get();
    EXPECT_EQ(echo.Get("Value").AsInteger(), 4);
    EXPECT_EQ(TEcho::TakePuts(), (std::vector<String>{"1", "2", "3", "4"}));

    // Puts between calls keep their place among them.
    echo.Put("Value", "a");
    EXPECT_EQ(echo.Call("Echo", {"b"}).AsString(), "b");
    echo.Put("Value", "c");
    EXPECT_EQ(echo.Get("Value").AsString(), "c");
    EXPECT_EQ(TEcho::TakePuts(), (std::vector<String>{"a", "c"}));

    // More puts than answers a client leaves unread at once.
    std::vector<String> expected;
    for (int i = 0; i < 1000; ++i) {
        echo.Put("Value", i);
        expected.push_back(IntToStr(i));
    }
    EXPECT_EQ(echo.Get("Value").AsInteger(), 999);
    EXPECT_EQ(TEcho::TakePuts(), expected);

    // A put with an argument by reference has an answer to read: it waits,
    // so the server has taken it when the put returns.
    Variant index = 1;
    echo.Put("Value", {VarByRef(index)}, 5);
    EXPECT_EQ(TEcho::TakePuts(), std::vector<String>{"5"});
}

TEST_F(RemoteDispatch, TheErrorOfAPutIsRaisedByTheNextCallThatReadsAnAnswer)
{
    Serve([] { return std::make_shared<TEcho>(); });
    Variant echo = Connect();
    TEcho::TakePuts();
    echo.Put("NoSuchValue", 1);
    echo.Put("Echo", 2);   // a method: a second error, after the first
    echo.Put("Value", "after");
    try {
        echo.Call("Echo", {1});
        ADD_FAILURE() << "the put's error was lost";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.ErrorCode, DISP_E_UNKNOWNNAME);
        EXPECT_EQ(e.Message, "Setting NoSuchValue: Method 'NoSuchValue' not supported by automation object");
        EXPECT_EQ(e.Source, "Test.Echo");
    }
    // The requests sent after the failing put were carried out, and the
    // connection is in step.
    EXPECT_EQ(TEcho::TakePuts(), std::vector<String>{"after"});
    EXPECT_EQ(echo.Call("Echo", {2}).AsInteger(), 2);
    EXPECT_EQ(echo.Get("Value").AsString(), "after");

    // An error among more puts than are left unread at once is raised when
    // they are read, by the put that reads them.
    echo.Put("NoSuchValue", 0);
    int raisedAt = -1;
    for (int i = 0; i < 1000 && raisedAt < 0; ++i) {
        try {
            echo.Put("Value", i);
        } catch (const EOleException& e) {
            EXPECT_EQ(e.ErrorCode, DISP_E_UNKNOWNNAME);
            raisedAt = i;
        }
    }
    EXPECT_GT(raisedAt, 0);
    EXPECT_EQ(echo.Call("Echo", {3}).AsInteger(), 3);
}

// A put whose answer no later call reads: its error is raised when the
// command ends (the settle), or, when the link was let go first, by the next
// settle; it is raised once, and nothing travels when nothing is owed.
TEST_F(RemoteDispatch, AFailedPutNoCallReadsIsRaisedByTheSettle)
{
    Serve([] { return std::make_shared<TEcho>(); });
    struct Case {
        const char* what;
        std::vector<const char*> puts;   // member names put, in order
        bool letGo;                      // the link let go before the settle
        const char* raised;              // "" when the settle raises nothing
    };
    const char* const unknown = "Setting NoSuchValue: Method 'NoSuchValue' not supported by automation object";
    const Case cases[] = {
        {"a failed put last", {"Value", "NoSuchValue"}, false, unknown},
        {"the first of two failures", {"NoSuchValue", "Echo", "Value"}, false, unknown},
        {"the link let go after a failed put", {"Value", "NoSuchValue"}, true, unknown},
        {"puts that succeed", {"Value", "Value"}, false, ""},
        {"no put", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant echo = Connect();
        ASSERT_EQ(echo.Call("Echo", {0}).AsInteger(), 0);
        TEcho::TakePuts();
        const int callsBefore = server->OnServer([](TRemoteServer& s) { return s.CallCount(); });
        for (const char* name : c.puts) echo.Put(name, "v");
        if (c.letGo) echo = Variant();
        String raised;
        try {
            SettleRemoteCalls();
        } catch (const EOleException& e) {
            raised = e.Message;
            EXPECT_EQ(e.ErrorCode, DISP_E_UNKNOWNNAME);
            EXPECT_EQ(e.Source, "Test.Echo");
        }
        EXPECT_EQ(raised, c.raised);
        // Every put was carried out, and the settle sent nothing of its own.
        const size_t taken = std::count(c.puts.begin(), c.puts.end(), String("Value"));
        EXPECT_EQ(TEcho::TakePuts().size(), taken);
        EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.CallCount(); }) - callsBefore,
                  int(c.puts.size()));
        // Raised once; the link, if kept, is in step.
        EXPECT_NO_THROW(SettleRemoteCalls());
        if (!c.letGo) EXPECT_EQ(echo.Call("Echo", {7}).AsInteger(), 7);
    }
}

// Requests whose answers the caller does not read (puts, performed calls)
// are held and go with the next request that waits, or when the program
// would wait on a person: the server takes every request in order, each
// answer reaches the request it belongs to, and every error reaches the
// caller once, naming the request it came from, whatever follows it.
TEST_F(RemoteDispatch, AnErrorOfARequestNotWaitedForReachesTheCallerNamingIt)
{
    static const TDispatchName kEcho("Echo"), kFail("Fail");
    enum TOp { Put, Perform, Call, Settle, Flush, ServerGoes };
    struct Step {
        TOp op;
        const char* name = "";
        int value = 0;                    // put, or echoed and answered by a call
        const char* error = "";           // raised by a call or a settle ("" for none)
        int32_t code = 0;
    };
    const char* const failed = "Calling Fail: 失败: the member refused";
    const int32_t failCode = static_cast<int32_t>(0x80041234u);
    const char* const unknown = "Setting NoSuchValue: Method 'NoSuchValue' not supported by automation object";
    const char* const gone = "The RPC server is unavailable.";
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<String> puts;   // what the server took, in order
    };
    const Case cases[] = {
        {"all succeed",
         {{Put, "Value", 1}, {Perform, "Echo"}, {Put, "Value", 2}, {Call, "Echo", 7}, {Settle}},
         {"1", "2"}},
        {"a performed call fails, then a call reads",
         {{Perform, "Fail"}, {Put, "Value", 3}, {Call, "Echo", 8, failed, failCode}, {Call, "Echo", 9}, {Settle}},
         {"3"}},
        {"a put fails, then the command ends",
         {{Put, "NoSuchValue", 4}, {Settle, "", 0, unknown, DISP_E_UNKNOWNNAME}, {Call, "Echo", 1}},
         {}},
        {"two fail: the first is raised, and once",
         {{Perform, "Fail"}, {Put, "NoSuchValue", 5}, {Put, "Value", 6}, {Call, "Echo", 2, failed, failCode},
          {Settle}, {Call, "Echo", 3}},
         {"6"}},
        {"a call fails, then the server goes",
         {{Perform, "Fail"}, {Flush}, {ServerGoes}, {Call, "Echo", 4, failed, failCode},
          {Call, "Echo", 5, gone, RPC_S_SERVER_UNAVAILABLE}, {Settle}},
         {}},
        {"the server goes before the held requests were sent",
         {{Put, "Value", 7}, {ServerGoes}, {Call, "Echo", 6, gone, RPC_S_SERVER_UNAVAILABLE}, {Settle}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Serve([] { return std::make_shared<TEcho>(); });
        Variant echo = Connect();
        TEcho::TakePuts();
        int sent = server->OnServer([](TRemoteServer& s) { return s.CallCount(); });
        std::vector<String> taken;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string("step ") + step.name);
            String raised;
            int32_t code = 0;
            try {
                switch (step.op) {
                case Put:
                    echo.Put(step.name, step.value);
                    ++sent;
                    break;
                case Perform:
                    echo.Perform(String(step.name) == "Fail" ? kFail : kEcho, {step.value});
                    ++sent;
                    break;
                case Call:
                    EXPECT_EQ(echo.Call("Echo", {step.value}).AsInteger(), step.value);
                    break;
                case Settle:
                    SettleRemoteCalls();
                    break;
                case Flush:
                    // Sent without waiting: the server takes them in its time.
                    FlushRemoteCalls();
                    for (int i = 0; i < 2000 && server->OnServer([](TRemoteServer& s) { return s.CallCount(); }) < sent; ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.CallCount(); }), sent);
                    break;
                case ServerGoes:
                    taken = TEcho::TakePuts();
                    server->Stop();
                    break;
                }
            } catch (const EOleException& e) {
                raised = e.Message;
                code = e.ErrorCode;
                if (code != RPC_S_SERVER_UNAVAILABLE) EXPECT_EQ(e.Source, "Test.Echo");
            }
            EXPECT_EQ(raised, step.error);
            EXPECT_EQ(code, step.code);
        }
        if (server) {
            const std::vector<String> more = TEcho::TakePuts();
            taken.insert(taken.end(), more.begin(), more.end());
        }
        EXPECT_EQ(taken, c.puts);
        echo = Variant();
        server.reset();
        EXPECT_NO_THROW(SettleRemoteCalls());   // nothing left behind for the next case
    }
}

// The answers a server sends may come in pieces, or several in one piece,
// and the server may go at any point: answers are matched to requests in
// order, and what was answered before the server went is raised first.
TEST_F(RemoteDispatch, AnswersMatchTheirRequestsWhenThePeerDiesMidStream)
{
    struct Answer {
        enum { Result, Error, Garbage, Close } kind;
        int value = 0;
        const char* message = "";
    };
    struct Step {
        bool waits;          // a call whose answer is read, or a performed call
        const char* name;
        int answer = 0;      // what a call that waits answers
        const char* error = "";
        int32_t code = 0;
    };
    const int32_t refusedCode = static_cast<int32_t>(0x80041111u);
    const char* const gone = "The RPC server is unavailable.";
    struct Case {
        const char* what;
        std::vector<Answer> answers;   // one per call, in order; none for a release
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"every answer to its request",
         {{Answer::Result, 0}, {Answer::Result, 0}, {Answer::Result, 11}, {Answer::Result, 12}},
         {{false, "A"}, {false, "B"}, {true, "C", 11}, {true, "D", 12}}},
        {"an error of a performed call",
         {{Answer::Result, 0}, {Answer::Error, 0, "refused"}, {Answer::Result, 21}, {Answer::Result, 22}},
         {{false, "A"}, {false, "B"}, {true, "C", 0, "Calling B: refused", refusedCode}, {true, "D", 22}}},
        {"the peer dies after an error",
         {{Answer::Error, 0, "refused"}, {Answer::Close}},
         {{false, "A"}, {true, "B", 0, "Calling A: refused", refusedCode},
          {true, "C", 0, gone, RPC_S_SERVER_UNAVAILABLE}}},
        {"the peer dies before its answers",
         {{Answer::Result, 0}, {Answer::Close}},
         {{false, "A"}, {false, "B"}, {true, "C", 0, gone, RPC_S_SERVER_UNAVAILABLE},
          {true, "D", 0, gone, RPC_S_SERVER_UNAVAILABLE}}},
        {"an answer that cannot be read",
         {{Answer::Garbage}, {Answer::Result, 31}},
         {{false, "A"}, {true, "B", 0, "Malformed message: an unknown answer", RPC_X_BAD_STUB_DATA},
          {true, "C", 0, gone, RPC_S_SERVER_UNAVAILABLE}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A server of a few lines: answers the greeting, then each call as
        // the script says, the first bytes of each answer apart from the rest.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, path.c_str());
        ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::listen(listener, 1), 0);
        std::thread peer([&] {
            const int fd = ::accept(listener, nullptr, nullptr);
            auto readFrame = [fd](String& Payload) {
                char h[4];
                if (::recv(fd, h, 4, MSG_WAITALL) != 4) return false;
                Payload.assign(remotewire::FrameLength(h), '\0');
                return Payload.empty() ||
                       ::recv(fd, Payload.data(), Payload.size(), MSG_WAITALL) == ssize_t(Payload.size());
            };
            auto send = [fd](const String& Bytes) { ::send(fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL); };
            String request;
            if (readFrame(request)) send(ServerGreeting().Frame());
            size_t next = 0;
            while (next < c.answers.size() && readFrame(request)) {
                if (request[0] != char(remotewire::opInvoke)) continue;   // a release
                const Answer& answer = c.answers[next++];
                if (answer.kind == Answer::Close) break;
                remotewire::TWriter w;
                if (answer.kind == Answer::Garbage) {
                    w.U8(77);
                } else if (answer.kind == Answer::Error) {
                    w.U8(remotewire::opError);
                    w.Text(answer.message);
                    w.Text("Test.Echo");
                    w.I32(refusedCode);
                } else {
                    w.U8(remotewire::opResult);
                    w.U16(varInteger);
                    w.I64(answer.value);
                    w.U32(0);
                }
                const String frame = w.Frame();
                send(frame.substr(0, 3));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                send(frame.substr(3));
            }
            ::close(fd);
        });
        {
            Variant echo = RemoteConnect(path, "Test.Echo");
            for (const Step& step : c.steps) {
                SCOPED_TRACE(step.name);
                String raised;
                int32_t code = 0;
                try {
                    if (step.waits) {
                        EXPECT_EQ(echo.Call(step.name).AsInteger(), step.answer);
                    } else {
                        const TDispatchName name(step.name);
                        echo.Perform(name);
                    }
                } catch (const EOleException& e) {
                    raised = e.Message;
                    code = e.ErrorCode;
                }
                EXPECT_EQ(raised, step.error);
                EXPECT_EQ(code, step.code);
            }
        }
        peer.join();
        ::close(listener);
        ::unlink(path.c_str());
        EXPECT_NO_THROW(SettleRemoteCalls());
    }
}

// The server waits a moment for the next request of a client it has just
// answered, but never for long: a client that keeps calling does not hold
// its loop (the program's own work and other clients get their turn), and a
// client that goes quiet leaves it to sleep.
TEST_F(RemoteDispatch, TheServerReturnsToItsLoopWhetherAClientKeepsCallingOrGoesQuiet)
{
    TRemoteServer server(std::make_shared<TEcho>(), path);
    std::atomic<bool> stop{false}, quiet{false}, done{false};
    std::atomic<int> answered{0};
    std::thread client([&] {
        RawClient raw(path);
        remotewire::TWriter call;
        call.U8(remotewire::opInvoke);
        call.U64(raw.Hello());
        call.U8(static_cast<uint8_t>(TDispatchKind::Call));
        call.Text("Echo");
        call.U32(1);
        call.U8(0);
        // Long to answer and quick to send: the server always finds the next
        // request waiting once it has answered one.
        call.Value(VarArrayOf(std::vector<Variant>(2000, Variant(0.5)), varDouble), {});
        call.U16(varEmpty);
        const String frame = call.Frame();
        // The answers are read apart, so that requests keep coming whatever
        // the server does.
        std::thread reader([&] {
            for (String answer; !(answer = raw.Receive()).empty();) ++answered;
        });
        // Bounded, so that a server that never returns fails the test rather than hangs it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop && std::chrono::steady_clock::now() < end) raw.SendRaw(frame);
        quiet = true;
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));   // connected, and silent
        ::shutdown(raw.fd, SHUT_RDWR);
        reader.join();
    });
    using ms = std::chrono::milliseconds;
    auto timed = [&](int TimeoutMs) {
        const auto start = std::chrono::steady_clock::now();
        server.Poll(TimeoutMs);
        return std::chrono::duration_cast<ms>(std::chrono::steady_clock::now() - start).count();
    };
    // A slow machine may answer fewer than a hundred calls before the client
    // stops sending; waiting on the count then would never end.
    for (int turns = 0; turns < 20 || (answered < 100 && !quiet); ++turns)
        EXPECT_LT(timed(100), 2000) << "while it calls";
    stop = true;
    while (!quiet) server.Poll(10);
    for (int i = 0; i < 5; ++i) EXPECT_LT(timed(0), 2000) << "once it is quiet";
    done = true;
    client.join();
}

TEST_F(RemoteDispatch, AClientThatGoesAwayFreesItsObjects)
{
    TEcho::Live = 0;
    Serve([] { return std::make_shared<TEcho>(); });
    {
        RawClient raw(path);
        const uint64_t root = raw.Hello();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ErrorOf(raw.Call(root, "Child")).first, 0);
        EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.ObjectCount(); }), 4);
        EXPECT_EQ(TEcho::Live, 4);
    }   // gone without a release
    for (int i = 0; i < 200 && server->OnServer([](TRemoteServer& s) { return s.ConnectionCount(); }) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(server->OnServer([](TRemoteServer& s) { return s.ObjectCount(); }), 0);
    EXPECT_EQ(TEcho::Live, 1);   // the root itself stays with the server
}

TEST_F(RemoteDispatch, MalformedRequestsAreRefusedAndTheServerGoesOn)
{
    Serve([] { return std::make_shared<TEcho>(); });
    RawClient raw(path);
    const uint64_t root = raw.Hello();

    auto invoke = [&](std::function<void(remotewire::TWriter&)> Args) {
        remotewire::TWriter w;
        w.U8(remotewire::opInvoke);
        w.U64(root);
        w.U8(static_cast<uint8_t>(TDispatchKind::Call));
        w.Text("Echo");
        Args(w);
        return w;
    };
    std::vector<std::pair<const char*, remotewire::TWriter>> cases;
    remotewire::TWriter unknownOp;
    unknownOp.U8(99);
    cases.emplace_back("unknown request", unknownOp);
    cases.emplace_back("empty frame", remotewire::TWriter());
    cases.emplace_back("truncated", invoke([](auto& w) { w.U32(1); w.U8(0); }));
    cases.emplace_back("unknown type", invoke([](auto& w) { w.U32(1); w.U8(0); w.U16(0x0777); w.U16(varEmpty); }));
    cases.emplace_back("boolean 7", invoke([](auto& w) { w.U32(1); w.U8(0); w.U16(varBoolean); w.U8(7); w.U16(varEmpty); }));
    cases.emplace_back("byte 300", invoke([](auto& w) { w.U32(1); w.U8(0); w.U16(varByte); w.I64(300); w.U16(varEmpty); }));
    cases.emplace_back("text longer than the frame",
                       invoke([](auto& w) { w.U32(1); w.U8(0); w.U16(varString); w.U32(1000000); }));
    cases.emplace_back("array larger than the frame", invoke([](auto& w) {
        w.U32(1); w.U8(0); w.U16(varArray | varDouble); w.U8(1); w.I32(0); w.I32(2000000000);
    }));
    cases.emplace_back("array bounds out of order", invoke([](auto& w) {
        w.U32(1); w.U8(0); w.U16(varArray | varDouble); w.U8(1); w.I32(5); w.I32(1); w.U16(varEmpty);
    }));
    cases.emplace_back("array of 40 dimensions", invoke([](auto& w) {
        w.U32(1); w.U8(0); w.U16(varArray | varVariant); w.U8(40);
    }));
    cases.emplace_back("arrays nested too deeply", invoke([](auto& w) {
        w.U32(1); w.U8(0);
        for (int i = 0; i < 100; ++i) { w.U16(varArray | varVariant); w.U8(1); w.I32(0); w.I32(0); }
    }));
    cases.emplace_back("bytes left over", invoke([](auto& w) { w.U32(0); w.U16(varEmpty); w.U8(1); }));
    cases.emplace_back("bad reference flag", invoke([](auto& w) { w.U32(1); w.U8(9); w.U16(varEmpty); w.U16(varEmpty); }));

    for (auto& [what, w] : cases) {
        raw.Send(w);
        const auto [code, message] = ErrorOf(raw.Receive());
        EXPECT_EQ(code, RPC_X_BAD_STUB_DATA) << what;
        EXPECT_NE(message.find("Malformed message"), String::npos) << what << ": " << message;
        EXPECT_EQ(ErrorOf(raw.Call(root, "Child")).first, 0) << "after " << what;
    }
    // An object that was never handed out, or was released.
    EXPECT_EQ(ErrorOf(raw.Call(root + 1000, "Child")).first, RPC_E_DISCONNECTED);

    // A frame over the limit cannot be skipped: refused, and the connection ends.
    remotewire::TWriter huge;
    huge.U32(remotewire::kMaxFrame + 1);
    raw.SendRaw(huge.Bytes());
    EXPECT_EQ(ErrorOf(raw.Receive()).first, RPC_X_BAD_STUB_DATA);
    EXPECT_TRUE(raw.ServerClosed());

    // Other clients are served as before.
    Variant echo = Connect();
    EXPECT_EQ(echo.Call("Echo", {3}).AsInteger(), 3);
}

TEST_F(RemoteDispatch, ASecondServerOnALiveSocketIsRefusedAndAStaleOneIsReplaced)
{
    Serve([] { return std::make_shared<TEcho>(); });
    EXPECT_THROW(TRemoteServer(std::make_shared<TEcho>(), path), EOleException);
    server->Stop();

    // A socket file left behind by a program that ended without removing it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ::close(fd);
    EXPECT_TRUE(VarIsEmpty(RemoteConnect(path, "Test.Echo")));
    Serve([] { return std::make_shared<TEcho>(); });
    EXPECT_EQ(Connect().Call("Echo", {5}).AsInteger(), 5);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    server->Stop();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);   // removed when the server ends

    // A file of the user's own that is not a socket is never taken over.
    testsupport::WriteFileBytes(path, "precious");
    EXPECT_THROW(TRemoteServer(std::make_shared<TEcho>(), path), EOleException);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "precious");
    EXPECT_TRUE(VarIsEmpty(RemoteConnect(path, "Test.Echo")));
}

TEST_F(RemoteDispatch, NothingListeningIsNotRunningAndSomethingElseListeningIsAnError)
{
    EXPECT_TRUE(VarIsEmpty(RemoteConnect(path, "Test.Echo")));
    // A listener that closes at once without answering the greeting.
    ExpectGreetingRefused(path, "HTTP/1.0 400\r\n\r\n");
}

// The ids a client chooses for the objects of its calls never stand for an
// object the server handed out or one the client named already; a greeting
// naming more members than any server has is refused.
TEST_F(RemoteDispatch, ObjectIdsAClientMayNotChooseAreRefused)
{
    Serve([] { return std::make_shared<TEcho>(); }, {"Child"});
    RawClient raw(path);
    const uint64_t root = raw.Hello();
    const uint64_t mine = remotewire::kClientIdBit | 1;
    auto invokeAs = [&](uint64_t Id, bool ByReference) {
        remotewire::TWriter w;
        w.U8(remotewire::opInvokeAs);
        w.U64(Id);
        w.U64(root);
        w.U8(static_cast<uint8_t>(TDispatchKind::Call));
        w.Text("Child");
        w.U32(ByReference ? 1 : 0);
        if (ByReference) {
            w.U8(1);
            w.U16(varEmpty);
        }
        w.U16(varEmpty);
        raw.Send(w);
        return ErrorOf(raw.Receive());
    };
    EXPECT_EQ(invokeAs(mine, false).first, 0);
    const std::tuple<const char*, uint64_t, bool> cases[] = {
        {"the server's own id", root, false},
        {"an id without the client's bit", 5, false},
        {"an id in use", mine, false},
        {"an argument by reference", mine + 1, true},
    };
    for (const auto& [what, id, byReference] : cases) {
        const auto [code, message] = invokeAs(id, byReference);
        EXPECT_EQ(code, RPC_X_BAD_STUB_DATA) << what;
        EXPECT_NE(message.find("Malformed message"), String::npos) << what << ": " << message;
    }
    EXPECT_EQ(ErrorOf(raw.Call(root, "Child")).first, 0);
    EXPECT_EQ(ErrorOf(raw.Call(mine, "Child")).first, 0);
    EXPECT_EQ(ErrorOf(raw.Call(mine + 1, "Child")).first, RPC_X_BAD_STUB_DATA);   // refused, and unmade
    raw.Close();
    server.reset();

    // A greeting naming too many members.
    remotewire::TWriter hello = ServerGreeting();
    hello.U32(remotewire::kMaxObjectMembers + 1);
    for (uint32_t i = 0; i <= remotewire::kMaxObjectMembers; ++i) hello.Text("Item");
    ExpectGreetingRefused(path, hello.Frame());
}

// ---- the drawing program over the socket ----------------------------------------

class RemoteCadHost : public RemoteDispatch {
protected:
    void SetUp() override
    {
        RemoteDispatch::SetUp();
        ::setenv("LORVANE_CAD_SOCKET", path.c_str(), 1);
        InstallCadHostResolver();
    }
    void TearDown() override
    {
        RemoveCadHostResolver();
        ::unsetenv("LORVANE_CAD_SOCKET");
    }
    void ServeCadHost()
    {
        Serve([] {
            auto app = TAcadApplication::Create();
            app->NewDrawing();
            return app;
        });
    }
};

using cadtest::Pt;

TEST_F(RemoteCadHost, TheLinkFindsTheRunningProgramOnlyWhileItListens)
{
    EXPECT_EQ(CadHostSocketPath(), path);
    auto unavailable = [] {
        try {
            GetActiveOleObject("AutoCAD.Application");
        } catch (const EOleException& e) {
            return e.ErrorCode == MK_E_UNAVAILABLE && e.Message == "Operation unavailable";
        }
        return false;
    };
    EXPECT_TRUE(unavailable());
    ServeCadHost();
    {
        Variant acad = GetActiveOleObject("autocad.application");
        EXPECT_TRUE(acad.Call("GetAcadState").Get("IsQuiescent").AsBoolean());
        EXPECT_EQ(acad.Get("activedocument").Get("Name").AsString(), "Drawing1.dwg");
    }
    server->Stop();
    EXPECT_TRUE(unavailable());
}

TEST_F(RemoteCadHost, EntitiesAreDrawnMeasuredAndPassedBackByTheirProxies)
{
    ServeCadHost();
    Variant acad = GetActiveOleObject("AutoCAD.Application");
    Variant doc = acad.Get("ActiveDocument");
    Variant ms = doc.Get("ModelSpace");

    doc.Put("ActiveLayer", doc.Get("Layers").Call("Add", {"地形线"}));
    EXPECT_EQ(doc.Get("ActiveLayer").Get("Name").AsString(), "地形线");

    Variant line = ms.Call("Addline", {Pt(0, 0), Pt(10, 10)});
    EXPECT_EQ(line.Get("ObjectName").AsString(), "AcDbLine");
    EXPECT_EQ(line.Get("Layer").AsString(), "地形线");
    Variant lo, hi;
    line.Call("GetBoundingBox", {VarByRef(lo), VarByRef(hi)});
    EXPECT_EQ(lo[0].AsDouble(), 0.0);
    EXPECT_EQ(hi[1].AsDouble(), 10.0);

    Variant poly = ms.Call("AddPolyline", {VarArrayOf({0.0, 10.0, 5.0, 10.0, 0.0, 5.0}, varDouble)});
    Variant crossing = line.Call("IntersectWith", {poly, 0});
    ASSERT_EQ(VarArrayHighBound(crossing, 1), 2);
    EXPECT_DOUBLE_EQ(crossing[0].AsDouble(), 5.0);
    EXPECT_DOUBLE_EQ(crossing[1].AsDouble(), 5.0);

    const String handle = line.Get("Handle").AsString();
    EXPECT_EQ(doc.Call("HandleToObject", {handle}).Get("Handle").AsString(), handle);
    // An absent layer fails exactly as it does in-process.
    auto failure = [](const Variant& Doc) { return Raised([&] { Doc.Get("Layers").Call("Item", {"没有的图层"}); }); };
    auto local = TAcadApplication::Create();
    local->NewDrawing();
    const auto expected = failure(Variant(local).Get("ActiveDocument"));
    EXPECT_NE(std::get<0>(expected), "no error");
    EXPECT_EQ(failure(doc), expected);
}

// The drawing program names every collection's Item as answered by an
// object: a selection is walked a round trip less per entity, and an index
// out of range is raised by the next call that reads an answer, naming the
// call, with the message, source and code it has in-process.
TEST_F(RemoteCadHost, ASelectionIsWalkedWithoutWaitingForItsItems)
{
    Serve(
        [] {
            auto app = TAcadApplication::Create();
            app->NewDrawing();
            return app;
        },
        CadHostObjectMembers());
    auto selection = [](const Variant& Doc) {
        Variant ms = Doc.Get("ModelSpace");
        for (int x = 0; x < 3; ++x) ms.Call("AddLine", {Pt(x, 0), Pt(x, 10)});
        ms.Call("AddCircle", {Pt(50, 50), 1.0});
        Variant set = Doc.Get("SelectionSets").Call("Add", {"walk"});
        set.Call("SelectByPolygon", {2, VarArrayOf({-1.0, 5.0, 0.0, 3.0, 5.0, 0.0}, varDouble)});
        return set;
    };
    auto local = TAcadApplication::Create();
    local->NewDrawing();
    const Variant localSet = selection(Variant(local).Get("ActiveDocument"));
    const auto expected = Raised([&] { localSet.Call("Item", {3}); });
    ASSERT_NE(std::get<0>(expected), "no error");

    Variant doc = GetActiveOleObject("AutoCAD.Application").Get("ActiveDocument");
    Variant set = selection(doc);
    ASSERT_EQ(set.Get("Count").AsInteger(), 3);
    const int64_t waits = RemoteWaitCount();
    for (int j = 0; j < 3; ++j) EXPECT_EQ(set.Call("Item", {j}).Get("ObjectName").AsString(), "AcDbLine");
    EXPECT_EQ(RemoteWaitCount(), waits + 3);

    Variant beyond = set.Call("Item", {3});
    EXPECT_EQ(Raised([&] { beyond.Get("Handle"); }),
              std::make_tuple("Calling Item: " + std::get<0>(expected), std::get<1>(expected), std::get<2>(expected)));
    EXPECT_EQ(doc.Get("SelectionSets").Call("Item", {"walk"}).Get("Count").AsInteger(), 3);   // in step
}

TEST_F(RemoteCadHost, AProgramThatIsKilledFailsEveryLaterCall)
{
    // The drawing program in a process of its own, killed under the link.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto app = TAcadApplication::Create();
            app->NewDrawing();
            TRemoteServer server(app, path);
            // Killed by the test; a minute at the most should the test stop first.
            for (int i = 0; i < 600; ++i) server.Poll(100);
        } catch (...) {
        }
        ::_exit(1);
    }
    Variant acad;
    for (int i = 0; i < 500 && VarIsEmpty(acad); ++i) {
        try {
            acad = GetActiveOleObject("AutoCAD.Application");
        } catch (const EOleException&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ASSERT_FALSE(VarIsEmpty(acad));
    Variant doc = acad.Get("ActiveDocument");
    EXPECT_EQ(doc.Get("Name").AsString(), "Drawing1.dwg");

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    for (int i = 0; i < 2; ++i) {
        try {
            doc.Get("ModelSpace");
            ADD_FAILURE() << "a call reached a killed program";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.ErrorCode, RPC_S_SERVER_UNAVAILABLE);
            EXPECT_EQ(e.Source, "AutoCAD.Application");
        }
    }
    doc = Variant();
    acad = Variant();   // releasing proxies of a dead program is quiet
    // Its socket file is left behind; the link sees nothing running.
    EXPECT_THROW(GetActiveOleObject("AutoCAD.Application"), EOleException);
}

}  // namespace
