// The splash picture on the manual clock, the main window's placement in
// the ini file, and the help pages handed to the desktop's opener.
#include "app/windows/splash_help_placement.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/settings/app_settings.h"
#include "app/windows/desktop_shell.h"
#include "gui/builder/builder_library.h"
#include "platform/profiles.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_geometry.h"
#include "tests/app/windows/main_frame_fixture.h"
#include "views/html/html_view.h"

namespace {

using namespace win;

class SplashTest : public MainFrameFixture {
 protected:
  void TearDown() override {
    // The splash was opened over the frame's window, so it is closed before the base class
    // destroys that window.
    close_splash();
    MainFrameFixture::TearDown();
  }
  // Moving the clock only makes timers due; pumping the messages lets their handlers run.
  void advance(DWORD ms) {
    test::advance_clock(ms);
    test::pump();
  }
};

TEST_F(SplashTest, TheFirstWaitAloneNeverClosesItButTheLoopDoes) {
  // The manual clock is in place before the splash opens, so the splash's waits are measured on it
  // and not on real time.
  test::ManualClock clock;
  show_splash(window_, "Quorvel PRO", "");
  ASSERT_TRUE(splash_window());
  advance(9000);
  advance(5000);
  EXPECT_TRUE(splash_window());
  // Fourteen seconds have passed without effect. From this event the splash has 2000 ms left:
  // still open after 1999, gone one later.
  splash_event(SplashEvent::kReachedLoop);
  advance(1999);
  EXPECT_TRUE(splash_window());
  advance(1);
  EXPECT_FALSE(splash_window());
}

TEST_F(SplashTest, AClickClosesItAHundredMillisecondsLater) {
  test::ManualClock clock;
  show_splash(window_, "Quorvel PRO", "");
  ASSERT_TRUE(splash_window());
  test::mouse_click(splash_window(), {20, 20});
  // Lets the splash handle the click before the clock moves, so the hundred milliseconds count
  // from the click.
  test::pump();
  advance(99);
  EXPECT_TRUE(splash_window());
  advance(1);
  EXPECT_FALSE(splash_window());
}

TEST_F(SplashTest, AMessageBoxClosesItAtOnce) {
  test::ManualClock clock;
  show_splash(window_, "Quorvel PRO", "");
  ASSERT_TRUE(splash_window());
  // No clock step or pumping follows: the window must be gone when the call returns.
  splash_event(SplashEvent::kCloseNow);
  EXPECT_FALSE(splash_window());
  // Once closed it never comes back by itself.
  splash_event(SplashEvent::kReachedLoop);
  advance(3000);
  EXPECT_FALSE(splash_window());
}

class PlacementTest : public MainFrameFixture {
 protected:
  std::string ini() const { return (folder_ / "placement.ini").string(); }
  std::string key(const char* name) const {
    // The default "(none)" makes a key that was not written differ from one that holds 0.
    return get_private_profile_string("Quorvel PRO", name, "(none)", ini().c_str());
  }
};

TEST_F(PlacementTest, ARestoredWindowWritesItsRectangleAndTheNextStartPlacesItThere) {
  move_window(window_, 100, 50, 800, 600, true);
  write_window_placement(window_, ini().c_str());
  EXPECT_EQ(key("Maximized"), "0");
  EXPECT_EQ(key("x"), "100");
  // dx and dy are the width and height, not the right and bottom edges.
  EXPECT_EQ(key("y"), "50");
  EXPECT_EQ(key("dx"), "800");
  EXPECT_EQ(key("dy"), "600");

  // Moves the window elsewhere first, so the checks below pass only if reading the file really
  // places it.
  move_window(window_, 10, 10, 300, 200, true);
  read_window_placement(window_, ini().c_str());
  RECT r;
  get_window_rect(window_, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  // Reading also sets the command for the first show: a stored Maximized of 0 gives SW_SHOW, and 1
  // gives SW_SHOWMAXIMIZED.
  EXPECT_EQ(first_show_command(), SW_SHOW);
}

TEST_F(PlacementTest, AMaximisedWindowWritesOnlyTheFlagAndAMinimisedOneNothing) {
  move_window(window_, 100, 50, 800, 600, true);
  // Stores a normal rectangle first, so the maximised write has something it could wrongly
  // overwrite.
  write_window_placement(window_, ini().c_str());
  show_window(window_, SW_SHOWMAXIMIZED);
  test::pump();
  write_window_placement(window_, ini().c_str());
  EXPECT_EQ(key("Maximized"), "1");
  EXPECT_EQ(key("x"), "100");  // the earlier rectangle stays
  read_window_placement(window_, ini().c_str());
  EXPECT_EQ(first_show_command(), SW_SHOWMAXIMIZED);

  // With the file gone, any key found afterwards could only come from the minimised write.
  std::filesystem::remove(ini());
  show_window(window_, SW_MINIMIZE);
  test::pump();
  write_window_placement(window_, ini().c_str());
  EXPECT_EQ(key("Maximized"), "(none)");
}

// A first start stores nothing yet: the window opens at 40, 40 over the
// screen's working area but the margin, not in the small fallback size.
TEST_F(PlacementTest, WithNothingStoredTheWindowFillsTheScreenButAMargin) {
  move_window(window_, 10, 10, 300, 200, true);
  read_window_placement(window_, ini().c_str());
  RECT r;
  get_window_rect(window_, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 40);
  // Forty pixels stay free on each side, with a lower limit of 600: a working width of 1920 gives
  // 1840.
  EXPECT_EQ(r.right - r.left, std::max(600, get_system_metrics(SM_CXFULLSCREEN) - 80));
  EXPECT_EQ(r.bottom - r.top, std::max(500, get_system_metrics(SM_CYFULLSCREEN) - 80));
  // Makes sure the screen is wide enough that the margin rule, not the lower limit, gave the
  // width.
  EXPECT_GT(r.right - r.left, 600);
}

class HelpTest : public MainFrameFixture {
 protected:
  void SetUp() override {
    MainFrameFixture::SetUp();
    bin_ = folder_ / "bin";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(folder_ / "help");
    const std::filesystem::path opener = bin_ / "xdg-open";
    // The script writes to a .tmp file and then renames it, so opened() cannot find opened.txt
    // half written.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (folder_ / "opened.txt").string() << ".tmp\"\nmv \""
                          << (folder_ / "opened.txt").string() << ".tmp\" \"" << (folder_ / "opened.txt").string()
                          << "\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The lines end in both CR LF and LF. Each maps a context number to a page relative to the
    // help folder.
    std::ofstream(folder_ / "help" / "contexts.map") << "# context page\n82 topics.htm#ctx82\r\n98 topics.htm#ctx98\n";
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + oldPath_).c_str(), 1);
    app_settings().help_file = (folder_ / "help" / "index.htm").string();
  }
  void TearDown() override {
    // PATH is put back before the base class removes the folder that holds the script.
    setenv("PATH", oldPath_.c_str(), 1);
    reset_app_settings();
    MainFrameFixture::TearDown();
  }
  // What the opener was given (waits for the child program to finish).
  std::string opened() {
    const std::filesystem::path file = folder_ / "opened.txt";
    // Waits up to about five seconds for the file. If it never appears, the text stays empty and
    // the caller's comparison fails.
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string text;
    std::getline(std::ifstream(file), text);
    // Removed so that the next call waits for the next page instead of reading this one again.
    std::filesystem::remove(file);
    return text;
  }

