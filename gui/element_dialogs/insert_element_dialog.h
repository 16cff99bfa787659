// InsertElementDialog: the modeless list of the elements the rules allow at
// the active document window's selection, in two forms of one class:
// "Insert Element" (command 207 insert-element) and "Change" (command 23
// change).  Every update refills it; the action button issues the form's
// command with the chosen element's name, so the edit is checked, undone
// and recorded like any command.
//
// The dialog is built on the dialog resource "InsertEltDlog": a header
// control (1001) above the list (0), and the buttons 105 (the action
// button, default), 2 Cancel and 4 Help.  Rows are the element name, a
// marker ("<" the element the content model requires here, "+" one that
// only an inclusion allows) and the element's description; a row's value
// is the element id.  Rows stay in the order the rules checker lists them.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/button_item.h"
#include "gui/toolkit/dialog_base.h"

class CompiledRules;
class DocumentWindowLink;
class ListItem;
class RulesCheckState;

// Registers the "InsertEltDlog" template (once).
void register_insert_element_resource();

class InsertElementDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 0;
  static constexpr int32_t kHeaderId = 1001;
  static constexpr int32_t kActionId = 105;
  static constexpr int32_t kCancelId = 2;
  static constexpr int32_t kHelpId = 4;
  // Help contexts of the two forms.
  static constexpr int kInsertHelp = 13;
  static constexpr int kChangeHelp = 11;

  InsertElementDialog(win::HWND owner, const char* title, int16_t command);
  ~InsertElementDialog() override;

  // Without an active document that has rules every item answers false.
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  // Fills from the active document window.
  void update(int flag) override;
  void updateAllItems() override;

  // Fills from the window (none: the active one).
  virtual void fill(DocumentWindowLink* window);
  // The rules name of the selected row's element ("" without one).
  virtual std::string selectedElementName();
  // 209 for the Insert form when include_required_elements is on and the
  // selection is a caret; otherwise the form's command.
  virtual int16_t commandToIssue();

  int16_t commandNumber() const { return command_; }
  ListItem* list() const { return list_; }

 private:
  // Steps the preselection (required, document type, first not by
  // inclusion, first) and enables the action button when there are rows.
  void preselect(const RulesCheckState& entries, const CompiledRules& rules);

  int16_t command_;
  ListItem* list_;
};

// The action button: it asks the dialog, then issues the dialog's command
// with the chosen element's name as string argument.
class InsertElementButton : public ButtonItem {
 public:
  InsertElementButton(InsertElementDialog* dialog, const char* label, int16_t command);
  void attach() override;
  void activate(int32_t value, int32_t extra) override;
};

// The Insert Element (207) or Change (23) dialog.
DialogBase* new_insert_element_dialog(win::HWND owner, const char* title, int16_t command);
