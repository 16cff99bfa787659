// The style commands in the program: Format > "Load Display Options..."
// runs the chooser, whose choice issues load-ascii-styles with the path,
// and the page is drawn again in the loaded style.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/test_support.h"
#include "styles/display_options.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using edit_test::EditTest;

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

class StyleCommandsInProgram : public EditTest {};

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

}  // namespace
