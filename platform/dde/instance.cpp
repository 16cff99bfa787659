/*
 * Turns socket events into call-back transactions and runs a client's transactions, with one Link
 * per socket whose role decides how its frames are read. on_socket() finds the link by descriptor
 * and dispatches; a synchronous call sends a frame and repeats the wait step until that dispatch
 * has changed the link or marked its Pending done. Links can therefore end while callers further
 * up the stack still hold references to them. end_link() closes the socket and parks the object in
 * `ended`, and tidy() frees it at depth 0. An fd below 0 marks an ended link and must be checked
 * after anything that may reach the call-back.
 */
#include "platform/dde/ddeml.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/dde/folder.h"
#include "platform/dde/link.h"
#include "platform/dde/local_socket.h"
#include "platform/dde/wire_text.h"
#include "platform/event_source.h"
#include "platform/name_compare.h"

namespace win::dde {

namespace {

// Counts for each process tried, not for the whole call: three silent partners can hold connect()
// for about 9 seconds.
constexpr int kConnectTimeoutMs = 3000;
constexpr int kWriteTimeoutMs = 5000;
// Chunks read per event, so that one flooding peer cannot hold the loop.
constexpr int kChunksPerEvent = 16;

// Lives as long as the process: an instance held by a static of a layer
// above, made before the first link, ends its links during exit, after
// the statics made later are gone.
std::map<int, Link*>& live_links() {
  static auto& links = *new std::map<int, Link*>;
  return links;
}

Conv next_conv = 1;
WaitStep wait_step = wait_on_own_socket;

// Marks the instance as in use for a scope, and nests. A call-back reached from on_socket() runs
// at depth 1, a transact() inside it waits at depth 2, and the answer is served at depth 3; ended
// links stay allocated until the outermost scope is left.
class Busy {
 public:
  explicit Busy(Instance::State& s) : s_(s) { ++s_.depth; }
  ~Busy() { --s_.depth; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  Instance::State& s_;
};

void tidy(Instance::State& s) {
  if (s.depth == 0) s.ended.clear();
}

void on_socket(int fd, uint32_t event_word);

// Takes over the descriptor, which end_link() closes. The reference stays valid while `links`
// grows, because the vector holds pointers and the Link itself does not move.
Link& add_link(Instance::State& s, int fd, Role role) {
  auto link = std::make_unique<Link>();
  link->fd = fd;
  link->role = role;
  link->owner = &s;
  Link& ref = *link;
  s.links.push_back(std::move(link));
  // Entered in the map before the socket is selected, since on_socket() drops events for
  // descriptors it cannot find there.
  live_links()[fd] = &ref;
  event_source().select(fd, role == Role::Listener ? kFdAccept : kFdRead | kFdClose, on_socket);
  return ref;
}

void end_link(Link& link) {
  if (link.fd < 0) return;
  // The event source and the map forget the descriptor before close(), since the system may give
  // the same number to the next socket.
  event_source().select(link.fd, 0, nullptr);
  live_links().erase(link.fd);
  close(link.fd);
  link.fd = -1;
  if (link.role == Role::Listener) unlink(link.path.c_str());
  Instance::State& s = *link.owner;
  auto it = std::find_if(s.links.begin(), s.links.end(),
                         [&](const std::unique_ptr<Link>& l) { return l.get() == &link; });
  if (it == s.links.end()) return;
  // Moved, not destroyed, because callers up the stack may still read the link. The erase shifts
  // `links`, so a loop over it that ends links needs care with its positions.
  s.ended.push_back(std::move(*it));
  s.links.erase(it);
}

// Without a call-back the default Answer stands: not accepted, not processed, no data and no
// pairs.
Answer call(Instance::State& s, const Transaction& t) {
  if (!s.callback) return {};
  return s.callback(t);
}

// False covers an ended link, a frame over the size limits and a failed write alike. Because an
// ended link is refused here, the serving functions can answer after a call-back that has closed
// the conversation.
bool send(Link& link, FrameType type, uint32_t id, std::string item, std::string data) {
  if (link.fd < 0) return false;
  std::string bytes = encode_frame(Frame{type, id, std::move(item), std::move(data)});
  return !bytes.empty() && write_all(link.fd, bytes, kWriteTimeoutMs);
}

std::string ack_word(uint16_t flags) {
  // Low byte first: kAckBit, 0x8000, goes out as the bytes 00 80.
  return std::string{static_cast<char>(flags & 0xFF), static_cast<char>(flags >> 8)};
}

uint16_t read_ack_word(const std::string& data) {
  // A word cut short reads as 0, which means not processed.
  if (data.size() < 2) return 0;
  return static_cast<uint16_t>(static_cast<unsigned char>(data[0]) |
                               (static_cast<unsigned char>(data[1]) << 8));
}

Transaction about(const Link& link, Xtyp type) {
  Transaction t;
  t.type = type;
  t.conv = link.conv;
  t.service = link.service;
  t.topic = link.topic;
  return t;
}

// The partner ended the conversation, closed its socket or broke the
// frame rules.
void partner_gone(Link& link) {
  // Links still connecting or asking end silently, since the call-back was never told of a
  // conversation there; `closing` silences one that this side ends itself.
  bool tell = (link.role == Role::Server || link.role == Role::Client) && !link.closing;
  Instance::State& s = *link.owner;
  end_link(link);
  // The call-back comes last, after the link is out of `links`, so connected() already answers
  // false inside it. Nothing here touches the link afterwards.
  if (tell) call(s, about(link, Xtyp::Disconnect));
}

void answer_connect(Link& link, const Frame& f) {
  Instance::State& s = *link.owner;
  // The call-back is told the service of the listener that accepted the socket; the service name
  // in the frame's data is not consulted.
  Transaction t = about(link, Xtyp::Connect);
  t.topic = from_wire(f.item);
  if (!call(s, t).accept) {
    send(link, FrameType::ConnectNak, f.transaction, {}, {});
    end_link(link);
    return;
  }
  // A link that ended during the call-back also lands here, as send() refuses it, and the second
  // end_link() does nothing.
  if (!send(link, FrameType::ConnectAck, f.transaction, {}, {})) {
    end_link(link);
    return;
  }
  // The link becomes a conversation only once the acknowledgement is written, so ConnectConfirm
  // follows a connect the client can see and carries a usable number.
  link.role = Role::Server;
  link.topic = t.topic;
  link.conv = next_conv++;
  call(s, about(link, Xtyp::ConnectConfirm));
}

void answer_wild_connect(Link& link, const Frame& f) {
  std::string asked = data_text(f.data);
  std::string reply;
  if (asked.empty() || same_name(asked, link.service)) {
    Transaction t = about(link, Xtyp::WildConnect);
    t.topic = from_wire(f.item);
    for (const NamePair& p : call(*link.owner, t).pairs) {
      reply += text_data(p.service);
      reply += text_data(p.topic);
    }
  }
  // The reply goes out even when it holds no pairs, so the asker need not wait for its time-out.
  // The link then ends: one question per connection.
  send(link, FrameType::WildReply, f.transaction, {}, std::move(reply));
  end_link(link);
}

void first_frame(Link& link, const Frame& f) {
  if (f.type == FrameType::Connect) return answer_connect(link, f);
  if (f.type == FrameType::WildConnect) return answer_wild_connect(link, f);
  // A new socket must open with one of the two connect frames; any other type closes it without a
  // word to the call-back.
  end_link(link);
}

void serve_frame(Link& link, const Frame& f) {
  // Each answer repeats the transaction id of its question, by which complete() finds the pending
  // entry on the client's side.
  Instance::State& s = *link.owner;
  Transaction t = about(link, Xtyp::Execute);
  t.item = from_wire(f.item);
  switch (f.type) {
    case FrameType::Execute:
    case FrameType::Poke: {
      t.type = f.type == FrameType::Execute ? Xtyp::Execute : Xtyp::Poke;
      t.data = data_text(f.data);
      uint16_t flags = call(s, t).flags;
      send(link, FrameType::Ack, f.transaction, {}, ack_word(flags));
      return;
    }
    case FrameType::Request: {
      t.type = Xtyp::Request;
      // No data is answered with an Ack of 0 and not with a Data frame, so the client can tell it
      // from an empty text.
      Answer a = call(s, t);
      if (a.data)
        send(link, FrameType::Data, f.transaction, f.item, text_data(*a.data));
      else
        send(link, FrameType::Ack, f.transaction, {}, ack_word(0));
      return;
    }
    case FrameType::AdvStart: {
      t.type = Xtyp::AdvStart;
      bool accept = call(s, t).accept;
      // An item is kept once however often it is advised and in whatever letter case, so
      // post_advise() sends one copy per conversation.
      auto same = [&](const std::string& i) { return same_name(i, t.item); };
      if (accept && std::none_of(link.advised.begin(), link.advised.end(), same))
        link.advised.push_back(t.item);
      send(link, FrameType::Ack, f.transaction, {}, ack_word(accept ? kAckBit : 0));
      return;
    }
    case FrameType::AdvStop: {
      // Acknowledged even when the item was not advised; the call-back is not told of the stop.
      std::erase_if(link.advised, [&](const std::string& i) { return same_name(i, t.item); });
      send(link, FrameType::Ack, f.transaction, {}, ack_word(kAckBit));
      return;
    }
    // A client has no reason to send these on an open conversation, so they end it just as
    // Disconnect does.
    case FrameType::Connect:
    case FrameType::ConnectAck:
    case FrameType::ConnectNak:
    case FrameType::WildConnect:
    case FrameType::WildReply:
    case FrameType::Data:
    case FrameType::Ack:
    case FrameType::Disconnect:
      partner_gone(link);
      return;
  }
}

void complete(Link& link, const Frame& f) {
  auto it = link.pending.find(f.transaction);
  if (it == link.pending.end()) return;  // a late answer to a timed-out wait
  // References into the map survive insertions, so a call-back that starts further transactions
  // does not disturb this entry.
  Pending& p = it->second;
  if (f.type == FrameType::Data) {
    p.result.ok = true;
    p.result.data = data_text(f.data);
  } else {
    p.result.flags = read_ack_word(f.data);
    // An Ack to a Request means there was no data, so it fails whatever its bits. For the other
    // types 0x8000 succeeds, while 0x4000 alone fails but still reaches the caller in the flags.
    p.result.ok = p.type != Xtyp::Request && (p.result.flags & kAckBit) != 0;
  }
  p.done = true;
  // A synchronous entry stays in the map for transact(), which copies the result and erases it.
  if (!p.async) return;
  Transaction t = about(link, Xtyp::XactComplete);
  t.item = p.item;
  t.data = p.result.data;
  t.id = f.transaction;
  t.flags = p.result.flags;
  call(*link.owner, t);
  // Erased after the call-back, so user_value() can still be asked for this id while the
  // completion is handled. Erasing by key does nothing if the entry has gone meanwhile.
  link.pending.erase(f.transaction);
}

void client_frame(Link& link, const Frame& f) {
  if (f.type == FrameType::Data && f.transaction == 0) {
    Transaction t = about(link, Xtyp::AdvData);
    t.item = from_wire(f.item);
    t.data = data_text(f.data);
    call(*link.owner, t);
    return;
  }
  if (f.type == FrameType::Data || f.type == FrameType::Ack) return complete(link, f);
  partner_gone(link);
}

void connect_answer(Link& link, const Frame& f) {
  // A refusal ends the link, and try_connect() sees that as an fd below 0 in its wait.
  if (f.type != FrameType::ConnectAck) return end_link(link);
  link.role = Role::Client;
  link.conv = next_conv++;
}

void wild_reply(Link& link, const Frame& f) {
  if (f.type == FrameType::WildReply) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    // Texts are cut at their NULs, and a tail without one is dropped. "S", "T1", "S", "T2" give
    // two pairs; a fifth text without a partner is ignored by the i + 1 test.
    while (at < f.data.size()) {
      std::size_t nul = f.data.find('\0', at);
      if (nul == std::string::npos) break;
      texts.push_back(from_wire(std::string_view(f.data).substr(at, nul - at)));
      at = nul + 1;
    }
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) link.pairs.push_back({texts[i], texts[i + 1]});
  }
  end_link(link);
}

void handle_frame(Link& link, const Frame& f) {
  // The role is read anew for each frame, so when a ConnectAck and advised data arrive in one
  // chunk, the second frame already meets a Client.
  switch (link.role) {
    case Role::Accepted: return first_frame(link, f);
    case Role::Server: return serve_frame(link, f);
    case Role::Connecting: return connect_answer(link, f);
    case Role::Client: return client_frame(link, f);
    case Role::WildAsking: return wild_reply(link, f);
    case Role::Listener:
    case Role::Watch:
      return;
  }
}

void read_frames(Link& link) {
  char buffer[65536];
  // One event takes in at most 16 * 65536 bytes, 1 MiB.
  for (int chunk = 0; chunk < kChunksPerEvent && link.fd >= 0; ++chunk) {
    ssize_t n = recv(link.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // 0 means the partner closed its end; other errors are treated the same way.
    if (n <= 0) return partner_gone(link);
    link.reader.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    Frame frame;
    for (;;) {
      FrameReader::Status status = link.reader.next(frame);
      if (status == FrameReader::Status::NeedMore) break;
      if (status == FrameReader::Status::Broken) return partner_gone(link);
      // The frame is a copy and the reader has already moved past it, so a call-back that waits on
      // this same link can enter read_frames() again without handling the frame twice.
      handle_frame(link, frame);
      // The handler may have ended the link; frames left in the reader are then dropped.
      if (link.fd < 0) return;
    }
  }
  if (link.fd >= 0) event_source().reenable(link.fd, kFdRead);
}

void accept_clients(Link& listener) {
  Instance::State& s = *listener.owner;
  for (;;) {
    int fd = accept_local(listener.fd);
    if (fd < 0) break;
    Link& link = add_link(s, fd, Role::Accepted);
    // Handed down from the listener, as answer_connect() and answer_wild_connect() take the
    // service from the link.
    link.service = listener.service;
  }
  event_source().reenable(listener.fd, kFdAccept);
}

void read_registrations(Link& watch) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t n = read(watch.fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: the 16-byte header plus `len` bytes of padded name, so a `len` of
      // 16 puts the next one 32 bytes on. Moving `at` before the tests below keeps each `continue`
      // from looking at the same record again.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      if (e->len == 0 || at > n) continue;
      std::optional<PublishedService> p = parse_socket_name(e->name);
      // Names that are not sockets of a service are passed over, and so are this process's own
      // services.
      if (!p || p->pid == getpid()) continue;
      Transaction t;
      t.type = Xtyp::Register;
      t.service = from_wire(p->service);
      call(*watch.owner, t);
      if (watch.fd < 0) return;
    }
  }
  if (watch.fd >= 0) event_source().reenable(watch.fd, kFdRead);
}

