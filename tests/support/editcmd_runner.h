// Running the built editcmd from a test: a command line in, its exit status
// and output text out.  The script tests also read a script's page from its
// first line ("# page: FILE"), compare the output with the script's
// expected file, and find the scripts of their folder that they do not list.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qv_test_paths.h"

namespace editcmd_runner {

// The text single-quoted for the shell.
inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text a run must give, read from `expected`; with QV_UPDATE_EXPECTED=1
// in the environment `out` is first written there as the new expectation
// (to be read before it is committed).
inline std::string expected_output(const std::filesystem::path& expected, const std::string& out) {
  if (std::getenv("QV_UPDATE_EXPECTED")) std::ofstream(expected, std::ios::binary) << out;
  return read_all(expected);
}

// The names of the folder's scripts (NAME.script) that `listed` lacks:
// a script nobody lists would never run.
inline std::vector<std::string> unlisted_scripts(const std::filesystem::path& folder,
                                                 const std::set<std::string>& listed) {
  std::vector<std::string> unlisted;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".script" && !listed.count(entry.path().stem().string()))
      unlisted.push_back(entry.path().stem().string());
  return unlisted;
}

// The FILE of a script's first line "# page: FILE".
inline std::string script_page(const std::filesystem::path& script) {
  std::string page;
  std::ifstream(script) >> page >> page >> page;
  return page;
}

// Runs editcmd with `arguments` (quoted as the shell needs); answers the
// exit status and fills `out` with what it wrote, its error output too
// when `withErrors`.
inline int run_editcmd(const std::string& arguments, std::string& out, bool withErrors = true) {
  std::string command =
      std::string(QV_BINARY_DIR) + "/bin/editcmd " + arguments + (withErrors ? " 2>&1" : " 2>/dev/null");
  out.clear();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  int status = ::pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace editcmd_runner
