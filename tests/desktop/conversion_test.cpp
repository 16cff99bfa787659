// A word-processor file opened through File > Open while `keyview_path`
// names a converter (the suite's stand-in, fake_converter): it opens as
// its converted page, with the page's images in the image folder
// (`gif_path`); the window's title is checked in test_app_convert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop_session.h"
#include "editor_screen.h"
#include "qv_test_paths.h"

namespace {

using desktop::DesktopSession;

TEST(Conversion, AWordProcessorFileOpensConvertedWithItsImages) {
  DesktopSession s;
  std::string gif = s.folder() + "/files/G";
  std::filesystem::create_directories(gif);
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app)
      << "keyview_path = " << QV_SOURCE_DIR << "/tests/app/convert/fake_converter\ngif_path = " << gif << "\n";
  std::string plain = s.write_file("plain.htm", desktop::page_text("Plain words"));
  std::string report = s.write_file("report-final.doc", "Quarterly figures, in words.\n");
  s.start({plain});
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);

  s.key("ctrl+o");
  ASSERT_TRUE(s.wait_until([&] { return s.focused_window_title() == "Open"; })) << s.focused_window_title();
  s.type(report);
  s.key("Return");
  ASSERT_TRUE(s.wait_window_gone("^Open")) << "the chooser stays";

  // The page was read (the import removes the converted page once read);
  // its images stay, and nothing of the converter's run is left.
  ASSERT_TRUE(s.wait_until([&] { return std::filesystem::exists(gif + "/report-1.png"); }));
  ASSERT_TRUE(s.wait_until([&] { return !std::filesystem::exists(gif + "/report-f.htm"); }));
  EXPECT_TRUE(std::filesystem::exists(gif + "/report-2.png"));
  EXPECT_TRUE(std::filesystem::is_empty(s.folder() + "/tmp"));
  EXPECT_TRUE(s.program_running());
}

}  // namespace
