// The builder's answers to the parser's content events: elements, data,
// references, comments, processing instructions and marked sections.
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/tree/doc_location.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_attributes.h"
#include "document/build/document_builder_target.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/compiled_rules.h"
#include "sgml/name_dictionary.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/sgml_parser.h"

namespace {
void settle() { set_pending_failure(nullptr); }

// The parser's keyword bits (TEMP 1, INCLUDE 2, RCDATA 4, CDATA 8, IGNORE
// 16) as the node's status bits; INCLUDE always.
std::uint16_t node_status(int parserBits) {
  std::uint16_t status = ms_status::kInclude;
  if (parserBits & marked_status::kTemp) status |= ms_status::kTemp;
  if (parserBits & marked_status::kRcdata) status |= ms_status::kRcdata;
  if (parserBits & marked_status::kCdata) status |= ms_status::kCdata;
  if (parserBits & marked_status::kIgnore) status |= ms_status::kIgnore;
  return status;
}
}  // namespace

// ---- elements ----

void DocumentBuilder::copyAttributes(ElementNode& node, ElementIndex element, AttributeSpecList& attributes) {
  CompiledRules* rules = target_->compiledRules();
  if (!rules) return;
  const EditableRules& er = rules->elementRules();
  BuilderAttributeRules names(er);
  int declared = er.attributeCount(element);
  int n = declared < attributes.count() ? declared : attributes.count();
  // The attributes go in the order they were written: the first of the n
  // entries written at each position 1, 2, ... up to the first position
  // none was written at.
  int first = 0;  // most tags write no attribute: one look at each entry
  while (first < n && attributes.entries[static_cast<std::size_t>(first)].order == 0) ++first;
  if (first == n) return;
  std::vector<int>& byOrder = attributeByOrder_;
  byOrder.assign(static_cast<std::size_t>(n + 1), -1);
  for (int k = n - 1; k >= first; --k) {
    int order = attributes.entries[static_cast<std::size_t>(k)].order;
    if (order >= 1 && order <= n) byOrder[static_cast<std::size_t>(order)] = k;
  }
  for (int order = 1; order <= n; ++order) {
    int k = byOrder[static_cast<std::size_t>(order)];
    if (k < 0) return;
    const AttributeSpec* spec = &attributes.entries[static_cast<std::size_t>(k)];
    // The value as written goes in without a copy; read as UTF-8 it is
    // decoded first.
    const char* value = spec->hasValue ? spec->value.c_str() : "";
    std::string decoded;
    if (utf8_) {
      decoded = decode_utf8_value(spec->hasValue ? spec->value : std::string());
      value = decoded.c_str();
    }
    node.addAttribute(spec->attribute, names, value);
    if (er.attributeDefaultKind(spec->attribute) == default_kind::kConref)
      node.setFlags(node.flags() | node_flag::kContentRef);
  }
}

void DocumentBuilder::startElement(ElementIndex element, AttributeSpecList* attributes) {
  if (!attributes) {
    PlainElementNode* node = new PlainElementNode(element);
    if (!checkNewNode(node)) return;
    addNode(node, AddMode::Container);
    return;
  }
  ElementNode* node = new ElementNode(element);
  if (!checkNewNode(node)) return;
  // Most tags specify no attribute: then there is nothing to copy.
  bool copied = attributes->given == 0 ||
                catch_frame([&] { copyAttributes(*node, element, *attributes); }, [] { settle(); });
  if (!copied) {
    delete node;
    reportOutOfMemory();
    return;
  }
  addNode(node, AddMode::Container);
}

void DocumentBuilder::endElement(ElementIndex) { leaveNode(pointNode(), true); }

void DocumentBuilder::characterData(const char* text, int length) { appendText(text, length); }

