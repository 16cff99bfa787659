// Tools > Options as a person uses it: the sheet opens from the menu, its
// pages take the settings, keys and clicks change the controls, leaving a
// page checks its numbers, OK stores and Cancel forgets.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/preferences/options_sheet.h"
#include "app/preferences/preference_records.h"
#include "app/settings/app_settings.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/property_sheet.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace shell_test;
using win::HWND;

HWND sheet_window() { return win::find_window(nullptr, "Options"); }

HWND current_page(HWND sheet) {
  win::send_message(sheet, win::PSM_GETCURRENTPAGEHWND, 0, 0);
  return HWND(static_cast<uintptr_t>(win::get_window_long(sheet, win::DWLP_MSGRESULT)));
}

HWND show_page(HWND sheet, int page) {
  win::send_message(sheet, win::PSM_SETCURSEL, static_cast<win::WPARAM>(page), 0);
  pump();
  return current_page(sheet);
}

// Whether a test's press may have ended the sheet (its window lingers
// until the sheet's loop ends).
bool pressed = false;

void press(HWND sheet, win::WPARAM button) {
  pressed = true;
  win::send_message(sheet, win::PSM_PRESSBUTTON, button, 0);
}

std::string text_of(HWND control) {
  char text[512] = {};
  win::get_window_text(control, text, sizeof text);
  return text;
}

// Replaces the field's text by typing, as a person selects all and types.
void type_into(HWND page, int id, const std::string& text) {
  HWND field = win::get_dlg_item(page, id);
  win::set_focus(field);
  win::test::key_click(field, Qt::Key_A, Qt::ControlModifier);
  win::test::key_click(field, Qt::Key_Delete);
  for (char c : text) win::test::key_click(field, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
  pump();
}

void click(HWND page, int id) {
  HWND control = win::get_dlg_item(page, id);
  win::RECT r{};
  win::get_client_rect(control, &r);
  win::test::mouse_click(control, {r.right / 2, r.bottom / 2});
  pump();
}

std::vector<std::string> rows_of(HWND page, int id) {
  std::vector<std::string> rows;
  HWND list = win::get_dlg_item(page, id);
  int count = static_cast<int>(win::send_message(list, win::LB_GETCOUNT, 0, 0));
  for (int n = 0; n < count; ++n) {
    char text[512] = {};
    win::send_message(list, win::LB_GETTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text));
    rows.emplace_back(text);
  }
  return rows;
}

// The row scrolled into view and clicked.
void select_row(HWND page, int id, int row) {
  HWND list = win::get_dlg_item(page, id);
  win::send_message(list, win::LB_SETTOPINDEX, static_cast<win::WPARAM>(row), 0);
  pump();
  auto* widget = win::test::widget(list)->findChild<QListWidget*>();
  ASSERT_TRUE(widget);
  QRect r = widget->visualItemRect(widget->item(row));
  QPoint at = widget->viewport()->mapTo(widget, r.center());
  win::test::mouse_click(list, {at.x(), at.y()});
  pump();
  ASSERT_EQ(win::send_message(list, win::LB_GETCURSEL, 0, 0), row);
}

bool checked(HWND page, int id) { return win::is_dlg_button_checked(page, id) == win::BST_CHECKED; }

std::vector<std::string> message_texts() {
  std::vector<std::string> texts;
  for (const win::test::Request& r : win::test::requests())
    if (r.kind == win::test::Asked::message_box) texts.push_back(r.texts.empty() ? "" : r.texts.front());
  return texts;
}

class OptionsSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    close_all_windows();
    refuse_questions();
  }

  // Tools > Options; `act` runs once the sheet shows and must close it.
  void whileOpen(const std::function<void(HWND sheet)>& act) {
    bool shown = false;
    QTimer timer;
    // A sheet that a failed step left open is closed, not waited on.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (HWND left = sheet_window()) {
        ADD_FAILURE() << "the sheet stayed open";
        press(left, win::PSBTN_CANCEL);
        win::post_message(left, win::WM_NULL, 0, 0);
      }
    });
    QObject::connect(&timer, &QTimer::timeout, [&] {
      HWND sheet = sheet_window();
      if (shown || !sheet || !win::is_window_visible(sheet)) return;
      shown = true;
      timer.stop();
      pressed = false;
      act(sheet);
      if (!pressed) press(sheet, win::PSBTN_CANCEL);
      // The sheet's loop ends at its next message.
      win::post_message(sheet, win::WM_NULL, 0, 0);
      guard.start(2000);
    });
    timer.start(20);
    choose_menu_item(cmd::kPreferences);
    pump();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(sheet_window()) << "the sheet closed";
  }
};