void on_socket(int fd, uint32_t) {
  auto it = live_links().find(fd);
  // serve() works through a list made before the first call-back, so a socket on it may have ended
  // since; its event is dropped here.
  if (it == live_links().end()) return;
  Link& link = *it->second;
  Instance::State& s = *link.owner;
  {
    // The inner scope must close before tidy(), which would otherwise find the depth above 0 and
    // free nothing.
    Busy busy(s);
    switch (link.role) {
      case Role::Listener: accept_clients(link); break;
      case Role::Watch: read_registrations(link); break;
      case Role::Accepted:
      case Role::Server:
      case Role::Connecting:
      case Role::Client:
      case Role::WildAsking:
        read_frames(link);
        break;
    }
  }
  tidy(s);
}

// Waits for `done` while the link lives, up to `timeout_ms`.
template <typename Done>
bool wait_until(Link& link, int timeout_ms, Done done) {
  // Keeps the link allocated if it ends during the wait. After the return it stays readable until
  // the next tidy() at depth 0, which the callers use to look at its result.
  Busy busy(*link.owner);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (link.fd < 0) return done();
    // Rounded up, so 0.4 ms left becomes a wait of 1 ms and is not taken for an expired deadline.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The step may come back early or after serving something else, so the condition, the link and
    // the time are looked at again.
    wait_step(link.fd, static_cast<int>(left.count()));
  }
  return true;
}

