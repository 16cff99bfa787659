// Launching a browser on an address: through a running browser's
// conversation, else by starting it with the address as its one argument;
// the failure alert; the list a started browser joins; the guard against a
// second launch while one waits.
#include "app/links/browser_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "application_starter.h"
#include "libpsi/cell.h"
#include "libpsi/srepl.h"
#include "libpsi/util.h"
#include "platform/dde/ddeml.h"
#include "platform/spawn.h"

namespace {

namespace dde = win::dde;
namespace fs = std::filesystem;

class BrowserLaunch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app_test::ApplicationSetup setup;
    setup.name = "browserlaunch";
    app_test::start_application(setup);
  }
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qv_launch_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    chmod(folder_.c_str(), 0700);
    srepl_quiet(app_test::kNotingAlertScript);
    kept_ = browser_list();
    browser_list() = SettingList();
    dde::set_wait_step(dde::wait_on_event_source);
  }
  void TearDown() override {
    dde::set_wait_step(nullptr);
    browser_list() = kept_;
    unsetenv("XDG_RUNTIME_DIR");
    fs::remove_all(folder_);
  }
  static std::string alerts() { return string_bytes(symbol_value(intern("*alerts*"))); }
  // A browser that writes each of its arguments on a line of `out`.
  std::string fake_browser(const fs::path& out) {
    fs::path program = folder_ / "fake browser";
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                           << "'\n";
    chmod(program.c_str(), 0700);
    return program.string();
  }
  static bool wait_for_file(const fs::path& file) {
    for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    win::reap_started_children();
    return fs::exists(file);
  }

  fs::path folder_;
  SettingList kept_;
};

TEST_F(BrowserLaunch, TheBrowserStartsWithTheAddressUnchangedAndJoinsTheList) {
  fs::path out = folder_ / "args.txt";
  std::string browser = fake_browser(out);
  const std::string address = "file:///tmp/a b; $(x) `y`.htm";
  launch_browser_on_file(address, browser, false);
  ASSERT_TRUE(wait_for_file(out));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::ifstream in(out);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, address + "\n");
  EXPECT_EQ(browser_list().text, browser);
  EXPECT_TRUE(browser_list().changed);
  EXPECT_EQ(alerts(), "");
}

TEST_F(BrowserLaunch, ABrowserThatCannotStartIsReportedAndNotListed) {
  launch_browser_on_file("file:///x.htm", "/no/such/browser", false);
  EXPECT_EQ(alerts(), "error:The HTML browser \"/no/such/browser\" couldn't be launched|");
  EXPECT_EQ(browser_list().text, "");
  EXPECT_FALSE(browser_list().changed);
}

// A running browser takes the address in a new window; a launch asked for
// meanwhile returns at once, starting nothing.
TEST_F(BrowserLaunch, ARunningBrowserTakesTheAddressAndASecondLaunchWaitsForNothing) {
  std::vector<std::string> asked;
  dde::Instance browser([&](const dde::Transaction& t) {
    dde::Answer a;
    a.accept = t.type == dde::Xtyp::Connect && t.topic == "WWW_OpenURL";
    if (t.type == dde::Xtyp::Request) {
      asked.push_back(t.item);
      launch_browser_on_file("file:///second.htm", "/no/such/browser", false);
      a.data = "1";
    }
    return a;
  });
  ASSERT_TRUE(browser.register_service("FAKEDDE"));
  launch_browser_on_file("http://example.org/a,b", "/opt/web/FakeDde.EXE", false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "http://example.org/a,b,,0x0,1,,,");
  EXPECT_EQ(alerts(), "") << "neither launch started a program";
  EXPECT_EQ(browser_list().text, "");
}

}  // namespace
