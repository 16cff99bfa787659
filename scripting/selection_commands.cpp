// The `selection` methods that run commands: do-command over the command
// machinery, and showing and hiding the selection's element.
#include "scripting/watched_window.h"
#include "scripting/selection_commands.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_command_request.h"
#include "scripting/script_requests.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

namespace {

// The window's selection kept while a command borrows it, on the root's
// watch list so that it follows the command's edits.  The root deletes its
// watchers when it goes (the command closed the document): the flag then
// says so and nothing touches the window or the script's selection again.
class KeptSelection : public DocLocation {
 public:
  KeptSelection(const DocLocation& from, bool& gone) : DocLocation(from), gone_(gone) {
    clearNextWatcher();
    setRoot(nullptr);
    if (DocRootNode* root = rootOf(node())) attachToRoot(root);
  }
  ~KeptSelection() override { gone_ = true; }

  // Leaves the watch list and goes, unless the root took it already.
  static void release(KeptSelection* kept, const bool& gone) {
    if (gone) return;
    kept->attachToRoot(nullptr);
    delete kept;
  }

 private:
  bool& gone_;
};

// Commands that act on the window's own selection.
bool is_direct_command(int16_t number) {
  switch (static_cast<uint16_t>(number)) {
    case cmd::kCursorkeyMove:
    case cmd::kCheckSpelling:
    case cmd::kCheckSpellingInSelection:
    case cmd::kCheckStopWords:
    case cmd::kCheckStopWordsInSelection:
    case cmd::kGoToSelection:
    case cmd::kGoToMark:
    case cmd::kPageDown:
    case cmd::kPageUp:
    case cmd::kSetSelection:
      return true;
    default:
      return false;
  }
}

Cell* run_borrowed(ScriptSelection& selection, DocView& window, CommandRequest& request) {
  ViewWalker& windows = *window.selectionWalker();
  DocRootNode* root = DocLocation::rootOf(selection.node());
  if (!root) root = window.documentRoot();
  bool gone = false;
  auto* kept = new KeptSelection(windows, gone);
  window.beginBusy();
  window.beginUpdate();
  windows.set(selection.start(), selection.end(), selection.node());
  // Parked at the root, the script's selection is out of the way of the
  // command's edits.
  selection.set(0, 0, root, true);

  Cell* answer = dispatch_script_request(request, &window);

  if (document_window_open(&window)) {
    if (!gone) selection.set(windows.start(), windows.end(), windows.node());
    if (!gone && kept->root() == window.documentRoot())
      window.setSelection(*kept);
    else
      window.reselect();
    window.endBusy();
    window.endUpdate(true);
  }
  KeptSelection::release(kept, gone);
  return answer;
}

}  // namespace

DocView* open_window_of(const ScriptSelection& selection) {
  DocView* window = selection.window();
  return document_window_open(window) ? window : nullptr;
}

Cell* run_selection_command(ScriptSelection& selection, CommandRequest& request) {
  request.setFromScript(true);
  if (request.hasArgCursor()) request.argCursor()->rewind();
  DocView* window = open_window_of(selection);
  if (!window) return Pfalse;
  int16_t number = request.commandNumber();
  if (number == cmd::kCloseFile) {
    // The command reads its pointer as the window's rules-checked view.
    if (!request.hasArgument()) request.setPointerArg(static_cast<RulesCheckedView*>(window));
    return dispatch_script_request(request, application_context());
  }
  if (is_direct_command(number)) return dispatch_script_request(request, window);
  return run_borrowed(selection, *window, request);
}

Cell* run_selection_command_in_place(ScriptSelection& selection, CommandRequest& request) {
  bool gone = false;
  auto* kept = new KeptSelection(selection, gone);
  Cell* answer = run_selection_command(selection, request);
  // The selection goes with the root, as the kept place does.
  if (!gone) selection.set(kept->start(), kept->end(), kept->node());
  KeptSelection::release(kept, gone);
  return answer;
}

Cell* do_command(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  if (!is_pair(args)) return psi_error("LESSARGS", "psi", "selection:do-command");
  Cell* first = car(args);
  if (auto* given = static_cast<CommandRequest*>(c_object_of_instance(first, "command-request"))) {
    if (cdr(args) != Pnil) return psi_error_obj("MOREARGS", "psi", "selection:do-command", cdr(args));
    if (!open_window_of(selection)) return Pfalse;
    return run_selection_command(selection, *given);
  }
  if (!is_symbol(first)) return psi_error_obj("INVARGS", "psi", "selection:do-command", first);
  if (!open_window_of(selection)) return Pfalse;
  int16_t number = command_symbol_table().numberOf(first);
  std::string name = std::string("selection:do-command '") + symbol_name(first);
  GcBracket bracket;
  protect(args);
  ScriptCommandRequest request(number, name.c_str(), cdr(args));
  protect(request.scriptArguments());
  return run_selection_command(selection, request);
}

namespace {

// The element shown or hidden from a caret at its start; the person's
// selection is put back, except where hiding moved it out of the hidden
// element.
Cell* show_or_hide(ScriptSelection& selection, int16_t number) {
  DocView* window = open_window_of(selection);
  if (!window || !selection.node()) return Pfalse;
  bool gone = false;
  auto* kept = new KeptSelection(*window->selectionWalker(), gone);
  CommandRequest request(number, no_input_event());
  window->setSelectionAt(selection.node(), 0, 0);
  Cell* answer = dispatch_script_request(request, window);
  bool handled = answer == Ptrue;
  if (!gone && document_window_open(window) &&
      !(handled && number == cmd::kHideElement && kept->isInside(selection)))
    window->setSelection(*kept);
  KeptSelection::release(kept, gone);
  if (answer == BAD) return BAD;
  return handled && selection.getMe() ? selection.getMe() : Pfalse;
}

}  // namespace

Cell* show_node(void* object, Cell*) { return show_or_hide(self(object), cmd::kShowElement); }
Cell* hide_node(void* object, Cell*) { return show_or_hide(self(object), cmd::kHideElement); }

}  // namespace selection_methods
