/*
 * Keeps Qt socket notifiers in step with the sockets the event source has registered. Changes come
 * in two ways: the source's watcher callback updates one socket, and a firing notifier pumps the
 * source once and then re-arms them all. Both paths share the single WatchState, and neither arms
 * a notifier until start_socket_watch has set its flag.
 */
#include "platform/qt/socket_watch.h"

#include <poll.h>

#include <QSocketNotifier>

#include <map>
#include <memory>
#include <vector>

#include "platform/event_source.h"
#include "platform/qt/qt_entry.h"

namespace win::detail {
namespace {

struct Notifiers {
  std::unique_ptr<QSocketNotifier> read, write, urgent;
};

struct WatchState {
  bool started = false;
  std::map<int, Notifiers> sockets;
  // Notifiers of sockets that went while one of them was firing; deleted
  // once no notifier is firing.
  std::vector<std::unique_ptr<QSocketNotifier>> retired;
  int firing = 0;
};

WatchState& watch() {
  static WatchState state;
  return state;
}

// Disabled at once but not deleted, because the caller may be running inside this very notifier's
// activated signal.
void retire(Notifiers& n) {
  for (auto* p : {&n.read, &n.write, &n.urgent}) {
    if (!*p) continue;
    (*p)->setEnabled(false);
    watch().retired.push_back(std::move(*p));
  }
}

// `firing` is a depth, not a flag: a handler run by the pump may spin its own loop, where another
// notifier fires. It stays raised across the re-arming, so that call can't delete the notifier
// whose signal is still running; a later one at depth zero does.
void fired(QSocketNotifier* notifier) {
  notifier->setEnabled(false);  // until the source says it waits again
  ++watch().firing;
  from_qt([] { event_source().pump(0); });
  arm_socket_notifiers();
  --watch().firing;
}

std::unique_ptr<QSocketNotifier> make_notifier(int socket, QSocketNotifier::Type type) {
  auto n = std::make_unique<QSocketNotifier>(socket, type);
  QSocketNotifier* raw = n.get();
  QObject::connect(raw, &QSocketNotifier::activated, raw, [raw] { fired(raw); });
  return n;
}

// A notifier is made only when its event is first wanted; afterwards it is just switched on and
// off.
void set_enabled(std::unique_ptr<QSocketNotifier>& n, int socket, QSocketNotifier::Type type, bool on) {
  if (!n) {
    if (!on) return;
    n = make_notifier(socket, type);
  }
  if (n->isEnabled() != on) n->setEnabled(on);
}

void update(int socket) {
  auto& map = watch().sockets;
  if (!event_source().is_registered(socket)) {
    auto it = map.find(socket);
    if (it == map.end()) return;
    retire(it->second);
    map.erase(it);
    return;
  }
  short events = event_source().watched_events(socket);
  Notifiers& n = map[socket];
  set_enabled(n.read, socket, QSocketNotifier::Read, events & POLLIN);
  set_enabled(n.write, socket, QSocketNotifier::Write, events & POLLOUT);
  set_enabled(n.urgent, socket, QSocketNotifier::Exception, events & POLLPRI);
}

void watcher(int socket) {
  if (watch().started) update(socket);
}

}  // namespace

void start_socket_watch() {
  watch().started = true;
  event_source().set_watcher(watcher);
  arm_socket_notifiers();
}

void stop_socket_watch() {
  event_source().set_watcher(nullptr);
  watch().started = false;
  watch().sockets.clear();
  watch().retired.clear();
}

bool pump_sockets_now() {
  if (event_source().count() == 0) return false;
  int delivered = event_source().pump(0);
  arm_socket_notifiers();
  return delivered > 0;
}

void arm_socket_notifiers() {
  if (!watch().started) return;
  if (watch().firing == 0) watch().retired.clear();
  // Collected first, since update() erases from the map this loop walks.
  std::vector<int> gone;
  for (auto& [socket, n] : watch().sockets)
    if (!event_source().is_registered(socket)) gone.push_back(socket);
  for (int socket : gone) update(socket);
  for (int socket : event_source().sockets()) update(socket);
}

}  // namespace win::detail
