// The HTML window keeps the page's HTML, HEAD and BODY skeleton: with BODY
// selected, cutting, clearing and pasting beep and leave the page as it
// was, whether the request comes from the keys or from the Edit menu's
// command.
#include <string>

#include "app/windows/main_frame.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "edit_fixture.h"
#include "h/command_numbers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "views/docwindow/doc_view.h"

namespace edit_test {
namespace {

class PageStructureTest : public EditTest {
 protected:
  // BODY selected as a whole in its HTML element.
  void selectBody() {
    DocNode* html = window()->document()->root()->firstChild();
    while (html && !html->isElement()) html = html->next();
    ASSERT_NE(html, nullptr);
    DocNode* body = html->lastChild();
    ASSERT_EQ(nameOf(body), "BODY");
    window()->setSelectionAt(html, body->index(), body->index() + 1);
  }
  // What the Edit menu's item sends, whatever state the menu shows.
  static Step command(int number) {
    return [number] {
      win::post_message(main_frame()->window(), win::WM_COMMAND, static_cast<win::WPARAM>(number), 0);
    };
  }
};

TEST_F(PageStructureTest, CutClearAndPasteWithBodySelectedBeepAndChangeNothing) {
  ASSERT_NE(open("<P>one two</P><P>three</P>"), nullptr) << alerts();
  std::string before = body();
  for (int number : {cmd::kCut, cmd::kClear, cmd::kPaste}) {
    selectBody();
    int beepsBefore = beeps();
    play({command(number)});
    EXPECT_EQ(beeps(), beepsBefore + 1) << number;
    EXPECT_EQ(body(), before) << number;
    EXPECT_EQ(window()->changeCount(), 0) << number;
  }
  selectBody();
  int beepsBefore = beeps();
  play({key(Qt::Key_X, Qt::ControlModifier)});
  EXPECT_EQ(beeps(), beepsBefore + 1);
  EXPECT_EQ(body(), before);
}

// The menus of an HTML window speak of HTML: Validate reads "Check &HTML".
TEST_F(PageStructureTest, TheMainFramesMenuChecksHtml) {
  ASSERT_NE(open("<P>one</P>"), nullptr) << alerts();
  win::HMENU bar = win::get_menu(main_frame()->window());
  win::send_message(main_frame()->window(), win::WM_INITMENU, static_cast<win::WPARAM>(bar.value), 0);
  char text[64] = {};
  ASSERT_GT(win::get_menu_string(bar, static_cast<win::UINT>(cmd::kValidate), text, sizeof text, win::MF_BYCOMMAND), 0);
  EXPECT_STREQ(text, "Check &HTML");
}

}  // namespace
}  // namespace edit_test
