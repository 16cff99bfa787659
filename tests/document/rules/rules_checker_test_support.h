// Helpers of the rules checker tests: small rules made from element
// declarations, the HTML rules, and trees written as compact markup.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/rules/rules_checker.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "tests/sgml/rules_test_support.h"

namespace checktest {

// Rules from element declarations (names upper-cased).
std::unique_ptr<EditableRules> make_rules(const std::vector<ElementSpec>& elements);

// The HTML rules compiled at build time, or null when absent.
CompiledRules* html_rules();

// A tree written as markup, with the selection marked:
//   <NAME> ... </>        element (<%NAME> a table part; <NAME!> ignore
//                         content; <NAME*> content reference)
//   <!--text-->  <?text>  comment, processing instruction
//   <![STATUS[ ... ]]>    marked section (INCLUDE, IGNORE, CDATA, RCDATA, TEMP)
//   &name;  &#n;          entity and character reference
//   |  or  { ... }        caret, or selection start and end
// Everything else is text.  The top is a document root.
struct Tree {
  Tree(const EditableRules& rules, const std::string& markup);
  ~Tree();
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;

  DocNode* root = nullptr;
  DocNode* node = nullptr;  // of the selection
  std::uint32_t start = 0;
  std::uint32_t end = 0;

  // Points the checker at the selection.
  void select(RulesChecker& checker) const { checker.setSelection(node, start, end); }
};

// Element names of a list, blank-separated, in list order.
std::string names(const RulesCheckState& list);

// Records questions and alerts; answers questions with `answer`.
struct Prompts {
  explicit Prompts(int answer = 1);
  ~Prompts();
  static Prompts* current;
  int answer;
  std::vector<std::string> questions;
  std::vector<std::string> alerts;
  AppServices saved;
};

}  // namespace checktest