  std::filesystem::path bin_;
  std::string oldPath_;
};

// The builder library's panels ask the shell for help by context and for
// an image file; the shell hands both over with the panel call-backs.
TEST_F(HelpTest, TheBuilderLibraryAsksForHelpAndImagesThroughTheShell) {
  install_desktop_shell();
  HelpWantedCallback help = builder_library().helpWantedCallback();
  ImageWantedCallback image = builder_library().imageWantedCallback();
  ASSERT_TRUE(help && image);
  help(98);
  EXPECT_EQ(opened(), "file://" + (folder_ / "help" / "topics.htm").string() + "#ctx98");
  // The hooks are shared by the whole program, so they are copied here and put back at the end of
  // the test.
  const HtmlViewHooks saved = html_view_hooks();
  // Without a chooser the image call-back has nothing to ask and returns null.
  html_view_hooks().chooseImageUrl = nullptr;
  EXPECT_EQ(image(), nullptr);
  html_view_hooks().chooseImageUrl = [](const char*, HWND) -> const char* { return "pictures/boat.png"; };
  EXPECT_STREQ(image(), "pictures/boat.png");
  html_view_hooks() = saved;
  // Clears the call-backs that install_desktop_shell() set, so later tests do not reach the shell
  // through the library.
  builder_library().setCallbacks(nullptr, nullptr, nullptr);
}

TEST_F(HelpTest, AContextOpensItsMappedPageAndAnUnmappedOneTheIndex) {
  open_help_context(98);
  EXPECT_EQ(opened(), "file://" + (folder_ / "help" / "topics.htm").string() + "#ctx98");
  open_help_context(5);
  EXPECT_EQ(opened(), (folder_ / "help" / "index.htm").string());
  // using.htm and search.htm are looked for in the folder of the configured help file.
  show_help_on_help();
  EXPECT_EQ(opened(), (folder_ / "help" / "using.htm").string());
  show_help_search();
  EXPECT_EQ(opened(), (folder_ / "help" / "search.htm").string());
}

}  // namespace
