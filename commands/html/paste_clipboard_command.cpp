/*
 * Carries a paste from its source to the tidied page. takeFragment picks the content by command
 * number, parseArguments puts a drop at its own place, and rulesPermission either leaves the rules
 * to the companion or tests them here, wrapping the fragment if need be. doIt, undo and redo then
 * run companion and paste inside update brackets, holding back a failure until the brackets are
 * closed. Two things link the steps: the companion's state tells undo and redo whether it has
 * anything to replay, and wrapped_ tells where the caret ends.
 */
#include "commands/html/paste_clipboard_command.h"

#include "commands/core/editing_services.h"
#include "commands/html/paste_fixup_command.h"
#include "commands/html/pasted_content.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"
#include "views/html/html_view.h"

namespace {


void refuse() { raise_failure(&cancel_failure()); }

// The wrappers a paste without companion tries, in order.
const char* const kPermissionWrappers[] = {"P", "LI"};

}  // namespace

PasteClipboardCommand::PasteClipboardCommand(int16_t number, DocView* view)
    : PasteClipboardCommand(number, view, true) {}

PasteClipboardCommand::PasteClipboardCommand(int16_t number, DocView* view, bool withFixup)
    : PasteCommand(number, view), window_(view) {
  // fixup_ stays null, which rulesPermission and doIt read as having no companion.
  if (!withFixup) return;
  // Without a companion the command tests the rules itself: a failure here
  // is not raised.
  catch_frame([&] { fixup_ = std::make_unique<PasteFixupCommand>(*this, *view); },
              [] { set_pending_failure(nullptr); });
}

PasteClipboardCommand::~PasteClipboardCommand() = default;

void PasteClipboardCommand::takeFragment(CommandRequest& request) {
  int16_t number = commandNumber();
  if (number == cmd::kDropFiles) {
    auto take = editing_services().takeDropObjects;
    Document* dropped = nullptr;
    DocLocation* place = nullptr;
    // The hook is called last, so a request refused for another reason takes nothing out of the
    // drop.
    if (request.fromScript() || request.hasArgCursor() || !take || !take(&dropped, &place)) return refuse();
    setPasteFragment(dropped, true);
    // Owned before the null test below, so a place that arrives without a document is still freed.
    dropPlace_.reset(place);
    if (!dropped || !place) refuse();
    return;
  }
  if (number != cmd::kPaste) return PasteCommand::takeFragment(request);
  Document* doc = document();
  auto source = editing_services().clipboardDocument;
  Document* clipboard = source && doc ? source(doc, paste_keeps_white_space(view(), view()->selection())) : nullptr;
  if (!clipboard) return refuse();
  // A private copy: the wrap step may change it, and the clipboard
  // document may be replaced while the command stands in the history.
  DocRootNode* root = clipboard->root();
  DocLocation whole(root, 0, root->length());
  Document* copy = clipboard->copyRange(whole, nullptr, nullptr);
  if (!copy) return refuse();
  setPasteFragment(copy, true);
}

void PasteClipboardCommand::parseArguments(CommandRequest& request) {
  PasteCommand::parseArguments(request);
  if (!dropPlace_) return;
  // Comes after the base parse so that the drop's place has the last word. Other pastes have no
  // dropPlace_ and keep the selection the base chose.
  selection_->assignFields(*dropPlace_);
  selection_->keepOffGenerated();
}

int PasteClipboardCommand::rulesPermission() {
  // The companion asks the rules later, when doIt runs it, so nothing is tested or wrapped at this
  // point.
  if (fixup_) return 2;
  int16_t number = commandNumber();
  if (number == cmd::kDropFiles || number == cmd::kInsertPdo || number == cmd::kPaste) return permissionWithWrap();
  return PasteCommand::rulesPermission();
}

// Returns 0 to refuse, the window's own nonzero answer when the bare content may be pasted, or 2
// after wrapping. The question has a side effect: on success through a wrapper the fragment itself
// is changed. If P may be inserted but cannot hold the content, the loop goes on to LI.
int PasteClipboardCommand::permissionWithWrap() {
  Document* pasted = pasteFragment();
  if (!pasted) return 0;
  if (int answer = view()->canPaste(*selection_, pasted, true)) return answer;
  EditableRules* rules = document() ? document()->elementRules() : nullptr;
  for (const char* name : kPermissionWrappers) {
    // Without rules, or for a name they do not know, the index is -1 and the wrapper is skipped,
    // so the loop ends in the beep.
    int element = rules ? element_index_by_name(*rules, name) : -1;
    if (element < 0 || view()->canInsert(*selection_, element, false) == 0) continue;
    // Asked of the pasted document itself: no wrapper is put into the page
    // for a question.
    if (!content_fits_inside(*pasted, element)) continue;
    wrap_content(*pasted, element);
    wrapped_ = true;
    return 2;
  }
  beep_refusal();
  return 0;
}