Link* find_conv(Instance::State& s, Conv conv) {
  if (conv == 0) return nullptr;
  for (auto& link : s.links)
    if (link->conv == conv && link->fd >= 0) return link.get();
  return nullptr;
}

bool own_service(const Instance::State& s, const PublishedService& p) {
  // Another instance of this process stays reachable: only a listener of this same State makes the
  // service its own. Published names are UTF-8, hence the conversion before comparing.
  if (p.pid != getpid()) return false;
  return std::any_of(s.links.begin(), s.links.end(), [&](const std::unique_ptr<Link>& l) {
    return l->role == Role::Listener && same_name(to_wire(l->service), p.service);
  });
}

std::vector<PublishedService> partners(Instance::State& s, std::string_view service) {
  std::vector<PublishedService> found;
  // A folder that cannot be used gives an empty list, which connect() reports as
  // NoConvEstablished.
  std::optional<std::string> folder = open_service_folder();
  if (!folder) return found;
  for (PublishedService& p : published_services(*folder, to_wire(service)))
    if (!own_service(s, p)) found.push_back(std::move(p));
  return found;
}

Conv try_connect(Instance::State& s, const PublishedService& p, std::string_view topic) {
  int fd = connect_local(p.path);
  if (fd < 0) return 0;
  Link& link = add_link(s, fd, Role::Connecting);
  link.service = from_wire(p.service);
  link.topic = std::string(topic);
  if (!send(link, FrameType::Connect, 0, to_wire(topic), text_data(link.service))) {
    end_link(link);
    return 0;
  }
  if (wait_until(link, kConnectTimeoutMs, [&] { return link.role == Role::Client; })) return link.conv;
  // Reached on a time-out, a refusal or a closed socket; in the last two the link has already
  // ended and the call does nothing.
  end_link(link);
  return 0;
}

