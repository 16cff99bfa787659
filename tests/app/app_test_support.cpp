/*
 * Runs programs for tests and collects their exit codes and outputs. The run functions end in
 * spawn_and_wait, while start_program leaves the child alive until stop_program ends and reaps it.
 * Both ways write run.out and run.err in the given folder, so runs that overlap need separate
 * folders. The argument and environment arrays point into local strings, which must stay unchanged
 * until the spawn. The working directory of the whole process changes during a spawn, so other
 * threads must not rely on it.
 */
#include "app_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "libnvlocal/rc_init.h"
#include "qv_test_paths.h"

extern char** environ;

namespace app_test {

// The process id keeps test processes that run side by side apart. A second call with the same
// name in one process empties the first folder.
std::filesystem::path make_test_folder(const char* name) {
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qv_app_" + std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened reads as empty text.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void start_configuration(const std::filesystem::path& folder, const std::string& text) {
  // The old configuration is dropped first, and the variable and the file must be in place before
  // init_configuration runs. The variable stays set in this process afterwards.
  reset_configuration();
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  write_file(folder / "qvapp4.ini", text);
  std::vector<std::string> args = {"qvapp4", "-nvdir", folder.string(), "-nvconfig",
                                   (folder / "qvapp4.ini").string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  init_configuration("qvapp4", argc, argv.data());
}

namespace {

// Starts the words (searched on PATH when `search` is set) in `cwd`, the
// outputs going to run.out and run.err of `folder`, and waits for the end.
ProgramRun spawn_and_wait(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                          std::vector<char*>& argv, char** envp, bool search) {
  std::string out_path = (folder / "run.out").string();
  std::string err_path = (folder / "run.err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens these paths after the directory change, but read_file uses them after it is
  // undone, so folder must be absolute.
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::filesystem::path saved = std::filesystem::current_path();
  // The child inherits the directory current at the spawn; it is restored right after, whether or
  // not the start worked.
  std::filesystem::current_path(cwd);
  pid_t pid = 0;
  int started = search ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp)
                       : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
  std::filesystem::current_path(saved);
  posix_spawn_file_actions_destroy(&actions);
  ProgramRun run;
  if (started != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The outputs are read after the wait, when the child has finished writing.
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  return run;
}

}  // namespace

ProgramRun run_program_with(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                            std::vector<std::string> words, const std::vector<std::string>& overrides) {
  std::vector<std::string> env_texts;
  auto overridden = [&](const std::string& entry) {
    // The display variables are dropped even without an override, so the child sees a display only
    // when the caller names one.
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0) return true;
    // The comparison includes the equals sign: "HOME=/x" compares 5 characters and replaces HOME
    // but not HOMEPAGE. Every override needs that sign, since without it the length is 0 and all
    // entries match.
    for (const std::string& o : overrides)
      if (entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e; ++e)
    if (!overridden(*e)) env_texts.push_back(*e);
  env_texts.insert(env_texts.end(), overrides.begin(), overrides.end());
  std::vector<char*> envp;
  // Pointers are taken once env_texts is complete, because growth could move the strings.
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // There is no PATH search, so the first word must be a path to the program.
  return spawn_and_wait(folder, cwd, argv, envp.data(), false);
}

// The child gets just the given environment plus the sanitizer settings; nothing else is
// inherited.
RunningProgram start_program(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                             std::vector<std::string> words, std::vector<std::string> environment) {
  RunningProgram program;
  program.out = folder / "run.out";
  program.err = folder / "run.err";
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The child is checked as this program is: the same suppressions and
  // sanitizer settings.
  for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, program.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, program.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(cwd);
  pid_t pid = 0;
  // The pid is stored only after a successful start; stop_program takes zero or less as nothing to
  // stop.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) program.pid = pid;
  std::filesystem::current_path(saved);
  posix_spawn_file_actions_destroy(&actions);
  return program;
}

ProgramRun stop_program(RunningProgram& program) {
  ProgramRun run;
  if (program.pid <= 0) return run;
  ::kill(program.pid, SIGTERM);
  int status = 0;
  for (int waited = 0; waitpid(program.pid, &status, WNOHANG) == 0; ++waited) {
    // After 100 waits of 50 ms, about 5 seconds, SIGTERM has had its chance. SIGKILL is sent once,
    // and the loop goes on until the child is reaped.
    if (waited == 100) ::kill(program.pid, SIGKILL);
    ::usleep(50 * 1000);
  }
  // The system may reuse a reaped pid, so it is forgotten; a second stop then returns at once.
  program.pid = -1;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = read_file(program.out);
  run.err = read_file(program.err);
  return run;
}

ProgramRun run_tool(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                    std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Tools are looked up on PATH and get this process's environment unchanged.
  return spawn_and_wait(folder, cwd, argv, environ, true);
}

std::string qvapp4_path() { return std::string(QV_BINARY_DIR) + "/bin/qvapp4"; }

ProgramRun run_qvapp4(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> words = {qvapp4_path()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_texts;
  // Settings of the user's session are left out, so the program takes its configuration from the
  // test folder and finds no display. The two XDG folders are given new values below.
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (entry.rfind("XDG_CONFIG_HOME=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0 ||
        entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("NVDIR=", 0) == 0 || entry.rfind("NVCONFIG=", 0) == 0)
      continue;
    env_texts.push_back(entry);
  }
  env_texts.push_back("XDG_CONFIG_HOME=" + folder.string());
  // Qt wants a private runtime folder and says so on the error output.
  std::filesystem::path runtime = folder / "runtime";
  std::filesystem::create_directories(runtime);
  // The mode is replaced, not added to, because the umask decides what create_directories grants.
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  env_texts.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  std::vector<char*> envp;
  for (std::string& e : env_texts) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The test folder serves as working directory and also receives the outputs.
  return spawn_and_wait(folder, folder, argv, envp.data(), false);
}

}  // namespace app_test
