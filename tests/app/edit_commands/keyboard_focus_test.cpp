// Where the keys go: to the page's pane as soon as the page is open, and
// back to it after a modal dialog, without clicking the page first.
#include "edit_fixture.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "platform/qt/window_state.h"
#include "views/docwindow/edit_canvas.h"

namespace edit_test {
namespace {

class KeyboardFocusTest : public EditTest {};

TEST_F(KeyboardFocusTest, AnOpenedPageTakesTheKeysAtOnce) {
  ASSERT_NE(open("<P>Hello</P>"), nullptr) << alerts();
  ASSERT_NE(canvas(), nullptr);
  EXPECT_EQ(win::get_focus(), canvas()->drawWindow());
}

// The link dialog cancelled with Escape: the next keys are typed into the
// page where the caret was.
TEST_F(KeyboardFocusTest, KeysTypedAfterAModalDialogReachThePage) {
  ASSERT_NE(open("<P>Hello</P>"), nullptr) << alerts();
  play({click("Hello", 2), [] {
          CommandRequest request(cmd::kInsertAnchor);
          dispatch_command(CommandContext::chainHead(), request);
        },
        key(Qt::Key_Escape),
        type("zz")});
  EXPECT_EQ(body(), "<P>Hezzllo</P>");
  EXPECT_EQ(alerts(), "");
}

}  // namespace
}  // namespace edit_test
