// The classification of files dropped from the desktop.
#include "app/links/drop_files.h"

#include <gtest/gtest.h>

#include "app/settings/app_settings.h"

namespace {

// Each test starts from the same image lists and the same "IMG" drop setting, so a row's kind
// depends only on its path. TearDown resets the settings because the test body itself changes one
// of them.
class DropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_settings().img_ext = std::string("BMP;GIF;JPG;PNG");
    app_settings().net_img_ext = std::string("GIF;JPG;PNG");
    app_settings().drop_images_as = std::string("IMG");
  }
  void TearDown() override { reset_app_settings(); }
};

TEST_F(DropFilesTest, FilesAreClassifiedByTheirLastExtension) {
  using K = DroppedFileKind;
  struct Case {
    const char* path;
    bool image, control, applet;
    // The expected kind under the fixture's settings. The three flags come from the extension
    // alone.
    K kind;
  } cases[] = {
      {"/d/a.gif", true, false, false, K::Image},
      {"/d/A.Png", true, false, false, K::Image},
      {"/d.gif/readme", false, false, false, K::Document},
      {"/d/my.ctrl.ocx", false, true, false, K::Control},
      {"/d/x.ocx.htm", false, false, false, K::Document},
      {"/d/Main.CLASS", false, false, true, K::Applet},
      {"/d/main.cla", false, false, true, K::Applet},
      {"/d/page.htm", false, false, false, K::Document},
      {"/d/gif", false, false, false, K::Document},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(has_image_extension(c.path), c.image);
    EXPECT_EQ(is_control_file(c.path), c.control);
    EXPECT_EQ(is_applet_file(c.path), c.applet);
    EXPECT_EQ(dropped_file_kind(c.path), c.kind);
  }
  // Only the setting changes here: "/d/a.gif" was an Image in the table and is a Document now.
  app_settings().drop_images_as = std::string("A");
  EXPECT_EQ(dropped_file_kind("/d/a.gif"), K::Document);
  EXPECT_TRUE(name_in_list("jpg", net_image_extensions()));
  // An empty name matches only an empty element, which "GIF;;JPG" has between its two semicolons.
  EXPECT_FALSE(name_in_list("", "GIF;JPG"));
  EXPECT_TRUE(name_in_list("", "GIF;;JPG"));
  // A mere beginning of an element is no match.
  EXPECT_FALSE(name_in_list("GI", "GIF"));
}

}  // namespace
