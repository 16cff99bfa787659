// CommandContext: what commands are sent to (a document, a dialog, the
// head of the command chain).
//
// The commands layer above turns requests into commands; this base holds
// only what the document layer needs of a context: its menu-needs-setup
// flag, and the change notices an undo history gives its owner when a
// change-causing command is added, undone or redone.  The notices do
// nothing here; a document counts them.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"

class CommandContext : public PersistentObject {
 public:
  ~CommandContext() override;

  void setMenuNeedsSetup(bool flag) { menuNeedsSetup_ = flag ? 1 : 0; }
  bool menuNeedsSetup() const { return menuNeedsSetup_ != 0; }

  virtual void incrementChanges() {}
  virtual void decrementChanges() {}

 protected:
  CommandContext() = default;
  CommandContext(const CommandContext& other) = default;

 private:
  uint8_t menuNeedsSetup_ = 0;
};
