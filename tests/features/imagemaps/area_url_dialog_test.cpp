// The "Enter URL Information" dialog of an area, driven by keys and
// clicks: OK copies the fields back whole, Cancel leaves them, Browse puts
// the chosen file into the URL field relative to the active document.
#include "features/imagemaps/area_url_dialog.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "libnvlocal/url.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "tests/support/test_pictures.h"

namespace imagemaps_test {
namespace {

using namespace area_url_dialog;

// 19 + 150 + 4 = 173 characters: beyond the 79 that the OK test mentions, yet within the 512-byte
// buffer of field().
const std::string kLongUrl = "http://example.org/" + std::string(150, 'u') + ".htm";

// Searched for by title on each call, so the helpers below work just while the dialog is open, and
// a null result shows that it has closed.
win::HWND dialog() { return win::find_window(nullptr, "Enter URL Information"); }

std::string field(int id) {
  char text[512] = {};
  win::get_dlg_item_text(dialog(), id, text, sizeof text);
  return text;
}

// Focus is asked for again at each character, so the text goes wherever the keys would go at that
// moment.
void type(const std::string& text) {
  for (char c : text) win::test::key_click(win::get_focus(), Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
}

void click(int id) { win::test::mouse_click(win::get_dlg_item(dialog(), id), {5, 5}); }

class AreaUrlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor_ = win::create_window(0, "STATIC", "Editor", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 300, 200,
                                 win::HWND(), win::HMENU(), 0, nullptr);
    // The order here is URL, alt, target, comment, which differs from the order in which the tests
    // read the dialog's fields.
    texts_ = ImageMapAreaTexts{kLongUrl, "alt text", "_top", "a comment"};
  }
  void TearDown() override {
    win::destroy_window(editor_);
    // The Browse test replaces these global callbacks; resetting them keeps its base address out
    // of later tests.
    url_services() = UrlServices();
  }
  // Runs the dialog with the steps played inside it; its answer.
  int run(std::function<void()> steps) {
    win::test::ManualClock clock;
    static std::function<void()> played;
    played = std::move(steps);
    // Scheduled before the dialog starts, because run_area_url_dialog returns only when the dialog
    // has ended. The steps must therefore close it themselves. They may capture a test's locals by
    // reference, as they are played before run() returns. The scheduled lambda captures nothing
    // and finds them through the static.
    win::test::schedule(10, [] { played(); });
    return run_area_url_dialog(editor_, texts_);
  }
  win::HWND editor_;
  ImageMapAreaTexts texts_;
};

TEST_F(AreaUrlDialogTest, OkCopiesTheFieldsBackWhole) {
  std::vector<std::string> shown;
  bool urlFocused = false;
  int answer = run([&] {
    // Read inside the steps, while the fields exist; the checks follow once the dialog is gone.
    for (int id : {kUrlId, kCommentId, kAltId, kTargetId}) shown.push_back(field(id));
    urlFocused = win::get_focus() == win::get_dlg_item(dialog(), kUrlId);
    // The URL opens selected, so without End the typed text would replace it instead of being
    // added.
    win::test::key_click(win::get_focus(), Qt::Key_End);
    type("#x\"&y");
    win::test::key_click(win::get_focus(), Qt::Key_Tab);
    type("!");
    click(win::IDOK);
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{kLongUrl, "a comment", "alt text", "_top"}));
  EXPECT_TRUE(urlFocused);
  // 173 + 5 = 178 characters, with the quote and ampersand unescaped.
  EXPECT_EQ(texts_.url, kLongUrl + "#x\"&y") << "longer than 79 characters, kept whole";
  EXPECT_EQ(texts_.alt, "alt text");
  EXPECT_EQ(texts_.target, "_top");
  EXPECT_FALSE(dialog());
}

TEST_F(AreaUrlDialogTest, CancelAndEscapeLeaveTheTexts) {
  // One copy serves both cases: texts_ is not reset between them, so a change let through by
  // Cancel would also show up under Escape.
  const ImageMapAreaTexts before = texts_;
  struct Case {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"Cancel", [] { click(win::IDCANCEL); }},
      {"Escape", [] { win::test::key_click(win::get_focus(), Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run([&] {
                type("changed");
                c.end();
              }),
              0)
        << c.what;
    EXPECT_EQ(texts_, before) << c.what;
  }
}

TEST_F(AreaUrlDialogTest, BrowsePutsTheChosenFileIntoTheUrlField) {
  url_services().activeBaseAddress = [] { return std::optional<std::string>("/tmp/site/page.htm"); };
  url_services().urlsDefaultToRelative = [] { return true; };
  std::string afterCancel, afterChoice;
  int answer = run([&] {
    // The answer is set before the click that opens the chooser; no value stands for a cancelled
    // choice.
    win::test::answer_file_chooser(std::nullopt);
    click(kBrowseId);
    win::test::pump();
    afterCancel = field(kUrlId);
    // With the page in /tmp/site and relative URLs on, the folder part drops away and pics/map.gif
    // remains.
    win::test::answer_file_chooser(win::test::FileAnswer{"/tmp/site/pics/map.gif"});
    click(kBrowseId);
    win::test::pump();
    afterChoice = field(kUrlId);
    win::test::key_click(win::get_focus(), Qt::Key_Return);
  });
  EXPECT_EQ(afterCancel, kLongUrl) << "a cancelled choice changes nothing";
  EXPECT_EQ(afterChoice, "pics/map.gif");
  EXPECT_EQ(answer, 1) << "Enter presses OK";
  EXPECT_EQ(texts_.url, "pics/map.gif");
}

TEST_F(AreaUrlDialogTest, ShowsItsFieldsAndButtons) {
  QImage picture;
  std::vector<win::RECT> items;
  run([&] {
    picture = win::test::grab(dialog());
    for (int id : {kUrlId, kCommentId, kAltId, kTargetId, kBrowseId, win::IDOK, win::IDCANCEL}) {
      win::HWND item = win::get_dlg_item(dialog(), id);
      win::RECT r{};
      win::get_client_rect(item, &r);
      // The rectangle is passed as two points, its top-left and bottom-right corners, which turns
      // the item's own coordinates into the dialog's, the ones used to probe the grabbed picture.
      win::map_window_points(item, dialog(), reinterpret_cast<win::POINT*>(&r), 2);
      items.push_back(r);
    }
    click(win::IDCANCEL);
  });
  picture.save(test_picture_path("area_url_dialog.png").c_str());
  // Stops here on a wrong count, since the layout checks index up to 6.
  ASSERT_EQ(items.size(), 7u);
  // The two limits leave a gap: a grey of 0xC0 counts as neither light nor dark.
  auto light = [](QRgb c) { return qRed(c) >= 0xF0 && qGreen(c) >= 0xF0 && qBlue(c) >= 0xF0; };
  auto dark = [](QRgb c) { return qRed(c) < 0x60 && qGreen(c) < 0x60 && qBlue(c) < 0x60; };
  for (size_t i = 0; i < items.size(); ++i) {
    const win::RECT& r = items[i];
    EXPECT_GT(r.right - r.left, 20) << i;
    // Each item shows its text; the edits are white inside, the buttons
    // are not, and the URL field opens with the keys and its long text
    // selected to its right end.
    bool text = false;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) text = text || dark(picture.pixel(x, y));
    EXPECT_TRUE(text) << i;
    // Samples 6 pixels in from the right edge at mid-height. Items 1 to 3, the comment, alt and
    // target edits, must be light there; item 0 is covered by its selection and 4 to 6 are
    // buttons.
    EXPECT_EQ(light(picture.pixel(r.right - 6, (r.top + r.bottom) / 2)), i > 0 && i < 4) << i;
  }
  // The fields stand one below the other, the buttons at the bottom right.
  EXPECT_LT(items[0].bottom, items[1].top);
  EXPECT_LT(items[2].bottom, items[3].top);
  EXPECT_LT(items[3].bottom, items[5].top);
  EXPECT_LT(items[5].right, items[6].left);
}

}  // namespace
}  // namespace imagemaps_test
