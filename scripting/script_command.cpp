/*
 * Makes whatever a script does in its do-it method into one undoable command. The native object
 * and its script twin work as a pair: construct makes the native side, doIt and replay send
 * messages to the twin, and the method table supplies the default answers. Commands issued during
 * do-it are gathered in a group on the view, and that group becomes this command's history. Undo
 * and redo replay the history between a hook before and a hook after. A do-it that fails is rolled
 * back and reaches the caller as a cancel.
 */
#include "scripting/script_command.h"

#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "views/docwindow/doc_view.h"

namespace {

// A script command's group may hold this many commands.
constexpr int32_t kGroupLimit = 10000;

Cell* message(const char* name) { return intern(name); }

}  // namespace

ScriptCommand::ScriptCommand(int16_t number, DocView* view) : CommandGroup(number, view, nullptr), view_(view), window_(view) {
  // The root is keyed by the ScriptObj pointer. The destructor has to unregister with the same
  // cast, because a base class address can differ from that of the whole object.
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptCommand::~ScriptCommand() {
  // The root goes first, so the collector no longer reaches this object while its twin is being
  // destroyed.
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

// The three must change together: view_ is the plain pointer used for work, window_ tells whether
// that window still exists, and the context is what the base class holds.
void ScriptCommand::setView(DocView* view) {
  view_ = view;
  window_.keep(view);
  setContext(view);
}

const char* ScriptCommand::describe() { return command_symbol_table().commandName(commandNumber()); }

std::string ScriptCommand::makeMacroString() {
  // A string from the script wins; any other answer falls back to the built-in text. The length is
  // passed explicitly, so the bytes need not end at the first zero.
  Cell* answer = send(message("make-macro-string"), Pnil);
  if (answer && is_string_like(answer))
    return std::string(string_bytes(answer), static_cast<size_t>(string_length(answer)));
  return EditCommand::makeMacroString();
}

ScriptCommand::Selection ScriptCommand::currentSelection() const {
  Selection selection;
  if (!view_) return selection;
  // The node is kept as an address, not a pointer, and is looked up again from the root when the
  // selection is restored.
  if (DocNode* node = view_->selectionNode()) selection.node = NodeAddress(node);
  selection.start = view_->selectionStart();
  selection.end = view_->selectionEnd();
  return selection;
}

void ScriptCommand::restoreSelection(const Selection& selection) {
  if (!view_ || !view_->document()) return;
  DocNode* root = view_->document()->root();
  // If the address no longer leads to a node, the selection is left as it is.
  if (DocNode* node = selection.node.resolve(root)) view_->setSelectionAt(node, selection.start, selection.end);
}

void ScriptCommand::undoMembers() {
  // Keeps the rollback itself out of a macro being recorded.
  MacroRecordingSuspended quiet;
  UndoHistory* members = history();
  if (!members) return;
  // Goes from the newest member to the oldest, since later edits may rest on earlier ones. With A,
  // B and C run in that order and C already undone, B is undone and then A.
  for (EditCommand* c = members->current(); c; c = c->older())
    if (c->isDoneOrRedone()) c->undo();
}

void ScriptCommand::doIt() {
  if (view_ && !window_.live()) {
    // A script may keep a command made for a window that has closed since:
    // refused, as a failing do-it is.
    view_ = nullptr;
    setContext(nullptr);
    sendNoRaise(message("command-failed-hook"), Pnil);
    raise_failure(&cancel_failure());
    return;
  }
  if (view_) {
    // Opens the group that endCommandGroup closes below. The change count and the selection are
    // noted before the script runs, because the rollback and the change accounting both compare
    // with or return to this point.
    view_->beginCommandGroup(kGroupLimit);
    changesBefore_ = view_->changeCount();
    before_ = currentSelection();
    view_->holdRedraw();
  }
  bool failed = false;
  {
    MacroRecordingSuspended quiet;  // what the script does is this one command
    catch_frame(
        [&] {
          // Only an answer of Pfalse counts as a refusal; other values mean success. A refusal is
          // raised as a failure so that it takes the same path as an error inside the script.
          if (send(message("do-it"), Pnil) == Pfalse) raise_failure(&cancel_failure());
        },
        [&] {
          failed = true;
          // The original failure is taken off and reported here. The caller gets a cancel failure
          // instead, raised after the rollback.
          AppFail* failure = detach_pending_failure();
          if (failure) failure->report(false);
        });
  }
  // Closes the group on success and on failure alike. It must come before the rollback, which
  // finds the members through this history.
  if (view_) setHistory(view_->endCommandGroup(true));
  if (failed) {
    undoMembers();
    // Leaves the command as not done, so its setters accept calls again.
    setState(CommandState::NotDone);
    if (view_) {
      view_->releaseRedraw(false);
      restoreSelection(before_);
      view_->redisplay();
    }
    sendNoRaise(message("command-failed-hook"), Pnil);
    raise_failure(&cancel_failure());
    return;
  }
  EditCommand::doIt();
  // Without a view no redraw was held and no changes were counted, so nothing is left to settle.
  if (!view_) return;
  view_->releaseRedraw(false);
  view_->redisplay();
  after_ = currentSelection();
  // The whole script command is one change of the document, counted when
  // the history takes it.
  if (causesChange() || view_->changeCount() > changesBefore_) {
    // If the count was 5 before and the script's edits raised it to 8, it returns to 5 here, and
    // the flag lets the history add one change for the whole command. Without the reset the edits
    // would be counted twice.
    view_->setChangeCount(changesBefore_);
    setCausesChange(true);
  }
}

// Shared by undo and redo: undo ends with the selection from before the command, redo with the one
// from after it. A failure in the first hook skips the replay itself, and a failure in the replay
// skips the last hook.
void ScriptCommand::replay(bool redoing) {
  if (view_) view_->holdRedraw();
  suspend_command_dispatch();
  AppFail* failed = nullptr;
  // Failures are caught so that dispatch is resumed and redraw released on each path; the failure
  // is raised again at the end.
  catch_frame(
      [&] {
        send(message(redoing ? "pre-redo-hook" : "pre-undo-hook"), Pnil);
        if (redoing)
          CommandGroup::redo();
        else
          CommandGroup::undo();
        restoreSelection(redoing ? after_ : before_);
        send(message(redoing ? "post-redo-hook" : "post-undo-hook"), Pnil);
      },
      [&] { failed = detach_pending_failure(); });
  resume_command_dispatch();
  if (view_) {
    view_->releaseRedraw(false);
    view_->redisplay();
  }
  if (failed) raise_failure(failed);
}

void ScriptCommand::undo() { replay(false); }
void ScriptCommand::redo() { replay(true); }

void ScriptCommand::release() {
  before_ = Selection();
  after_ = Selection();
  // Sent while the group still has its members, before the base class releases them.
  sendNoRaise(message("commit"), Pnil);
  CommandGroup::release();
}

// ---- the class `command` ----

namespace {

constexpr const char* kAfterDone = "This method cannot be called after the command has been done.";

// The pointer must be the ScriptCommand pointer that construct returned, with no cast to a base
// class in between.
ScriptCommand& command_of(void* object) { return *static_cast<ScriptCommand*>(object); }

// The document window of a document instance; null when the value is none.
DocView* view_of_instance(Cell* value) {
  // The first class that matches decides. The native pointer is read as a ScriptObj before the
  // dynamic cast, which gives null if the object is not a document window.
  for (const char* name : {"kw-document", "text-document"})
    if (void* native = native_object_of_instance(value, name))
      return dynamic_cast<DocView*>(static_cast<ScriptObj*>(native));
  return nullptr;
}

// Takes a command request and an optional document. Without a document the active one is used, and
// the command has no view if there is none or it is not a document window.
Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor("command:constructor", args);
  auto* request = static_cast<ScriptCommandRequest*>(cursor.getObject("command-request"));
  if (failure_pending() || !request) return BAD;
  DocView* view = nullptr;
  if (!cursor.atEnd()) {
    Cell* document = cursor.next();
    view = view_of_instance(document);
    if (!view) return raise_script_error("WANTCLASS", "psi", "command:constructor", document);
  } else {
    view = dynamic_cast<DocView*>(active_document());
  }
  cursor.finish();
  // Checked before the command is made, so bad or surplus arguments leave no native object behind.
  if (failure_pending()) return BAD;
  auto* command = new ScriptCommand(request->commandNumber(), view);
  // Links the native object to its instance, the twin that later messages go to.
  command->setMe(static_cast<Cell*>(instance));
  // The native pointer travels back in the type of a cell but is not one.
  return reinterpret_cast<Cell*>(command);
}

// The setters work only before the command ran.
bool refused_after_done(ScriptCommand& command) { return command.state() != CommandState::NotDone; }

// The default do-it changes nothing and succeeds, since doIt treats only Pfalse as a refusal.
Cell* m_do_it(void*, Cell*) { return Ptrue; }
// One empty body serves the hooks and commit, so doIt, replay and release can send them to a class
// that defines none.
Cell* m_hook(void*, Cell*) { return Punspec; }

Cell* m_make_macro_string(void* object, Cell*) {
  // The call is qualified on purpose: ScriptCommand's own version sends make-macro-string, which
  // would lead back here without end.
  return make_cstring(command_of(object).EditCommand::makeMacroString().c_str());
}

Cell* m_get_document(void* object, Cell*) {
  DocView* view = command_of(object).liveView();
  if (!view) return Punspec;
  Cell* twin = view->getMe();
  // The twin is returned only if it is an instance that leads back to this same view; otherwise
  // the answer is unspecified, as it is without a live view.
  return twin && is_instance(twin) && view_of_instance(twin) == view ? twin : Punspec;
}

Cell* m_set_document(void* object, Cell* args) {
  ScriptCommand& command = command_of(object);
  if (refused_after_done(command)) return raise_script_primitive_error("command::set-document", kAfterDone);
  DocView* view = view_of_instance(car(args));
  if (!view) return raise_script_error("WANTCLASS", "psi", "command::set-document", car(args));
  command.setView(view);
  return Punspec;
}

Cell* m_set_causes_change(void* object, Cell* args) {
  ScriptCommand& command = command_of(object);
  if (refused_after_done(command)) return raise_script_primitive_error("command::set-causes-change", kAfterDone);
  // Any value except Pfalse turns the flag on.
  command.setCausesChange(car(args) != Pfalse);
  return Punspec;
}

Cell* m_causes_change(void* object, Cell*) { return script_class::boolean(command_of(object).causesChange()); }

Cell* m_set_command_request_symbol(void* object, Cell* args) {
  ScriptCommand& command = command_of(object);
  if (refused_after_done(command))
    return raise_script_primitive_error("command::set-command-request-symbol", kAfterDone);
  ArgCursor cursor("command:set-command-request-symbol", args);
  Cell* symbol = cursor.getSymbol();
  if (failure_pending()) return BAD;
  // The request is stored as a number, and the getter below turns it back into a symbol through
  // the same table.
  command.setCommandNumber(command_symbol_table().numberOf(symbol));
  return Punspec;
}

Cell* m_get_command_request_symbol(void* object, Cell*) {
  return command_symbol_table().symbolOf(command_of(object).commandNumber());
}

Cell* m_get_command_state(void* object, Cell*) {
  switch (command_of(object).state()) {
    case CommandState::NotDone: return intern("notdone");
    case CommandState::Done: return intern("done");
    case CommandState::Undone: return intern("undone");
    case CommandState::Redone: return intern("redone");
    // A released command has no name of its own and falls through to "unknown".
    case CommandState::Released: break;
  }
  return intern("unknown");
}

Cell* m_set_needs_busy(void* object, Cell* args) {
  ScriptCommand& command = command_of(object);
  if (refused_after_done(command)) return raise_script_primitive_error("command::set-needs-busy", kAfterDone);
  command.setNeedsBusy(car(args) != Pfalse);
  return Punspec;
}

Cell* m_needs_busy(void* object, Cell*) { return script_class::boolean(command_of(object).needsBusy()); }

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"do-it", 0, 0, m_do_it, nullptr},
    {"pre-undo-hook", 0, 0, m_hook, nullptr},
    {"post-undo-hook", 0, 0, m_hook, nullptr},
    {"pre-redo-hook", 0, 0, m_hook, nullptr},
    {"post-redo-hook", 0, 0, m_hook, nullptr},
    {"command-failed-hook", 0, 0, m_hook, nullptr},
    {"commit", 0, 0, m_hook, nullptr},
    {"make-macro-string", 0, 0, m_make_macro_string, nullptr},
    {"get-document", 0, 0, m_get_document, nullptr},
    {"set-document", 1, 0, m_set_document, nullptr},
    {"set-causes-change", 1, 0, m_set_causes_change, nullptr},
    {"causes-change?", 0, 0, m_causes_change, nullptr},
    {"set-command-request-symbol", 1, 0, m_set_command_request_symbol, nullptr},
    {"get-command-request-symbol", 0, 0, m_get_command_request_symbol, nullptr},
    {"get-command-state", 0, 0, m_get_command_state, nullptr},
    {"set-needs-busy", 1, 0, m_set_needs_busy, nullptr},
    {"needs-busy?", 0, 0, m_needs_busy, nullptr},
};

const char* describe_command(void* object) { return command_of(object).describe(); }

// Destruction from this side deletes the native object only during a collection; the ScriptCommand
// destructor covers the opposite direction.
NativeClassTable command_class = {"command",
                                  {"command:constructor", -1, 0, construct, nullptr},
                                  script_class::destroy_when_collected<ScriptCommand>,
                                  script_class::mark_native<ScriptCommand>,
                                  describe_command,
                                  nullptr,
                                  static_cast<int>(sizeof methods / sizeof methods[0]),
                                  methods,
                                  nullptr};

const char* const kHeader[] = {"SLCmdObj", "1.7", "1.3", nullptr};

}  // namespace

const ModuleDescriptor command_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &command_class};