TEST_F(OptionsSheet, OutOfRangeMinutesKeepTheFilePage) {
  const int before = app_settings().max_time_between_saves;
  whileOpen([&](HWND sheet) {
    HWND file = show_page(sheet, options::File);
    type_into(file, 1542, "1200");
    press(sheet, win::PSBTN_OK);
    pump();
    ASSERT_TRUE(sheet_window()) << "the sheet stays open";
    EXPECT_EQ(current_page(sheet), file);
    EXPECT_EQ(win::get_focus(), win::get_dlg_item(file, 1542));
    show_page(sheet, options::General);
    EXPECT_EQ(current_page(sheet), file) << "no other page either";
    press(sheet, win::PSBTN_CANCEL);
  });
  EXPECT_EQ(message_texts(), (std::vector<std::string>{"Must be a numeric value in the range 0 - 1090.",
                                                       "Must be a numeric value in the range 0 - 1090."}));
  EXPECT_EQ(app_settings().max_time_between_saves, before);
}

TEST_F(OptionsSheet, TagSizeElevenIsListedBetweenTenAndTwelve) {
  const int before = app_settings().tag_font_size;
  app_settings().tag_font_size = 11;
  whileOpen([&](HWND sheet) {
    HWND fonts = show_page(sheet, options::Fonts);
    HWND box = win::get_dlg_item(fonts, 769);
    std::vector<std::string> sizes;
    int count = static_cast<int>(win::send_message(box, win::CB_GETCOUNT, 0, 0));
    for (int n = 0; n < count; ++n) {
      char text[16] = {};
      win::send_message(box, win::CB_GETLBTEXT, static_cast<win::WPARAM>(n), reinterpret_cast<win::LPARAM>(text));
      sizes.emplace_back(text);
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "18", "24"}));
    EXPECT_EQ(text_of(box), "11");
  });
  app_settings().tag_font_size = before;
}

// Colour settings that name no colour: white background buttons, black
// foreground ones; the buttons are drawn in their colours.
TEST_F(OptionsSheet, UnreadableColoursShowWhiteBackgroundsAndBlackForegrounds) {
  AppSettings& s = app_settings();
  const SettingText foreground = s.tag_icon_color, background = s.tag_icon_background_color;
  s.tag_icon_color = "no such colour";
  s.tag_icon_background_color = "no such colour";
  whileOpen([&](HWND sheet) {
    HWND fonts = show_page(sheet, options::Fonts);
    pump();
    for (auto [id, dark] : {std::pair{770, true}, std::pair{771, false}}) {
      QImage button = win::test::grab(win::get_dlg_item(fonts, id));
      QColor colour = button.pixelColor(button.width() / 2, button.height() / 2);
      EXPECT_EQ(colour.lightness() < 60, dark) << id << " " << colour.name().toStdString();
      EXPECT_EQ(colour.lightness() > 200, !dark) << id << " " << colour.name().toStdString();
    }
  });
  s.tag_icon_color = foreground;
  s.tag_icon_background_color = background;
}

// A click on a colour button asks the colour chooser: a cancelled choice
// leaves the button as it was, a chosen colour paints it and OK stores it.
TEST_F(OptionsSheet, ColourButtonTakesTheChosenColour) {
  AppSettings& s = app_settings();
  const SettingText before = s.tag_icon_color;
  s.tag_icon_color = "000000";
  auto centre = [](HWND button) {
    QImage shown = win::test::grab(button);
    return shown.pixelColor(shown.width() / 2, shown.height() / 2).name().toStdString();
  };
  int asked = 0;
  whileOpen([&](HWND sheet) {
    HWND fonts = show_page(sheet, options::Fonts);
    HWND button = win::get_dlg_item(fonts, 770);
    win::test::answer_color_chooser(false, {win::rgb(200, 0, 0), {}});
    click(fonts, 770);
    EXPECT_EQ(centre(button), "#000000");
    win::test::answer_color_chooser(true, {win::rgb(200, 0, 0), {}});
    click(fonts, 770);
    EXPECT_EQ(centre(button), "#c80000");
    for (const win::test::Request& r : win::test::requests()) asked += r.kind == win::test::Asked::color;
    press(sheet, win::PSBTN_OK);
    pump();
  });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(std::string(setting_text(s.tag_icon_color)), "C80000");
  s.tag_icon_color = before;
}