// A transaction a client starts: its frame and the error of its time-out.
struct ClientKind {
  FrameType frame;
  DdeError timeout;
};

std::optional<ClientKind> client_kind(Xtyp type) {
  // Lists each transaction type without a default, so a compiler can point here when a type is
  // added. The second group reaches the call-back but cannot be started by a client.
  switch (type) {
    case Xtyp::Execute: return ClientKind{FrameType::Execute, DdeError::ExecAckTimeout};
    case Xtyp::Poke: return ClientKind{FrameType::Poke, DdeError::PokeAckTimeout};
    case Xtyp::Request: return ClientKind{FrameType::Request, DdeError::DataAckTimeout};
    case Xtyp::AdvStart: return ClientKind{FrameType::AdvStart, DdeError::AdvAckTimeout};
    case Xtyp::AdvStop: return ClientKind{FrameType::AdvStop, DdeError::AdvAckTimeout};
    case Xtyp::AdvData:
    case Xtyp::AdvReq:
    case Xtyp::Connect:
    case Xtyp::ConnectConfirm:
    case Xtyp::XactComplete:
    case Xtyp::Register:
    case Xtyp::Disconnect:
    case Xtyp::WildConnect:
      return std::nullopt;
  }
  return std::nullopt;
}

// Sends a transaction's frame and records it; null on failure.
Pending* start(Instance::State& s, Link* link, Xtyp type, std::string_view item,
               std::optional<std::string_view> data, uint32_t& id) {
  std::optional<ClientKind> kind = client_kind(type);
  if (!link || link->role != Role::Client || !kind) {
    s.last_error = DdeError::InvalidParameter;
    return nullptr;
  }
  id = s.next_id++;
  // 0 is skipped when the counter comes round, since it marks advised data in a Data frame and
  // failure in transact_async().
  if (s.next_id == 0) s.next_id = 1;
  Pending& p = link->pending[id];
  p.type = type;
  p.item = std::string(item);
  // No data sends no bytes at all, while an empty text still sends its NUL.
  std::string bytes = data ? text_data(*data) : std::string();
  if (!send(*link, kind->frame, id, to_wire(item), std::move(bytes))) {
    // `p` is dead from here on; the entry goes before partner_gone(), whose call-back may use this
    // instance.
    link->pending.erase(id);
    s.last_error = DdeError::ServerDied;
    partner_gone(*link);
    return nullptr;
  }
  return &p;
}

}  // namespace

