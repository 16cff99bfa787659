// The "ipc" primitive module: TCP stream sockets for scripts, with socket
// events delivered to the procedure bound to `ipc-handler`.
//
// Sockets are POSIX descriptors inside alien cells of the type "socket"
// (handle -1 once closed).  Registered sockets stay reachable through a
// permanent root.  Their events come from the platform's event source
// (platform/event_source.h), which the program's message loop drives; a
// program without one (the psi tool, tests) calls `ipc_pump_events`.
#pragma once

#include "libpsi/module.h"

extern const ModuleDescriptor ipc_module;

// Delivers the socket events that arrive within `timeout_ms` (-1: waits
// without limit); answers how many handler calls were made.
int ipc_pump_events(int timeout_ms);
// True while some registered socket can still produce an event.
bool ipc_events_pending();
