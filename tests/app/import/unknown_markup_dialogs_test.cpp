// The unknown-element and unknown-attribute questions of an import: each
// button gives the HTML loader's answer, and "Use Name" hands back the
// edited name with the fields of its declaration.  Driven as a person
// would, on modeless copies of the dialogs.
#include "app/files/unknown_markup_dialogs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/window.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"

namespace {

namespace answer = unknown_markup_answer;

win::HWND item(DialogBase& d, int32_t id) { return win::get_dlg_item(d.handle(), id); }

// Pumps after the click, so that what it set off has been handled before the caller reads the
// answer or the record.
void click(win::HWND control) {
  win::test::mouse_click(control, {5, 5});
  win::test::pump();
}

// Replaces the field's text by keys alone: End puts the caret behind the last character and 80
// backspaces clear what stands before it. An old text of more than 80 characters would leave its
// beginning in place.
void type_text(win::HWND edit, const std::string& text) {
  win::set_focus(edit);
  win::test::key_click(edit, Qt::Key_End);
  for (int n = 0; n < 80; ++n) win::test::key_click(edit, Qt::Key_Backspace);
  // Goes byte by byte as Latin-1, so a UTF-8 letter of two bytes would be typed as two characters.
  for (char c : text) {
    const QChar typed = QChar::fromLatin1(c);
    // Qt's key codes for letters are those of the capitals, while the string carries the character
    // as it is to appear: 'b' goes out as Key_B with the text "b".
    win::test::key_click(edit, static_cast<Qt::Key>(typed.toUpper().unicode()), Qt::NoModifier, QString(typed));
  }
  win::test::pump();
}

TEST(UnknownMarkupDialogs, EachElementButtonGivesItsAnswer) {
  const std::pair<int32_t, int> cases[] = {
      {UnknownElementDialog::kReportId, answer::kParserError},
      {UnknownElementDialog::kDiscardId, answer::kDiscardName},
      {UnknownElementDialog::kDiscardAllId, answer::kDiscardAll},
      {UnknownElementDialog::kAsTextId, answer::kReadAsText},
      {UnknownElementDialog::kAbortId, answer::kAbort},
  };
  for (auto [button, expected] : cases) {
    // A new record and dialog for each button, so no answer carries over. The dialog writes into
    // the record it is given, which is why the record is declared first and outlives it.
    UnknownElementRecord record;
    record.name = "BLINKY";
    UnknownElementDialog d(win::HWND(), record, false);
    d.show(true);
    ASSERT_TRUE(d.handle());
    click(item(d, button));
    EXPECT_EQ(d.answer(), expected) << button;
    // Only "Use Name" may write to the record; these buttons leave the name as it came.
    EXPECT_EQ(record.name, "BLINKY");
  }
}

TEST(UnknownMarkupDialogs, UseNameHandsBackTheEditedDeclaration) {
  UnknownElementRecord record;
  record.name = "BLINKY";
  UnknownElementDialog d(win::HWND(), record, false);
  d.show(true);
  ASSERT_TRUE(d.handle());
  type_text(item(d, UnknownElementDialog::kNameId), "blink");
  type_text(item(d, UnknownElementDialog::kDescriptionId), "Blinking text");
  // One click each is to turn block and hide on. The other two fields are left alone and must come
  // back as false and 0.
  click(item(d, UnknownElementDialog::kBlockId));
  click(item(d, UnknownElementDialog::kHideId));
  click(item(d, UnknownElementDialog::kUseId));
  EXPECT_EQ(d.answer(), answer::kUseName);
  EXPECT_EQ(record.name, "blink");
  EXPECT_EQ(record.description, "Blinking text");
  EXPECT_TRUE(record.block);
  EXPECT_TRUE(record.hide);
  EXPECT_FALSE(record.preserveSpace);
  EXPECT_EQ(record.declaredContent, 0);
}

TEST(UnknownMarkupDialogs, AnAttributeIsDeclaredWithItsValues) {
  UnknownAttributeRecord record;
  record.name = "colour";
  record.elementName = "P";
  UnknownAttributeDialog d(win::HWND(), record, false);
  d.show(true);
  ASSERT_TRUE(d.handle());
  type_text(item(d, UnknownAttributeDialog::kValuesId), "red green");
  click(item(d, UnknownAttributeDialog::kUseId));
  EXPECT_EQ(d.answer(), answer::kUseName);
  // The name field was not touched, so "Use Name" hands back the name the record came with.
  EXPECT_EQ(record.name, "colour");
  EXPECT_EQ(record.values, "red green");

  // The first dialog has given its answer, so the discard case needs a record and a dialog of its
  // own.
  UnknownAttributeRecord other;
  other.name = "x";
  UnknownAttributeDialog discard(win::HWND(), other, false);
  discard.show(true);
  click(item(discard, UnknownAttributeDialog::kDiscardAllId));
  EXPECT_EQ(discard.answer(), answer::kDiscardAll);
}

// The letter a button's caption marks with "&" (0 for none).
char mnemonic(win::HWND button) {
  char text[64];
  win::get_window_text(button, text, sizeof text);
  // Looks at the first "&" only: a caption "Use &Name" would give 'n'. An "&" at the very end
  // marks nothing and gives 0. The cast to unsigned char matters because tolower is undefined for
  // negative values.
  const char* amp = std::strchr(text, '&');
  return amp && amp[1] ? static_cast<char>(std::tolower(static_cast<unsigned char>(amp[1]))) : 0;
}

// Alt and a letter picks exactly one button: no two share their letter.
TEST(UnknownMarkupDialogs, EachButtonHasItsOwnLetter) {
  UnknownElementRecord element;
  element.name = "BLINKY";
  UnknownElementDialog e(win::HWND(), element, false);
  UnknownAttributeRecord attribute;
  attribute.name = "colour";
  UnknownAttributeDialog a(win::HWND(), attribute, false);
  // Holds the addresses of the two dialogs, so both must exist before the table and outlast the
  // loop.
  const std::pair<DialogBase*, std::vector<int32_t>> dialogs[] = {
      {&e,
       {UnknownElementDialog::kUseId, UnknownElementDialog::kReportId, UnknownElementDialog::kDiscardId,
        UnknownElementDialog::kDiscardAllId, UnknownElementDialog::kAsTextId, UnknownElementDialog::kAbortId}},
      {&a,
       {UnknownAttributeDialog::kUseId, UnknownAttributeDialog::kReportId, UnknownAttributeDialog::kDiscardId,
        UnknownAttributeDialog::kDiscardAllId, UnknownAttributeDialog::kAbortId}},
  };
  for (const auto& [dialog, buttons] : dialogs) {
    dialog->show(true);
    ASSERT_TRUE(dialog->handle());
    // Starts empty for each dialog: a letter may serve in both dialogs, but only once within one.
    std::set<char> letters;
    for (int32_t id : buttons) {
      char letter = mnemonic(item(*dialog, id));
      EXPECT_NE(letter, 0) << id;
      // insert reports false in second when the letter is already in the set, so the failure names
      // the later of the two buttons.
      EXPECT_TRUE(letters.insert(letter).second) << "letter " << letter << " twice, button " << id;
    }
  }
}

}  // namespace
