// The folder where a user's programs publish their services.
//
// One folder per user: "$XDG_RUNTIME_DIR/qvapp4-dde", or without that
// variable "qvapp4-dde-<uid>" in the temporary folder ($TMPDIR, else
// /tmp).  It is made with mode 0700 and used only while it is a real
// folder (not a symbolic link) owned by this user with exactly that mode:
// anything else means another user could reach or replace the sockets,
// so nothing is published or connected there.
//
// Each published service is one socket, "<service>.<pid>": a process
// offers a service under its own process id, and a connect tries the
// sockets of a service (names compared without letter case) in process-id
// order.  Sockets of processes that no longer exist are removed as they
// are met.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::dde {

// Where the folder is, whether or not it exists.
std::string service_folder_path();
// Makes the folder when missing and answers its path when it is safe to
// use (see above); none otherwise.
std::optional<std::string> open_service_folder();

struct PublishedService {
  std::string service;  // as published (UTF-8)
  pid_t pid = 0;
  std::string path;     // the socket
};

// The socket name of a service offered by a process; none for a name that
// cannot be a file name (empty, holding "/" or NUL, too long for a socket
// address).
std::optional<std::string> socket_name(std::string_view service, pid_t pid);
// Reads "<service>.<pid>" back.
std::optional<PublishedService> parse_socket_name(std::string_view name);
// The live services in the folder whose name is `service` (any when empty),
// in process-id order; sockets of ended processes are removed.
std::vector<PublishedService> published_services(const std::string& folder,
                                                 std::string_view service);

}  // namespace win::dde
