// Random split insertions and HTML property commands on an HTML window,
// undone and redone in random steps: every state comes back byte for byte
// and the tree stays sound.  The seed of each run is printed;
// QV_UNDO_SEED=N replays one.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "document/command/attribute_record.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"

namespace {

class SplitInsertUndoRedo : public htmltest::HtmlWindowTest {
 protected:
  bool script(const std::string& form) {
    doctest::ScriptRequest request(form);
    return dispatch(*request);
  }

  // A caret at a random place of a random text in BODY, or a random
  // element selected whole.
  void randomSelection(std::mt19937& random) {
    std::vector<DocNode*> nodes;
    DocNode* body = window->bodyElement();
    for (DocNode* n = body; n; n = n->nextInTreeWithin(body))
      if (n->hasText() || ((n->kind() == 9 || n->kind() == 10) && n != body)) nodes.push_back(n);
    DocNode* node = nodes[random() % nodes.size()];
    if (node->hasText()) {
      uint32_t at = static_cast<uint32_t>(random() % (node->length() + 1));
      window->setSelectionAt(node, at, at);
      return;
    }
    window->setSelectionAt(node->parent(), node->index(), node->index() + 1);
  }

  bool step(std::mt19937& random) {
    static const int16_t kControls[] = {cmd::kInsertTextInput, cmd::kInsertRadioInput, cmd::kInsertSelect,
                                        cmd::kInsertTextarea,  cmd::kInsertButtonInput, cmd::kInsertForm};
    static const char* const kStrings[] = {"(insert-split-string \"<P>x</P><P>y</P>\")",
                                           "(insert-split-string-keep-selection \"<B>b</B>\")",
                                           "(insert-split-string-sel-past \"<HR>\")"};
    switch (random() % 6) {
      case 0:
        return dispatch(cmd::kInsertHorizontalRule);
      case 1:
        return script("(insert-image \"a.gif\" \"a \\\"b\\\"\" \"\" \"10\")");
      case 2:
        return dispatch(kControls[random() % std::size(kControls)]);
      case 3:
        return script(kStrings[random() % std::size(kStrings)]);
      case 4:
        return script("(edit-textarea-attrs \"n\" \"\" \"4\" \"\" \"words\")");
      default: {
        auto* image = static_cast<ElementNode*>(window->firstElementNamed("IMG"));
        if (!image) return false;
        const char* name = "WIDTH";
        const char* value = random() % 2 ? "30" : "";
        AttributeRecord record{image, 1, &name, &value};
        CommandRequest request(cmd::kEditAttributes, &record);
        return dispatch(request);
      }
    }
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    ASSERT_TRUE(open(fixtureText(fixture)));
    window->history().setUndoLimit(1000);
    std::mt19937 random(seed);
    std::vector<std::string> snapshots{treeBytes()};
    size_t cursor = 0;
    for (int i = 0; i < 30; ++i) {
      unsigned what = random() % 10;
      if (what < 6) {
        randomSelection(random);
        std::string before = treeBytes();
        bool done = step(random);
        ASSERT_EQ(treeFault(), "") << "step " << i;
        if (!done) {
          ASSERT_EQ(treeBytes(), before) << "step " << i << " refused but changed the document";
          continue;
        }
        snapshots.resize(cursor + 1);
        snapshots.push_back(treeBytes());
        ++cursor;
      } else {
        bool undoing = what < 8;
        int32_t n = 1 + static_cast<int32_t>(random() % 3);
        CommandRequest request(undoing ? cmd::kUndo : cmd::kRedo, &n);
        ASSERT_EQ(dispatch(request), undoing ? cursor > 0 : cursor + 1 < snapshots.size());
        cursor = undoing ? cursor - std::min<size_t>(cursor, static_cast<size_t>(n))
                         : std::min(snapshots.size() - 1, cursor + static_cast<size_t>(n));
      }
      ASSERT_EQ(treeFault(), "") << "step " << i;
      ASSERT_EQ(treeBytes(), snapshots[cursor]) << "step " << i;
    }
  }
};

TEST_F(SplitInsertUndoRedo, RandomInsertionsUndoAndRedoExactly) {
  runWithSeeds("SplitInsertUndoRedo", {"html401/text.html", "html401/lists.html", "html401/forms.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

}  // namespace
