// edit-frames: the page's frameset edited in the Frame Editor
// (frame_editor_services.h).  The top FRAMESET is loaded into the editor's
// model; when the user confirms, a fragment is rebuilt from the model and
// replaces the frameset's content (and its attributes) as one undoable
// paste.  The model is emptied after every run.
//
// Loading refuses a FRAMESET with both ROWS and COLS, and one with more
// FRAME and FRAMESET children than its sizes define; the refusal shows an
// alert, changes nothing and puts the caret into that FRAMESET.  Fewer
// children than sizes get empty frames (margins 0, not resizable).
//
// Rebuilding loses nothing the editor does not show: a new FRAMESET or
// FRAME gets the attributes of its source that the model does not hold,
// and a new FRAMESET the source's children that are neither FRAME nor
// FRAMESET (NOFRAMES, comments) after its frames.  The top FRAMESET's own
// NOFRAMES stays in place: the paste keeps it.
#pragma once

#include <cstdint>

class CommandRequest;
class DocNode;
class Document;
class EditCommand;
class ElementNode;
class HtmlView;

// The request's answer: the paste command when the user confirmed, else
// the handled marker.  A failure other than the refusal (the cancel
// failure) is reported through the window first.
EditCommand* edit_frames(HtmlView& view, CommandRequest& request);

// Loads the frameset and what it holds into the model at the level; the
// refusals raise the cancel failure with `failed` set to the FRAMESET
// refused.
void load_frameset_into_editor(HtmlView& view, DocNode* frameset, int level, DocNode*& failed);

// The model's tree as a fragment (with the document's rules) for the top
// frameset's new content, and the copy of the top frameset that brings its
// new attributes (both the caller's).
struct FramesetFragment {
  Document* fragment = nullptr;
  ElementNode* top = nullptr;
};
FramesetFragment build_frameset_fragment(HtmlView& view, DocNode* oldTop);
