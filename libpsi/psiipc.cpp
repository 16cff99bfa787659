// The "ipc" primitive module over POSIX sockets (see psiipc.h).
#include "libpsi/psiipc.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/prim_util.h"
#include "libpsi/scio.h"
#include "libpsi/util.h"
#include "platform/event_source.h"
#include "platform/socket_errors.h"

namespace {

// Gives scripts TCP sockets as alien cells that hold a file descriptor, or -1 once closed.
// Primitives check their arguments, make the POSIX call and report failures under WinSock error
// names where one exists. register-port puts a socket on a permanent list and asks the event
// source to watch it; events come back through dispatch_event, which finds the cell by descriptor
// and calls the procedure held by the ipc-handler symbol. init_ipc must run first, since it
// creates the socket type, the list and the symbols, and shutdown_ipc closes the sockets still on
// the list.
constexpr const char* kModule = "ipc";
// The WinSock ioctl commands scripts name.
constexpr int32_t kFionread = 0x4004667F;
// The value is too large for a signed 32-bit number, so it is kept as the negative number with the
// same bits, -2147195266, to compare equal to what a script's fixnum holds.
constexpr int32_t kFionbio = static_cast<int32_t>(0x8004667EU);

// Zero until init_ipc has created the type; is_socket depends on that meaning.
int socket_type = 0;
Cell* registered = nullptr;  // permanent pair; cdr: the registered sockets
// The symbol, not the procedure: the handler is looked up through it at each event, so scripts can
// change it at any time.
Cell* s_ipc_handler = nullptr;
Cell* s_inet = nullptr;
Cell* s_stream = nullptr;

// Indexed by address family number in family_symbol, so the order matters: "inet" must stay at
// index 2, the value of AF_INET.
const char* const kFamilies[] = {"unspec",  "unix",  "inet",  "implink", "pup",    "chaos",
                                 "ns",      "osi",   "ecma",  "datakit", "ccitt",  "sna",
                                 "decnet",  "dli",   "lat",   "hylink",  "appletalk"};

// --- socket cells ---

bool is_socket(const Cell* c) {
  // The test against zero keeps foreign aliens with type number 0 from passing as sockets before
  // the type exists.
  return is(c, CellType::AlienPointer) && c->a.i == socket_type && socket_type != 0;
}
// socket_cell stores the descriptor in the cell's pointer value, and this reads it back as an
// integer.
int handle_of(const Cell* c) { return static_cast<int>(c->d.i); }
bool socket_closed(const Cell* c) { return handle_of(c) < 0; }
// Goes by cell type alone, so a port without a stdio stream can pass; select_handle tests the
// stream as well.
bool file_port(const Cell* c) {
  return is(c, CellType::InputPort) || is(c, CellType::OutputPort) || is(c, CellType::IoPort);
}

// Serves both as the socket type's destroy function and for shutdown_ipc. The -1 left in the cell
// makes a second call do nothing.
void destroy_socket(Cell* c) {
  int fd = handle_of(c);
  if (fd < 0) return;
  // Watching must stop before the close: the system may give the same number to the next file
  // opened, which would then inherit the old events.
  win::event_source().select(fd, 0, nullptr);
  close(fd);
  c->d.i = -1;
}

int print_socket(Cell* c, Cell* port, int) {
  // The longest text is about 22 characters with a ten-digit descriptor, well within the buffer.
  char text[48];
  if (socket_closed(c))
    std::snprintf(text, sizeof text, "#<socket [closed]>");
  else
    std::snprintf(text, sizeof text, "#<socket [%d]>", handle_of(c));
  port_puts(text, port);
  return 1;
}

// Walks the list from its second pair, since the first is just a fixed head. Closed cells hold -1
// and cannot match an open descriptor.
Cell* find_registered(int fd) {
  for (Cell* l = cdr(registered); is_pair(l); l = cdr(l))
    if (handle_of(car(l)) == fd) return car(l);
  return nullptr;
}

void unregister(int fd) {
  // Starting at the head pair means that removing the first socket needs no special case. The
  // search stops at the first match, because register-port enters a descriptor once.
  Cell* prev = registered;
  for (Cell* l = cdr(registered); is_pair(l); prev = l, l = cdr(l)) {
    if (handle_of(car(l)) != fd) continue;
    set_cdr(prev, cdr(l));
    return;
  }
}

Cell* socket_cell(int fd) {
  // A registered descriptor answers its existing cell, so scripts get the identical object and not
  // a second cell that would close the same descriptor.
  if (Cell* c = find_registered(fd)) return c;
  return newalien(socket_type, reinterpret_cast<void*>(static_cast<intptr_t>(fd)));
}

// --- errors ---

// Reports the failure in `errno_value` by its WinSock name, else IOERR with
// the system's text; `fallback` replaces IOERR when given.
Cell* socket_error(const char* primitive, Cell* object, int errno_value,
                   const char* fallback = nullptr) {
  // A null name means that the error has no WinSock counterpart; then the fallback is used, or the
  // system's own text.
  if (const char* name = win::wsa_error_name(win::wsa_error_from_errno(errno_value)))
    return psi_error_obj(name, kModule, primitive, object);
  if (fallback) return psi_error_obj(fallback, kModule, primitive, object);
  // psi_error_errno reads errno, which the lookups above may have changed since the failed call.
  errno = errno_value;
  return psi_error_errno("IOERR", kModule, primitive, object);
}

Cell* error_obj(const char* symbol, const char* primitive, Cell* object) {
  return psi_error_obj(symbol, kModule, primitive, object);
}

// An open socket, else the error answer for `c` (WANTSOCKET or CLOSED_PORT).
Cell* check_open(const char* primitive, Cell* c) {
  // A null answer means the socket can be used. Callers return everything else as it is, since the
  // error has been recorded.
  if (!is_socket(c)) return error_obj("WANTSOCKET", primitive, c);
  if (socket_closed(c)) return error_obj("CLOSED_PORT", primitive, c);
  return nullptr;
}

// --- addresses ---

Cell* family_symbol(int family) {
  int count = static_cast<int>(sizeof kFamilies / sizeof kFamilies[0]);
  // Family numbers outside the table answer "unknown" and are not used as an index.
  return intern(family >= 0 && family < count ? kFamilies[family] : "unknown");
}

Cell* address_value(const sockaddr_in& a) {
  GC_BEGIN;
  Cell* family = family_symbol(a.sin_family);
  Cell* port = make_fixnum(ntohs(a.sin_port));
  protect(port);
  // Hosts are passed to scripts as signed 32-bit numbers in host byte order, so those with the top
  // bit set come out negative: 0x80000001 becomes -2147483647.
  Cell* host = make_fixnum(static_cast<int32_t>(ntohl(a.sin_addr.s_addr)));
  protect(host);
  // The same four-element form that parse_address accepts, so an address from accept can be given
  // straight to connect.
  return list4(s_inet, family, port, host);
}

bool parse_address(Cell* value, sockaddr_in& out) {
  // The length test comes first because the nested accessors below need all four elements to be
  // there.
  if (list_length(value) != 4) return false;
  Cell* port = cadr(cdr(value));
  Cell* host = car(cddr(cdr(value)));
  if (car(value) != s_inet || cadr(value) != s_inet) return false;
  if (!is_fixnum(port) || !is_fixnum(host)) return false;
  // Cleared just when the checks have passed, so a refused value leaves out unchanged.
  out = sockaddr_in{};
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(fixnum_value(port)));
  // The cast undoes the sign that address_value may have produced: -2147483647 turns back into
  // 0x80000001 before the bytes are put in network order.
  out.sin_addr.s_addr = htonl(static_cast<uint32_t>(fixnum_value(host)));
  return true;
}

