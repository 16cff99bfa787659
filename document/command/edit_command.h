// EditCommand: the base of every command object.
//
// A context makes a command from a request (command_dispatch.h); the
// command reads its arguments, does its work, and, when undoable, goes to
// the undo history of the context's parent, where it moves between done,
// undone and redone until it is released.  While a macro is recorded, doing
// it appends its script form and undoing or redoing it appends
// "(undo 1)" or "(redo 1)".
//
// States: 0 not done, 1 done, 2 undone, 3 redone, 4 released but kept
// (commands whose creator keeps them: delete-on-release off).
//
// Ownership: the owned object (a node, a fragment) is deleted with the
// command, except when the command is released while done or redone: the
// object then belongs to the document.  In a history the command is linked
// to its newer and older neighbours; it leaves a history only through
// release.
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/script_obj.h"

class CommandContext;
class CommandRequest;

enum class CommandState : int32_t { NotDone = 0, Done = 1, Undone = 2, Redone = 3, Released = 4 };

class EditCommand : public ObjectBase {
 public:
  EditCommand() = default;
  EditCommand(int16_t number, CommandContext* context) : context_(context), number_(number) {}
  EditCommand(const EditCommand&) = delete;
  EditCommand& operator=(const EditCommand&) = delete;
  // Deletes the owned object.
  ~EditCommand() override;

  // A script request's cursor must be used up (MOREARGS otherwise).
  virtual void readArguments(CommandRequest& request);
  // "(name)".
  virtual std::string makeMacroString();
  // Each marks the state and tells the macro recorder.
  virtual void doIt();
  virtual void undo();
  virtual void redo();
  // Deletes the command (delete on release), forgetting the owned object
  // when done or redone; otherwise marks it released and keeps it.
  virtual void release();
  virtual bool needsBusy() { return true; }
  virtual const char* commandName();

  // Links this command as the next newer one after `other`; unlink takes
  // it out, joining its neighbours.
  void linkBefore(EditCommand* other);
  void unlink();
  EditCommand* newer() const { return newer_; }
  EditCommand* older() const { return older_; }

  CommandContext* context() const { return context_; }
  void setContext(CommandContext* context) { context_ = context; }
  int16_t commandNumber() const { return number_; }
  void setCommandNumber(int16_t number) { number_ = number; }
  CommandState state() const { return state_; }
  bool isDoneOrRedone() const { return state_ == CommandState::Done || state_ == CommandState::Redone; }
  bool causesChange() const { return causesChange_; }
  bool isUndoable() const { return undoable_; }
  bool deletesOnRelease() const { return deleteOnRelease_; }
  bool endsTyping() const { return endsTyping_; }
  void setCausesChange(bool on) { causesChange_ = on; }
  void setUndoable(bool on) { undoable_ = on; }
  void setDeleteOnRelease(bool on) { deleteOnRelease_ = on; }
  void setEndsTyping(bool on) { endsTyping_ = on; }

  ObjectBase* ownedObject() const { return owned_; }
  // Takes the object (deleting a previous different one).
  void setOwnedObject(ObjectBase* object);

 protected:
  void setState(CommandState state) { state_ = state; }

 private:
  friend class UndoHistory;

  CommandContext* context_ = nullptr;
  ObjectBase* owned_ = nullptr;
  int16_t number_ = 0;
  CommandState state_ = CommandState::NotDone;
  bool causesChange_ = false;
  bool undoable_ = false;
  bool deleteOnRelease_ = true;
  bool endsTyping_ = true;
  EditCommand* newer_ = nullptr;
  EditCommand* older_ = nullptr;
};