// "&Delete" on the Helper Apps page takes the chosen type's row out and
// chooses the next; the animated GIF row cannot be deleted; OK stores the
// list of types without it.
TEST_F(OptionsSheet, DeletingAFileTypeDropsItsRow) {
  setrc("extensions", "gif;png;jpg");
  app_settings().extensions = "gif;png;jpg";
  const int del = options::kFileTypeList + options::kDeleteOffset;
  whileOpen([&](HWND sheet) {
    HWND helpers = show_page(sheet, options::Helpers);
    EXPECT_FALSE(win::is_window_enabled(win::get_dlg_item(helpers, del))) << "the animated GIF row stays";
    select_row(helpers, options::kFileTypeList, 2);
    EXPECT_EQ(text_of(win::get_dlg_item(helpers, options::kFileTypeLabel)), "File type: png");
    ASSERT_TRUE(win::is_window_enabled(win::get_dlg_item(helpers, del)));
    click(helpers, del);
    std::vector<std::string> rows = rows_of(helpers, options::kFileTypeList);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].substr(0, 4), "gif\t");
    EXPECT_EQ(rows[2].substr(0, 4), "jpg\t");
    EXPECT_EQ(win::send_message(win::get_dlg_item(helpers, options::kFileTypeList), win::LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text_of(win::get_dlg_item(helpers, options::kFileTypeLabel)), "File type: jpg");
    press(sheet, win::PSBTN_OK);
    pump();
  });
  EXPECT_EQ(std::string(setting_text(app_settings().extensions)), "gif;jpg");
  EXPECT_EQ(getrc_string("extensions", nullptr).value_or(""), "gif;jpg");
}

TEST_F(OptionsSheet, UncheckingIndentContentsForTableStoresTheListWithoutIt) {
  whileOpen([&](HWND sheet) {
    HWND layout = show_page(sheet, options::SourceLayout);
    click(layout, options::kRestoreDefaults);
    std::vector<std::string> elements = rows_of(layout, options::kElementList);
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.back(), "!--");
    EXPECT_EQ(std::count(elements.begin(), elements.end(), "B"), 0) << "inline elements are left out";
    auto table = std::find(elements.begin(), elements.end(), "TABLE");
    ASSERT_NE(table, elements.end());
    select_row(layout, options::kElementList, static_cast<int>(table - elements.begin()));
    EXPECT_TRUE(checked(layout, options::kFirstLayoutBox));
    click(layout, options::kFirstLayoutBox);
    EXPECT_FALSE(checked(layout, options::kFirstLayoutBox));
    press(sheet, win::PSBTN_OK);
    pump();
  });
  std::string stored = getrc_numbered_list_string("export_indent_tags", nullptr).value_or("?");
  EXPECT_EQ(stored.find("TABLE"), std::string::npos) << stored;
  EXPECT_NE(stored.find("HEAD;"), std::string::npos) << stored;
  EXPECT_TRUE(message_texts().empty()) << message_texts().front();
}

// A new type typed as ".png" gets its row and its two records; Cancel
// leaves both settings and the extension list as they were.
TEST_F(OptionsSheet, NewTypeGetsItsHelperRecordsAndCancelRestoresThem) {
  setrc("viewer_png", "");
  setrc("editor_png", "");
  // Its own list of types: a test before it may have listed png.
  setrc("extensions", "gif");
  app_settings().extensions = "gif";
  const std::string extensions = setting_text(app_settings().extensions);
  whileOpen([&](HWND sheet) {
    HWND helpers = show_page(sheet, options::Helpers);
    EXPECT_EQ(rows_of(helpers, options::kFileTypeList).front().rfind("gif (animated)\t", 0), 0u);
    EXPECT_FALSE(win::is_window_enabled(win::get_dlg_item(helpers, options::kAddNewType)));
    type_into(helpers, options::kNewExtension, ".png");
    EXPECT_TRUE(win::is_window_enabled(win::get_dlg_item(helpers, options::kAddNewType)));
    click(helpers, options::kAddNewType);
    EXPECT_EQ(rows_of(helpers, options::kFileTypeList).back(), "png\t\t");
    EXPECT_EQ(win::get_focus(), win::get_dlg_item(helpers, options::kViewerField));
    type_into(helpers, options::kViewerField, "/usr/bin/pngview");
    type_into(helpers, options::kEditorField, "/usr/bin/pngedit");
    EXPECT_EQ(rows_of(helpers, options::kFileTypeList).back(), "png\t/usr/bin/pngview\t/usr/bin/pngedit");
    // Choosing the first row stores the fields into png's records.
    select_row(helpers, options::kFileTypeList, 0);
    PreferenceRecord* viewer = find_helper_preference("viewer_png");
    PreferenceRecord* editor = find_helper_preference("editor_png");
    ASSERT_TRUE(viewer && editor);
    EXPECT_EQ(preference_text(*viewer), "/usr/bin/pngview");
    EXPECT_EQ(preference_text(*editor), "/usr/bin/pngedit");
    press(sheet, win::PSBTN_CANCEL);
    pump();
  });
  EXPECT_EQ(preference_text(*find_helper_preference("viewer_png")), "");
  EXPECT_EQ(preference_text(*find_helper_preference("editor_png")), "");
  EXPECT_EQ(getrc_string("viewer_png", nullptr).value_or(""), "");
  EXPECT_EQ(setting_text(app_settings().extensions), extensions);
}

