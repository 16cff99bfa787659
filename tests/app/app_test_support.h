// Shared set-up of the application tests: a temporary folder holding the
// configuration file (the user file, given with -nvconfig), with
// XDG_CONFIG_HOME pointing into the folder so that nothing touches the
// real home; and running the real program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace app_test {

// A fresh folder for this process and test.
std::filesystem::path make_test_folder(const char* name);

// Writes `text` as the folder's qvapp4.ini and starts the configuration
// over it (-nvconfig, -nvdir the folder); XDG_CONFIG_HOME is the folder.
void start_configuration(const std::filesystem::path& folder, const std::string& text);

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};
// Runs build/bin/qvapp4 with the arguments in the folder (its current
// folder), XDG_CONFIG_HOME the folder, the display unset.
ProgramRun run_qvapp4(const std::filesystem::path& folder, const std::vector<std::string>& args);
std::string qvapp4_path();
// Runs the program (a path) with the words in `cwd`, in this process's
// environment with the display unset and the given "NAME=value" entries
// in place of those of the same names; outputs kept in `folder`.
ProgramRun run_program_with(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                            std::vector<std::string> words, const std::vector<std::string>& overrides);
// A program left running: its process and where its outputs go.
struct RunningProgram {
  int pid = -1;
  std::filesystem::path out;
  std::filesystem::path err;
};
// Starts the program (a path) with the words in `cwd` and only the
// environment given (each "NAME=value") besides the sanitizers' options of
// this test program, outputs into run.out and run.err of `folder`, and does
// not wait.
RunningProgram start_program(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                             std::vector<std::string> words, std::vector<std::string> environment);
// Ends it (SIGTERM, then SIGKILL when it lingers) and answers its outputs.
ProgramRun stop_program(RunningProgram& program);
// Runs a program found on PATH (or at a path) with the words, in the
// folder `cwd`; its output is kept in `folder`.
ProgramRun run_tool(const std::filesystem::path& folder, const std::filesystem::path& cwd,
                    std::vector<std::string> words);

}  // namespace app_test
