/*
 * Opens, accepts and connects Unix-domain stream sockets at a file path, and turns away a peer
 * whose effective user differs from this process's. A failure after the socket is made closes it
 * again, so a caller gets either a checked, non-blocking descriptor or -1. Sending through
 * write_all hides the partial writes that such a descriptor brings.
 */
#include "platform/dde/local_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace win::dde {

namespace {

bool fill_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // At least one zero byte of the memset must remain as terminator: with a 108-byte sun_path, 107
  // bytes fit and 108 are refused.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

int local_socket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

}  // namespace

bool peer_is_this_user(int socket) {
  ucred credentials {};
  socklen_t size = sizeof credentials;
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  return size == sizeof credentials && credentials.uid == geteuid();
}

int listen_local(const std::string& path) {
  sockaddr_un address;
  if (!fill_address(path, address)) return -1;
  int fd = local_socket();
  if (fd < 0) return -1;
  // bind fails on a path that already exists, so a leftover socket file has to go first.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0) {
    close(fd);
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

int accept_local(int listener) {
  int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return -1;
  if (!peer_is_this_user(fd)) {
    close(fd);
    return -1;
  }
  return fd;
}

int connect_local(const std::string& path) {
  sockaddr_un address;
  if (!fill_address(path, address)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // A local connect completes at once or fails (a full backlog waits a
  // little in the kernel, which is what we want).
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !peer_is_this_user(fd)) {
    close(fd);
    return -1;
  }
  // Set only now, because the connect above has to be able to block.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool write_all(int socket, std::string_view bytes, int timeout_ms) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a vanished peer an EPIPE result instead of a SIGPIPE, which by default
    // ends the process.
    ssize_t n = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p {socket, POLLOUT, 0};
      // The timeout starts afresh at each wait, so a long text may take longer in total.
      if (poll(&p, 1, timeout_ms) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace win::dde
