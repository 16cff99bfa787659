// Sockets and socket events over loopback: the "ipc" primitives, the event
// source that delivers events to `ipc-handler`, and WinSock error names.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "libpsi/init.h"
#include "libpsi/psiipc.h"
#include "platform/event_source.h"
#include "platform/socket_errors.h"
#include "tests/libpsi/psi_fixture.h"

namespace {

using psi_test::run;
using Clock = std::chrono::steady_clock;

// Defines `loopback`, a listening `server` and a `client` connected to it.
constexpr const char* kConnectedPair =
    "(define loopback (string->inet-address \"127.0.0.1\"))"
    "(define server (open-socket 'inet 'stream))"
    "(bind server (list 'inet 'inet 0 loopback))"
    "(listen server 4)"
    "(define server-port (car (cddr (get-socket-address server))))"
    "(define client (open-socket 'inet 'stream))"
    "(connect client (list 'inet 'inet server-port loopback))"
    "#t";

// Checks sockets and their events, from scripts over loopback and directly on win::EventSource
// with socket pairs. In the script tests register-port asks for events by a bit mask,
// ipc_pump_events delivers them, and the procedure in ipc-handler is called with the socket and an
// event word. Handlers record what they receive in script variables that a later run reads back.
// Script globals outlast a test, so SetUp clears the handler.
class IpcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    psi_test::start();
    static bool installed = false;
    if (!installed) {
      install_module_tree(&ipc_module);
      installed = true;
    }
    psi_test::clear_output();
    // A handler left over from an earlier test would otherwise be called for this test's events
    // and act on that test's sockets.
    run("(set! ipc-handler #f)");
  }

  // Delivers events until none can come, at most for five seconds.
  static void pump_until_quiet() {
    // The deadline is checked between pumps, so events that stay pending lead to a failed check
    // and not to an endless loop. Reaching it is not reported here: callers look at
    // ipc_events_pending() or at the recorded events afterwards.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ipc_events_pending() && Clock::now() < deadline) ipc_pump_events(100);
  }
};

// An empty expected text has a special meaning in SocketValuesAndAddresses: the value is not
// compared, and the result just must not begin with BAD.
struct Case {
  const char* script;
  const char* expected;
};

// One exchange drives all the event kinds in the log. The mask 33 is 1 for read plus 32 for close,
// and 8 is accept. The accept handler registers conn, whose read event echoes the data. The
// client's read event takes the echo and closes the client, and that brings the close event to
// conn, which closes the remaining two sockets.
TEST_F(IpcTest, EchoWithAcceptReadAndCloseEventsInOrder) {
  ASSERT_EQ(run(kConnectedPair), "#t");
  // The client sends before anything has been accepted. The connection already exists in the
  // listen queue, and the system keeps "hello" until conn is accepted and registered.
  ASSERT_EQ(run("(define log '())"
                "(define (note x) (set! log (cons x log)))"
                "(define conn #f)"
                "(register-port server 8)"
                "(register-port client 33)"
                "(send-mesg \"hello\" client)"
                "(set! ipc-handler"
                "  (lambda (s event)"
                "    (cond ((eq? s server)"
                "           (set! conn (car (accept server)))"
                "           (register-port conn 33)"
                "           (note (list 'accept event)))"
                "          ((eq? s conn)"
                "           (if (= event 1)"
                "               (let ((data (recv-mesg (chars-ready conn) conn)))"
                "                 (note (list 'read data))"
                "                 (send-mesg data conn))"
                "               (begin (note (list 'close event))"
                "                      (close-socket conn) (close-socket server))))"
                "          ((eq? s client)"
                "           (note (list 'echo event (recv-mesg 5 client)))"
                "           (close-socket client)))))"
                "(port-registered? server)"),
            "#t");
  pump_until_quiet();
  EXPECT_FALSE(ipc_events_pending());
  // The log is built with cons, newest first, so it is reversed to show the order of delivery.
  EXPECT_EQ(run("(reverse log)"),
            "((accept 8) (read \"hello\") (echo 1 \"hello\") (close 32))");
  EXPECT_EQ(run("(list (closed-socket? server) (closed-socket? client) (closed-socket? conn))"),
            "(#t #t #t)");
  // Closing the socket also ended its registration; the handler did not call register-port with 0
  // for conn.
  EXPECT_EQ(run("(port-registered? conn)"), "#f");
}

