// The validation walk: checks the order of every element's children in a
// whole tree, reporting the first error, in document order.  The walk keeps
// its own stack with one cursor per container it is inside, so nesting
// depth costs no call stack, and its memory grows with the depth, not with
// the children of a container (a page's body holds tens of thousands).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/marked_section_node.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

namespace {

constexpr int kCdata = static_cast<int>(DeclaredContent::Cdata);
constexpr int kRcdata = static_cast<int>(DeclaredContent::Rcdata);
constexpr int kAnyContent = static_cast<int>(DeclaredContent::Any);
constexpr int kEmptyContent = static_cast<int>(DeclaredContent::Empty);

bool is_insignificant(const DocNode* node) {
  switch (node->nodeKind()) {
    case NodeKind::Generated:
    case NodeKind::EntityRef:
    case NodeKind::CharRef:
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::Typing:
    case NodeKind::Affix: return true;
    case NodeKind::MarkedSection: return node->isIgnoredSection();
    default: return false;
  }
}

// The next child from `node` on (itself included) that the walk checks.
const DocNode* next_significant(const DocNode* node) {
  while (node && is_insignificant(node)) node = node->next();
  return node;
}

bool is_plain_section(const DocNode* node) {
  return node->nodeKind() == NodeKind::MarkedSection && !node->isIgnoredSection() && !node->isCdataSection() && !node->isRcdataSection();
}

// A container being walked: its next child to look at.
struct Level {
  const DocNode* next;
  int frame;  // the exceptions in effect in the container
};

// The inclusions and exclusions in effect inside an element.
struct ExceptionFrame {
  RulesCheckState inclusions;
  RulesCheckState exclusions;
};

}  // namespace

class ValidationWalk {
 public:
  explicit ValidationWalk(RulesChecker& checker, const EditableRules* rules) : c_(checker), rules_(rules) {}

  // The first offending node under the top-level node, or null.
  const DocNode* run(const DocNode* top) {
    frames_.clear();
    made_.clear();
    c_.computeExceptions(top->parent());
    frames_.push_back({c_.inclusions_, c_.exclusions_});
    levels_.clear();
    if (const DocNode* offender = check(top, 0)) return offender;
    while (!levels_.empty()) {
      Level& level = levels_.back();
      const DocNode* c = level.next;
      if (!c) {
        levels_.pop_back();
        continue;
      }
      level.next = next_significant(c->next());
      const int frame = level.frame;  // `level` dies when a level is entered
      if (!RulesChecker::isCheckable(c)) continue;
      if (is_plain_section(c)) {
        enterChildren(c, frame);  // looked through: its children are its container's
        continue;
      }
      if (const DocNode* offender = check(c, frame)) return offender;
    }
    return nullptr;
  }

  std::string message;

 private:
  int content(int element) const { return rules_ ? rules_->contentType(element) : -1; }

  std::string nameOf(const DocNode* node) const {
    const char* name = rules_ ? rules_->elementName(node->elementId()) : nullptr;
    return name ? name : "";
  }

  std::string containerName(const DocNode* child) const {
    for (const DocNode* n = child->parent(); n; n = n->parent())
      if (n->isElement()) return nameOf(n);
    return "ROOT";
  }

  const DocNode* fail(const DocNode* node, const std::string& text) {
    message = text;
    return node;
  }

  // Checks an element or a section; its children are walked next.
  const DocNode* check(const DocNode* node, int frame) {
    return node->nodeKind() == NodeKind::MarkedSection ? checkSection(node, frame) : checkElement(node, frame);
  }

  // Walks the node's children next, in the given frame.
  void enterChildren(const DocNode* node, int frame) {
    levels_.push_back({next_significant(node->firstChild()), frame});
  }

