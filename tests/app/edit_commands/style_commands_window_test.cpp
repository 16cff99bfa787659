// The style commands in the program: Format > "Load Display Options..."
// runs the chooser, whose choice issues load-ascii-styles with the path,
// and the page is drawn again in the loaded style.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/windows/main_frame.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "edit_fixture.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/style_dialogs/style_list_source.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/test_support.h"
#include "styles/display_options.h"
#include "styles/property_list.h"
#include "styles/style_record.h"
#include "tests/document/command/script_request.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using edit_test::EditTest;
namespace fs = std::filesystem;

QImage grab_page(DocView* window) {
  ViewWindow* view = window ? window->mainView() : nullptr;
  return view ? win::test::grab(view->drawWindow()) : QImage();
}

// Pixels where red clearly outweighs green and blue: red text.
int red_pixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      QRgb c = picture.pixel(x, y);
      count += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
    }
  return count;
}

// A style dialog as the Display Options dialogs are to be: edit fields by
// control id, the style it shows, and (for set-properties) the list.
class FieldsDialog : public DialogBase, public ShownStyle, public StyleListSource {
 public:
  FieldsDialog(std::string style, uint16_t id, const std::map<int, std::string>& fields)
      : DialogBase("Style", win::HWND{}, nullptr, nullptr, 1, false), style_(std::move(style)), id_(id) {
    for (const auto& [control, text] : fields) {
      new_edit_text(this, control, "", 20, nullptr, nullptr);
      setItemText(control, text.c_str());
    }
  }
  std::string shownStyleName() override { return style_; }
  uint16_t shownStyleId() override { return id_; }
  std::unique_ptr<NamedPropertyList> propertyList() override {
    PropertyList values;
    StyleValue top = StyleValue::withProperty(StyleProperty::TopSpace);
    top.parse(getItemText(101), StyleValue::kAllowPercent);
    values.prepend(top);
    return std::make_unique<NamedPropertyList>(style_.c_str(), values);
  }

 private:
  std::string style_;
  uint16_t id_;
};

class StyleCommandsInProgram : public EditTest {
 protected:
  bool fromDialog(int16_t number, DialogBase& dialog) {
    CommandRequest r(number);
    r.setObjectArg(&dialog);
    return dispatch_command(window(), r);
  }
  DisplayOptions* options() const { return window()->displayOptions(); }
  int changes() const { return options()->modificationCount(); }
  // The style's properties in their text forms.
  std::string properties(const char* name) const {
    PropertyList list;
    options()->styleByName(name)->toPropertyList(
        list, StyleRecordLinks{&options()->affixes(), &options()->rulers(), &options()->tabLists()});
    std::string out;
    for (const StyleValue& value : list) out += value.toText();
    return out;
  }
  bool run(const std::string& form) {
    doctest::ScriptRequest r(form);
    return dispatch_command(window(), *r);
  }
};

TEST_F(StyleCommandsInProgram, LoadDisplayOptionsFromTheMenuRedrawsThePage) {
  DocView* window = open("<P>Letters drawn in the paragraph style</P>", 700, 400);
  ASSERT_NE(window, nullptr);
  fs::path styles = folder_ / "red.asf";
  std::ofstream(styles) << "(1\n (\"P\" ((foreground-color \"red\") (font-size 24 points))))\n";
  play({});
  QImage before = grab_page(window);
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(red_pixels(before), 0);
  int modified = window->displayOptions()->modificationCount();

  win::test::clear_dialog_answers();
  win::test::answer_file_chooser(win::test::FileAnswer{styles.string()});
  play({menu(cmd::kLoadAsciiStyles)});
  QImage after = grab_page(window);
  after.save(QString::fromStdString(test_picture_path("style_commands_load.png")));
  EXPECT_GT(red_pixels(after), 200) << "the paragraph is drawn red";
  EXPECT_GT(window->displayOptions()->modificationCount(), modified);
  EXPECT_EQ(alerts(), "");
  // The load enters no undo entry: Undo stays grayed.
  EXPECT_EQ(window->history().undoCount(), 0);
}

