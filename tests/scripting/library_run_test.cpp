// The application library and the messaging primitives in real programs:
// dde-execute runs only command forms of another program's text, and a
// script converses with a second running qvapp4 (the server other
// programs reach) as client.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

// The paths are absolute, taken from the source and build folders, so the program finds its
// library, maps, rules and styles from whatever folder it is started in.
std::string settings() {
  return std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
         "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR +
         "/bin\n";
}

// The lone x is what the pasted text replaces: the tests look for <P>y</P> and <P>q</P> in the
// saved page.
const char* const kPage = "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n";

// Each text's answer; the command table keeps its 441 records, the page
// gets the pasted text and is saved, and nothing else runs.
TEST(ApplicationLibrary, DdeExecuteRunsOnlyCommandForms) {
  fs::path folder = app_test::make_test_folder("library_dde_execute");
  app_test::write_file(folder / "qvapp4.ini", settings());
  app_test::write_file(folder / "page.htm", kPage);
  // The calls sit in the event loop's startup hook, so they run once the loop starts and not while
  // the script is being loaded. The inner texts are quoted twice, once for C++ and once for
  // Scheme: dde-execute receives (paste-string "y") with plain quotes.
  app_test::write_file(
      folder / "run.scm",
      "(define (show label value) (display label) (display \": \") (write value) (newline))\n"
      "(define (*event-loop-startup-hook*)\n"
      "  (show \"requests\" (length (get-command-requests)))\n"
      "  (for-each (lambda (text) (show text (dde-execute #f text)))\n"
      "    '(\"(paste-string \\\"y\\\")\" \"(save)\" \"(system \\\"touch f\\\")\" \"(display 1)\" \"(save) (\"\n"
      "      \"42\" \"(save . 1)\" \"(no-such-command)\" \"(paste-string \\\"z\\\") (system 1)\"))\n"
      "  (show \"requests after\" (length (get-command-requests))))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // A text is accepted or refused as a whole: "(save) (" answers #f although its first form alone
  // answers #t. A bare value, a dotted argument list and an unknown command are refused as well,
  // and the unknown name adds no record to the table.
  EXPECT_EQ(run.out,
            "requests: 441\n"
            "(paste-string \"y\"): #t\n"
            "(save): #t\n"
            "(system \"touch f\"): #f\n"
            "(display 1): #f\n"
            "(save) (: #f\n"
            "42: #f\n"
            "(save . 1): #f\n"
            "(no-such-command): #f\n"
            "(paste-string \"z\") (system 1): #f\n"
            "requests after: 441\n");
  // The file f would exist if the refused system form had run.
  EXPECT_FALSE(fs::exists(folder / "f"));
  std::string saved = app_test::read_file(folder / "page.htm");
  EXPECT_NE(saved.find("<P>y</P>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("z"), std::string::npos) << saved;
  fs::remove_all(folder);
}

// Two programs run side by side with their own configuration folders but one runtime folder,
// through which they find each other. Only the server is kept as a running process; it is started
// by the test and stopped in TearDown unless it has already ended.
class Messaging : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = app_test::make_test_folder("library_messaging");
    for (const char* sub : {"server", "client", "runtime"}) fs::create_directories(folder_ / sub);
    // The XDG rules want a runtime folder open to its owner alone, so the permissions are
    // replaced, not added to.
    fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    app_test::write_file(folder_ / "qvapp4.ini", settings());
  }
  void TearDown() override {
    // serverEnded sets the pid to -1 once it has collected the process, so a server that ended by
    // itself is not stopped again. Stopping comes before the folder is removed, as the server
    // works in it.
    if (server_.pid > 0) app_test::stop_program(server_);
    fs::remove_all(folder_);
  }
  // The server, on a page; `ready` is written once its event loop runs.
  void startServer() {
    app_test::write_file(folder_ / "page.htm", kPage);
    app_test::write_file(folder_ / "ready.scm",
                         "(define (*event-loop-startup-hook*)"
                         " (call-with-output-file \"ready\" (lambda (p) (display \"ready\" p))))\n");
    // getenv gives null for an unset variable, and a std::string must not be built from null,
    // hence the empty text further down.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    server_ = app_test::start_program(
        folder_ / "server", folder_,
        {app_test::qvapp4_path(), "-nvconfig", (folder_ / "qvapp4.ini").string(), "-s",
         (folder_ / "ready.scm").string(), (folder_ / "page.htm").string()},
        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (folder_ / "server").string(),
         "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "HOME=" + folder_.string(), "PATH=/usr/bin:/bin",
         "LSAN_OPTIONS=" + std::string(lsan ? lsan : "")});
    ASSERT_GT(server_.pid, 0);
    // A start can be slow, so the wait lasts up to 120 seconds but ends within about 100
    // milliseconds of the ready file appearing. The steady clock keeps the limit right if the
    // system time changes.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(folder_ / "ready") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(folder_ / "ready")) << app_test::read_file(server_.err);
  }
  // The client script, run in batch mode with the server's runtime folder.
  app_test::ProgramRun client(const std::string& script) {
    app_test::write_file(folder_ / "client.scm", script);
    // The client gets the server's XDG_RUNTIME_DIR; with another one it would not find the server.
    // Its own configuration folder keeps the two programs' settings apart.
    return app_test::run_program_with(
        folder_ / "client", folder_,
        {app_test::qvapp4_path(), "-q", "-nvconfig", (folder_ / "qvapp4.ini").string(), "-s",
         (folder_ / "client.scm").string()},
        {"XDG_CONFIG_HOME=" + (folder_ / "client").string(), "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string()});
  }
  // The server's exit code once it ended by itself (-1 when it did not).
  int serverEnded() {
    // 200 rounds of 100 milliseconds give the server about 20 seconds. WNOHANG makes waitpid
    // return at once while it is still running.
    for (int waited = 0; waited < 200; ++waited) {
      int status = 0;
      if (waitpid(server_.pid, &status, WNOHANG) == server_.pid) {
        server_.pid = -1;
        // A server killed by a signal has no exit code and also gives -1, so only a normal exit
        // can match the expected 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The pid is left as it is here, so TearDown still stops a server that did not end in time.
    return -1;
  }

  fs::path folder_;
  app_test::RunningProgram server_;
};

TEST_F(Messaging, AScriptConversesWithAnotherProgram) {
  // The client's first initiate-messaging needs a server that already answers, so this must have
  // returned before the client starts.
  startServer();
  // The order matters: the first request must fail before a data procedure is installed, and the
  // exit is sent last on c. That message is not waited for, so after-exit asks again until the
  // connection is invalid. It makes at most 41 calls, for n from 40 down to 0, each waiting up to
  // 500 milliseconds, or about 20 seconds.
  app_test::ProgramRun run = client(
      "(error-handler (lambda args (error-done) (cons 'error args)))\n"
      "(define (show label value) (display label) (display \": \") (write value) (newline))\n"
      "(define got '())\n"
      "(define c (initiate-messaging \"NVQVAPP4\" \"PIO\"))\n"
      "(show \"no such service\" (initiate-messaging \"NOSUCHSERVICE\" \"PIO\"))\n"
      "(show \"execute\" (execute-message-and-wait c \"(+ 1 2)\" 10000))\n"
      "(show \"no data procedure\" (request-message-and-wait-for-data c \"PIO\" 10000))\n"
      "(show \"install\" (install-request-proc c (lambda (conversation item data) (set! got data))))\n"
      "(show \"request\" (request-message-and-wait-for-data c \"PIO\" 10000))\n"
      "(show \"data\" got)\n"
      "(show \"timeout 0\" (execute-message-and-wait c \"(+ 1 2)\" 0))\n"
      "(show \"other topic\" (let* ((e (initiate-messaging \"NVQVAPP4\" \"exec\"))"
      " (answer (execute-message-and-wait e \"(paste-string \\\"q\\\") (save)\" 10000)))"
      " (terminate-messaging e) answer))\n"
      "(define terminated (initiate-messaging \"NVQVAPP4\" \"PIO\"))\n"
      "(terminate-messaging terminated)\n"
      "(show \"terminated\" (list (execute-message terminated \"1\")"
      " (execute-message-and-wait terminated \"1\" 1000) (install-request-proc terminated '())))\n"
      "(execute-message c \"(exit 0)\")\n"
      "(define (after-exit n)\n"
      "  (let ((answer (execute-message-and-wait c \"1\" 500)))\n"
      "    (if (or (eq? answer 'invalid-connection) (= n 0)) answer (after-exit (- n 1)))))\n"
      "(show \"after exit\" (after-exit 40))\n");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  // The result of (+ 1 2) is not in the answer to execute, which is 0; the later request hands it
  // to the installed procedure as "3\r\n". A timeout of 0 gives timed-out, which differs from the
  // invalid-connection of an ended conversation.
  EXPECT_EQ(run.out,
            "no such service: #f\n"
            "execute: 0\n"
            "no data procedure: (error PRIMERR \"SGMLPrim\" \"request-message-and-wait-for-data\""
            " \"No installed data procedure for this connection.\")\n"
            "install: #t\n"
            "request: #t\n"
            "data: \"3\\r\\n\"\n"
            "timeout 0: timed-out\n"
            "other topic: 0\n"
            "terminated: (#f invalid-connection #f)\n"
            "after exit: invalid-connection\n")
      << run.err;
  // The 0 comes from the client's (exit 0), so the server ended by that message and not through
  // TearDown.
  EXPECT_EQ(serverEnded(), 0);
  std::string saved = app_test::read_file(folder_ / "page.htm");
  // The text sent on the "exec" topic really ran in the server: q was pasted and the page saved
  // before it exited.
  EXPECT_NE(saved.find("<P>q</P>"), std::string::npos) << saved;
}

}  // namespace
