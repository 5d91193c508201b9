// The client side of remote dispatch: a proxy per object id of the server,
// and one connection per server whose requests and answers keep one order.
//
// A request whose answer the caller does not read (a put, a call performed
// for its effect, a release) is held back and goes out with the next
// request that waits for its answer, in the same write: the server is woken
// once for all of them, which is what a round trip costs. The answers come
// back in the order of the requests, so the answers owed to held requests are
// read first, and the first error among them is raised by that call, naming
// the request it belongs to. Held requests go no later than the next wait for
// an answer, a settle, or the moment the thread would sleep until a person
// does something (FlushRemoteCalls).
//
// A call to a member whose answer the server says is always an object (or an
// error) is held the same way: the client names the object it will answer
// with an id of its own, and the caller gets a proxy of that id at once. What
// the caller then asks of the object follows the call in the same stream, so
// the server has made the object by the time it reads those requests. Should
// the call fail, its error is raised by the next call that reads an answer,
// naming it, and every use of the id fails with it: nothing meant for that
// object can reach another one.

#include "platform/cadhost/RemoteDispatch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cadhost/RemoteSocket.h"
#include "platform/cadhost/RemoteWire.h"
#include "platform/rtl/SysUtils.h"

using namespace remotesocket;
using namespace remotewire;

namespace {

// How often a waiting call runs the wait hook: often enough that an uncovered
// window is painted before a person notices it stayed empty.
constexpr int kWaitSliceMs = 25;
// The most requests whose answers a client leaves unread: their answers
// (15 bytes each) stay well inside a socket's buffer.
constexpr size_t kMaxOwed = 256;
// Held requests beyond this many bytes are sent at once rather than kept.
constexpr size_t kMaxHeldBytes = 64 * 1024;

TRemoteWaitHook& WaitHook()
{
    static TRemoteWaitHook hook;
    return hook;
}

std::atomic<int64_t> GWaits{0};

class TRemoteClient;

// Every client alive, so that the requests each holds can be sent and the
// answers owed to each read when a command ends; and the first error among
// the answers a client let go of still owed, until that is raised.
struct TLiveClients {
    std::mutex Lock;
    std::vector<std::pair<const TRemoteClient*, std::weak_ptr<TRemoteClient>>> Clients;
    std::optional<EOleException> Kept;
};

TLiveClients& LiveClients()
{
    static TLiveClients live;
    return live;
}

// The error an answer carries, if it is one; ERemoteMalformed when it is
// neither an error nor a result.
std::optional<EOleException> ErrorIn(const String& Reply)
{
    TReader r(Reply);
    const uint8_t op = r.U8();
    if (op == opResult) return std::nullopt;
    if (op != opError) throw ERemoteMalformed("Malformed message: an unknown answer");
    const String message = r.Text();
    const String source = r.Text();
    const int32_t code = r.I32();
    r.ExpectEnd();
    return EOleException(message, code, source);
}

class TRemoteClient : public std::enable_shared_from_this<TRemoteClient> {
public:
    TRemoteClient(int Fd, String Source) : FFd(Fd), FSource(std::move(Source)) {}
    ~TRemoteClient();

