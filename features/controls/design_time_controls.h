// Design-time controls on a page.
//
// A design-time control keeps its state in a comment block and the HTML
// it generated between two comments:
//
//   <!--METADATA TYPE="DesignerControl" startspan
//   <OBJECT ClassID="clsid:...">
//   ...PARAM markup...
//   </OBJECT>
//   -->
//   ...the generated HTML...
//   <!--METADATA TYPE="DesignerControl" endspan -->
//
// While the page is edited the whole range from the start comment to the
// end comment is one NV.DTC element whose tags are hidden (the shown-
// replaced flag) and which is read-only, so the block moves and deletes
// as a unit and nobody types into it.  The HTML writer drops NV.DTC's
// tags, so the saved page holds the comments and the HTML as they were.
//
// Recognising works on a comment's text without its delimiters; keywords
// compare without case, and a blank is any white-space character.  This
// part needs no control container, so it runs whether one exists or not.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class DocNode;
class HtmlView;

namespace controls {

// What a comment's text is as a design-time-control comment.
struct DesignerControlComment {
  bool isBlock = false;  // a start or end comment of a block
  bool isStart = false;  // the start comment
  // Where "<OBJECT" begins in the text; npos when it holds none.
  std::size_t objectAt = std::string_view::npos;
};

// The text must begin with METADATA; then TYPE=DesignerControl (quoted or
// not) and STARTSPAN or ENDSPAN must stand at word starts, and a start
// must hold an "<OBJECT" tag.  Tags inside are passed over whole, quoted
// values with them, so a ">" inside a quoted value does not end a tag.
DesignerControlComment isDesignerControlComment(std::string_view text);

// One block found in a document.
struct DesignerControlBlock {
  DocNode* start = nullptr;  // the start comment
  DocNode* end = nullptr;    // the end comment
  std::string objectText;    // the start comment's text from "<OBJECT" on
};

// Walks the nodes in document order from `from` (itself included): each
// start comment becomes the current start, and the first end comment
// after a start ends the walk.  False at the end of the document.
bool findDesignerControlBlock(DocNode* from, DesignerControlBlock* block);

// Wraps every block of the window's page whose two comments share a
// parent in an NV.DTC element (through surround, so the rules are asked),
// then hides that element's tags and makes it read-only.  Blocks across
// parents, and blocks that cannot be wrapped, stay as they are.  Macro
// recording is suspended meanwhile; the caller commits the history.
void wrapDesignerControls(HtmlView& view);

}  // namespace controls
