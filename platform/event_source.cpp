/*
 * Turns the state of registered sockets into WinSock event words and hands them to each socket's
 * handler. A pump refreshes the entries, polls those with something to watch, collects the results
 * into a list and only then calls handlers. Accept, connect, read, write and out-of-band events go
 * quiet once posted, until reenable clears their bit or select registers the socket anew. Each
 * registration has its own serial, so an event collected for an earlier one is dropped even if the
 * descriptor number is the same.
 */
#include "platform/event_source.h"

#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/socket_errors.h"

namespace win {

namespace {

// Whether a socket of another family listens (a local stream socket).
bool accepts_connections(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  return getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) == 0 && value != 0;
}

SocketState state_of(int socket) {
  tcp_info info{};
  socklen_t length = sizeof info;
  // TCP_INFO fails on anything but a TCP socket; such a descriptor counts as open unless it
  // listens, and so never passes through the connecting states.
  if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0)
    return accepts_connections(socket) ? SocketState::Listening : SocketState::Open;
  switch (info.tcpi_state) {
    case TCP_LISTEN:
      return SocketState::Listening;
    case TCP_SYN_SENT:
      return SocketState::Connecting;
    // Covers both a socket not yet connected and one whose connect failed; finish_connect tells
    // them apart by the pending error.
    case TCP_CLOSE:
      return SocketState::Fresh;
    default:
      return SocketState::Open;
  }
}

// Reads (and clears) the socket's pending error as a WinSock number.
int pending_error(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &length) != 0) value = errno;
  return value ? wsa_error_from_errno(value) : 0;
}

}  // namespace

// Lives as long as the process, so that what a static destroyed during
// exit takes off the list finds the list still there.
EventSource& event_source() {
  static auto& source = *new EventSource;
  return source;
}

EventSource::Entry* EventSource::find(int socket) {
  for (Entry& e : entries_)
    if (e.socket == socket) return &e;
  return nullptr;
}

const EventSource::Entry* EventSource::find(int socket) const {
  for (const Entry& e : entries_)
    if (e.socket == socket) return &e;
  return nullptr;
}

bool EventSource::is_registered(int socket) const { return find(socket) != nullptr; }

void EventSource::select(int socket, unsigned events, SocketEventHandler handler) {
  events &= kFdAllEvents;
  Entry* e = find(socket);
  if (events == 0 || !handler) {
    if (e) {
      entries_.erase(entries_.begin() + (e - entries_.data()));
      tell_watcher(socket);
    }
    return;
  }
  SocketState state = state_of(socket);
  bool opened = state == SocketState::Open;
  // Replacing the whole entry clears quiet bits and a held error, and the new serial cuts off
  // events still queued for the old registration. A socket already open here is not marked
  // unconnected, so it gets no connect event.
  Entry fresh{socket, events, 0, state, opened,
              state == SocketState::Fresh || state == SocketState::Connecting, false, 0,
              next_serial_++, handler};
  if (e)
    *e = fresh;
  else
    entries_.push_back(fresh);
  tell_watcher(socket);
}

void EventSource::reenable(int socket, unsigned events) {
  Entry* e = find(socket);
  if (!e) return;
  e->quiet &= ~events;
  tell_watcher(socket);
}

std::vector<int> EventSource::sockets() const {
  std::vector<int> list;
  for (const Entry& e : entries_) list.push_back(e.socket);
  return list;
}

short EventSource::watched_events(int socket) {
  Entry* e = find(socket);
  if (!e) return 0;
  // The kernel is asked only while the outcome is undecided; once opened or closed, an entry no
  // longer changes state.
  if (!e->closed && !e->opened) e->state = state_of(e->socket);
  return poll_mask(*e);
}

bool EventSource::can_deliver() {
  for (Entry& e : entries_) {
    if (!e.closed && !e.opened) e.state = state_of(e.socket);
    if (poll_mask(e)) return true;
    if (e.closed || e.opened || !e.unconnected || e.state == SocketState::Listening) continue;
    // A connection that completed or failed before any poll saw it.
    if (e.state == SocketState::Open) return true;
    // Reading SO_ERROR clears it, so the value is kept in the entry for finish_connect, which
    // would otherwise see no failure.
    if (!e.held_error) e.held_error = take_error(e);
    if (e.held_error) return true;
  }
  return false;
}

int EventSource::take_error(Entry& e) {
  int error = e.held_error;
  e.held_error = 0;
  return error ? error : pending_error(e.socket);
}

