// A private service folder per test: XDG_RUNTIME_DIR points into a fresh
// temporary folder, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace dde_test {

class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = std::filesystem::temp_directory_path() /
               ("qv_dde_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(runtime_);
    std::filesystem::create_directories(runtime_);
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(runtime_);
  }
  std::string folder() const { return (runtime_ / "qvapp4-dde").string(); }

  std::filesystem::path runtime_;
};

}  // namespace dde_test
