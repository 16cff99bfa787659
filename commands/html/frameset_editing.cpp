/*
 * Carries a frameset tree from the document to the Frame Editor and back. edit_frames fills the
 * editor's model by walking down from the top FRAMESET, shows it, and once the user confirms has
 * FragmentWriter build a separate fragment, which a paste command takes as the new content. The
 * source pointers given to the model are nodes of the live document, so those nodes must stay in
 * place until the fragment is built. Failures along the way are caught in one frame, after which
 * the model is emptied.
 */
#include "commands/html/frameset_editing.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/html/frame_editor_services.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/replace_element_content_command.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

// A node kind, not an element id. Nodes of this kind are not copied, and do not count as content
// standing before NOFRAMES.
constexpr int kAffixNode = 14;

void refuse() { raise_failure(&cancel_failure()); }

// An id below 0 matches no node, so a looked-up id can be passed without testing it first.
bool is_element(const DocNode* node, int id) { return node && id >= 0 && node->isElement() && node->elementId() == id; }

// The value the element gives the attribute itself: a declared default
// read as given would come back written out on every frame.
const char* specified(HtmlView& view, const DocNode* node, const char* name) {
  if (!node || !node->hasAttributeList()) return nullptr;
  BuilderAttributeRules rules(*view.document()->elementRules());
  auto* element = static_cast<const ElementNode*>(node);
  const int index = element->attributeIndex(name, rules);
  return index >= 0 ? element->specifiedValue(index, rules) : nullptr;
}

// One more than the commas: "30%,*,100" gives 3, and a text without a comma, even an empty one,
// gives 1.
int count_sizes(const std::string& sizes) { return 1 + static_cast<int>(std::count(sizes.begin(), sizes.end(), ',')); }

// -1 is kept for a missing attribute. strtol stops at the first character that is no digit, so
// "12px" reads as 12, and a text with no leading number as 0.
int margin_of(HtmlView& view, DocNode* frame, const char* name) {
  const char* value = specified(view, frame, name);
  return value ? static_cast<int>(std::strtol(value, nullptr, 10)) : -1;
}

// A value outside the three known words reads as unset, and the write-back then removes the
// attribute.
int scrolling_of(HtmlView& view, DocNode* frame) {
  const char* value = specified(view, frame, "SCROLLING");
  if (!value) return frame_scrolling::kUnset;
  if (strcasecmp(value, "YES") == 0) return frame_scrolling::kYes;
  if (strcasecmp(value, "NO") == 0) return frame_scrolling::kNo;
  if (strcasecmp(value, "AUTO") == 0) return frame_scrolling::kAuto;
  return frame_scrolling::kUnset;
}

FrameFields fields_of(HtmlView& view, DocNode* frame) {
  FrameFields fields;
  const char* src = specified(view, frame, "SRC");
  const char* name = specified(view, frame, "NAME");
  fields.src = src ? src : "";
  fields.name = name ? name : "";
  fields.marginWidth = margin_of(view, frame, "MARGINWIDTH");
  fields.marginHeight = margin_of(view, frame, "MARGINHEIGHT");
  fields.scrolling = scrolling_of(view, frame);
  const char* noresize = specified(view, frame, "NORESIZE");
  fields.resizable = !(noresize && strcasecmp(noresize, "NORESIZE") == 0);
  return fields;
}

void alert_both_rows_and_columns() {
  const char* lines[] = {"The document contains a FRAMESET element that has both", "rows (ROWS) and columns (COLS).",
                         "The Frame Editor can edit FRAMESETs that have either", "rows or columns but not both.",
                         nullptr};
  show_error_alert(lines);
}

void alert_too_many_frames(bool columns, int frames) {
  const std::string second = std::string("The ") + (columns ? "COLS" : "ROWS") + " attribute only sets " +
                             std::to_string(frames) + (frames < 2 ? " size." : " sizes.");
  const char* lines[] = {"A FRAMESET element has too many frames.", second.c_str(), nullptr};
  show_error_alert(lines);
}

// ---- rebuilding ----