Instance::Instance(Callback callback) : state_(std::make_unique<State>()) {
  state_->callback = std::move(callback);
}

Instance::~Instance() {
  ++state_->depth;
  // Relies on `links` holding only open descriptors: end_link() returns early on a closed one, and
  // this loop would then not finish. Partners get a Disconnect, but this instance's own call-back
  // is not called.
  while (!state_->links.empty()) {
    Link& link = *state_->links.back();
    if (link.role == Role::Server || link.role == Role::Client) {
      link.closing = true;
      send(link, FrameType::Disconnect, 0, {}, {});
    }
    end_link(link);
  }
}

bool Instance::register_service(std::string_view service) {
  State& s = *state_;
  tidy(s);
  std::optional<std::string> folder = open_service_folder();
  std::optional<std::string> name = socket_name(to_wire(service), getpid());
  if (!folder || !name) {
    s.last_error = DdeError::SysError;
    return false;
  }
  std::string path = *folder + "/" + *name;
  int fd = listen_local(path);
  if (fd < 0) {
    s.last_error = DdeError::SysError;
    return false;
  }
  Link& link = add_link(s, fd, Role::Listener);
  link.service = std::string(service);
  // end_link() unlinks this path, which takes the service out of the folder when the listener
  // ends.
  link.path = path;
  return true;
}

