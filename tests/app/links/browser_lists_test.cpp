// The browser and viewer lists: stored under a key and its numbered keys,
// read back with each entry once, edited by name; and the DDE service
// named after a browser's file.
#include "app/links/browser_lists.h"

#include <gtest/gtest.h>

#include "application_starter.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"

namespace {

// The application and its settings are shared by the whole suite, so the tests that store lists
// use different keys.
class BrowserLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    app_test::ApplicationSetup setup;
    setup.name = "browserlists";
    app_test::start_application(setup);
  }
  // The fallback "(unset)" tells a key that was never written from one that holds an empty text.
  static std::string stored(const std::string& key) { return getrc_string(key.c_str(), "(unset)").value(); }
};

TEST_F(BrowserLists, TwelveEntriesFillNineKeysAndJoinTheRestInTheLast) {
  std::string list;
  for (int n = 1; n <= 12; ++n) EXPECT_TRUE(add_to_list(list, "/opt/b" + std::to_string(n)));
  write_setting_list(list, "test_browser");
  // The key without a number is written too, but empty; the entries start at number 0, so key n
  // holds entry n + 1.
  EXPECT_EQ(stored("test_browser"), "");
  for (int n = 0; n < 9; ++n) EXPECT_EQ(stored("test_browser" + std::to_string(n)), "/opt/b" + std::to_string(n + 1));
  // Keys 0 to 8 take b1 to b9 singly, and the three left over share key 9, joined by semicolons.
  EXPECT_EQ(stored("test_browser9"), "/opt/b10;/opt/b11;/opt/b12");
  EXPECT_EQ(read_setting_list("test_browser"), list);

  // A shorter list empties the keys it no longer fills.
  write_setting_list("/opt/only", "test_browser");
  // Expecting "" rather than "(unset)" shows that the key is overwritten; a leftover entry would
  // come back at the next read.
  EXPECT_EQ(stored("test_browser1"), "");
  EXPECT_EQ(stored("test_browser9"), "");
  EXPECT_EQ(read_setting_list("test_browser"), "/opt/only");
}

TEST_F(BrowserLists, ReadingKeepsTheFirstOfEntriesEqualButForCase) {
  setrc("test_viewer", " /usr/bin/View; ;/usr/bin/other");
  setrc("test_viewer0", "/usr/bin/view");
  setrc("test_viewer3", "/USR/BIN/OTHER;/usr/bin/third");
  // The plain key is read before the numbered ones, and the missing numbers 1 and 2 do not stop
  // the reading. Blanks around entries and empty entries are dropped.
  EXPECT_EQ(read_setting_list("test_viewer"), "/usr/bin/View;/usr/bin/other;/usr/bin/third");
}

TEST_F(BrowserLists, EditingByName) {
  std::string list = "/a/One;/a/two";
  EXPECT_FALSE(add_to_list(list, "/A/ONE")) << "already there but for case";
  EXPECT_FALSE(add_to_list(list, ""));
  EXPECT_TRUE(list_contains(list, "/a/TWO"));
  EXPECT_FALSE(remove_from_list(list, "/a/one")) << "removal compares with case";
  EXPECT_TRUE(remove_from_list(list, "/a/One"));
  EXPECT_EQ(list, "/a/two");
  EXPECT_TRUE(remove_from_list(list, "/a/two"));
  EXPECT_EQ(list_count(list), 0);
  EXPECT_TRUE(add_to_list(list, "/a/three"));
  // An emptied list takes its next entry without a leading semicolon.
  EXPECT_EQ(list, "/a/three");
}

TEST_F(BrowserLists, TheServiceIsTheFileNameUpToExe) {
  struct Case {
    const char* browser;
    const char* service;
  } cases[] = {
      {"C:\\Program Files\\Web\\BROWSE.EXE", "BROWSE"},
      {"/opt/viewer.Exe", "viewer"},
      {"/usr/bin/firefox", "firefox"},
      {"/opt/a.exe.b.exe", "a"},
      {"plain", "plain"},
  };
  // The folder goes, with either kind of slash, then everything from the first ".exe" in any case:
  // "a.exe.b.exe" gives "a".
  for (const Case& c : cases) EXPECT_EQ(browser_service_name(c.browser), c.service) << c.browser;
}

}  // namespace
