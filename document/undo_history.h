// UndoHistory: the list of undoable commands of one context.
//
// Commands are UndoableCommands linked through their newer and older
// links, oldest to newest.  Invariants: oldest up to current are done,
// the commands after current up to newest are undone (redoable); an empty
// list has the three pointers null and count 0; count never exceeds the
// limit after add returns (a limit of 0 keeps no command at all).
// Commands leave the list only through their release operation.
//
// A history may have an open nested history (a command group being
// collected); add, commit, discardRedo and setUndoLimit work on the
// innermost open one.  The commands layer turns a closed group into one
// command of its own.
#pragma once

#include <cstdint>

class CommandContext;

class UndoableCommand {
 public:
  virtual ~UndoableCommand();
  virtual void undo() = 0;
  virtual void redo() = 0;
  // Gives the command up: the history no longer holds it.
  virtual void release() = 0;
  virtual bool causesChange() const = 0;

  UndoableCommand* newer() const { return newer_; }
  UndoableCommand* older() const { return older_; }

 private:
  friend class UndoHistory;
  UndoableCommand* newer_ = nullptr;
  UndoableCommand* older_ = nullptr;
};

class UndoHistory {
 public:
  UndoHistory(CommandContext* owner, int32_t limit, UndoHistory* enclosing = nullptr);
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;
  // Releases the undone commands, then every done one (enclosing first).
  ~UndoHistory();

  // Adds a done command; answers how many commands were released.
  int32_t add(UndoableCommand* command);
  // Releases up to n undone commands, newest first (-1: all).
  int32_t discardRedo(int32_t n);
  // Releases the n oldest done commands (at most the undo count).
  int32_t commit(int32_t n);
  // Releases every done command of the enclosing histories, then of this.
  int32_t clear();
  // Undoes up to n done commands (innermost open history), newest first;
  // redoes up to n undone ones of this history, oldest first.  Each answers
  // the steps taken and tells the owner of changes undone or redone.
  int32_t undo(int32_t n);
  int32_t redo(int32_t n);
  // Links from a to b along the newer links, tried both ways; -1 when b
  // cannot be reached from a.
  int32_t distance(const UndoableCommand* a, const UndoableCommand* b) const;

  int32_t undoLimit() const { return limit_; }
  // A limit below 1 becomes 1; excess done commands are committed.
  void setUndoLimit(int32_t limit);

  // Opens a nested history in the innermost open one and answers it.
  UndoHistory* beginGroup(int32_t limit);
  // Unlinks the innermost nested history and hands it over (null when none
  // is open).
  UndoHistory* takeGroup();

  // Counts of this history itself (not the nested one).
  int32_t undoCount() const;
  int32_t redoCount() const { return count_ - undoCount(); }
  bool canUndo() const { return undoCount() > 0; }
  bool isGrouping() const { return nested_ != nullptr; }
  int32_t count() const { return count_; }
  UndoableCommand* newest() const { return newest_; }
  UndoableCommand* oldest() const { return oldest_; }
  UndoableCommand* current() const { return current_; }
  CommandContext* owner() const { return owner_; }
  UndoHistory* enclosing() const { return enclosing_; }
  void setEnclosing(UndoHistory* history) { enclosing_ = history; }

 private:
  UndoHistory* innermost();
  UndoableCommand* takeNewest();
  UndoableCommand* takeOldest();
  void resetIfEmpty();

  CommandContext* owner_;
  UndoHistory* enclosing_;
  UndoHistory* nested_ = nullptr;
  UndoableCommand* newest_ = nullptr;
  UndoableCommand* oldest_ = nullptr;
  UndoableCommand* current_ = nullptr;
  int32_t count_ = 0;
  int32_t limit_;
};
