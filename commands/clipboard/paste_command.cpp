/*
 * Obtains a fragment from another selection, the clipboard or a text argument, and puts it in
 * place of the selection. Reading the arguments settles everything the paste needs: the fragment,
 * the range, the dropped IDs and the rules test. One routine then applies the command in all three
 * directions inside the view's edit bracket, inserting the fragment the first time and exchanging
 * content on undo and redo. Release gives up the fragment and settles what becomes of the entity
 * declarations the paste added.
 */
#include "commands/clipboard/paste_command.h"

#include "commands/clipboard/pasted_ids.h"
#include "commands/core/editing_services.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/rules/rules_checker.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "views/docwindow/doc_view.h"

namespace {

void cancel() { raise_failure(&cancel_failure()); }

bool takes_text(int16_t number) {
  switch (number) {
    case cmd::kPasteString:
    case cmd::kPasteStringKeepSelection:
    case cmd::kReplaceWith:
    case cmd::kReplaceWithThenFind:
    case cmd::kReplacingAllWith:
    case cmd::kSemiForcePaste:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The walk starts at the node itself and climbs through its ancestors, so a place deep inside an
// added element counts too. Only when none is found is the window asked, and a view that is no
// DocView answers false.
bool paste_keeps_white_space(RulesCheckedView* view, const DocLocation& at) {
  Document* doc = view ? view->document() : nullptr;
  DocNode* node = at.node();
  if (!doc || !node) return false;
  for (DocNode* n = node; n; n = n->parent())
    if (n->isElement() && doc->isAddedElement(n->elementId())) return true;
  auto* window = dynamic_cast<DocView*>(view);
  return window && window->keepsLineEnds(node);
}

PasteCommand::PasteCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

void PasteCommand::setPasteFragment(Document* fragment, bool owns) {
  // The old fragment is deleted only when it is owned and differs from the new one, so passing the
  // held fragment again merely changes who owns it.
  if (ownsPaste_ && paste_ != fragment) delete paste_;
  paste_ = fragment;
  ownsPaste_ = owns;
}

PasteCommand::~PasteCommand() {
  if (ownsPaste_) delete paste_;
}

void PasteCommand::readArguments(CommandRequest& request) {
  parseArguments(request);
  if (failure_pending()) return;
  // Comes before the rules test, so that checkRules() judges the fragment as it will be inserted,
  // without the clashing IDs.
  dropClashingIds();
  newFragment();
  checkRules();
}

void PasteCommand::parseArguments(CommandRequest& request) {
  takeFragment(request);
  if (failure_pending()) return;
  ArgCursor* cursor = request.argCursor();
  if (cursor && commandNumber() != cmd::kReplaceWithThenFind) cursor->finish();
  copyViewSelection();
  // The window's affixes are no content: pasted before an opening one, or
  // over a range that takes one along, the paste would leave them where
  // the window's rebuilt ones do not stand, and undo would bring back a
  // second one.
  selection_->keepOffGenerated();
}

void PasteCommand::takeFragment(CommandRequest& request) {
  int16_t number = commandNumber();
  if (number == cmd::kCopyFrom) {
    DocLocation* from = nullptr;
    if (ArgCursor* cursor = request.argCursor())
      from = static_cast<DocLocation*>(cursor->getObject("selection"));
    else if (request.fromScript())
      raise_script_error("LESSARGS", "psi", commandName(), Pnil);
    else if (request.argType() == arg_kind::kPointer)
      from = static_cast<DocLocation*>(request.argPointer());
    // A failure already raised while reading the argument is kept; going on would replace it with
    // a plain cancel.
    if (failure_pending()) return;
    DocRootNode* root = from ? DocLocation::rootOf(from->node()) : nullptr;
    // Copying needs a real range in a tree that belongs to a document, so a caret or a detached
    // node cancels the command.
    if (!from || from->isCaret() || !root || !root->owner()) return cancel();
    paste_ = root->owner()->copyRange(*from, nullptr, nullptr);
    ownsPaste_ = true;
    if (!paste_) cancel();
    return;
  }
  if (number == cmd::kPaste) {
    auto source = editing_services().clipboardDocument;
    // The view's own selection decides the white space here, because selection_ is copied only
    // after takeFragment() has returned. The document that comes back is borrowed from the
    // clipboard, so it must be neither deleted nor changed.
    paste_ = source ? source(document(), paste_keeps_white_space(view(), view()->selection())) : nullptr;
    ownsPaste_ = false;
    if (!paste_) cancel();
    return;
  }
  if (takes_text(number)) return takeText(request);
  cancel();
}

const char* PasteCommand::textArgument(CommandRequest& request) {
  if (const char* text = request.stringArg()) return text;
  return request.argType() == arg_kind::kPointer ? static_cast<const char*>(request.argPointer()) : nullptr;
}

void PasteCommand::takeText(CommandRequest& request) {
  const char* text = nullptr;
  if (ArgCursor* cursor = request.argCursor())
    text = cursor->getString();
  else if (request.fromScript())
    raise_script_error("LESSARGS", "psi", commandName(), Pnil);
  else
    text = textArgument(request);
  if (failure_pending()) return;
  if (!text) return cancel();
  // The command keeps its own copy of the text, since makeMacroString() needs it after the request
  // has been read.
  text_ = text;
  int16_t number = commandNumber();
  if (number == cmd::kReplaceWith || number == cmd::kReplaceWithThenFind || number == cmd::kReplacingAllWith) {
    std::string replaced;
    auto walker = editing_services().walkerReplacement;
    // The walker's text takes the place of the argument, so the macro string later names the
    // replaced text. When the walker answers false, the argument stands as given.
    if (walker && walker(view(), text_.c_str(), replaced)) text_ = replaced;
  }
  paste_ = makeFragmentDocument();
  ownsPaste_ = true;
  // With rules the text is parsed as markup; without them it goes in as literal characters at the
  // start of the empty document. When the parse fails, the fragment stays owned and the destructor
  // deletes it.
  if (paste_->rules()) {
    auto parse = editing_services().parseInto;
    bool keep = paste_keeps_white_space(view(), view()->selection());
    bool parsed = parse ? parse(paste_, text_.c_str(), keep, false) : parse_into_document(*paste_, text_.c_str());
    if (!parsed) cancel();
    return;
  }
  DocLocation start(paste_->root(), 0, 0);
  paste_->insertTextAt(start, text_.c_str());
}

void PasteCommand::dropClashingIds() {
  Document* doc = document();
  if (!doc || !paste_ || !doc->rules() || !doc->rulesChecker().checking()) return;
  // Looks before copying, so a clipboard document without clashes is pasted directly and no
  // private copy is made.
  if (clashing_pasted_ids(*doc, *paste_).empty()) return;
  // Dropping IDs in the shared clipboard document would take them from every later paste, so the
  // change is made in a copy. setPasteFragment() leaves the clipboard document alone because it
  // was not owned.
  if (!ownsPaste_) {
    DocRootNode* root = paste_->root();
    if (!root) return cancel();
    DocLocation whole(root, 0, root->length());
    Document* copy = paste_->copyRange(whole, nullptr, nullptr);
    if (!copy) return cancel();
    setPasteFragment(copy, true);
  }
  // Only kept here; doIt() shows the message once the paste has succeeded.
  droppedIds_ = dropped_ids_message(drop_clashing_ids(*doc, *paste_));
}

int PasteCommand::rulesPermission() { return view()->canPaste(*selection_, paste_, true); }

bool PasteCommand::apply(CommandState target) {
  RulesCheckedView* v = view();
  Document* doc = document();
  v->beginEdit();
  bool cleared = false;
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        // The declarations the paste added come back before its content
        // does, so that the content takes the same entries again; undone,
        // they are hidden once the content has left.
        if (target == CommandState::Redone)
          for (uint16_t id : added_) doc->entities().restoreEntry(id);
        // An exchange of the selection's content with the command's fragment. The first time it
        // clears the range for the insertion; on undo it takes the pasted content out and brings
        // the old content back, and on redo the reverse.
        perform();
        // True only between the clearing and the end of the insertion. A failure in that stretch
        // calls for a second perform() to restore the old content; once the insertion stands, a
        // later failure must not trigger it.
        cleared = target == CommandState::Done;
        if (target == CommandState::Done) added_ = v->insertDocument(*selection_, paste_);
        cleared = false;
        if (target == CommandState::Undone)
          for (uint16_t id : added_) doc->entities().hideEntry(id);
        if (!added_.empty()) open_registry_dialog(dlg::kInsertEntity);
        afterApply(target == CommandState::Undone);
        if (commandNumber() != cmd::kSemiForcePaste) v->redisplay();
      },
      [&] { failed = detach_pending_failure(); });
  // A failure closes the edit bracket and travels on.  When the paste
  // itself failed (it takes its own content back out), the selection's
  // content goes back in its place first.
  if (failed && cleared) catch_frame([&] { perform(); }, [] { set_pending_failure(nullptr); });
  // Reached on success and on failure alike, because the failure was caught above. It is raised
  // again only after the bracket is closed.
  v->endEdit();
  if (!failed) return true;
  raise_failure(failed);
  return false;
}

void PasteCommand::doIt() {
  // After a failure the base class is not told, so the command does not count as done.
  if (!apply(CommandState::Done)) return;
  EditCommand::doIt();
  if (!droppedIds_.empty()) show_status_text(droppedIds_.c_str());
}

void PasteCommand::undo() {
  if (apply(CommandState::Undone)) EditCommand::undo();
}

void PasteCommand::redo() {
  if (apply(CommandState::Redone)) EditCommand::redo();
}

void PasteCommand::afterApply(bool undoing) {
  if (commandNumber() == cmd::kPasteStringKeepSelection) return;
  DocLocation place(*selection_);
  if (!undoing) place.collapse(true);
  view()->setSelection(place);
}

void PasteCommand::release() {
  if (ownsPaste_) delete paste_;
  paste_ = nullptr;
  ownsPaste_ = false;
  // Declarations are removed only when the paste is released undone; while it stands done, the
  // page's content may use them. The state is read before the base class releases the command.
  if (state() == CommandState::Undone && document())
    for (uint16_t id : added_) document()->entities().remove(id);
  added_.clear();
  EditCommand::release();
}

std::string PasteCommand::makeMacroString() {
  switch (commandNumber()) {
    case cmd::kPasteString:
    case cmd::kPasteStringKeepSelection:
    case cmd::kReplaceWith:
    case cmd::kReplaceWithThenFind:
      return format_command_call(commandName(), text_.c_str(), true);
    default:
      return EditCommand::makeMacroString();
  }
}
