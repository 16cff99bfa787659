// The editing canvas of a page imported with the product's HTML rules and
// display options: the main view the document window makes lays the page
// out with the structured layout and paints its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doc_view_test_support.h"
#include "platform/qt/test_support.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/structured_layout.h"

namespace {

using docviewtest::DocViewTest;

class EditCanvasHtmlTest : public DocViewTest {
 protected:
  void TearDown() override {
    canvas_.reset();
    fonts_.reset();
    DocViewTest::TearDown();
  }
  std::unique_ptr<FontCache> fonts_ = std::make_unique<FontCache>(win::HDC());
  std::unique_ptr<EditCanvas> canvas_;
};

TEST_F(EditCanvasHtmlTest, TheMainViewLaysOutAndPaintsThePage) {
  std::string page = "<html><head><title>t</title></head><body><h1>Heading</h1>";
  for (int i = 0; i < 40; ++i) page += "<p>Paragraph " + std::to_string(i) + " of the page, with some words.</p>";
  page += "</body></html>";
  load(page);
  EditCanvas::forgetShownNode();
  // The window's root colours: black text on white.
  uint16_t fg = 0, bg = 0;
  bool fgGiven = false, bgGiven = false;
  colors_->lookupColors("black", "white", fg, bg, fgGiven, bgGiven);
  view->setRootColors(fg, bg);
  // The canvas is the window's only view.
  view->removeView(&main);
  view->removeView(&second);
  canvas_.reset(static_cast<EditCanvas*>(view->createMainView(&frame)));
  view->addView(canvas_.get());
  ASSERT_EQ(view->mainView(), canvas_.get());
  const int s = canvas_->scrollBarHeight();
  viewtest::place_view(*canvas_, 400 + s, 300 + s);
  canvas_->relayout(true);
  win::test::pump();
  ASSERT_NE(dynamic_cast<StructuredLayout*>(canvas_->layout()), nullptr);
  EXPECT_TRUE(view->hasLayout());
  EXPECT_GE(canvas_->layout()->height(), 2 * canvas_->height());
  const QImage shown = win::test::picture(canvas_->drawWindow());
  shown.save(QString::fromStdString((std::filesystem::temp_directory_path() / "qv_canvas_page.png").string()));
  // Some pixels of the first lines are text, darker than the background.
  int dark = 0;
  int light = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 300; ++x)
      ++(qGray(shown.pixel(x, y)) < 100 ? dark : light);
  EXPECT_GT(dark, 50);
  EXPECT_GT(light, dark) << "dark text on a light background";
  // The caret goes where the selection is set.
  DocNode* p = element("P", 3);
  ASSERT_NE(p, nullptr);
  view->setSelectionAt(p, 4, 4);
  EXPECT_EQ(canvas_->caretList().count(), 5);
  EXPECT_EQ(canvas_->contextName(), "P");
}

}  // namespace
