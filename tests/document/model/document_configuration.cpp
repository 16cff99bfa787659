// The document tests read settings (the undo limit, the rules registry's
// map): one empty configuration for the whole test program, installed in
// the build's program folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "libnvlocal/rc_init.h"
#include "qv_test_paths.h"

namespace {

struct EmptyConfiguration : ::testing::Environment {
  void SetUp() override {
    static std::string dir = std::string(QV_BINARY_DIR) + "/bin";
    static std::string none = std::filesystem::temp_directory_path().string() + "/qv_document_tests_none.ini";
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