// The byte "x" is not read in this test, so the client stays readable throughout. If events were
// not switched off after a missing or failing handler, the same one would come again and again.
TEST_F(IpcTest, EventsStopWithoutAHandlerOrWhenItFails) {
  ASSERT_EQ(run(kConnectedPair), "#t");
  ASSERT_EQ(run("(define conn (car (accept server)))"
                "(register-port client 1)"
                "(send-mesg \"x\" conn)"
                "#t"),
            "#t");
  // No handler: the event switches the socket's events off; it stays registered.
  pump_until_quiet();
  EXPECT_FALSE(ipc_events_pending());
  EXPECT_EQ(run("(port-registered? client)"), "#t");
  // A failing handler does the same, and is called once.
  ASSERT_EQ(run("(define calls 0)"
                "(set! ipc-handler (lambda (s e) (set! calls (+ calls 1)) (car 1)))"
                "(register-port client 1)"
                "calls"),
            "0");
  pump_until_quiet();
  EXPECT_EQ(run("calls"), "1");
  EXPECT_FALSE(ipc_events_pending());
  // A mask of 0 is what ends the registration; switching the events off, as above, did not.
  EXPECT_EQ(run("(register-port client 0) (port-registered? client)"), "#f");
  run("(close-socket conn) (close-socket client) (close-socket server)");
}

// A non-blocking connect reports wsaewouldblock at once and goes on in the background, so that
// error is the expected start of both halves. Its outcome comes later as event 16. The handler
// unregisters the socket on its first event, which leaves one entry in the list. Binding probe to
// port 0 lets the system choose a port, and closing it leaves a port where nobody listens.
TEST_F(IpcTest, NonBlockingConnectReportsCompletionAsAnEvent) {
  ASSERT_EQ(run("(define loopback (string->inet-address \"127.0.0.1\"))"
                "(define server (open-socket 'inet 'stream))"
                "(bind server (list 'inet 'inet 0 loopback))"
                "(listen server 4)"
                "(define probe (open-socket 'inet 'stream))"
                "(bind probe (list 'inet 'inet 0 loopback))"
                "(define free-port (car (cddr (get-socket-address probe))))"
                "(close-socket probe)"
                "(define events '())"
                "(set! ipc-handler (lambda (s e) (set! events (cons e events)) "
                "  (register-port s 0)))"
                "(define (start port)"
                "  (let ((s (open-socket 'inet 'stream)))"
                "    (set-socket-blocking! s #f)"
                "    (register-port s 16)"
                "    (connect s (list 'inet 'inet port loopback))))"
                "(start (car (cddr (get-socket-address server))))"),
            "BAD:wsaewouldblock");
  pump_until_quiet();
  EXPECT_EQ(run("events"), "(16)");
  // A refused connection: the connect event carries the error in its high word.
  EXPECT_EQ(run("(set! events '()) (start free-port)"), "BAD:wsaewouldblock");
  pump_until_quiet();
  // 10061 is the number of wsaeconnrefused. Shifted up 16 bits and joined with event 16 it gives
  // 659357712.
  EXPECT_EQ(run("events"), std::string("(") + std::to_string((10061 << 16) | 16) + ")");
  run("(close-socket server)");
}

// The socket is registered for accept while it is only bound, before listen has been called. The
// handler takes the connection and closes both ends it holds, so a single 8 is recorded.
TEST_F(IpcTest, RegisteringBeforeListeningStillGivesAcceptEvents) {
  ASSERT_EQ(run("(define loopback (string->inet-address \"127.0.0.1\"))"
                "(define server (open-socket 'inet 'stream))"
                "(bind server (list 'inet 'inet 0 loopback))"
                "(define events '())"
                "(set! ipc-handler (lambda (s e) (set! events (cons e events)) "
                "  (close-socket (car (accept s))) (close-socket s)))"
                "(register-port server 8)"
                "(listen server 4)"
                "(define client (open-socket 'inet 'stream))"
                "(connect client (list 'inet 'inet (car (cddr (get-socket-address server))) "
                "  loopback))"
                "#t"),
            "#t");
  pump_until_quiet();
  EXPECT_EQ(run("events"), "(8)");
  // Accept switched off: a listening socket with nothing to deliver ends the wait.
  ASSERT_EQ(run("(define quiet (open-socket 'inet 'stream))"
                "(bind quiet (list 'inet 'inet 0 loopback))"
                "(register-port quiet 1)"
                "(listen quiet 1)"
                "#t"),
            "#t");
  // If quiet counted as pending, pump_until_quiet would run until its deadline although nothing
  // could arrive.
  EXPECT_FALSE(ipc_events_pending());
  run("(close-socket quiet) (close-socket client)");
}

