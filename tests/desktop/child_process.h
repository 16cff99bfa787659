// A program the desktop suite starts (the X server, the window manager, the
// editor): in a process group of its own, so that ending it also ends what
// it started, with its standard output and error in a log file and its
// environment the test's own plus the given variables.  It is ended when
// the object goes, first asked (SIGTERM), then made to (SIGKILL).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace desktop {

struct ChildSetup {
  std::vector<std::string> arguments{};  // the program's path first
  std::vector<std::string> variables{};  // "NAME=value" over the test's environment
  std::string folder{};                  // its working folder; empty: the test's
  std::string log{};                     // its output and errors; empty: /dev/null
};

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() { stop(); }

  // False (with the reason in error()) when it could not be started.
  bool start(const ChildSetup& setup);
  bool running();
  void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
  pid_t pid() const { return pid_; }
  // How it ended ("exited with 1", "killed by signal 11"), empty while it runs.
  const std::string& ending() const { return ending_; }
  const std::string& error() const { return error_; }

 private:
  void note_ending(int status);

  pid_t pid_ = 0;
  bool reaped_ = false;
  std::string ending_;
  std::string error_;
};

// The full path of an executable found in PATH; empty when there is none.
std::string find_in_path(const std::string& name);

}  // namespace desktop
