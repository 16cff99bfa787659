// A recording host for parser tests: resets the parser, answers the error
// filter from a setting, and records every error, alert and warning.
#pragma once

#include <string>
#include <vector>

#include "libnvlocal/app_services.h"
#include "sgml/sgml_parser.h"

struct RecordedError {
  int number;
};

class SgmlTestHost {
 public:
  // Resets the parser with the given strictness and installs the recording
  // filter (answer `filterAnswer`) and alert recorders.
  explicit SgmlTestHost(bool strict = true, int filterAnswer = kFilterReport | kFilterAbort);
  ~SgmlTestHost();

  SgmlParser& parser() { return sgml_parser(); }
  // Pushes `text` (kept alive by the host) as the document.
  void input(const std::string& text);
  // Runs `body` at the abort point; false when the parse was abandoned.
  template <class Body>
  bool run(Body&& body) {
    return parser().abortPoint(body);
  }
  // Reads every remaining character (consuming), -1 / -2 included, until
  // end of input.
  std::vector<int> drain();

  static SgmlTestHost* current;
  static int filter(int error);
  static void errorAlert(const char* const* lines);
  static int askContinue(const char* const* lines);

  int filterAnswer;
  int continueAnswer = 0;  // what ask_continue answers
  std::vector<int> errors;  // numbers seen by the filter
  std::vector<std::vector<std::string>> alerts;
  std::vector<std::vector<std::string>> questions;

 private:
  AppServices saved_;
  std::vector<std::string> texts_;
};

// The path of an installed file, or "" when absent.
std::string installedFile(const char* path);
