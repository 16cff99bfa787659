// Colour choice: the custom colours kept in the ini file (read once,
// written back when changed, also after Cancel), and colours as text.
#include "gui/toolkit/color_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/toolkit/shell_link.h"
#include "platform/profiles.h"
#include "platform/qt/dialog_answers.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Runs the colour chooser without a person: a test sets the answer beforehand, calls choose_color
// or choose_color_text, then checks the recorded request, the colour returned and the ini file.
// The custom colours outlive a single call, so SetUp forgets them and removes the file to make
// each test start from nothing. The code under test learns the file's path, and which windows to
// disable, through the hooks of the shell link. White is what a slot without a valid entry is
// expected to hold.
constexpr win::COLORREF kWhite = win::rgb(255, 255, 255);

// Static because the hook that returns the path captures nothing and so cannot reach a member of
// the fixture.
std::string& ini_path() {
  static std::string path;
  return path;
}

class ColorChoiceTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    ini_path() = (std::filesystem::temp_directory_path() /
                  ("qv_colors_" + std::to_string(::getpid()) + ".ini"))
                     .string();
    std::filesystem::remove(ini_path());
    shell_link().iniFilePath = [] { return ini_path(); };
    // Makes the next choice read the file again; otherwise colours from an earlier test would
    // still be in use.
    forget_custom_colors();
    win::test::clear_dialog_answers();
  }
  void TearDown() override {
    // A fresh link drops the hooks of this test, so none is called by a later one.
    shell_link() = ShellLink{};
    std::filesystem::remove(ini_path());
    win::test::clear_dialog_answers();
    guitest::GuiTest::TearDown();
  }
  std::string key(const char* name) {
    return win::get_private_profile_string("Custom Colors", name, "<none>", ini_path().c_str());
  }
  // Needs at least one recorded request, so call it only after a chooser has run.
  const win::test::Request& lastRequest() { return win::test::requests().back(); }
};

}  // namespace

TEST_F(ColorChoiceTest, WithoutASectionTheChooserStartsWhiteAndNothingIsWritten) {
  // The empty list stands for no change to the custom colours, which is why no file may appear.
  win::test::answer_color_chooser(true, {win::rgb(1, 2, 3), {}});
  win::COLORREF colour = win::rgb(9, 9, 9);
  EXPECT_TRUE(choose_color(colour, win::HWND()));
  EXPECT_EQ(colour, win::rgb(1, 2, 3));
  ASSERT_EQ(win::test::requests().size(), 1u);
  EXPECT_EQ(lastRequest().color, win::rgb(9, 9, 9));
  EXPECT_EQ(lastRequest().custom, std::vector<win::COLORREF>(16, kWhite));
  EXPECT_FALSE(std::filesystem::exists(ini_path()));
}

TEST_F(ColorChoiceTest, OnlyValuesOfSixHexDigitsAreRead) {
  struct Case {
    const char* key;
    const char* value;
    win::COLORREF expected;
  };
  // The text is red, green, blue in either letter case: "00ff80" gives 0, 255, 128. A value of
  // five or seven digits is refused whole, not padded or cut.
  const Case cases[] = {
      {"01", "FF0000", win::rgb(255, 0, 0)},
      {"02", "00ff80", win::rgb(0, 255, 128)},
      {"03", "GG0000", kWhite},
      {"04", "12345", kWhite},
      {"05", "1234567", kWhite},
      {"06", "", kWhite},
      {"6", "000000", kWhite},  // not the key "06"
      {"16", "0A0B0C", win::rgb(10, 11, 12)},
  };
  for (const Case& c : cases) win::write_private_profile_string("Custom Colors", c.key, c.value, ini_path().c_str());
  win::test::answer_color_chooser(false, {});
  win::COLORREF colour = 0;
  EXPECT_FALSE(choose_color(colour, win::HWND()));
  const std::vector<win::COLORREF>& custom = lastRequest().custom;
  ASSERT_EQ(custom.size(), 16u);
  for (const Case& c : cases) {
    // "6" and "06" both convert to slot index 5. The "06" case checks that slot, and it would be
    // black instead of white if the key "6" had been read.
    if (std::string(c.key) == "6") continue;
    // Keys count from 01 and the vector from 0, so "16" is checked at index 15.
    EXPECT_EQ(custom[static_cast<size_t>(std::stoi(c.key) - 1)], c.expected) << c.key;
  }
  // Read once per run: a later change of the file is not seen.
  win::write_private_profile_string("Custom Colors", "07", "123456", ini_path().c_str());
  win::test::answer_color_chooser(false, {});
  choose_color(colour, win::HWND());
  EXPECT_EQ(lastRequest().custom[6], kWhite);
}

