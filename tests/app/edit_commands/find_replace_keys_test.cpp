// Find and replace as a person does it: Ctrl+F opens the Find and Replace
// dialog, the Find and Replace texts are typed into its fields, its buttons
// are clicked, and the page changes, reports and saves as the person saw.
#include <string>

#include "edit_fixture.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "proofing/find_dialog_request.h"
#include "proofing/install_proofing.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/edit_canvas.h"

namespace edit_test {
namespace {

// The page of the replace-all test as the program saves it.
constexpr const char* kSaved =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n\n<HTML>\n  \n  <HEAD>\n"
    "    <TITLE>T</TITLE>\n  </HEAD>\n  \n  <BODY>\n    \n    <P>The dog sat.</P>\n    \n"
    "    <P>A dog and a dog.</P>\n  </BODY>\n</HTML>\n";

class FindReplaceKeysTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // The program's main wires the proofing layer after the others.
    install_proofing();
  }
  // The modeless dialog would keep the focus and the keys of the tests
  // after this one.
  void TearDown() override {
    dialog_registry().destroyDialog(dlg::kElementList, true);
    EditTest::TearDown();
  }

  static win::HWND item(int32_t id) {
    FindReplaceDialog* dialog = existing_find_replace_dialog();
    return dialog ? win::get_dlg_item(dialog->handle(), id) : win::HWND();
  }

  // Types the text into the dialog's field, one key message a character.
  Step typeInto(int32_t id, const std::string& text) {
    return [id, text] {
      win::HWND field = item(id);
      ASSERT_TRUE(field) << "no field " << id;
      win::set_focus(field);
      for (char c : text) {
        QString typed = QString::fromLatin1(&c, 1);
        win::test::key_click(field, static_cast<Qt::Key>(typed.toUpper().at(0).unicode()), Qt::NoModifier, typed);
      }
    };
  }

  // The click back into the page; the offscreen platform leaves the focus
  // in the dialog after a click elsewhere, so the page takes it here.
  Step backToPage(const std::string& text) {
    Step clicked = click(text);
    return [this, clicked] {
      clicked();
      win::set_focus(canvas()->drawWindow());
    };
  }

  Step press(int32_t id) {
    return [id] {
      win::HWND button = item(id);
      ASSERT_TRUE(button) << "no button " << id;
      win::test::mouse_click(button, {4, 4});
    };
  }
};

TEST_F(FindReplaceKeysTest, ReplaceAllFromTheDialogChangesThePageAndUndoPutsItBack) {
  ASSERT_NE(open("<P>The cat sat.</P><P>A cat and a cat.</P>"), nullptr);
  play({click("sat"), key(Qt::Key_F, Qt::ControlModifier), typeInto(FindReplaceDialog::kFindId, "cat"),
        typeInto(FindReplaceDialog::kReplaceId, "dog"), press(FindReplaceDialog::kReplaceAllId)});
  EXPECT_EQ(alerts(), "info:Found:  3       Replaced:  3|\n");
  EXPECT_EQ(body(), "<P>The dog sat.</P><P>A dog and a dog.</P>");
  // Back in the page, Ctrl+Z puts the page back in one step, Ctrl+Y
  // replaces again, and Ctrl+S saves what the person sees.
  play({backToPage("sat"), key(Qt::Key_Z, Qt::ControlModifier)});
  EXPECT_EQ(body(), "<P>The cat sat.</P><P>A cat and a cat.</P>");
  play({key(Qt::Key_Y, Qt::ControlModifier), key(Qt::Key_S, Qt::ControlModifier)});
  EXPECT_EQ(body(), "<P>The dog sat.</P><P>A dog and a dog.</P>");
  EXPECT_EQ(read_file(folder_ / "page.htm"), kSaved);
}

// What the page's window showed when the count alert opened.
QImage page_under_alert;
win::HWND page_window;
void (*shown_info_alert)(const char* const*) = nullptr;

void note_page_then_show(const char* const* lines) {
  page_under_alert = win::test::picture(page_window);
  shown_info_alert(lines);
}

TEST_F(FindReplaceKeysTest, ReplaceAllCountsShowOverTheChangedPage) {
  ASSERT_NE(open("<P>The cat sat on the mat with another cat.</P>"), nullptr);
  page_window = canvas()->drawWindow();
  shown_info_alert = app_services().show_info_alert;
  app_services().show_info_alert = note_page_then_show;
  play({click("sat"), key(Qt::Key_F, Qt::ControlModifier), typeInto(FindReplaceDialog::kFindId, "cat"),
        typeInto(FindReplaceDialog::kReplaceId, "dog"), press(FindReplaceDialog::kReplaceAllId)});
  app_services().show_info_alert = shown_info_alert;
  EXPECT_EQ(alerts(), "info:Found:  2       Replaced:  2|\n");
  // Whatever is painted after the alert, the page under it already read
  // "dog": nothing was left waiting to be painted.
  win::test::pump();
  QImage after = win::test::picture(page_window);
  ASSERT_FALSE(page_under_alert.isNull());
  if (page_under_alert != after) {
    page_under_alert.save(QString::fromStdString(test_picture_path("replace-all-under-alert.png")));
    after.save(QString::fromStdString(test_picture_path("replace-all-after-alert.png")));
  }
  EXPECT_TRUE(page_under_alert == after) << "see " << test_picture_path("replace-all-under-alert.png");
}

TEST_F(FindReplaceKeysTest, FindSelectsTheNextMatchAndFindNextGoesOn) {
  ASSERT_NE(open("<P>The cat sat.</P><P>A cat and a cat.</P>"), nullptr);
  play({click("The"), key(Qt::Key_F, Qt::ControlModifier), typeInto(FindReplaceDialog::kFindId, "cat"),
        press(FindReplaceDialog::kFindButtonId)});
  EXPECT_EQ(selection(), "P 4-7");
  // Edit's Find Next goes on from where the person clicked.
  play({backToPage("and"), menu(cmd::kFindNext)});
  EXPECT_EQ(selection(), "P 12-15");
  // Past the last match with Wrap on, the search starts over at the top.
  play({menu(cmd::kFindNext)});
  EXPECT_EQ(selection(), "P 4-7");
  // A text that is nowhere is told.
  play({key(Qt::Key_F, Qt::ControlModifier), typeInto(FindReplaceDialog::kFindId, "zebra"),
        press(FindReplaceDialog::kFindButtonId)});
  EXPECT_EQ(selection(), "P 4-7");
  EXPECT_EQ(alerts(), "info:No match was found|\n");
}

}  // namespace
}  // namespace edit_test