// The receive asks for ten bytes, but the peer sends two and closes, so it returns "ab" instead of
// waiting for more. The next receive finds the end and gives the eof object. Asking for zero bytes
// gives an empty string even then, and a negative count is refused.
TEST_F(IpcTest, ReceiveStopsWhenThePeerCloses) {
  ASSERT_EQ(run(kConnectedPair), "#t");
  EXPECT_EQ(run("(define conn (car (accept server)))"
                "(send-mesg \"ab\" client) (close-socket client)"
                "(recv-mesg 10 conn)"),
            "\"ab\"");
  EXPECT_EQ(run("(eof-object? (recv-mesg 10 conn))"), "#t");
  EXPECT_EQ(run("(recv-mesg 0 conn)"), "\"\"");
  EXPECT_EQ(run("(recv-mesg -1 conn)"), "BAD:INVARGS");
  EXPECT_EQ(run("(recv-mesg 1 client)"), "BAD:CLOSED_PORT");
  run("(close-socket conn) (close-socket server)");
}

TEST_F(IpcTest, SelectWaitsForReadinessOrTheTimeout) {
  // With no sockets and a timeout of 0 this returns at once. The three lists of the answer stand
  // for reading, writing and exceptions, in the order of the arguments.
  EXPECT_EQ(run("(select '() '() '() 0)"), "(() () ())");
  ASSERT_EQ(run(kConnectedPair), "#t");
  // Accepting here empties the server's queue, so neither server nor conn has anything to read and
  // the next select has to run into its timeout.
  ASSERT_EQ(run("(define conn (car (accept server)))"
                "(define other (open-socket 'inet 'stream))"
                "#t"),
            "#t");
  auto start = Clock::now();
  EXPECT_EQ(run("(select (list server conn) '() '() 50)"), "(() () ())");
  // The limit is a little below the requested 50 milliseconds, which leaves room for timer
  // rounding while still showing that select waited.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(40));
  // This connection waits in the server's queue and makes server readable. conn still has no data,
  // so the read list below comes back with one element.
  run("(connect other (list 'inet 'inet server-port loopback))");
  // Ready elements come back in the reverse of their order.
  EXPECT_EQ(run("(let ((r (select (list conn server) (list client conn) '() 1000)))"
                "  (list (eq? (car (car r)) server) (length (car r))"
                "        (eq? (car (cadr r)) conn) (eq? (cadr (cadr r)) client)"
                "        (caddr r)))"),
            "(#t 1 #t #t ())");
  // BADPORTLIST covers three cases: an argument that is not a list, an element that is not a
  // socket, and a socket already closed. A bad timeout gives INVARGS instead.
  const Case errors[] = {
      {"(select '() '())", "BAD:LESSARGS"},
      {"(select (list 1) '() '())", "BAD:BADPORTLIST"},
      {"(select '() 'x '())", "BAD:BADPORTLIST"},
      {"(select '() '() '() 'x)", "BAD:INVARGS"},
      {"(select '() '() '() 0 1)", "BAD:MOREARGS"},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (select (list s) '() '() 0))",
       "BAD:BADPORTLIST"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
  run("(for-each close-socket (list conn other client server))");
}

TEST_F(IpcTest, ErrorNamesComeFromErrno) {
  // A port nobody listens on: take a free one and give it back.
  ASSERT_EQ(run("(define loopback (string->inet-address \"127.0.0.1\"))"
                "(define probe (open-socket 'inet 'stream))"
                "(bind probe (list 'inet 'inet 0 loopback))"
                "(define free-port (car (cddr (get-socket-address probe))))"
                "(close-socket probe)"
                "(define s (open-socket 'inet 'stream))"
                "#t"),
            "#t");
  // Nobody listens on the freed port, so loopback refuses the connection at once.
  EXPECT_EQ(run("(connect s (list 'inet 'inet free-port loopback))"), "BAD:wsaeconnrefused");
  // b asks for the very address and port on which a is listening.
  EXPECT_EQ(run("(define a (open-socket 'inet 'stream))"
                "(bind a (list 'inet 'inet 0 loopback)) (listen a 1)"
                "(define b (open-socket 'inet 'stream))"
                "(bind b (get-socket-address a))"),
            "BAD:wsaeaddrinuse");
  // The connect of s was refused above, so it has no peer to receive from.
  EXPECT_EQ(run("(set-socket-blocking! s #f) (recv-mesg 1 s)"), "BAD:wsaenotconn");
  run("(for-each close-socket (list s a b))");

  struct Mapping {
    int errno_value;
    int number;
    const char* name;
  };
  // ENOENT stands for an errno without a socket counterpart: it maps to 0, and 0 has no name.
  const Mapping mappings[] = {
      {ECONNREFUSED, 10061, "wsaeconnrefused"}, {EADDRINUSE, 10048, "wsaeaddrinuse"},
      {EWOULDBLOCK, 10035, "wsaewouldblock"},   {ECONNRESET, 10054, "wsaeconnreset"},
      {ETIMEDOUT, 10060, "wsaetimedout"},       {EINTR, 10004, "wsaeintr"},
      {ENOENT, 0, nullptr},
  };
  for (const Mapping& m : mappings) {
    SCOPED_TRACE(m.errno_value);
    EXPECT_EQ(win::wsa_error_from_errno(m.errno_value), m.number);
    const char* name = win::wsa_error_name(m.number);
    // Both names may be null, and building a std::string from a null pointer is undefined, so null
    // is turned into an empty text on both sides first.
    EXPECT_EQ(name ? std::string(name) : "", m.name ? std::string(m.name) : "");
  }
  // The name lookup also knows numbers that no errno in the table above leads to.
  EXPECT_STREQ(win::wsa_error_name(11001), "wsahost_not_found");
}

