// The tools' start-up: where they find the installation's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/headless/tool_setup.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "qv_test_paths.h"

namespace {

// Configures a tool first without and then with an ini file and checks which lexicon folder the
// configuration holds afterwards. The fixture takes NVDIR out of the environment before each test,
// so that a value from the surrounding shell cannot steer the result, and puts it back at the end.
class ToolSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* nvdir = std::getenv("NVDIR")) saved_nvdir_ = nvdir;
    unsetenv("NVDIR");
    reset_configuration();
  }
  void TearDown() override {
    reset_configuration();
    // A variable that was unset or empty before the test stays unset.
    if (!saved_nvdir_.empty()) setenv("NVDIR", saved_nvdir_.c_str(), 1);
    if (!config_.empty()) std::filesystem::remove(config_);
  }
  std::string saved_nvdir_, config_;
};

TEST_F(ToolSetup, LexiconFolderIsTheInstallationsUnlessConfigured) {
  ASSERT_TRUE(configure_product_tool("test_app", nullptr));
  std::optional<std::string> folder = getrc_string("system_dict_path", nullptr);
  ASSERT_TRUE(folder);
  // The test programs sit in build/bin, as the tools do.
  EXPECT_EQ(std::filesystem::path(*folder), std::filesystem::path(QV_BINARY_DIR) / "lexicons");

  // The second round must start without the folder found in the first.
  reset_configuration();
  config_ = (std::filesystem::temp_directory_path() / ("tool_setup_" + std::to_string(getpid()) + ".ini")).string();
  std::ofstream(config_) << "system_dict_path = /my/lexicons\n";
  ASSERT_TRUE(configure_product_tool("test_app", config_.c_str()));
  EXPECT_EQ(getrc_string("system_dict_path", nullptr).value_or(""), "/my/lexicons");
}

}  // namespace
