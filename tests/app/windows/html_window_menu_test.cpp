// An HTML page imported into the program's HTML window: when the menu is
// opened (WM_INITMENU to the main frame) the frame's menu shows the HTML
// window's texts and the check marks of the character styles and the
// alignment where the caret stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell/app_state.h"
#include "app/shell/doc_view_shell.h"
#include "app/program/editor_application.h"
#include "app/program/program_installer.h"
#include "app/shell/shell_hooks.h"
#include "app/windows/desktop_shell.h"
#include "app/windows/main_frame.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_geometry.h"
#include "qv_test_paths.h"
#include "tests/support/application_starter.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;
using namespace win;

std::string item_text(HMENU bar, int command) {
  char text[128] = {};
  get_menu_string(bar, static_cast<UINT>(command), text, sizeof text, MF_BYCOMMAND);
  return text;
}

bool checked(HMENU bar, int command) {
  return (get_menu_state(bar, static_cast<UINT>(command), MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The first text node whose text begins with `text`.
DocNode* text_node(Document* document, const std::string& text) {
  DocNode* root = document->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n->hasText()) {
      const CountedString& t = static_cast<TextNode*>(n)->text();
      if (std::string(t.data(), t.length()).rfind(text, 0) == 0) return n;
    }
  return nullptr;
}

TEST(HtmlWindowMenu, TheFrameMenuShowsTheHtmlTextsAndCheckMarksOfTheCaret) {
  std::string bin = std::string(QV_BINARY_DIR) + "/bin";
  app_test::ApplicationSetup setup;
  setup.name = "html_menu";
  setup.settings = "rules_path = " + bin + "\nstyles_path = " + bin + "\nopen_market_template_offer = /no/such.offer\n";
  setup.files = {{"page.htm",
                  "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                  "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>"
                  "<P ALIGN=\"center\"><B>bold <I>italic</I></B></P><P>plain</P></BODY></HTML>\n"}};
  setup.beforeStart = install_desktop_shell;
  app_test::StartedApplication& started = app_test::start_application(setup);
  EditorApplication* application = started.application;
  fs::path page = started.folder / "page.htm";
  ASSERT_TRUE(main_frame());
  set_batch_mode(false);
  shell_hooks().prepareEventLoop();
  HWND frame = main_frame()->window();
  set_window_pos(frame, HWND(), 0, 0, 800, 600, SWP_NOZORDER);
  test::pump();

  CommandRequest import(cmd::kImport);
  import.setStringArg(page.c_str());
  ASSERT_TRUE(dispatch_command(CommandContext::chainHead(), import));
  test::pump();
  auto* window = dynamic_cast<HtmlView*>(application->findDocumentByPath(page.c_str()));
  ASSERT_NE(window, nullptr);
  HMENU bar = get_menu(frame);

  struct Case {
    const char* caret;  // the caret goes after the first letter of this text
    bool bold, italic, underline, left, center, right;
  } cases[] = {
      {"italic", true, true, false, false, true, false},
      {"bold", true, false, false, false, true, false},
      // A paragraph without ALIGN checks no alignment.
      {"plain", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    DocNode* text = text_node(window->document(), c.caret);
    ASSERT_NE(text, nullptr) << c.caret;
    window->setSelection(DocLocation(text, 1, 1));
    send_message(frame, WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
    EXPECT_EQ(item_text(bar, cmd::kValidate), "Check &HTML") << c.caret;
    EXPECT_EQ(checked(bar, cmd::kInsertBold), c.bold) << c.caret;
    EXPECT_EQ(checked(bar, cmd::kInsertItalic), c.italic) << c.caret;
    EXPECT_EQ(checked(bar, cmd::kInsertUnderline), c.underline) << c.caret;
    EXPECT_EQ(checked(bar, cmd::kSetLeftAlign), c.left) << c.caret;
    EXPECT_EQ(checked(bar, cmd::kSetCenterAlign), c.center) << c.caret;
    EXPECT_EQ(checked(bar, cmd::kSetRightAlign), c.right) << c.caret;
  }

  // A window class that checks nothing gets only the general set-up: the
  // HTML window's marks must not stay on the shared menu.
  window->setSelection(DocLocation(text_node(window->document(), "italic"), 1, 1));
  send_message(frame, WM_INITMENU, static_cast<WPARAM>(bar.value), 0);
  ASSERT_TRUE(checked(bar, cmd::kInsertBold));
  doc_view_setup_menu(*window);
  for (int command : {cmd::kInsertBold, cmd::kInsertItalic, cmd::kSetCenterAlign})
    EXPECT_FALSE(checked(bar, command)) << command;

}

}  // namespace
