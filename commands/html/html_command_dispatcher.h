// The HTML window's dispatcher: HtmlView::commandForRequest.  It turns the
// requests an HTML window knows into its commands, and hands every other
// request (with the pass flag) to the document window's dispatcher of the
// same window.
//
// Per request, in order:
//  1. The prologue rewrites the request in place: insert-dtc-control,
//     insert-java-applet and insert-ole-control without an argument become
//     the edit form of the NV.DTC, APPLET or OBJECT at or above the
//     selection; insert-element, insert-element-with-req and
//     insert-from-toolbar with the string "A" or "IMG" (any case) become
//     insert-anchor or insert-image; the character styles without an
//     argument get their element name.  A rewritten request keeps its new
//     number for every later step, its command and its macro form
//     included.  cell-spans, cell-properties, table-properties and
//     show-context-window do nothing in an HTML window.
//  2. The structure guards (html_dispatch_guards()): a request that would
//     damage the HTML, HEAD and BODY skeleton beeps and does nothing.
//  3. The row of the (rewritten) number, inside a catch frame: a command,
//     the handled marker, a refusal (the silent cancel failure), the pass
//     flag, or null (the chain's next context decides; only edit-image-map
//     without an argument).  A number without a row passes.  A failure
//     deletes the command already made and goes on to the caller.
// Whatever the answer, unless it is null or the pass flag, the window's
// menus are marked for set-up (a double click that the window took leaves
// them alone).
//
// Requests that a row issues itself (sub-requests) go to the same window
// through html_sub_request_sender(), which tests replace with a recorder;
// their outcome is never the row's result.
//
// Adding a row: one line {number, action} in the table of
// html_command_dispatcher.cpp.  A row whose command comes with a later part
// of the program calls an entry of html_command_entries(); an empty entry
// refuses the request.
#pragma once

#include <cstdint>
#include <span>

class CommandRequest;
class DocNode;
class EditCommand;
class HtmlView;

// One request on its way through the HTML rows.
struct HtmlDispatchCall {
  HtmlView& view;
  CommandRequest& request;
  bool hasArgument = false;  // a typed argument or a script cursor
  bool readOnly = false;     // the selection is not writable (never for caret moves)
  int structure = 0;         // HtmlView::ensureHtmlStructure of the selection
  bool pass = false;         // set: the document window's dispatcher decides
  bool menusLeftAlone = false;
};

using HtmlDispatchAction = EditCommand* (*)(HtmlDispatchCall& call);

struct HtmlDispatchRow {
  int16_t number;
  HtmlDispatchAction action;
};

// The rows, and the row of a number (null: none, the request passes).
std::span<const HtmlDispatchRow> html_dispatch_rows();
const HtmlDispatchRow* html_dispatch_row(int number);

// Whether the HTML window makes something of a menu request for the
// number itself: a row that builds its command here, or one whose later
// part of the program is present.
bool html_window_serves(int number);

// The structure guards: the codes of HtmlView::ensureHtmlStructure (bit n
// for code n) at which a command is refused, and when the guard applies.
enum class GuardWhen : uint8_t { Always, WithArgument, WithoutScriptCursor };
struct HtmlDispatchGuard {
  int16_t number;
  uint8_t refusedCodes;
  GuardWhen when;
};
std::span<const HtmlDispatchGuard> html_dispatch_guards();

// The commands of later parts of the program: offers, ActiveX and
// design-time controls, applets, image maps and their tools, preview and
// viewers, the effects chooser's drop, the accessibility check, the
// Change URLs dialog and the table attribute commands.  Each entry answers as a row does; an empty entry
// refuses its requests.
struct HtmlCommandEntries {
  HtmlDispatchAction offer = nullptr;                   // edit-pdo, insert-pdo
  HtmlDispatchAction editDtcProperties = nullptr;       // edit-dtc-properties
  HtmlDispatchAction editObjectParams = nullptr;        // edit-object-params
  HtmlDispatchAction insertDesignTimeControl = nullptr; // insert-dtc-control
  HtmlDispatchAction insertDatabaseWizard = nullptr;    // insert-database-connector-wizard
  HtmlDispatchAction insertActiveXControl = nullptr;    // insert-ole-control
  HtmlDispatchAction appletParameters = nullptr;        // edit-applet-params
  HtmlDispatchAction insertApplet = nullptr;            // insert-java-applet
  HtmlDispatchAction editImageMap = nullptr;            // edit-image-map with an argument
  HtmlDispatchAction imageMapTool = nullptr;            // the five image-map tools
  HtmlDispatchAction preview = nullptr;                 // launch-browser1..4, mosaic-preview
  HtmlDispatchAction showImage = nullptr;               // show-image
  HtmlDispatchAction effectsDrop = nullptr;             // do-qvofr
  HtmlDispatchAction changeUrlsDialog = nullptr;        // www-publish
  HtmlDispatchAction reparse = nullptr;                 // interpret
  HtmlDispatchAction editTable = nullptr;               // edit-table with an argument
  HtmlDispatchAction insertTable = nullptr;             // insert-table with an argument
  HtmlDispatchAction tableSize = nullptr;               // set-column-width, set-row-height, set-table-width
  // The accessibility check over the document, or from the node given.
  void (*accessibilityCheck)(HtmlView& view, DocNode* from) = nullptr;
};
HtmlCommandEntries& html_command_entries();

// Sends a sub-request to the window; true when it was handled.  Null
// restores the default (dispatch_command to the window).
using HtmlSubRequestSender = bool (*)(HtmlView& view, CommandRequest& request);
void set_html_sub_request_sender(HtmlSubRequestSender sender);
bool send_html_sub_request(HtmlView& view, CommandRequest& request);

// The dispatcher (HtmlView::HtmlCommandDispatcher).
EditCommand* html_command_for_request(HtmlView& view, CommandRequest& request, bool& pass);
