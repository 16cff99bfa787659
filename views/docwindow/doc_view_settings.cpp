// DocView: the window's own view settings (tags, formatted tags, entities
// as text, comments, ignored marked sections, invisibles, the side panes)
// and the placing of the selection where the user can type.
#include "views/docwindow/doc_view.h"

#include <cstdlib>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/marked_section_node.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "views/window/caret_position_steps.h"
#include "views/docwindow/document_frame.h"
#include "views/window/view_window.h"

namespace {

bool ignored_section(const DocNode* node) {
  return node->nodeKind() == NodeKind::MarkedSection &&
         ms_status_has(static_cast<const MarkedSectionNode*>(node)->effectiveStatus(), ms_status::kIgnore);
}

// Runs the body inside an update bracket that is closed also when the body
// fails; the failure then travels on.
template <class Body>
void in_update(DocView& window, Body&& body) {
  // A failure in the body is caught and detached here, so endUpdate runs with none pending, and is
  // raised again after the bracket has closed. Callers' bodies may therefore return early or fail
  // without leaving the update open.
  window.beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(body, [&] { failed = detach_pending_failure(); });
  window.endUpdate(true);
  if (failed) raise_failure(failed);
}

}  // namespace

// ---- view toggles ----

void DocView::toggleTags() {
  in_update(*this, [&] {
    showTags_ = !showTags_;
    // The rules stay null without a document or its rules; the word list is then not read and only
    // the tag flag and the layout change.
    const EditableRules* rules = document() && document()->rules() ? &document()->rules()->elementRules() : nullptr;
    if (frame() && rules) {
      // The list and each word in it are separate heap blocks handed to this code: every word is
      // freed as it is used, the array last. Names the rules do not know give a negative id and
      // are passed over.
      if (char** words = getrc_word_list("wysiwyg_nodes_to_hide", nullptr)) {
        for (char** w = words; *w; ++w) {
          int id = rules->elementIndexByName(*w);
          if (id >= 0) setElementTypeHidden(nullptr, id, !showTags_);
          std::free(*w);
        }
        std::free(words);
      }
    }
    reformatAll();
    // With the tags gone the caret may stand where nothing can be typed. A collapsed copy is
    // moved, first forwards and then backwards, and the selection is replaced only when a place
    // was found.
    if (!showTags_ && document()) {
      DocLocation caret(selection());
      caret.collapse(false);
      if (moveCaretToTextPosition(caret, false)) setSelection(caret);
    }
    updateViews();
  });
}

// Sets both flags outright instead of flipping them, so repeated calls with one value agree;
// entities show as text exactly when tags are off.
void DocView::setTagsShown(bool on) {
  in_update(*this, [&] {
    showTags_ = on;
    entitiesAsText_ = !on;
    reformatAll();
  });
}

void DocView::toggleFormatTags() {
  in_update(*this, [&] {
    formatTags_ = !formatTags_;
    // Format tags matter only while tags show, so with tags off the new flag is merely kept for
    // the next time they appear. The return leaves the lambda, and in_update still closes the
    // bracket.
    if (!showTags_) return;
    reformatAll();
    if (ViewWindow* main = mainView()) main->redrawWhole();
  });
}

void DocView::toggleEntities() {
  in_update(*this, [&] {
    entitiesAsText_ = !entitiesAsText_;
    reformatAll();
    if (ViewWindow* main = mainView()) main->redrawWhole();
  });
}

void DocView::toggleComments() {
  in_update(*this, [&] {
    showComments_ = !showComments_;
    setElementTypeHidden(nullptr, -2, !showComments_);
    reformatAll();
    for (ViewWindow* v : views_) v->redrawWhole();
  });
}

void DocView::toggleIgnoredSections() {
  in_update(*this, [&] {
    showIgnored_ = !showIgnored_;
    // Node visibility has to follow the new flag before the reformat, which lays out what is
    // visible.
    alignIgnoredSections(true);
    reformatAll();
    if (ViewWindow* main = mainView()) main->redrawWhole();
  });
}

// Brings each ignored section's visibility into line with showIgnored_ and tells whether any node
// changed. Sections already in the wanted state are skipped, so a second call changes nothing and
// returns false.
bool DocView::alignIgnoredSections(bool reselectAfter) {
  Document* doc = document();
  if (!doc) return false;
  bool hide = !showIgnored_;
  bool changed = false;
  DocNode* root = doc->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (!ignored_section(n) || n->isVisible() == !hide) continue;
    changed = true;
    if (hide) {
      // Hiding is announced while the node is still visible; showing is announced after it has
      // become visible.
      notifyNodeHidden(n);
      DocLocation at(n, 0, 0);
      at.hideNodeAndLeave();
    } else {
      n->setVisible();
      notifyNodeShown(n);
    }
  }
  if (changed && reselectAfter) {
    updateViews();
    reselect();
  }
  return changed;
}

void DocView::toggleInvisibles() {
  ViewWindow* main = mainView();
  if (!main) return;
  main->setShowInvisibles(!main->showInvisibles());
  in_update(*this, [&] { reformatAll(); });
}

void DocView::updatePanes() {
  DocumentFrame* shown = frame();
  if (!shown) return;
  shown->showStructurePane(structurePaneShown_);
  shown->showContextPane(contextPaneShown_);
  shown->showPanes(true);
}

// ---- selection placement ----

bool DocView::moveCaretToTextPosition(DocLocation& location, bool backwards) {
  DocNode* start = location.node();
  if (!start || !document()) return false;
  uint32_t at = location.start();
  // The letter 'a' stands for ordinary text in the probe. A place that already takes it is kept,
  // collapsed to the start of the location.
  if (canTypeAt(DocLocation(start, at, at), 'a')) {
    location.set(at, at, start);
    return true;
  }
  // A bound on the steps: no walk visits more positions than the tree has.
  constexpr int kMaxSteps = 1 << 22;
  // The second direction starts again from the original place, not from where the first walk
  // stopped. If both fail, the location is left untouched.
  for (bool back : {backwards, !backwards}) {
    DocNode* node = start;
    uint32_t offset = at;
    for (int i = 0; i < kMaxSteps; ++i) {
      if (!(back ? step_caret_backward(node, offset) : step_caret_forward(node, offset))) break;
      if (canTypeAt(DocLocation(node, offset, offset), 'a')) {
        location.set(offset, offset, node);
        return true;
      }
    }
  }
  return false;
}

// Moves only the end of the location, one child at a time, while a child begins right at the end
// and text could be typed behind it. From 2..3 with children at 3 and 4, and typing allowed at 4
// but not at 5, the result is 2..4.
void DocView::extendOverChildren(DocLocation& location) {
  DocNode* node = location.node();
  if (!node) return;
  uint32_t end = location.end();
  for (;;) {
    DocNode* child = node->childAtOrAfter(end);
    if (!child || child->index() != end) break;
    if (!canTypeAt(DocLocation(node, end + 1, end + 1), 'a')) break;
    ++end;
  }
  location.set(location.start(), end, node);
}
