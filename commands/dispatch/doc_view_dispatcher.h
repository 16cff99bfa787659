// The document window's dispatcher: DocView::commandForRequest as a table
// of rows keyed by command number.  The commands layer installs it into
// the views layer with install_command_dispatchers() (the program's
// start-up, editcmd and the tests call it; nothing registers itself).
//
// Per request: numbers 1000 to 1999 (the marks menu) become go-to-mark
// and the mark command slot makes their command.  Otherwise the row of the
// number runs: its conditions (R read-only, S structured, E empty, the
// root node), then its dialog when the request has no arguments (or
// always), then its action.  A number without a row, and the rows of the
// property group, take the default: the property group, then the
// document's own requests (undo, redo, commit, groups), whose null passes
// the request on.  A refusal raises the silent cancel failure; any other
// null answer of a row raises the out-of-memory failure; a command made
// before a failure is deleted.  A command or the handled marker marks the
// window's menus for set-up.
//
// Adding a row: one line in the table of doc_view_dispatcher.cpp,
//   {number, conditions, dialog, group, action},   // name
// where the action is EditCommand* (*)(DispatchCall&): make_command<Class>
// for a command class constructed from (number, window), or a function
// that answers a new command, the handled marker, or null with
// call.refused set.  A row whose command comes with a later part of the
// program has a null action and refuses; that part replaces the null.  A
// new number needs its line; a number must not have two rows (a test
// checks it).  The factories of other parts go into dispatcher_slots().
#pragma once

#include <cstdint>
#include <span>

class CommandRequest;
class DocView;
class EditCommand;
struct DispatchRow;

namespace dispatch_condition {
constexpr uint8_t kReadOnly = 1;     // R: refused in read-only content
constexpr uint8_t kStructured = 2;   // S: refused in a document without rules
constexpr uint8_t kNonEmpty = 4;     // E: refused for an empty selection
constexpr uint8_t kNotRoot = 8;      // refused when the selection's node is the root
constexpr uint8_t kNeverReadOnly = 16;  // caret moves: never in read-only content
constexpr uint8_t kDialogAlways = 32;   // the dialog opens with arguments too (a
                                        // script cursor is used up first)
}  // namespace dispatch_condition

// The row groups: which factory of the window answers a number.
enum class DispatchGroup : uint8_t { Main, View, Property, Table, Find, Proofing };

// One request on its way through the rows: the window, the request, the
// states computed for it, and the refused flag a row may set.
struct DispatchCall {
  DocView& view;
  CommandRequest& request;
  const DispatchRow* row = nullptr;
  bool empty = false;
  bool structured = false;
  bool readOnly = false;
  bool hasArguments = false;
  bool refused = false;
  // A marks-menu request (1000 to 1999) made go-to-mark: its number.
  int16_t issuedBy = 0;
};

using DispatchAction = EditCommand* (*)(DispatchCall& call);

struct DispatchRow {
  int16_t number;
  uint8_t conditions;  // dispatch_condition bits
  int16_t dialog;      // opened instead when the request has no arguments; 0: none
  DispatchGroup group;
  DispatchAction action;  // null: refused (the command comes later)
};

// The table, and the row of a number (null: none).
std::span<const DispatchRow> doc_view_dispatch_rows();
const DispatchRow* doc_view_dispatch_row(int number);

// The factories that later parts of the program fill.  An empty table,
// find or proofing slot refuses its group; an empty mark slot refuses the
// marks menu; an empty document-management slot means document management
// is off.
struct DispatcherSlots {
  // The typing command of a typing request (a Tab outside a graphical
  // table, any other character, insert-tab as a Tab); empty: refused.
  DispatchAction typing = nullptr;
  DispatchAction table = nullptr;
  // The numbers of the table group the table slot makes a command (or
  // opens a dialog) for; the rest it refuses.  Empty: every number.
  bool (*tableServes)(int number) = nullptr;
  DispatchAction find = nullptr;
  DispatchAction proofing = nullptr;
  // The numbers of the proofing group the proofing slot makes a command
  // for; the rest are refused, so that their items stay grey until they
  // are built.  Empty: every number.
  bool (*proofingServes)(int number) = nullptr;
  // Makes the go-to-mark command of a marks-menu request (number 161 by
  // then); null when it cannot be made.
  DispatchAction mark = nullptr;
  // dms-save and dms-saveas without a typed argument, and dms-export
  // without arguments.
  DispatchAction documentManagement = nullptr;
  // The save commands (save, save-as, dms-save, dms-saveas with their
  // file), the export commands and validate; empty: refused.
  DispatchAction save = nullptr;
  DispatchAction exporting = nullptr;
  DispatchAction validate = nullptr;
  // The interpret command of a plain text window with a writable root,
  // whose text it reads; empty: refused.
  DispatchAction interpret = nullptr;
  // print (with or without the Printing dialog as argument) and
  // print-setup; empty: refused.
  DispatchAction print = nullptr;
  DispatchAction printSetup = nullptr;
};
DispatcherSlots& dispatcher_slots();

// The typing slot's row: typing and changing, splitting and joining
// elements (the program's installer puts it in dispatcher_slots()).
EditCommand* typing_dispatch_row(DispatchCall& call);

// DocView::commandForRequest.
EditCommand* doc_view_command_for_request(DocView& view, CommandRequest& request);

// What the document windows do with a request of the number given from a
// menu (no arguments), as far as the program is built: Serves when a row
// makes its command or opens a dialog that can be made, or the document
// answers it itself (undo, redo, commit, command groups); Later when its
// row refuses until a later part of the program fills it (a null action,
// an empty slot, a placeholder answer, a dialog nobody makes, a service of
// the application its command needs: the panes, the clipboard document);
// NotMine when
// the windows have no row for it and pass it on to the application.  The
// menu set-up grays what is not served.
enum class CommandService : uint8_t { Serves, Later, NotMine };
CommandService doc_view_command_service(int number);

// The factory groups, each given a call whose row is of its group.
EditCommand* view_command_for_request(DispatchCall& call);
// The default: a command, or null (then the document's own requests).
EditCommand* property_command_for_request(DispatchCall& call);
EditCommand* table_command_for_request(DispatchCall& call);
EditCommand* find_command_for_request(DispatchCall& call);
EditCommand* proofing_command_for_request(DispatchCall& call);

// An argument-less save: answers false when the request has arguments;
// otherwise sends the save the document calls for (save with the file
// path, refused without unsaved changes; save-as for an untitled
// document, dms-saveas when document management is on) and answers true.
bool redirect_save(DocView& view, CommandRequest& request);
