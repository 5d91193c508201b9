#include "platform/cadhost/RemoteDispatch.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/cadhost/RemoteSocket.h"
#include "platform/cadhost/RemoteWire.h"
#include "platform/rtl/SysUtils.h"

using namespace remotesocket;
using namespace remotewire;

namespace {
// The longest one connection is served without a turn for the others.
constexpr int64_t kConversationMs = 5;
}

// ---- the server --------------------------------------------------------------------

struct TRemoteServer::TConnection {
    int Fd = -1;
    String In;    // bytes received and not yet handled
    String Out;   // answers made and not yet sent, in the order of their requests
    bool Greeted = false;
    bool Closed = false;
    std::unordered_map<uint64_t, std::shared_ptr<IDispatchObject>> Objects;
    // Ids the client chose for the answer of a call that failed: a request
    // naming one is answered with that call's error until the id is released.
    std::unordered_map<uint64_t, EOleException> Unmade;
};

TRemoteServer::TRemoteServer(std::shared_ptr<IDispatchObject> Root, const String& SocketPath,
                             std::vector<String> ObjectMembers)
    : FRoot(std::move(Root)), FPath(SocketPath), FObjectMembers(std::move(ObjectMembers))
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
    C->Out.clear();
    C->Unmade.clear();
    for (auto it = FConnections.begin(); it != FConnections.end(); ++it)
        if (*it == C) {
            FConnections.erase(it);
            break;
        }
    // Released last: an object's destructor may do anything, even reach the server.
    auto objects = std::move(C->Objects);
    C->Objects.clear();
}

void TRemoteServer::Send(const std::shared_ptr<TConnection>& C, const TWriter& Answer)
{
    if (C->Closed) return;
    Answer.AppendFrameTo(C->Out);
}

void TRemoteServer::SendMade(const std::shared_ptr<TConnection>& C)
{
    if (C->Closed || C->Out.empty()) return;
    String out;
    out.swap(C->Out);
    if (!SendAll(C->Fd, out, kSendTimeoutMs)) Drop(C);
}

void TRemoteServer::SendError(const std::shared_ptr<TConnection>& C, const String& Message, const String& Source,
                              int32_t Code)
{
    TWriter w;
    w.U8(opError);
    w.Text(Message);
    w.Text(Source);
    w.I32(Code);
    Send(C, w);
}

