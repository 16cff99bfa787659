// InsertEntityDialog: "Insert Entity" (registry dialog 12, modeless).
// List 100 shows the entities the active document may reference (name,
// nine-character type label, value) for the scope chosen in choice 101:
// "Local & Active" (value 0: the document's own entities and those of
// every entity set of its rules) or one entity set of the rules.  Button
// 102 "Insert" issues insert-entity (212) with the selected name; a double
// click on a row does the same.
//
// The dialog keeps a DeclarationRefList of the listed entities, bound to
// the document's entity table; the list holds exactly the entities of the
// current scope, so a change of scope empties it first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/toolkit/dialog_base.h"
#include "sgml/decl_ref.h"

class DeclarationRefList;
class DocumentWindowLink;
class EntityTable;

class InsertEntityDialog : public DialogBase {
 public:
  static constexpr int32_t kListId = 100;
  static constexpr int32_t kSetChoiceId = 101;
  static constexpr int32_t kInsertId = 102;

  explicit InsertEntityDialog(win::HWND owner);
  ~InsertEntityDialog() override;

  // The selected row's entity within the current scope; cleared when no
  // row is selected.
  void selectedReference(DeclRef& out);
  // The name behind selectedReference; empty when it is not set.
  std::string selectedEntityName();
  // The document's entities changed: refill at the next update when
  // "Local & Active" is shown.
  void markChanged();
  // With "Local & Active" chosen: empties the list's scope and, unless
  // keep is set, lists "Local & Active" again.
  void refreshLocal(bool keep);
  const DeclRef& currentScope() const { return scope_; }

  void update(int flag) override;
  // The listed entities' uses go back to the window's table while it
  // exists.
  void windowDocumentGoing(DocumentWindowLink* window) override;
  bool canClose(int32_t id, int32_t value, int32_t extra) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

 private:
  void fill(DocumentWindowLink* window);
  void showScope(const DeclRef& scope);
  void clearScope();
  static DeclRef local_and_active();

  EntityTable* table_ = nullptr;
  std::unique_ptr<DeclarationRefList> refs_;
  DeclRef scope_;
  bool changed_ = false;
  bool filled_ = false;
};