// Sets the attribute, or removes it when `value` is null.
void set_or_remove(ElementNode& element, const AttributeRules& rules, const char* name, const char* value) {
  if (value) {
    element.setAttribute(name, rules, value);
    return;
  }
  // attributeIndex answers the attribute's number in the rules, while removal needs its position
  // in the element's own list, hence the search. The loop ends at the removal, because later
  // positions shift.
  int index = element.attributeIndex(name, rules);
  for (uint32_t i = 0; index >= 0 && i < element.attributeCount(); ++i)
    if (element.attributeIndexAt(i, rules) == index) return element.removeAttributeAt(i);
}

// Builds the fragment as the model writes its tree back: a location in
// the fragment and the depth it stands at (the fragment's root is the top
// frameset's content, depth 1).
class FragmentWriter : public FrameTreeWriter {
 public:
  // Members are initialized in the order they are declared, so fragment_ must stay declared before
  // at_, which starts at its root.
  FragmentWriter(HtmlView& view, DocNode* oldTop)
      : view_(view),
        oldTop_(oldTop),
        fragment_(Document::withRulesOf(view.document())),
        rules_(*view.document()->elementRules()),
        at_(fragment_->root(), 0, 0) {}

  void frameset(bool columns, const std::string& sizes, int level, const void* source) override {
    ElementNode* node = newNode(view_.framesetId(), level);
    if (!node) return;
    auto* from = static_cast<const DocNode*>(source);
    // At level 1 newNode has copied the old top's attributes already.
    if (level > 1 && is_element(from, view_.framesetId()) && from->hasAttributeList())
      node->copyAttributesFrom(*static_cast<const ElementNode*>(from));
    // Setting one attribute and removing the other keeps a frameset switched from rows to columns
    // from carrying both, which load_frameset_into_editor refuses.
    set_or_remove(*node, rules_, columns ? "COLS" : "ROWS", sizes.c_str());
    set_or_remove(*node, rules_, columns ? "ROWS" : "COLS", nullptr);
    // Only framesets with a source are noted, since one made in the editor has no other children
    // to bring along.
    if (is_element(from, view_.framesetId())) framesets_.emplace_back(node, from);
  }

  void frame(const FrameFields& frame, int level, const void* source) override {
    ElementNode* node = newNode(view_.frameId(), level);
    if (!node) return;
    auto* from = static_cast<const DocNode*>(source);
    if (is_element(from, view_.frameId()) && from->hasAttributeList())
      node->copyAttributesFrom(*static_cast<const ElementNode*>(from));
    // What the model holds replaces the source's values in their places.
    static constexpr const char* kScrolling[] = {nullptr, "YES", "NO", "AUTO"};
    const std::string width = std::to_string(frame.marginWidth);
    const std::string height = std::to_string(frame.marginHeight);
    // A null value means the attribute is removed: a margin of -1 takes MARGINWIDTH away, while 0
    // is written as "0". The table points into width and height, so both strings must outlive the
    // loop below.
    const std::pair<const char*, const char*> values[] = {
        {"SRC", frame.src.empty() ? nullptr : frame.src.c_str()},
        {"NAME", frame.name.empty() ? nullptr : frame.name.c_str()},
        {"MARGINWIDTH", frame.marginWidth >= 0 ? width.c_str() : nullptr},
        {"MARGINHEIGHT", frame.marginHeight >= 0 ? height.c_str() : nullptr},
        {"SCROLLING", frame.scrolling > 0 && frame.scrolling < 4 ? kScrolling[frame.scrolling] : nullptr},
        {"NORESIZE", frame.resizable ? nullptr : "NORESIZE"},
    };
    for (auto [name, value] : values) set_or_remove(*node, rules_, name, value);
  }

  // After the write-back: the children the model does not show go back
  // after the frames of the FRAMESET made from their parent.
  void keepOtherChildren() {
    for (auto [made, source] : framesets_) {
      // The new top element stands outside the fragment and its content is the fragment's root, so
      // its children go there.
      DocNode* into = made == top_.get() ? static_cast<DocNode*>(fragment_->root()) : made;
      // Copies are appended, so the source nodes stay in the live document.
      for (DocNode* child = source->firstChild(); child; child = child->next())
        if (keepsChild(source, child)) append(into, child->deepCopy());
    }
  }

