// The program started in-process on the sample page, as `make run` starts
// it: the product's application object with the desktop shell, the main
// frame shown, and the command-line file imported into one document window
// titled after the file, the page drawn in it.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "libnvlocal/app_services.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "app/windows/status_line.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/rules/rules_checker.h"
#include "document/model/document.h"
#include "document/tree/text_node.h"
#include "libnvlocal/rc_init.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "application_starter.h"
#include "qv_test_paths.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "sgml/user_extensions.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "views/window/view_window.h"
#include "views/docwindow/document_frame.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/structured_layout.h"
#include "tests/support/test_pictures.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

struct Started {
  EditorApplication* application = nullptr;
  fs::path folder;
  DocView* window = nullptr;
};

// Starts the program once for the test program: start-up in batch mode
// (no splash), then the frame shown as the event loop shows it, then the
// command-line file imported.
Started& start() {
  static Started s;
  if (s.application) return s;
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "startup";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin +
                   "\ndefault_font_name = DejaVu Sans\ntag_font_name = DejaVu Sans\n"
                   "open_market_template_offer = /no/such.offer\n";
  setup.arguments = {std::string(QV_BINARY_DIR) + "/samples/welcome.htm"};
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& started = app_test::start_application(setup);
  s.application = started.application;
  s.folder = started.folder;
  EXPECT_EQ(started.initializeErrors.find("Could not"), std::string::npos) << started.initializeErrors;
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  set_window_pos(main_frame()->window(), HWND(), 0, 0, 900, 700, SWP_NOZORDER);
  test::pump();
  EXPECT_EQ(open_command_line_files(command_line_lists().files), 1);
  test::pump();
  if (s.application->documents().count() == 1)
    s.window = dynamic_cast<DocView*>(s.application->documents().at(0));
  return s;
}

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

TEST(Startup, TheSamplePageOpensInOneWindowTitledAfterItsFile) {
  Started& s = start();
  ASSERT_EQ(s.application->documents().count(), 1);
  ASSERT_NE(s.window, nullptr);
  EXPECT_EQ(active_document(), s.window);
  DocumentFrame* frame = s.window->frame();
  ASSERT_NE(frame, nullptr);
  char title[64] = {};
  get_window_text(frame->handle(), title, sizeof title);
  EXPECT_STREQ(title, "welcome.htm");
  EXPECT_TRUE(is_window_visible(frame->handle()));
  // The sample is valid HTML 4.01 Transitional: rules checking is on.
  EXPECT_TRUE(s.window->document()->rulesChecker().checking());
  EXPECT_EQ(s.window->changeCount(), 0);
}

TEST(Startup, TheMainFrameShowsThePageFirstHeading) {
  Started& s = start();
  ASSERT_NE(s.window, nullptr);
  HWND main = main_frame()->window();
  QImage shot = test::grab(main);
  shot.save(QString::fromStdString(test_picture_path("startup_sample_page.png")));

  // Lines of text ink (near black) down the main view: the title line
  // first, then the heading, drawn larger than any body text.
  ViewWindow* view = s.window->mainView();
  ASSERT_NE(view, nullptr);
  // The view as the screen shows it (its own picture and what lies on it).
  QImage page = test::grab(view->handle());
  page.save(QString::fromStdString(test_picture_path("startup_sample_view.png")));
  ASSERT_GT(page.height(), 200);
  auto ink = [&](int x, int y) {
    QRgb c = at(page, x, y);
    return qRed(c) + qGreen(c) + qBlue(c) < 150;
  };
  struct Band {
    int top, bottom, left, right;
  };
  std::vector<Band> bands;
  for (int y = 0; y < page.height(); ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < page.width() - 30; ++x)
      if (ink(x, y)) {
        if (left < 0) left = x;
        right = x;
      }
    if (left < 0) continue;
    if (!bands.empty() && bands.back().bottom == y - 1) {
      Band& b = bands.back();
      b.bottom = y;
      b.left = std::min(b.left, left);
      b.right = std::max(b.right, right);
    } else {
      bands.push_back({y, y, left, right});
    }
  }
  ASSERT_GE(bands.size(), 3u);
  const Band& title = bands[0];
  const Band& heading = bands[1];
  EXPECT_GT(heading.bottom - heading.top, title.bottom - title.top + 6) << "the heading is drawn large";
  EXPECT_GT(heading.right - heading.left, 300) << "\"Welcome to Quorvel PRO\" across the page";
  // Dark ink on white: the page's own background beside the heading.
  EXPECT_EQ(at(page, page.width() - 60, (heading.top + heading.bottom) / 2), 0xFFFFFFu);
  int blackest = 255 * 3;
  for (int y = heading.top; y <= heading.bottom; ++y)
    for (int x = heading.left; x <= heading.right; ++x) {
      QRgb c = at(page, x, y);
      blackest = std::min(blackest, qRed(c) + qGreen(c) + qBlue(c));
    }
  EXPECT_EQ(blackest, 0) << "the heading's text is black";
}

