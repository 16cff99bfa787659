#include "styles/style_rule_match.h"

#include "document/tree/doc_node.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/xml_str.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/style_rule.h"

namespace {

constexpr uint32_t kConditionWeight = 1u << 27;
constexpr uint32_t kPositionWeight = 1u << 25;
constexpr uint32_t kFirstAncestorWeight = 0x800000;
constexpr size_t kCountedConditions = 31;

// Whether the attribute index names an attribute of the element; a rule
// read from a file may carry any index.
bool attribute_of_element(const EditableRules& rules, int element, int attribute) {
  int first = rules.firstAttribute(element);
  int count = rules.attributeCount(element);
  return first >= 0 && count > 0 && attribute >= first && attribute < first + count;
}

// The number of conditions tested, or -1 when one does not hold.
int matched_conditions(const DocNode& node, const StyleRule& rule, const EditableRules* rules) {
  const auto& conditions = rule.conditions();
  if (conditions.empty()) return 0;
  if (!rules || !node.hasAttributeList()) return -1;
  const auto& element = static_cast<const ElementNode&>(node);
  BuilderAttributeRules attributes(*rules);
  size_t tested = conditions.size() < kCountedConditions ? conditions.size() : kCountedConditions;
  for (size_t i = 0; i < tested; ++i) {
    const AttributeCondition& condition = conditions[i];
    if (!attribute_of_element(*rules, node.elementId(), condition.attribute)) return -1;
    const char* value = nullptr;
    element.getAttributeByIndex(condition.attribute, attributes, &value);
    if (condition.absent) {
      if (value) return -1;
      continue;
    }
    if (!value || !ansi_equal_nocase(value, condition.value.c_str())) return -1;
  }
  return static_cast<int>(tested);
}

// N > 0: the N-th of its element among its siblings from the first;
// N < 0: the -N-th from the last.
bool position_holds(const DocNode& node, int32_t position) {
  int64_t count = 0;
  if (position > 0) {
    for (const DocNode* s = node.previous(); s; s = s->previous())
      if (s->elementId() == node.elementId()) ++count;
    return count + 1 == position;
  }
  for (const DocNode* s = node.next(); s; s = s->next())
    if (s->elementId() == node.elementId()) ++count;
  return -1 - count == position;
}

// The ancestors' part of the score, or -1 when they do not hold.  The list
// runs from the parent outward; kAnyAncestors lets the next item match any
// ancestor farther out.
int64_t ancestor_score(const DocNode& node, const StyleRule& rule) {
  const auto& ancestors = rule.ancestors();
  uint32_t weight = kFirstAncestorWeight;
  uint32_t sum = 0;
  const DocNode* cursor = node.parent();
  bool skipping = false;
  size_t i = 0;
  while (i < ancestors.size() && weight > 1) {
    int32_t item = ancestors[i];
    if (item == StyleRule::kAnyAncestors) {
      skipping = true;
      ++i;
      continue;
    }
    if (!cursor) return -1;
    if (cursor->elementId() == item) {
      sum += weight;
      skipping = false;
      ++i;
    } else if (!skipping) {
      return -1;
    }
    weight >>= 1;
    cursor = cursor->parent();
  }
  return sum;
}

// The entry name a node takes when no rule applies.
const char* entry_name(const DisplayOptions& options, const DocNode& node) {
  switch (node.nodeKind()) {
    case NodeKind::EntityRef:
    case NodeKind::CharRef:
      return ".ENTITY";
    case NodeKind::Comment:
    case NodeKind::ProcessingInstruction:
    case NodeKind::PlainElement:
    case NodeKind::Element:
    case NodeKind::MarkedSection:
    case NodeKind::TablePart:
      if (node.elementId() < 0) return pseudo_element_by_id(node.elementId());
      return options.rules() ? element_name(*options.rules(), node.elementId()) : nullptr;
    case NodeKind::Container:
    case NodeKind::Generated:
    case NodeKind::Text:
    case NodeKind::Root:
    case NodeKind::Typing:
    case NodeKind::Affix:
      return ".DEFAULT";
  }
  return ".DEFAULT";  // a kind outside the table
}

uint16_t match(DisplayOptions& options, const DocNode& node) {
  const RuleStore& store = options.ruleStore();
  int32_t element = node.elementId();
  uint32_t best = 0;
  uint16_t chosen = DisplayOptions::kNone;
  for (uint16_t refid = store.firstForElement(element); refid != RuleStore::kNone;
       refid = store.nextForElement(element, refid)) {
    uint16_t style = store.styleOf(refid);
    if (!options.isValidStyleId(style)) continue;
    uint32_t score = score_style_rule(node, *static_cast<const StyleRule*>(store.ruleOf(refid)), options.rules());
    if (score > best) {
      best = score;
      chosen = style;
    }
  }
  if (best > 0) return chosen;
  const char* name = entry_name(options, node);
  return name ? options.styleId(name) : DisplayOptions::kNone;
}

}  // namespace

uint32_t score_style_rule(const DocNode& node, const StyleRule& rule, const EditableRules* rules) {
  if (rule.elementId() != node.elementId()) return 0;
  int conditions = matched_conditions(node, rule, rules);
  if (conditions < 0) return 0;
  uint32_t score = static_cast<uint32_t>(conditions) * kConditionWeight;
  if (rule.position() != 0) {
    if (!position_holds(node, rule.position())) return 0;
    score += kPositionWeight;
  }
  int64_t ancestors = ancestor_score(node, rule);
  if (ancestors < 0) return 0;
  return score + static_cast<uint32_t>(ancestors) + 1;
}

uint16_t match_style_rule(DisplayOptions& options, const DocNode& node) {
  // Someone else's failure is not ours to settle.
  if (failure_pending()) return 0;
  uint16_t style = 0;
  // Layout asks for every node; a failure here only costs the node its
  // style, so it is settled without a report.
  catch_frame([&] { style = match(options, node); }, [&] {
    style = 0;
    set_pending_failure(nullptr);
  });
  return style;
}