  // Ownership of the fragment and the top element passes to the caller as plain pointers.
  FramesetFragment release() { return FramesetFragment{fragment_.release(), top_.release()}; }

 private:
  // The node of a frameset or frame at the level: the copy of the old top
  // frameset at level 1, else a new element placed in the fragment.
  ElementNode* newNode(int id, int level) {
    if (level <= 1) {
      if (id != view_.framesetId() || !oldTop_->hasAttributeList()) {
        top_ = std::make_unique<ElementNode>(view_.framesetId());
      } else {
        top_ = std::make_unique<ElementNode>(id);
        top_->copyAttributesFrom(*static_cast<const ElementNode*>(oldTop_));
      }
      return top_.get();
    }
    // Climbs until at_ stands in the parent for this level. After a frame at level 3 the depth is
    // 3; a node for level 2 climbs twice, to depth 1, and lands just behind the level 2 frameset.
    while (depth_ > level - 1 && at_.node() != fragment_->root()) {
      DocNode* left = at_.node();
      at_.set(left->index() + 1, left->index() + 1, left->parent());
      --depth_;
    }
    auto* node = new ElementNode(id);
    fragment_->insertNodeAt(at_, node);
    // The location goes inside the new node even when it is a FRAME; the next node at the same
    // level climbs out again.
    at_.set(0, 0, node);
    ++depth_;
    return node;
  }

  void append(DocNode* into, DocNode* node) {
    DocLocation end(into, into->length(), into->length());
    fragment_->insertNodeAt(end, node);
  }

  // A child of a source FRAMESET that the model does not show and the
  // paste does not keep in place.
  bool keepsChild(const DocNode* source, const DocNode* child) const {
    // Frames and framesets are the model's to write; copying them here would bring back those the
    // user deleted.
    if (child->kind() == kAffixNode || is_element(child, view_.framesetId()) || is_element(child, view_.frameId()))
      return false;
    if (source != oldTop_) return true;
    // The top FRAMESET's first NOFRAMES (or NOFRAME) stays where it is, with
    // what lies on its far side from the frames.
    const int noframes = view_.elementIdByName("NOFRAMES");
    const int noframe = view_.elementIdByName("NOFRAME");
    const DocNode* kept = nullptr;
    bool onlyAffixesBefore = true;
    // Finds the first NOFRAMES or NOFRAME and notes whether anything but affix nodes stands before
    // it, which tells on which side the frames lie.
    for (const DocNode* c = source->firstChild(); c && !kept; c = c->next()) {
      if (is_element(c, noframes) || is_element(c, noframe))
        kept = c;
      else if (c->kind() != kAffixNode)
        onlyAffixesBefore = false;
    }
    if (!kept) return true;
    // With NOFRAMES, FRAME, X the copy takes X, which follows NOFRAMES. With FRAME, X, NOFRAMES, Y
    // it takes X and leaves Y in place. The comparisons are strict, so the kept element itself is
    // not copied.
    return onlyAffixesBefore ? child->index() > kept->index() : child->index() < kept->index();
  }

  HtmlView& view_;
  DocNode* oldTop_;
  std::unique_ptr<Document> fragment_;
  BuilderAttributeRules rules_;
  DocLocation at_;
  int depth_ = 1;
  std::unique_ptr<ElementNode> top_;
  // Each new frameset with the one it was read from, for keepOtherChildren. The pointers are
  // borrowed: the elements belong to the fragment or to top_, the sources to the live document.
  std::vector<std::pair<ElementNode*, const DocNode*>> framesets_;
};

}  // namespace

bool frame_editor_installed() {
  const FrameEditorServices& s = frame_editor_services();
  return s.clearFrameTree && s.addFrameset && s.addFrame && s.runFrameEditor && s.writeBack;
}