// Needs the paste's location to cover what was just pasted, so it runs after the paste itself. It
// visits the siblings from the first to the last visible child, and does nothing when the range
// holds no such child.
void PasteClipboardCommand::tidyPastedRange() {
  DocLocation* pasted = selectionLocation();
  DocNode* first = pasted ? pasted->firstVisibleChildInRange() : nullptr;
  DocNode* last = pasted ? pasted->lastVisibleChildInRange() : nullptr;
  if (!first || !last) return;
  auto wrapCells = doc_view_table_hooks().wrapStrayCells;
  auto* html = dynamic_cast<HtmlView*>(window_);
  // Stays -1 in a window that is no HtmlView; the test for table >= 0 below therefore also guards
  // the use of html.
  int table = html ? html->elementId(HtmlView::kTable) : -1;
  for (DocNode* node = first; node; node = node->next()) {
    // Null at the last pasted node ends the loop there, so siblings that stood behind the paste
    // are left alone.
    DocNode* next = node == last ? nullptr : node->next();
    if (wrapCells) wrapCells(*window_, node);
    if (table >= 0 && node->elementId() == table && !html->isTablePart(node)) {
      // A table that cannot be made graphical stays as it was pasted.
      catch_frame([&] { window_->formatTableAtSelection(node, nullptr, false); },
                  [] { set_pending_failure(nullptr); });
      window_->refreshViews();
    }
    if (!next) break;
  }
}

// Relies on the caret standing right behind the wrapper. With the wrapper at index 3 the caret is
// at 4, the child before it is the wrapper, and the caret moves to the end of its content. A range
// selection, or a caret with no child before it, stays.
void PasteClipboardCommand::placeCaretAfterWrap() {
  if (!wrapped_) return;
  const DocLocation& caret = window_->selection();
  DocNode* before = caret.isCaret() ? caret.childBeforeStart() : nullptr;
  if (!before) return;
  DocLocation end;
  end.setAtEndOfContent(before, true);
  window_->setSelection(end);
}

void PasteClipboardCommand::afterPaste() {
  if (auto* html = dynamic_cast<HtmlView*>(window_)) {
    html->reloadAllImages();
    if (html->hasApplet()) html->refreshAppletBoxes(html->isWysiwyg());
  }
  tidyPastedRange();
  // Last, so that the table work above cannot shift the caret after it is placed.
  placeCaretAfterWrap();
}

void PasteClipboardCommand::doIt() {
  DocView& v = *window_;
  // A document without rules gets the bare paste: no companion runs and nothing is tidied.
  const bool structured = document() && document()->rules();
  v.beginUpdate();
  v.beginBusy();
  v.holdRedraw();
  AppFail* failed = nullptr;
  bool fixed = false;
  catch_frame(
      [&] {
        if (structured && fixup_) {
          fixup_->doIt();
          // Set only once the companion has returned, so one that fails itself is not undone from
          // here.
          fixed = true;
        }
        PasteCommand::doIt();
        if (structured) afterPaste();
      },
      [&] { failed = detach_pending_failure(); });
  // A paste that failed leaves nothing of its fix-up behind.
  if (failed && fixed) catch_frame([&] { fixup_->undo(); }, [] { set_pending_failure(nullptr); });
  // Closed in the reverse order of opening, and before the failure is raised, or the window would
  // stay busy with its redraw held.
  v.releaseRedraw(true);
  v.endBusy();
  v.endUpdate(true);
  if (failed) raise_failure(failed);
}

void PasteClipboardCommand::undo() {
  DocView& v = *window_;
  v.beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        PasteCommand::undo();
        // The paste goes first because it stands in the room the companion made. The state test
        // passes over a companion that never ran.
        if (fixup_ && fixup_->state() != CommandState::NotDone) fixup_->undo();
      },
      [&] { failed = detach_pending_failure(); });
  v.endUpdate(true);
  if (failed) raise_failure(failed);
}

void PasteClipboardCommand::redo() {
  DocView& v = *window_;
  v.beginUpdate();
  v.beginBusy();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        if (fixup_ && fixup_->state() != CommandState::NotDone) fixup_->redo();
        PasteCommand::redo();
        // Redo does not go through afterPaste, so the caret has to be put into the wrapper again
        // here.
        placeCaretAfterWrap();
        v.reselect();
      },
      [&] { failed = detach_pending_failure(); });
  v.endBusy();
  v.endUpdate(true);
  if (failed) raise_failure(failed);
}
