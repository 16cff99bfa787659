// What esis says of a page under the product's HTML rules (the build's
// esis, run in the build's installation folder): empty when it exits 0
// and prints nothing on its error output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qv_test_paths.h"

extern char** environ;

namespace esis_check {

inline std::string problems(const std::filesystem::path& page) {
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  std::filesystem::path errors = std::filesystem::path(page).concat(".err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, bin.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string program = bin + "/esis", path = page.string();
  std::vector<char*> argv = {program.data(), const_cast<char*>("-d"), const_cast<char*>("qvapp4.dcl"),
                             const_cast<char*>("-m"), const_cast<char*>("validate.map"), path.data(), nullptr};
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "esis could not be started";
  int status = 0;
  waitpid(pid, &status, 0);
  std::string text;
  {
    std::ifstream in(errors, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::error_code ignored;
  std::filesystem::remove(errors, ignored);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text.append(" (esis failed)");
  return text;
}

}  // namespace esis_check
