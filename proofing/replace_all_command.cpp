/*
 * Replaces each match of a search in one walk and keeps, for each replacement, the range and the
 * content that was taken out. The walk asks the walker for a match, takePiece decides whether it
 * may be replaced and prepares the new content, and swap exchanges the two. Since swap is its own
 * inverse, undo and redo only run it over the stored pieces, without searching again. doIt
 * brackets the walk and settles the selection, the reports and the walker afterwards.
 */
#include "proofing/replace_all_command.h"

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "document/search/search_walker.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/find_command.h"
#include "views/docwindow/doc_view.h"

namespace {

// A node with neither text nor children is passed over as a single place, not entered.
bool has_content(const DocNode* node) { return node->hasText() || node->firstChild() != nullptr; }

// One place on in document order from (node, at) in the walk's direction:
// into a child with content that stands there, else one character, else
// out of the node to just past it in its parent.  At the document's end
// nothing moves.
void step_on(DocNode*& node, uint32_t& at, bool forward) {
  if (forward) {
    if (at < content_span(node)) {
      DocNode* child = node->childAtOrAfter(at);
      // The lookup may answer a later child, so the index is compared. With a child at 3 and the
      // walk at 3, the walk goes to 0 inside it; if that child is empty, it goes to 4 in the
      // parent.
      if (child && child->index() == at && has_content(child)) {
        node = child;
        at = 0;
      } else {
        ++at;
      }
      return;
    }
    if (DocNode* parent = node->parent()) {
      // The index is read before node is changed to the parent: leaving a child at 3 continues at
      // 4.
      at = node->index() + 1;
      node = parent;
    }
    return;
  }
  // The mirror of the forward case: from 4, a child at 3 with content is entered at its end.
  if (at > 0) {
    DocNode* child = node->childAtOrAfter(at - 1);
    if (child && child->index() == at - 1 && has_content(child)) {
      node = child;
      at = content_span(child);
    } else {
      --at;
    }
    return;
  }
  if (DocNode* parent = node->parent()) {
    at = node->index();
    node = parent;
  }
}

}  // namespace

ReplaceAllCommand::ReplaceAllCommand(int16_t number, DocView* view) : ReplaceThenFindCommand(number, view) {}

ReplaceAllCommand::~ReplaceAllCommand() {
  // Only the fragment is a raw pointer; the range and the held root free themselves.
  for (Piece& piece : pieces_) delete piece.fragment;
}

// The base version is not called, so a caret is accepted here: the walk finds its own matches and
// needs no selected one.
void ReplaceAllCommand::readArguments(CommandRequest& request) {
  // The text as given: each match expands it for itself.
  replacementText(request);
  if (failure_pending()) return;
  saved_ = std::make_unique<DocLocation>(view()->selection());
  makeWalker(request);
}

bool ReplaceAllCommand::takePiece(const DocLocation& match, Piece& piece) {
  if (match.isCaret() || !DocRootNode::isWritableAt(match)) return false;
  std::string text = walker()->expandReplacement(givenText().c_str());
  RulesCheckedView* v = view();
  if (v->hasRules()) {
    if (v->canDelete(match, commandNumber(), false) == 0) return false;
    // The letter is a probe for whether text may be typed there at all; the real replacement is
    // not tested.
    if (!is_blank_text(text.c_str()) && v->canTypeText(match, 'a', nullptr, false) == 0) return false;
  }
  if (!store_) store_.reset(makeFragmentDocument());
  piece.held = std::make_unique<DocRootNode>();
  // With an empty replacement the held root stays empty, and the swap amounts to a deletion.
  if (!text.empty()) {
    DocLocation start(piece.held.get(), 0, 0);
    start.insertText(CountedString(text.c_str()));
  }
  return true;
}

// After the exchange the range holds the new content and the root holds the old. The root's span
// is measured anew at each call because its content changes with every swap.
void ReplaceAllCommand::swap(Piece& piece) {
  DocRootNode* root = piece.fragment ? piece.fragment->root() : piece.held.get();
  DocLocation whole(root, 0, content_span(root));
  view()->swapWithFragment(*piece.range, whole, piece.fragment ? piece.fragment : store_.get(), nullptr);
}

