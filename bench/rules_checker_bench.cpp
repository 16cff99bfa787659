// The insert-list question of the rules checker inside an HTML document of
// 10,000 paragraphs: a caret in the middle paragraph's text, and a caret in
// BODY between the middle paragraphs (the whole body is then the symbol run
// around the selection).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/element_node.h"
#include "document/rules/rules_checker.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"

namespace {

constexpr int kParagraphs = 10000;

class BenchRoot : public TextNode {
 public:
  ObjectBase* clone() override { return new BenchRoot(*this); }
  int kind() const override { return 12; }
};

void set_text(TextNode* node, const std::string& text) {
  // The length is passed explicitly because the text can contain zero bytes, which mark the
  // children's places.
  CountedString s(text.data(), static_cast<std::uint32_t>(text.size()));
  node->adoptText(s);
}

// An element holding `count` children, each on its own placeholder.
ElementNode* element_with(int id, const std::vector<DocNode*>& children, const char* between = "") {
  auto* e = new ElementNode(id);
  std::string text;
  std::vector<std::uint32_t> at;
  for (std::size_t i = 0; i < children.size(); ++i) {
    text += between;
    // The offset is taken after the separator, so it points at the zero byte itself. With "\r" and
    // three children the text is six characters long and the offsets are 1, 3 and 5.
    at.push_back(static_cast<std::uint32_t>(text.size()));
    text += '\0';
  }
  // The text goes in before the children because their offsets refer to positions in it.
  set_text(e, text);
  for (std::size_t i = 0; i < children.size(); ++i) e->DocNode::appendChild(children[i], at[i]);
  return e;
}

// Holds the rules and the node tree built from them. It is either complete or, when the rules
// can't be read, left with null pointers throughout.
struct Document {
  std::unique_ptr<CompiledRules> rules;
  DocNode* root = nullptr;
  ElementNode* body = nullptr;
  ElementNode* middle = nullptr;

  Document() {
    rules = std::make_unique<CompiledRules>();
    std::string path = QV_BINARY_DIR "/bin/qvapp4.qvr";
    // Starts false because a failure inside the catch frame skips the assignment.
    bool ok = false;
    catch_frame([&] { ok = rules->readFromFile(path.c_str()); }, [] { set_pending_failure(nullptr); });
    if (!ok) {
      // A null rules pointer is how run recognizes that there is nothing to measure.
      rules.reset();
      return;
    }
    const EditableRules& r = rules->elementRules();
    auto* title = element_with(r.elementIndexByName("TITLE"), {});
    set_text(title, "Ten thousand paragraphs");
    auto* head = element_with(r.elementIndexByName("HEAD"), {title});
    std::vector<DocNode*> paragraphs;
    int p = r.elementIndexByName("P");
    for (int i = 0; i < kParagraphs; ++i) {
      auto* para = element_with(p, {});
      set_text(para, "Some paragraph text of ordinary length.");
      paragraphs.push_back(para);
    }
    // Index 5000 of 10,000. In BODY's text, where each paragraph takes a separator and a
    // placeholder, its placeholder is at 2 * 5000 + 1 = 10001.
    middle = static_cast<ElementNode*>(paragraphs[kParagraphs / 2]);
    body = element_with(r.elementIndexByName("BODY"), paragraphs, "\r");
    auto* html = element_with(r.elementIndexByName("HTML"), {head, body});
    auto* top = new BenchRoot;
    // The root's whole text is one placeholder, which the HTML element takes at offset 0.
    set_text(top, std::string(1, '\0'));
    top->DocNode::appendChild(html, 0);
    root = top;
  }
  ~Document() {
    // Runs before the members are destroyed, so the tree goes while the rules still exist.
    if (root) root->destroyTree();
  }
};

Document& document() {
  // Built on the first call and shared by both benchmarks, so the 10,000 paragraphs are created
  // once and outside the timed loop.
  static Document d;
  return d;
}

void run(benchmark::State& state, DocNode* node, std::uint32_t offset) {
  Document& d = document();
  if (!d.rules) {
    state.SkipWithError("the HTML rules were not built");
    return;
  }
  RulesChecker checker;
  checker.setRules(&d.rules->elementRules());
  // One list serves all iterations, so its construction is not timed.
  RulesCheckState list(9, &d.rules->elementRules());
  for (auto _ : state) {
    // Equal start and end offsets make the selection a caret. It is set again in each iteration,
    // so its cost is part of the result.
    checker.setSelection(node, offset, offset);
    checker.elementList(RulesChecker::kInsertList, list, nullptr);
    benchmark::DoNotOptimize(list.count());
  }
  state.counters["elements"] = list.count();
}

// Offset 10 lies inside the word "paragraph", which takes up offsets 5 to 13 of the text.
void BM_InsertListInParagraph(benchmark::State& state) { run(state, document().middle, 10); }

void BM_InsertListBetweenParagraphs(benchmark::State& state) {
  run(state, document().body, document().middle->index());
}

}  // namespace

BENCHMARK(BM_InsertListInParagraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertListBetweenParagraphs)->Unit(benchmark::kMicrosecond);
