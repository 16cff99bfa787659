/*
 * Builds rules and document trees for the rules checker tests and records the prompts shown while
 * they run. Tree reads compact markup in one pass, keeping a stack of open nodes whose text and
 * children are gathered first and attached when the node closes. Rules must exist before a Tree is
 * made, because element names are looked up in them. Prompts swaps callbacks in the shared
 * application services and puts the old ones back when destroyed.
 */
#include "tests/document/rules/rules_checker_test_support.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/sgml_parser.h"
#include "qv_test_paths.h"

namespace checktest {

namespace {

struct Open {
  DocNode* node;
  std::string text;
  std::vector<std::pair<DocNode*, std::uint32_t>> children;
};

void close_node(Open& o) {
  if (o.node->hasText()) {
    CountedString s(o.text.data(), static_cast<std::uint32_t>(o.text.size()));
    static_cast<TextNode*>(o.node)->adoptText(s);
  }
  // The qualified call runs DocNode's own appendChild, bypassing any override in the node's class.
  // The text is adopted first, so the placeholders the offsets refer to are already there.
  for (auto& [child, at] : o.children) o.node->DocNode::appendChild(child, at);
}

// Each child takes one zero character in its parent's text, so offsets count it as one position.
// In "ab<!--x-->c" the parent text has length 4, the comment sits at 2 and a caret at the end is
// 4.
void add_leaf(Open& o, DocNode* leaf) {
  o.children.push_back({leaf, static_cast<std::uint32_t>(o.text.size())});
  o.text += '\0';
}

}  // namespace

std::unique_ptr<EditableRules> make_rules(const std::vector<ElementSpec>& elements) {
  auto rules = std::make_unique<EditableRules>();
  RulesTestHost host;
  EXPECT_TRUE(host.declare(elements));
  rules->adopt(sgml_parser().rules().section());
  return rules;
}

CompiledRules* html_rules() {
  static std::unique_ptr<CompiledRules> rules;
  static bool tried = false;
  if (tried) return rules.get();
  // Set before loading, so a missing or unreadable file is not tried again and later calls also
  // return null.
  tried = true;
  std::string path = QV_BINARY_DIR "/bin/qvapp4.qvr";
  if (!std::filesystem::exists(path)) return nullptr;
  auto loaded = std::make_unique<CompiledRules>();
  bool ok = false;
  catch_frame([&] { ok = loaded->readFromFile(path.c_str()); }, [] { set_pending_failure(nullptr); });
  if (ok) rules = std::move(loaded);
  return rules.get();
}

Tree::Tree(const EditableRules& rules, const std::string& m) {
  std::vector<Open> stack;
  root = new DocRootNode;
  stack.push_back({root, "", {}});
  // The latest mark decides the node, so both ends of a selection belong in the same element.
  auto mark = [&](std::uint32_t& where) {
    node = stack.back().node;
    where = static_cast<std::uint32_t>(stack.back().text.size());
  };
  for (std::size_t i = 0; i < m.size();) {
    Open& top = stack.back();
    char c = m[i];
    if (m.compare(i, 4, "<!--") == 0) {
      stack.push_back({new CommentNode, "", {}});
      i += 4;
    } else if (m.compare(i, 2, "<?") == 0) {
      std::size_t e = m.find('>', i);
      add_leaf(top, new ProcessingInstructionNode(m.substr(i + 2, e - i - 2).c_str()));
      i = e + 1;
    } else if (m.compare(i, 3, "<![") == 0) {
      std::size_t e = m.find('[', i + 3);
      auto* section = new MarkedSectionNode;
      std::uint16_t status = parse_ms_status(m.substr(i + 3, e - i - 3).c_str());
      section->setDeclaredStatus(status);
      section->setEffectiveStatus(status);
      stack.push_back({section, "", {}});
      // The closers are interchangeable: each one ends the innermost open node, whatever its kind.
      i = e + 1;
    } else if (m.compare(i, 3, "]]>") == 0 || m.compare(i, 3, "</>") == 0 || m.compare(i, 3, "-->") == 0) {
      if (stack.size() < 2) {
        ADD_FAILURE() << "unbalanced markup: " << m;
        break;
      }
      Open done = stack.back();
      stack.pop_back();
      close_node(done);
      add_leaf(stack.back(), done.node);
      i += 3;
    } else if (c == '<') {
      std::size_t e = m.find('>', i);
      std::string name = m.substr(i + 1, e - i - 1);
      bool part = name[0] == '%';
      if (part) name = name.substr(1);
      std::uint16_t flags = 0;
      // The suffix is stripped before the lookup: "P!" sets kIgnoreContent and looks up "P".
      if (name.back() == '!') flags = node_flag::kIgnoreContent;
      if (name.back() == '*') flags = node_flag::kContentRef;
      if (flags) name.pop_back();
      int id = rules.elementIndexByName(name.c_str());
      EXPECT_GE(id, 0) << name;
      DocNode* n = part ? new TablePartNode(id, TablePartNode::Cell) : new ElementNode(id);
      n->setFlags(n->flags() | flags);
      stack.push_back({n, "", {}});
      i = e + 1;
    } else if (c == '&') {
      std::size_t e = m.find(';', i);
      // Only the '#' matters here; the rest of the reference, up to the semicolon, is skipped.
      DocNode* ref = m[i + 1] == '#' ? static_cast<DocNode*>(new CharRefNode) : new EntityRefNode(1);
      add_leaf(top, ref);
      i = e + 1;
    } else if (c == '|') {
      mark(start);
      end = start;
      ++i;
    } else if (c == '{') {
      mark(start);
      ++i;
    } else if (c == '}') {
      mark(end);
      ++i;
    } else {
      top.text += c;
      ++i;
    }
  }
  if (stack.size() != 1) ADD_FAILURE() << "unclosed markup: " << m;
  // Nodes left open are still attached, so destroying the root reaches them too.
  while (stack.size() > 1) {
    Open done = stack.back();
    stack.pop_back();
    close_node(done);
    add_leaf(stack.back(), done.node);
  }
  close_node(stack.front());
  if (!node) node = root;
}

Tree::~Tree() { root->destroyTree(); }

std::string names(const RulesCheckState& list) {
  std::string out;
  for (int i = 0; i < list.count(); ++i) {
    if (!out.empty()) out += ' ';
    out += list.entryName(i);
  }
  return out;
}

Prompts* Prompts::current = nullptr;

// The callbacks capture nothing and reach the recorder through the static pointer, so only one
// Prompts may be alive at a time.
Prompts::Prompts(int a) : answer(a), saved(app_services()) {
  current = this;
  app_services().ask_want_to_cancel = [](const char* const* lines, const char* first, const char*) {
    current->questions.push_back(std::string(lines[0]) + " / " + first);
    return current->answer;
  };
  app_services().show_error_alert = [](const char* const* lines) {
    std::string text;
    for (int i = 0; lines[i]; ++i) text += (i ? " / " : "") + std::string(lines[i]);
    current->alerts.push_back(text);
  };
}

Prompts::~Prompts() {
  app_services() = saved;
  current = nullptr;
}

}  // namespace checktest
