// A scratch folder per test and the fixtures of tests/fixtures/platform.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "qv_test_paths.h"

namespace platform_test {

// Built from the source folder, so tests do not depend on the folder they are started in.
inline std::string fixture_path(const std::string& name) {
  return std::string(QV_SOURCE_DIR) + "/tests/fixtures/platform/" + name;
}

// Binary, so that no byte is changed. A missing file gives an empty string, not an error, so
// compare with the expected content.
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs apart. The path is stored, so a test may
    // change TMPDIR later without losing its folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_platform_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An earlier process with the same id may have left a folder behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string file(const std::string& name, const std::string& text) const {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // path is returned. An existing file is overwritten.
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return path(name);
  }
  std::string copy_fixture(const std::string& fixture, const std::string& name) const {
    return file(name, read_bytes(fixture_path(fixture)));
  }
  // Names in the scratch folder, sorted.
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    // A directory iterator has no fixed order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace platform_test