    // Makes the client one of those a settle reaches.
    void Enlist();
    // The greeting: answers the root object's id; false when the server does
    // not answer in time.
    bool Greet(String& Reply);
    const String& Source() const { return FSource; }
    // The members the server says always answer an object or fail.
    void SetObjectMembers(std::vector<String> Names) { FObjectMembers = std::move(Names); }
    // Unread: the caller does not read the answer (a call performed for its
    // effect); a put is never read either. Such a request is held back
    // unless an argument by reference has to come back.
    Variant Invoke(uint64_t Id, const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value,
                   bool Unread);
    void Release(uint64_t Id) noexcept;
    // Sends what is held, reads the answers owed and raises the first error
    // among them; nothing to do (and nothing sent) when nothing is held or owed.
    void Settle();
    // Sends what is held and reads nothing; never waits for a client busy
    // on another thread, never raises (a failure is raised by the next call).
    void Flush() noexcept;

private:
    // Sends a request and answers the reply's bytes; raises when the server
    // is gone, and raises the first error of the requests held before it.
    String Exchange(const TWriter& Request);
    // Holds a request whose answer nobody reads; What names it in its error.
    void Post(const TWriter& Request, String What);
    // Sends the held requests; false when the server took them not.
    bool SendHeld();
    // Reads the answers owed to held requests (before the reply of the
    // request sent last) and keeps the first error among them. False when
    // the connection was lost meanwhile; the client is dead then.
    bool ReadOwed(std::exception_ptr& HookRaised, std::optional<EOleException>& Failed);
    // Sends what is held and reads every owed answer now; raises what they,
    // or the wait hook meanwhile, raised.
    void ReadOwedNow();
    // The connection failed while sending: the answers the server sent
    // before it went are read still, so that an error among them is not
    // lost; the client dies and keeps it for the next call to raise.
    void DieAfterSending();
    [[noreturn]] void LostWhileSending()
    {
        DieAfterSending();
        Unavailable();
    }
    // The client dies and raises Failed, if any, else the loss.
    [[noreturn]] void Fail(std::optional<EOleException>& Failed);
    void Die()
    {
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
        FOwed.clear();
        FOut.clear();
    }
    // Raised by every call once the connection is gone; the first time, an
    // error among the answers read as it went is raised instead.
    [[noreturn]] void Unavailable()
    {
        if (FKept) {
            EOleException e = std::move(*FKept);
            FKept.reset();
            throw e;
        }
        throw EOleException("The RPC server is unavailable.", RPC_S_SERVER_UNAVAILABLE, FSource);
    }

    // True when a whole answer has been received already.
    bool HasFrame() const;
    // The next whole answer, from what was received already or else from
    // the socket; TimeoutMs < 0 waits as long as it takes (a call may wait
    // for the user). False on end of stream, error, time-out, or a length
    // over the limit.
    bool NextFrame(String& Payload, int TimeoutMs);
    // Takes what the server has sent, or, when Soon, sends within a short
    // spin: as remotesocket::ReadSoon answers, 1 for any bytes.
    ssize_t ReadIn(bool Soon);
    // Waits for the next answer to start, running the wait hook between
    // slices, then reads it whole. False when the server went away. What the
    // hook raises is kept in HookRaised, and the hook is not run again.
    bool AwaitReply(String& Reply, std::exception_ptr& HookRaised);
    void SendPendingReleases();
    // Answers owed to held requests are read with the error of the first
    // failure named by its request.
    void Keep(std::optional<EOleException>& Failed, const String& Reply, const String& What);

    // Recursive: the wait hook may let go of a proxy of this client while a
    // call waits, and that release must not block on the waiting call.
    std::recursive_mutex FLock;
    int FFd;
    String FSource;
    bool FWaiting = false;                    // the wait hook runs inside a call
    std::vector<uint64_t> FPendingReleases;   // let go meanwhile, sent after the reply
    String FOut;                              // requests held back, whole frames in order
    std::deque<String> FOwed;                 // what each request whose answer is unread was
    String FIn;                               // bytes received and not taken yet
    size_t FInAt = 0;                         // where the first of them is in FIn
    std::optional<EOleException> FKept;       // read as the connection was lost
    std::vector<String> FObjectMembers;       // answered by an object or an error
    std::atomic<uint64_t> FLastId{0};         // the last id this client chose
};

class TRemoteObject : public IDispatchObject {
public:
    TRemoteObject(std::shared_ptr<TRemoteClient> Client, uint64_t Id) : FClient(std::move(Client)), FId(Id) {}
    ~TRemoteObject() override { FClient->Release(FId); }

    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        return FClient->Invoke(FId, Name, Kind, Args, Value, false);
    }
    void PerformName(const TDispatchName& Name, TDispatchArgs& Args) override
    {
        FClient->Invoke(FId, Name.Text(), TDispatchKind::Call, Args, Variant(), true);
    }
    String DispatchSource() const override { return FClient->Source(); }

    const TRemoteClient* Client() const { return FClient.get(); }
    uint64_t Id() const { return FId; }

private:
    std::shared_ptr<TRemoteClient> FClient;
    uint64_t FId;
};

bool TRemoteClient::HasFrame() const
{
    const size_t have = FIn.size() - FInAt;
    return have >= 4 && have - 4 >= FrameLength(FIn.data() + FInAt);
}

