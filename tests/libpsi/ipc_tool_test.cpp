// psi delivers socket events after its files, until no socket can produce one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/libpsi/psi_fixture.h"
#include "qv_test_paths.h"

namespace {

// Runs the psi tool on a script that opens a loopback server and a client, and compares the whole
// transcript. The script text only registers the ports and sends one ping; accepting, echoing and
// closing happen in ipc-handler, where each step gives rise to the next event.
TEST(PsiToolIpc, DeliversSocketEventsAfterTheLastFile) {
  std::string path = psi_test::path_for("echo.scm");
  std::ofstream(path) << R"(
(define loopback (string->inet-address "127.0.0.1"))
(define server (open-socket 'inet 'stream))
(bind server (list 'inet 'inet 0 loopback))
(listen server 4)
(define client (open-socket 'inet 'stream))
(connect client (list 'inet 'inet (car (cddr (get-socket-address server))) loopback))
(define conn #f)
(register-port server 8)
(register-port client 33)
(send-mesg "ping" client)
(set! ipc-handler
  (lambda (s event)
    (display (list (cond ((eq? s server) 'server) ((eq? s client) 'client) (else 'conn)) event))
    (newline)
    (cond ((eq? s server) (set! conn (car (accept server))) (register-port conn 33))
          ((and (eq? s conn) (= event 1)) (send-mesg (recv-mesg 4 conn) conn))
          ((eq? s conn) (close-socket conn) (close-socket server))
          (else (display (recv-mesg 4 client)) (newline) (close-socket client)))))
(display "loaded")
(newline)
)";
  // A run that hangs is ended after 20 seconds with a nonzero status, so the test fails instead of
  // blocking.
  std::string command = "timeout 20 " + std::string(QV_BINARY_DIR) + "/bin/psi " + path + " 2>&1";
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  std::remove(path.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  // The server event accepts conn, conn echoes the four bytes, the client prints them and closes,
  // and that close brings conn's last event, which closes the remaining two sockets.
  EXPECT_EQ(out, "loaded\n(server 8)\n(conn 1)\n(client 1)\nping\n(conn 32)\n");
}

}  // namespace