// --- socket events ---

void dispatch_event(int fd, uint32_t word) {
  Cell* handler = symbol_value(s_ipc_handler);
  Cell* socket = find_registered(fd);
  if (socket && is_procedure(handler)) {
    GC_BEGIN;
    // The handler may give its own symbol a new value or unregister the socket while it runs, so
    // the procedure and the argument list are kept alive here.
    protect(handler);
    Cell* event = make_fixnum(static_cast<int32_t>(word));
    protect(event);
    Cell* args = list2(socket, event);
    protect(args);
    // A handler that does not fail keeps its events; all other outcomes fall through to the end,
    // where watching stops.
    if (apply_procedure(handler, args) != BAD) return;
  }
  // No handler, an unknown socket or a failed handler: that socket's events stop.
  win::event_source().select(fd, 0, nullptr);
}

// --- primitives ---

Cell* p_socket_p(Cell* a) { return boolean(is_socket(arg1(a))); }

Cell* p_register_port(Cell* a) {
  Cell* s = arg1(a);
  if (!is_socket(s)) return error_obj("WANTPORT", "register-port", s);
  if (!is_fixnum(arg2(a))) return error_obj("WANTXNUM", "register-port", arg2(a));
  // Bits outside the known events are dropped, so a number made up of unknown bits alone counts as
  // zero, which means unregister.
  unsigned events = static_cast<unsigned>(fixnum_value(arg2(a))) & win::kFdAllEvents;
  if (socket_closed(s)) {
    // Unregistering a closed socket is harmless, as close-socket has already taken it off the
    // list.
    if (events == 0) return Punspec;
    return error_obj("CLOSED_PORT", "register-port", s);
  }
  int fd = handle_of(s);
  if (events == 0) {
    win::event_source().select(fd, 0, nullptr);
    unregister(fd);
    return Punspec;
  }
  // The cell is listed before watching starts, so dispatch_event can find it from the first event
  // on. Being on the permanent list also keeps it from being collected. Registering again changes
  // just the events.
  if (!find_registered(fd)) set_cdr(registered, cons(s, cdr(registered)));
  win::event_source().select(fd, events, dispatch_event);
  return Punspec;
}

