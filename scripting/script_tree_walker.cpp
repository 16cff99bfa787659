#include "scripting/watched_window.h"
#include "scripting/script_tree_walker.h"

#include <cstdio>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/node_kinds.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/script_class_support.h"
#include "views/docwindow/doc_view.h"

namespace {

struct Messages {
  Cell* continue_ = intern("continue");
  Cell* skip = intern("skip");
  Cell* start = intern("start");
  Cell* nodeEnter = intern("node-enter");
  Cell* nodeExit = intern("node-exit");
  Cell* text = intern("text");
  Cell* end = intern("end");
};

// Interned at the first construction of a walker.
const Messages& messages() {
  static const Messages interned;
  return interned;
}

// What a walk of a node's runs answers when a callback moved the walker
// out of the node.
constexpr int kMovedOut = -1;

bool walkable(const DocNode* node) {
  return !node->hasFlag(node_flag::kGenerated) && node->nodeKind() != NodeKind::Typing;
}

// The child of `parent` on the way up from `node` (node itself when it is
// one); null when `node` is not below `parent`.
DocNode* child_under(DocNode* node, const DocNode* parent) {
  while (node && node->parent() != parent) node = node->parent();
  return node;
}

}  // namespace

WalkerSelection::WalkerSelection(const DocLocation& location, ScriptTreeWalker& walker)
    : ScriptSelection(location), walker_(&walker) {}

WalkerSelection::~WalkerSelection() {
  if (walker_ && walker_->callbackSelection() == this) walker_->forgetCallbackSelection();
}

ScriptTreeWalker::ScriptTreeWalker(const DocLocation& from) : ViewWalker(fromLocation(from, nullptr, 0)) {
  messages();
  clearNextWatcher();
  DocRootNode* root = rootOf(node());
  setRoot(nullptr);
  if (root) attachToRoot(root);
  setView(document_window_of_root(root));
  callback_ = new WalkerSelection(*this, *this);
  callback_->makeMeSelf();
}

ScriptTreeWalker::~ScriptTreeWalker() {
  *alive_ = false;
  attachToRoot(nullptr);
  // The callback selection stays with its own twin.
  if (callback_) callback_->forgetWalker();
  script_class::destroy_twin(*this);
}

void ScriptTreeWalker::onRootChanged(DocRootNode* /*from*/) { setView(document_window_of_root(root())); }

void ScriptTreeWalker::markMe() {
  if (callback_ && callback_->getMe()) callback_->markMe();
  if (result_ && script_obj_hooks().mark_cell) script_obj_hooks().mark_cell(result_);
  ScriptObj::markMe();
}

const char* ScriptTreeWalker::describe() {
  if (!node() || !document_window_open(static_cast<DocView*>(view()))) return "#<selection UNINITIALIZED>";
  std::snprintf(description_, sizeof description_, "#<selection %s  %ld %ld>", selection_node_name(node()),
                static_cast<long>(start()), static_cast<long>(end()));
  return description_;
}

// A callback selection whose window closed is replaced by one in the
// walker's window; while the walker has none either, the one it has
// serves, so a walk over a document no window shows makes no garbage.
WalkerSelection& ScriptTreeWalker::freshCallbackSelection() {
  bool stale = callback_ && !callback_->window() && document_window_of_root(root());
  if (callback_ && !stale) return *callback_;
  if (stale) {
    WalkerSelection* old = callback_;
    old->forgetWalker();
    callback_ = nullptr;
    delete old;
  }
  callback_ = new WalkerSelection(*this, *this);
  callback_->makeMeSelf();
  return *callback_;
}

int ScriptTreeWalker::sendCallback(Cell* message) {
  WalkerSelection& selection = freshCallbackSelection();
  selection.placeAt(node(), start(), end());
  GcBracket bracket;
  Cell* arguments = list1(selection.getMe());
  protect(arguments);
  std::shared_ptr<bool> alive = alive_;
  Cell* answer = send(message, arguments);
  if (!*alive) return kGone;
  if (answer == messages().continue_) return kContinue;
  if (answer == messages().skip) return kSkip;
  return kStop;
}

int ScriptTreeWalker::startCallback() { return sendCallback(messages().start); }
int ScriptTreeWalker::textCallback() { return sendCallback(messages().text); }
int ScriptTreeWalker::nodeEnterCallback() { return sendCallback(messages().nodeEnter); }
int ScriptTreeWalker::nodeExitCallback() { return sendCallback(messages().nodeExit); }

void ScriptTreeWalker::endCallback(bool completed) {
  GcBracket bracket;
  Cell* arguments = list1(script_class::boolean(completed));
  protect(arguments);
  std::shared_ptr<bool> alive = alive_;
  Cell* answer = send(messages().end, arguments);
  if (*alive) result_ = answer;
}

