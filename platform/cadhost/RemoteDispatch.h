#pragma once
// Remote dispatch: late-bound automation calls between processes over a Unix
// domain socket, so that a program can reach an automation object that lives
// in another program by the same Get/Put/Call by member name.
//
// The server side serves one root object to every client that connects; the
// objects a call hands out travel as ids that the server keeps alive for that
// client until the client releases them or goes away. The client side is a
// proxy IDispatchObject per id that forwards every call and releases its id
// when the last Variant holding it goes. Arguments passed by reference come
// back filled; errors come back as EOleException with their message, source
// and code. When the server is gone every call raises EOleException "The RPC
// server is unavailable." (RPC_S_SERVER_UNAVAILABLE), at once and for good;
// an error the server answered before it went is raised first, once.
//
// The server is single-threaded like the user interface it lives in: Poll
// serves what is ready and returns, and is called from the program's message
// loop. A member that runs a nested message loop (a pick by the user) may
// call Poll again from inside: releases are taken then, and a call from any
// client is answered "Call was rejected by callee." until the first one ends.
// The answers to the requests that came in one read go back in one write.
// The wire format is in RemoteWire.h; the client is RemoteClient.cpp.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ole/Dispatch.h"

namespace remotewire { class TReader; class TWriter; }

// Raised to a caller whose server has gone, and recognised by link-lost handling.
constexpr int32_t RPC_S_SERVER_UNAVAILABLE = static_cast<int32_t>(0x800706BAu);
// A call that came while the server was busy with another one.
constexpr int32_t RPC_E_CALL_REJECTED = static_cast<int32_t>(0x80010001u);
// A request the server could not read.
constexpr int32_t RPC_X_BAD_STUB_DATA = static_cast<int32_t>(0x800706F7u);
// An object id the server does not hold (released, or never given out).
constexpr int32_t RPC_E_DISCONNECTED = static_cast<int32_t>(0x80010108u);

class TRemoteServer {
public:
    // Listens on SocketPath (mode 0600). A stale socket file of this user that
    // nobody listens on is replaced; a live one, or a file that is not a
    // socket, or one of another user, is left alone and EOleException raised.
    // ObjectMembers names the members whose answer is an object, on every
    // object served, unless they fail ("Item" of every collection): a
    // client sends what uses such an answer without waiting for it.
    TRemoteServer(std::shared_ptr<IDispatchObject> Root, const String& SocketPath,
                  std::vector<String> ObjectMembers = {});
    ~TRemoteServer();   // closes every connection and removes the socket file
    TRemoteServer(const TRemoteServer&) = delete;
    TRemoteServer& operator=(const TRemoteServer&) = delete;

    // Accepts new clients and answers every request that has fully arrived,
    // waiting at most TimeoutMs (0: not at all) for something to arrive.
    // Answers the number of requests handled (calls and releases).
    int Poll(int TimeoutMs = 0);
    // Serves calls as they come for up to BudgetMs, as long as the next one
    // follows within GapMs of the last: a client's run of calls is answered
    // without waiting for the next turn of the message loop. Answers the
    // number of calls served.
    int ServeBurst(int GapMs, int BudgetMs);

    // The listening socket and every open connection: when one is readable,
    // Poll has something to do. A message loop waits on them.
    std::vector<int> Descriptors() const;

    const String& SocketPath() const { return FPath; }
    int ConnectionCount() const;
    // Objects the server keeps alive for its clients, the roots included.
    int ObjectCount() const;
    // Calls answered so far, over every connection.
    int CallCount() const { return FCalls; }
    // True while a call is being answered (a nested loop runs inside it).
    bool Busy() const { return FBusy > 0; }
    // True when the client whose call is being answered has gone away meanwhile:
    // a pick that waits for the user can give up.
    bool CallerGone() const;

    struct TConnection;

private:
    void Accept();
    void ReadFrom(const std::shared_ptr<TConnection>& C);
    void Handle(const std::shared_ptr<TConnection>& C, const String& Frame);
    // AnswerId: the id the client chose for the object answered, 0 for none.
    void Invoke(const std::shared_ptr<TConnection>& C, remotewire::TReader& R, uint64_t AnswerId);
    // Adds an answer to those the connection is owed; SendMade sends them.
    void Send(const std::shared_ptr<TConnection>& C, const remotewire::TWriter& Answer);
    void SendMade(const std::shared_ptr<TConnection>& C);
    void SendError(const std::shared_ptr<TConnection>& C, const String& Message, const String& Source, int32_t Code);
    void Drop(const std::shared_ptr<TConnection>& C);
    int Serve(int TimeoutMs);

    std::shared_ptr<IDispatchObject> FRoot;
    String FPath;
    std::vector<String> FObjectMembers;
    int FListen = -1;
    std::vector<std::shared_ptr<TConnection>> FConnections;
    std::vector<std::shared_ptr<TConnection>> FCallers;   // whose calls are being answered, innermost last
    uint64_t FNextId = 1;
    int FBusy = 0;
    int FCalls = 0;    // calls answered so far
    int FFrames = 0;   // requests of every kind handled so far
};

// While a call waits for its answer (the drawing program waiting for the user
// to pick), the calling program's own windows must still be painted: the hook
// runs between short waits, on the calling thread, until the answer starts to
// arrive. A call the hook makes to the same server is rejected ("Call was
// rejected by callee."), and objects it lets go are released after the answer.
// What the hook raises is raised to the caller once the answer has been read,
// so the connection stays in step. An empty hook waits without a break.
using TRemoteWaitHook = std::function<void()>;
void SetRemoteWaitHook(TRemoteWaitHook Hook);

// A request whose answer the caller does not read (a put, a call made by
// Variant::Perform, a release) does not wait for its answer: it is held and
// goes with the next request that waits for one, in the same write, and an
// error it meets is raised by that call, its message naming the request
// ("Setting Color: ...", "Calling Delete: ..."). So does a call to a member
// the server names as answered by an object (ObjectMembers above): the caller
// gets that object at once, and should the call fail, every use of the
// object fails with its error too. Where the caller would
// learn of it no later (a command has ended), this sends what every
// connection holds, reads the answers still owed and raises the first error
// among them, or among those owed to a connection let go since. Nothing is
// sent when nothing is held or owed.
void SettleRemoteCalls();

// Sends what every connection holds without reading any answer: called
// before the calling thread sleeps until a person does something, so that
// the drawing shows every change made so far. Never waits for a connection
// busy on another thread and never raises; a failure is raised by the next
// call on that connection.
void FlushRemoteCalls() noexcept;

// How many times the clients of this process have waited for answers: the
// round trips their calls cost, for benchmarks.
int64_t RemoteWaitCount();

// Connects to the server on SocketPath and answers a proxy of its root
// object. Answers an empty Variant when nothing listens there (no socket file,
// or a stale one); raises EOleException when something answers that is not a
// remote dispatch server of this version, or when the socket belongs to
// another user. Source names the server in the errors the proxies raise.
Variant RemoteConnect(const String& SocketPath, const String& Source);