Cell* p_port_registered_p(Cell* a) {
  Cell* s = arg1(a);
  if (!is_socket(s)) return error_obj("WANTPORT", "port-registered?", s);
  if (socket_closed(s)) return Pfalse;
  return boolean(find_registered(handle_of(s)) != nullptr);
}

Cell* p_open_socket(Cell* a) {
  // Just inet stream sockets are supported; other families and types answer TBD.
  if (arg1(a) != s_inet) return error_obj("TBD", "open-socket", arg1(a));
  if (arg2(a) != s_stream) return error_obj("TBD", "open-socket", arg2(a));
  // The close-on-exec flag keeps the descriptor from leaking into programs that the process
  // starts.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return socket_error("open-socket", arg1(a), errno, "CANTOPEN");
  return socket_cell(fd);
}

Cell* p_close_socket(Cell* a) {
  Cell* s = arg1(a);
  if (is_port(s)) {
    if (port_is_closed(s)) return Punspec;
    if (!port_close(s)) return error_obj("CANTCLOSE", "close-socket", s);
    return Punspec;
  }
  if (!is_socket(s)) return error_obj("WANTPORT", "close-socket", s);
  if (socket_closed(s)) return Punspec;
  int fd = handle_of(s);
  // Has to run while the cell still holds its descriptor, because the list is searched by that
  // number.
  unregister(fd);
  win::event_source().select(fd, 0, nullptr);
  // Marked closed before the result of close is known. Even if close reports an error the number
  // must not be used or closed again, since the system may already have reused it.
  s->d.i = -1;
  if (close(fd) != 0) return socket_error("close-socket", s, errno);
  return Punspec;
}

using AddressCall = int (*)(int, const sockaddr*, socklen_t);