// Separators between the top-level parts of a document with rules (the
// line end after its DOCTYPE, say) are not content: kept in the root they
// would grow by one line end at each write and re-parse.
void DocumentBuilder::separatorText(const char* text) {
  DocNode* node = pointNode();
  if (node && node->isRoot() && target_->compiledRules()) return;
  appendText(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
}

void DocumentBuilder::dataEntity(EntityDescription*) {}

void DocumentBuilder::characterReference(int, int isFunctionName, const char* text, int) {
  if (isFunctionName) {
    CharRefNode* node = CharRefNode::fromName(text);
    if (!checkNewNode(node)) return;
    addNode(node, AddMode::Leaf);
    return;
  }
  long code = text ? std::strtol(text, nullptr, 10) : 0;
  if (code == 0) {  // character 0 would break the child placeholders
    warnDroppedNul();
    return;
  }
  insertCharRefNode(static_cast<std::uint32_t>(code));
}

// ---- tag omission: the parser's own rules ----

ElementIndex DocumentBuilder::impliedStartTag(ElementIndex element) { return hook_defaults::impliedStartTag(element); }
int DocumentBuilder::canOmitEndTag(ElementIndex element) { return hook_defaults::canOmitEndTag(element); }
ElementIndex DocumentBuilder::impliedContainer(ElementIndex element) {
  return hook_defaults::impliedContainer(element);
}
int DocumentBuilder::ignoreStartTag(ElementIndex) { return 0; }
int DocumentBuilder::ignoreEndTag(ElementIndex) { return 0; }

// ---- the element manager ----

ElementIndex DocumentBuilder::elementIndex(const char* name, int noAsk) {
  CompiledRules* rules = target_ ? target_->compiledRules() : nullptr;
  int index = rules ? elementNames_.indexOf(rules->elementRules(), name) : -1;
  if (index >= 0 || (index < -1 && index != pseudo_element::kAny)) return static_cast<ElementIndex>(index);
  if (!rules) return hook_defaults::elementIndex(name, noAsk);
  if (noAsk) return static_cast<ElementIndex>(pseudo_element::kAny);
  return unknownElement(name);
}

ElementIndex DocumentBuilder::unknownElement(const char*) { return -1; }
int DocumentBuilder::attributeIndex(const char*, ElementIndex) { return -1; }
const char* DocumentBuilder::attributeValueReplacement(ElementIndex, const char*) { return nullptr; }
const char* DocumentBuilder::nameGroupValueReplacement(int, const char*) { return nullptr; }
int DocumentBuilder::prescanMarkup() { return 0; }

// ---- processing instructions and comments ----

ProcessingInstructionNode* DocumentBuilder::addProcessingInstruction(const char* text, const char* name) {
  ProcessingInstructionNode* node = new ProcessingInstructionNode();
  if (!checkNewNode(node)) return nullptr;
  if (name) node->setName(name);
  addNode(node, AddMode::Container);
  if (failed_) return nullptr;
  bool inserted = catch_frame(
      [&] {
        std::size_t n = text ? std::strlen(text) : 0;
        DocLocation at(node, 0, 0);
        target_->insertTextAt(at, text ? text : "", static_cast<std::uint32_t>(n));
      },
      [] { settle(); });
  leaveNode(node);
  if (!inserted) reportOutOfMemory();
  return node;
}

void DocumentBuilder::processingInstruction(const char* text) { addProcessingInstruction(text, nullptr); }

void DocumentBuilder::comment() {
  CommentNode* node = new CommentNode();
  if (!checkNewNode(node)) return;
  addNode(node, AddMode::Container);
}

void DocumentBuilder::commentText(const char* text) {
  appendText(text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
}

void DocumentBuilder::closeCurrentElement() { endElement(-1); }

// ---- marked sections ----

void DocumentBuilder::markedSectionStart(const MarkedSectionStatus* status) {
  MarkedSectionNode* node = new MarkedSectionNode();
  if (!checkNewNode(node)) return;
  bool made = catch_frame(
      [&] {
        std::uint32_t count = 0;
        for (const std::string& name : sgml_parser().markedSectionEntityNames()) {
          std::uint16_t id = parameterEntities_->indexOf(name.c_str());
          if (id == NameDictionary::kNone) continue;
          node->setParameterCount(count + 1);
          node->setParameterAt(count++, id);
        }
        if (status && status->status) node->setDeclaredStatus(node_status(status->status));
        node->updateEffectiveStatus(*parameterEntities_);
      },
      [] { settle(); });
  if (!made) {
    delete node;
    reportOutOfMemory();
    return;
  }
  addNode(node, AddMode::Container);
}

void DocumentBuilder::markedSectionEnd() { leaveNode(pointNode(), true); }
