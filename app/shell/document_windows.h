// Document windows on the screen.  A window shown by the program lives in
// the main frame: its panes sit in a DocumentFrame, an MDI child of the
// main frame's client, made here when the window is named and owned here
// until the window is destroyed.  The window's frame pointer names that
// frame; a window without one (batch runs, scripts' windows not yet
// shown) is in no frame.
//
// The document model's frame services (filled by the program's installer,
// install_shell_services in app/program/program_installer.cpp): the frame under
// construction (the one being attached), showing a frame (its panes laid
// out, the frame shown and activated, the text fitted to the new width)
// and whether a frame has its view.
#pragma once

class DocView;
class DocumentFrame;
class DocumentObject;

DocumentFrame* frame_under_construction();
void show_frame(DocumentFrame* frame, bool show);
bool frame_has_view(DocumentFrame* frame);

// Makes the window's frame and its panes when the window has no main view
// and the program has an MDI client.  Call it after the window was named:
// naming attaches the frame under construction, which is none by then.
void attach_document_frame(DocView* window);
// Deletes the window's frame and its panes and leaves the window without
// frame; the window itself stays (a window hidden by a view switch).
void detach_document_frame(DocView* window);
// Whether the window lies in the main frame.
bool in_main_frame(const DocumentObject* window);
// The window's frame becomes the MDI client's active child (in front, with
// the focus) unless it is already; nothing for a window in no frame.  The
// active document window is always the one in front.
void bring_frame_forward(const DocumentObject* window);
// The main frame's Tag Usage (11) and Marked Section Parameters (16)
// dialogs go, so that the next document makes them again for its rules.
void drop_document_dialogs();
// Deletes the window's frame (its panes leave the window first), then the
// window.  The caller has taken the window out of the document list.
void destroy_document_window(DocumentObject* window);
