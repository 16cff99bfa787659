// EntityDialogBase: the frame of the dialogs that define the active
// document's entities: list 1005 of the entities of one kind, buttons 1000
// "New", 1001 "Change" and 1002 "Delete" issuing the kind's entity
// commands, and fields 1006 "Name:" and 1007 "Comment:".  A subclass adds
// the fields of its kind, decides which entities it lists (addRow) and
// shows one (showEntity); the entity commands read its fields after
// validate.
//
// New and Change are enabled while the active document has rules and the
// Name field is not empty, Delete while the document has rules.
#pragma once

#include <cstdint>
#include <string>

#include "gui/toolkit/dialog_base.h"

class DocumentWindowLink;
class EntityTable;
class ListItem;
class SgmlDeclaration;

class EntityDialogBase : public DialogBase {
 public:
  static constexpr int32_t kNewId = 1000;
  static constexpr int32_t kChangeId = 1001;
  static constexpr int32_t kDeleteId = 1002;
  static constexpr int32_t kListId = 1005;
  static constexpr int32_t kNameId = 1006;
  static constexpr int32_t kCommentId = 1007;
  static constexpr uint16_t kNoEntity = 0xFFFF;

  EntityDialogBase(const char* title, win::HWND owner, int32_t id);

  // With a window: takes its entity table and its rules' SGML declaration;
  // without one: refills, selecting the name, when it has a table.
  void bindDocument(DocumentWindowLink* window, const char* name);
  const char* nameText();
  const char* commentText();
  // The selected row's name goes into the Name field and its comment into
  // the Comment field; answers its entity index (kNoEntity for none, both
  // fields then emptied).
  uint16_t selectedEntity();
  // Focuses the Name field with its text selected from the offset on (a
  // name refused there).
  void selectNameText(int offset);

  // ---- what a kind adds ----
  virtual void showEntity(uint16_t /*index*/) {}
  // Adds a row for the entity when the dialog lists it.
  virtual bool addRow(ListItem* /*list*/, uint16_t /*index*/, int /*row*/) { return false; }
  virtual bool validate() { return false; }
  virtual int contentKind() { return 0; }
  virtual const char* entityText() { return ""; }
  virtual const char* publicName() { return ""; }
  virtual const char* fileName() { return ""; }
  virtual const char* figureType() { return ""; }

  void update(int flag) override;
  void afterCommand(int32_t id, int32_t value, int32_t extra) override;

  EntityTable* entityTable() const { return table_; }

 protected:
  // List 1005 (the first width set from NAMELEN), the buttons in a column
  // right of it, the Name and Comment fields below it.
  void addCommonItems(const char* label, int rows, int columns, const int* widths, int16_t newCommand,
                      int16_t changeCommand, int16_t deleteCommand);
  void refill(const char* name);
  void enableButtons();
  ListItem* list() const { return list_; }

 private:
  EntityTable* table_ = nullptr;
  ListItem* list_ = nullptr;
  const SgmlDeclaration* declaration_ = nullptr;
  DocumentWindowLink* window_ = nullptr;
  bool shown_ = false;
  int listWidth_ = 0;
  std::string name_;
};
