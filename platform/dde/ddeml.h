// Conversations between programs of one user, in the manner of the
// Windows DDE management library, over local sockets (frames.h, folder.h,
// local_socket.h).
//
// An Instance is one participant with one call-back.  As a server it
// publishes service names; a client's connect, execute, poke, request and
// advise reach the call-back as transactions, whose answer goes back to
// the client.  As a client it opens conversations and runs transactions
// on them, either synchronously (waiting up to a time-out) or
// asynchronously (the completion reaches the call-back later as
// XactComplete, with the transaction's user value kept until then).
//
// Rules the callers rely on:
//  - Texts at this interface (names, items, data) are code page 1252; the
//    wire carries UTF-8, a text with its NUL.  Names compare without case.
//  - Everything runs on the one thread of the message loop: sockets are
//    served by the event source (event_source.h).  A synchronous
//    transaction or a connect waits by repeating the wait step, which by
//    default watches only its own socket; the windowing program installs
//    one that keeps its message loop running, so its own server still
//    answers meanwhile.
//  - An instance never connects to itself (self-connections fail); two
//    instances of one process may talk.
//  - Only this user's processes take part: the folder rules of folder.h
//    and the peer checks of local_socket.h.  A broken frame (frames.h)
//    ends the conversation as a disconnect does.
//  - The call-back may start transactions, disconnect and connect; a
//    conversation ended inside it is gone when it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::dde {

// The transaction types, with their Windows values.
enum class Xtyp : uint16_t {
  AdvData = 0x4010,        // advised data reached a client
  AdvReq = 0x2022,         // the server is asked for advised data
  AdvStart = 0x1030,       // a client asks to be advised of an item
  AdvStop = 0x8040,
  Execute = 0x4050,
  Connect = 0x1062,        // a client asks for a topic of a service
  ConnectConfirm = 0x8072, // the conversation the server accepted exists
  XactComplete = 0x8080,   // an asynchronous transaction ended
  Poke = 0x4090,
  Register = 0x80A2,       // another process published a service
  Request = 0x20B0,
  Disconnect = 0x80C2,     // the partner ended the conversation
  WildConnect = 0x20E2,    // which service and topic pairs are served
};

// The last errors, with their Windows values.
enum class DdeError : uint16_t {
  None = 0,
  AdvAckTimeout = 0x4000,
  DataAckTimeout = 0x4002,
  DllNotInitialized = 0x4003,
  ExecAckTimeout = 0x4005,
  InvalidParameter = 0x4006,
  NotProcessed = 0x4009,
  NoConvEstablished = 0x400A,
  PokeAckTimeout = 0x400B,
  ServerDied = 0x400E,
  SysError = 0x400F,
};

// Acknowledgement bits of an execute, poke or advise answer.
constexpr uint16_t kAckBit = 0x8000;
constexpr uint16_t kBusyBit = 0x4000;

// A conversation; 0 is none.  Unique within the process.
using Conv = uint32_t;

struct NamePair {
  std::string service;
  std::string topic;
};

// What the call-back is told.
struct Transaction {
  Xtyp type = Xtyp::Connect;
  Conv conv = 0;
  std::string service;  // Connect, WildConnect (empty: any), Register
  std::string topic;    // the conversation's (WildConnect: empty for any)
  std::string item;
  std::optional<std::string> data;  // Execute, Poke, AdvData, XactComplete
  uint32_t id = 0;                  // XactComplete
  uint16_t flags = 0;               // XactComplete: the acknowledgement word
};

// What the call-back answers: `accept` for Connect and AdvStart; the
// acknowledgement bits for Execute and Poke (0: not processed); the data
// for Request and AdvReq (none: no data); the pairs for WildConnect.
struct Answer {
  bool accept = false;
  uint16_t flags = 0;
  std::optional<std::string> data;
  std::vector<NamePair> pairs;
};

using Callback = std::function<Answer(const Transaction&)>;

// The end of a synchronous transaction.
struct Result {
  bool ok = false;
  uint16_t flags = 0;               // Execute, Poke, AdvStart
  std::optional<std::string> data;  // Request
};

struct Link;

class Instance {
 public:
  explicit Instance(Callback callback);
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Publishes a service of this process; false when the folder is not
  // safe to use or the socket cannot be made.
  bool register_service(std::string_view service);
  void unregister_service(std::string_view service);
  // Tells the call-back (Register) of services other processes publish.
  bool watch_registrations();

  // The first process offering `service` (in process-id order) that
  // accepts `topic`; 0 when none.
  Conv connect(std::string_view service, std::string_view topic);
  // Every process offering `service` that accepts `topic`.
  std::vector<Conv> connect_list(std::string_view service, std::string_view topic);
  // The pairs the servers of `service` (every service when empty) offer
  // for `topic` (any when empty), each pair once.
  std::vector<NamePair> wild_connect(std::string_view service, std::string_view topic);
  bool disconnect(Conv conv);
  bool connected(Conv conv) const;
  std::string topic_of(Conv conv) const;

  // Execute (data), Poke (item, data), Request (item), AdvStart and
  // AdvStop (item).  Waits up to `timeout_ms` (more than 0); on a
  // time-out the last error is the type's time-out error.
  Result transact(Conv conv, Xtyp type, std::string_view item,
                  std::optional<std::string_view> data, int timeout_ms);
  // The same without waiting; answers the transaction id, 0 on failure.
  uint32_t transact_async(Conv conv, Xtyp type, std::string_view item,
                          std::optional<std::string_view> data);
  // A value kept with a pending asynchronous transaction.
  bool set_user_value(Conv conv, uint32_t id, uintptr_t value);
  uintptr_t user_value(Conv conv, uint32_t id) const;

  // Sends the item's data (the call-back's AdvReq answer) to every
  // conversation on `topic` advised of `item`.
  bool post_advise(std::string_view topic, std::string_view item);

  // Waits up to `timeout_ms` for traffic on this instance's sockets and
  // serves it (a program without a message loop of its own).
  void serve(int timeout_ms);

  // The last error, cleared by asking.
  DdeError last_error();

  // For the module: the state behind the instance.
  struct State;

 private:
  std::unique_ptr<State> state_;
};

// How a synchronous wait spends time: wait up to `timeout_ms` for
// something to happen, serving `own_socket` at least.
using WaitStep = void (*)(int own_socket, int timeout_ms);
void set_wait_step(WaitStep step);
// The default: polls and serves only `own_socket`.
void wait_on_own_socket(int own_socket, int timeout_ms);
// Serves every socket of the event source for up to `timeout_ms`.
void wait_on_event_source(int own_socket, int timeout_ms);

}  // namespace win::dde
