/*
 * Keeps commands in a doubly linked list from oldest to newest, with current_ at the last one
 * done: it and everything older can be undone, everything newer can be redone. A null current_
 * means that nothing can be undone, though redo commands may remain. Adding, committing, undoing
 * and redoing go to the innermost open group, while clear works on its own list and then outward.
 * count_ includes the redo commands; undoCount stops at current_.
 */
#include "document/command/undo_history.h"

#include "document/command/command_context.h"
#include "document/command/command_group.h"
#include "document/command/edit_command.h"
#include "libnvlocal/catch_frame.h"

UndoHistory::UndoHistory(CommandContext* owner, int32_t limit, UndoHistory* enclosing)
    : owner_(owner), enclosing_(enclosing), limit_(limit) {}

UndoHistory::~UndoHistory() {
  if (UndoHistory* group = nested_) {
    // Detached first, because discardRedo below would otherwise be forwarded to the group.
    nested_ = nullptr;
    group->enclosing_ = nullptr;  // its own commands only
    delete group;
  }
  // Redo commands need their own pass, since clear releases only those up to current_.
  discardRedo(-1);
  clear();
}

UndoHistory* UndoHistory::innermost() {
  UndoHistory* h = this;
  while (h->nested_) h = h->nested_;
  return h;
}

int32_t UndoHistory::add(EditCommand* command) {
  UndoHistory* h = innermost();
  if (h != this) return h->add(command);
  // With the redo commands gone, newest_ equals current_, so the new command links directly after
  // the last one done.
  int32_t released = discardRedo(-1);
  command->newer_ = command->older_ = nullptr;
  command->linkBefore(newest_);
  newest_ = command;
  if (!oldest_) oldest_ = command;
  current_ = command;
  ++count_;
  bool changes = command->causesChange();  // the command may go just below
  // With a limit of 3, the fourth command releases the oldest. In a group, the undoable commands
  // of the enclosing histories are released first.
  if (count_ > limit_) {
    if (enclosing_) released += enclosing_->clear();
    released += commit(1);
  }
  if (changes && owner_) owner_->incrementChanges();
  return released;
}

// Needs a nonempty list and leaves current_ alone; discardRedo calls it only while the newest
// command is not the current one.
EditCommand* UndoHistory::takeNewest() {
  EditCommand* c = newest_;
  newest_ = c->older_;
  c->unlink();
  --count_;
  resetIfEmpty();
  return c;
}

EditCommand* UndoHistory::takeOldest() {
  EditCommand* c = oldest_;
  // Taking the current command leaves only redo commands, and redo then starts at the oldest.
  if (c == current_) current_ = nullptr;
  oldest_ = c->newer_;
  c->unlink();
  --count_;
  resetIfEmpty();
  return c;
}

void UndoHistory::resetIfEmpty() {
  if (count_ > 0 && oldest_ && newest_) return;
  newest_ = oldest_ = current_ = nullptr;
  count_ = 0;
}

void UndoHistory::resetTo(EditCommand* command) {
  if (command) {
    command->newer_ = command->older_ = nullptr;
  }
  newest_ = oldest_ = current_ = command;
  count_ = command ? 1 : 0;
}

int32_t UndoHistory::discardRedo(int32_t n) {
  UndoHistory* h = innermost();
  if (h != this) return h->discardRedo(n);
  int32_t released = 0;
  // A negative n means no limit. When current_ is null, the whole list is redoable and is
  // released.
  while ((n < 0 || released < n) && newest_ && newest_ != current_) {
    takeNewest()->release();
    ++released;
  }
  return released;
}

int32_t UndoHistory::commit(int32_t n) {
  UndoHistory* h = innermost();
  if (h != this) return h->commit(n);
  int32_t undo = undoCount();
  // Clamped so that redo commands are not taken: with two undoable and one redoable, commit(5)
  // releases two.
  if (n > undo) n = undo;
  for (int32_t i = 0; i < n; ++i) takeOldest()->release();
  return n > 0 ? n : 0;
}

