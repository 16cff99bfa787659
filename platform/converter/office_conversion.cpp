/*
 * Runs an office program over a copy of a document in a fresh temporary folder and follows its
 * process group to the end. The constructor makes the folder, the copy and the process in that
 * order, and a step that fails leaves the state NotStarted. poll() looks at the leader and hands
 * an ended one to finish(), which settles the state; wait() repeats poll(), and cancel() sends
 * SIGTERM before it calls finish(). finish() is entered only from Running and leaves that state,
 * so the leader is reaped once.
 */
#include "platform/converter/office_conversion.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

extern char** environ;

namespace win {

namespace {

namespace fs = std::filesystem;

constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr int kGraceMs = 2000;

std::string make_work_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvconv-XXXXXX";
  // mkdtemp writes the final letters into this buffer, so the returned string is the real folder
  // name.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// The extension of the file-name part, with its dot; empty when none.
std::string extension_of(const std::string& path) {
  // Cutting the folders off first keeps their dots out: "/a.b/report" gives nothing, "x.tar.gz"
  // gives ".gz", and ".profile" gives nothing since its only dot comes first.
  std::string name = fs::path(path).filename().string();
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// Whether the leader has ended, seen without reaping it; `exited_zero`
// tells how.  A leader that cannot be waited for counts as ended.
bool leader_ended(pid_t leader, bool& exited_zero) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(leader), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    exited_zero = false;
    return true;
  }
  // With WNOHANG, waitid also returns 0 while the leader still runs; si_pid then keeps the 0 it
  // was initialised with.
  if (info.si_pid == 0) return false;
  exited_zero = info.si_code == CLD_EXITED && info.si_status == 0;
  return true;
}

}  // namespace

OfficeConversion::OfficeConversion(const std::string& program, const std::string& source, const std::string& name) {
  work_ = make_work_folder();
  if (work_.empty()) return;
  out_ = work_ + "/out";
  page_ = out_ + "/" + name + ".html";
  std::string copy = work_ + "/" + name + extension_of(source);
  if (prepare(source, copy)) start(program, copy);
}

OfficeConversion::~OfficeConversion() {
  cancel();
  if (work_.empty()) return;
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

bool OfficeConversion::prepare(const std::string& source, const std::string& copy) {
  std::error_code error;
  fs::create_directory(work_ + "/profile", error);
  if (!error) fs::create_directory(out_, error);
  if (!error) fs::copy_file(source, copy, error);
  return !error;
}

void OfficeConversion::start(const std::string& program, const std::string& copy) {
  std::vector<std::string> words = {program,
                                    "--headless",
                                    "--norestore",
                                    "-env:UserInstallation=file://" + work_ + "/profile",
                                    "--convert-to",
                                    "html",
                                    "--outdir",
                                    out_,
                                    copy};
  // The pointers lead into the strings of `words`, which must stay unchanged until the spawn call
  // is over.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  int error = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return;
  // Set together with Running, since the kill calls negate leader_ and need a real group number;
  // the group setting of 0 above made it equal to the child's process id.
  leader_ = child;
  state_ = State::Running;
}

// After a cancel whose grace ran out the leader may still be alive; SIGKILL is then what lets the
// blocking waitpid return.
void OfficeConversion::finish(bool exited_zero) {
  ::kill(-leader_, SIGKILL);
  ::waitpid(leader_, nullptr, 0);
  std::error_code error;
  bool written = fs::is_regular_file(page_, error);
  state_ = exited_zero && written ? State::Succeeded : State::Failed;
}

OfficeConversion::State OfficeConversion::poll() {
  if (state_ != State::Running) return state_;
  bool exited_zero = false;
  if (leader_ended(leader_, exited_zero)) finish(exited_zero);
  return state_;
}

OfficeConversion::State OfficeConversion::wait(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // poll() comes before the deadline check, so a time-out of 0 still reports a run that has
  // already ended.
  while (poll() == State::Running) {
    if (std::chrono::steady_clock::now() >= until) return State::Running;
    std::this_thread::sleep_for(kPollStep);
  }
  return state_;
}

void OfficeConversion::cancel() {
  if (state_ != State::Running) return;
  ::kill(-leader_, SIGTERM);
  bool exited_zero = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGraceMs);
  while (!leader_ended(leader_, exited_zero) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(kPollStep);
  // Failed even if the leader exited with 0 during the grace.
  finish(false);
}

std::vector<std::string> OfficeConversion::extracted_files() const {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(out_, error), end; !error && it != end; it.increment(error)) {
    std::string path = it->path().string();
    if (path != page_ && it->is_regular_file(error)) files.push_back(path);
  }
  return files;
}

}  // namespace win