// An address is a number with its first part in the highest byte: 127 * 16777216 + 1 = 2130706433.
// Closing twice is allowed, for sockets and for string ports. A closed socket may still be
// registered with mask 0, which asks for nothing, while mask 1 gives CLOSED_PORT.
TEST_F(IpcTest, SocketValuesAndAddresses) {
  const Case cases[] = {
      {"(open-socket 'inet 'datagram)", "BAD:TBD"},
      {"(open-socket 'unix 'stream)", "BAD:TBD"},
      {"(bind (open-socket 'inet 'stream) '(inet 80 0))", "BAD:BADADDR"},
      {"(inet-address->string 2130706433)", "\"127.0.0.1\""},
      {"(string->inet-address \"127.0.0.1\")", "2130706433"},
      {"(string->inet-address \"not an address\")", "BAD:WSAEFAULT"},
      {"(string->inet-address 1)", "BAD:WANTSTRING"},
      {"(inet-address->string \"x\")", "BAD:WANTXNUM"},
      {"(socket? 1)", "#f"},
      {"(closed-socket? 1)", "BAD:WANTSOCKET"},
      {"(register-port 1 1)", "BAD:WANTPORT"},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (close-socket s))", ""},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (list (socket? s) "
       "(closed-socket? s) (port-registered? s) s))",
       "(#t #t #f #<socket [closed]>)"},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (register-port s 1))",
       "BAD:CLOSED_PORT"},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (register-port s 0))", ""},
      {"(let ((s (open-socket 'inet 'stream))) (close-socket s) (send-mesg \"x\" s))",
       "BAD:CLOSED_PORT"},
      {"(send-mesg 1 2)", "BAD:INVARGS"},
      {"(string? (get-host-name))", "#t"},
      {"(chars-ready (open-input-string \"abc\"))", "3"},
      {"(char-ready? (open-input-string \"\"))", "#f"},
      {"(chars-ready 'x)", "BAD:WANTSOCKET"},
      {"(let ((p (open-input-string \"x\"))) (close-socket p) (close-socket p))", ""},
      {"(let ((p (open-input-string \"x\"))) (close-socket p) (chars-ready p))",
       "BAD:CLOSED_PORT"},
      {"(listen (open-socket 'inet 'stream) 'x)", "BAD:WANTXNUM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string got = run(c.script);
    if (*c.expected == '\0') {
      // rfind with position 0 can match only at the start, so this looks for results that begin
      // with BAD and not for the letters elsewhere.
      EXPECT_EQ(got.rfind("BAD", 0), std::string::npos) << got;
      continue;
    }
    EXPECT_EQ(got, c.expected);
  }
}

