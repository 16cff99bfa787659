// The property dialogs' tests: pages in HTML windows of the product's
// application (the editing tests' fixture), the dialogs reached as a
// person reaches them (double clicks, menus, toolbar buttons) and driven
// from their own modal loops, or taken from the program's wiring and
// filled field by field.
#pragma once

#include <functional>
#include <string>

#include "edit_fixture.h"
#include "platform/qt/win_types.h"

class DocNode;
class ElementNode;
class EditableRules;

namespace dialog_test {

using edit_test::Step;

class PropertyDialogTest : public edit_test::EditTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The nth element of that name in the page (null when there is none).
  DocNode* element(const std::string& name, int nth = 0) const;
  ElementNode* elementNode(const std::string& name, int nth = 0) const;
  const EditableRules& rules() const;
  // Selects the element as a click on it would.
  void select(DocNode* node);
  // The specified attributes named, "NAME=value" joined by blanks (absent
  // ones left out).
  std::string attributes(const ElementNode& element, std::initializer_list<const char*> names) const;

  // Two clicks in a row on the element's box; one click.
  Step doubleClick(const std::string& name, int nth = 0);
  Step clickOn(const std::string& name, int nth = 0);
  // The action in the open dialog of that title.
  static Step inDialog(const std::string& title, std::function<void(win::HWND)> action);
  // A button of a built-in toolbar.
  static Step toolbarButton(const char* toolbar, int command);
};

// In an open dialog: a click on an item, text typed at its end, its whole
// text replaced by typing, its text.
void press(win::HWND dialog, int id);
void type_in(win::HWND dialog, int id, const std::string& text);
void replace_text(win::HWND dialog, int id, const std::string& text);
std::string text_of(win::HWND dialog, int id);
bool enabled(win::HWND dialog, int id);

std::string golden(const std::string& name);

}  // namespace dialog_test
