/*
 * Starts the one application that a test program shares. start_application fills a fresh folder
 * with the configuration and the test's files, builds the command line, wires the program and runs
 * initialize, keeping the results in one static record. The test environment it registers deletes
 * the application and then the folder once the tests are over.
 */
#include "application_starter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "scripting/install_editor_parts.h"
#include "libnvlocal/rc_init.h"
#include "qv_test_paths.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

StartedApplication& state() {
  static StartedApplication started;
  return started;
}

// Static, like the words they point to in state().arguments, so the argv handed to the application
// stays valid after start_application returns.
std::vector<char*>& argument_pointers() {
  static std::vector<char*> pointers;
  return pointers;
}

std::string with_folder(std::string text, const fs::path& folder) {
  const std::string mark = "{folder}";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
    text.replace(at, mark.size(), folder.string());
  return text;
}

// Makes the parent folders first, so a file of the setup may be named with a subfolder, such as
// "pages/a.html".
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Whatever the shut-down still has to say is written, never put up in a
// box that no one answers.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    StartedApplication& s = state();
    // The environment is registered before the application is made, so there may be nothing to
    // delete.
    if (!s.application) return;
    set_batch_mode(true);
    delete s.application;
    s.application = nullptr;
    set_batch_mode(false);
    if (!s.folder.empty()) fs::remove_all(s.folder);
  }
};

}  // namespace

ApplicationSetup page_windows_setup(const char* name) {
  const std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  ApplicationSetup setup;
  setup.name = name;
  setup.files = {{"alerts.scm", kNotingAlertScript}};
  setup.extidMap = bin + "/extid.map";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin +
                   "\ndefault_font_name = DejaVu Sans\nopen_market_template_offer =\n";
  // The mark stays in the text here, because the folder is only chosen in start_application, which
  // replaces it.
  setup.arguments = {"-s", "{folder}/alerts.scm"};
  setup.batch = false;
  return setup;
}

StartedApplication* started_application() { return state().application ? &state() : nullptr; }

StartedApplication& start_application(const ApplicationSetup& setup) {
  StartedApplication& s = state();
  // The first setup wins: a later call ignores its argument, beforeStart included.
  if (s.application) return s;
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  s.folder = fs::temp_directory_path() / ("qv_" + std::string(setup.name) + "_" + std::to_string(::getpid()));
  fs::remove_all(s.folder);
  fs::create_directories(s.folder);
  // The mark is replaced in the text of a file, not in its name.
  for (const auto& [name, text] : setup.files) write(s.folder / name, with_folder(text, s.folder));
  std::string extid = setup.extidMap.empty() ? std::string(QV_SOURCE_DIR) + "/data/rules/extid.map"
                                             : with_folder(setup.extidMap, s.folder);
  write(s.folder / "qvapp4.ini", std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\n" +
                                     "extid_map = " + extid + "\n" + with_folder(setup.settings, s.folder));
  setenv("XDG_CONFIG_HOME", s.folder.c_str(), 1);
  // Clears what earlier code in this test program may have set, so that the start depends only on
  // the setup.
  reset_configuration();
  command_line_lists() = CommandLineLists();

  // With the default setup, process 412 and /tmp as the temporary folder, the words are qvapp4 -q
  // -nvdir /tmp/qv_app_412 -nvconfig /tmp/qv_app_412/qvapp4.ini, and argc is 6.
  s.arguments = {"qvapp4"};
  if (setup.batch) s.arguments.push_back("-q");
  for (std::string word : {std::string("-nvdir"), s.folder.string(), std::string("-nvconfig"),
                           (s.folder / "qvapp4.ini").string()})
    s.arguments.push_back(word);
  for (const std::string& word : setup.arguments) s.arguments.push_back(with_folder(word, s.folder));
  std::vector<char*>& argv = argument_pointers();
  argv.clear();
  // Taken only when the list is complete, since adding a word could move the strings.
  for (std::string& word : s.arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(s.arguments.size());

  // Wired as the program's main wires it: the windows (when the test asks
  // for them), then the rest of the program.
  if (setup.beforeStart) setup.beforeStart();
  install_editor_parts();
  // Stored before initialize runs, so started_application() already answers it to code called from
  // there.
  s.application = new EditorApplication(argc, argv.data(), "qvapp4", "3.0");
  ::testing::internal::CaptureStderr();
  s.application->initialize(argc, argv.data());
  s.initializeErrors = ::testing::internal::GetCapturedStderr();
  return s;
}

}  // namespace app_test
