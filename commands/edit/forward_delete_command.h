// ForwardDeleteCommand: clear (32, the Delete key) with the caret where
// nothing can be deleted right after it: at the end of an element's
// content, or before an element that has content.  Delete then mirrors
// what Backspace does at the start of the element that follows:
//
//   - the caret walks forward as Backspace walks back: into an element
//     that starts at the caret, and (where tags are hidden) out past the
//     end of an inline element, never out of the document element;
//   - a character found there is cleared (clear at that place);
//   - an empty element or a reference found there is deleted (*int-cr14*);
//   - at the end of a block whose next sibling follows, the two are joined
//     (*int-cr15* at the start of the next sibling) where the rules allow;
//   - in a window that shows tags, at the end of an element that is not
//     joined, the element's tags are removed (remove), as Backspace does
//     at its start tag.
//
// The step's request runs in the command's own history (a request group):
// the whole is one undo step, one change and one macro form, "(clear)".
// Nothing to do beeps and refuses.
#pragma once

#include <cstdint>

#include "commands/core/request_group_command.h"
#include "document/tree/doc_location.h"

class DocNode;
class DocView;

class ForwardDeleteCommand : public RequestGroupCommand {
 public:
  // What Delete does from a caret.
  enum class Step : uint8_t {
    None,        // nothing: refused
    Character,   // clear the character at `at`
    Node,        // delete the node `at` covers
    Join,        // join the node at `at` with its previous sibling
    RemoveTags,  // remove the tags of `at`'s node
  };
  struct Plan {
    Step step = Step::None;
    // Where the step works: (node, start, end).
    DocNode* node = nullptr;
    uint32_t start = 0;
    uint32_t end = 0;
    // The walk left the caret's place: plain clear cannot do it.
    bool moved = false;
  };

  // The plan for the window's selection (a caret).
  static Plan planFor(DocView& view, const DocLocation& caret);
  // Whether clear at the window's selection is this command's: a caret
  // where plain clear has nothing to delete.
  static bool takes(DocView& view);

  ForwardDeleteCommand(int16_t number, DocView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  // Runs the plan's request; false when it was not done.
  bool runStep();

  DocLocation start_;
  Plan plan_;
};
