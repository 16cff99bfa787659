// Running the built editcmd from a test: a command line in, its exit status
// and output text out.  The script tests also read a script's page from its
// first line ("# page: FILE").
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
