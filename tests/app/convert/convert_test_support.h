// What the conversion and document-management tests share: the product's
// application, started once for the test program (not in batch mode), and
// the texts of the message boxes asked since the answers were last cleared.
#pragma once

#include <string>
#include <vector>

#include "application_starter.h"
#include "platform/qt/dialog_answers.h"
#include "qv_test_paths.h"

namespace convert_test {

inline app_test::StartedApplication& started() {
  if (app_test::StartedApplication* s = app_test::started_application()) return *s;
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "convert_test";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin + "\ndefault_font_name = DejaVu Sans\n";
  setup.batch = false;
  return app_test::start_application(setup);
}

inline std::vector<std::string> boxes() {
  std::vector<std::string> texts;
  for (const win::test::Request& r : win::test::requests())
    if (r.kind == win::test::Asked::message_box) texts.push_back(r.texts.empty() ? "" : r.texts[0]);
  return texts;
}

}  // namespace convert_test