bool ReplaceAllCommand::replaceMatch(const DocLocation& match) {
  Piece piece;
  if (!takePiece(match, piece)) {
    // An overriding takePiece may have made a fragment before refusing, and Piece has no
    // destructor to free it.
    delete piece.fragment;
    return false;
  }
  piece.range = std::make_unique<DocLocation>(match);
  // The vector takes over the piece before the swap, so the swap updates the stored range. The
  // fragment pointer left in the local is harmless, as nothing deletes it on this path.
  pieces_.push_back(std::move(piece));
  swap(pieces_.back());
  return true;
}

void ReplaceAllCommand::walk() {
  SearchWalker* w = walker();
  DocNode* lastEmptyNode = nullptr;
  uint32_t lastEmptyAt = 0;
  while (w->findNext()) {
    ++found_;
    DocLocation match(*w);
    if (replaceMatch(match)) {
      const DocLocation& range = *pieces_.back().range;
      // The search goes on beyond the new text so that it is not matched again: "a" at 5 replaced
      // by "aa" gives 5 to 7, and a forward walk continues at 7, a backward one at 5.
      uint32_t at = forward_ ? range.end() : range.start();
      w->set(at, at, range.node());
      continue;
    }
    // Nothing replaced: the same empty match again means the walk stands
    // still; otherwise it moves one place on from the match's start.
    if (match.isCaret()) {
      if (match.node() == lastEmptyNode && match.start() == lastEmptyAt) break;
      lastEmptyNode = match.node();
      lastEmptyAt = match.start();
    }
    // Starting one place after the match's start, not at its end, lets an overlapping match still
    // be found.
    DocNode* node = match.node();
    uint32_t at = match.start();
    step_on(node, at, forward_);
    w->set(at, at, node);
  }
}

void ReplaceAllCommand::selectAfterLast() {
  // A copy is collapsed, because the stored range is needed whole for undo. At least one piece
  // must exist.
  DocLocation place(*pieces_.back().range);
  place.collapse(forward_);
  view()->setSelection(place);
}

void ReplaceAllCommand::doIt() {
  DocView* v = docView();
  SearchWalker* w = walker();
  // Both settings are put back after the walk, since the walker may become the window's and should
  // search as the user set it.
  const bool wrap = w->wrap();
  const bool forward = w->forward();
  if (wrap) {
    w->setWrap(false);
    w->setForward(true);
    DocRootNode* root = v->document()->root();
    w->set(0, 0, root);
  }
  // Read after the override above, so a wrapped search counts as forward whatever its own
  // direction was.
  forward_ = w->forward();
  // These three are closed in reverse order on both paths below.
  v->beginUpdate();
  v->holdRedraw();
  v->suspendFormatting();
  // A failure ends the walk; what was replaced so far stays one step.
  AppFail* failed = nullptr;
  catch_frame([&] { walk(); },
              [&] {
                // The failure is detached so that the closing steps can run, and is raised again
                // at the end.
                failed = detach_pending_failure();
              });
  w->setWrap(wrap);
  w->setForward(forward);
  const bool any = !pieces_.empty();
  if (any) {
    selectAfterLast();
    v->resumeFormatting(true);
    v->releaseRedraw(true);
    v->endUpdate(true);
    v->redisplay();
  } else {
    v->setSelection(*saved_);
    v->resumeFormatting(false);
    v->releaseRedraw(false);
    v->endUpdate(false);
  }
  // The counts are read against the changed page: it is painted first.
  v->paintPending();
  reports().foundReplaced(found_, replaced());
  // The walker is given away here; nothing below may use it.
  if (found_ > 0) keep_walker(*v, std::move(ownedWalker()));
  if (failed) {
    raise_failure(failed);
    return;
  }
  if (!any) {
    raise_failure(&cancel_failure());
    return;
  }
  EditCommand::doIt();
}

void ReplaceAllCommand::undo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  // Newest first takes the document back through the states in which each range was set. In "aa"
  // with "a" replaced by "bb", the second piece lies at 2 to 4 only while the first is still
  // replaced.
  for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) swap(*piece);
  v->setSelection(*saved_);
  v->endUpdate(true);
  refreshRulesState();
  EditCommand::undo();
}

void ReplaceAllCommand::redo() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  for (Piece& piece : pieces_) swap(piece);
  selectAfterLast();
  v->endUpdate(true);
  refreshRulesState();
  EditCommand::redo();
}
