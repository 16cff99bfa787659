// Local stream sockets between programs of one user.  Only Unix-domain
// sockets: nothing here can listen on or reach the network.  Every socket
// is non-blocking and closed on exec; both ends check that the other
// process runs as this user (SO_PEERCRED) before a byte is exchanged.
#pragma once

#include <string>
#include <string_view>

namespace win::dde {

// Binds and listens on `path` (an old socket of that name is replaced);
// -1 on failure.
int listen_local(const std::string& path);
// Accepts one waiting connection of this user; -1 when none is waiting or
// the peer is another user (whose connection is closed at once).
int accept_local(int listener);
// Connects to `path` and checks the listener's user; -1 on failure.
int connect_local(const std::string& path);
// Whether the process at the other end runs as this user.
bool peer_is_this_user(int socket);
// Writes all of `bytes`, waiting up to `timeout_ms` for room while the
// peer is slow; false when the peer is gone or never made room.
bool write_all(int socket, std::string_view bytes, int timeout_ms);

}  // namespace win::dde