TEST_F(ColorChoiceTest, AChangedCustomColourIsWrittenEvenAfterCancel) {
  std::vector<win::COLORREF> custom(16, kWhite);
  custom[2] = win::rgb(0x12, 0xAB, 0x0C);
  // Cancel with a chosen colour and a changed slot: the colour must be ignored, the slot kept.
  win::test::answer_color_chooser(false, {win::rgb(5, 5, 5), custom});
  win::COLORREF colour = win::rgb(7, 7, 7);
  EXPECT_FALSE(choose_color(colour, win::HWND()));
  EXPECT_EQ(colour, win::rgb(7, 7, 7));
  // Index 2 is key "03". The 0x0C is written as "0C", so each component keeps two digits.
  EXPECT_EQ(key("03"), "12AB0C");
  // Only the changed slot is written; the other fifteen leave no key behind.
  EXPECT_EQ(key("01"), "<none>");
  EXPECT_EQ(custom_colors()[2], win::rgb(0x12, 0xAB, 0x0C));
  // The next run starts from the changed colour.
  win::test::answer_color_chooser(false, {});
  choose_color(colour, win::HWND());
  EXPECT_EQ(lastRequest().custom[2], win::rgb(0x12, 0xAB, 0x0C));
}

TEST_F(ColorChoiceTest, ColourTextStartsFromTheNamedColourAndAnswersInUpperCase) {
  struct Case {
    const char* text;
    win::COLORREF start;
    bool ok;
    win::COLORREF chosen;
    const char* answer;
  };
  // Covers text with and without "#", text that is no colour, empty text and null; the last three
  // start from black. The answer pads each component, so 1, 2, 3 becomes "#010203".
  const Case cases[] = {
      {"#ff8000", win::rgb(255, 128, 0), true, win::rgb(0xab, 0xcd, 0xef), "#ABCDEF"},
      {"ff8000", win::rgb(255, 128, 0), true, win::rgb(0, 0, 0), "#000000"},
      {"notacolour", win::rgb(0, 0, 0), true, win::rgb(0x0a, 0xb0, 0xff), "#0AB0FF"},
      {"", win::rgb(0, 0, 0), true, win::rgb(1, 2, 3), "#010203"},
      {nullptr, win::rgb(0, 0, 0), false, 0, nullptr},
  };
  for (const Case& c : cases) {
    win::test::answer_color_chooser(c.ok, {c.chosen, {}});
    const char* answer = choose_color_text(c.text, win::HWND());
    // Streaming a null char pointer is undefined, hence the substitute text.
    EXPECT_EQ(lastRequest().color, c.start) << (c.text ? c.text : "(none)");
    // Cancel gives a null pointer, which EXPECT_STREQ with an expected string could not express.
    if (c.answer)
      EXPECT_STREQ(answer, c.answer);
    else
      EXPECT_EQ(answer, nullptr);
  }
  // A colour name starts from its colour.
  win::test::answer_color_chooser(false, {});
  choose_color_text("Red", win::HWND());
  EXPECT_EQ(lastRequest().color, win::rgb(255, 0, 0));
}

TEST_F(ColorChoiceTest, TheToolbarsDialogsAndMainWindowAreDisabledAroundTheChooser) {
  // Static so that hooks without captures can reach it, and cleared because a static keeps its
  // contents if the test is repeated.
  static std::vector<std::string> log;
  log.clear();
  shell_link().enableToolbars = [](bool on) { log.push_back(on ? "+toolbars" : "-toolbars"); };
  shell_link().enableModelessDialogs = [](bool on) { log.push_back(on ? "+dialogs" : "-dialogs"); };
  shell_link().enableMainWindow = [](bool on) { log.push_back(on ? "+main" : "-main"); };
  win::HWND frame = guitest::make_frame(10, 10, 200, 100);
  static win::HWND main;
  main = frame;
  win::COLORREF colour = 0;
  win::test::answer_color_chooser(false, {});
  choose_color(colour, win::HWND());
  // Windows are enabled again in the order they were disabled, not in reverse.
  EXPECT_EQ(log, (std::vector<std::string>{"-toolbars", "-dialogs", "-main", "+toolbars", "+dialogs", "+main"}));
  // Owned by the main frame: the frame stays as it is (the chooser is
  // modal over it).
  shell_link().mainWindow = [] { return main; };
  log.clear();
  win::test::answer_color_chooser(false, {});
  choose_color(colour, frame);
  EXPECT_EQ(log, (std::vector<std::string>{"-toolbars", "-dialogs", "+toolbars", "+dialogs"}));
}