bool TRemoteClient::NextFrame(String& Payload, int TimeoutMs)
{
    const int64_t deadline = TimeoutMs < 0 ? 0 : NowMs() + TimeoutMs;
    for (;;) {
        const size_t have = FIn.size() - FInAt;
        if (have >= 4) {
            const uint32_t length = FrameLength(FIn.data() + FInAt);
            if (length > kMaxFrame) return false;
            if (have - 4 >= length) {
                Payload.assign(FIn, FInAt + 4, length);
                FInAt += 4 + static_cast<size_t>(length);
                if (FInAt == FIn.size()) {
                    FIn.clear();
                    FInAt = 0;
                }
                return true;
            }
        }
        if (FFd < 0) return false;
        if (TimeoutMs < 0) {
            const ssize_t got = ReadIn(true);
            if (got > 0) continue;
            if (got != kNothingYet) return false;
        } else if (deadline - NowMs() <= 0) {
            return false;
        }
        // Nothing came while the server was given its turn: sleep until it
        // writes. A poll, not a read that blocks: a reader asleep in read()
        // is woken by the server taking the request too, for nothing.
        pollfd p{FFd, POLLIN, 0};
        const int r = ::poll(&p, 1, TimeoutMs < 0 ? -1 : static_cast<int>(std::max<int64_t>(deadline - NowMs(), 0)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t got = ReadIn(false);
        if (got <= 0 && got != kNothingYet) return false;
    }
}

ssize_t TRemoteClient::ReadIn(bool Soon)
{
    if (FInAt > 0) {
        FIn.erase(0, FInAt);
        FInAt = 0;
    }
    // One read takes whatever has come: the answers of requests sent
    // together arrive together.
    char chunk[65536];
    ssize_t n;
    if (Soon) {
        n = ReadSoon(FFd, chunk, sizeof chunk);
    } else {
        do n = ::recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
        while (n < 0 && errno == EINTR);
        if (n < 0) n = errno == EAGAIN || errno == EWOULDBLOCK ? kNothingYet : kReadFailed;
    }
    if (n > 0) FIn.append(chunk, static_cast<size_t>(n));
    return std::min<ssize_t>(n, 1);
}

bool TRemoteClient::Greet(String& Reply)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    TWriter hello;
    hello.U8(opHello);
    hello.U32(kMagic);
    hello.U32(kVersion);
    return SendAll(FFd, hello.Frame(), kSendTimeoutMs) && NextFrame(Reply, kHelloTimeoutMs);
}

bool TRemoteClient::SendHeld()
{
    if (FOut.empty()) return true;
    const bool sent = FFd >= 0 && SendAll(FFd, FOut, kSendTimeoutMs);
    FOut.clear();
    return sent;
}

void TRemoteClient::Keep(std::optional<EOleException>& Failed, const String& Reply, const String& What)
{
    std::optional<EOleException> error = ErrorIn(Reply);
    if (!error || Failed) return;
    // Raised by a later call than the one that failed: the message says which.
    error->Message = What + ": " + error->Message;
    Failed = std::move(error);
}

bool TRemoteClient::ReadOwed(std::exception_ptr& HookRaised, std::optional<EOleException>& Failed)
{
    while (!FOwed.empty()) {
        String reply;
        if (!AwaitReply(reply, HookRaised)) {
            Die();
            return false;
        }
        const String what = std::move(FOwed.front());
        FOwed.pop_front();
        try {
            Keep(Failed, reply, what);
        } catch (const ERemoteMalformed& e) {
            // The stream cannot be followed past an answer that is not read.
            if (!Failed) Failed = EOleException(e.Message, RPC_X_BAD_STUB_DATA, FSource);
            Die();
            return false;
        }
    }
    return true;
}

void TRemoteClient::DieAfterSending()
{
    // A server that went away has sent what it answered before it went, and
    // the socket still holds it; one that stopped reading is not waited for
    // longer than a send was.
    std::optional<EOleException> failed;
    while (!FOwed.empty() && FFd >= 0) {
        String reply;
        if (!NextFrame(reply, kSendTimeoutMs)) break;
        const String what = std::move(FOwed.front());
        FOwed.pop_front();
        try {
            Keep(failed, reply, what);
        } catch (const ERemoteMalformed&) {
            break;
        }
    }
    Die();
    if (failed && !FKept) FKept = std::move(failed);
}

void TRemoteClient::Fail(std::optional<EOleException>& Failed)
{
    Die();
    if (Failed && !FKept) FKept = std::move(Failed);
    Unavailable();
}

String TRemoteClient::Exchange(const TWriter& Request)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // One request at a time travels on the connection: a call made while
    // another waits (from the wait hook) would take the other's answer.
    if (FWaiting) throw EOleException("Call was rejected by callee.", RPC_E_CALL_REJECTED, FSource);
    if (FFd < 0) Unavailable();
    // The held requests go first, in the same write; the server takes them
    // in order, and works on this one while their answers are read.
    Request.AppendFrameTo(FOut);
    ++GWaits;
    if (!SendHeld()) LostWhileSending();
    String reply;
    std::exception_ptr hookRaised;
    std::optional<EOleException> failed;
    if (!ReadOwed(hookRaised, failed) || !AwaitReply(reply, hookRaised)) Fail(failed);
    SendPendingReleases();
    if (hookRaised) std::rethrow_exception(hookRaised);
    if (failed) throw *failed;
    return reply;
}

