/*
 * Flattens a document tree into plain text. walk reads a node's text, where a NUL marks the place
 * of a child, and passes children to visit, which calls walk again for elements and marked
 * sections. Characters end up in character and append, while three flags, for line start, row
 * start and a pending blank, decide which separators are written.
 */
#include "commands/clipboard/clipboard_plain_text.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "document/model/document.h"
#include "document/search/search_node_path.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"

namespace {

bool named(std::string_view name, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (name == n) return true;
  return false;
}

class PlainText {
 public:
  explicit PlainText(Document& document) : rules_(document.elementRules()) {}

  std::string take() {
    endLine();
    return out_;
  }

  void walk(DocNode* node, bool preformatted) {
    if (!node->hasText()) return;
    const CountedString& text = static_cast<TextNode*>(node)->text();
    for (uint32_t i = 0; i < text.length(); ++i) {
      char c = text.data()[i];
      if (c != '\0') {
        character(c, preformatted);
        continue;
      }
      // childAtOrAfter may answer a later child, so the index is compared before the visit.
      DocNode* child = node->childAtOrAfter(i);
      if (child && child->index() == i) visit(child, preformatted);
    }
  }

 private:
  void visit(DocNode* child, bool preformatted) {
    switch (child->nodeKind()) {
      case NodeKind::EntityRef:
      case NodeKind::CharRef:
        // The characters of a reference take the same path as typed ones, so a blank among them is
        // folded too.
        for (char c : search_text_of_range(child->parent(), child->index(), child->index() + 1))
          character(c, preformatted);
        return;
      case NodeKind::MarkedSection:
        walk(child, preformatted);
        return;
      case NodeKind::PlainElement:
      case NodeKind::Element:
      case NodeKind::TablePart:
        element(child, preformatted);
        return;
      default:
        return;  // comments, processing instructions, generated text
    }
  }

  void element(DocNode* node, bool preformatted) {
    const char* raw = rules_ ? rules_->elementName(node->elementId()) : nullptr;
    // Without rules or a name the element counts as inline: its content is taken with no
    // separators.
    std::string_view name = raw ? raw : "";
    if (name == "BR") return endLine(true);
    bool cell = named(name, {"TD", "TH"});
    if (cell && !rowStart_) append("\t");
    bool block = !cell && named(name, {"P", "H1", "H2", "H3", "H4", "H5", "H6", "LI", "DT", "DD", "DIV", "PRE",
                                       "LISTING", "XMP", "TR", "ADDRESS", "BLOCKQUOTE", "CENTER", "TITLE", "CAPTION",
                                       "HR", "TABLE", "UL", "OL", "DL", "MENU", "DIR", "FORM"});
    if (block) endLine();
    if (name == "TR") rowStart_ = true;
    walk(node, preformatted || named(name, {"PRE", "LISTING", "XMP"}));
    // Writes nothing if the line is already ended: a P closing inside a DIV gives one line end,
    // not two.
    if (block) endLine();
  }

  void character(char c, bool preformatted) {
    if (preformatted) {
      // A CR alone makes the line end and an LF is dropped, so a CR LF pair does not count twice.
      if (c == '\r') return endLine(true);
      if (c != '\n') append(std::string_view(&c, 1));
      return;
    }
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      blank_ = true;
      return;
    }
    // The blank waits for the next character: "a", two spaces, "b" gives "a b". Blanks at a line's
    // start or end are never written, and one pending survives the edge of an inline element.
    if (blank_ && !lineStart_) out_ += ' ';
    blank_ = false;
    append(std::string_view(&c, 1));
  }

  void append(std::string_view text) {
    out_.append(text);
    lineStart_ = false;
    rowStart_ = false;
    blank_ = false;
  }

  // Ends the line unless it is empty (or always, for a break).
  void endLine(bool always = false) {
    blank_ = false;
    if (lineStart_ && !always) return;
    out_ += "\r\n";
    lineStart_ = true;
  }

  const EditableRules* rules_;
  std::string out_;
  // Starts true, so that a leading block does not put an empty line on top.
  bool lineStart_ = true;
  bool rowStart_ = false;
  bool blank_ = false;
};

}  // namespace

std::string document_plain_text(Document& document) {
  DocNode* root = document.root();
  if (!root) return {};
  PlainText text(document);
  text.walk(root, false);
  // Breaks at the very end go too, since every trailing CR LF is cut: "a" and two breaks give "a".
  std::string out = text.take();
  // No line end after the last line: a word copied is pasted as the word.
  while (out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}
