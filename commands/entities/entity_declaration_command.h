// The commands that declare, change and delete a document's entities,
// each one undo step.
//
// EntityDeclarationCommand: general entities of three families, text
// (internal, kinds 6 to 9), file (external, kinds 1 and 2) and figure
// (external data with a notation, kinds 3 to 5), for new-, change- and
// delete-{text,file,figure}-entity.  The fields come from the script or
// from the issuing entity dialog (EntityDialogBase).  Every check runs
// before anything changes; a failing one shows its alert lines (and a
// short status in the issuing dialog) and refuses with the silent cancel
// failure.
//
// Entries keep their index across undo and redo: a delete hides its
// entry and undo restores it; a new entry is declared, hidden by undo and
// restored by redo; a change (or a new definition over an entry from the
// rules' entity sets) first stashes the old definition into an anonymous
// entry, and undo and redo swap the two.  Release removes what can no
// longer come back: the stash, the hidden entry of a done delete, the
// entry of an undone new.
#pragma once

#include <cstdint>
#include <string>

#include "document/command/edit_command.h"

class DocView;
class EntityDialogBase;
class EntityTable;

class EntityDeclarationCommand : public EditCommand {
 public:
  enum class Family : uint8_t { Text, File, Figure };
  enum class Action : uint8_t { New, Change, Delete };

  EntityDeclarationCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;

  Family family() const { return family_; }
  Action action() const { return action_; }
  uint16_t entityIndex() const { return index_; }

  // Whether the kind belongs to the family.
  static bool kindFits(Family family, int kind);

 private:
  void readScript(CommandRequest& request);
  void readDialog(EntityDialogBase* dialog);
  void check();
  void checkNew();
  // Shows the lines as an error alert, the status in the dialog, refuses.
  void refuse(const std::string& first, const std::string& second, const std::string& status);
  // A question answered "Cancel" refuses, with the status in the dialog.
  void confirm(const std::string& line, const char* button, const char* status);
  void define();
  void refresh();

  DocView* view_;
  EntityDialogBase* dialog_ = nullptr;
  EntityTable* table_ = nullptr;
  Family family_ = Family::Text;
  Action action_ = Action::New;
  uint16_t index_ = 0xFFFF;
  uint16_t stash_ = 0xFFFF;
  int kind_ = 0;
  std::string name_, kindName_, publicName_, fileName_, notation_, comment_, text_;
};