// Common body of bind and connect, which have the same signature. The socket is checked before the
// address, so a closed socket is reported first.
Cell* address_call(Cell* a, const char* primitive, AddressCall call) {
  if (Cell* bad = check_open(primitive, arg1(a))) return bad;
  sockaddr_in address;
  if (!parse_address(arg2(a), address)) return error_obj("BADADDR", primitive, arg2(a));
  int r;
  do {
    r = call(handle_of(arg1(a)), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (r != 0 && errno == EINTR);
  // A non-blocking connect in progress is "would block" to scripts.
  if (r != 0 && errno == EINPROGRESS && call == AddressCall(::connect)) errno = EWOULDBLOCK;
  if (r != 0) return socket_error(primitive, a, errno);
  return Punspec;
}

Cell* p_bind(Cell* a) { return address_call(a, "bind", ::bind); }
Cell* p_connect(Cell* a) { return address_call(a, "connect", ::connect); }

Cell* p_accept(Cell* a) {
  if (Cell* bad = check_open("accept", arg1(a))) return bad;
  int fd = handle_of(arg1(a));
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  int client;
  do {
    client = accept4(fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
  } while (client < 0 && errno == EINTR);
  win::event_source().reenable(fd, win::kFdAccept);
  if (client < 0) return socket_error("accept", arg1(a), errno);
  GC_BEGIN;
  // Protected at once, because building the address allocates and nothing else refers to the new
  // socket yet.
  Cell* s = socket_cell(client);
  protect(s);
  Cell* address = address_value(peer);
  protect(address);
  // Scripts get the new socket and the peer's address together, in that order.
  return list2(s, address);
}

Cell* p_listen(Cell* a) {
  if (Cell* bad = check_open("listen", arg1(a))) return bad;
  if (!is_fixnum(arg2(a))) return error_obj("WANTXNUM", "listen", arg2(a));
  if (listen(handle_of(arg1(a)), fixnum_value(arg2(a))) != 0)
    return socket_error("listen", a, errno);
  return Punspec;
}

// Only the two commands with a known argument size are passed on: both take
// one 32-bit value.
Cell* p_ioctl(Cell* a) {
  Cell* s = arg1(a);
  if (!is_socket(s)) return error_obj("WANTSOCKET", "ioctl", s);
  if (socket_closed(s)) return error_obj("CLOSED_PORT", "ioctl", s);
  if (!is_fixnum(arg2(a))) return error_obj("WANTXNUM", "ioctl", arg2(a));
  int32_t command = fixnum_value(arg2(a));
  if (command != kFionread && command != kFionbio) return error_obj("INVARGS", "ioctl", arg2(a));
  // The third argument is a one-element list used in both directions: its element is the input
  // value, and the result replaces it. That is why a read-only list is refused.
  Cell* holder = arg3(a);
  if (!is_pair(holder)) return error_obj("WANTLIST", "ioctl", holder);
  if (is_readonly(holder)) return error_obj("READONLY", "ioctl", holder);
  if (cdr(holder) != Pnil) return error_obj("MOREARGS", "ioctl", cdr(holder));
  Cell* item = car(holder);
  int value;
  if (is_fixnum(item)) {
    value = fixnum_value(item);
  } else if (is_string_like(item) && string_length(item) >= 4) {
    std::memcpy(&value, string_bytes(item), 4);
  } else {
    return error_obj("INVARGS", "ioctl", item);
  }
  // Script command numbers are translated to the system's own constants; they must not be passed
  // through as they are.
  int r = ioctl(handle_of(s), command == kFionread ? FIONREAD : FIONBIO, &value);
  if (r < 0) return socket_error("ioctl", a, errno);
  // The value goes back in the form it came in, a number for a number and a string for a string.
  if (is_fixnum(item)) {
    set_car(holder, make_fixnum(value));
  } else {
    // A new string of the same length, the value in its first four bytes.
    Cell* copy = make_string_n(string_bytes(item), string_length(item));
    std::memcpy(string_bytes(copy), &value, 4);
    set_car(holder, copy);
  }
  return make_fixnum(r);
}

// The count of bytes that can be read, or -1 after reporting an error.
long ready_count(const char* primitive, Cell* c) {
  if (is_socket(c)) {
    // The comma records the error and then yields -1, which the callers turn into BAD.
    if (socket_closed(c)) return error_obj("CLOSED_PORT", primitive, c), -1;
    int count = 0;
    if (ioctl(handle_of(c), FIONREAD, &count) < 0) return socket_error(primitive, c, errno), -1;
    return count;
  }
  if (!is_port(c)) return error_obj("WANTSOCKET", primitive, c), -1;
  if (port_is_closed(c)) return error_obj("CLOSED_PORT", primitive, c), -1;
  // A string port has a memory file and no descriptor, so it is handled before the stream is
  // looked at.
  if (MemFile* m = port_mfile(c)) return mfile_unread(m);
  FILE* f = port_stream(c);
  struct stat st{};
  if (!f || fstat(fileno(f), &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

Cell* p_chars_ready(Cell* a) {
  long n = ready_count("chars-ready", arg1(a));
  // A negative count means that the error is already recorded, so nothing more is reported.
  return n < 0 ? BAD : make_fixnum(static_cast<int32_t>(n));
}

Cell* p_char_ready_p(Cell* a) {
  long n = ready_count("char-ready?", arg1(a));
  return n < 0 ? BAD : boolean(n > 0);
}

Cell* p_set_socket_blocking(Cell* a) {
  Cell* s = arg1(a);
  if (!is_socket(s)) return error_obj("WANTSOCKET", "set-socket-blocking!", s);
  if (socket_closed(s)) return error_obj("CLOSED_PORT", "set-socket-blocking!", s);
  if (!is(arg2(a), CellType::Boolean)) return error_obj("WANTBOOL", "set-socket-blocking!", arg2(a));
  // The script says whether the socket should block, while FIONBIO wants the opposite: false
  // becomes 1 and true becomes 0.
  int non_blocking = arg2(a) == Pfalse ? 1 : 0;
  if (ioctl(handle_of(s), FIONBIO, &non_blocking) < 0)
    return socket_error("set-socket-blocking!", a, errno);
  return Punspec;
}

// --- select ---

// The descriptor of an open socket or file port, -1 for anything else.
int select_handle(Cell* c) {
  if (is_socket(c)) return socket_closed(c) ? -1 : handle_of(c);
  if (!file_port(c) || port_is_closed(c)) return -1;
  FILE* f = port_stream(c);
  // Ports without a stream, for example string input held in an input/output port, cannot be
  // polled and count as invalid.
  return f ? fileno(f) : -1;
}

bool collect_handles(Cell* list, short events, std::vector<pollfd>& fds) {
  // Refuses improper lists before the walk, so that the loop below is sure to end.
  if (!is_proper_list(list)) return false;
  for (Cell* l = list; is_pair(l); l = cdr(l)) {
    int fd = select_handle(car(l));
    if (fd < 0) return false;
    // One entry per element, in list order. ready_elements depends on this to match the results to
    // the elements, and a socket named in two lists gets two entries.
    fds.push_back({fd, events, 0});
  }
  return true;
}

// The elements of `list` whose entries in `fds` (from `first`) show `mask`,
// in reverse order.
Cell* ready_elements(Cell* list, const std::vector<pollfd>& fds, size_t first, short mask) {
  GC_BEGIN;
  Cell* result = Pnil;
  // Moves in step with the list: the element n places in belongs to the entry first + n.
  size_t i = first;
  for (Cell* l = list; is_pair(l); l = cdr(l), ++i) {
    if (!(fds[i].revents & mask)) continue;
    result = cons(car(l), result);
    // Each longer list is protected before the next cons, which may start a collection.
    protect(result);
  }
  return result;
}

Cell* p_select(Cell* a) {
  long count = list_length(a);
  if (count < 3) return error_obj("LESSARGS", "select", a);
  Cell* lists[3] = {arg1(a), arg2(a), arg3(a)};
  const short kEvents[3] = {POLLIN, POLLOUT, POLLPRI};
  std::vector<pollfd> fds;
  size_t first[3];
  for (int k = 0; k < 3; ++k) {
    // Marks where each list's entries begin in the common array. Lists of 2, 0 and 1 elements give
    // 0, 2 and 2.
    first[k] = fds.size();
    if (!collect_handles(lists[k], kEvents[k], fds)) return error_obj("BADPORTLIST", "select", lists[k]);
  }
  // To poll, -1 means wait without limit; that is the case when no fourth argument is given.
  // Otherwise the argument is a time in milliseconds, with 0 for a check that does not wait.
  int timeout = -1;
  if (count > 3) {
    Cell* t = car(cdr(cddr(a)));
    if (!is_fixnum(t) || fixnum_value(t) < 0) return error_obj("INVARGS", "select", t);
    timeout = fixnum_value(t);
  }
  if (count > 4) return error_obj("MOREARGS", "select", cddr(cddr(a)));
  int r;
  do {
    r = poll(fds.data(), fds.size(), timeout);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    // Saved at once, because building the list for the report could change errno.
    int e = errno;
    GC_BEGIN;
    Cell* three = list3(lists[0], lists[1], lists[2]);
    protect(three);
    return socket_error("select", three, e);
  }
  // poll reports hang-ups and errors without being asked. Counting them as readable or writable
  // lets the script's next call meet the end or the error; otherwise it would keep waiting.
  const short kMasks[3] = {POLLIN | POLLHUP | POLLERR, POLLOUT | POLLERR, POLLPRI | POLLERR};
  GC_BEGIN;
  Cell* found[3];
  for (int k = 0; k < 3; ++k) {
    // Zero means the time ran out, which answers three empty lists.
    found[k] = r == 0 ? Pnil : ready_elements(lists[k], fds, first[k], kMasks[k]);
    protect(found[k]);
  }
  return list3(found[0], found[1], found[2]);
}

// --- sending and receiving ---

Cell* p_send_mesg(Cell* a) {
  Cell* text = arg1(a);
  if (!is_string_like(text)) return error_obj("INVARGS", "send-mesg", text);
  if (Cell* bad = check_open("send-mesg", arg2(a))) return bad;
  int fd = handle_of(arg2(a));
  const char* bytes = string_bytes(text);
  size_t left = static_cast<size_t>(string_length(text));
  while (left > 0) {
    // May take just part of the text. If 4 of 10 bytes go out, the loop continues at the fifth
    // with 6 left. MSG_NOSIGNAL turns a write to a closed connection into an error, where a signal
    // would end the process.
    ssize_t n = send(fd, bytes, left, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      // Asks for the write event again when the socket is full, so a script handler can learn when
      // to go on.
      if (e == EAGAIN || e == EWOULDBLOCK) win::event_source().reenable(fd, win::kFdWrite);
      return socket_error("send-mesg", a, e);
    }
    bytes += n;
    left -= static_cast<size_t>(n);
  }
  return Punspec;
}

// Reads until `count` bytes have arrived or the peer closes; answers what
// arrived, or the end-of-file object when the peer closed before any byte.
Cell* p_recv_mesg(Cell* a) {
  if (!is_fixnum(arg1(a)) || fixnum_value(arg1(a)) < 0)
    return error_obj("INVARGS", "recv-mesg", arg1(a));
  if (Cell* bad = check_open("recv-mesg", arg2(a))) return bad;
  int fd = handle_of(arg2(a));
  size_t count = static_cast<size_t>(fixnum_value(arg1(a)));
  std::string data;
  bool peer_closed = false;
  // A count of 0 skips the loop, reads nothing and answers an empty string.
  while (data.size() < count) {
    char chunk[65536];
    // Limits each read to what is still missing, so bytes of a following message stay in the
    // socket for the next call.
    size_t want = std::min(count - data.size(), sizeof chunk);
    ssize_t n = recv(fd, chunk, want, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept aside because re-enabling the read event may change errno.
      int e = errno;
      win::event_source().reenable(fd, win::kFdRead);
      // On a non-blocking socket, what has arrived so far is answered: asked for 100 with 40
      // available, the script gets 40 bytes. The error is raised just when nothing has arrived.
      if ((e == EAGAIN || e == EWOULDBLOCK) && !data.empty()) break;
      return socket_error("recv-mesg", a, e);
    }
    if (n == 0) {
      peer_closed = true;
      break;
    }
    data.append(chunk, static_cast<size_t>(n));
  }
  win::event_source().reenable(fd, win::kFdRead);
  // If the peer closed after sending some bytes, those are returned now, and the next call finds
  // no data and answers end of file.
  if (peer_closed && data.empty() && count > 0) return Peof;
  return make_string_n(data.data(), static_cast<intptr_t>(data.size()));
}

// --- names and addresses ---

Cell* p_get_host_address(Cell* a) {
  Cell* name = arg1(a);
  if (!is_string_like(name)) return error_obj("INVARGS", "get-host-address", name);
  addrinfo hints{};
  // Restricting the lookup to this family is what lets the result be copied into a sockaddr_in
  // below.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int r = getaddrinfo(string_bytes(name), nullptr, &hints, &found);
  if (r != 0 || !found) {
    // Read before freeaddrinfo, which may change it.
    int e = errno;
    if (found) freeaddrinfo(found);
    // The resolver has its own error codes; errno holds the cause just when the code is
    // EAI_SYSTEM.
    int number = r == EAI_SYSTEM ? win::wsa_error_from_errno(e) : win::wsa_error_from_resolver(r);
    const char* symbol = win::wsa_error_name(number);
    return error_obj(symbol ? symbol : "WSAHOST_NOT_FOUND", "get-host-address", name);
  }
  sockaddr_in address;
  // Takes the first address found, and has to copy it before the list is freed.
  std::memcpy(&address, found->ai_addr, sizeof address);
  freeaddrinfo(found);
  GC_BEGIN;
  Cell* host = make_fixnum(static_cast<int32_t>(ntohl(address.sin_addr.s_addr)));
  protect(host);
  return list2(family_symbol(AF_INET), host);
}

using NameCall = int (*)(int, sockaddr*, socklen_t*);

// Common body of the two address queries, which differ just in the system call: one asks for the
// local end, the other for the peer.
Cell* socket_address(Cell* a, const char* primitive, NameCall call) {
  if (Cell* bad = check_open(primitive, arg1(a))) return bad;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (call(handle_of(arg1(a)), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return socket_error(primitive, arg1(a), errno);
  return address_value(address);
}

Cell* p_get_socket_address(Cell* a) {
  return socket_address(a, "get-socket-address", ::getsockname);
}
Cell* p_get_socket_peer_address(Cell* a) {
  return socket_address(a, "get-socket-peer-address", ::getpeername);
}

Cell* p_string_to_inet_address(Cell* a) {
  if (!is_string_like(arg1(a))) return error_obj("WANTSTRING", "string->inet-address", arg1(a));
  in_addr_t address = inet_addr(string_bytes(arg1(a)));
  if (address == INADDR_NONE) return error_obj("WSAEFAULT", "string->inet-address", arg1(a));
  // Host byte order and the same signed form as in address_value, so the number can be used as the
  // host of an address list.
  return make_fixnum(static_cast<int32_t>(ntohl(address)));
}

Cell* p_inet_address_to_string(Cell* a) {
  if (!is_fixnum(arg1(a))) return error_obj("WANTXNUM", "inet-address->string", arg1(a));
  // The reverse of string->inet-address: the signed number is taken as 32 bits and put in network
  // order, as inet_ntop expects.
  in_addr address{htonl(static_cast<uint32_t>(fixnum_value(arg1(a))))};
  char text[INET_ADDRSTRLEN];
  if (!inet_ntop(AF_INET, &address, text, sizeof text))
    return error_obj("WSAEFAULT", "inet-address->string", arg1(a));
  return make_cstring(text);
}

Cell* p_get_service_by_name(Cell* a) {
  if (!is_string_like(arg1(a))) return error_obj("WANTSTRING", "get-service-by-name", arg1(a));
  // The null protocol accepts an entry for whichever protocol is found first. An unknown name is
  // an ordinary false, not an error.
  servent* service = getservbyname(string_bytes(arg1(a)), nullptr);
  if (!service) return Pfalse;
  // The service entry holds the port in network byte order, so it must be swapped for scripts on
  // little-endian machines.
  return make_fixnum(ntohs(static_cast<uint16_t>(service->s_port)));
}

Cell* p_get_host_name(Cell*) {
  char name[256];
  if (gethostname(name, sizeof name) != 0) return psi_error("IOERR", kModule, "get-host-name");
  // gethostname need not terminate a name that it had to cut short.
  name[sizeof name - 1] = '\0';
  return make_cstring(name);
}

Cell* p_socket_to_filenumber(Cell* a) {
  if (Cell* bad = check_open("socket->filenumber", arg1(a))) return bad;
  // The cell still owns the descriptor: once close-socket has run, the number handed out here is
  // no longer valid.
  return make_fixnum(handle_of(arg1(a)));
}

Cell* p_closed_socket_p(Cell* a) {
  // Does not use check_open, because a closed socket is a proper argument here and not an error.
  if (!is_socket(arg1(a))) return error_obj("WANTSOCKET", "closed-socket?", arg1(a));
  return boolean(socket_closed(arg1(a)));
}

// --- module ---

void init_ipc() {
  // The type is created once and kept if the module is started again, so the number in existing
  // cells stays valid.
  if (!socket_type)
    socket_type = new_alien_type(nullptr, destroy_socket, nullptr, nullptr, print_socket, "socket");
  // A head pair whose car is unused. It is made a root once, and sockets hang from its cdr, so
  // changes to the list need no new root.
  registered = cons(Pnil, Pnil);
  gc_protect_root(registered);
  s_inet = intern("inet");
  s_stream = intern("stream");
  s_ipc_handler = intern("ipc-handler");
  // False is not a procedure, so until a script sets a handler, dispatch_event stops the events of
  // a socket that reports one.
  set_symbol_value(s_ipc_handler, Pfalse);
}

void shutdown_ipc() {
  // Null means init_ipc has not run, so there is nothing to close.
  if (!registered) return;
  // destroy_socket changes the cells but not the list, so the walk stays valid; the list is
  // emptied just afterwards.
  for (Cell* l = cdr(registered); is_pair(l); l = cdr(l)) destroy_socket(car(l));
  set_cdr(registered, Pnil);
  win::event_source().clear();
}

const char* const kHeader[] = {kModule,      "1.30",        "1.3",       "BADADDR",
                               "BADPORTLIST", "CLOSED_PORT", "INVARGS",   "IOERR",
                               "LESSARGS",    "MOREARGS",    "WANTINPUT", "WANTOUTPUT",
                               "TBD",         "WANTPORT",    "WANTSOCKET", "WANTSTRING",
                               "WANTXNUM",    nullptr};

// Same layout as other primitive tables: name, function, argument count, closed by a null row.
// select has -1 because its timeout is optional, and it checks its own length.
const PrimEntry kPrimitives[] = {
    {"socket?", p_socket_p, nullptr, 1, 3},
    {"register-port", p_register_port, nullptr, 2, 3},
    {"port-registered?", p_port_registered_p, nullptr, 1, 3},
    {"open-socket", p_open_socket, nullptr, 2, 3},
    {"close-socket", p_close_socket, nullptr, 1, 3},
    {"bind", p_bind, nullptr, 2, 3},
    {"connect", p_connect, nullptr, 2, 3},
    {"accept", p_accept, nullptr, 1, 3},
    {"listen", p_listen, nullptr, 2, 3},
    {"ioctl", p_ioctl, nullptr, 3, 3},
    {"chars-ready", p_chars_ready, nullptr, 1, 3},
    {"char-ready?", p_char_ready_p, nullptr, 1, 3},
    {"set-socket-blocking!", p_set_socket_blocking, nullptr, 2, 3},
    {"select", p_select, nullptr, -1, 3},
    {"send-mesg", p_send_mesg, nullptr, 2, 3},
    {"recv-mesg", p_recv_mesg, nullptr, 2, 3},
    {"get-host-address", p_get_host_address, nullptr, 1, 3},
    {"get-socket-address", p_get_socket_address, nullptr, 1, 3},
    {"get-socket-peer-address", p_get_socket_peer_address, nullptr, 1, 3},
    {"string->inet-address", p_string_to_inet_address, nullptr, 1, 3},
    {"inet-address->string", p_inet_address_to_string, nullptr, 1, 3},
    {"get-service-by-name", p_get_service_by_name, nullptr, 1, 3},
    {"get-host-name", p_get_host_name, nullptr, 0, 3},
    {"socket->filenumber", p_socket_to_filenumber, nullptr, 1, 3},
    {"closed-socket?", p_closed_socket_p, nullptr, 1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

// Both lists end with null, as no count is stored with them.
const ModuleInit kInit[] = {init_ipc, nullptr};
const ModuleInit kShutdown[] = {shutdown_ipc, nullptr};

}  // namespace

// Unlike a module without state, this one passes its start-up and shut-down lists, which create
// and release the socket type's data.
const ModuleDescriptor ipc_module = {kHeader, kPrimitives, kInit,   kShutdown,
                                     nullptr, nullptr,     nullptr, nullptr};

// Delivery can call dispatch_event and through it a script procedure, so call this just where
// running script code is acceptable.
int ipc_pump_events(int timeout_ms) { return win::event_source().pump(timeout_ms); }

bool ipc_events_pending() { return win::event_source().can_deliver(); }
