// The socket event source: asynchronous socket events for the message loop.
//
// A socket is registered with a mask of event bits (the WinSock values:
// read 1, write 2, out-of-band 4, accept 8, connect 16, close 32) and a
// handler; `pump` waits with poll() on every registered socket and hands
// each event to its handler as the WinSock event word: the event bit in the
// low 16 bits, the WinSock error number in the high 16 bits.
//
// Invariants (the behaviour scripts rely on from posted socket messages):
//  - Read, accept, write and out-of-band are edge events: once delivered,
//    the bit stays quiet until the owner re-enables it (`reenable`) after
//    the matching recv, accept or blocked send.  So a handler that does
//    not read is not called again and again for the same data.
//  - Close is delivered once per registration, after any pending read
//    event of the same pump; connect once, when the connection of a socket
//    registered before it was connected completes or fails (a socket's
//    state, listening or connecting, is read afresh before every poll, so
//    the order of registering, listening and connecting does not matter).
//  - Registering again resets the socket's state; a mask of 0 removes it.
//  - Handlers may register, re-register and remove sockets while events
//    are delivered: an event is dropped when its socket was removed or
//    re-registered after the poll that found it.
//  - A descriptor that is not a socket (an inotify watch) is served as an
//    open socket that never closes: readable input is a read event.
//  - No limit on the number of sockets.  One thread.
//  - A watcher (the windowing layer's message loop) is told whenever a
//    socket is registered, registered again, removed or re-enabled, so
//    that it can wait on the sockets with its own means and call pump(0)
//    when one is ready; delivery stays pump's alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

constexpr unsigned kFdRead = 0x01;
constexpr unsigned kFdWrite = 0x02;
constexpr unsigned kFdOob = 0x04;
constexpr unsigned kFdAccept = 0x08;
constexpr unsigned kFdConnect = 0x10;
constexpr unsigned kFdClose = 0x20;
constexpr unsigned kFdAllEvents = 0x3F;

// The event word of an event bit and a WinSock error number.
constexpr uint32_t make_event_word(unsigned event, int error) {
  return (static_cast<uint32_t>(error) << 16) | (event & 0xFFFF);
}

using SocketEventHandler = void (*)(int socket, uint32_t event_word);
using SocketWatcher = void (*)(int socket);

// What the kernel says a socket is doing (other sockets count as open,
// or listening when they accept connections).
enum class SocketState { Fresh, Connecting, Listening, Open };

class EventSource {
 public:
  // Registers `socket` for `events` (0 removes it).
  void select(int socket, unsigned events, SocketEventHandler handler);
  // Lets the quiet edge events in `events` be delivered again.
  void reenable(int socket, unsigned events);
  bool is_registered(int socket) const;
  // Registered sockets (with a non-zero mask).
  std::size_t count() const { return entries_.size(); }
  // True when some registered socket can still produce an event.
  bool can_deliver();
  // Waits up to `timeout_ms` (-1: without limit) for events and delivers
  // them; answers how many were delivered.  Answers 0 at once when no
  // registered socket can produce an event.
  int pump(int timeout_ms);
  // Forgets every registration (shut-down).
  void clear() { entries_.clear(); }

  // The watcher (null: none) told of every change of a registration.
  void set_watcher(SocketWatcher watcher) { watcher_ = watcher; }
  // The registered sockets.
  std::vector<int> sockets() const;
  // The poll() events the next pump would wait for on that socket, with
  // its state read afresh (0 when none, or not registered).
  short watched_events(int socket);

 private:
  struct Entry {
    int socket;
    unsigned events;   // what the owner asked for
    unsigned quiet;    // edge events delivered and not re-enabled
    SocketState state; // refreshed before every poll
    bool opened;       // connected (at registration or since)
    bool unconnected;  // registered before its connection was made
    bool closed;       // close or a failed connect delivered: nothing more comes
    int held_error;    // a connect error read before its event was made
    uint64_t serial;   // changes on every registration
    SocketEventHandler handler;
  };
  struct Event {
    int socket;
    uint64_t serial;
    uint32_t word;
  };

  Entry* find(int socket);
  const Entry* find(int socket) const;
  void refresh(Entry& e, std::vector<Event>& out);
  void finish_connect(Entry& e, std::vector<Event>& out);
  static int take_error(Entry& e);
  short poll_mask(const Entry& e) const;
  void collect(Entry& e, short revents, std::vector<Event>& out);
  void deliver(const std::vector<Event>& events, int& delivered);

  void tell_watcher(int socket) {
    if (watcher_) watcher_(socket);
  }

  std::vector<Entry> entries_;
  uint64_t next_serial_ = 1;
  SocketWatcher watcher_ = nullptr;
};

// The program's one event source.
EventSource& event_source();

}  // namespace win
