// The Macros (58) and New Macro (59) dialogs in the program, opened from
// the Tools menu and driven through their controls: the checks of their
// main button, the Macros dialog's own accelerator, and the dialogs as
// drawn.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/util.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "scripting/macro_dialogs.h"
#include "shell_fixture.h"

namespace {

using namespace shell_test;
using D = MacroDialog;

// The stream is a temporary, closed at the end of its statement, so the whole text is on disk
// before psi_load reads the file. Each call overwrites the same dialogs.scm.
void run(const std::string& text) {
  std::filesystem::path file = program().folder / "dialogs.scm";
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_NE(psi_load(file.c_str(), false), BAD);
  gc_prot_reset();
}

// Write mode keeps the quotes around strings, so a list holding the string m prints as ("m"). The
// expected texts in the tests are spelled that way.
std::string written(const char* name) { return cell_to_std_string(symbol_value(intern(name)), PrintMode::Write); }

// One macro "used" on Ctrl+F8; the procedures the dialogs' commands call
// and the alerts note what they got.
constexpr const char* kSetUp = R"(
(set! *macros* '(("used" "Ctrl+F8")))
(show-macros)
(define *calls* '())
(define *alerts* '())
(define (noting name) (lambda args (set! *calls* (append *calls* (list (cons name args)))) #t))
(define insert-new-macro (noting 'insert-new-macro))
(define rename-macro (noting 'rename-macro))
(define (error-alert lines) (set! *alerts* (append *alerts* (list lines))))
(define (want-to-cancel lines first second) (set! *alerts* (append *alerts* (list lines))) #f)
)";

// The menu command is all that opens the dialog; the registry is only asked for it afterwards. A
// dialog that is registered but hidden counts as not opened and gives null.
DialogBase* open_dialog(int command, int number) {
  choose_menu_item(command);
  DialogBase* dialog = dialog_registry().dialogAt(number);
  return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Types into a field as a person does: a click into it, its text
// selected and typed over.
void type_into(DialogBase* dialog, int id, const std::string& text) {
  win::HWND field = win::get_dlg_item(dialog->handle(), id);
  // type_text names no window, so the click has to come first and be pumped through for the keys
  // to reach this field.
  win::test::mouse_click(field, win::POINT{4, 4});
  pump();
  // Emptying the field makes the typed text replace the old one wherever the click put the caret.
  // An empty text therefore leaves the field blank.
  dialog->setItemText(id, "");
  type_text(text);
}

void click_button(DialogBase* dialog, int id) {
  win::HWND button = win::get_dlg_item(dialog->handle(), id);
  win::test::mouse_click(button, win::POINT{5, 5});
  // The button's command has run by the time this returns, so callers can check its effects at
  // once.
  pump();
}

// One press of the main button. The alerts and calls are the printed forms of *alerts* and
// *calls*, with "()" when nothing was noted.
struct Case {
  const char* name;
  int modifiers;  // the toggle's bits
  const char* key;
  const char* alerts;     // what error-alert and want-to-cancel got
  const char* calls;      // what the procedures got
  const char* keyAfter;   // the key field afterwards
};

TEST(MacroDialogs, NewMacroChecksItsButton) {
  close_all_windows();
  run(kSetUp);
  DialogBase* dialog = open_dialog(cmd::kNewMacro, dlg::kNewMacro);
  ASSERT_NE(dialog, nullptr) << "Tools > New Macro shows no dialog";
  // It proposes the first free name and lists the macros.
  EXPECT_STREQ(dialog->getItemText(D::kNameId), "macro1");
  ASSERT_EQ(dialog->listRowCount(D::kListId), 1);
  EXPECT_STREQ(dialog->listCellText(D::kListId, 0, 1), "Ctrl+F8");

  // An accepted key is rewritten in full: "dnA" with Shift gives "Shift+DnArrow" and leaves
  // "DnArrow" in the field, while the refused "zz" stays as typed. The name "m" can be used again
  // and again because the stub for insert-new-macro adds nothing to *macros*. In the last row
  // want-to-cancel answers #f, so the redefinition goes ahead and both an alert and a call are
  // noted.
  const Case cases[] = {
      {"", 0, "", R"((("No name has been assigned to the macro." "Please give the macro a name." "")))", "()", ""},
      {"m", D::kControlBit, "f1", "()", R"(((insert-new-macro "m" "Ctrl+F1")))", "F1"},
      {"m", D::kShiftBit, "dnA", "()", R"(((insert-new-macro "m" "Shift+DnArrow")))", "DnArrow"},
      {"m", 0, "zz", R"((("zz" "This is not a valid key representation." "You may choose one from the menu provided.")))",
       "()", "zz"},
      {"m", D::kControlBit, "",
       R"((("Ctrl+" "Not a valid accelerator. A key is required" "in addition to modifiers.")))", "()", ""},
      {"m", D::kMetaBit, "f2",
       R"((("Accelerators which use the unmodified Alt key, such as" "Alt+F2" "are reserved for use by Windows.")))",
       "()", "F2"},
      {"m", D::kControlBit, "f8", R"((("The accelerator" "Ctrl+F8" "is already in use by another macro.")))", "()",
       "F8"},
      {"used", 0, "", R"((("\"used\"" "This macro name is in use. Do" "you wish to redefine it?")))",
       R"(((insert-new-macro "used" "")))", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.key);
    // Opening the dialog for every case keeps a row independent of whether the one before left it
    // open.
    dialog = open_dialog(cmd::kNewMacro, dlg::kNewMacro);
    ASSERT_NE(dialog, nullptr);
    // Cleared after the dialog is open, so only what this row's input and button press cause is
    // compared.
    run("(set! *calls* '())\n(set! *alerts* '())\n");
    type_into(dialog, D::kNameId, c.name);
    // The toggle takes its bits directly, without clicks, and 0 clears what an earlier row set.
    dialog->setItemValue(D::kModifiersId, c.modifiers);
    type_into(dialog, D::kKeyId, c.key);
    click_button(dialog, D::kButtonId);
    EXPECT_EQ(written("*alerts*"), c.alerts);
    EXPECT_EQ(written("*calls*"), c.calls);
    // The field is read even after an accepted macro, so the dialog object has to outlive the
    // press of its button.
    EXPECT_STREQ(dialog->getItemText(D::kKeyId), c.keyAfter);
  }
  if (dialog->isVisible()) dialog->close();
  pump();
}

// Ctrl+F8 is refused as already in use when New Macro asks for it, but here it belongs to the
// macro being edited. Changing only the name must therefore raise no alert and pass the old name,
// the new name and the unchanged accelerator to rename-macro.
TEST(MacroDialogs, MacrosDialogKeepsTheEditedMacrosOwnAccelerator) {
  close_all_windows();
  run(kSetUp);
  DialogBase* dialog = open_dialog(cmd::kEditMacro, dlg::kEditMacro);
  ASSERT_NE(dialog, nullptr) << "Tools > Edit Macros shows no dialog";
  // The first row is shown in the fields.
  EXPECT_STREQ(dialog->getItemText(D::kNameId), "used");
  EXPECT_EQ(dialog->getItemValue(D::kModifiersId), D::kControlBit);
  EXPECT_STREQ(dialog->getItemText(D::kKeyId), "F8");
  run("(set! *calls* '())\n(set! *alerts* '())\n");
  type_into(dialog, D::kNameId, "renamed");
  click_button(dialog, D::kButtonId);
  EXPECT_EQ(written("*alerts*"), "()");
  EXPECT_EQ(written("*calls*"), R"(((rename-macro "used" "renamed" "Ctrl+F8")))");
  EXPECT_TRUE(dialog->isVisible()) << "Change keeps the dialog open";
  dialog->close();
  pump();
}

TEST(MacroDialogs, DrawnWithTheirItems) {
  close_all_windows();
  run(kSetUp);
  for (int which : {dlg::kNewMacro, dlg::kEditMacro}) {
    SCOPED_TRACE(which);
    DialogBase* dialog = open_dialog(which == dlg::kNewMacro ? cmd::kNewMacro : cmd::kEditMacro, which);
    ASSERT_NE(dialog, nullptr);
    // Taken before the single items are grabbed, and saved at the end under the dialog's number,
    // as in macro-dialog-59.png for New Macro.
    QImage picture = win::test::grab(dialog->handle());
    ASSERT_FALSE(picture.isNull());
    // Every item has a window inside the dialog.
    std::vector<int> items = {D::kNameId, D::kKeyId, D::kListId, D::kButtonId};
    // The Macros dialog has five buttons beyond the items both dialogs share.
    if (which == dlg::kEditMacro)
      for (int id : {MacrosDialog::kRunId, MacrosDialog::kDeleteId, MacrosDialog::kSaveId, MacrosDialog::kLoadId,
                     MacrosDialog::kSaveAsId})
        items.push_back(id);
    for (int id : items) {
      win::HWND item = win::get_dlg_item(dialog->handle(), id);
      ASSERT_TRUE(item) << id;
      QImage drawn = win::test::grab(item);
      EXPECT_FALSE(drawn.isNull()) << id;
      EXPECT_GT(drawn.width(), 10) << id;
    }
    // The list's one row is drawn: dark ink in the list.
    QImage list = win::test::grab(win::get_dlg_item(dialog->handle(), D::kListId));
    // Each comparison adds 0 or 1, so this counts pixels with a grey value under 100 on the scale
    // of 0 to 255. A blank light list stays at 0 and fails the limit of 20.
    int dark = 0;
    for (int y = 0; y < list.height(); ++y)
      for (int x = 0; x < list.width(); ++x) dark += qGray(list.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
    picture.save(QString::fromStdString((program().folder / ("macro-dialog-" + std::to_string(which) + ".png")).string()));
    dialog->close();
    pump();
  }
}

}  // namespace
