// A page kept by a document-management system, on a real X server: with
// `access_dms_files` on the program signs on to the tests' provider
// (fake_odma, found as libodma32.so on the loader's path) at start; Ctrl+O
// asks the system, which hands out the page's local copy; what is typed
// and saved with Ctrl+S goes into that copy and the system is told.  The
// window's title and the File menu's texts are checked in test_app_dms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "desktop_session.h"
#include "editor_screen.h"
#include "qv_test_paths.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

TEST(DocumentManagement, APageOpenedFromTheSystemIsTypedIntoAndSavedThroughIt) {
  DesktopSession s;
  std::string memo = s.write_file("memo.htm", desktop::page_text("Plain words here"));
  std::string log = s.folder() + "/files/calls.log";
  std::string id = "::ODMA\\FAKE\\" + memo;
  s.write_file("calls.log", "");
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app) << "access_dms_files = yes\n";
  // Seen by the program alone: the X server and window manager run already.
  setenv("LD_LIBRARY_PATH", QV_FAKE_ODMA_DIR, 1);
  setenv("FAKE_ODMA_LOG", log.c_str(), 1);
  setenv("FAKE_ODMA_SELECT", id.c_str(), 1);
  s.start();
  for (const char* name : {"LD_LIBRARY_PATH", "FAKE_ODMA_LOG", "FAKE_ODMA_SELECT"}) unsetenv(name);
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);

  s.key("ctrl+o");
  ASSERT_TRUE(s.wait_file_contains(log, "open " + id));
  std::vector<Rect> lines = desktop::wait_view_lines(s, frame, 2);
  ASSERT_GE(lines.size(), 2u);
  s.click(lines[1].center_x(), lines[1].center_y());
  s.type("Zebra");
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(memo, "Zebra"));
  ASSERT_TRUE(s.wait_file_contains(log, "save " + id));
  s.grab("saved");
  EXPECT_TRUE(s.program_running());
  EXPECT_EQ(s.read_file(log).rfind("register NVQV 100\nselect " + id + "\nopen " + id + "\n", 0), 0u)
      << s.read_file(log);
}

}  // namespace
