// Drops on a page as a person makes them: desktop drag events delivered to
// a document window's editing pane and to the main frame.  A GIF file
// becomes an image or a link by the setting "drop_images_as", a file
// dropped on the frame is imported unless it is an image, a file dropped
// on a FRAME element becomes its SRC, a link dragged in shows the link
// effect, holding the pointer at the bottom edge scrolls, the drop caret
// shows where a drop would land, and a plain click on the selection is
// still a click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <memory>
#include <fstream>

#include <string>

#include "app/app_settings.h"
#include "app/links/drag_drop.h"
#include "document/command/undo_history.h"
#include "h/command_numbers.h"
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
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "tests/app/shell/shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/docwindow/structure_view.h"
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
    // The program's settings as read at its start come back after each
    // test (an emptied record would leave no image extensions).
    saved = app_settings();
    close_all_windows();
    refuse_questions();
    gif = write_page("pic.gif", "GIF89a");
  }
  void TearDown() override {
    close_all_windows();
    app_settings() = saved;
  }
  fs::path gif;
  AppSettings saved;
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
    EXPECT_NE(elements(window, attribute.c_str()).find(c.element), std::string::npos) << elements(window, attribute.c_str());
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

// The drop finds the FRAME and issues change-one-attr with the file's URL:
// one undo step, which gives the old SRC back.
TEST_F(DropOnPageTest, AFileDroppedOnAFrameBecomesItsSource) {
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
  choose_menu_item(cmd::kUndo);
  EXPECT_NE(elements(window, "SRC").find("FRAME[a.htm] FRAME[b.htm]"), std::string::npos) << elements(window, "SRC");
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

// The pixels where two pictures of the same size differ: their count and
// bounding box.
struct Difference {
  int count = 0;
  QRect box;
};
Difference difference(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height() && y < b.height(); ++y)
    for (int x = 0; x < a.width() && x < b.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ++d.count;
        d.box |= QRect(x, y, 1, 1);
      }
  return d;
}

TEST_F(DropOnPageTest, TheDropCaretShowsWhileADragIsOverThePage) {
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  win::POINT at{};
  ASSERT_TRUE(point_in(window, "P", &at));
  at.x += 20;
  QImage before = grab_view(window);
  ViewDropTarget target(window->mainView(), pane(window));
  win::POINT screen = at;
  win::client_to_screen(pane(window), &screen);
  QMimeData data;
  data.setText("words");
  win::DataOffer offer(data);
  ASSERT_NE(target.drag_enter(offer, 0, screen), win::DROPEFFECT_NONE);
  // A bar two pixels wide, of the line's height, near the pointer.
  Difference shown = difference(before, grab_view(window));
  EXPECT_EQ(shown.box.width(), 2);
  EXPECT_GT(shown.box.height(), 8);
  EXPECT_LT(std::abs(shown.box.left() - at.x), 12);
  EXPECT_TRUE(shown.box.contains(shown.box.left(), at.y)) << at.y;
  // Moving on moves it; leaving takes it away.
  screen.x += 30;
  target.drag_over(0, screen);
  Difference moved = difference(before, grab_view(window));
  EXPECT_EQ(moved.box.width(), 2);
  EXPECT_GT(moved.box.left(), shown.box.left());
  target.drag_leave();
  EXPECT_EQ(difference(before, grab_view(window)).count, 0);
}

// The selection can be dragged out once the pointer moves with the button
// held; a press and release on it without moving is a click, which places
// the caret as anywhere else.
TEST_F(DropOnPageTest, APlainClickOnTheSelectionPlacesTheCaret) {
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  win::POINT at{};
  ASSERT_TRUE(point_in(window, "P", &at));
  // The node holding the paragraph's text, all of it selected.
  DocNode* text = nullptr;
  for (DocNode* node = window->document()->root()->nextInTree(); node && !text; node = node->nextInTree())
    if (node->length() == 14) text = node;
  ASSERT_TRUE(text);
  window->setSelectionAt(text, 0, 14);
  pump();
  win::test::mouse_click(pane(window), {at.x + 40, at.y});
  pump();
  EXPECT_TRUE(window->selection().isCaret());
  EXPECT_EQ(window->selection().node(), text);
  EXPECT_GT(window->selection().start(), 0u);
}

