// The running program's server reached by another program of the user:
// the real qvapp4 offscreen, with a runtime folder of its own, driven by
// ddeclient.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/app/app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;
using app_test::ProgramRun;

class DdeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = app_test::make_test_folder("dde_server");
    runtime_ = folder_ / "runtime";
    fs::create_directories(runtime_);
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    // The program, the advising client and the other clients each keep
    // their outputs in a folder of their own.
    for (const char* sub : {"config", "data", "advise", "client"}) fs::create_directories(folder_ / sub);
  }
  void TearDown() override {
    if (program_.pid > 0) app_test::stop_program(program_);
    fs::remove_all(folder_);
  }

  std::vector<std::string> environment() const {
    return {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
            "XDG_DATA_HOME=" + (folder_ / "data").string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
            "HOME=" + folder_.string(), "PATH=/usr/bin:/bin"};
  }
  // Starts the program with the words; `ready` is written by its event
  // loop's start hook.
  void start(std::vector<std::string> words) {
    app_test::write_file(folder_ / "ready.scm",
                         "(define (*event-loop-startup-hook*)"
                         " (call-with-output-file \"ready\" (lambda (p) (display \"ready\" p))))\n"
                         "(define *dde-got* '())\n"
                         "(define (dde-execute c t) (if (equal? t \"boom\") (car 1)) (set! *dde-got* (list c t)) #f)\n");
    words.insert(words.begin(), {app_test::qvapp4_path(), "-s", (folder_ / "ready.scm").string()});
    program_ = app_test::start_program(folder_, folder_, words, environment());
    ASSERT_GT(program_.pid, 0);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(folder_ / "ready") && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(fs::exists(folder_ / "ready")) << app_test::read_file(program_.err);
  }
  ProgramRun client(std::vector<std::string> words) {
    words.insert(words.begin(), std::string(QV_BINARY_DIR) + "/bin/ddeclient");
    return app_test::run_program_with(folder_ / "client", folder_, words,
                                      {"XDG_RUNTIME_DIR=" + runtime_.string()});
  }
  std::string data(std::vector<std::string> words) {
    ProgramRun run = client(std::move(words));
    return run.exit_code == 0 ? run.out : "(failed: " + run.err + ")";
  }

  fs::path folder_;
  fs::path runtime_;
  app_test::RunningProgram program_;
};

TEST_F(DdeServer, AnotherProgramRunsScriptTextAndReadsItsOutput) {
  start({});
  ProgramRun before = client({"NVQVAPP4", "PIO", "request", "PIO"});
  EXPECT_EQ(before.exit_code, 1) << "no output captured before the first execute";

  // The advised block comes while the execute runs; the advise is asked
  // for before the first execute, which is repeated until the block came.
  app_test::RunningProgram advise = app_test::start_program(
      folder_ / "advise", folder_, {std::string(QV_BINARY_DIR) + "/bin/ddeclient", "-t", "20000", "NVQVAPP4", "PIO",
                         "advise", "PIO", "1"},
      {"XDG_RUNTIME_DIR=" + runtime_.string()});
  int waited = 0;
  for (; waited < 100 && waitpid(advise.pid, nullptr, WNOHANG) == 0; ++waited) {
    EXPECT_EQ(data({"NVQVAPP4", "PIO", "execute", "(+ 1 2)"}), "ack\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  advise.pid = -1;
  EXPECT_EQ(app_test::read_file(advise.out), "3\r\n");
  EXPECT_EQ(data({"NVQVAPP4", "pio", "request", "PIO"}), "3\r\n");

  // Another topic reaches dde-execute, which is bound: acknowledged.
  EXPECT_EQ(data({"nvqvapp4", "exec", "execute", "hello"}), "ack\n");
  EXPECT_EQ(data({"NVQVAPP4", "PIO", "execute", "*dde-got*"}), "ack\n");
  EXPECT_EQ(data({"NVQVAPP4", "PIO", "request", "PIO"}), "(#f \"hello\")\r\n");
  EXPECT_EQ(data({"NVQVAPP4", "any", "request", "document-path"}), "");
  // A script error inside dde-execute is reported by the editor, never left
  // to the script's error handler in the middle of the transaction: the
  // peer is answered at once and the server goes on serving.
  ProgramRun failing = client({"-t", "5000", "nvqvapp4", "exec", "execute", "boom"});
  EXPECT_EQ(failing.out, "ack\n") << failing.err;
  EXPECT_EQ(data({"NVQVAPP4", "PIO", "execute", "(+ 2 2)"}), "ack\n");
}

TEST_F(DdeServer, StartTagAndPathOfTheActiveDocument) {
  fs::path page = folder_ / "page.htm";
  app_test::write_file(page, "<html><head><title>T</title></head><body><p>x</p></body></html>\n");
  start({page.string()});
  // Two steps back from the body's start put the caret into the title.
  for (int step = 0; step < 2; ++step)
    EXPECT_EQ(data({"NVQVAPP4", "PIO", "execute", "(do-command 'move-char-backward)"}), "ack\n");
  struct Case {
    const char* item;
    const char* answer;
  } cases[] = {
      {"start-tag TITLE", "<TITLE>"},
      {"the start-tag  HEAD of it", "<HEAD>"},
      {"start-tag BODY", ""},     // not around the caret
      {"start-tag NOSUCH", ""},   // no such element in the rules
  };
  for (const Case& c : cases) EXPECT_EQ(data({"NVQVAPP4", "any", "request", c.item}), c.answer) << c.item;
  EXPECT_EQ(data({"NVQVAPP4", "any", "request", "document-path"}), page.string());
}

TEST_F(DdeServer, AFolderOthersCouldReachStopsTheServer) {
  fs::create_directories(runtime_ / "qvapp4-dde");
  chmod((runtime_ / "qvapp4-dde").c_str(), 0755);
  start({});
  EXPECT_TRUE(fs::is_empty(runtime_ / "qvapp4-dde"));
  EXPECT_EQ(client({"NVQVAPP4", "PIO", "execute", "(+ 1 2)"}).exit_code, 1);
}

}  // namespace
