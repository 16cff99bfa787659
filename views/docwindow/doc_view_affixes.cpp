// DocView: the affixes, generated text that a style's affix record puts
// before (an opening affix node, first child) and after (a closing affix
// node, last child) a node's content.
//
// Templates come from display-options files that anyone may write, so the
// expansion reads a keyword and an argument of at most kAffixWordLimit
// characters each and never looks past the template's end: a longer one is
// copied as written, like an unknown keyword.
#include "views/docwindow/doc_view.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "sgml/compiled_rules.h"
#include "styles/affix_record.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "styles/style_record.h"
#include "views/window/view_window.h"

namespace {

// Expands a style's affix templates and keeps the generated affix nodes in the document tree in
// step with them. rebuildAllAffixes walks the tree, rebuildAffixes finds a node's affix record
// through its format value and the display options, and rebuildAffix inserts, updates or deletes
// one affix node with the text from expandAffixTemplate. A node's format value must therefore be
// in place before its affixes are rebuilt. Insertions and format changes are announced through the
// notify calls, so that the views can follow.
constexpr size_t kAffixWordLimit = 100;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool has_attribute_list(const DocNode* node) {
  NodeKind k = node->nodeKind();
  return k == NodeKind::Element || k == NodeKind::TablePart;
}

DocNode* opening_affix(DocNode* node) { return node_has_opening_affix(node) ? node->firstChild() : nullptr; }

DocNode* closing_affix(DocNode* node) {
  DocNode* last = node->lastChild();
  // In a node without content the opening affix can also be the last child, so isPrefix() has to
  // rule it out here.
  if (!last || last->nodeKind() != NodeKind::Affix || static_cast<AffixNode*>(last)->isPrefix()) return nullptr;
  return last;
}

// Whether some "%" of the template is followed by one of the words.
bool template_names(const char* text, std::initializer_list<const char*> words) {
  if (!text) return false;
  for (const char* p = std::strchr(text, '%'); p; p = std::strchr(p + 1, '%'))
    for (const char* w : words)
      if (std::strncmp(p + 1, w, std::strlen(w)) == 0) return true;
  return false;
}

}  // namespace

// Copies plain text and replaces each "%keyword argument;". A known keyword that does not fit the
// node adds nothing, while an unknown one is copied with its "%" and ";".
std::string DocView::expandAffixTemplate(DocNode* node, const char* templateText, bool) {
  std::string out;
  if (!templateText) return out;
  std::string_view rest(templateText);
  while (!rest.empty()) {
    size_t percent = rest.find('%');
    // With no "%" left, percent is npos and substr takes the whole remainder, so the tail is
    // copied before the loop ends.
    out.append(rest.substr(0, percent));
    if (percent == std::string_view::npos) break;
    rest.remove_prefix(percent);
    // A doubled percent stands for one: "50%% off" becomes "50% off".
    if (rest.size() > 1 && rest[1] == '%') {
      out += '%';
      rest.remove_prefix(2);
      continue;
    }
    size_t semicolon = rest.find(';');
    if (semicolon == std::string_view::npos) {
      out.append(rest);  // a "%" without ";" ends the expansion
      break;
    }
    // For "%attribute id;" the body is "attribute id", which splits into the keyword "attribute"
    // and the argument "id". In "5% sure; ok" the body starts with a blank, so the keyword is
    // empty and "% sure;" is copied as it stands.
    std::string_view body = rest.substr(1, semicolon - 1);
    std::string_view whole = rest.substr(0, semicolon + 1);
    rest.remove_prefix(semicolon + 1);
    size_t blank = 0;
    while (blank < body.size() && !is_blank(body[blank])) ++blank;
    std::string_view keyword = body.substr(0, blank);
    std::string_view argument = body.substr(blank);
    while (!argument.empty() && is_blank(argument.front())) argument.remove_prefix(1);
    while (!argument.empty() && is_blank(argument.back())) argument.remove_suffix(1);
    if (keyword.size() > kAffixWordLimit || argument.size() > kAffixWordLimit) {
      out.append(whole);
      continue;
    }
    const EditableRules* rules = document() && document()->rules() ? &document()->rules()->elementRules() : nullptr;
    if (keyword == "attribute-list") {
      if (rules && node && has_attribute_list(node))
        out += static_cast<ElementNode*>(node)->attributesText(BuilderAttributeRules(*rules));
    } else if (keyword == "attribute") {
      const char* value = nullptr;
      // getAttribute takes a C string, and a string_view into the template is not terminated at
      // the argument's end, hence the copy.
      std::string name(argument);
      if (rules && node && has_attribute_list(node))
        static_cast<ElementNode*>(node)->getAttribute(name.c_str(), BuilderAttributeRules(*rules), &value);
      if (value) out += value;
    } else if (keyword == "parameters") {
      if (node && node->nodeKind() == NodeKind::MarkedSection && document()) {
        auto* section = static_cast<MarkedSectionNode*>(node);
        for (uint32_t i = 0; i < section->parameterCount(); ++i) {
          const char* name = document()->parameterEntities().nameAt(section->parameterAt(i));
          if (!name) continue;
          if (i > 0) out += ' ';
          out += '%';
          out += name;
          out += ';';
        }
      }
    } else {
      out.append(whole);
    }
  }
  return out;
}

