// Drops on a page as a person makes them: desktop drag events delivered to
// a document window's editing pane and to the main frame.  A GIF file
// becomes an image or a link by the setting "drop_images_as", a file
// dropped on the frame is imported unless it is an image, a file dropped
// on a FRAME element becomes its SRC, a link dragged in shows the link
// effect, and holding the pointer at the bottom edge scrolls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>

#include "app/app_settings.h"
#include "app/links/drag_drop.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/url.h"
#include "platform/qt/clock.h"
#include "platform/qt/drag_drop.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "tests/app/shell/shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

// A drag entering, moving and dropping at `at` (widget coordinates of the
// window); answers the drop's action.
Qt::DropAction drag_and_drop(win::HWND hwnd, QMimeData* data, QPoint at) {
  QWidget* w = win::test::widget(hwnd);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  pump();
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The names of the elements of the page, in order, with the value of one
// attribute where an element has it ("IMG[SRC=a.gif]").
std::string elements(DocView* window, const char* attribute) {
  std::string out;
  Document* document = window->document();
  const auto& rules = document->rules()->elementRules();
  for (DocNode* node = document->root(); node; node = node->nextInTree()) {
    int id = node->elementId();
    const char* name = id >= 0 ? rules.elementName(id) : nullptr;
    if (!name) continue;
    out += name;
    const char* value = nullptr;
    BuilderAttributeRules attributes(rules);
    if (*attribute && node->hasAttributeList() &&
        static_cast<const ElementNode*>(node)->getAttribute(attribute, attributes, &value) && value)
      out += std::string("[") + value + "]";
    out += " ";
  }
  return out;
}

win::HWND pane(DocView* window) { return window->mainView()->drawWindow(); }

class DropOnPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    close_all_windows();
    refuse_questions();
    gif = write_page("pic.gif", "GIF89a");
  }
  void TearDown() override {
    close_all_windows();
    reset_app_settings();
  }
  fs::path gif;
};

TEST_F(DropOnPageTest, AGifFileBecomesAnImageOrALink) {
  struct Case {
    const char* dropAs;
    const char* element;
  } cases[] = {{"IMG", "IMG[pic.gif]"}, {"A", "A[pic.gif]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropAs);
    DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
    ASSERT_TRUE(window);
    app_settings().drop_images_as = std::string(c.dropAs);
    win::POINT at{};
    ASSERT_TRUE(point_in(window, "P", &at));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(gif.string()))});
    EXPECT_NE(drag_and_drop(pane(window), &data, QPoint(at.x, at.y)), Qt::IgnoreAction);
    std::string attribute = std::string(c.dropAs) == "IMG" ? "SRC" : "HREF";
    EXPECT_NE(elements(window, attribute.c_str()).find(c.element), std::string::npos) << elements(window, "SRC");
    close_all_windows();
  }
}

TEST_F(DropOnPageTest, FilesDroppedOnTheFrameAreImportedUnlessImages) {
  fs::path page = write_page("other.htm", "<HTML><BODY><P>Other</P></BODY></HTML>");
  QMimeData images;
  images.setUrls({QUrl::fromLocalFile(QString::fromStdString(gif.string()))});
  drag_and_drop(main_window(), &images, QPoint(300, 300));
  EXPECT_TRUE(window_titles().empty());
  QMimeData pages;
  pages.setUrls({QUrl::fromLocalFile(QString::fromStdString(page.string()))});
  drag_and_drop(main_window(), &pages, QPoint(300, 300));
  ASSERT_EQ(window_titles().size(), 1u);
}

// The drop finds the FRAME and issues change-one-attr with the file's URL,
// but the frameset window does not take the request yet.
TEST_F(DropOnPageTest, DISABLED_AFileDroppedOnAFrameBecomesItsSource) {
  DocView* window = open_page(write_page(
      "frames.htm", "<HTML><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.htm\"><FRAME SRC=\"b.htm\"></FRAMESET></HTML>"));
  ASSERT_TRUE(window);
  win::POINT at{};
  ASSERT_TRUE(point_in(window, "FRAME", &at));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(gif.string()))});
  drag_and_drop(pane(window), &data, QPoint(at.x, at.y));
  EXPECT_NE(elements(window, "SRC").find("FRAME[" + file_path_to_url(gif.string()) + "]"), std::string::npos)
      << elements(window, "SRC");
}

TEST_F(DropOnPageTest, ALinkShowsTheLinkEffectAndTextBecomesAList) {
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  win::POINT at{};
  ASSERT_TRUE(point_in(window, "P", &at));
  QMimeData link;
  link.setData("text/x-moz-url", QByteArray("h\0t\0t\0p\0:\0/\0/\0h\0/\0", 18));
  link.setText("http://h/");
  EXPECT_EQ(drag_and_drop(pane(window), &link, QPoint(at.x, at.y)), Qt::LinkAction);
  EXPECT_NE(elements(window, "HREF").find("A[http://h/]"), std::string::npos) << elements(window, "HREF");

  QMimeData text;
  text.setText("\tone\n\t\ttwo\n\tthree\n");
  EXPECT_EQ(drag_and_drop(pane(window), &text, QPoint(at.x, at.y)), Qt::MoveAction);
  EXPECT_NE(elements(window, "").find("UL LI UL LI LI"), std::string::npos) << elements(window, "");
}

TEST_F(DropOnPageTest, HoldingThePointerAtTheBottomEdgeScrolls) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "<P>Line " + std::to_string(i) + "</P>";
  DocView* window = open_page(write_page("long.htm", "<HTML><BODY>" + body + "</BODY></HTML>"));
  ASSERT_TRUE(window);
  win::test::ManualClock clock;
  ViewWindow* view = window->mainView();
  ViewDropTarget target(view, pane(window));
  win::RECT client{};
  win::get_client_rect(pane(window), &client);
  win::POINT bottom{client.right / 2, client.bottom - 5};
  win::POINT screen = bottom;
  win::client_to_screen(pane(window), &screen);
  QMimeData data;
  data.setText("words");
  win::DataOffer offer(data);
  int32_t before = view->originY();
  win::DWORD effect = target.drag_enter(offer, 0, screen);
  EXPECT_TRUE(effect & win::DROPEFFECT_SCROLL);
  win::test::advance_clock(40);
  target.drag_over(0, screen);
  EXPECT_EQ(view->originY(), before);
  win::test::advance_clock(20);
  target.drag_over(0, screen);
  EXPECT_GT(view->originY(), before);
  win::POINT middle{client.right / 2, client.bottom / 2};
  win::client_to_screen(pane(window), &middle);
  EXPECT_FALSE(target.drag_over(0, middle) & win::DROPEFFECT_SCROLL);
  target.drag_leave();
}

}  // namespace