// OK after every page was shown, nothing touched: the fonts and numbers
// stay, and no setting waits for a restart.
// The keys reach the page shown: its first control has the focus when the
// sheet opens and when another page is chosen, and Tab moves among the
// page's controls, as the sheet's own loop offers the keys.
TEST_F(OptionsSheet, TheKeysReachThePageShown) {
  whileOpen([&](HWND sheet) {
    auto sheetPump = [sheet] { win::test::pump([sheet](win::MSG& msg) { return win::is_dialog_message(sheet, &msg); }); };
    for (int page : {-1, int{options::General}, int{options::File}}) {
      SCOPED_TRACE(page);
      HWND shown = page < 0 ? current_page(sheet) : show_page(sheet, page);
      HWND first = win::get_focus();
      ASSERT_TRUE(win::is_child(shown, first));
      win::test::key_click(first, Qt::Key_Tab);
      sheetPump();
      EXPECT_NE(win::get_focus(), first);
      EXPECT_TRUE(win::is_child(shown, win::get_focus()));
    }
  });
}

TEST_F(OptionsSheet, OkWithNothingChangedKeepsTheSettings) {
  const AppSettings before = app_settings();
  whileOpen([&](HWND sheet) {
    for (int page = 0; page < options::kPageCount; ++page) {
      ASSERT_TRUE(show_page(sheet, page));
      std::string name = "options_page_" + std::to_string(page) + ".png";
      win::test::grab(sheet).save(QString::fromStdString(test_picture_path(name)));
    }
    press(sheet, win::PSBTN_OK);
  });
  const AppSettings& after = app_settings();
  EXPECT_TRUE(message_texts().empty()) << message_texts().front();
  EXPECT_EQ(after.tag_font_name, before.tag_font_name);
  EXPECT_EQ(after.default_font_name, before.default_font_name);
  EXPECT_EQ(after.tag_font_size, before.tag_font_size);
  EXPECT_EQ(after.max_time_between_saves, before.max_time_between_saves);
  EXPECT_STREQ(setting_text(after.extensions), setting_text(before.extensions));
  EXPECT_STREQ(setting_text(after.supp_dict), setting_text(before.supp_dict));
  EXPECT_EQ(after.show_tags, before.show_tags);
  EXPECT_EQ(after.ISMAP_type.value_or("NCSA"), before.ISMAP_type.value_or("NCSA"));
  EXPECT_EQ(options_start_page(), options::Spelling) << "the next opening starts on the page shown last";
}

// Two settings that wait for the next start, changed on two pages: one
// alert names both.
TEST_F(OptionsSheet, OdmaAndSupplementaryDictionariesShareOneRestartAlert) {
  AppSettings& s = app_settings();
  const bool dms = s.access_dms_files;
  const SettingText supplementary = s.supp_dict;
  const fs::path dictionary = write_page("extra words.dic", "zyxt\n");
  win::test::answer_file_chooser(win::test::FileAnswer{dictionary.string(), 1, 0});
  whileOpen([&](HWND sheet) {
    HWND general = show_page(sheet, options::General);
    click(general, 273);
    HWND spelling = show_page(sheet, options::Spelling);
    click(spelling, options::kSupplementaryList + options::kChooseOffset);
    EXPECT_EQ(rows_of(spelling, options::kSupplementaryList).back(), dictionary.string());
    press(sheet, win::PSBTN_OK);
  });
  std::vector<std::string> texts = message_texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Enable ODMA, Supplementary dictionaries"), std::string::npos) << texts[0];
  EXPECT_EQ(s.access_dms_files, !dms);
  EXPECT_NE(setting_text(s.supp_dict), std::string()) << "the list holds the dictionary";
  EXPECT_EQ(getrc_string("supp_dict", nullptr).value_or(""), setting_text(s.supp_dict));
  s.access_dms_files = dms;
  s.supp_dict = supplementary;
  setrc("access_dms_files", setting_bool_text(dms));
  setrc("supp_dict", setting_text(supplementary));
}