TRemoteClient::~TRemoteClient()
{
    // The link is let go: what it holds is sent, and what those requests
    // answered is read still, so that an error among them is raised by the
    // next settle, not lost.
    std::optional<EOleException> failed;
    if (FFd >= 0) {
        SendHeld();
        for (; FFd >= 0 && !FOwed.empty(); FOwed.pop_front()) {
            String reply;
            if (!NextFrame(reply, kSendTimeoutMs)) break;
            try {
                Keep(failed, reply, FOwed.front());
            } catch (...) {
                break;   // an answer that cannot be read ends the reading
            }
        }
        ::close(FFd);
    }
    if (!failed) failed = std::move(FKept);
    TLiveClients& live = LiveClients();
    std::lock_guard<std::mutex> guard(live.Lock);
    std::erase_if(live.Clients, [this](const auto& C) { return C.first == this; });
    if (failed && !live.Kept) live.Kept = std::move(failed);
}

void TRemoteClient::Enlist()
{
    TLiveClients& live = LiveClients();
    std::lock_guard<std::mutex> guard(live.Lock);
    live.Clients.emplace_back(this, weak_from_this());
}

void TRemoteClient::Settle()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // Inside a waiting call (the wait hook) the call itself reads them.
    if (FWaiting) return;
    if (FFd < 0) {
        if (FKept) Unavailable();
        return;
    }
    if (FOut.empty() && FOwed.empty()) return;
    ReadOwedNow();
}

void TRemoteClient::Flush() noexcept
{
    std::unique_lock<std::recursive_mutex> guard(FLock, std::try_to_lock);
    // A client busy on another thread sends its held requests itself.
    if (!guard.owns_lock() || FWaiting || FFd < 0 || FOut.empty()) return;
    try {
        // A failure is raised by the next call: the client is dead then, and
        // keeps an error it read as it went.
        if (!SendHeld()) DieAfterSending();
    } catch (...) {
    }
}

void TRemoteClient::ReadOwedNow()
{
    if (!SendHeld()) LostWhileSending();
    if (!FOwed.empty()) ++GWaits;
    std::exception_ptr hookRaised;
    std::optional<EOleException> failed;
    if (!ReadOwed(hookRaised, failed)) Fail(failed);
    SendPendingReleases();
    if (hookRaised) std::rethrow_exception(hookRaised);
    if (failed) throw *failed;
}

void TRemoteClient::Post(const TWriter& Request, String What)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FWaiting) throw EOleException("Call was rejected by callee.", RPC_E_CALL_REJECTED, FSource);
    if (FFd < 0) Unavailable();
    // Answers waiting unread fill the socket's buffer, and a server that
    // cannot hand over an answer gives up on the client: read them in time.
    if (FOwed.size() >= kMaxOwed) ReadOwedNow();
    Request.AppendFrameTo(FOut);
    FOwed.push_back(std::move(What));
    if (FOut.size() >= kMaxHeldBytes && !SendHeld()) LostWhileSending();
}