int32_t UndoHistory::clear() {
  int32_t released = enclosing_ ? enclosing_->clear() : 0;
  // Counted once before the loop, because each takeOldest shortens the list.
  int32_t undo = undoCount();
  for (int32_t i = 0; i < undo; ++i) takeOldest()->release();
  return released + undo;
}

bool UndoHistory::step(EditCommand* command, bool redoing) {
  CommandContext* context = command->context();
  auto close = [&] {
    if (!context) return;
    context->endBusy();
    context->showBusy(false);
  };
  if (context) {
    context->showBusy(true);
    context->beginBusy();
  }
  // A failure closes the busy section and travels on; the command stays
  // where it was.
  if (!catch_frame([&] { redoing ? command->redo() : command->undo(); }, close)) return false;
  // Reached only after success, so a failed step leaves the owner's change count as it was.
  if (command->causesChange() && owner_) {
    if (redoing)
      owner_->incrementChanges();
    else
      owner_->decrementChanges();
  }
  close();
  return true;
}

int32_t UndoHistory::undo(int32_t n) {
  UndoHistory* h = innermost();
  if (h != this) return h->undo(n);
  int32_t steps = 0;
  for (; steps < n && current_; ++steps) {
    EditCommand* c = current_;
    if (!step(c, false)) break;
    current_ = c->older_;
  }
  return steps;
}

int32_t UndoHistory::redo(int32_t n) {
  UndoHistory* h = innermost();
  if (h != this) return h->redo(n);
  int32_t steps = 0;
  for (; steps < n; ++steps) {
    // With A, B, C done, undo(2) leaves A current and redo(1) picks B. After undoing all three
    // there is no current command, so A comes first.
    EditCommand* c = current_ ? current_->newer_ : oldest_;
    if (!c || !step(c, true)) break;
    current_ = c;
  }
  return steps;
}

// The links are followed toward newer commands from each end in turn, so the order of the
// arguments does not matter: A and C in A, B, C are 2 apart either way. Commands in separate lists
// give -1.
int32_t UndoHistory::distance(const EditCommand* a, const EditCommand* b) const {
  int32_t n = 0;
  for (const EditCommand* c = a; c; c = c->newer_, ++n)
    if (c == b) return n;
  n = 0;
  for (const EditCommand* c = b; c; c = c->newer_, ++n)
    if (c == a) return n;
  return -1;
}

void UndoHistory::setUndoLimit(int32_t limit) {
  UndoHistory* h = innermost();
  if (limit < 1) limit = 1;
  // Only undoable commands count here: five of them with a new limit of 3 commits two.
  int32_t excess = h->undoCount() - limit;
  if (excess > 0) h->commit(excess);
  h->limit_ = limit;
}

UndoHistory* UndoHistory::beginGroup(int32_t limit) {
  UndoHistory* h = innermost();
  h->nested_ = new UndoHistory(owner_, limit, h);
  return h->nested_;
}

UndoHistory* UndoHistory::endGroup(bool keep) {
  if (!nested_) return nullptr;
  UndoHistory* parent = this;
  while (parent->nested_->nested_) parent = parent->nested_;
  UndoHistory* group = parent->nested_;
  // Must come before the add below, which would otherwise be forwarded into the group being
  // closed.
  parent->nested_ = nullptr;
  // The caller receives the group with its enclosing link still set.
  if (keep) return group;
  group->enclosing_ = nullptr;  // deleting it must not reach past itself
  if (group->undoCount() == 0) {
    delete group;
    return nullptr;
  }
  auto* command = new CommandGroup(0, owner_, group);
  // Set before the add, which reads the flag to count a change on the owner.
  command->setCausesChange(true);
  parent->add(command);
  return nullptr;
}

int32_t UndoHistory::undoCount() const {
  if (!current_) return 0;
  // Starts at 1 for the current command itself: in A, B, C with B current, the walk passes A and
  // answers 2.
  int32_t n = 1;
  for (const EditCommand* c = oldest_; c && c != current_; c = c->newer_) ++n;
  return n;
}
