// Socket events inside the message loop.  While windows exist the loop
// waits on Qt's event dispatcher, so it keeps a Qt socket notifier for each
// socket registered with the event source, enabled for exactly the events
// the source's next pump would wait for.  When one fires, the loop calls
// event_source().pump(0); delivery, order and the edge rules stay the
// event source's.  Loops also pump once before they wait, which picks up
// what changed without an event (a connection completed before any poll
// saw it, a socket that started listening).
#pragma once

namespace win::detail {

// Installs the event source's watcher (win::start) and removes it with
// every notifier (win::stop).
void start_socket_watch();
void stop_socket_watch();
// Pumps the event source without waiting; answers whether it delivered.
bool pump_sockets_now();
// Brings every notifier in line with what the event source waits for.
void arm_socket_notifiers();

}  // namespace win::detail
