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
#include <functional>
#include <optional>
#include <thread>

#include "app/links/browser_verbs.h"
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

// A browser of the user serving its own verbs: its version (none: an
// older browser without the verb), its windows with what each shows, and
// what its last active window shows.  It notes each OpenURL and Activate
// as "topic item".
struct FakeBrowser {
  std::optional<std::string> version;
  std::vector<std::pair<uint32_t, std::string>> windows;
  std::string lastActive;
  std::vector<std::string> asked;
  std::function<void()> onOpen;

  dde::Answer operator()(const dde::Transaction& t) {
    dde::Answer a;
    if (t.type == dde::Xtyp::Connect) {
      a.accept = t.topic != "WWW_Version" || version.has_value();
      return a;
    }
    if (t.type != dde::Xtyp::Request) return a;
    if (t.topic == "WWW_Version") a.data = version;
    if (t.topic == "WWW_ListWindows") {
      std::string list;
      for (const auto& w : windows) list += std::to_string(w.first) + ",";
      a.data = list + "0";
    }
    if (t.topic == "WWW_GetWindowInfo") {
      a.data = t.item == "0xFFFFFFFF" ? lastActive : std::string();
      for (const auto& w : windows)
        if (t.item == browser_window_item(w.first)) a.data = w.second;
    }
    if (t.topic == "WWW_OpenURL" || t.topic == "WWW_Activate") {
      asked.push_back(t.topic + " " + t.item);
      if (t.topic == "WWW_OpenURL" && onOpen) onOpen();
      a.data = "7";
    }
    return a;
  }
};

// Which window shows the address: with a window list, the first window
// showing something else (or, reusing, the first showing the editor's
// own pages) takes it and comes forward, else the first comes forward
// and a new window takes it; an older browser uses its last active
// window when that matches.
TEST_F(BrowserLaunch, TheBrowsersOwnVerbsPickTheWindow) {
  const std::string own = "file:///usr/share/QVOFR/fx.htm Effects";
  const std::string other = "http://example.org/ Example";
  struct Case {
    const char* name;
    std::optional<std::string> version;
    std::vector<std::pair<uint32_t, std::string>> windows;
    std::string lastActive;
    bool reuse;
    bool opened;
    std::vector<std::string> asked;
  } cases[] = {
      {"another page's window", "0x00020001", {{5, own}, {6, other}}, "", false, true,
       {"WWW_OpenURL a.htm,,0x6,1,,,", "WWW_Activate 0x6"}},
      {"reusing the editor's window", "131072", {{5, other}, {6, own}}, "", true, true, {"WWW_Activate 0x6"}},
      {"no matching window", "0x20000", {{5, own}}, "", false, true,
       {"WWW_Activate 0x5", "WWW_OpenURL a.htm,,0x0,1,,,"}},
      // Nothing to bring forward: the new window is enough.
      {"no window at all", "0x20000", {}, "", false, true, {"WWW_OpenURL a.htm,,0x0,1,,,"}},
      {"an older browser", std::nullopt, {}, other, false, true,
       {"WWW_OpenURL a.htm,,0xFFFFFFFF,1,,,", "WWW_Activate 0xFFFFFFFF"}},
      {"a first version", "0x00010005", {}, other, false, true,
       {"WWW_OpenURL a.htm,,0xFFFFFFFF,1,,,", "WWW_Activate 0xFFFFFFFF"}},
      {"an older browser showing the editor's page", std::nullopt, {}, "C:\\qvofr\\fx.htm", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeBrowser fake{c.version, c.windows, c.lastActive, {}, nullptr};
    dde::Instance browser(std::ref(fake));
    ASSERT_TRUE(browser.register_service("FAKEDDE"));
    EXPECT_EQ(browser_open_url("FakeDde", "a.htm", c.reuse), c.opened);
    EXPECT_EQ(fake.asked, c.asked);
  }
}

// A running browser takes the address; a launch asked for meanwhile
// returns at once, starting nothing.
TEST_F(BrowserLaunch, ARunningBrowserTakesTheAddressAndASecondLaunchWaitsForNothing) {
  FakeBrowser fake{"0x20000", {{3, "about:blank"}}, "", {}, nullptr};
  fake.onOpen = [] { launch_browser_on_file("file:///second.htm", "/no/such/browser", false); };
  dde::Instance browser(std::ref(fake));
  ASSERT_TRUE(browser.register_service("FAKEDDE"));
  launch_browser_on_file("http://example.org/a,b", "/opt/web/FakeDde.EXE", false);
  EXPECT_EQ(fake.asked, (std::vector<std::string>{"WWW_OpenURL http://example.org/a,b,,0x3,1,,,", "WWW_Activate 0x3"}));
  EXPECT_EQ(alerts(), "") << "neither launch started a program";
  EXPECT_EQ(browser_list().text, "");
}

}  // namespace
