#include "platform/cadhost/RemoteDispatch.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/cadhost/RemoteWire.h"
#include "platform/rtl/SysUtils.h"

using namespace remotewire;

namespace {

// How long one side waits for the other to take an answer, and for a server
// to answer the greeting: a peer that stops reading is dropped, not waited for.
constexpr int kSendTimeoutMs = 10000;
constexpr int kHelloTimeoutMs = 10000;
// How often a waiting call runs the wait hook: often enough that an uncovered
// window is painted before a person notices it stayed empty.
constexpr int kWaitSliceMs = 25;
// The most posted requests whose answers a client leaves unread: their
// answers (15 bytes each) stay well inside a socket's buffer.
constexpr size_t kMaxOwed = 256;

TRemoteWaitHook& WaitHook()
{
    static TRemoteWaitHook hook;
    return hook;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sockaddr_un AddressOf(const String& Path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (Path.empty() || Path.size() >= sizeof a.sun_path)
        throw EOleException("The socket path \"" + Path + "\" is empty or too long.", E_INVALIDARG);
    std::memcpy(a.sun_path, Path.data(), Path.size());
    return a;
}

// Writes every byte, waiting for room at most TimeoutMs in all; false when
// the peer has gone or does not take the bytes in time.
bool SendAll(int Fd, const String& Bytes, int TimeoutMs)
{
    const int64_t deadline = NowMs() + TimeoutMs;
    size_t done = 0;
    while (done < Bytes.size()) {
        const ssize_t n = ::send(Fd, Bytes.data() + done, Bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int64_t left = deadline - NowMs();
            if (left <= 0) return false;
            pollfd p{Fd, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(left));
            continue;
        }
        return false;
    }
    return true;
}

// Reads exactly Count bytes; TimeoutMs < 0 waits as long as it takes (a call
// may wait for the user). False on end of stream, error or time-out.
bool ReadExact(int Fd, char* Buffer, size_t Count, int TimeoutMs)
{
    const int64_t deadline = TimeoutMs < 0 ? 0 : NowMs() + TimeoutMs;
    size_t done = 0;
    while (done < Count) {
        if (TimeoutMs >= 0) {
            const int64_t left = deadline - NowMs();
            if (left <= 0) return false;
            pollfd p{Fd, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
        }
        const ssize_t n = ::read(Fd, Buffer + done, Count - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return false;
    }
    return true;
}

// One whole frame's payload; false when the stream ended or lied about a length.
bool ReadFrame(int Fd, String& Payload, int TimeoutMs)
{
    char header[4];
    if (!ReadExact(Fd, header, 4, TimeoutMs)) return false;
    const uint32_t length = FrameLength(header);
    if (length > kMaxFrame) return false;
    Payload.assign(length, '\0');
    return length == 0 || ReadExact(Fd, Payload.data(), length, TimeoutMs);
}

}  // namespace

// ---- the server --------------------------------------------------------------------

struct TRemoteServer::TConnection {
    int Fd = -1;
    String In;   // bytes received and not yet handled
    bool Greeted = false;
    bool Closed = false;
    std::unordered_map<uint64_t, std::shared_ptr<IDispatchObject>> Objects;
};

TRemoteServer::TRemoteServer(std::shared_ptr<IDispatchObject> Root, const String& SocketPath)
    : FRoot(std::move(Root)), FPath(SocketPath)
{
    const sockaddr_un addr = AddressOf(FPath);
    struct stat st;
    if (::lstat(FPath.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            throw EOleException("\"" + FPath + "\" exists and is not a socket; it is left as it is.", E_FAIL);
        if (st.st_uid != ::getuid())
            throw EOleException("The socket \"" + FPath + "\" belongs to another user.", E_FAIL);
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool live = probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        if (probe >= 0) ::close(probe);
        if (live) throw EOleException("Another program already listens on \"" + FPath + "\".", E_FAIL);
        ::unlink(FPath.c_str());   // left behind by a program that ended without cleaning up
    }
    FListen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FListen < 0) throw EOleException(String("Cannot make a socket: ") + std::strerror(errno), E_FAIL);
    // Only this user may connect: the socket is made private from its first moment.
    const mode_t old = ::umask(0177);
    const int bound = ::bind(FListen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    const int bindErrno = errno;
    ::umask(old);
    if (bound != 0 || ::chmod(FPath.c_str(), 0600) != 0 || ::listen(FListen, 16) != 0) {
        const int e = bound != 0 ? bindErrno : errno;
        ::close(FListen);
        if (bound == 0) ::unlink(FPath.c_str());
        throw EOleException("Cannot listen on \"" + FPath + "\": " + std::strerror(e), E_FAIL);
    }
}

TRemoteServer::~TRemoteServer()
{
    for (auto& c : std::vector<std::shared_ptr<TConnection>>(FConnections)) Drop(c);
    if (FListen >= 0) {
        ::close(FListen);
        ::unlink(FPath.c_str());
    }
}

int TRemoteServer::ConnectionCount() const { return static_cast<int>(FConnections.size()); }

std::vector<int> TRemoteServer::Descriptors() const
{
    std::vector<int> fds;
    if (FListen >= 0) fds.push_back(FListen);
    for (const auto& c : FConnections)
        if (!c->Closed && c->Fd >= 0) fds.push_back(c->Fd);
    return fds;
}

int TRemoteServer::ObjectCount() const
{
    int n = 0;
    for (const auto& c : FConnections) n += static_cast<int>(c->Objects.size());
    return n;
}

bool TRemoteServer::CallerGone() const { return !FCallers.empty() && FCallers.back()->Closed; }

void TRemoteServer::Accept()
{
    for (;;) {
        const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The socket file is private already; a peer of another user is refused all the same.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto c = std::make_shared<TConnection>();
        c->Fd = fd;
        FConnections.push_back(std::move(c));
    }
}

void TRemoteServer::Drop(const std::shared_ptr<TConnection>& C)
{
    if (C->Closed) return;
    C->Closed = true;
    ::close(C->Fd);
    C->Fd = -1;
    C->In.clear();
    for (auto it = FConnections.begin(); it != FConnections.end(); ++it)
        if (*it == C) {
            FConnections.erase(it);
            break;
        }
    // Released last: an object's destructor may do anything, even reach the server.
    auto objects = std::move(C->Objects);
    C->Objects.clear();
}

void TRemoteServer::Send(const std::shared_ptr<TConnection>& C, const String& Frame)
{
    if (C->Closed) return;
    if (!SendAll(C->Fd, Frame, kSendTimeoutMs)) Drop(C);
}

void TRemoteServer::SendError(const std::shared_ptr<TConnection>& C, const String& Message, const String& Source,
                              int32_t Code)
{
    TWriter w;
    w.U8(opError);
    w.Text(Message);
    w.Text(Source);
    w.I32(Code);
    Send(C, w.Frame());
}

void TRemoteServer::ReadFrom(const std::shared_ptr<TConnection>& C)
{
    bool ended = false;
    while (!C->Closed && !ended) {
        char chunk[65536];
        const ssize_t n = ::read(C->Fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            ended = true;
        } else {
            C->In.append(chunk, static_cast<size_t>(n));
        }
        while (!C->Closed && C->In.size() >= 4) {
            const uint32_t length = FrameLength(C->In.data());
            if (length > kMaxFrame) {
                // The stream cannot be followed past a frame that is not read.
                SendError(C, "Malformed message: a frame of " + IntToStr(length) + " bytes is over the limit.", "",
                          RPC_X_BAD_STUB_DATA);
                Drop(C);
                return;
            }
            if (C->In.size() < 4 + static_cast<size_t>(length)) break;
            const String frame = C->In.substr(4, length);
            C->In.erase(0, 4 + static_cast<size_t>(length));
            Handle(C, frame);
        }
    }
    if (ended) Drop(C);
}

void TRemoteServer::Handle(const std::shared_ptr<TConnection>& C, const String& Frame)
{
    ++FFrames;
    TReader r(Frame);
    try {
        const uint8_t op = r.U8();
        switch (op) {
        case opHello: {
            const uint32_t magic = r.U32(), version = r.U32();
            r.ExpectEnd();
            if (magic != kMagic || version != kVersion) {
                SendError(C, "Unsupported protocol version.", FRoot->DispatchSource(), RPC_X_BAD_STUB_DATA);
                Drop(C);
                return;
            }
            if (!C->Greeted) {
                C->Greeted = true;
                const uint64_t id = FNextId++;
                C->Objects[id] = FRoot;
                TWriter w;
                w.U8(opHello);
                w.U32(kMagic);
                w.U32(kVersion);
                w.U64(id);
                w.Text(FRoot->DispatchSource());
                Send(C, w.Frame());
            }
            return;
        }
        case opInvoke:
            if (!C->Greeted) throw ERemoteMalformed("Malformed message: a call before the greeting");
            Invoke(C, r);
            return;
        case opRelease: {
            const uint64_t id = r.U64();
            r.ExpectEnd();
            auto it = C->Objects.find(id);
            if (it == C->Objects.end()) return;
            std::shared_ptr<IDispatchObject> released = std::move(it->second);
            C->Objects.erase(it);
            return;
        }
        default:
            throw ERemoteMalformed("Malformed message: unknown request " + IntToStr(op));
        }
    } catch (const ERemoteMalformed& e) {
        SendError(C, e.Message, "", RPC_X_BAD_STUB_DATA);
    }
}

void TRemoteServer::Invoke(const std::shared_ptr<TConnection>& C, TReader& R)
{
    ++FCalls;
    if (FBusy > 0) {
        SendError(C, "Call was rejected by callee.", FRoot->DispatchSource(), RPC_E_CALL_REJECTED);
        return;
    }
    String source;
    try {
        auto objectOf = [&](uint64_t Id) -> std::shared_ptr<IDispatchObject> {
            auto it = C->Objects.find(Id);
            if (it == C->Objects.end())
                throw EOleException("The object invoked has disconnected from its clients.", RPC_E_DISCONNECTED);
            return it->second;
        };
        const std::shared_ptr<IDispatchObject> target = objectOf(R.U64());
        source = target->DispatchSource();
        const uint8_t kind = R.U8();
        if (kind > static_cast<uint8_t>(TDispatchKind::Call)) throw ERemoteMalformed("Malformed message: unknown call kind");
        const String name = R.Text();
        const uint32_t count = R.U32();
        if (count > kMaxArgs) throw ERemoteMalformed("Malformed message: too many arguments");
        std::vector<Variant> values(count);
        std::vector<bool> byRef(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t flag = R.U8();
            if (flag > 1) throw ERemoteMalformed("Malformed message: a bad argument flag");
            byRef[i] = flag != 0;
            values[i] = R.Value(objectOf);
        }
        const Variant value = R.Value(objectOf);
        R.ExpectEnd();
        std::vector<Variant> args(count);
        for (uint32_t i = 0; i < count; ++i) args[i] = byRef[i] ? VarByRef(values[i]) : values[i];

        Variant result;
        ++FBusy;
        FCallers.push_back(C);
        try {
            result = DispatchInvoke(*target, name, static_cast<TDispatchKind>(kind), args, value);
        } catch (...) {
            --FBusy;
            FCallers.pop_back();
            throw;
        }
        --FBusy;
        FCallers.pop_back();
        if (C->Closed) return;   // the caller went away meanwhile

        auto idOf = [&](const std::shared_ptr<IDispatchObject>& Obj) {
            const uint64_t id = FNextId++;
            C->Objects[id] = Obj;
            return id;
        };
        TWriter w;
        w.U8(opResult);
        w.Value(result, idOf);
        uint32_t refs = 0;
        for (bool b : byRef) refs += b ? 1 : 0;
        w.U32(refs);
        for (uint32_t i = 0; i < count; ++i)
            if (byRef[i]) {
                w.U32(i);
                w.Value(values[i], idOf);
            }
        const String frame = w.Frame();
        Send(C, frame);
    } catch (const ERemoteMalformed&) {
        throw;
    } catch (const EOleException& e) {
        SendError(C, e.Message, e.Source, e.ErrorCode);
    } catch (const Exception& e) {
        SendError(C, e.Message, source, E_FAIL);
    } catch (const std::exception& e) {
        SendError(C, e.what(), source, E_FAIL);
    }
}

int TRemoteServer::Serve(int TimeoutMs)
{
    std::vector<pollfd> fds;
    fds.push_back({FListen, POLLIN, 0});
    const std::vector<std::shared_ptr<TConnection>> connections = FConnections;
    for (const auto& c : connections) fds.push_back({c->Fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), TimeoutMs) <= 0) return 0;
    const int before = FFrames;
    if (fds[0].revents & POLLIN) Accept();
    for (size_t i = 0; i < connections.size(); ++i) {
        if (!fds[i + 1].revents || connections[i]->Closed) continue;
        ReadFrom(connections[i]);
    }
    return FFrames - before;
}

int TRemoteServer::Poll(int TimeoutMs) { return Serve(TimeoutMs); }

int TRemoteServer::ServeBurst(int GapMs, int BudgetMs)
{
    const int64_t end = NowMs() + BudgetMs;
    const int before = FCalls;
    if (Serve(0) == 0) return 0;
    // A release alone between two calls keeps the run going too.
    int frames = FFrames;
    while (NowMs() < end) {
        Serve(GapMs);
        if (FFrames == frames) break;
        frames = FFrames;
    }
    return FCalls - before;
}

// ---- the client ----------------------------------------------------------------------

namespace {

class TRemoteClient;

// Every client alive, so that the answers owed to each can be read when a
// command ends; and the first error among the answers a client let go of
// still owed, until that is raised.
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

class TRemoteClient : public std::enable_shared_from_this<TRemoteClient> {
public:
    TRemoteClient(int Fd, String Source) : FFd(Fd), FSource(std::move(Source)) {}
    ~TRemoteClient();

    // Makes the client one of those a settle reaches.
    void Enlist();
    const String& Source() const { return FSource; }
    Variant Invoke(uint64_t Id, const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value);
    void Release(uint64_t Id) noexcept;
    // Reads the answers owed to posted requests and raises the first error
    // among them; nothing to do (and nothing sent) when none is owed.
    void Settle();

private:
    // Sends a request and answers the reply's bytes; raises when the server is
    // gone, and raises the first error of the puts sent before it unanswered.
    String Exchange(const String& Frame);
    // Sends a request whose answer nobody reads next (a property put): its
    // answer is read, and its error raised, by the next exchange.
    void Post(const String& Frame);
    // Reads the answers owed to posted requests (before the reply of the
    // request sent last) and keeps the first error among them.
    bool ReadOwed(std::exception_ptr& HookRaised, std::optional<EOleException>& Failed);
    // Reads every owed answer now and raises what they, or the wait hook
    // meanwhile, raised.
    void ReadOwedNow();
    void Die()
    {
        if (FFd >= 0) ::close(FFd);
        FFd = -1;
        FOwed = 0;
    }
    [[noreturn]] void Lost() const
    {
        throw EOleException("The RPC server is unavailable.", RPC_S_SERVER_UNAVAILABLE, FSource);
    }

    // Waits for the next answer to start, running the wait hook between
    // slices, then reads it whole. False when the server went away. What the
    // hook raises is kept in HookRaised, and the hook is not run again.
    bool AwaitReply(String& Reply, std::exception_ptr& HookRaised);
    void SendPendingReleases();

    // Recursive: the wait hook may let go of a proxy of this client while a
    // call waits, and that release must not block on the waiting call.
    std::recursive_mutex FLock;
    int FFd;
    String FSource;
    bool FWaiting = false;                  // the wait hook runs inside a call
    std::vector<uint64_t> FPendingReleases;   // let go meanwhile, sent after the reply
    size_t FOwed = 0;                       // answers of posted requests not read yet
};

class TRemoteObject : public IDispatchObject {
public:
    TRemoteObject(std::shared_ptr<TRemoteClient> Client, uint64_t Id) : FClient(std::move(Client)), FId(Id) {}
    ~TRemoteObject() override { FClient->Release(FId); }

    Variant Invoke(const String& Name, TDispatchKind Kind, TDispatchArgs& Args, const Variant& Value) override
    {
        return FClient->Invoke(FId, Name, Kind, Args, Value);
    }
    String DispatchSource() const override { return FClient->Source(); }

    const TRemoteClient* Client() const { return FClient.get(); }
    uint64_t Id() const { return FId; }

private:
    std::shared_ptr<TRemoteClient> FClient;
    uint64_t FId;
};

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

String TRemoteClient::Exchange(const String& Frame)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    // One request at a time travels on the connection: a call made while
    // another waits (from the wait hook) would take the other's answer.
    if (FWaiting) throw EOleException("Call was rejected by callee.", RPC_E_CALL_REJECTED, FSource);
    if (FFd < 0) Lost();
    String reply;
    std::exception_ptr hookRaised;
    std::optional<EOleException> failed;
    // The request goes before the owed answers are read: the server takes
    // requests in order, so it works on this one while they are read.
    if (!SendAll(FFd, Frame, kSendTimeoutMs) || !ReadOwed(hookRaised, failed)) {
        Die();
        Lost();
    }
    if (FFd < 0) throw *failed;   // an owed answer could not be read
    if (!AwaitReply(reply, hookRaised)) {
        Die();
        Lost();
    }
    SendPendingReleases();
    if (hookRaised) std::rethrow_exception(hookRaised);
    if (failed) throw *failed;
    return reply;
}

TRemoteClient::~TRemoteClient()
{
    // The link is let go: what the puts sent last answered is read still, so
    // that an error among them is raised by the next settle, not lost.
    std::optional<EOleException> failed;
    for (; FFd >= 0 && FOwed > 0; --FOwed) {
        String reply;
        if (!ReadFrame(FFd, reply, kSendTimeoutMs)) break;
        try {
            std::optional<EOleException> error = ErrorIn(reply);
            if (error && !failed) failed = std::move(error);
        } catch (...) {
            break;   // an answer that cannot be read ends the reading
        }
    }
    if (FFd >= 0) ::close(FFd);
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
    if (FWaiting || FOwed == 0) return;
    ReadOwedNow();
}

void TRemoteClient::ReadOwedNow()
{
    std::exception_ptr hookRaised;
    std::optional<EOleException> failed;
    if (!ReadOwed(hookRaised, failed)) {
        Die();
        Lost();
    }
    if (FFd < 0) throw *failed;
    SendPendingReleases();
    if (hookRaised) std::rethrow_exception(hookRaised);
    if (failed) throw *failed;
}

void TRemoteClient::Post(const String& Frame)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (FWaiting) throw EOleException("Call was rejected by callee.", RPC_E_CALL_REJECTED, FSource);
    if (FFd < 0) Lost();
    // Answers waiting unread fill the socket's buffer, and a server that
    // cannot hand over an answer gives up on the client: read them in time.
    if (FOwed >= kMaxOwed) ReadOwedNow();
    if (!SendAll(FFd, Frame, kSendTimeoutMs)) {
        Die();
        Lost();
    }
    ++FOwed;
}

bool TRemoteClient::ReadOwed(std::exception_ptr& HookRaised, std::optional<EOleException>& Failed)
{
    for (; FOwed > 0; --FOwed) {
        String reply;
        if (!AwaitReply(reply, HookRaised)) return false;
        try {
            std::optional<EOleException> error = ErrorIn(reply);
            if (error && !Failed) Failed = std::move(error);
        } catch (const ERemoteMalformed& e) {
            // The stream cannot be followed past an answer that is not read.
            Die();
            Failed = EOleException(e.Message, RPC_X_BAD_STUB_DATA, FSource);
            return true;
        }
    }
    return true;
}

bool TRemoteClient::AwaitReply(String& Reply, std::exception_ptr& HookRaised)
{
    if (FFd < 0) return false;
    const TRemoteWaitHook hook = WaitHook();
    if (!hook) return ReadFrame(FFd, Reply, -1);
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
    return ReadFrame(FFd, Reply, -1);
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
    if (FWaiting) {
        FPendingReleases.push_back(Id);
        return;
    }
    TWriter w;
    w.U8(opRelease);
    w.U64(Id);
    if (!SendAll(FFd, w.Frame(), kSendTimeoutMs)) Die();
}

Variant TRemoteClient::Invoke(uint64_t Id, const String& Name, TDispatchKind Kind, TDispatchArgs& Args,
                              const Variant& Value)
{
    auto idOf = [this](const std::shared_ptr<IDispatchObject>& Obj) -> uint64_t {
        auto* remote = dynamic_cast<TRemoteObject*>(Obj.get());
        if (!remote || remote->Client() != this)
            throw EOleException("An object of this program cannot be passed to another program.", DISP_E_TYPEMISMATCH,
                                FSource);
        return remote->Id();
    };
    TWriter w;
    w.U8(opInvoke);
    w.U64(Id);
    w.U8(static_cast<uint8_t>(Kind));
    w.Text(Name);
    w.U32(static_cast<uint32_t>(Args.Count()));
    for (int i = 0; i < Args.Count(); ++i) {
        w.U8(Args.IsByRef(i) ? 1 : 0);
        w.Value(Args[i], idOf);
    }
    w.Value(Value, idOf);
    // A put answers nothing but an error: it goes without waiting, and an
    // error it meets is raised by the next call that waits for an answer.
    bool answered = Kind != TDispatchKind::Put;
    for (int i = 0; i < Args.Count() && !answered; ++i) answered = Args.IsByRef(i);
    if (!answered) {
        Post(w.Frame());
        return Variant();
    }
    const String reply = Exchange(w.Frame());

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

}  // namespace

void SetRemoteWaitHook(TRemoteWaitHook Hook)
{
    WaitHook() = std::move(Hook);
}

void SettleRemoteCalls()
{
    std::vector<std::shared_ptr<TRemoteClient>> clients;
    std::optional<EOleException> kept;
    {
        TLiveClients& live = LiveClients();
        std::lock_guard<std::mutex> guard(live.Lock);
        for (const auto& c : live.Clients)
            if (auto client = c.second.lock()) clients.push_back(std::move(client));
        kept.swap(live.Kept);
    }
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
    TWriter hello;
    hello.U8(opHello);
    hello.U32(kMagic);
    hello.U32(kVersion);
    String reply;
    const String refused = "The program listening on \"" + SocketPath + "\" does not answer as an automation server.";
    if (!SendAll(fd, hello.Frame(), kSendTimeoutMs) || !ReadFrame(fd, reply, kHelloTimeoutMs))
        throw EOleException(refused, RPC_S_SERVER_UNAVAILABLE, Source);
    uint64_t rootId = 0;
    try {
        TReader r(reply);
        if (r.U8() != opHello || r.U32() != kMagic || r.U32() != kVersion) throw ERemoteMalformed(refused);
        rootId = r.U64();
        r.Text();
        r.ExpectEnd();
    } catch (const ERemoteMalformed&) {
        throw EOleException(refused, RPC_X_BAD_STUB_DATA, Source);
    }
    return Variant(std::make_shared<TRemoteObject>(client, rootId));
}
