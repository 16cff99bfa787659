// The document tests read settings (the undo limit): one empty
// configuration for the whole test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "libnvlocal/rc_init.h"

namespace {

struct EmptyConfiguration : ::testing::Environment {
  void SetUp() override {
    static std::string dir = std::filesystem::temp_directory_path().string();
    static std::string none = dir + "/qv_document_tests_none.ini";
    static char program[] = "test_document";
    static char nvdir[] = "-nvdir";
    static char nvconfig[] = "-nvconfig";
    static char* argv[] = {program, nvdir, dir.data(), nvconfig, none.data(), nullptr};
    int argc = 5;
    init_configuration("qvapp4", argc, argv);
  }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new EmptyConfiguration);

}  // namespace
