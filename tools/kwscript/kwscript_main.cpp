// kwscript: the test driver of the general editor layer's script classes.
//
//   kwscript [-nvconfig FILE] [-i PAGE]... [-h PAGE]... SCRIPT...
//
// Starts the program as a batch run does (the program's installer parts
// and the scripting layer, the configuration of -nvconfig or a private
// one in a fresh temporary folder) on the platform QT_QPA_PLATFORM names,
// offscreen when it is unset; installs the script modules as the general
// editor layer does (the classes included); imports each page given with
// -i into a script document window (`kw-document`) and each given with -h
// into the product's HTML window as the program's command line does (for
// scripts that use the HTML window's commands), then loads the scripts in
// order.  Their output and error reports go
// to the standard outputs; the exit code is 1 when a script error ended a
// script, 2 for bad arguments, else 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/program/editor_application.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/windows/desktop_shell.h"
#include "scripting/install_editor_parts.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "platform/qt/app_start.h"
#include "scripting/kw_import_command.h"
#include "scripting/script_startup.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  std::string config;
  std::vector<std::string> pages;
  std::vector<std::string> htmlPages;
  std::vector<std::string> scripts;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i];
    if ((word == "-nvconfig" || word == "-i" || word == "-h") && i + 1 < argc) {
      std::string& value = word == "-i"   ? options.pages.emplace_back()
                           : word == "-h" ? options.htmlPages.emplace_back()
                                          : options.config;
      value = argv[++i];
      continue;
    }
    if (!word.empty() && word[0] == '-') return false;
    options.scripts.push_back(word);
  }
  return !options.scripts.empty();
}

// The general editor layer installs every script module, its classes too.
class KwScriptApplication : public EditorApplication {
 public:
  using EditorApplication::EditorApplication;
  void registerScriptModules() override {
    EditorApplication::registerScriptModules();
    scripting::register_all_script_modules("kwscript");
  }
};

// A configuration of its own in a fresh folder, which also holds the
// user's folders: nothing of the person running it is read or written.
std::string private_configuration() {
  std::string pattern = (fs::temp_directory_path() / "kwscript_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return std::string();
  fs::path folder = pattern;
  std::ofstream(folder / "qvapp4.ini", std::ios::binary) << "";
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  return (folder / "qvapp4.ini").string();
}

// Loads the script; false when a script error ended it (reported).
bool run_script(const std::string& path) {
  Cell* result = psi_load(path.c_str(), false);
  gc_prot_reset();
  if (result != BAD) return true;
  run_default_error_handler();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fputs("Usage: kwscript [-nvconfig file] [-i page]... [-h page]... script...\n", stderr);
    return 2;
  }
  std::string private_folder;
  if (options.config.empty()) {
    options.config = private_configuration();
    private_folder = fs::path(options.config).parent_path().string();
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  win::start(argc, argv);
  install_desktop_shell();
  install_editor_parts();

  std::vector<std::string> words = {argv[0], "-q", "-nvconfig", options.config};
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  int count = static_cast<int>(words.size());
  KwScriptApplication* application = nullptr;
  bool started = catch_frame(
      [&] {
        application = new KwScriptApplication(count, pointers.data(), "qvapp4", "3.0");
        application->initialize(count, pointers.data());
      },
      [] {
        current_failure()->report(false);
        set_pending_failure(nullptr);
      });
  int code = 0;
  if (!started) code = 1;
  if (started) {
    for (const std::string& page : options.pages)
      if (!import_kw_document(page)) code = 1;
    std::vector<CommandLineFile> htmlPages;
    for (const std::string& page : options.htmlPages) htmlPages.push_back(CommandLineFile{page});
    if (!htmlPages.empty() && open_command_line_files(htmlPages) < static_cast<int>(htmlPages.size())) code = 1;
    for (const std::string& script : options.scripts)
      if (!run_script(script)) code = 1;
  }
  std::fflush(stdout);
  set_batch_mode(true);
  delete application;
  win::stop();
  if (!private_folder.empty()) fs::remove_all(private_folder);
  return code;
}