  // The frame of an element's content: its parent's, or a new one when the
  // element has exception lists of its own.
  int enterFrame(const DocNode* node, int frame) {
    int element = node->elementId();
    if (!rules_ || (rules_->inclusionsIndex(element) < 0 && rules_->exclusionsIndex(element) < 0)) {
      c_.inclusions_ = frames_[static_cast<std::size_t>(frame)].inclusions;
      c_.exclusions_ = frames_[static_cast<std::size_t>(frame)].exclusions;
      return frame;
    }
    // Every element of one type inside one frame has the same exceptions:
    // their frame is made once (a page holds thousands of links).
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(frame)) << 32) | static_cast<uint32_t>(element);
    if (auto made = made_.find(key); made != made_.end()) {
      c_.inclusions_ = frames_[static_cast<std::size_t>(made->second)].inclusions;
      c_.exclusions_ = frames_[static_cast<std::size_t>(made->second)].exclusions;
      return made->second;
    }
    c_.inclusions_ = frames_[static_cast<std::size_t>(frame)].inclusions;
    c_.exclusions_ = frames_[static_cast<std::size_t>(frame)].exclusions;
    c_.addExceptionsOf(element);
    frames_.push_back({c_.inclusions_, c_.exclusions_});
    const int index = static_cast<int>(frames_.size()) - 1;
    made_.emplace(key, index);
    return index;
  }

  const DocNode* checkElement(const DocNode* node, int frame) {
    if (c_.isEmptyElement(node) && node->hasContent())
      return fail(node, "No tag or text is allowed in a tag with empty content.");
    const DocNode* first = next_significant(node->firstChild());
    switch (content(node->elementId())) {
      case kCdata:
        if (first) return fail(first, "No element or entity is allowed in an element with character data content type.");
        return nullptr;
      case kRcdata:
        if (!node->hasNoMarkupChildren())
          return fail(first ? first : node, "No element is allowed in a element with replaceable character data content type.");
        return nullptr;
      case kEmptyContent:
        if (first) return fail(first, "No element or text is allowed in an element with a content type of EMPTY.");
        return nullptr;
      default: break;
    }
    int inner = enterFrame(node, frame);
    c_.clearGroupStack();
    int state = content(node->elementId()) == kAnyContent ? RulesChecker::kAnyState
                                                          : c_.startState(node->elementId());
    const DocNode* offender = stepChildren(node, state);
    if (offender) return offender;
    enterChildren(node, inner);
    return nullptr;
  }

  // Steps the state over the node's children, through plain sections.
  const DocNode* stepChildren(const DocNode* node, int& state) {
    const DocNode* parent = node;
    const DocNode* c = next_significant(node->firstChild());
    for (;;) {
      if (!c) {
        if (parent == node) return nullptr;
        c = next_significant(parent->next());
        parent = parent->parent();
        continue;
      }
      if (c->hasFlag(node_flag::kIgnoreContent)) {
        if (c->isElement() && (state = c_.step(state, c->elementId())) == -1) return refused(c);
        c = next_significant(c->next());
        continue;
      }
      if (c->nodeKind() == NodeKind::MarkedSection) {
        if (const DocNode* bad = sectionContent(c)) return bad;
        if (is_plain_section(c)) {
          parent = c;
          c = next_significant(c->firstChild());
          continue;
        }
      } else if (c->isElement()) {
        state = c_.step(state, c->elementId());
        if (state == -1) return refused(c);
      }
      c = next_significant(c->next());
    }
  }

  const DocNode* refused(const DocNode* child) {
    return fail(child, format_message_string("The element %1$s is not allowed at this point in its container %2$s.",
                                             {nameOf(child), containerName(child)}));
  }

  // The messages of CDATA and RCDATA sections; null when the section is fine.
  const DocNode* sectionContent(const DocNode* section) {
    if (section->isCdataSection()) {
      if (next_significant(section->firstChild()) || section->containsEntityRefs())
        return fail(section, "No element or entity is allowed in a character data (CDATA) marked section.");
      return nullptr;
    }
    if (section->isRcdataSection() && !section->hasNoMarkupChildren())
      return fail(section, "No element is allowed in a replaceable character data (RCDATA) marked section.");
    return nullptr;
  }

  const DocNode* checkSection(const DocNode* section, int frame) {
    if (const DocNode* bad = sectionContent(section)) return bad;
    if (section->isIgnoredSection() || !is_plain_section(section)) return nullptr;
    enterChildren(section, frame);
    return nullptr;
  }

  RulesChecker& c_;
  const EditableRules* rules_;
  std::vector<Level> levels_;
  std::vector<ExceptionFrame> frames_;
  // The frame made for (enclosing frame, element), by both in one key.
  std::unordered_map<uint64_t, int> made_;
};

DocNode* RulesChecker::validate(bool turningOn) {
  message_.clear();
  if (!node_) return nullptr;
  DocNode* root = node_->root();
  const DocNode* first = root->firstChild();
  while (first && !isCheckable(first)) first = first->next();
  if (!first) return nullptr;
  int savedMode = mode_;
  mode_ = kValidating;
  const DocNode* offender = nullptr;
  ValidationWalk walk(*this, rules_);
  catch_frame(
      [&] {
        for (const DocNode* top = first; top && !offender; top = top->next())
          if (isCheckable(top)) offender = walk.run(top);
      },
      [&] {
        rules_check_trace("the validation walk failed; the document is taken as valid");
        set_pending_failure(nullptr);
        offender = nullptr;
      });
  mode_ = savedMode;
  groups_.clear();
  invalidate();
  if (!offender) return nullptr;
  message_ = walk.message;
  const char* lines[] = {turningOn ? "Rules checking cannot be turned on:" : "Validation error:", message_.c_str(),
                         nullptr};
  reportError(lines);
  return const_cast<DocNode*>(offender);
}

DocNode* validate_document(RulesChecker& checker, bool turningOn) { return checker.validate(turningOn); }