void EventSource::finish_connect(Entry& e, std::vector<Event>& out) {
  int error = take_error(e);
  // Neither failed nor open yet: the entry stays as it is for a later round.
  if (!error && state_of(e.socket) != SocketState::Open) return;
  unsigned live = e.events & ~e.quiet;
  if (error) {
    e.closed = true;
  } else {
    e.opened = true;
    e.state = SocketState::Open;
  }
  // A failed connect is reported here with its error and gets no close event after it, since a
  // closed entry has an empty poll mask.
  if (e.unconnected && (live & kFdConnect)) {
    e.quiet |= kFdConnect;
    out.push_back({e.socket, e.serial, make_event_word(kFdConnect, error)});
  }
}

// Picks up what changed without an event: listening started, or a
// connection completed or failed before the poll could see it.
void EventSource::refresh(Entry& e, std::vector<Event>& out) {
  if (e.closed || e.opened) return;
  e.state = state_of(e.socket);
  if (e.state == SocketState::Open || e.state == SocketState::Fresh) finish_connect(e, out);
}

short EventSource::poll_mask(const Entry& e) const {
  unsigned live = e.events & ~e.quiet;
  if (e.closed) return 0;
  if (e.state == SocketState::Listening) return (live & kFdAccept) ? POLLIN : 0;
  // A pending connect is watched for POLLOUT whatever events were asked for, because read, write
  // and close are only watched once the entry is opened.
  if (!e.opened) return e.state == SocketState::Connecting ? POLLOUT : 0;
  short mask = 0;
  // Unread data hides the close behind it: input is watched again only
  // after a read re-enables it.
  if (!(e.quiet & kFdRead) && (live & (kFdRead | kFdClose))) mask |= POLLIN;
  if (live & kFdWrite) mask |= POLLOUT;
  if (live & kFdOob) mask |= POLLPRI;
  return mask;
}

void EventSource::collect(Entry& e, short revents, std::vector<Event>& out) {
  auto post = [&](unsigned bit, int error) {
    out.push_back({e.socket, e.serial, make_event_word(bit, error)});
  };
  unsigned live = e.events & ~e.quiet;
  if (!e.opened && e.state != SocketState::Listening) {
    finish_connect(e, out);
    return;
  }
  if (e.state == SocketState::Listening) {
    e.quiet |= kFdAccept;
    post(kFdAccept, 0);
    return;
  }
  if ((revents & POLLPRI) && (live & kFdOob)) {
    e.quiet |= kFdOob;
    post(kFdOob, 0);
  }
  if ((revents & POLLOUT) && (live & kFdWrite)) {
    e.quiet |= kFdWrite;
    post(kFdWrite, 0);
  }
  if (!(revents & (POLLIN | POLLHUP | POLLERR))) return;
  char byte;
  // Peeking leaves the byte for the program's own read. A positive count means data, 0 the end of
  // the stream, and a negative one an error or nothing to read.
  ssize_t n = recv(e.socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  // A descriptor that is not a socket (a folder watch) only ever reads.
  if (n > 0 || (n < 0 && errno == ENOTSOCK)) {
    e.quiet |= kFdRead;
    if (live & kFdRead) post(kFdRead, 0);
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  // An orderly end gives a close event with error 0; a reset, for example, carries ECONNRESET
  // translated to its WinSock number.
  int error = n < 0 ? wsa_error_from_errno(errno) : 0;
  e.closed = true;
  if (live & kFdClose) post(kFdClose, error);
}

void EventSource::deliver(const std::vector<Event>& events, int& delivered) {
  for (const Event& ev : events) {
    Entry* e = find(ev.socket);
    // An earlier handler in this batch may have removed or replaced the registration.
    if (!e || e->serial != ev.serial) continue;
    // Copied out because the handler may call select, which can move or erase the entries and
    // leave e dangling.
    SocketEventHandler handler = e->handler;
    ++delivered;
    handler(ev.socket, ev.word);
  }
}

int EventSource::pump(int timeout_ms) {
  std::vector<Event> events;
  for (Entry& e : entries_) refresh(e, events);
  std::vector<pollfd> fds;
  std::vector<uint64_t> serials;
  for (const Entry& e : entries_) {
    short mask = poll_mask(e);
    if (!mask) continue;
    fds.push_back({e.socket, mask, 0});
    serials.push_back(e.serial);
  }
  int ready = 0;
  if (!fds.empty()) {
    // Events found by the refresh must not wait behind a sleeping poll, so it then only looks and
    // returns. With no descriptor to watch, poll is skipped and the timeout is not waited out.
    int wait = events.empty() ? timeout_ms : 0;
    do {
      ready = poll(fds.data(), fds.size(), wait);
    } while (ready < 0 && errno == EINTR);
  }
  for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    Entry* e = find(fds[i].fd);
    if (e && e->serial == serials[i]) collect(*e, fds[i].revents, events);
  }
  int delivered = 0;
  deliver(events, delivered);
  return delivered;
}

}  // namespace win
