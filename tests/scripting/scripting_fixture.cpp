/*
 * Keeps one application for all scripting tests of a process and hands it script text through a
 * file. run() starts the application when needed; value_of() and written() do not, so call them
 * after start() or run(). Definitions made by one run() stay for the next.
 */
#include "scripting_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "application_starter.h"
#include "app/shell/command_line.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/util.h"
#include "qv_test_paths.h"

namespace scripting_test {

const char* const kPage = "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n";

void start() {
  app_test::ApplicationSetup setup;
  setup.name = "scripting";
  setup.settings = std::string("rules_path = ") + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR + "/bin\n";
  setup.files = {{"page.htm", kPage}};
  setup.arguments = {"{folder}/page.htm"};
  if (app_test::started_application()) return;
  app_test::start_application(setup);
  // The event loop opens the command line's pages; the tests run none.
  open_command_line_files(command_line_lists().files);
}

Cell* run(const std::string& text) {
  start();
  std::filesystem::path file = app_test::started_application()->folder / "run.scm";
  // The temporary stream closes here, so the text is on disk before psi_load reads it. Each call
  // overwrites the same run.scm.
  std::ofstream(file, std::ios::binary) << text;
  Cell* value = psi_load(file.c_str(), false);
  gc_prot_reset();
  return value;
}

Cell* value_of(const char* name) { return symbol_value(intern(name)); }

std::string written(Cell* value) { return cell_to_std_string(value, PrintMode::Write); }

}  // namespace scripting_test