void Instance::unregister_service(std::string_view service) {
  State& s = *state_;
  // Counts down because end_link() erases from `links`: removing position 2 leaves 1 and 0 where
  // they were. Conversations already accepted under the service go on.
  for (std::size_t i = s.links.size(); i-- > 0;) {
    Link& link = *s.links[i];
    if (link.role == Role::Listener && same_name(link.service, service)) end_link(link);
  }
  tidy(s);
}

bool Instance::watch_registrations() {
  State& s = *state_;
  std::optional<std::string> folder = open_service_folder();
  if (!folder) return false;
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  // Reports names that appear from now on; services published earlier have to be looked up with
  // wild_connect() or connect().
  if (inotify_add_watch(fd, folder->c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
    close(fd);
    return false;
  }
  add_link(s, fd, Role::Watch);
  return true;
}

Conv Instance::connect(std::string_view service, std::string_view topic) {
  State& s = *state_;
  tidy(s);
  // The list is a finished copy, so call-backs that run during a connect cannot disturb the loop.
  // The first acceptance ends it, and the error is set only when nobody accepted.
  for (const PublishedService& p : partners(s, service))
    if (Conv conv = try_connect(s, p, topic)) return conv;
  s.last_error = DdeError::NoConvEstablished;
  return 0;
}

std::vector<Conv> Instance::connect_list(std::string_view service, std::string_view topic) {
  State& s = *state_;
  tidy(s);
  std::vector<Conv> convs;
  for (const PublishedService& p : partners(s, service))
    if (Conv conv = try_connect(s, p, topic)) convs.push_back(conv);
  if (convs.empty()) s.last_error = DdeError::NoConvEstablished;
  return convs;
}

std::vector<NamePair> Instance::wild_connect(std::string_view service, std::string_view topic) {
  State& s = *state_;
  tidy(s);
  std::vector<NamePair> pairs;
  for (const PublishedService& p : partners(s, service)) {
    int fd = connect_local(p.path);
    if (fd < 0) continue;
    Link& link = add_link(s, fd, Role::WildAsking);
    // The condition is never true on purpose: wild_reply() ends the link, and that or the time-out
    // ends the wait. Each listener is asked by its own service name, which answer_wild_connect()
    // compares.
    if (send(link, FrameType::WildConnect, 0, to_wire(topic), text_data(from_wire(p.service))))
      wait_until(link, kConnectTimeoutMs, [] { return false; });
    // The pairs stay readable below, since the ended link is parked and no tidy() at depth 0 runs
    // before the loop is over.
    end_link(link);
    // A process asked under each of its services answers the same pairs
    // each time: every pair is listed once.
    for (const NamePair& pair : link.pairs) {
      auto same = [&](const NamePair& p) {
        return same_name(p.service, pair.service) && same_name(p.topic, pair.topic);
      };
      if (std::none_of(pairs.begin(), pairs.end(), same)) pairs.push_back(pair);
    }
  }
  tidy(s);
  return pairs;
}

bool Instance::disconnect(Conv conv) {
  State& s = *state_;
  Link* link = find_conv(s, conv);
  if (!link) {
    s.last_error = DdeError::InvalidParameter;
    return false;
  }
  // A transact() further up the stack that waits on this conversation sees the closed link and
  // reports ServerDied.
  link->closing = true;
  send(*link, FrameType::Disconnect, 0, {}, {});
  end_link(*link);
  tidy(s);
  return true;
}

bool Instance::connected(Conv conv) const { return find_conv(*state_, conv) != nullptr; }

std::string Instance::topic_of(Conv conv) const {
  Link* link = find_conv(*state_, conv);
  return link ? link->topic : std::string();
}

Result Instance::transact(Conv conv, Xtyp type, std::string_view item,
                          std::optional<std::string_view> data, int timeout_ms) {
  State& s = *state_;
  tidy(s);
  if (timeout_ms <= 0) {
    s.last_error = DdeError::InvalidParameter;
    return {};
  }
  Link* link = find_conv(s, conv);
  uint32_t id = 0;
  Pending* p = start(s, link, type, item, data, id);
  if (!p) return {};
  // `p` points into the link's map and stays valid while nested transactions add entries.
  bool done = wait_until(*link, timeout_ms, [&] { return p->done; });
  Result result = p->result;
  // Once erased, an answer that comes after the time-out finds no entry and is ignored.
  link->pending.erase(id);
  if (!done) {
    // A closed link explains the failure better than the clock, so it is asked first.
    // client_kind() has a value here, because start() accepted the type.
    s.last_error = link->fd < 0 ? DdeError::ServerDied : client_kind(type)->timeout;
    return {};
  }
  if (!result.ok) s.last_error = DdeError::NotProcessed;
  tidy(s);
  return result;
}

uint32_t Instance::transact_async(Conv conv, Xtyp type, std::string_view item,
                                  std::optional<std::string_view> data) {
  State& s = *state_;
  tidy(s);
  uint32_t id = 0;
  Pending* p = start(s, find_conv(s, conv), type, item, data, id);
  if (!p) return 0;
  // Setting this after the send is in time: the answer is read by a later on_socket(), not inside
  // start(). No time-out applies; if the conversation ends first, no XactComplete comes for this
  // id.
  p->async = true;
  return id;
}

bool Instance::set_user_value(Conv conv, uint32_t id, uintptr_t value) {
  Link* link = find_conv(*state_, conv);
  if (!link) return false;
  auto it = link->pending.find(id);
  if (it == link->pending.end()) return false;
  it->second.user = value;
  return true;
}

uintptr_t Instance::user_value(Conv conv, uint32_t id) const {
  Link* link = find_conv(*state_, conv);
  if (!link) return 0;
  auto it = link->pending.find(id);
  // 0 is also the answer for an unknown id, so it does not show that a transaction is pending.
  return it == link->pending.end() ? 0 : it->second.user;
}

bool Instance::post_advise(std::string_view topic, std::string_view item) {
  State& s = *state_;
  // Conversation numbers are gathered first, not links, because the call-backs below may end links
  // and change `links` under a running loop.
  std::vector<Conv> advised;
  for (auto& link : s.links) {
    if (link->role != Role::Server || !same_name(link->topic, topic)) continue;
    auto same = [&](const std::string& i) { return same_name(i, item); };
    if (std::any_of(link->advised.begin(), link->advised.end(), same)) advised.push_back(link->conv);
  }
  Busy busy(s);
  for (Conv conv : advised) {
    Link* link = find_conv(s, conv);
    if (!link) continue;
    Transaction t = about(*link, Xtyp::AdvReq);
    t.item = std::string(item);
    Answer a = call(s, t);
    // Looked up again, as the call-back may have ended the conversation. Without data nothing is
    // sent to this one, and the others are still asked.
    link = find_conv(s, conv);
    if (link && a.data && !send(*link, FrameType::Data, 0, to_wire(item), text_data(*a.data)))
      partner_gone(*link);
  }
  return true;
}

void Instance::serve(int timeout_ms) {
  State& s = *state_;
  tidy(s);
  std::vector<pollfd> fds;
  for (auto& link : s.links) fds.push_back(pollfd{link->fd, POLLIN, 0});
  // A time-out and a failed or interrupted poll both return without serving; the caller simply
  // calls again.
  if (poll(fds.data(), fds.size(), timeout_ms) <= 0) return;
  for (const pollfd& p : fds)
    if (p.revents) on_socket(p.fd, kFdRead);
}

DdeError Instance::last_error() {
  DdeError e = state_->last_error;
  state_->last_error = DdeError::None;
  return e;
}

// Applies to the whole process, not to one instance; null brings the default back.
void set_wait_step(WaitStep step) { wait_step = step ? step : wait_on_own_socket; }

void wait_on_own_socket(int own_socket, int timeout_ms) {
  pollfd p {own_socket, POLLIN, 0};
  // Other sockets of the process are left unserved meanwhile, so a partner that needs an answer
  // from this program first would wait until the time-out.
  if (poll(&p, 1, timeout_ms) > 0) on_socket(own_socket, kFdRead);
}

// The socket needs no mention, since add_link() has already selected it in the event source.
void wait_on_event_source(int, int timeout_ms) {
  if (event_source().pump(timeout_ms) == 0) {
    // Nothing to deliver: the source answers at once when no socket can
    // produce an event, so rest a little instead of spinning.
    poll(nullptr, 0, std::min(timeout_ms, 5));
  }
}

}  // namespace win::dde