// The user dictionary's "Choose..." starts in the folder of the file the
// field names; with the field empty, in the first folder of the dictionary
// folders (the user's own, then the lexicon folder), not in the whole list.
TEST_F(OptionsSheet, UserDictionaryChooserStartsInOneFolder) {
  AppSettings& s = app_settings();
  const SettingText folders = s.user_dict_path;
  const std::string own = (program().folder / "own words").string();
  const std::string lexicon = (program().folder / "lexicon").string();
  fs::create_directories(own);  // a chooser starts only in a folder that is there
  fs::create_directories(lexicon);
  s.user_dict_path = own + ";" + lexicon;
  const struct {
    std::string field;
    std::string folder;
  } cases[] = {
      {"", own},
      {lexicon + "/names.dic", lexicon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    win::test::clear_dialog_answers();
    win::test::answer_file_chooser(std::nullopt);
    whileOpen([&](HWND sheet) {
      HWND spelling = show_page(sheet, options::Spelling);
      type_into(spelling, 1795, c.field);
      click(spelling, 1795 + options::kChooseOffset);
    });
    std::string started;
    for (const win::test::Request& r : win::test::requests())
      if (r.kind == win::test::Asked::open_file) started = r.folder;
    EXPECT_EQ(started, c.folder);
  }
  win::test::clear_dialog_answers();
  s.user_dict_path = folders;
}

// The General page as shown: its check boxes follow the settings.
TEST_F(OptionsSheet, GeneralPageShowsTheSettings) {
  AppSettings& s = app_settings();
  const bool tips = s.show_tooltips, rules = s.rules_checking_always_off, tools = s.activate_acctools;
  s.show_tooltips = true;
  s.rules_checking_always_off = false;
  s.activate_acctools = false;
  whileOpen([&](HWND sheet) {
    HWND general = show_page(sheet, options::General);
    pump();
    QImage shown = win::test::grab(general);
    shown.save(QString::fromStdString(test_picture_path("options_general.png")));
    EXPECT_TRUE(checked(general, 272));
    EXPECT_FALSE(checked(general, 275));
    EXPECT_FALSE(win::is_window_enabled(win::get_dlg_item(general, 306))) << "positions follow the tools box";
    // Probed in the picture: a checked box has dark ink inside, an empty
    // one none.
    auto ink_in_box = [&](int id) {
      QImage box = win::test::grab(win::get_dlg_item(general, id));
      return ink(box.copy(0, 0, box.height(), box.height()));
    };
    EXPECT_GT(ink_in_box(272), 0);
    EXPECT_EQ(ink_in_box(275), 0);
    // The empty right end of a radio button's label, the gap between two
    // radio buttons inside their group box and the page right of the box
    // are all the dialog's face.
    auto page_point = [&](int id, bool right) {
      win::RECT r;
      win::get_window_rect(win::get_dlg_item(general, id), &r);
      win::POINT p{right ? r.right - 2 : r.left - 2, (r.top + r.bottom) / 2};
      win::screen_to_client(general, &p);
      return p;
    };
    const win::COLORREF face = win::get_sys_color(win::COLOR_BTNFACE);
    const QColor faceColour(win::get_r_value(face), win::get_g_value(face), win::get_b_value(face));
    const win::POINT strip = page_point(289, true);
    const win::POINT gap = page_point(290, false);
    const win::POINT outside{shown.width() - 4, strip.y};
    for (const win::POINT& p : {strip, gap, outside})
      EXPECT_EQ(shown.pixelColor(p.x, p.y).name().toStdString(), faceColour.name().toStdString())
          << "at " << p.x << "," << p.y;
    click(general, 305);
    EXPECT_TRUE(win::is_window_enabled(win::get_dlg_item(general, 306)));
  });
  s.show_tooltips = tips;
  s.rules_checking_always_off = rules;
  s.activate_acctools = tools;
}

}  // namespace