// Adds the frameset and then its children, calling itself for nested ones with the level raised by
// one. `failed` names the frameset being worked on and becomes null only when it is done, so after
// a failure it points at the innermost one concerned.
void load_frameset_into_editor(HtmlView& view, DocNode* frameset, int level, DocNode*& failed) {
  failed = frameset;
  const char* rows = frameset ? specified(view, frameset, "ROWS") : nullptr;
  const char* cols = frameset ? specified(view, frameset, "COLS") : nullptr;
  if (rows && cols) {
    alert_both_rows_and_columns();
    return refuse();
  }
  // With neither attribute the frameset counts as rows with the single size "100%", so it has room
  // for one frame.
  const std::string sizes = cols ? cols : rows ? rows : "100%";
  const bool columns = cols != nullptr;
  FrameEditorServices& editor = frame_editor_services();
  editor.addFrameset(sizes, columns, level, frameset);
  const int frames = count_sizes(sizes);
  int found = 0;
  for (DocNode* child = frameset ? frameset->firstChild() : nullptr; child; child = child->next()) {
    const bool nested = is_element(child, view.framesetId());
    if (!nested && !is_element(child, view.frameId())) continue;
    // The count is tested before the child is added, so a surplus frame does not reach the model.
    if (++found > frames) {
      alert_too_many_frames(columns, frames);
      return refuse();
    }
    if (nested) {
      load_frameset_into_editor(view, child, level + 1, failed);
      if (failure_pending()) return;
      // The nested call set this to null on success; a later failure in this frameset must name
      // this one again.
      failed = frameset;
    } else {
      editor.addFrame(fields_of(view, child), level + 1, child);
    }
  }
  // Sizes without a frame get empty ones: COLS="30%,70%" with one FRAME adds one more. It has no
  // source, and unless edited is written back with both margins "0" and NORESIZE.
  FrameFields empty;
  empty.marginWidth = 0;
  empty.marginHeight = 0;
  empty.resizable = false;
  for (; found < frames; ++found) editor.addFrame(empty, level + 1, nullptr);
  failed = nullptr;
}

FramesetFragment build_frameset_fragment(HtmlView& view, DocNode* oldTop) {
  FragmentWriter writer(view, oldTop);
  frame_editor_services().writeBack(writer);
  // The empty result has null pointers; the writer's destructor frees what was built so far.
  if (failure_pending()) return {};
  writer.keepOtherChildren();
  return writer.release();
}

EditCommand* edit_frames(HtmlView& view, CommandRequest& request) {
  if (view.pendingTyping()) view.endTyping();
  DocNode* top = view.topFrameset();
  // The rules are tested here because specified() and FragmentWriter dereference them without a
  // test.
  if (!top || !frame_editor_installed() || !view.document()->elementRules()) {
    refuse();
    return nullptr;
  }
  FrameEditorServices& editor = frame_editor_services();
  DocNode* failed = nullptr;
  EditCommand* made = nullptr;
  AppFail* failure = nullptr;
  catch_frame(
      [&] {
        load_frameset_into_editor(view, top, 1, failed);
        // When the user cancels, nothing is made and `failed` is null already, so the selection
        // stays as it is.
        if (failure_pending() || !editor.runFrameEditor()) return;
        FramesetFragment rebuilt = build_frameset_fragment(view, top);
        if (!rebuilt.fragment || !rebuilt.top) {
          delete rebuilt.fragment;
          delete rebuilt.top;
          return;
        }
        made = new ReplaceElementContentCommand(cmd::kPaste, &view, rebuilt.fragment, rebuilt.top, top);
      },
      [&] { failure = detach_pending_failure(); });
  // A refusal has said why already; anything else (out of memory
  // included) is told, never passed over as if the edit had succeeded.
  if (failure && failure != &cancel_failure()) view.reportFailure(request, failure);
  // The model still holds pointers to the document's nodes, so it is emptied before the command
  // that replaces them is handed back.
  editor.clearFrameTree();
  // Set only when filling the model did not finish; the caret then shows the user which FRAMESET
  // stopped it.
  if (failed) {
    DocLocation caret;
    caret.setAtStartOfContent(failed, true);
    view.setSelection(caret);
    CommandRequest select(cmd::kSetSelection);
    send_html_sub_request(view, select);
  }
  // After a cancel or a caught failure the request still counts as dealt with, unlike the null
  // above, which goes with a pending failure.
  return made ? made : handled_command();
}
