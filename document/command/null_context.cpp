/*
 * Offers a request to the newest handler first, then to the rest of the context chain, and ends in
 * a handled marker or a cancel failure. Handlers form a singly linked chain whose head is either a
 * dispatcher's own field or the pending list, and the static functions pick the head. A chain is
 * registered as a collector root only while the interpreter runs, so registration is tried again
 * whenever a handler is added.
 */
#include "document/command/null_context.h"

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cell.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"

namespace {

NullContext* program_context = nullptr;
CommandContext* pending_list = nullptr;
bool pending_root_registered = false;

void mark_chain(CommandContext* first) {
  for (CommandContext* h = first; h; h = h->next()) h->markMe();
}

void mark_dispatcher(int phase, Cell* root) {
  if (phase == 0 && root->d.v) static_cast<NullContext*>(root->d.v)->markMe();
}

// Reads the list variable at each marking, so one registration covers every later change of the
// list, including its becoming empty.
void mark_pending(int phase, Cell*) {
  if (phase == 0) mark_chain(pending_list);
}

bool interpreter_running() { return interp_state == InterpState::Ready; }

void register_pending_root() {
  if (pending_root_registered || !interpreter_running()) return;
  reg_this_root(mark_pending, &pending_list);
  pending_root_registered = true;
}

// Takes the handler out of the chain starting at `first`.
void unlink_handler(CommandContext*& first, CommandContext* handler) {
  if (!handler) return;
  if (first == handler) {
    first = handler->next();
    // Clearing the link lets the handler be pushed elsewhere without dragging its old tail along.
    // A handler that is not found keeps its link untouched.
    handler->setNext(nullptr);
    return;
  }
  for (CommandContext* h = first; h; h = h->next()) {
    if (h->next() != handler) continue;
    h->setNext(handler->next());
    handler->setNext(nullptr);
    return;
  }
}

// Lowers the script-request depth again however the nested dispatch ends.
class ScriptRequestDepth {
 public:
  explicit ScriptRequestDepth(bool raise) : raised_(raise) {
    if (raised_) raise_script_request_depth();
  }
  ~ScriptRequestDepth() {
    if (raised_) lower_script_request_depth();
  }
  ScriptRequestDepth(const ScriptRequestDepth&) = delete;
  ScriptRequestDepth& operator=(const ScriptRequestDepth&) = delete;

 private:
  bool raised_;
};

}  // namespace

NullContext::NullContext(CommandContext* next) : CommandContext(next, nullptr) {
  // Taking over the list and emptying it keeps a handler from standing in two chains.
  handlers_ = pending_list;
  pending_list = nullptr;
  if (!program_context) program_context = this;
  if (handlers_) registerRoot();
}

NullContext::~NullContext() {
  if (rootRegistered_ && interpreter_running()) unreg_this_root(this);
  if (program_context == this) program_context = nullptr;
}

void NullContext::registerRoot() {
  if (rootRegistered_ || !interpreter_running()) return;
  reg_this_root(mark_dispatcher, this);
  rootRegistered_ = true;
}

void NullContext::markMe() { mark_chain(handlers_); }

EditCommand* NullContext::commandForRequest(CommandRequest& request) {
  for (CommandContext* h = handlers_; h; h = h->next())
    if (EditCommand* command = h->commandForRequest(request)) return command;
  bool handled = false;
  {
    // Covers the nested dispatch only: the handlers above are asked at the unchanged depth. The
    // inner block lowers it again before the outcome is settled.
    ScriptRequestDepth depth(request.hasArgCursor());
    handled = next() && dispatch_command(next(), request);
  }
  if (handled) return handled_command();
  raise_failure(&cancel_failure());
  return nullptr;
}

void NullContext::setupMenu() {
  // The chain has no back links, so each pass walks from the front to the handler just before
  // `done`. For A, B, C the passes set up C, then B, then A; an empty chain skips the loop because
  // both pointers are null.
  CommandContext* done = nullptr;
  while (done != handlers_) {
    CommandContext* last = handlers_;
    while (last->next() != done) last = last->next();
    last->setupMenu();
    done = last;
  }
  CommandContext::setupMenu();
}

bool NullContext::menuNeedsSetup() const {
  for (CommandContext* h = handlers_; h; h = h->next())
    if (h->menuNeedsSetup()) return true;
  return CommandContext::menuNeedsSetup();
}

CommandContext* NullContext::addHandler(CommandContext* handler, NullContext* dispatcher) {
  if (!dispatcher) dispatcher = program_context;
  // A reference to the chosen head, so that unlinking and pushing update the dispatcher's field or
  // the pending list itself.
  CommandContext*& first = dispatcher ? dispatcher->handlers_ : pending_list;
  unlink_handler(first, handler);
  // Read after the unlinking: adding A again to the chain A, B answers B. A null handler changes
  // nothing and just answers the first one.
  CommandContext* previous = first;
  if (!handler) return previous;
  handler->setNext(first);
  first = handler;
  if (dispatcher)
    dispatcher->registerRoot();
  else
    register_pending_root();
  return previous;
}

void NullContext::removeHandler(CommandContext* handler, NullContext* dispatcher) {
  if (!dispatcher) dispatcher = program_context;
  unlink_handler(dispatcher ? dispatcher->handlers_ : pending_list, handler);
}

NullContext* NullContext::programContext() { return program_context; }

CommandContext* NullContext::pendingHandlers() { return pending_list; }
