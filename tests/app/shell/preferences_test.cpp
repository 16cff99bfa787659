// The preference records and their applying: what is stored, what takes
// effect at once in the open windows, and the one alert that names every
// setting waiting for the next start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/preferences/apply_preferences.h"
#include "app/preferences/preference_records.h"
#include "app/settings/app_settings.h"
#include "document/writer/doc_writer_settings.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "shell_fixture.h"
#include "styles/font_cache.h"
#include "views/html/html_view.h"

namespace {

using namespace shell_test;

const char kPage[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>p</TITLE></HEAD><BODY><!-- a note --><P>words</P></BODY></HTML>\n";

std::vector<std::string> message_texts() {
  std::vector<std::string> texts;
  for (const win::test::Request& r : win::test::requests())
    if (r.kind == win::test::Asked::message_box) texts.push_back(r.texts.empty() ? "" : r.texts.front());
  return texts;
}

class Preferences : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    close_all_windows();
    refuse_questions();
    build_preference_records();
  }
  void TearDown() override {
    close_all_windows();
    // Nothing flagged leaks into the next test.
    for (PreferenceRecord* r = first_preference(); r; r = r->next) r->changed = false;
  }
};

// The records come in one fixed order, and a record changes only through
// a setter of its own kind, only when the value differs.
TEST_F(Preferences, RecordsKeepTheirOrderAndSettersTheirKind) {
  std::vector<int32_t> ids;
  for (PreferenceRecord* r = first_preference(); r && !r->helper; r = r->next) ids.push_back(r->id);
  ASSERT_GE(ids.size(), 10u);
  EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.begin() + 10),
            (std::vector<int32_t>{256, 257, 272, 273, 274, 275, 288, 305, 304, 320}));
  EXPECT_EQ(ids.back(), 1797);

  PreferenceRecord* author = find_preference(256);
  PreferenceRecord* tips = find_preference(272);
  PreferenceRecord* minutes = find_preference(1542);
  ASSERT_TRUE(author && tips && minutes);
  EXPECT_EQ(minutes->minimum, 0);
  EXPECT_EQ(minutes->maximum, 1090);
  EXPECT_FALSE(set_preference_int(tips, 3)) << "a boolean record takes no number";
  EXPECT_FALSE(set_preference_bool(tips, *tips->flag)) << "the same value is no change";
  EXPECT_FALSE(tips->changed);
  EXPECT_TRUE(set_preference_text(author, "A. Writer"));
  EXPECT_EQ(app_settings().default_author_name, std::optional<std::string>("A. Writer"));
  EXPECT_TRUE(set_preference_text(author, ""));
  EXPECT_FALSE(app_settings().default_author_name.has_value()) << "an empty text stores none";
  EXPECT_TRUE(author->changed);
}

// Applying stores each kind in its form and clears the flags.
TEST_F(Preferences, ApplyingStoresEachKind) {
  struct Case {
    int32_t id;
    const char* key;
    const char* expected;
  };
  set_preference_text(find_preference(257), "Org");
  set_preference_bool(find_preference(1538), !app_settings().make_backup_file);
  set_preference_int(find_preference(1541), 77);
  set_preference_text(find_preference(1057), "HEAD;P");
  const Case cases[] = {
      {257, "organization", "Org"},
      {1538, "make_backup_file", app_settings().make_backup_file ? "true" : "false"},
      {1541, "max_changes_between_saves", "77"},
  };
  EXPECT_TRUE(apply_preferences().empty());
  for (const Case& c : cases) {
    EXPECT_EQ(getrc_string(c.key, nullptr).value_or("?"), c.expected) << c.key;
    EXPECT_FALSE(find_preference(c.id)->changed) << c.key;
  }
  EXPECT_EQ(getrc_numbered_list_string("export_indent_tags", nullptr).value_or("?"), "HEAD;P");
  EXPECT_TRUE(export_list_has(export_settings().list(ExportList::IndentTags), "p")) << "the writer's copy follows";
  EXPECT_FALSE(export_list_has(export_settings().list(ExportList::IndentTags), "table"));
}

TEST_F(Preferences, RestartSettingsShareOneAlert) {
  set_preference_bool(find_preference(273), !app_settings().access_dms_files);
  set_preference_text(find_preference(1797), "/tmp/extra.dic");
  set_preference_text(find_preference(256), "Someone");
  EXPECT_EQ(apply_preferences(), (std::vector<std::string>{"Enable ODMA", "Supplementary dictionaries"}));
  std::vector<std::string> texts = message_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("You must restart"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("Enable ODMA, Supplementary dictionaries"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("setting(s) will take effect."), std::string::npos) << texts[0];
  EXPECT_EQ(app_settings().default_author_name, std::optional<std::string>("Someone"));
}

// show_comments has no effect of its own; the view modes taken again
// after every apply show or hide the comments of each HTML window.
TEST_F(Preferences, ShowCommentsAloneReappliesEveryHtmlWindowsViewMode) {
  std::vector<HtmlView*> windows;
  for (const char* name : {"one.htm", "two.htm"}) {
    auto* html = dynamic_cast<HtmlView*>(open_page(write_page(name, kPage)));
    ASSERT_TRUE(html);
    html->setTagViewMode(true);
    windows.push_back(html);
  }
  for (HtmlView* html : windows) ASSERT_TRUE(html->showComments());
  PreferenceRecord* comments = find_preference(530);
  const bool before = app_settings().show_comments;
  ASSERT_TRUE(set_preference_bool(comments, false) || !before);
  apply_preferences();
  for (HtmlView* html : windows) EXPECT_FALSE(html->showComments());
  EXPECT_TRUE(message_texts().empty());
  set_preference_bool(comments, true);
  apply_preferences();
  for (HtmlView* html : windows) EXPECT_TRUE(html->showComments());
}

// Helper records hold their own value and saved copy; restoring puts the
// copy back only where it changed.
TEST_F(Preferences, HelperRecordsRestoreTheirSavedValue) {
  setrc("viewer_xyz", "/usr/bin/xyzview");
  add_helper_preferences("xyz");
  PreferenceRecord* viewer = find_helper_preference("viewer_xyz");
  PreferenceRecord* editor = find_helper_preference("editor_xyz");
  ASSERT_TRUE(viewer && editor);
  EXPECT_EQ(viewer->id, 1281);
  EXPECT_EQ(editor->id, 1282);
  EXPECT_EQ(preference_text(*viewer), "/usr/bin/xyzview");
  set_preference_text(viewer, "/usr/bin/other");
  set_preference_text(editor, "/usr/bin/xyzedit");
  restore_helper_preferences();
  EXPECT_EQ(preference_text(*viewer), "/usr/bin/xyzview");
  EXPECT_EQ(preference_text(*editor), "");
  EXPECT_FALSE(viewer->changed || editor->changed);
}

// A font name the cache does not know was replaced by the default face
// before the records were first built.
TEST_F(Preferences, FontNamesAreKnownToTheFontCache) {
  FontCache* cache = font_cache();
  ASSERT_TRUE(cache);
  for (const SettingText* name : {&app_settings().tag_font_name, &app_settings().default_font_name})
    EXPECT_NE(cache->faceIndex(name->value_or("Arial").c_str()), 0xFFFF) << name->value_or("Arial");
}

}  // namespace