// The walker's own node is walked from the first range end; unless
// constrained, each ancestor is then walked on from just after (before)
// the node it holds, neither entered nor exited.
Cell* ScriptTreeWalker::walk(bool constrain, bool backward) {
  std::shared_ptr<bool> alive = alive_;
  constrain_ = constrain;
  backward_ = backward;
  result_ = Ptrue;
  int answer = startCallback();
  if (answer == kGone) return Pfalse;
  if (answer == kContinue && node()) {
    uint32_t first = constrain == backward ? end() : start();
    uint32_t limit = backward ? start() : end();
    for (;;) {
      DocNode* walked = node();
      if (walkable(walked)) answer = walkContent(walked, first, limit, false);
      if (answer == kGone) return Pfalse;
      DocNode* here = node();
      DocNode* parent = nullptr;
      if (here == walked || child_under(here, walked)) {
        parent = walked->parent();
        if (parent) first = walked->index() + (backward ? 0 : 1);
      } else {
        // A callback took the node away: go on from where the walker stands.
        parent = here;
        first = backward ? start() : end();
      }
      if (constrain || answer != kContinue || !parent) break;
      set(first, first, parent);
    }
  }
  endCallback(answer == kContinue);
  return *alive ? result_ : Pfalse;
}

// Answers what the last callback in the node answered: `skip` from
// `node-enter` or a `text` inside leaves the node without `node-exit`.
int ScriptTreeWalker::walkContent(DocNode* node, uint32_t first, uint32_t limit, bool enter) {
  int answer = kContinue;
  if (enter) {
    set(first, first, node);
    answer = nodeEnterCallback();
    if (answer == kGone) return kGone;
    if (this->node() != node) return answer == kStop ? kStop : kSkip;
  }
  if (answer == kContinue && node->hasText()) {
    answer = backward_ ? walkBackward(node, first, limit) : walkForward(node, first, limit);
    if (answer == kGone) return kGone;
    if (answer == kMovedOut) return kSkip;
  }
  if (answer == kContinue && enter) return nodeExitCallback();
  return answer;
}

// Runs [position, next child or the limit], each followed by the child's
// own walk.  Answers kMovedOut when a callback moved the walker out of the
// node.
int ScriptTreeWalker::walkForward(DocNode* node, uint32_t position, uint32_t limit) {
  for (;;) {
    DocNode* child = node->childAtOrAfter(position);
    uint32_t runEnd = child ? child->index() : node->length();
    bool last = !child;
    if (constrain_ && runEnd >= limit) {
      runEnd = limit;
      last = true;
    }
    set(position, runEnd, node);
    int answer = textCallback();
    if (answer == kGone) return kGone;
    if (this->node() != node) return answer == kStop ? kStop : kMovedOut;
    if (last || answer != kContinue) return answer;
    // The child from the watched place: the callback may have removed it.
    child = node->childAtOrAfter(end());
    if (!child || child->index() != end()) {
      position = end();
      continue;
    }
    if (walkable(child) && walkChild(node, child, answer) <= kStop) return answer;
    if (!child) {
      position = end();
      continue;
    }
    position = child->index() + 1;
  }
}

int ScriptTreeWalker::walkBackward(DocNode* node, uint32_t position, uint32_t limit) {
  for (;;) {
    DocNode* child = node->childBefore(position);
    uint32_t runStart = child ? child->index() + 1 : 0;
    bool last = !child;
    if (constrain_ && runStart <= limit) {
      runStart = limit;
      last = true;
    }
    set(runStart, position, node);
    int answer = textCallback();
    if (answer == kGone) return kGone;
    if (this->node() != node) return answer == kStop ? kStop : kMovedOut;
    if (last || answer != kContinue) return answer;
    child = node->childBefore(start());
    if (!child || child->index() + 1 != start()) {
      position = start();
      continue;
    }
    if (walkable(child) && walkChild(node, child, answer) <= kStop) return answer;
    if (!child) {
      position = start();
      continue;
    }
    position = child->index();
  }
}

// Walks the child's whole content, then finds the child again from the
// walker's place: null in `child`'s stead when it went and the walker
// stands in the node itself.
int ScriptTreeWalker::walkChild(DocNode* node, DocNode*& child, int& answer) {
  answer = backward_ ? walkContent(child, child->length(), 0, true) : walkContent(child, 0, child->length(), true);
  if (answer <= kStop) return answer;
  DocNode* here = this->node();
  if (here == node) {
    child = nullptr;
    return answer;
  }
  child = child_under(here, node);
  if (!child) answer = kStop;
  return answer;
}