// Regression: the load's "Opening..." progress text used to leave the
// status line empty; the window's rules checking mode shows again.
TEST_F(StyleCommandsInProgram, LoadDisplayOptionsKeepsTheRulesCheckingModeOnTheStatusLine) {
  ASSERT_NE(open("<P>Paragraph</P>"), nullptr);
  fs::path styles = folder_ / "plain.asf";
  std::ofstream(styles) << "(1\n (\"P\" ((font-size 14 points))))\n";
  play({click("Paragraph", 1)});
  ASSERT_EQ(main_frame()->statusText(), std::string("Rules Checking: On"));
  win::test::clear_dialog_answers();
  win::test::answer_file_chooser(win::test::FileAnswer{styles.string()});
  play({menu(cmd::kLoadAsciiStyles)});
  EXPECT_EQ(main_frame()->statusText(), std::string("Rules Checking: On"));
}

// The dialogs' fields by control id: a value that cannot be read or is out
// of range is reported with the class's texts and changes nothing.
TEST_F(StyleCommandsInProgram, DialogFieldsAreCheckedWithTheirFailureIndexes) {
  struct Case {
    int16_t command;
    std::map<int, std::string> fields;
    const char* report;  // "" when the change is made
  };
  const Case cases[] = {
      {30, {{102, "200"}}, "character properties because the font size value is out of range"},
      {30, {{102, "12 furlongs"}}, "the font size units are incorrectly specified"},
      {30, {{102, "big"}}, "the font size value is incorrectly specified"},
      {30, {{110, "600%"}}, "the line height value is out of range"},
      {30, {{110, "4 inches"}}, "the line height value is out of range"},
      {30, {{102, "+12"}, {110, "120%"}}, ""},
      {352, {{101, "9 inches"}}, "separation properties because the top space value is out of range"},
      {352, {{102, "x"}}, "the bottom space value is incorrectly specified"},
      {352, {{101, "1 inch"}, {102, "600%"}}, "the bottom space value is out of range"},
      {339, {{101, "1 inch"}, {102, "2 zz"}}, "ruler properties because the right indent's units"},
      {150, {{101, "0"}, {102, "100"}}, "global properties because the left margin is out of range"},
      {150, {{101, "10"}, {102, "5000"}}, "the right margin is out of range"},
      {150, {{101, "100"}, {102, "100"}}, "the right margin is less than the left margin"},
      {150, {{101, "10"}, {102, "abc"}}, "the right margin value is incorrectly specified"},
      {150, {{101, "1 q"}, {102, "100"}}, "the left margin units are incorrectly specified"},
      {150, {{101, "10 points"}, {102, "6 inches"}}, ""},
      {367, {{101, "9 inches"}}, "character or format properties because the space above value is out of range"},
  };
  ASSERT_NE(open("<P>one <B>two</B></P>"), nullptr);
  for (const Case& c : cases) {
    size_t mark = alerts().size();
    int before = changes();
    FieldsDialog dialog("P", options()->styleId("P"), c.fields);
    fromDialog(c.command, dialog);
    // The report's lines joined again ("kind:line|line|...").
    std::string shown = alerts().substr(mark);
    for (char& ch : shown)
      if (ch == '|') ch = ' ';
    if (*c.report) {
      EXPECT_NE(shown.find(c.report), std::string::npos) << c.command << " " << shown;
      EXPECT_EQ(changes(), before) << c.command << " " << c.report;
    } else {
      EXPECT_EQ(shown, "") << c.command;
      EXPECT_EQ(changes(), before + 1) << c.command;
    }
  }
  EXPECT_NE(properties("P").find("(font-size + 12 points)"), std::string::npos) << properties("P");
}

// The Separation dialog's Special toggle sets only "tabbed": the style's
// other switches stay.
TEST_F(StyleCommandsInProgram, SeparationDialogKeepsTheSwitchesItDoesNotOffer) {
  ASSERT_NE(open("<P>one <B>two</B></P>"), nullptr);
  ASSERT_TRUE(run("(set-properties \"P\" ((keep #t) (page-break #t)))"));
  FieldsDialog dialog("P", options()->styleId("P"), {{101, "6 points"}, {103, "1"}});
  ASSERT_TRUE(fromDialog(cmd::kSeparationProperties, dialog));
  std::string p = properties("P");
  EXPECT_NE(p.find("(keep #t)"), std::string::npos) << p;
  EXPECT_NE(p.find("(page-break #t)"), std::string::npos) << p;
  EXPECT_NE(p.find("(top-space 6 points)"), std::string::npos) << p;
}

}  // namespace
