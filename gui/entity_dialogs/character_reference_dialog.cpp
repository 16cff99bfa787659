/*
 * Lets the user pick a function character or type a character number, and hands the result to the
 * insert command. The field is the single source: choosing a list row copies its name there, and
 * both the check that enables Insert and the Choice object read the field's text. Choice reads it
 * through the dialog when asked, so the command sees what the field holds at that time.
 */
#include "gui/entity_dialogs/character_reference_dialog.h"

#include <cctype>
#include <cstring>

#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/pointer_button_item.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

namespace {

struct FunctionCharacter {
  const char* name;
  int32_t code;
};
constexpr FunctionCharacter kFunctionCharacters[] = {{"RE", 13}, {"RS", 10}, {"SPACE", 32}, {"TAB", 9}};

// The comparison is exact, so "re" is not found and, having no digit, is then refused as a number
// too.
const FunctionCharacter* function_character(const char* text) {
  if (!text) return nullptr;
  for (const FunctionCharacter& f : kFunctionCharacters)
    if (std::strcmp(f.name, text) == 0) return &f;
  return nullptr;
}

}  // namespace

CharacterReferenceDialog::CharacterReferenceDialog(win::HWND owner)
    : DialogBase("Insert Character Reference", owner, nullptr, nullptr, dlg::kInsertCharacterReference, false) {
  const int widths[] = {20};
  ListItem* list = new_list_item(this, kListId, "Character Reference Set:", 1, widths, nullptr, nullptr, 4, false, true);
  list->setCommand(cmd::kInsertCharRef);
  EditTextItem* field = new_edit_text(this, kFieldId, "Character Reference:", 8, list, nullptr);
  // The button keeps the address of choice_, a member already constructed when this body runs and
  // living as long as the dialog.
  DialogItem* buttons[] = {new PointerButtonItem("Insert", kInsertId, this, cmd::kInsertCharRef, &choice_),
                           add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, field, nullptr, false);
  setDefaultButton(kInsertId);
  fill();
}

bool CharacterReferenceDialog::is_function_name(const char* text) { return function_character(text) != nullptr; }

// Names are tried first, then a number: "TAB" gives 9, " +65x" gives 65, "-5" and "x65" give -1.
// "-0" is accepted as 0.
int32_t CharacterReferenceDialog::character_code_of(const char* text) {
  if (!text) return -1;
  if (const FunctionCharacter* f = function_character(text)) return f->code;
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
  int64_t number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    number = number * 10 + (*p - '0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    // 2147483647 passes and 2147483648 gives -1.
    if (number > INT32_MAX) return -1;
  }
  if (negative && number != 0) return -1;
  return static_cast<int32_t>(number);
}

const char* CharacterReferenceDialog::referenceText() {
  const char* text = getItemText(kFieldId);
  return text ? text : "";
}

bool CharacterReferenceDialog::isFunctionName() { return is_function_name(referenceText()); }

int32_t CharacterReferenceDialog::characterCode() { return character_code_of(referenceText()); }

// Null means the field holds no function name, which leaves characterCode to supply the value.
const char* CharacterReferenceDialog::Choice::referenceText() {
  return dialog_.isFunctionName() ? dialog_.referenceText() : nullptr;
}

uint32_t CharacterReferenceDialog::Choice::characterCode() {
  int32_t code = dialog_.characterCode();
  // The result is unsigned, so the -1 for unreadable text becomes 0 instead of a huge code.
  return code < 0 ? 0 : static_cast<uint32_t>(code);
}

void CharacterReferenceDialog::fill() {
  auto* list = static_cast<ListItem*>(listItemById(kListId));
  list->clearRows();
  for (const FunctionCharacter& f : kFunctionCharacters) list->insertRowText(f.name);
  list->refresh();
  int row = list->selection();
  // The field follows the selected row after a refill; with no row selected its text is left
  // alone.
  if (row >= 0) setItemText(kFieldId, list->cellText(row, 0));
}

void CharacterReferenceDialog::updateAllItems() {
  DialogBase::updateAllItems();
  fill();
}

bool CharacterReferenceDialog::canClose(int32_t id, int32_t, int32_t) {
  switch (id) {
    case kListId:
      return false;
    case kInsertId:
      return characterCode() != -1;
    case kFieldId:
      // The check for the field also switches the Insert button, so the button follows the text as
      // it changes.
      setItemEnabled(characterCode() != -1, kInsertId);
      return true;
    default:
      return true;
  }
}

void CharacterReferenceDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kListId) return;
  int row = static_cast<ListItem*>(listItemById(kListId))->selection();
  // Copies the chosen row's name into the field, from which the code is then read.
  if (row >= 0) setItemText(kFieldId, listCellText(kListId, row, 0));
}
