// CommandContext: a command target of the command chain (the dispatcher
// context at the head, the active document window, the application).
//
// A context turns requests into commands (commandForRequest), brackets
// them with its hooks and busy sections, and keeps the typing run that is
// still collecting characters.  The chain is singly linked through `next`
// from a program-wide head: the dispatcher context, then the active
// document window (linked in right after the head while it is active),
// then the application.  A context's `parent` is the context whose undo
// history receives the undoable commands it makes (a document is its own
// parent); without a parent commands are released after they ran.
//
// Invariants: busy nesting never goes below 0; the disabled ids hold no
// duplicates; the pending typing command, when set, is a command that
// still lives (in the parent's history, or running).
#pragma once

#include <cstdint>
#include <vector>

#include "libnvlocal/persistent_object.h"

class AppFail;
class CommandRequest;
class EditCommand;
class UndoHistory;

class CommandContext : public PersistentObject {
 public:
  explicit CommandContext(CommandContext* next = nullptr, CommandContext* parent = nullptr)
      : next_(next), parent_(parent) {}
  ~CommandContext() override;

  // ---- the operations a context may replace ----
  // Asks the failure to report itself.
  virtual void reportFailure(CommandRequest& request, AppFail* failure);
  // A command, the handled marker (handled_command()), or null to pass the
  // request on.
  virtual EditCommand* commandForRequest(CommandRequest& request);
  // False refuses the command (silently).
  virtual bool preCommandHook(EditCommand* command, CommandRequest& request);
  virtual void postCommandHook(EditCommand* command, CommandRequest& request);
  virtual void showBusy(bool on);
  // Clears the menu-needs-setup flag.
  virtual void setupMenu();
  virtual bool menuNeedsSetup() const { return menuNeedsSetup_ != 0; }
  // Forwards, then adds (disabled) or removes the id.
  virtual void setCommandDisabled(int16_t id, bool disabled);
  // Passes the state to the application context; the forwarding ends
  // there (the application does not pass it on to itself).
  virtual void forwardCommandDisabled(int16_t id, bool disabled);
  virtual void beginTyping();
  // False: the character is not taken.
  virtual bool typeCharacter(char character, bool control);
  // Forgets the pending typing command and ends typing along the chain.
  virtual void endTyping();
  virtual bool canBackspace();
  virtual void beginBusy();
  // At 0 or below the nesting stays 0 and busyEnded runs.
  virtual void endBusy();
  virtual void busyEnded();

  // A document tells of changes its history counts; nothing here.
  virtual void incrementChanges() {}
  virtual void decrementChanges() {}
  // The undo history of a context that keeps one (a document); null here.
  virtual UndoHistory* undoHistory() { return nullptr; }

  void setMenuNeedsSetup(bool flag) { menuNeedsSetup_ = flag ? 1 : 0; }
  void clearMenuNeedsSetup() { menuNeedsSetup_ = 0; }
  void addDisabledId(int16_t id);
  void removeDisabledId(int16_t id);
  bool isDisabledId(int16_t id) const;
  const std::vector<int16_t>& disabledIds() const { return disabled_; }

  EditCommand* pendingTyping() const { return pendingTyping_; }
  void setPendingTyping(EditCommand* command) { pendingTyping_ = command; }
  CommandContext* next() const { return next_; }
  void setNext(CommandContext* next) { next_ = next; }
  CommandContext* parent() const { return parent_; }
  void setParent(CommandContext* parent) { parent_ = parent; }
  int16_t busyNesting() const { return busy_; }

  // ---- the chain ----
  // The program-wide head (null when the chain is empty).
  static CommandContext* chainHead();
  static void setChainHead(CommandContext* head);
  // Inserts `context` right after `at` (the head or any context; null: the
  // head), taking it out of the chain first; into an empty chain it
  // becomes the head.
  static void insertInChain(CommandContext* at, CommandContext* context);
  // Unlinks the context from the program-wide chain, moving the head when
  // the head itself goes.
  static void removeFromChain(CommandContext* context);

 protected:
  // A copy starts outside any chain, without typing run, busy section or
  // disabled ids; it keeps the menu flag.
  CommandContext(const CommandContext& other);

 private:
  EditCommand* pendingTyping_ = nullptr;
  CommandContext* next_ = nullptr;
  CommandContext* parent_ = nullptr;
  int16_t busy_ = 0;
  uint8_t menuNeedsSetup_ = 0;
  std::vector<int16_t> disabled_;
};
