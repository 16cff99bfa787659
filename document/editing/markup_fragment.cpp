/*
 * Turns HTML text into a scratch document built on another document's rules, and tests whether
 * such a fragment can go in at a given place. The paste test drives the target's own RulesChecker:
 * it points the checker's selection at a candidate place, asks, and then puts the earlier
 * selection and quiet counter back. The string functions at the end stand apart: they pack several
 * texts into one string, escaping before they join and unescaping after they split.
 */
#include "document/editing/markup_fragment.h"

#include <cctype>
#include <cstring>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/rules/rules_checker.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_registry.h"

bool parse_html_fragment_into(BuildTarget& target, const char* text, bool keepWhiteSpace) {
  HtmlLoader loader(nullptr);
  loader.setFragment(true);
  loader.setKeepWhiteSpace(keepWhiteSpace);
  return loader.parseText(target, text, text ? static_cast<std::int32_t>(std::strlen(text)) : 0);
}

Document* parse_html_fragment_document(const char* text, Document& context) {
  if (!text) return nullptr;
  Document* fragment = nullptr;
  bool ok = false;
  // A failure raised while building is swallowed here: ok stays false, so the half-built fragment
  // is deleted below instead of leaking.
  catch_frame(
      [&] {
        if (!context.rules()) {
          fragment = new Document();
          DocLocation at(fragment->root(), 0, 0);
          fragment->insertTextAt(at, text);
          ok = true;
          return;
        }
        fragment = Document::withRules(context.rules());
        if (!fragment) return;
        DocumentTarget target(*fragment);
        ok = parse_html_fragment_into(target, text, false);
      },
      [] { set_pending_failure(nullptr); });
  if (ok) return fragment;
  delete fragment;
  return nullptr;
}

namespace {

// Starts at the node itself and climbs to the top. A negative index, the result for a name the
// rules lack, is skipped.
bool at_or_inside(const DocNode* node, std::initializer_list<int> elements) {
  for (const DocNode* n = node; n; n = n->parent())
    for (int e : elements)
      if (e >= 0 && n->isElement() && n->elementId() == e) return true;
  return false;
}

// The checker's question for the fragment at its current selection.
bool fits_here(RulesChecker& checker, Document& fragment, DocNode* control) {
  if (control) {
    DocLocation on(control, 0, 0);
    return checker.canPaste(&on);
  }
  return checker.canPasteDocument(fragment.root());
}

bool placement_fits(Document& fragment, Document& target, const DocLocation& x) {
  CompiledRules* rules = target.rules();
  const EditableRules* er = rules ? &rules->elementRules() : nullptr;
  int body = er ? er->elementIndexByName("BODY") : -1;
  int head = er ? er->elementIndexByName("HEAD") : -1;
  int dtc = er ? er->elementIndexByName("NV.DTC") : -1;
  if (!at_or_inside(x.node(), {body, head})) return false;
  if (!rules) return true;
  DocNode* first = fragment.root() ? fragment.root()->firstChild() : nullptr;
  // Just the first top-level node is looked at: when it is an NV.DTC element, the question becomes
  // canPaste on that node instead of canPasteDocument on the whole fragment.
  DocNode* control = first && dtc >= 0 && first->isElement() && first->elementId() == dtc ? first : nullptr;
  RulesChecker& checker = target.rulesChecker();
  // The checker belongs to the target document, so its state is noted before the questions below
  // change it.
  DocNode* savedNode = checker.selectionNode();
  std::uint32_t savedStart = checker.selectionStart();
  std::uint32_t savedEnd = checker.selectionEnd();
  int savedQuiet = checker.quietCounter();
  checker.setSelection(x);
  bool fits = fits_here(checker, fragment, control);
  if (!fits && checker.canInsert(er->elementIndexByName("P"))) {
    // Asked inside a temporary text container standing where the P would.
    DocLocation place(x);
    // The target tree really changes for a moment. The edit works on a copy of x, and the same
    // copy tells deleteAt what to take out again.
    TextNode* temporary = new TextNode();
    target.insertNodeAt(place, temporary);
    checker.setSelection(DocLocation(temporary, 0, 0));
    fits = fits_here(checker, fragment, control);
    target.deleteAt(place);
  }
  if (savedNode)
    checker.setSelection(savedNode, savedStart, savedEnd);
  checker.setQuietCounter(savedQuiet);
  return fits;
}

}  // namespace

bool can_paste_html_fragment(Document& fragment, Document& target, const DocLocation& location) {
  DocLocation l(location);
  l.collapse(true);
  if (placement_fits(fragment, target, l)) return true;
  CompiledRules* rules = target.rules();
  int body = rules ? rules->elementRules().elementIndexByName("BODY") : -1;
  DocNode* node = l.node();
  // A location in a text node, or outside BODY, gets no second try.
  if (body < 0 || !node || !node->isElement() || !at_or_inside(node, {body})) return false;
  if (node->elementId() == body) return placement_fits(fragment, target, l);
  // at_or_inside has just found BODY at or above the node, so this climb ends on it.
  DocNode* bodyNode = node;
  while (bodyNode && bodyNode->elementId() != body) bodyNode = bodyNode->parent();
  DocLocation end(bodyNode, bodyNode->length(), bodyNode->length());
  return placement_fits(fragment, target, end);
}

std::string percent_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"': out += "%22"; break;
      case '%': out += "%25"; break;
      case '\'': out += "%27"; break;
      case ';': out += "%3B"; break;
      case '\\': out += "%5C"; break;
      default: out += c; break;
    }
  }
  return out;
}

// The last field gets its ";" too, and a null pointer becomes an empty field: "a;b" and null give
// "a%3Bb;;".
std::string join_percent_escaped(const std::vector<const char*>& texts) {
  std::string out;
  for (const char* t : texts) out += percent_escape(t ? t : "") + ";";
  return out;
}

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
}  // namespace

void percent_unescape(std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Stops a "%" that is the very last character. One with a single character after it goes on,
    // so that a closing "%%" still becomes "%"; the hexadecimal case checks for its second digit
    // itself. "%41%%" gives "A%".
    if (text[i] != '%' || i + 2 > text.size()) {
      out += text[i];
      continue;
    }
    if (text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
      continue;
    }
    out += text[i];
  }
  text = out;
}

std::vector<std::string> split_percent_escaped(const std::string& text, int count) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    std::size_t end = text.find(';', at);
    if (end == std::string::npos) break;
    // Cut first, unescape second, so that an escaped ";" does not end a field: "a%3Bb;c" with
    // count 2 gives just "a;b", since "c" has no terminator.
    std::string field = text.substr(at, end - at);
    percent_unescape(field);
    fields.push_back(field);
    at = end + 1;
  }
  return fields;
}
