/*
 * Spawns a program as the leader of its own process group, polls whether it still runs and ends
 * the whole group. start() stops any earlier child before it records the new pid, and a pid_ of 0
 * means there is no child. running() and stop() both collect the exit status through
 * note_ending(), which sets reaped_ so that waitpid is not called again for the same child. The
 * text in ending_ outlives stop() and is cleared by the next start().
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace desktop {
namespace {

// The map keeps one entry per name and the later one wins: "HOME=/a" from environ followed by a
// given "HOME=/b" leaves only "HOME=/b". Entries without '=' are dropped.
std::vector<std::string> merged_environment(const std::vector<std::string>& variables) {
  std::map<std::string, std::string> merged;
  auto add = [&](const std::string& entry) {
    auto equals = entry.find('=');
    if (equals == std::string::npos) return;
    merged[entry.substr(0, equals)] = entry;
  };
  for (char** entry = environ; *entry; ++entry) add(*entry);
  for (const std::string& entry : variables) add(entry);
  std::vector<std::string> result;
  for (auto& [name, entry] : merged) result.push_back(entry);
  return result;
}

// The pointers borrow the strings' own storage, so the vector passed in must outlive the result
// and stay unchanged. The null at the end marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  for (std::string& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

}  // namespace

bool ChildProcess::start(const ChildSetup& setup) {
  stop();
  reaped_ = false;
  ending_.clear();
  error_.clear();
  std::vector<std::string> arguments = setup.arguments;
  std::vector<std::string> environment = merged_environment(setup.variables);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const char* log = setup.log.empty() ? "/dev/null" : setup.log.c_str();
  // The file actions run in the order they are added: descriptor 1 must be open before it is
  // duplicated onto 2.
  posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!setup.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, setup.folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child's pid its group id, which kill(-pid_) in stop() relies on.
  posix_spawnattr_setpgroup(&attributes, 0);
  int failed = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed == 0) return true;
  // With pid_ at 0, a later stop() or running() returns at once instead of acting on a child that
  // never started.
  pid_ = 0;
  error_ = arguments[0] + ": " + std::strerror(failed);
  return false;
}

bool ChildProcess::running() {
  if (pid_ == 0 || reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  note_ending(status);
  return false;
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
  if (pid_ == 0) return;
  // The group keeps the leader's id while any member lives, so what the
  // program started and left behind ends with it.
  if (running()) {
    ::kill(-pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + grace;
    while (running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid_, SIGKILL);
  int status = 0;
  if (!reaped_ && ::waitpid(pid_, &status, 0) == pid_) note_ending(status);
  pid_ = 0;
}

void ChildProcess::note_ending(int status) {
  if (WIFEXITED(status)) ending_ = "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) ending_ = "killed by signal " + std::to_string(WTERMSIG(status));
  reaped_ = true;
}

std::string find_in_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // Empty entries are skipped. For "/a:/b" start goes 0, 3, 6, and 6 is past the size of 5, which
  // ends the loop.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace desktop
