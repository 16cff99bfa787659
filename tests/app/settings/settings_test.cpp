// The settings of the three layers, read in their order.
#include <gtest/gtest.h>

#include "app/settings/app_settings.h"
#include "app/settings/settings_editor.h"
#include "app/settings/settings_general.h"
#include "app/settings/settings_product.h"
#include "tests/app/app_test_support.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "qv_test_paths.h"

namespace {

// Writes a small configuration into a folder of the test's own, reads the general, editor and
// product settings over it, and checks the resulting values. Each test calls read() once and
// inspects the shared settings object it returns by reference. That object and the configuration
// outlive a test, so teardown resets both before it removes the folder.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = app_test::make_test_folder("settings"); }
  void TearDown() override {
    reset_configuration();
    reset_app_settings();
    std::filesystem::remove_all(folder_);
  }
  // Reads the three layers over a configuration of these lines.
  const AppSettings& read(const std::string& lines) {
    // The map's path goes in front of the test's own lines, so even the empty configuration names
    // an extid_map from the source tree.
    std::string map = std::string("extid_map = ") + QV_SOURCE_DIR + "/data/rules/extid.map\n";
    app_test::start_configuration(folder_, map + lines);
    // Cleared after the configuration starts and before the first layer reads, so that no value
    // from an earlier reading shows through.
    reset_app_settings();
    read_general_settings();
    read_editor_settings(nullptr);
    read_product_settings();
    return app_settings();
  }
  std::filesystem::path folder_;
};

TEST_F(SettingsTest, EmptyConfigurationGivesTheProductDefaults) {
  const AppSettings& s = read("");
  EXPECT_EQ(s.undo_limit, 30);
  EXPECT_EQ(setting_text(s.document_ext), std::string(".htm"));
  EXPECT_EQ(setting_text(s.rules_ext), std::string(".qvr"));
  EXPECT_EQ(setting_text(s.export_ext), std::string(".htm"));
  EXPECT_TRUE(s.show_tags);
  EXPECT_EQ(setting_text(s.mswindows_dde_app_name), std::string("NVQVAPP4"));
  // The default is built on the folder the configuration was started in, not on a fixed path.
  EXPECT_EQ(setting_text(s.scmlib_dir), folder_.string() + "/lib/scm");
  EXPECT_FALSE(s.startup_script.has_value());
  EXPECT_FALSE(s.wysiwyg_nodes_to_hide.has_value());
  EXPECT_TRUE(s.recent_files.empty());
}

TEST_F(SettingsTest, IntegersAreHeldInTheirRanges) {
  const AppSettings& s = read(
      "undo_limit = 99999\nmax_time_between_saves = 5000\naccessibility_prompting = 7\n"
      "tag_font_size = 1\n");
  // A number outside its range moves to the nearest bound: 99999 drops to 65535, while the font
  // size 1 below rises to 4.
  EXPECT_EQ(s.undo_limit, 65535);
  EXPECT_EQ(s.max_time_between_saves, 1090);
  EXPECT_EQ(s.accessibility_prompting, 2);
  EXPECT_EQ(s.tag_font_size, 4);
}

TEST_F(SettingsTest, DictionariesAreFoundOnTheirPaths) {
  std::filesystem::create_directories(folder_ / "dicts");
  app_test::write_file(folder_ / "dicts" / "b.dct", "x");
  std::string dicts = (folder_ / "dicts").string();
  const AppSettings& s =
      read("system_dict_path = " + dicts + "\nuser_dict = missing.dct\nsupp_dict = a.dct;b.dct\n");
  EXPECT_EQ(setting_text(s.user_dict), std::string("missing.dct"));
  // Each name in the list is looked up by itself: b.dct exists in dicts and gains its path, a.dct
  // is found nowhere and stays as written.
  EXPECT_EQ(setting_text(s.supp_dict), "a.dct;" + dicts + "/b.dct");
}

TEST_F(SettingsTest, DocumentPathMovesItsDependents) {
  const AppSettings& s = read("document_path = /docs\n");
  for (const SettingText* text : {&s.save_path, &s.ISMAP_path, &s.image_path, &s.url_file_path, &s.hotlist_path,
                                  &s.applet_path})
    EXPECT_EQ(setting_text(*text), std::string("/docs"));
  EXPECT_EQ(setting_text(s.gif_path), std::string("/docs/gif"));
  // The export path does not follow document_path.
  EXPECT_EQ(setting_text(s.export_path), std::string("."));
}

TEST_F(SettingsTest, RecentFilesAndWordLists) {
  const AppSettings& s = read("last_open2 = /b.htm\nlast_open4 = /d.htm\nwysiwyg_nodes_to_hide = P;;LI\n");
  // The gaps at last_open1 and last_open3 leave no empty entries.
  EXPECT_EQ(s.recent_files, (std::vector<std::string>{"/b.htm", "/d.htm"}));
  ASSERT_TRUE(s.wysiwyg_nodes_to_hide.has_value());
  EXPECT_EQ(*s.wysiwyg_nodes_to_hide, (std::vector<std::string>{"P", "LI"}));
  EXPECT_TRUE(add_wysiwyg_node_to_hide("DIV"));
  // Read from the configuration, not from the settings object: the addition is stored there too,
  // and the empty word of "P;;LI" is gone.
  EXPECT_EQ(getrc_string("wysiwyg_nodes_to_hide", nullptr).value_or(""), "P;LI;DIV");
}

}  // namespace