bool TRemoteClient::AwaitReply(String& Reply, std::exception_ptr& HookRaised)
{
    if (FFd < 0) return false;
    const TRemoteWaitHook hook = WaitHook();
    if (!hook || HasFrame()) return NextFrame(Reply, -1);
    // An answer that comes at once needs no wait and no hook.
    const ssize_t got = ReadIn(true);
    if (got > 0) return NextFrame(Reply, -1);
    if (got != kNothingYet) return false;
    for (;;) {
        pollfd p{FFd, POLLIN, 0};
        const int r = ::poll(&p, 1, kWaitSliceMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r > 0) break;
        if (HookRaised) continue;   // the hook failed once: wait without it
        FWaiting = true;
        try {
            hook();
        } catch (...) {
            HookRaised = std::current_exception();
        }
        FWaiting = false;
    }
    return NextFrame(Reply, -1);
}

void TRemoteClient::SendPendingReleases()
{
    std::vector<uint64_t> ids;
    ids.swap(FPendingReleases);
    for (uint64_t id : ids) Release(id);
}

void TRemoteClient::Release(uint64_t Id) noexcept
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FFd < 0) return;
    try {
        if (FWaiting) {
            FPendingReleases.push_back(Id);
            return;
        }
        // Never answered: it goes with the next request sent.
        TWriter w;
        w.U8(opRelease);
        w.U64(Id);
        w.AppendFrameTo(FOut);
        if (FOut.size() >= kMaxHeldBytes && !SendHeld()) DieAfterSending();
    } catch (...) {
        // Out of memory: the server keeps the object until the client goes.
    }
}

Variant TRemoteClient::Invoke(uint64_t Id, const String& Name, TDispatchKind Kind, TDispatchArgs& Args,
                              const Variant& Value, bool Unread)
{
    auto idOf = [this](const std::shared_ptr<IDispatchObject>& Obj) -> uint64_t {
        auto* remote = dynamic_cast<TRemoteObject*>(Obj.get());
        if (!remote || remote->Client() != this)
            throw EOleException("An object of this program cannot be passed to another program.", DISP_E_TYPEMISMATCH,
                                FSource);
        return remote->Id();
    };
    const TDispatchArgs& args = Args;   // read only: the arguments may be lent
    // A put answers nothing but an error, and so does a call whose answer
    // the caller does not read: it is held, and an error it meets is raised
    // by the next call that waits for an answer. So is a call answered by an
    // object, which the client names itself.
    bool answered = Kind != TDispatchKind::Put && !Unread;
    for (int i = 0; i < args.Count() && !answered; ++i) answered = args.IsByRef(i);
    bool promised = false;
    if (Kind != TDispatchKind::Put && !Unread) {
        promised = std::any_of(FObjectMembers.begin(), FObjectMembers.end(),
                               [&](const String& M) { return SameText(M, Name); });
        for (int i = 0; i < args.Count() && promised; ++i) promised = !args.IsByRef(i);
    }
    const uint64_t promisedId = promised ? kClientIdBit | ++FLastId : 0;
    TWriter w;
    if (promised) {
        w.U8(opInvokeAs);
        w.U64(promisedId);
    } else {
        w.U8(opInvoke);
    }
    w.U64(Id);
    w.U8(static_cast<uint8_t>(Kind));
    w.Text(Name);
    w.U32(static_cast<uint32_t>(args.Count()));
    for (int i = 0; i < args.Count(); ++i) {
        w.U8(args.IsByRef(i) ? 1 : 0);
        w.Value(args[i], idOf);
    }
    w.Value(Value, idOf);
    if (promised) {
        Post(w, (Kind == TDispatchKind::Get ? "Getting " : "Calling ") + Name);
        return Variant(std::make_shared<TRemoteObject>(shared_from_this(), promisedId));
    }
    if (!answered) {
        Post(w, (Kind == TDispatchKind::Put ? "Setting " : "Calling ") + Name);
        return Variant();
    }
    const String reply = Exchange(w);

    auto proxyOf = [this](uint64_t ObjId) -> std::shared_ptr<IDispatchObject> {
        return std::make_shared<TRemoteObject>(shared_from_this(), ObjId);
    };
    try {
        TReader r(reply);
        const uint8_t op = r.U8();
        if (op == opError) {
            const String message = r.Text();
            const String source = r.Text();
            const int32_t code = r.I32();
            throw EOleException(message, code, source);
        }
        if (op != opResult) throw ERemoteMalformed("Malformed message: an unknown answer");
        Variant result = r.Value(proxyOf);
        const uint32_t refs = r.U32();
        for (uint32_t n = 0; n < refs; ++n) {
            const uint32_t index = r.U32();
            Variant v = r.Value(proxyOf);
            if (index >= static_cast<uint32_t>(Args.Count()) || !Args.IsByRef(static_cast<int>(index)))
                throw ERemoteMalformed("Malformed message: an answer for an argument that was not by reference");
            Args[static_cast<int>(index)] = std::move(v);
        }
        r.ExpectEnd();
        return result;
    } catch (const ERemoteMalformed& e) {
        // A reply that cannot be read leaves the stream out of step for good.
        {
            std::lock_guard<std::recursive_mutex> guard(FLock);
            Die();
        }
        throw EOleException(e.Message, RPC_X_BAD_STUB_DATA, FSource);
    }
}