// ioctl takes a one-element list and puts the answer in it: after "abc" arrives, holder changes
// from (0) to (3). The select before it waits until the bytes are there, since otherwise the count
// could still be 0.
TEST_F(IpcTest, IoctlTakesOnlyCommandsOfKnownSize) {
  ASSERT_EQ(run(kConnectedPair), "#t");
  ASSERT_EQ(run("(define conn (car (accept server)))"
                "(send-mesg \"abc\" client)"
                "(select (list conn) '() '() 1000)"
                "(define fionread 1074030207)"
                "(define holder (list 0))"
                "(ioctl conn fionread holder)"),
            "0");
  EXPECT_EQ(run("holder"), "(3)");
  EXPECT_EQ(run("(chars-ready conn)"), "3");
  EXPECT_EQ(run("(char-ready? conn)"), "#t");
  // A string can serve as the buffer if its size fits: four characters are accepted, two are
  // refused. The answer goes into a new string placed in the list, so s keeps "abcd" and is no
  // longer the list's element.
  const Case cases[] = {
      {"(ioctl conn 21531 (list 0))", "BAD:INVARGS"},
      {"(ioctl conn fionread 0)", "BAD:WANTLIST"},
      {"(ioctl conn fionread (list 0 1))", "BAD:MOREARGS"},
      {"(ioctl conn fionread (list \"ab\"))", "BAD:INVARGS"},
      {"(ioctl conn fionread (list 'x))", "BAD:INVARGS"},
      {"(ioctl 1 fionread (list 0))", "BAD:WANTSOCKET"},
      {"(let* ((s (string-append \"ab\" \"cd\")) (h (list s))) (ioctl conn fionread h) "
       "(list s (string-length (car h)) (eq? s (car h))))",
       "(\"abcd\" 4 #f)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.expected);
  }
  run("(for-each close-socket (list conn client server))");
}

// The event source's edge rules, on a socket pair.
TEST(EventSourceTest, ReadIsQuietUntilReenabledAndCloseComesOnce) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  // The handler lambda captures nothing, so it reaches this vector through static storage. Static
  // contents outlast the test, hence the clear().
  static std::vector<uint32_t> seen;
  seen.clear();
  win::EventSource source;
  source.select(fds[0], win::kFdRead | win::kFdClose,
                [](int, uint32_t word) { seen.push_back(word); });
  EXPECT_EQ(source.pump(0), 0);
  ASSERT_EQ(write(fds[1], "xy", 2), 2);
  EXPECT_EQ(source.pump(1000), 1);
  EXPECT_EQ(source.pump(0), 0);  // the data is still there, but read is quiet
  // Close was asked for too, but with read quiet and the peer still open can_deliver() answers
  // false.
  EXPECT_FALSE(source.can_deliver());
  // The two bytes have not been read, so enabling read again reports them a second time without
  // new data.
  source.reenable(fds[0], win::kFdRead);
  EXPECT_EQ(source.pump(1000), 1);
  char buffer[2];
  // Takes both bytes out, so that what the source reports next comes from the peer closing and not
  // from leftover data.
  ASSERT_EQ(read(fds[0], buffer, 2), 2);
  source.reenable(fds[0], win::kFdRead);
  close(fds[1]);
  EXPECT_EQ(source.pump(1000), 1);
  // The socket stays at end of stream, yet close is not reported again. The words seen are
  // therefore 1, 1 and 32.
  EXPECT_EQ(source.pump(0), 0);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 1, 32}));
  // A mask of 0 drops the socket. This comes before close(), since the system may give the same
  // descriptor number to another file afterwards.
  source.select(fds[0], 0, nullptr);
  EXPECT_EQ(source.count(), 0u);
  close(fds[0]);
}

// A program with its own poll loop can use the watcher to learn when to ask again, and
// watched_events() to learn what to wait for. The test follows one socket through registering,
// delivery, re-enabling and removal.
TEST(EventSourceTest, TheWatcherHearsOfEveryChangeAndSeesWhatPollWouldWaitFor) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  static std::vector<int> told;
  told.clear();
  win::EventSource source;
  source.set_watcher([](int socket) { told.push_back(socket); });
  source.select(fds[0], win::kFdRead, [](int, uint32_t) {});
  EXPECT_EQ(told, (std::vector<int>{fds[0]}));
  EXPECT_EQ(source.sockets(), (std::vector<int>{fds[0]}));
  EXPECT_TRUE(source.watched_events(fds[0]) & POLLIN);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  EXPECT_EQ(source.pump(1000), 1);
  // The byte is still unread. If POLLIN stayed in the set, poll would return at once each time
  // although no event could be delivered.
  EXPECT_EQ(source.watched_events(fds[0]), 0);  // read is quiet until re-enabled
  source.reenable(fds[0], win::kFdRead);
  EXPECT_TRUE(source.watched_events(fds[0]) & POLLIN);
  source.select(fds[0], 0, nullptr);
  // The list covers the whole test, so a step that notifies once more or once less than now
  // changes the count of three.
  EXPECT_EQ(told, (std::vector<int>{fds[0], fds[0], fds[0]}));
  // Asking about a socket that is no longer registered gives 0.
  EXPECT_EQ(source.watched_events(fds[0]), 0);
  EXPECT_TRUE(source.sockets().empty());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