// The import's progress texts take the left field and are cleared at its
// end; the right field keeps the rules-checking state the import set.
TEST(Startup, TheStatusLineSaysRulesCheckingIsOn) {
  start();
  EXPECT_EQ(main_frame()->statusText(), "Rules Checking: On");
  EXPECT_STREQ(status_line_text(0), "Rules Checking: On");
  EXPECT_STREQ(status_line_text(1), "");
  ASSERT_GT(status_line_field_width(0), 0);

  // Text ink in the right field of the strip along the frame's bottom: the
  // field ends 9 border units from the right, its text 4 below the top.
  HWND main = main_frame()->window();
  QImage strip = test::picture(main);
  strip.save(QString::fromStdString(test_picture_path("startup_status_line.png")));
  const COLORREF face = get_sys_color(COLOR_BTNFACE);
  const QRgb faceRgb = qRgb(get_r_value(face), get_g_value(face), get_b_value(face)) & 0xFFFFFF;
  int top = strip.height() - status_line_height();
  int ink = 0;
  for (int y = top + 4; y < strip.height() - 3; ++y)
    for (int x = strip.width() - 9 - status_line_field_width(0); x < strip.width() - 9; ++x)
      ink += at(strip, x, y) != faceRgb;
  EXPECT_GT(ink, 20) << "\"Rules Checking: On\" is drawn in the right field";
  // The left field is empty: only the button face from its start inwards.
  int leftInk = 0;
  for (int y = top + 4; y < strip.height() - 3; ++y)
    for (int x = 12; x < 120; ++x) leftInk += at(strip, x, y) != faceRgb;
  EXPECT_EQ(leftInk, 0) << "no progress text is left behind";
}

// The page the timing scripts generate: sections of a heading, a paragraph
// with inline markup and an entity, a list, a bordered table and
// preformatted text, with omitted end tags.
std::string generated_page(int sections) {
  std::string text =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<html><head><title>Benchmark</title></head><body>\n";
  for (int i = 0; i < sections; ++i) {
    const std::string n = std::to_string(i);
    text += "<h2>Section " + n + "</h2>\n<p>Paragraph " + n + " with <b>bold</b>, <i>italic</i>, <a href=\"x" + n +
            ".html\">a link</a> &amp; caf&eacute; text.\nMore text on a second line of the paragraph.\n"
            "<ul><li>first item<li>second <em>item</em><li>third item</ul>\n"
            "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>\n<pre>\n  code line " +
            n + "\n</pre>\n";
  }
  return text + "</body></html>\n";
}

