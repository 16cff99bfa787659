// The Find and Replace dialog as a person opens it: a word selected by a
// double click, then Ctrl+F, Edit > Find and Replace or Find Next (F3);
// the dialog shows with the word in its Find field.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "app/program/editor_application.h"
#include "document/tree/doc_location.h"
#include "document/tree/text_node.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/edit_stack_item.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/text_tokenizer.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "tests/support/test_pictures.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

using namespace shell_test;
using D = FindReplaceDialog;

const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>Find</TITLE></HEAD><BODY>\n<P>Needles hide in haystacks</P>\n</BODY></HTML>\n";

std::string selected_text(DocView* window) {
  const DocLocation& selection = window->selection();
  auto* node = dynamic_cast<TextNode*>(selection.node());
  if (!node || selection.end() <= selection.start()) return {};
  return std::string(node->text().data() + selection.start(), selection.end() - selection.start());
}

std::string control_text(win::HWND control) {
  char text[300] = {};
  win::get_window_text(control, text, sizeof text);
  return text;
}

// Double-clicks the paragraph `dx` pixels after its first character.
bool double_click_paragraph(DocView* window, int dx) {
  win::POINT at{0, 0};
  if (!point_in(window, "P", &at)) return false;
  at.x += dx;
  win::HWND draw = window->mainView()->drawWindow();
  win::test::mouse_click(draw, at);
  win::test::mouse_click(draw, at);
  pump();
  return true;
}

FindReplaceDialog* shown_find_dialog() {
  auto* dialog = dynamic_cast<FindReplaceDialog*>(dialog_registry().dialogAt(dlg::kElementList));
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

TEST(FindDialog, CtrlFMenuAndFindNextShowTheSelectedWordInFind) {
  close_all_windows();
  refuse_questions();
  DocView* window = open_page(write_page("find.htm", kPage));
  ASSERT_NE(window, nullptr);
  // The application's tokenizer serves the layers below it.
  ASSERT_NE(application_text_tokenizer(), nullptr);
  EXPECT_EQ(static_cast<const WordTokenizer*>(application_text_tokenizer()), program().application->textTokenizer());

  ASSERT_TRUE(double_click_paragraph(window, 10));
  ASSERT_EQ(selected_text(window), "Needles");
  press_key(Qt::Key_F, Qt::ControlModifier);
  FindReplaceDialog* dialog = shown_find_dialog();
  ASSERT_NE(dialog, nullptr) << "Ctrl+F shows dialog 7";
  EXPECT_EQ(control_text(win::get_dlg_item(dialog->handle(), D::kFindId)), "Needles");
  EXPECT_EQ(dialog->findText(), "Needles");
  EXPECT_TRUE(win::is_window_enabled(win::get_dlg_item(dialog->handle(), D::kFindButtonId)));
  // The fields offer the page's elements.
  EXPECT_STREQ(static_cast<EditStackItem*>(dialog->editStackById(D::kFindInId))->entryText(0), "<A>");
  const QImage shown = win::test::grab(dialog->handle());
  shown.save(QString::fromStdString(test_picture_path("find_dialog_shown.png")));
  // The dialog's face (button grey) and the Find field's white inside.
  EXPECT_EQ(shown.pixel(3, shown.height() / 2), QColor(192, 192, 192).rgb());

  // Find Next (F3; the product binds Ctrl+G to another command) with a
  // Find text goes on with that search: the next match is selected and
  // the dialog keeps its text.
  dialog->show(false);
  ASSERT_TRUE(double_click_paragraph(window, 140));
  const std::string second = selected_text(window);
  ASSERT_FALSE(second.empty());
  ASSERT_NE(second, "Needles");
  press_key(Qt::Key_F3);
  EXPECT_EQ(shown_find_dialog(), nullptr);
  EXPECT_EQ(dialog->findText(), "Needles");
  EXPECT_EQ(selected_text(window), "Needles");

  // With an empty dialog Find Next takes the selection as Ctrl+F does.
  ASSERT_TRUE(double_click_paragraph(window, 140));
  dialog->setFindText("");
  press_key(Qt::Key_F3);
  ASSERT_NE(shown_find_dialog(), nullptr) << "F3 with an empty dialog";
  EXPECT_EQ(dialog->findText(), second);

  // Edit > Find and Replace takes the selection again.
  dialog->show(false);
  ASSERT_TRUE(double_click_paragraph(window, 10));
  choose_menu_item(cmd::kFindAndReplace);
  ASSERT_NE(shown_find_dialog(), nullptr) << "the menu item";
  EXPECT_EQ(control_text(win::get_dlg_item(dialog->handle(), D::kFindId)), "Needles");
  dialog->show(false);
  close_all_windows();
}

}  // namespace
