/*
 * Supplies the default behaviour of a command context and keeps the program-wide chain that
 * requests travel along. Most of the overridable operations here decline or do nothing, so a
 * derived context replaces just those it needs. Disabled ids, busy nesting and the typing run
 * belong to each context, while chain_head is shared by all of them.
 */
#include "document/command/command_context.h"

#include <algorithm>

#include "document/command/command_shell_hooks.h"
#include "libnvlocal/app_fail.h"

namespace {
CommandContext* chain_head = nullptr;
}  // namespace

CommandContext::CommandContext(const CommandContext& other)
    : PersistentObject(other), menuNeedsSetup_(other.menuNeedsSetup_) {}

CommandContext::~CommandContext() {
  // A context that goes away leaves the chain rather than dangle in it.
  removeFromChain(this);
}

void CommandContext::reportFailure(CommandRequest&, AppFail* failure) {
  if (failure) failure->report(false);
}

EditCommand* CommandContext::commandForRequest(CommandRequest&) { return nullptr; }

bool CommandContext::preCommandHook(EditCommand*, CommandRequest&) { return true; }

void CommandContext::postCommandHook(EditCommand*, CommandRequest&) {}

void CommandContext::showBusy(bool) {}

void CommandContext::setupMenu() { menuNeedsSetup_ = 0; }

void CommandContext::setCommandDisabled(int16_t id, bool disabled) {
  forwardCommandDisabled(id, disabled);
  if (disabled)
    addDisabledId(id);
  else
    removeDisabledId(id);
}

void CommandContext::forwardCommandDisabled(int16_t id, bool disabled) {
  CommandContext* application = application_context();
  // Without the test against this, the application context would call itself here without end.
  if (application && application != this) application->forwardCommandDisabled(id, disabled);
}

void CommandContext::beginTyping() {}

bool CommandContext::typeCharacter(char, bool) { return false; }

void CommandContext::endTyping() {
  pendingTyping_ = nullptr;
  if (next_) next_->endTyping();
}

bool CommandContext::canBackspace() { return false; }

void CommandContext::beginBusy() { ++busy_; }

void CommandContext::endBusy() {
  // From a nesting of 2 the count drops to 1 and the section stays open. An unmatched call takes 0
  // to -1, which is set back to 0, and busyEnded still runs.
  if (--busy_ > 0) return;
  busy_ = 0;
  busyEnded();
}

void CommandContext::busyEnded() {}

void CommandContext::addDisabledId(int16_t id) {
  // Keeping ids unique lets removeDisabledId erase a single entry and be finished.
  if (isDisabledId(id)) return;
  disabled_.push_back(id);  // a failed growth leaves the list as it was
}

void CommandContext::removeDisabledId(int16_t id) {
  auto it = std::find(disabled_.begin(), disabled_.end(), id);
  if (it != disabled_.end()) disabled_.erase(it);
}

bool CommandContext::isDisabledId(int16_t id) const {
  return std::find(disabled_.begin(), disabled_.end(), id) != disabled_.end();
}

CommandContext* CommandContext::chainHead() { return chain_head; }

void CommandContext::setChainHead(CommandContext* head) { chain_head = head; }

void CommandContext::insertInChain(CommandContext* at, CommandContext* context) {
  // Linked in after itself, a context would end up as its own next_.
  if (!context || at == context) return;
  // Linked twice it would make the chain a loop.
  removeFromChain(context);
  if (!chain_head) {
    chain_head = context;
    return;
  }
  // Read after the removal, so the head may have changed: with A then B in the chain, a null `at`
  // and A as context give B then A.
  if (!at) at = chain_head;
  context->next_ = at->next_;
  at->next_ = context;
}

void CommandContext::removeFromChain(CommandContext* context) {
  if (!context || !chain_head) return;
  if (chain_head == context) {
    chain_head = context->next_;
    context->next_ = nullptr;
    return;
  }
  // Looks one link ahead because the predecessor has to be relinked. A context that is not found
  // keeps its next_.
  for (CommandContext* c = chain_head; c->next_; c = c->next_) {
    if (c->next_ != context) continue;
    c->next_ = context->next_;
    context->next_ = nullptr;
    return;
  }
}