// Every client alive, held by the caller while it works on them.
std::vector<std::shared_ptr<TRemoteClient>> LiveClientList(std::optional<EOleException>* Kept)
{
    std::vector<std::shared_ptr<TRemoteClient>> clients;
    TLiveClients& live = LiveClients();
    std::lock_guard<std::mutex> guard(live.Lock);
    for (const auto& c : live.Clients)
        if (auto client = c.second.lock()) clients.push_back(std::move(client));
    if (Kept) Kept->swap(live.Kept);
    return clients;
}

}  // namespace

void SetRemoteWaitHook(TRemoteWaitHook Hook)
{
    WaitHook() = std::move(Hook);
}

void SettleRemoteCalls()
{
    std::optional<EOleException> kept;
    const std::vector<std::shared_ptr<TRemoteClient>> clients = LiveClientList(&kept);
    // Every client is read, so each is in step after; the oldest error is raised.
    std::exception_ptr first;
    for (const auto& client : clients) {
        try {
            client->Settle();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (kept) throw *kept;
    if (first) std::rethrow_exception(first);
}

void FlushRemoteCalls() noexcept
{
    try {
        for (const auto& client : LiveClientList(nullptr)) client->Flush();
    } catch (...) {
        // Out of memory making the list: the next call sends them.
    }
}

int64_t RemoteWaitCount() { return GWaits; }

Variant RemoteConnect(const String& SocketPath, const String& Source)
{
    const sockaddr_un addr = AddressOf(SocketPath);
    struct stat st;
    if (::lstat(SocketPath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return Variant();
    // A socket in a shared folder could have been put there by anybody.
    if (st.st_uid != ::getuid())
        throw EOleException("The socket \"" + SocketPath + "\" belongs to another user; it is not used.", E_FAIL,
                            Source);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw EOleException(String("Cannot make a socket: ") + std::strerror(errno), E_FAIL, Source);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int e = errno;
        ::close(fd);
        if (e == ECONNREFUSED || e == ENOENT) return Variant();   // left behind by a program that has ended
        throw EOleException("Cannot connect to \"" + SocketPath + "\": " + std::strerror(e), E_FAIL, Source);
    }
    auto client = std::make_shared<TRemoteClient>(fd, Source);
    client->Enlist();
    String reply;
    const String refused = "The program listening on \"" + SocketPath + "\" does not answer as an automation server.";
    if (!client->Greet(reply)) throw EOleException(refused, RPC_S_SERVER_UNAVAILABLE, Source);
    uint64_t rootId = 0;
    try {
        TReader r(reply);
        if (r.U8() != opHello || r.U32() != kMagic || r.U32() != kVersion) throw ERemoteMalformed(refused);
        rootId = r.U64();
        r.Text();
        std::vector<String> objectMembers;
        if (!r.AtEnd()) {
            const uint32_t count = r.U32();
            if (count > kMaxObjectMembers) throw ERemoteMalformed(refused);
            for (uint32_t i = 0; i < count; ++i) objectMembers.push_back(r.Text());
        }
        r.ExpectEnd();
        client->SetObjectMembers(std::move(objectMembers));
    } catch (const ERemoteMalformed&) {
        throw EOleException(refused, RPC_X_BAD_STUB_DATA, Source);
    }
    return Variant(std::make_shared<TRemoteObject>(client, rootId));
}
