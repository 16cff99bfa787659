#include "scripting_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "application_starter.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/util.h"

namespace scripting_test {

void start() {
  app_test::ApplicationSetup setup;
  setup.name = "scripting";
  app_test::start_application(setup);
}

Cell* run(const std::string& text) {
  start();
  std::filesystem::path file = app_test::started_application()->folder / "run.scm";
  std::ofstream(file, std::ios::binary) << text;
  Cell* value = psi_load(file.c_str(), false);
  gc_prot_reset();
  return value;
}

Cell* value_of(const char* name) { return symbol_value(intern(name)); }

std::string written(Cell* value) { return cell_to_std_string(value, PrintMode::Write); }

}  // namespace scripting_test