bool DocView::hasAffixes(DocNode* node) {
  if (!options_ || !node) return false;
  FormatValue* value = FormatValue::of(node);
  // Replaced boxes and values of kinds 2 to 6 take no affixes, whatever their style says.
  if (!value || value->isReplacedBox() || (value->kind() >= 2 && value->kind() <= 6)) return false;
  StyleRecord* record = value->style(*options_);
  return record && options_->affixesOf(*record);
}

// Despite the question in its name this also acts: when a template names attributes, or parameters
// for a marked section, the node's affixes are rebuilt before true is returned.
bool DocView::affixUsesAttributes(DocNode* node) {
  if (!node || !hasAffixes(node)) return false;
  bool element = has_attribute_list(node) && static_cast<ElementNode*>(node)->attributeCount() > 0;
  bool section = node->nodeKind() == NodeKind::MarkedSection;
  if (!element && !section) return false;
  AffixRecord* affixes = options_->affixesOf(*FormatValue::of(node)->style(*options_));
  bool uses = section ? template_names(affixes->prefix(), {"parameters"}) ||
                            template_names(affixes->suffix(), {"parameters"})
                      : template_names(affixes->prefix(), {"attribute-list", "attribute"}) ||
                            template_names(affixes->suffix(), {"attribute-list", "attribute"});
  if (!uses) return false;
  rebuildAffixes(node);
  return true;
}

// Brings one affix node in line with its template. Empty text without a replaced box means no
// affix node, so an existing one is deleted and no new one is made.
void DocView::rebuildAffix(DocNode* node, bool prefix, const char* templateText, uint16_t styleId) {
  std::string text = expandAffixTemplate(node, templateText, prefix);
  // An opening affix may show a replaced box instead of text (the HTML
  // window's list bullets): such an affix stands even without text.
  std::unique_ptr<FormatValue> made(plainFormatValue(node, styleId, prefix));
  const bool shows = made && made->isReplacedBox();
  DocNode* existing = prefix ? opening_affix(node) : closing_affix(node);
  if (existing) {
    if (text.empty() && !shows) {
      deleteNode(existing);
      return;
    }
    auto* affix = static_cast<AffixNode*>(existing);
    // Unchanged text is not set again; the format value below is still checked, since the style
    // may differ.
    if (!affix->text() || text != affix->text()) affix->setText(text.c_str());
  } else {
    if (text.empty() && !shows) return;
    // An opening affix goes in at position 0, a closing one behind the content that content_span
    // measures.
    uint32_t at = prefix ? 0 : content_span(node);
    DocLocation place(node, at, at);
    existing = new AffixNode(prefix, text.c_str());
    // A new affix is one more position: the views count it in.
    notifyBeforeChange(place);
    document()->insertNodeAt(place, existing);
    // The index is read only now, because the new node has its place among the children only after
    // insertNodeAt.
    notifyChanged(DocLocation(node, existing->index(), existing->index() + 1), false);
  }
  FormatValue* value = FormatValue::of(existing);
  // The attached value is kept when it has the same style and neither it nor the new one is a
  // replaced box; the unused new value is freed with its unique_ptr.
  if (value && value->styleId() == styleId && !shows && !value->isReplacedBox()) {
    // The same position with other text: laid out again, not counted again.
    notifyStyleChanged(existing);
    return;
  }
  // The node takes over the new value, marked by kOwnsFormat, and the value it held before is
  // deleted here.
  PersistentObject* old = existing->setFormatValue(made.release());
  existing->setFlags(static_cast<uint16_t>(existing->flags() | node_flag::kOwnsFormat));
  delete old;
  notifyFormatReplaced(existing);
}

void DocView::rebuildAffixes(DocNode* node) {
  // An affix node gets no affixes of its own, so tree walks may pass through freshly inserted
  // ones.
  if (!node || !document() || node->nodeKind() == NodeKind::Affix) return;
  if (hasAffixes(node)) {
    // hasAffixes has just shown that the format value, its style and the affix record exist, so
    // this chain needs no null tests.
    AffixRecord* affixes = options_->affixesOf(*FormatValue::of(node)->style(*options_));
    rebuildAffix(node, true, affixes->prefix(), affixes->prefixStyle());
    rebuildAffix(node, false, affixes->suffix(), affixes->suffixStyle());
    return;
  }
  // A node whose style no longer has affixes loses the ones made earlier.
  if (DocNode* opening = opening_affix(node)) deleteNode(opening);
  if (DocNode* closing = closing_affix(node)) deleteNode(closing);
}

void DocView::rebuildAllAffixes() {
  if (!document()) return;
  DocNode* root = document()->root();
  // rebuildAffixes adds and deletes only children of n, never n itself, so stepping on from n
  // stays valid.
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) rebuildAffixes(n);
  updateViews();
}
