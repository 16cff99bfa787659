// What an import needs of the document windows' shell side: the display
// options of each rules file, shared by the windows that use those rules
// for the whole run; the document frame (an MDI child of the main frame's
// client) made for a new window; showing it; the rules-checking state on
// the status line; and deleting a window together with its frame.
//
// Ownership: the frames made here are owned here until
// delete_document_window; the shared display options live until the
// program ends (they must outlive every window that draws with them).
// Without an MDI client (batch runs, tests without a main frame) no frame
// is made and showing does nothing.
#pragma once

class CompiledRules;
class DisplayOptions;
class DocView;
class DocumentFrame;
class DocumentObject;

// The display options of the rules, opened on first use
// (open_display_options, whose failures pass on) and kept for the run.
DisplayOptions* shared_display_options(CompiledRules& rules);
// Forgets the options kept for the run (tests; no window may use them).
void forget_shared_display_options();

// Makes the window's frame and its panes when the window has no main view
// and the program has an MDI client.
void attach_document_frame(DocView* window);
DocumentFrame* document_frame_of(const DocumentObject* window);
// Lays out, shows and activates the window's frame.
void show_document_window(DocView* window);
// "Rules Checking: On" / "Rules Checking: Off" in the status line's right
// field, through the window's status operations.
void show_rules_checking(DocView* window, bool on);
// Deletes the frame (its panes leave the window first), then the window.
void delete_document_window(DocumentObject* window);
