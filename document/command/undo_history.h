// UndoHistory: the list of undoable commands of one document.
//
// Commands are EditCommands linked through their newer and older links,
// oldest to newest.  Invariants: oldest up to current are done (or
// redone), the commands after current up to newest are undone (redoable);
// an empty list has the three pointers null and count 0; after add returns
// the count does not exceed the limit (a limit of 0 keeps no command).
// Commands leave the list only through their release operation.
//
// A history may have an open nested history (a command group being
// collected); every operation but the counts works on the innermost open
// one.  Closing a group either hands its history to the caller (a command
// that keeps it) or turns a history holding done commands into one
// CommandGroup step of the enclosing history.  A group that overflows its
// limit clears every done command of its enclosing histories first: from
// then on nothing older than the group can be undone.
//
// Each undo or redo step runs inside the busy section of the command's
// context; the owner is told of every change-causing command added,
// undone or redone.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"

class CommandContext;
class EditCommand;

class UndoHistory : public ScriptObj {
 public:
  UndoHistory(CommandContext* owner, int32_t limit, UndoHistory* enclosing = nullptr);
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;
  // Closes open groups (their commands released), then releases the undone
  // commands and every done one (enclosing histories first).
  ~UndoHistory() override;

  // Adds a done command; answers how many commands were released.
  int32_t add(EditCommand* command);
  // Releases up to n undone commands, newest first (-1: all).
  int32_t discardRedo(int32_t n);
  // Releases the n oldest done commands (at most the undo count).
  int32_t commit(int32_t n);
  // Releases every done command of the enclosing histories, then of this.
  int32_t clear();
  // Undoes up to n done commands, newest first; redoes up to n undone
  // ones, oldest first.  Both work on the innermost open history and answer
  // the steps taken.  A step whose command fails leaves it where it was.
  int32_t undo(int32_t n);
  int32_t redo(int32_t n);
  // Links from a to b along the newer links, tried both ways; -1 when b
  // cannot be reached from a.
  int32_t distance(const EditCommand* a, const EditCommand* b) const;
  // Makes the command (or nothing) the whole list; releases nothing.
  void resetTo(EditCommand* command);

  int32_t undoLimit() const { return limit_; }
  // A limit below 1 becomes 1; excess done commands are committed; stored
  // on the innermost open history.
  void setUndoLimit(int32_t limit);

  // Opens a nested history in the innermost open one and answers it.
  UndoHistory* beginGroup(int32_t limit);
  // Closes the innermost nested history (nothing when none is open).  With
  // keep it is handed over as it is; otherwise a history without done
  // commands is deleted and one with done commands becomes a CommandGroup
  // (number 0, the owner as its context, causing change) added to the
  // enclosing history.  Answers the kept history, else null.
  UndoHistory* endGroup(bool keep);

  // Counts of this history itself (not the nested one).
  int32_t undoCount() const;
  int32_t redoCount() const { return count_ - undoCount(); }
  int32_t canUndo() const { return undoCount(); }
  bool isGrouping() const { return nested_ != nullptr; }
  int32_t count() const { return count_; }
  EditCommand* newest() const { return newest_; }
  EditCommand* oldest() const { return oldest_; }
  EditCommand* current() const { return current_; }
  CommandContext* owner() const { return owner_; }
  UndoHistory* enclosing() const { return enclosing_; }
  void setEnclosing(UndoHistory* history) { enclosing_ = history; }
  UndoHistory* nested() const { return nested_; }
  // The innermost open history (this one when no group is open).
  UndoHistory* innermost();

 private:
  EditCommand* takeNewest();
  EditCommand* takeOldest();
  void resetIfEmpty();
  // One undo or redo step inside the command's busy section; false when
  // it failed (the failure is pending).
  bool step(EditCommand* command, bool redoing);

  CommandContext* owner_;
  UndoHistory* enclosing_;
  UndoHistory* nested_ = nullptr;
  EditCommand* newest_ = nullptr;
  EditCommand* oldest_ = nullptr;
  EditCommand* current_ = nullptr;
  int32_t count_ = 0;
  int32_t limit_;
};