// Effects-chooser items dropped on a page: each drop is one undo step and
// one change, whatever its actions issue.
TEST_F(DropOnPageTest, EffectsChooserItemsActOnThePage) {
  struct Case {
    const char* what;
    const char* body;
    const char* payload;
    const char* attribute;
    const char* expected;  // the elements after the drop
    int changes;           // undo steps and changes the drop adds
  } cases[] = {
      {"HTML at the drop point", "<P>Some text here</P>", "NV.FX.HTML&HTML=<B>bold</B>", "", "P B", 1},
      {"an ID already there only moves the selection", "<P ID=\"x\">Some text here</P>",
       "NV.FX.HTML&HTML=<B>bold</B>&ID=x", "", "P", 0},
      {"an attribute of the first BODY", "<P>Some text here</P>",
       "NV.FX.SETATTRIB&ELEMENT=BODY&NAME=BGCOLOR&VALUE=%23FF0000&REL=doc", "BGCOLOR", "BODY[#FF0000]", 1},
      {"every element of a kind removed, with HTML after", "<P>Some <B>text</B> <B>here</B></P>",
       "NV.FX.REMOVEALL&ELEMENT=B;NV.FX.HTML&HTML=<I>it</I>", "", "P I", 1},
      {"removing the only content of an element, whose clear may take the element too",
       "<P>Some text here <I><B>x</B></I> <B>y</B></P>", "NV.FX.REMOVEALL&ELEMENT=B", "", "P", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocView* window = open_page(write_page("fx.htm", std::string("<HTML><BODY>") + c.body + "</BODY></HTML>"));
    ASSERT_TRUE(window);
    win::POINT at{};
    ASSERT_TRUE(point_in(window, "P", &at));
    at.x += 20;
    const std::string before = elements(window, c.attribute);
    const int32_t changes = window->changeCount();
    const int undoSteps = window->history().undoCount();
    QMimeData data;
    data.setText(QString("JavaScript:NVDragMsg('") + c.payload + "')");
    drag_and_drop(pane(window), &data, QPoint(at.x, at.y));
    std::string got = elements(window, c.attribute);
    EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    EXPECT_EQ(got.find("bold"), std::string::npos) << "the payload is not dropped as text: " << got;
    EXPECT_EQ(window->changeCount() - changes, c.changes);
    EXPECT_EQ(window->history().undoCount() - undoSteps, c.changes);
    if (c.changes) {
      choose_menu_item(cmd::kUndo);
      EXPECT_EQ(window->history().undoCount(), undoSteps);
      EXPECT_EQ(elements(window, c.attribute), before) << "one undo takes the whole drop back";
    }
    close_all_windows();
  }
}

// A command file of an effects-chooser item is read from the page's folder
// tree (or the installation's Fx folders), never from anywhere else: the
// payload comes from a web page.  One that names itself does not recurse
// without end.
TEST_F(DropOnPageTest, AnEffectsCommandFileIsReadOnlyFromAllowedFolders) {
  fs::create_directories(program().folder / "cmds");
  fs::path inside = write_page("cmds/fx.cmd", "NV.FX.HTML&HTML=<I>inner</I>");
  char outsideTemplate[] = "/tmp/qv-fx-outside-XXXXXX";
  ASSERT_TRUE(mkdtemp(outsideTemplate));
  fs::path outside = fs::path(outsideTemplate) / "fx.cmd";
  std::ofstream(outside) << "NV.FX.HTML&HTML=<I>inner</I>";
  // A command file naming itself ends at a depth limit.
  fs::path self = program().folder / "cmds/self.cmd";
  write_page("cmds/self.cmd", "NV.FX.EXTERNALCMD&CMDSRC=" + self.string());
  struct Case {
    fs::path file;
    const char* expected;
  } cases[] = {{inside, "P I"}, {outside, ""}, {self, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    DocView* window = open_page(write_page("fx.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
    ASSERT_TRUE(window);
    win::POINT at{};
    ASSERT_TRUE(point_in(window, "P", &at));
    QMimeData data;
    data.setText(QString::fromStdString("JavaScript:NVDragMsg('NV.FX.EXTERNALCMD&CMDSRC=" + c.file.string() + "')"));
    drag_and_drop(pane(window), &data, QPoint(at.x + 20, at.y));
    std::string got = elements(window, "");
    if (*c.expected)
      EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    else
      EXPECT_EQ(got.find(" I"), std::string::npos) << got;
    close_all_windows();
  }
  fs::remove_all(outsideTemplate);
}

// An effects-chooser copy writes into the page's folder tree only, and
// never over a file that is there.
TEST_F(DropOnPageTest, AnEffectsCopyStaysInThePagesFolderAndNeverOverwrites) {
  fs::create_directories(program().folder / "fxsrc");
  fs::path source = write_page("fxsrc/pic.gif", "GIF89a new");
  fs::remove_all(program().folder / "copied");
  fs::create_directories(program().folder / "kept");
  write_page("kept/pic.gif", "GIF89a old");
  char outsideTemplate[] = "/tmp/qv-fx-dest-XXXXXX";
  ASSERT_TRUE(mkdtemp(outsideTemplate));
  struct Case {
    std::string destination;
    fs::path written;
    const char* content;  // what the destination holds afterwards ("" none)
  } cases[] = {
      {"$DOCDIR$/copied/pic.gif", program().folder / "copied/pic.gif", "GIF89a new"},
      {"$DOCDIR$/kept/pic.gif", program().folder / "kept/pic.gif", "GIF89a old"},
      {std::string(outsideTemplate) + "/pic.gif", fs::path(outsideTemplate) / "pic.gif", ""},
      {"$DOCDIR$/../escaped.gif", program().folder.parent_path() / "escaped.gif", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destination);
    DocView* window = open_page(write_page("fx.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
    ASSERT_TRUE(window);
    win::POINT at{};
    ASSERT_TRUE(point_in(window, "P", &at));
    QMimeData data;
    data.setText(QString::fromStdString("JavaScript:NVDragMsg('NV.FX.COPYFILE&SRC=" + source.string() +
                                        "&DEST=" + c.destination + "')"));
    drag_and_drop(pane(window), &data, QPoint(at.x + 20, at.y));
    if (*c.content)
      EXPECT_EQ(read_file(c.written), c.content);
    else
      EXPECT_FALSE(fs::exists(c.written));
    close_all_windows();
  }
  fs::remove_all(outsideTemplate);
}

// The structure pane takes drops as the page does: a file dropped on a
// row's start tag lands before that element.
TEST_F(DropOnPageTest, AFileDroppedOnTheStructurePaneLandsBeforeTheRowsElement) {
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  app_settings().drop_images_as = std::string("IMG");
  DocNode* paragraph = nullptr;
  const auto& rules = window->document()->rules()->elementRules();
  for (DocNode* node = window->document()->root(); node; node = node->nextInTree()) {
    const char* name = node->elementId() >= 0 ? rules.elementName(node->elementId()) : nullptr;
    if (!name) continue;
    if (std::string(name) == "P") paragraph = node;
    node->setFlags(static_cast<uint16_t>(node->flags() | node_flag::kExpanded));
  }
  ASSERT_TRUE(paragraph);
  auto outline = std::make_unique<StructureView>(window->mainView()->frame(), window);
  outline->createWindow();
  window->addView(outline.get());
  win::move_window(outline->drawWindow(), 0, 0, 400, 300, true);
  win::show_window(outline->drawWindow(), win::SW_SHOW);
  pump();
  // The point on the paragraph's start tag.
  const int32_t row = outline->rowOf(paragraph);
  ASSERT_GT(row, 0);
  win::POINT at{-1, row * StructureView::kRowHeight - StructureView::kRowHeight / 2};
  for (int x = 0; x < 300 && at.x < 0; ++x) {
    StructureView::Hit hit = outline->hitTestAt({x, at.y});
    if (hit.part == 1 && hit.hasOffset) at.x = x;
  }
  ASSERT_GE(at.x, 0);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(gif.string()))});
  EXPECT_NE(drag_and_drop(outline->drawWindow(), &data, QPoint(at.x, at.y)), Qt::IgnoreAction);
  std::string got = elements(window, "SRC");
  ASSERT_NE(got.find("IMG[pic.gif]"), std::string::npos) << got;
  EXPECT_LT(got.find("IMG[pic.gif]"), got.rfind(" P ")) << got;
  window->removeView(outline.get());
  outline.reset();
}

}  // namespace
