// A program may end through exit() while a static of its own still holds
// an instance it made before its first link, as the editor does when the
// person cancels at start: the instance ends its links after every static
// made later is destroyed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dde/ddeml.h"

namespace {

namespace dde = win::dde;

std::unique_ptr<dde::Instance>& held() {
  static std::unique_ptr<dde::Instance> instance;
  return instance;
}

[[noreturn]] void serve_then_exit(const std::string& runtime) {
  held();
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  held() = std::make_unique<dde::Instance>([](const dde::Transaction&) { return dde::Answer{}; });
  if (!held()->register_service("AtExit")) std::_Exit(2);
  std::exit(0);
}

TEST(DdeInstanceAtExit, AnInstanceHeldByAStaticEndsItsLinksCleanly) {
  // A fresh process, so that nothing of the links was made before the holder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::filesystem::path runtime =
      std::filesystem::temp_directory_path() / ("qv_dde_exit_" + std::to_string(getpid()));
  std::filesystem::create_directories(runtime);
  EXPECT_EXIT(serve_then_exit(runtime.string()), ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(runtime);
}

}  // namespace
