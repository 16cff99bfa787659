#include "platform/event_source.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/socket_errors.h"

namespace win {

namespace {

bool is_listening(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  return getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &value, &length) == 0 && value != 0;
}

// A stream socket that is neither listening nor connected yet.
bool is_connecting(int socket) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  return getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0 &&
         errno == ENOTCONN;
}

int pending_error(int socket) {
  int value = 0;
  socklen_t length = sizeof value;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &value, &length) != 0) value = errno;
  return value ? wsa_error_from_errno(value) : 0;
}

}  // namespace

EventSource& event_source() {
  static EventSource source;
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
    if (e) entries_.erase(entries_.begin() + (e - entries_.data()));
    return;
  }
  bool listening = is_listening(socket);
  Entry fresh{socket, events, 0, listening, !listening && is_connecting(socket), false,
              next_serial_++, handler};
  if (e)
    *e = fresh;
  else
    entries_.push_back(fresh);
}

void EventSource::reenable(int socket, unsigned events) {
  if (Entry* e = find(socket)) e->quiet &= ~events;
}

bool EventSource::can_deliver() const {
  for (const Entry& e : entries_)
    if (poll_mask(e)) return true;
  return false;
}

short EventSource::poll_mask(const Entry& e) const {
  unsigned live = e.events & ~e.quiet;
  if (e.closed) return 0;
  if (e.connecting) return (live & kFdConnect) ? POLLOUT : 0;
  if (e.listening) return (live & kFdAccept) ? POLLIN : 0;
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
  if (e.connecting) {
    int error = pending_error(e.socket);
    e.connecting = false;
    e.quiet |= kFdConnect;
    post(kFdConnect, error);
    return;
  }
  if (e.listening) {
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
  ssize_t n = recv(e.socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0) {
    e.quiet |= kFdRead;
    if (live & kFdRead) post(kFdRead, 0);
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  int error = n < 0 ? wsa_error_from_errno(errno) : 0;
  e.closed = true;
  if (live & kFdClose) post(kFdClose, error);
}

void EventSource::deliver(const std::vector<Event>& events, int& delivered) {
  for (const Event& ev : events) {
    Entry* e = find(ev.socket);
    if (!e || e->serial != ev.serial) continue;
    SocketEventHandler handler = e->handler;
    ++delivered;
    handler(ev.socket, ev.word);
  }
}

int EventSource::pump(int timeout_ms) {
  std::vector<pollfd> fds;
  std::vector<uint64_t> serials;
  for (const Entry& e : entries_) {
    short mask = poll_mask(e);
    if (!mask) continue;
    fds.push_back({e.socket, mask, 0});
    serials.push_back(e.serial);
  }
  if (fds.empty()) return 0;
  int ready;
  do {
    ready = poll(fds.data(), fds.size(), timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return 0;
  std::vector<Event> events;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    Entry* e = find(fds[i].fd);
    if (e && e->serial == serials[i]) collect(*e, fds[i].revents, events);
  }
  int delivered = 0;
  deliver(events, delivered);
  return delivered;
}

}  // namespace win
