// The product's application object for a test program: made once, on
// first use, over a configuration file in a fresh temporary folder (with
// XDG_CONFIG_HOME pointing there, so nothing touches the real home),
// wired by the program's own installer (app/program/program_installer.h), and
// deleted when the test program ends.  A test program may make only one:
// the application is program-wide.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class EditorApplication;

namespace app_test {

struct ApplicationSetup {
  // Names the folder: qv_<name>_<pid> under the temporary folder.
  const char* name = "app";
  // The configuration lines after the scripts folder and identifier map
  // lines (which `extidMap` overrides when set).  "{folder}" stands for the
  // test folder.
  std::string settings;
  std::string extidMap;
  // Written into the folder before the start, by name.
  std::vector<std::pair<std::string, std::string>> files;
  // Arguments after -nvdir and -nvconfig; "{folder}" as above.
  std::vector<std::string> arguments;
  bool batch = true;  // -q
  // Runs before the program's wiring and the application are made: a test
  // of the windows installs the desktop shell here, as main does first.
  void (*beforeStart)() = nullptr;
};

struct StartedApplication {
  EditorApplication* application = nullptr;
  std::filesystem::path folder;
  std::vector<std::string> arguments;  // the whole command line
  std::string initializeErrors;        // what initialize wrote to the error output
};

// A start-up script that answers every alert and question with a procedure
// noting its kind and lines ("kind:" then each line and "|") in *alerts*;
// questions answer "go on".
inline constexpr const char* kNotingAlertScript = R"(
(define *alerts* "")
(define (note-lines kind lines)
  (set! *alerts* (string-append *alerts* kind ":"))
  (for-each (lambda (line) (set! *alerts* (string-append *alerts* line "|"))) lines)
  #t)
(define (error-alert lines) (note-lines "error" lines))
(define (info-alert lines) (note-lines "info" lines))
(define (want-to-cancel lines first second) (note-lines "question" lines) #f)
)";

// The windowed program over the build's HTML rules and display options
// (DejaVu Sans, no template offer), with kNotingAlertScript loaded at
// start-up: the set-up of the tests that open pages in windows and read
// what the alerts said.  The caller adds its own wiring (beforeStart).
ApplicationSetup page_windows_setup(const char* name);

// The application of this test program, started from `setup` on the first
// call; later calls answer it as it is.
StartedApplication& start_application(const ApplicationSetup& setup);
// Null before the first start.
StartedApplication* started_application();

}  // namespace app_test