// Opening a large page costs time in proportion to the page: the window's
// set-up (every node's format value, the list bullets) is gathered and the
// page divided once, and every index the layout looks up, for the first
// screen and for a caret in the middle of the page, is counted from a place
// near it, never walked from the document's start.
TEST(Startup, ALargePageIsDividedOnceAndIndexedNearEachPlace) {
  Started& s = start();
  const fs::path path = s.folder / "large.htm";
  std::ofstream(path) << generated_page(2000);
  ASSERT_EQ(open_command_line_files({CommandLineFile{path.string()}}), 1);
  test::pump();
  auto* w = dynamic_cast<DocView*>(s.application->findDocumentByPath(path.c_str()));
  ASSERT_NE(w, nullptr);
  auto* canvas = dynamic_cast<EditCanvas*>(w->mainView());
  ASSERT_NE(canvas, nullptr);
  auto* layout = dynamic_cast<StructuredLayout*>(canvas->layout());
  ASSERT_NE(layout, nullptr);
  EXPECT_TRUE(w->document()->rulesChecker().checking());
  EXPECT_GT(layout->anchors().size(), 100u);
  // The caret in the paragraph of section 1000, set and revealed as a
  // command does.
  DocNode* paragraph = nullptr;
  for (DocNode* n = w->document()->root(); n && !paragraph; n = n->nextInTree())
    if (n->hasText() && n->length() > 14 && w->elementDisplayName(n) == "P" &&
        std::string(static_cast<TextNode*>(n)->text().data(), 14) == "Paragraph 1000")
      paragraph = n;
  ASSERT_NE(paragraph, nullptr);
  w->beginUpdate();
  w->setSelection(DocLocation(paragraph, 3, 3));
  canvas->runDeferredReveal();
  w->endUpdate(true);
  test::pump();
  EXPECT_GT(layout->startIndex(), 0) << "the window moved to the caret";
  EXPECT_EQ(layout->rootWalks(), 0);
  EXPECT_EQ(layout->rebuilds(), 1);
  s.application->closeDocumentWindow(w);
  test::pump();
}

// An element the user added to the rules on import (here without the
// style the declaration adds) is shown in a window without an alert.
TEST(Startup, AnElementWithoutAStyleEntryTakesTheDefaultStyleQuietly) {
  Started& s = start();
  std::vector<std::string> alerted;
  static std::vector<std::string>* sink = nullptr;
  sink = &alerted;
  AppServices saved = app_services();
  app_services().show_error_alert = [](const char* const* lines) {
    for (; lines && *lines; ++lines) sink->push_back(*lines);
  };
  UserExtensionServices extensions = user_extension_services();
  user_extension_services().displayOptionsPath = [](const CompiledRules&) { return std::string(); };
  user_extension_services().elementDeclared = [](CompiledRules&, int, bool) {};
  std::string text = std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n") +
                     "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><SECTION><P>inside</P></SECTION><P>after</P>"
                     "</BODY></HTML>\n";
  auto import = [&](const char* name) {
    fs::path page = s.folder / name;
    std::ofstream(page, std::ios::binary) << text;
    CommandRequest request(188);
    request.setStringArg(page.c_str());
    EXPECT_TRUE(dispatch_command(CommandContext::chainHead(), request));
    test::pump();
    return dynamic_cast<DocView*>(s.application->findDocumentByPath(page.c_str()));
  };
  // Declared without a question, in memory only; the window keeps the rules.
  set_batch_mode(true);
  DocView* primer = import("primer.htm");
  set_batch_mode(false);
  DocView* w = import("section.htm");
  user_extension_services() = extensions;
  ASSERT_NE(primer, nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->mainView(), nullptr);
  test::grab(w->mainView()->handle());  // laid out and painted
  int section = static_cast<HtmlView*>(w)->elementIdByName("SECTION");
  ASSERT_GE(section, 0);
  DocNode* node = w->document()->root();
  while (node && node->elementId() != section) node = node->nextInTree();
  ASSERT_NE(node, nullptr);
  FormatValue* value = FormatValue::of(node);
  ASSERT_NE(value, nullptr);
  DisplayOptions* options = w->displayOptions();
  ASSERT_NE(options, nullptr);
  // The element's own entry when the options were given one, else the
  // default style.
  uint16_t style = value->styleId();
  EXPECT_TRUE(options->isValidStyleId(style)) << style;
  EXPECT_NE(value->style(*options), nullptr);
  app_services() = saved;
  EXPECT_TRUE(alerted.empty()) << (alerted.empty() ? "" : alerted.front());
  for (DocView* window : {w, primer}) {
    CommandRequest close(34);  // close-file
    dispatch_command(window, close);
  }
  test::pump();
}

}  // namespace
