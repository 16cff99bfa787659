/*
 * Each test gets a temporary folder of its own, and the library's configuration is started from a
 * settings file written there. Files may be written before or after configure, but configure must
 * come before code that looks up a setting. Set-up and tear-down both drop the configuration and
 * the shared map's remembered settings, so that neither carries over into another test.
 */
#include "tests/sgml/external_files_fixture.h"

#include <unistd.h>

#include <fstream>

#include "libnvlocal/rc_init.h"
#include "sgml/external_id_map.h"
#include "tests/sgml/decl_test_host.h"

void ExternalFilesTest::SetUp() {
  reset_configuration();
  dir_ = std::filesystem::temp_directory_path() /
         ("qv_extfiles_" + std::to_string(::getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  external_id_map().forgetSettings();
}

void ExternalFilesTest::TearDown() {
  reset_configuration();
  external_id_map().forgetSettings();
  external_id_map().free();
  std::filesystem::remove_all(dir_);
}

std::string ExternalFilesTest::write(const std::string& name, const std::string& text) {
  std::filesystem::path path = dir_ / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path.string();
}

void ExternalFilesTest::configure(const std::vector<std::string>& settings) {
  std::string text;
  for (const std::string& line : settings) text += line + "\n";
  std::string config = write("qvapp4.ini", text);
  args_ = {"/usr/local/bin/qvapp4", "-nvdir", dir(), "-nvconfig", config};
  argv_.clear();
  // The pointers lead into the strings of args_, so args_ must stay unchanged while argv_ is in
  // use.
  for (std::string& arg : args_) argv_.push_back(arg.data());
  argv_.push_back(nullptr);
  int argc = static_cast<int>(args_.size());
  ASSERT_EQ(init_configuration("qvapp4", argc, argv_.data()), 0);
  external_id_map().forgetSettings();
}

