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
#include <QImage>
#include <QWidget>
#include <QMimeData>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <memory>
#include <fstream>

#include <string>

#include "app/settings/app_settings.h"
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
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/writer/doc_writer.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "tests/app/shell/shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"
#include "views/docwindow/structure_view.h"
#include "views/layout/layout_engine.h"
#include "styles/format_value.h"
#include "views/layout/text_run.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;

// A drag entering, moving and dropping at `at` (widget coordinates of the
// window), without pumping; answers the drop's action.
Qt::DropAction deliver_drop(win::HWND hwnd, const QMimeData* data, QPoint at) {
  QWidget* w = win::test::widget(hwnd);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

Qt::DropAction drag_and_drop(win::HWND hwnd, QMimeData* data, QPoint at) {
  Qt::DropAction done = deliver_drop(hwnd, data, at);
  pump();
  return done;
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

DocNode* first_element(DocView* window, const char* name) {
  const auto& rules = window->document()->rules()->elementRules();
  for (DocNode* node = window->document()->root(); node; node = node->nextInTree()) {
    const char* element = node->elementId() >= 0 ? rules.elementName(node->elementId()) : nullptr;
    if (element && std::string(element) == name) return node;
  }
  return nullptr;
}

// A point of the pane, on the line of the position (node, offset), where
// the canvas's hit test answers `code` with the node `hit` (and the offset
// `hitOffset` unless it is -1).
bool point_hitting(DocView* window, DocNode* node, uint32_t offset, int code, DocNode* hit, win::POINT* point,
                   int32_t hitOffset = -1) {
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  int32_t x = 0, y = 0, h = 0;
  if (!canvas || !canvas->positionToView(node, static_cast<int32_t>(offset), true, x, y, h)) return false;
  win::RECT client{};
  win::get_client_rect(pane(window), &client);
  for (int32_t at = 0; at < client.right; ++at) {
    DocNode* n = nullptr;
    int32_t o = 0;
    bool lineStart = false;
    if (canvas->hitTestAt(at, y - h / 2, n, o, lineStart).code == code && n == hit && (hitOffset < 0 || o == hitOffset)) {
      *point = {at, y - h / 2};
      return true;
    }
  }
  return false;
}

// The page's own selection dragged as a person drags it: a press on it at
// `from`, the pointer moved past the drag distance, and the desktop's drag
// (played here) carrying it over the pane to `to`, where it is dropped, or
// from where it leaves the page after `meanwhile` when that is given.
// Answers whether the drag started.
bool drag_selection(DocView* window, win::POINT from, win::POINT to, std::function<void()> meanwhile = {}) {
  win::HWND draw = pane(window);
  bool started = false;
  win::test::set_drag_loop([&](const QMimeData& data, Qt::DropActions) {
    started = true;
    if (!meanwhile) return deliver_drop(draw, &data, QPoint(to.x, to.y));
    QWidget* w = win::test::widget(draw);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(to.x, to.y), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(QPoint(to.x, to.y), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    meanwhile();
    QDragLeaveEvent leave;
    QApplication::sendEvent(w, &leave);
    return Qt::IgnoreAction;
  });
  // Queued together: the view's mouse loop takes them as they come.
  win::test::mouse_press(draw, from);
  win::test::mouse_move(draw, {from.x + 20, from.y + 1});
  win::test::mouse_release(draw, {from.x + 20, from.y + 1});
  pump();
  win::test::set_drag_loop({});
  return started;
}

// The page's markup as written (LF line ends, no prolog).
std::string markup(DocView* window) {
  MemoryStream stream(256);
  DocWriter writer(WriterDocument::of(*window->document()));
  writer.setLineEnds(1);
  writer.setPrologFlags(0);
  writer.writeTo(stream);
  return std::string(stream.data(), stream.length());
}

// What the rules checker of the page answers for the place it stands on.
std::string checker_answers(DocView* window) {
  RulesChecker& checker = window->document()->rulesChecker();
  return std::string(checker.canInsertText() ? "text " : "") + (checker.canRemoveTags() ? "remove " : "") +
         (checker.canSplitInto(-1) ? "split " : "") + (checker.canJoin(false) ? "join " : "");
}

class DropOnPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program's settings as read at its start come back after each
    // test (an emptied record would leave no image extensions): the
    // program is started first, since it reads them as it starts.
    close_all_windows();
    saved = app_settings();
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

TEST_F(DropOnPageTest, ADroppedPictureGetsItsSize) {
  fs::path picture = write_page("shot.png", "");
  QImage image(7, 5, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  ASSERT_TRUE(image.save(QString::fromStdString(picture.string()), "PNG"));
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  app_settings().drop_images_as = std::string("IMG");
  win::POINT at{};
  ASSERT_TRUE(point_in(window, "P", &at));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture.string()))});
  EXPECT_NE(drag_and_drop(pane(window), &data, QPoint(at.x, at.y)), Qt::IgnoreAction);
  EXPECT_NE(elements(window, "WIDTH").find("IMG[7]"), std::string::npos) << elements(window, "WIDTH");
  EXPECT_NE(elements(window, "HEIGHT").find("IMG[5]"), std::string::npos) << elements(window, "HEIGHT");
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

// The selection dropped inside itself only moves the selection: onto a
// tag of an element in it, the whole element becomes the selection.
TEST_F(DropOnPageTest, TheSelectionDroppedOnATagInsideItselfSelectsThatElement) {
  DocView* window = open_page(write_page("page.htm", "<HTML><BODY><P>Some <B>bold</B> text here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  DocNode* paragraph = first_element(window, "P");
  DocNode* bold = first_element(window, "B");
  ASSERT_TRUE(paragraph && bold);
  DocLocation all(paragraph, 0, 0);
  all.selectContent(paragraph);
  window->setSelection(all);
  pump();
  win::POINT from{}, tag{};
  ASSERT_TRUE(point_hitting(window, paragraph, 1, kHitText, paragraph, &from, 2));
  ASSERT_TRUE(point_hitting(window, bold, 0, kHitElementStart, bold, &tag));
  const std::string before = elements(window, "");
  ASSERT_TRUE(drag_selection(window, from, tag));
  EXPECT_EQ(elements(window, ""), before) << "nothing moves";
  EXPECT_EQ(window->selection().node(), paragraph);
  EXPECT_EQ(window->selection().start(), bold->index());
  EXPECT_EQ(window->selection().end(), bold->index() + 1);
}

// While the selection is dragged over its own page the page's rules
// checker is asked about other places (the drop point, a refused move);
// once the drag is over, dropped or gone, the checker answers for the
// selection again, as the menus ask it.
TEST_F(DropOnPageTest, AfterADragThePagesRulesAnswerForItsSelectionAgain) {
  for (bool dropped : {false, true}) {
    SCOPED_TRACE(dropped ? "dropped where the rules refuse it" : "gone from the page");
    DocView* window = open_page(write_page("page.htm",
                                           "<HTML><BODY><TABLE BORDER=1><TR><TD>First cell</TD></TR></TABLE>"
                                           "<P>Second paragraph</P></BODY></HTML>"));
    ASSERT_TRUE(window);
    DocNode* row = first_element(window, "TR");
    DocNode* cell = first_element(window, "TD");
    DocNode* paragraph = first_element(window, "P");
    ASSERT_TRUE(row && cell && paragraph);
    // A table row, whole; it cannot go inside a paragraph.
    DocLocation whole(row, 0, 0);
    whole.selectNode();
    window->setSelection(whole);
    pump();
    const std::string before = checker_answers(window);
    win::POINT from{}, into{};
    ASSERT_TRUE(point_hitting(window, cell, 0, kHitText, cell, &from));
    ASSERT_TRUE(point_hitting(window, paragraph, 0, kHitText, paragraph, &into));
    into.x += 30;
    RulesChecker& checker = window->document()->rulesChecker();
    const std::string page = elements(window, "");
    std::function<void()> meanwhile;
    if (!dropped) meanwhile = [&] { checker.setSelection(DocLocation(paragraph, 3, 3)); };
    ASSERT_TRUE(drag_selection(window, from, into, meanwhile));
    EXPECT_EQ(elements(window, ""), page) << "nothing moved";
    EXPECT_EQ(checker.selectionNode(), window->selection().node());
    EXPECT_EQ(checker.selectionStart(), window->selection().start());
    EXPECT_EQ(checker.selectionEnd(), window->selection().end());
    EXPECT_EQ(checker_answers(window), before);
    close_all_windows();
  }
}

// Text dropped on an image shown as a picture lands before it, not inside
// it; one undo takes it away again.
TEST_F(DropOnPageTest, TextDroppedOnAnImageLandsBeforeIt) {
  DocView* window =
      open_page(write_page("page.htm", "<HTML><BODY><P>Some text <IMG SRC=\"pic.gif\"> here</P></BODY></HTML>"));
  ASSERT_TRUE(window);
  choose_menu_item(cmd::kShowInlineImages);
  DocNode* image = first_element(window, "IMG");
  ASSERT_TRUE(image && image->parent());
  ASSERT_TRUE(FormatValue::nodeHasReplacedBox(image));
  win::POINT on{};
  // On the image's tag the hit names the image itself.
  ASSERT_TRUE(point_hitting(window, image->parent(), image->index(), kHitElementStart, image, &on));
  on.x += 2;
  // While over it, the drop caret shows before the image's tag.
  auto* canvas = dynamic_cast<EditCanvas*>(window->mainView());
  int32_t x = 0, y = 0, h = 0;
  ASSERT_TRUE(canvas->positionToView(image->parent(), static_cast<int32_t>(image->index()), true, x, y, h));
  QImage plain = grab_view(window);
  QMimeData data;
  data.setText("words");
  {
    ViewDropTarget target(window->mainView(), pane(window));
    win::POINT screen = on;
    win::client_to_screen(pane(window), &screen);
    win::DataOffer offer(data);
    ASSERT_NE(target.drag_enter(offer, 0, screen), win::DROPEFFECT_NONE);
    Difference caret = difference(plain, grab_view(window));
    EXPECT_EQ(caret.box.width(), 2);
    EXPECT_LE(std::abs(caret.box.left() - x), 2) << "the tag starts at " << x;
    target.drag_leave();
  }
  const std::string before = markup(window);
  ASSERT_NE(before.find("Some text <IMG SRC=\"pic.gif\"> here"), std::string::npos) << before;
  EXPECT_NE(drag_and_drop(pane(window), &data, QPoint(on.x, on.y)), Qt::IgnoreAction);
  const std::string after = markup(window);
  EXPECT_NE(after.find("Some text words<IMG SRC=\"pic.gif\"> here"), std::string::npos) << after;
  choose_menu_item(cmd::kUndo);
  EXPECT_EQ(markup(window), before);
}

}  // namespace