void TRemoteServer::ReadFrom(const std::shared_ptr<TConnection>& C)
{
    bool ended = false;
    bool answered = false;
    const int64_t until = NowMs() + kConversationMs;
    while (!C->Closed && !ended) {
        char chunk[65536];
        // A client that was just answered asks again within microseconds
        // while it works through a command: its next request is waited for
        // a moment here rather than after a sleep in the caller's poll.
        ssize_t n;
        if (answered) {
            n = ReadSoon(C->Fd, chunk, sizeof chunk);
            if (n == kNothingYet) break;
        } else {
            n = ::read(C->Fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        }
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
                SendMade(C);
                Drop(C);
                return;
            }
            if (C->In.size() < 4 + static_cast<size_t>(length)) break;
            const String frame = C->In.substr(4, length);
            C->In.erase(0, 4 + static_cast<size_t>(length));
            Handle(C, frame);
        }
        // The answers of every request that came in one read go in one write:
        // a client that sent them together is woken once, not once for each.
        answered = !C->Out.empty();
        SendMade(C);
        // A read that did not fill the chunk took all there was; unless a
        // client waits for what was just sent, the next poll tells when more
        // comes. However much a client sends, the other connections and the
        // program's own work get their turn after a while.
        if (n > 0 && static_cast<size_t>(n) < sizeof chunk && !answered) break;
        if (NowMs() >= until) break;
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
                SendMade(C);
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
                if (!FObjectMembers.empty()) {
                    w.U32(static_cast<uint32_t>(FObjectMembers.size()));
                    for (const String& name : FObjectMembers) w.Text(name);
                }
                Send(C, w);
            }
            return;
        }
        case opInvoke:
            if (!C->Greeted) throw ERemoteMalformed("Malformed message: a call before the greeting");
            Invoke(C, r, 0);
            return;
        case opInvokeAs: {
            if (!C->Greeted) throw ERemoteMalformed("Malformed message: a call before the greeting");
            const uint64_t id = r.U64();
            // An id in use would let the answer replace another object.
            if (!(id & kClientIdBit) || C->Objects.count(id) || C->Unmade.count(id))
                throw ERemoteMalformed("Malformed message: an object id the client may not choose");
            try {
                Invoke(C, r, id);
            } catch (const ERemoteMalformed& e) {
                C->Unmade.insert_or_assign(id, EOleException(e.Message, RPC_X_BAD_STUB_DATA));
                throw;
            }
            return;
        }
        case opRelease: {
            const uint64_t id = r.U64();
            r.ExpectEnd();
            C->Unmade.erase(id);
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

void TRemoteServer::Invoke(const std::shared_ptr<TConnection>& C, TReader& R, uint64_t AnswerId)
{
    ++FCalls;
    // Answers an error; a call whose answer the client named leaves its id
    // unmade, so that what the client sends on that id fails the same way,
    // naming the call, and never reaches another object.
    String what;
    auto refuse = [&](const String& Message, const String& Source, int32_t Code) {
        if (AnswerId != 0)
            C->Unmade.insert_or_assign(AnswerId, EOleException(what.empty() ? Message : what + ": " + Message, Code, Source));
        SendError(C, Message, Source, Code);
    };
    if (FBusy > 0) {
        refuse("Call was rejected by callee.", FRoot->DispatchSource(), RPC_E_CALL_REJECTED);
        return;
    }
    String source;
    try {
        auto objectOf = [&](uint64_t Id) -> std::shared_ptr<IDispatchObject> {
            auto it = C->Objects.find(Id);
            if (it != C->Objects.end()) return it->second;
            if (auto unmade = C->Unmade.find(Id); unmade != C->Unmade.end()) throw unmade->second;
            throw EOleException("The object invoked has disconnected from its clients.", RPC_E_DISCONNECTED);
        };
        const std::shared_ptr<IDispatchObject> target = objectOf(R.U64());
        source = target->DispatchSource();
        const uint8_t kind = R.U8();
        if (kind > static_cast<uint8_t>(TDispatchKind::Call)) throw ERemoteMalformed("Malformed message: unknown call kind");
        const String name = R.Text();
        if (AnswerId != 0) what = (kind == static_cast<uint8_t>(TDispatchKind::Get) ? "Getting " : "Calling ") + name;
        const uint32_t count = R.U32();
        if (count > kMaxArgs) throw ERemoteMalformed("Malformed message: too many arguments");
        std::vector<Variant> values(count);
        std::vector<bool> byRef(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t flag = R.U8();
            if (flag > 1 || (flag == 1 && AnswerId != 0)) throw ERemoteMalformed("Malformed message: a bad argument flag");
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

        if (AnswerId != 0) {
            const std::shared_ptr<IDispatchObject> made = VarType(result) == varDispatch ? result.AsDispatch() : nullptr;
            if (!made) throw EOleException("'" + name + "' answered no object.", DISP_E_TYPEMISMATCH, source);
            C->Objects[AnswerId] = made;
            TWriter w;
            w.U8(opResult);
            w.Value(Variant(), {});
            w.U32(0);
            Send(C, w);
            return;
        }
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
        Send(C, w);
    } catch (const ERemoteMalformed&) {
        throw;
    } catch (const EOleException& e) {
        refuse(e.Message, e.Source, e.ErrorCode);
    } catch (const Exception& e) {
        refuse(e.Message, source, E_FAIL);
    } catch (const std::exception& e) {
        refuse(e.what(), source, E_FAIL);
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
