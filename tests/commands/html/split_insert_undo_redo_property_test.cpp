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
#include "tests/support/undo_redo_property.h"

namespace {

// Drives the editor with chance input: for a fixture and seed, the page is opened into a Subject,
// and the shared property runner calls back for commands. A call first places a selection, then
// issues one command that acts on it. One generator feeds both halves, so a seed fixes the whole
// run; adding, removing or reordering a random draw changes what a printed seed replays.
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
    // BODY itself is not taken as an element, since selecting it whole would reach outside the
    // content. At least one text or element must be found, because the count is the divisor below.
    for (DocNode* n = body; n; n = n->nextInTreeWithin(body))
      if (n->hasText() || ((n->nodeKind() == NodeKind::PlainElement || n->nodeKind() == NodeKind::Element) && n != body)) nodes.push_back(n);
    DocNode* node = nodes[random() % nodes.size()];
    if (node->hasText()) {
      // The extra one makes the end of the text reachable: a text of length 3 gives offsets 0 to
      // 3, and an empty text gives 0.
      uint32_t at = static_cast<uint32_t>(random() % (node->length() + 1));
      window->setSelectionAt(node, at, at);
      return;
    }
    // A whole element is a range in its parent: the third child is selected as 2 to 3.
    window->setSelectionAt(node->parent(), node->index(), node->index() + 1);
  }

  // Returns whether the drawn command was carried out; the caller passes that on in the Outcome,
  // so a refusal is an ordinary result here.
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
        // The script reader sees \" inside the second string, so the value holds real quotation
        // marks that undo and redo must reproduce.
        return script("(insert-image \"a.gif\" \"a \\\"b\\\"\" \"\" \"10\")");
      case 2:
        return dispatch(kControls[random() % std::size(kControls)]);
      case 3:
        return script(kStrings[random() % std::size(kStrings)]);
      case 4:
        return script("(edit-textarea-attrs \"n\" \"\" \"4\" \"\" \"words\")");
      default: {
        auto* image = static_cast<ElementNode*>(window->firstElementNamed("IMG"));
        // Until the page holds an image there is nothing to edit, and the step counts as not done.
        if (!image) return false;
        const char* name = "WIDTH";
        const char* value = random() % 2 ? "30" : "";
        // The record points at the local name and value, so the request must be dispatched before
        // they go out of scope.
        AttributeRecord record{image, 1, &name, &value};
        CommandRequest request(cmd::kEditAttributes, &record);
        return dispatch(request);
      }
    }
  }

  void run(const std::string& fixture, unsigned seed) {
    SCOPED_TRACE(fixture + " seed " + std::to_string(seed));
    undo_property::Subject subject;
    ASSERT_TRUE(openForUndoRedo(fixture, subject));
    subject.command = [&](std::mt19937& random) {
      randomSelection(random);
      return undo_property::Outcome{"insertion", step(random)};
    };
    undo_property::run(subject, seed, {.steps = 30});
  }
};

TEST_F(SplitInsertUndoRedo, RandomInsertionsUndoAndRedoExactly) {
  runWithSeeds("SplitInsertUndoRedo", {"html401/text.html", "html401/lists.html", "html401/forms.html"},
               [&](const std::string& fixture, unsigned seed) { run(fixture, seed); });
}

}  // namespace
