// The table rules of the tests (tests/fixtures/tables/tables.dtd, public
// identifier "-//Quorvel Test//DTD Tables//EN") compiled into a folder of
// the test's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qv_test_paths.h"
#include "tests/support/editcmd_runner.h"

namespace table_rules {

inline constexpr const char* kPublicId = "-//Quorvel Test//DTD Tables//EN";

// Writes FOLDER/tables.qvr; answers whether buildrules made it.
inline bool compile(const std::filesystem::path& folder) {
  using editcmd_runner::quoted;
  const std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  const std::string command = bin + "/buildrules -o " + quoted((folder / "tables.qvr").string()) + " -d " +
                              quoted(bin + "/qvapp4.dcl") + " --public \"" + kPublicId + "\" --system " +
                              quoted(std::string(QV_SOURCE_DIR) + "/tests/fixtures/tables/tables.dtd") +
                              " DOC >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// Compiles the rules and writes FOLDER/extid.map and FOLDER/tables.rc, the
// settings through which editcmd finds them.
inline bool make_editcmd_folder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  if (!compile(folder)) return false;
  std::ofstream(folder / "extid.map") << "\"^" << kPublicId << "$\" ~ tables.qvr\n";
  std::ofstream(folder / "tables.rc") << "extid_map = " << (folder / "extid.map").string()
                                      << "\nrules_path = " << folder.string() << "\n";
  return true;
}

}  // namespace table_rules
