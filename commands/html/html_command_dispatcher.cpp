/*
 * Decides which command, dialog or further request answers a request made to the HTML window.
 * html_command_for_request gathers what the decision needs (argument, read-only state, structure
 * code), lets the prologue rewrite or settle the request, and then runs the action of the row
 * found for the request's number. An action answers with a new command, the handled marker, the
 * pass flag or a raised failure. Entries and hooks are looked up when an action runs, so a row can
 * stand in the table before its feature is installed; html_window_serves reports whether it is.
 */
#include "commands/html/html_command_dispatcher.h"

#include <strings.h>

#include <array>
#include <cassert>
#include <optional>
#include <utility>
#include <variant>
#include <string>

#include "commands/core/application_hooks.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/html/edit_image_attributes_command.h"
#include "commands/html/edit_input_attributes_command.h"
#include "commands/html/edit_select_attributes_command.h"
#include "commands/html/edit_textarea_attributes_command.h"
#include "commands/html/html_attribute_command.h"
#include "commands/html/html_surround_command.h"
#include "commands/html/insert_form_control_command.h"
#include "commands/html/insert_html_string_command.h"
#include "commands/html/insert_image_command.h"
#include "commands/html/html_element_rows.h"
#include "commands/html/html_paste_requests.h"
#include "commands/html/html_phrase_and_font_rows.h"
#include "commands/html/html_property_dialogs.h"
#include "commands/html/html_request_rewriting.h"
#include "commands/html/html_text_command.h"
#include "commands/html/html_selection_rows.h"
#include "commands/html/split_insert_command.h"
#include "commands/html/html_window_hooks.h"
#include "commands/html/phrase_table.h"
#include "commands/elements/insert_element_command.h"
#include "commands/html/html_block_commands.h"
#include "commands/html/html_block_rows.h"
#include "commands/html/html_insert_element_command.h"
#include "commands/html/html_link_rows.h"
#include "commands/html/html_typing_rows.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "commands/html/anchor_link_edit_command.h"
#include "commands/html/insert_anchor_command.h"
#include "commands/html/insert_break_command.h"
#include "commands/html/html_move_command.h"
#include "commands/html/list_commands.h"
#include "commands/html/page_commands.h"
#include "commands/html/url_commands.h"
#include "commands/html/frame_editor_services.h"
#include "commands/html/frameset_editing.h"
#include "commands/html/follow_link.h"
#include "commands/html/outside_program_services.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "libpsi/arg_cursor.h"
#include "views/html/html_view.h"

namespace {

// The raised failure is the answer; the null lets an action write the refusal as its return
// statement.
EditCommand* refuse() {
  raise_failure(&cancel_failure());
  return nullptr;
}

// Unlike refuse, this raises no failure: the request counts as handled, so it goes no further and
// the user just hears the beep.
EditCommand* refuse_with_beep() {
  beep_refusal();
  return handled_command();
}

// Null alone does not send a request on. html_command_for_request reads the flag and turns it into
// passOn for its caller.
EditCommand* pass(HtmlDispatchCall& call) {
  call.pass = true;
  return nullptr;
}

// An entry that has not been filled in is null, and the request is then refused instead of called
// through.
EditCommand* from_entry(HtmlDispatchAction entry, HtmlDispatchCall& call) { return entry ? entry(call) : refuse(); }

bool names(const char* text, const char* name) { return text && strcasecmp(text, name) == 0; }

DocNode* selected_node(HtmlDispatchCall& call) { return call.view.selection().node(); }

// An id below 0 stands for an element the rules do not have, so the answer is false without a
// search.
bool has_at_or_above(HtmlView& view, int id) {
  return id >= 0 && view.findAncestorElement(view.selection().node(), id) != nullptr;
}

void issue(HtmlView& view, int16_t number, const char* text = nullptr) {
  CommandRequest sub(number);
  if (text) sub.setStringArg(text);
  send_html_sub_request(view, sub);
}

// ---- the prologue ----

// Requests without an argument for an object that exists already edit it.
void redirect_to_edit_form(HtmlView& view, CommandRequest& request, bool hasArgument) {
  if (hasArgument) return;
  // The number is changed in the request itself, so the guards and the row lookup that follow work
  // with the editing request. Inside an APPLET, for example, insert-java-applet without an
  // argument goes on as edit-applet-params.
  switch (request.commandNumber()) {
    case cmd::kInsertDtcControl:
      if (has_at_or_above(view, view.dtcId())) request.setCommandNumber(cmd::kEditDtcProperties);
      return;
    case cmd::kInsertJavaApplet:
      if (has_at_or_above(view, view.appletId())) request.setCommandNumber(cmd::kEditAppletParams);
      return;
    case cmd::kInsertOleControl:
      if (has_at_or_above(view, view.objectId())) request.setCommandNumber(cmd::kEditObjectParams);
      return;
    default:
      return;
  }
}

// An element request for A or IMG is the anchor or image insertion.
void rewrite_anchor_and_image(CommandRequest& request) {
  // The element name is cleared along with the change of number, since the anchor and image rows
  // would otherwise meet "A" or "IMG" as an argument of their own. The prologue works out
  // hasArgument again afterwards for this reason.
  int16_t number = request.commandNumber();
  if (number != cmd::kInsertElement && number != cmd::kInsertElementWithReq && number != cmd::kInsertFromToolbar)
    return;
  const char* text = request.stringArg();
  if (names(text, "A")) {
    request.setCommandNumber(cmd::kInsertAnchor);
    request.clearArg();
  } else if (names(text, "IMG")) {
    request.setCommandNumber(cmd::kInsertImage);
    request.clearArg();
  }
}

bool does_nothing_here(int number) {
  switch (number) {
    // edit-marks (F2, Edit > Bookmarks) goes on to the window's Bookmarks
    // dialog: marks serve a page as any document, and the key and the item
    // are always enabled.
    case cmd::kCellSpans: case cmd::kCellProperties: case cmd::kTableProperties: case cmd::kShowContextWindow:
      return true;
    default:
      return false;
  }
}

// The Apply of the table property dialogs ("Edit Row/Column/Cell
// Properties" and "Cell Properties" for cell-properties, "Table
// Properties" and "Row Properties" for table-properties): these requests
// go on to the table slot, which makes the command that reads the dialog.
bool from_table_property_dialog(const CommandRequest& request) {
  const int number = request.commandNumber();
  if (number != cmd::kCellProperties && number != cmd::kTableProperties) return false;
  // An argument of another kind, or a null object, means the request did not come from a dialog.
  const auto* object = std::get_if<ScriptObj*>(&request.argValue());
  if (!object || !*object) return false;
  const DialogRegistry& registry = dialog_registry();
  const bool cells = number == cmd::kCellProperties;
  const int dialogs[] = {cells ? dlg::kRowColumnCell : dlg::kTableProperties,
                         cells ? dlg::kCellProperties : dlg::kRowProperties};
  // The dialog is recognised by identity, not by its contents. The cast to ScriptObj* makes both
  // sides pointers to the same base, and a dialog that is null cannot match because the argument
  // is known to be non-null.
  for (int dialog : dialogs)
    if (*object == static_cast<ScriptObj*>(registry.dialogAt(dialog))) return true;
  return false;
}

// ---- the structure guards ----

constexpr uint8_t code(int n) { return static_cast<uint8_t>(1u << n); }
// A mask has one bit for each structure code it refuses: code(2) is 4 and code(3) is 8, so
// kSkeleton is 12, kNotPlain is 14 and kWholePart is 8. Code 0 has bit 1, which is in none of the
// masks, so it is not refused.
constexpr uint8_t kSkeleton = code(2) | code(3);
constexpr uint8_t kNotPlain = code(1) | code(2) | code(3);
constexpr uint8_t kWholePart = code(3);

// The first entry with the request's number decides, so a second entry for the same number would
// have no effect.
constexpr HtmlDispatchGuard kGuards[] = {
    {cmd::kBeginLink, kSkeleton, GuardWhen::Always},
    {cmd::kCopyFrom, kSkeleton, GuardWhen::Always},
    {cmd::kPaste, kSkeleton, GuardWhen::Always},
    {cmd::kPasteString, kSkeleton, GuardWhen::Always},
    {cmd::kPasteStringKeepSelection, kSkeleton, GuardWhen::Always},
    {cmd::kReplaceWith, kSkeleton, GuardWhen::Always},
    {cmd::kReplaceWithThenFind, kSkeleton, GuardWhen::Always},
    {cmd::kReplacingAllWith, kSkeleton, GuardWhen::Always},
    {cmd::kChange, kNotPlain, GuardWhen::Always},
    {cmd::kChangeMarkupFromFind, kNotPlain, GuardWhen::Always},
    {cmd::kRemove, kNotPlain, GuardWhen::Always},
    {cmd::kSplit, kNotPlain, GuardWhen::Always},
    {cmd::kClear, kWholePart, GuardWhen::Always},
    {cmd::kCut, kWholePart, GuardWhen::Always},
    {cmd::kInsertComment, kWholePart, GuardWhen::Always},
    {cmd::kConnectLink, kSkeleton, GuardWhen::WithArgument},
    {cmd::kInsertElement, kSkeleton, GuardWhen::WithArgument},
    {cmd::kInsertElementWithReq, kSkeleton, GuardWhen::WithArgument},
    {cmd::kInsertFromToolbar, kSkeleton, GuardWhen::WithArgument},
    {cmd::kInsertNameLocation, kSkeleton, GuardWhen::WithArgument},
    {cmd::kSurround, kSkeleton, GuardWhen::WithArgument},
    {cmd::kText, kSkeleton, GuardWhen::WithoutScriptCursor},
};

// For structure code 2 the bit is 4: paste is refused because 12 and 4 share it, while cut goes
// through because 8 and 4 do not. A request without an entry is not refused.
bool guard_refuses(const HtmlDispatchCall& call) {
  int16_t number = call.request.commandNumber();
  for (const HtmlDispatchGuard& guard : kGuards) {
    if (guard.number != number) continue;
    // When the entry's condition is not met, the guard does not apply, whatever the structure code
    // is. An insert-element without an argument, for instance, goes on to its row.
    if (guard.when == GuardWhen::WithArgument && !call.hasArgument) return false;
    if (guard.when == GuardWhen::WithoutScriptCursor && call.request.hasArgCursor()) return false;
    return (guard.refusedCodes & code(call.structure)) != 0;
  }
  return false;
}

// ---- the rows ----

EditCommand* paste(HtmlDispatchCall& call) {
  // Null from the paste maker means that it has no command for this request, which then goes on to
  // the next context.
  EditCommand* made = html_paste_command_for_request(call.request, &call.view);
  return made ? made : pass(call);
}

EditCommand* selection_or_view_mode(HtmlDispatchCall& call) {
  EditCommand* made = html_selection_command_for_request(call.request, &call.view);
  // show-tag-view while tags are shown (and show-wysiwyg-view while they
  // are not) changes nothing: no command, no undo step.
  return made ? made : handled_command();
}

EditCommand* document_properties(HtmlDispatchCall& call) {
  // With an argument the values are already there and the command applies them; without one the
  // dialog is opened to collect them.
  if (call.hasArgument) return new DocumentPropertiesCommand(call.request.commandNumber(), &call.view);
  open_registry_dialog(dlg::kDocumentPropertiesPage);
  return handled_command();
}

// ---- the page and object commands ----

bool has_pointer_argument(const HtmlDispatchCall& call) { return call.request.argType() == arg_kind::kPointer; }

EditCommand* convert_to_frames(HtmlDispatchCall& call) {
  return new ConvertToFramesCommand(call.request.commandNumber(), &call.view);
}

// With the Applet Properties dialog as argument the APPLET is edited or
// inserted here; without one the applet feature opens its dialog.
EditCommand* applet_parameters(HtmlDispatchCall& call) {
  // The test is for a pointer argument, not for an argument as such: one of another kind goes to
  // the feature's entry too.
  if (!has_pointer_argument(call)) return from_entry(html_command_entries().appletParameters, call);
  return new EditAppletParamsCommand(call.request.commandNumber(), &call.view);
}

// Without any argument the applet file is chosen first, once a file
// chooser is there to choose it.
EditCommand* insert_applet(HtmlDispatchCall& call) {
  // The file chooser comes first, and just for a request without an argument. If no chooser is
  // installed, the request falls through to the entry below, which refuses when it is empty as
  // well.
  if (!call.hasArgument && outside_program_services().chooseFile) {
    choose_and_insert_applet(call.view);
    return handled_command();
  }
  if (!has_pointer_argument(call)) return from_entry(html_command_entries().insertApplet, call);
  return new InsertAppletCommand(call.request.commandNumber(), &call.view);
}

// edit-dtc-properties carries the re-edited control's dialog run.
EditCommand* design_time_control(HtmlDispatchCall& call) {
  // The other request served here, clear-dtc-run-time-text, needs no object and goes straight to
  // the command.
  if (call.request.commandNumber() == cmd::kEditDtcProperties && call.request.argType() != arg_kind::kObject)
    return from_entry(html_command_entries().editDtcProperties, call);
  return new ObjectGroupCommand(call.request.commandNumber(), &call.view);
}

EditCommand* set_control_size(HtmlDispatchCall& call) {
  return new SetControlSizeCommand(call.request.commandNumber(), &call.view);
}

EditCommand* show_object_markup(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  // The request works as a switch: an OBJECT now shown as a control gets its markup shown, and in
  // the remaining cases, including no OBJECT around the selection, the command that shows the
  // control is made.
  DocNode* object = view.findAncestorElement(selected_node(call), view.objectId());
  if (object && view.isObjectShownAsControl(object))
    return new ShowObjectMarkupCommand(call.request.commandNumber(), &view);
  return new ShowActiveXControlCommand(call.request.commandNumber(), &view);
}

EditCommand* edit_frames_row(HtmlDispatchCall& call) { return edit_frames(call.view, call.request); }

EditCommand* follow_link(HtmlDispatchCall& call) {
  if (call.request.commandNumber() == cmd::kFollowLinkEdit)
    follow_link_edit(call.view);
  else
    follow_link_view(call.view);
  return handled_command();
}

// ---- URL find and replace ----

EditCommand* find_url(HtmlDispatchCall& call) { return new FindUrlCommand(call.request.commandNumber(), &call.view); }

EditCommand* replace_urls(HtmlDispatchCall& call) {
  if (call.request.commandNumber() == cmd::kReplaceUrl)
    return new ReplaceUrlCommand(call.request.commandNumber(), &call.view);
  return new ReplaceAllUrlsCommand(call.request.commandNumber(), &call.view);
}

EditCommand* show_urls(HtmlDispatchCall& call) { return new ShowUrlsCommand(call.request.commandNumber(), &call.view); }

EditCommand* edit_table(HtmlDispatchCall& call) {
  // Read-only text is turned away before the argument is looked at, so the dialog does not open
  // for a table that cannot be changed.
  if (call.readOnly) return refuse_with_beep();
  if (call.hasArgument) return from_entry(html_command_entries().editTable, call);
  open_registry_dialog(dlg::kTablePropertiesPage);
  return handled_command();
}

EditCommand* insert_table(HtmlDispatchCall& call) {
  // A table needs BODY at or above the selection, so a caret in the head gets the beep and no
  // dialog.
  if (call.readOnly || !has_at_or_above(call.view, call.view.bodyId())) return refuse_with_beep();
  if (call.hasArgument) return from_entry(html_command_entries().insertTable, call);
  open_registry_dialog(dlg::kTableRowPropertiesPage);
  return handled_command();
}

// Without an argument the image-map editor is not this window's to open:
// the chain's next context decides.
EditCommand* edit_image_map(HtmlDispatchCall& call) {
  // This null comes without the pass flag, so html_command_for_request returns null with passOn
  // false, which its caller can tell from a passed request.
  if (!call.hasArgument) return nullptr;
  return from_entry(html_command_entries().editImageMap, call);
}

EditCommand* edit_attributes(HtmlDispatchCall& call) {
  // Without an argument there is nothing to apply here, so the request is passed on.
  if (!call.hasArgument) return pass(call);
  return new HtmlAttributeCommand(call.request.commandNumber(), &call.view);
}

EditCommand* edit_input_attributes(HtmlDispatchCall& call) {
  if (call.hasArgument) return new EditInputAttributesCommand(call.request.commandNumber(), &call.view);
  // Without an argument the dialog opens for the kind of control selected; if the node is no form
  // control, the request ends with nothing done.
  DocNode* node = selected_node(call);
  if (call.view.isFormControl(node)) show_form_control_dialog(true, call.view.formControlKind(node));
  return handled_command();
}

// insert-nbsp is insert-entity "nbsp" from here on: recorded and undone so.
EditCommand* insert_reference(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  // The request is rewritten in place and the old cursor dropped, so "nbsp" is the argument that
  // is read. hasArgument has to be set by hand because the prologue has already run; left false,
  // the palette would open instead.
  if (request.commandNumber() == cmd::kInsertNbsp) {
    request.setCommandNumber(cmd::kInsertEntity);
    request.clearArgCursor();
    request.setStringArg("nbsp");
    call.hasArgument = true;
  }
  if (!call.view.hasRules() || call.readOnly) return refuse();
  if (call.hasArgument) return new InsertElementCommand(request.commandNumber(), &call.view);
  // Without an argument the Special Characters palette offers the
  // characters; without the palette the document window's dialogs do.
  auto show = application_hooks().showSpecialCharacters;
  if (!show) return pass(call);
  show(true);
  return handled_command();
}

// The element requests: APPLET is the applet insertion, TABLE with its
// required content the Insert Table dialog; otherwise an insertion at a
// caret, a surround over a range, never the Element Attributes dialog.
EditCommand* element_request(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  if (!call.hasArgument) return pass(call);
  const char* text = request.stringArg();
  if (names(text, "APPLET")) {
    // The new request carries no text, so the applet insertion does not take the element name for
    // an argument.
    issue(call.view, cmd::kInsertJavaApplet);
    return handled_command();
  }
  // Only the form with required content opens the dialog. A plain insert-element of TABLE goes on
  // to the insertion or surround below.
  if (request.commandNumber() == cmd::kInsertElementWithReq && names(text, "TABLE")) {
    open_registry_dialog(dlg::kTableRowPropertiesPage);
    return handled_command();
  }
  EditCommand* made = html_element_command_for_request(call.view, request);
  return made ? made : pass(call);
}

EditCommand* toolbar_insert(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  // A toolbar request that names no element has nothing to insert and ends quietly.
  if (!call.hasArgument) return handled_command();
  rewrite_toolbar_insert(call.view, request);
  // The number is read again because the rewriting may have changed it. If it is still
  // insert-from-toolbar, no rewriting applied and the user gets the beep.
  switch (request.commandNumber()) {
    case cmd::kInsertElement:
    case cmd::kInsertElementWithReq:
      if (request.commandNumber() == cmd::kInsertElementWithReq && names(request.stringArg(), "TABLE")) {
        open_registry_dialog(dlg::kTableRowPropertiesPage);
        return handled_command();
      }
      return new HtmlInsertElementCommand(request.commandNumber(), &call.view);
    case cmd::kInsertFromToolbar:
      return refuse_with_beep();
    default:
      // list-demote (the list commands come later), surround, change,
      // split and no-command go to the document window's rows.
      return pass(call);
  }
}

// What a double click selected: the node selected as a whole, else the
// node holding the caret.
DocNode* clicked_node(const DocLocation& selection) {
  // A range from 7 to 8 gives the child at index 7, such as a clicked image; a caret at 7 gives
  // the node around it.
  if (selection.end() == selection.start() + 1) {
    DocNode* child = selection.firstChildInRange();
    if (child && child->index() == selection.start()) return child;
  }
  return selection.node();
}

// A double click opens the properties of what was clicked; any other
// set-selection or text goes on.
EditCommand* double_click_or_pass(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  // Text that comes with a script cursor is answered before the double click test, so the click
  // count plays no part in it.
  if (request.commandNumber() == cmd::kText && request.hasArgCursor())
    return new HtmlTextCommand(request.commandNumber(), &call.view);
  if (request.clickCount() == 2 && call.view.handleDoubleClick(clicked_node(call.view.selection()))) {
    // Opening the properties changes nothing in the page, and this keeps html_command_for_request
    // from marking the menus for a new setup.
    call.menusLeftAlone = true;
    return handled_command();
  }
  return pass(call);
}

// The URL dialog on the anchor at or around the selection (the caret may
// stand in a phrase inside the link): the new URL and target go to the
// anchor as one step.
EditCommand* insert_anchor(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse();
  HtmlView& view = call.view;
  DocNode* node = view.findAncestorElement(selected_node(call), view.aId());
  // Without an anchor around the selection there is nothing to edit, so the request stays an
  // insertion.
  if (!node) return new InsertAnchorCommand(call.request.commandNumber(), &view);
  auto run = html_view_hooks().runUrlDialog;
  const char* href = html_attribute_text(view, node, "HREF");
  // The dialog writes its answers through the two pointers, so it gets copies and the anchor is
  // not touched until the command runs. A missing HREF or TARGET is offered as empty text.
  std::string url = href ? href : "";
  const char* given = html_attribute_text(view, node, "TARGET");
  std::string target = given ? given : "";
  // Without a dialog hook, or when the dialog answers false, the anchor keeps its values and no
  // undo step arises.
  if (!run || !run(&url, &target)) return handled_command();
  return new AnchorLinkEditCommand(call.request.commandNumber(), &view, node, std::move(url), std::move(target));
}

EditCommand* insert_break(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  int br = view.elementIdByName("BR");
  // The answer must be exactly 2 here; another nonzero answer, which change_block_row would
  // accept, leads to the beep. The test for br below 0 comes first, so canInsert is not asked
  // about an element the rules lack.
  if (call.readOnly || !view.document()->elementRules() || br < 0 || view.canInsert(view.selection(), br, false) != 2)
    return refuse_with_beep();
  return new InsertBreakCommand(&view);
}

// A table that has its caption already: the caption's content is selected.
EditCommand* insert_caption(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  DocNode* table = view.findAncestorElement(view.selection().node(), view.elementId(HtmlView::kTable));
  DocNode* caption = table ? view.tableCaption(table) : nullptr;
  // Read-only text stops the insertion of a new caption but not the selection of one that is
  // there, since selecting changes nothing.
  if (!caption) return call.readOnly ? refuse() : new InsertCaptionCommand(call.request.commandNumber(), &view);
  DocLocation content(caption, content_start(caption), content_end(caption));
  // The request is given the address of content, so the location has to live until the request has
  // been sent.
  CommandRequest selecting(cmd::kSetSelection, &content);
  send_html_sub_request(view, selecting);
  view.redisplay();
  return handled_command();
}

// An image with a source at the selection is edited instead.
EditCommand* insert_image(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse();
  HtmlView& view = call.view;
  // An index of -1 means no image with a source is selected. Otherwise the number is changed in
  // the request as well as in the command, so the two agree on what was done.
  if (view.imageIndexOf(html_selected_node(view.selection())) != -1) {
    call.request.setCommandNumber(cmd::kEditImageAttrs);
    return new EditImageAttributesCommand(cmd::kEditImageAttrs, &view);
  }
  return new InsertImageCommand(call.request.commandNumber(), &view);
}

// ---- split insertions and property commands ----

EditCommand* horizontal_rule(HtmlDispatchCall& call) { return new SplitInsertCommand(call.request.commandNumber(), &call.view); }

EditCommand* insert_form_control(HtmlDispatchCall& call) {
  return new InsertFormControlCommand(call.request.commandNumber(), &call.view);
}

// insert-form over a range that a FORM may surround surrounds it.
EditCommand* insert_form(HtmlDispatchCall& call) {
  // Surrounding needs a range and the answer 2 from canSurround. A caret, or a range that a FORM
  // may not surround, gets a new form like the other form controls.
  HtmlView& view = call.view;
  if (view.selection().isCaret() || view.canSurround(view.selection(), view.formId(), false) != 2)
    return insert_form_control(call);
  // From here on the request is a surround with "FORM" as its argument, the form
  // HtmlSurroundCommand is made for.
  call.request.setCommandNumber(cmd::kSurround);
  call.request.setStringArg("FORM");
  call.hasArgument = true;
  return new HtmlSurroundCommand(cmd::kSurround, &view);
}

EditCommand* insert_html_string(HtmlDispatchCall& call) {
  return new InsertHtmlStringCommand(call.request.commandNumber(), &call.view);
}

EditCommand* edit_image_attributes(HtmlDispatchCall& call) {
  return new EditImageAttributesCommand(call.request.commandNumber(), &call.view);
}

EditCommand* edit_select_attributes(HtmlDispatchCall& call) {
  return new EditSelectAttributesCommand(call.request.commandNumber(), &call.view);
}

EditCommand* edit_textarea_attributes(HtmlDispatchCall& call) {
  return new EditTextAreaAttributesCommand(call.request.commandNumber(), &call.view);
}

EditCommand* change_table_cell_type(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  // Outside a cell, or in read-only text, the request ends quietly. ChangeCellTypeCommand would
  // raise a failure without a cell, so the test has to come before it is made.
  bool inCell = has_at_or_above(view, view.tdId()) || has_at_or_above(view, view.thId());
  if (!inCell || call.readOnly) return handled_command();
  return new ChangeCellTypeCommand(call.request.commandNumber(), &view);
}

// go-to-after-container and go-to-before-container from a list item: a
// paragraph after or before its list, where one may stand.
EditCommand* container_paragraph(HtmlDispatchCall& call) {
  HtmlView& view = call.view;
  DocNode* node = selected_node(call);
  // The node of the selection must itself be the LI. A caret deeper inside the item, in a
  // paragraph for example, passes the request on.
  if (!view.isElement(node, view.liId())) return pass(call);
  DocNode* list = node->parent();
  DocNode* holder = list ? list->parent() : nullptr;
  if (!holder) return handled_command();
  // This is the same place ContainerParagraphCommand::parseArguments computes: for a list at index
  // 2 it is 3 after and 2 before. The two must stay in step, or the permission is asked for one
  // place and the P put into another.
  uint32_t at = list->index() + (call.request.commandNumber() == cmd::kGoToAfterContainer ? 1 : 0);
  DocLocation place(holder, at, at);
  // The quiet form of the question suits a key that may do nothing: where no P may stand, the
  // request ends without a command.
  if (call.readOnly || !view.canInsertQuietly(view.pId(), &place)) return handled_command();
  return new ContainerParagraphCommand(call.request.commandNumber(), &view);
}

EditCommand* change_one_attribute(HtmlDispatchCall& call) {
  if (!call.hasArgument) return handled_command();
  return change_one_attribute_request(call.view, call.request);
}

EditCommand* alignment(HtmlDispatchCall& call) { return alignment_request(call.view, call.request); }

EditCommand* font(HtmlDispatchCall& call) { return font_request(call.view, call.request); }

EditCommand* list_button(HtmlDispatchCall& call) {
  CommandRequest& request = call.request;
  const char* name = request.commandNumber() == cmd::kToolbarDlBtn   ? "DL"
                     : request.commandNumber() == cmd::kToolbarOlBtn ? "OL"
                                                                     : "UL";
  // The button's own list type is just the default: text in the request takes its place.
  const std::string text = request_text(request).value_or(name);
  toggle_list_button(call.view, text.c_str());
  return handled_command();
}

// The accessibility check asks about every finding (prompting 2) for the
// run; the user's setting comes back whatever the run did.
class PromptingForTheRun {
 public:
  // The old value is read in the initialiser, before the body overwrites it. An unset value is
  // kept as an empty optional, apart from one that is set to empty text.
  PromptingForTheRun() : saved_(getrc_string("accessibility_prompting", nullptr)) {
    setrc("accessibility_prompting", "2");
  }
  // A setting that had no value before the run is left at "0" afterwards.
  ~PromptingForTheRun() { setrc("accessibility_prompting", saved_ ? saved_->c_str() : "0"); }
  PromptingForTheRun(const PromptingForTheRun&) = delete;
  PromptingForTheRun& operator=(const PromptingForTheRun&) = delete;

 private:
  std::optional<std::string> saved_;
};

EditCommand* validate_accessibility(HtmlDispatchCall& call) {
  auto check = html_command_entries().accessibilityCheck;
  // The entry is tested before the prompting setting is changed, so a refused request leaves the
  // setting alone.
  if (!check) return refuse();
  DocNode* from = nullptr;
  // An argument of kind 1 is taken as the node to start from; with another kind, or none, the
  // check gets null.
  if (call.request.argType() == 1) from = static_cast<DocNode*>(call.request.argPointer());
  PromptingForTheRun prompting;
  check(call.view, from);
  return handled_command();
}

// list-demote without an argument makes a UL where it makes a list.
EditCommand* list_row(HtmlDispatchCall& call) {
  if (call.readOnly) return refuse();
  // The text is supplied for list-demote alone; list-promote without an argument goes to its
  // command as it is.
  if (call.request.commandNumber() == cmd::kListDemote && !request_text(call.request)) {
    call.request.clearArgCursor();
    call.request.setStringArg("UL");
    call.hasArgument = true;
  }
  return html_list_command_for_request(call.view, call.request);
}

// A drag inside the page: the move that prepares its destination.
EditCommand* move_row(HtmlDispatchCall& call) { return new HtmlMoveCommand(call.request.commandNumber(), &call.view); }

// The entry is read at the time of the call, so one that is filled in later works without a change
// to kRows. Each member also gives a function of its own, and html_window_serves relies on this to
// recognise a row by its action.
template <HtmlDispatchAction HtmlCommandEntries::*Entry>
EditCommand* entry(HtmlDispatchCall& call) {
  return from_entry(html_command_entries().*Entry, call);
}

using E = HtmlCommandEntries;

// One row per number; a number without a row passes.
constexpr HtmlDispatchRow kRows[] = {
    {cmd::kChangeDecor, html_decoration_row},
    {cmd::kChangeFont, html_change_font_row},
    {cmd::kChangeBlock, change_block_row},
    {cmd::kChangeOneAttr, change_one_attribute},
    {cmd::kChangeTableCellType, change_table_cell_type},
    {cmd::kCopyFrom, paste},
    {cmd::kDecrementFontSize, font},
    {cmd::kDoQvofr, entry<&E::effectsDrop>},
    {cmd::kDocumentProperties, document_properties},
    {cmd::kDropFiles, paste},
    {cmd::kEditAppletParams, applet_parameters},
    {cmd::kEditDtcProperties, design_time_control},
    {cmd::kEditImageMap, edit_image_map},
    {cmd::kEditInputAttrs, edit_input_attributes},
    {cmd::kEditObjectParams, entry<&E::editObjectParams>},
    {cmd::kEditPdo, entry<&E::offer>},
    {cmd::kEditTable, edit_table},
    {cmd::kEditUrl, html_edit_url_row},
    {cmd::kExtendToEnd, selection_or_view_mode},
    {cmd::kExtendToStart, selection_or_view_mode},
    {cmd::kGoToAfterContainer, container_paragraph},
    {cmd::kGoToBeforeContainer, container_paragraph},
    {cmd::kImageMapToolCircle, entry<&E::imageMapTool>},
    {cmd::kImageMapToolHighlightHotspots, entry<&E::imageMapTool>},
    {cmd::kImageMapToolPolygon, entry<&E::imageMapTool>},
    {cmd::kImageMapToolRectangle, entry<&E::imageMapTool>},
    {cmd::kImageMapToolSelect, entry<&E::imageMapTool>},
    {cmd::kIncrementFontSize, font},
    {cmd::kInsertAnchor, insert_anchor},
    {cmd::kInfuseScriptbuilder, html_decoration_row},
    {cmd::kInsertBold, html_phrase_row},
    {cmd::kInsertBreak, insert_break},
    {cmd::kInsertCaption, insert_caption},
    {cmd::kInsertCharRef, insert_reference},
    {cmd::kInsertCitation, html_phrase_row},
    {cmd::kInsertDtcControl, entry<&E::insertDesignTimeControl>},
    {cmd::kInsertDatabaseConnectorWizard, entry<&E::insertDatabaseWizard>},
    {cmd::kInsertElement, element_request},
    {cmd::kInsertElementWithReq, element_request},
    {cmd::kInsertEmphasis, html_phrase_row},
    {cmd::kInsertEntity, insert_reference},
    {cmd::kInsertFromToolbar, toolbar_insert},
    {cmd::kInsertImage, insert_image},
    {cmd::kInsertItalic, html_phrase_row},
    {cmd::kInsertJavaApplet, insert_applet},
    {cmd::kInsertNbsp, insert_reference},
    {cmd::kInsertOleControl, entry<&E::insertActiveXControl>},
    {cmd::kInsertPdo, entry<&E::offer>},
    {cmd::kInsertStrong, html_phrase_row},
    {cmd::kInsertTable, insert_table},
    {cmd::kInsertTeletype, html_phrase_row},
    {cmd::kInsertUnderline, html_phrase_row},
    {cmd::kJoinAtBoundary, html_join_row},
    {cmd::kLaunchBrowser1, entry<&E::preview>},
    {cmd::kLaunchBrowser2, entry<&E::preview>},
    {cmd::kLaunchBrowser3, entry<&E::preview>},
    {cmd::kLaunchBrowser4, entry<&E::preview>},
    {cmd::kMosaicPreview, entry<&E::preview>},
    {cmd::kPaste, paste},
    {cmd::kPasteString, paste},
    {cmd::kPasteStringKeepSelection, paste},
    {cmd::kQvSplit, html_split_row},
    {cmd::kReplaceWith, paste},
    {cmd::kReplaceWithThenFind, pass},  // the find group pastes, then searches on
    {cmd::kReplacingAllWith, paste},
    {cmd::kSelectAll, selection_or_view_mode},
    {cmd::kSelectElement, selection_or_view_mode},
    {cmd::kSetCenterAlign, alignment},
    {cmd::kSetFontColor, font},
    {cmd::kSetFontFace, font},
    {cmd::kSetFontSize, font},
    {cmd::kSetLeftAlign, alignment},
    {cmd::kSetRightAlign, alignment},
    {cmd::kSetColumnWidth, entry<&E::tableSize>},
    {cmd::kSetRowHeight, entry<&E::tableSize>},
    {cmd::kSetTableWidth, entry<&E::tableSize>},
    {cmd::kSetSelection, double_click_or_pass},
    {cmd::kShowImage, entry<&E::showImage>},
    {cmd::kShowTagView, selection_or_view_mode},
    {cmd::kShowTags, selection_or_view_mode},
    {cmd::kShowWysiwygView, selection_or_view_mode},
    {cmd::kSkipOverBlank, skip_over_blank_row},
    {cmd::kSurround, element_request},
    {cmd::kText, double_click_or_pass},
    {cmd::kToolbarDlBtn, list_button},
    {cmd::kToolbarOlBtn, list_button},
    {cmd::kToolbarUlBtn, list_button},
    {cmd::kTypingSplit, typing_split_row},
    {cmd::kValidateAccessibility, validate_accessibility},
    {cmd::kWwwPublish, entry<&E::changeUrlsDialog>},
    // Split insertions and property commands.
    {cmd::kEditAttributes, edit_attributes},
    {cmd::kEditImageAttrs, edit_image_attributes},
    {cmd::kValidateEditImageAttrs, edit_image_attributes},
    {cmd::kEditSelectAttrs, edit_select_attributes},
    {cmd::kEditTextareaAttrs, edit_textarea_attributes},
    {cmd::kInsertButtonInput, insert_form_control},
    {cmd::kInsertCheckboxInput, insert_form_control},
    {cmd::kInsertDropDownMenu, insert_form_control},
    {cmd::kInsertFileInput, insert_form_control},
    {cmd::kInsertHiddenInput, insert_form_control},
    {cmd::kInsertImageInput, insert_form_control},
    {cmd::kInsertPasswordInput, insert_form_control},
    {cmd::kInsertRadioInput, insert_form_control},
    {cmd::kInsertResetInput, insert_form_control},
    {cmd::kInsertSelect, insert_form_control},
    {cmd::kInsertSubmitInput, insert_form_control},
    {cmd::kInsertTextInput, insert_form_control},
    {cmd::kInsertTextarea, insert_form_control},
    {cmd::kInsertForm, insert_form},
    {cmd::kInsertHorizontalRule, horizontal_rule},
    {cmd::kInsertSplitString, insert_html_string},
    {cmd::kInsertSplitStringKeepSelection, insert_html_string},
    {cmd::kInsertSplitStringSelPast, insert_html_string},
    // Links and the re-parse.
    {cmd::kBeginLink, name_anchor_row},
    {cmd::kInsertNameLocation, name_anchor_row},
    {cmd::kConnectLink, connect_link_row},
    {cmd::kShowInlineImages, show_inline_images_row},
    {cmd::kInterpret, entry<&E::reparse>},
    // List commands.
    {cmd::kListDemote, list_row},
    {cmd::kListPromote, list_row},
    // The move of a drag inside the page.
    {cmd::kMoveFrom, move_row},
    // Page, frames and object commands.
    {cmd::kClearDtcRunTimeText, design_time_control},
    {cmd::kConvertToFrames, convert_to_frames},
    {cmd::kEditFrames, edit_frames_row},
    // Following links.
    {cmd::kFollowLinkEdit, follow_link},
    {cmd::kFollowLinkView, follow_link},
    {cmd::kSetControlSize, set_control_size},
    {cmd::kShowObjectMarkup, show_object_markup},
    {cmd::kShowUrls, show_urls},
    // URL find and replace.
    {cmd::kFindUrl, find_url},
    {cmd::kReplaceAllUrl, replace_urls},
    {cmd::kReplaceUrl, replace_urls},
};

// The index has 439 places, 0 to 438. A row with a larger number needs this value raised, as the
// assertion in row_index checks.
constexpr int kLastNumber = 438;

// The index is built on the first call and kept. It points into kRows, which lives as long as the
// program, and a number without a row keeps a null pointer.
const std::array<const HtmlDispatchRow*, kLastNumber + 1>& row_index() {
  static const auto index = [] {
    std::array<const HtmlDispatchRow*, kLastNumber + 1> rows{};
    for (const HtmlDispatchRow& row : kRows) {
      assert(row.number >= 0 && row.number <= kLastNumber);
      assert(!rows[static_cast<size_t>(row.number)] && "one row per number");
      rows[static_cast<size_t>(row.number)] = &row;
    }
    return rows;
  }();
  return index;
}

// Moving the caret or extending the selection changes no content, so these requests are not
// treated as read-only wherever the caret stands.
bool never_read_only(int number) {
  switch (number) {
    case 117: case 118: case 119: case 120:  // extend-char-backward ... extend-line-up
    case 278: case 279: case 283: case 284:  // move-char-backward ... move-line-up
    case cmd::kSetSelection:
      return true;
    default:
      return false;
  }
}

// The prologue; true when the request is settled (the result is set).
bool prologue(HtmlDispatchCall& call, EditCommand*& result) {
  // The order matters: the rewritings come first, so the tests after them see the final number. An
  // insert-element of "A" has become insert-anchor by then, which has no entry in kGuards, and is
  // not held to the insert-element guard.
  CommandRequest& request = call.request;
  redirect_to_edit_form(call.view, request, call.hasArgument);
  rewrite_anchor_and_image(request);
  // The rewritings may have cleared the argument, so the value worked out by the caller no longer
  // holds.
  call.hasArgument = request.hasArgument() || request.hasArgCursor();
  if (!call.hasArgument) {
    // A phrase request carries its element in its number. Supplying the name as the argument here
    // lets it be handled like a request that named the element.
    if (const char* element = PhraseTable::elementFor(request.commandNumber())) {
      request.setStringArg(element);
      call.hasArgument = true;
    }
  }
  // The property requests in this list still go on when their argument is one of the table
  // dialogs.
  if (does_nothing_here(request.commandNumber()) && !from_table_property_dialog(request)) {
    result = handled_command();
    return true;
  }
  if (guard_refuses(call)) {
    result = refuse_with_beep();
    return true;
  }
  return false;
}

bool dispatch_to_window(HtmlView& view, CommandRequest& request) { return dispatch_command(&view, request); }

// Further requests go through this pointer, so the way they are delivered can be exchanged; the
// default sends them to the window's own dispatch.
HtmlSubRequestSender sub_request_sender = dispatch_to_window;

}  // namespace

std::span<const HtmlDispatchRow> html_dispatch_rows() { return kRows; }

bool html_window_serves(int number) {
  // A number without a row is not served here. After that the first matching test decides, and a
  // row that matches none of them counts as served, apart from the image-map editor.
  const HtmlDispatchRow* row = html_dispatch_row(number);
  if (!row) return false;
  const HtmlCommandEntries& entries = html_command_entries();
  // clear-dtc-run-time-text is this window's own; edit-dtc-properties
  // from a menu waits for the design-time-control editors.
  const bool dtcServed = number == cmd::kClearDtcRunTimeText || entries.editDtcProperties != nullptr;
  // Rows that wait for a later part of the program serve once it is there.
  for (auto [action, filled] : {std::pair{&entry<&E::offer>, entries.offer != nullptr},
                                {&design_time_control, dtcServed},
                                {&entry<&E::editObjectParams>, entries.editObjectParams != nullptr},
                                {&entry<&E::insertDesignTimeControl>, entries.insertDesignTimeControl != nullptr},
                                {&entry<&E::insertDatabaseWizard>, entries.insertDatabaseWizard != nullptr},
                                {&entry<&E::insertActiveXControl>, entries.insertActiveXControl != nullptr},
                                {&applet_parameters, entries.appletParameters != nullptr},
                                {&insert_applet, entries.insertApplet != nullptr},
                                {&entry<&E::imageMapTool>, entries.imageMapTool != nullptr},
                                {&entry<&E::preview>, entries.preview != nullptr},
                                {&entry<&E::showImage>, entries.showImage != nullptr},
                                {&entry<&E::effectsDrop>, entries.effectsDrop != nullptr},
                                {&entry<&E::changeUrlsDialog>, entries.changeUrlsDialog != nullptr},
                                {&entry<&E::reparse>, entries.reparse != nullptr},
                                {&entry<&E::tableSize>, entries.tableSize != nullptr},
                                {&validate_accessibility, entries.accessibilityCheck != nullptr}})
    if (row->action == action) return filled;
  // Rows that open a dialog serve once the dialog is built: without it
  // their commands are refused.
  if (row->action == insert_image || row->action == edit_image_attributes)
    return html_property_dialog_hooks().editImageProperties != nullptr;
  // The row itself is in the table in any case; the request is served once a frame editor is
  // installed.
  if (row->action == edit_frames_row) return frame_editor_installed();
  // The table pages serve once their commands are in too.
  if (row->action == insert_table)
    return registry_can_make_dialog(dlg::kTableRowPropertiesPage) && entries.insertTable != nullptr;
  // Both parts are needed: the dialog collects the values, and the entry makes the command from
  // the request that the dialog sends with them.
  if (row->action == edit_table)
    return registry_can_make_dialog(dlg::kTablePropertiesPage) && entries.editTable != nullptr;
  if (row->action == document_properties) return registry_can_make_dialog(dlg::kDocumentPropertiesPage);
  // The font and alignment rows serve once their commands' makers are in.
  if (row->action == font || row->action == alignment || row->action == change_one_attribute)
    return html_formatting_served(number);
  // Without an argument the image-map editor is the chain's to open.
  return row->action != edit_image_map;
}

const HtmlDispatchRow* html_dispatch_row(int number) {
  // The range test has to come before the lookup because the index is a plain array; numbers
  // outside it simply have no row.
  if (number < 0 || number > kLastNumber) return nullptr;
  return row_index()[static_cast<size_t>(number)];
}

std::span<const HtmlDispatchGuard> html_dispatch_guards() { return kGuards; }

void set_html_sub_request_sender(HtmlSubRequestSender sender) {
  // A null sender brings back the default, so sub_request_sender can be called without a test.
  sub_request_sender = sender ? sender : dispatch_to_window;
}

bool send_html_sub_request(HtmlView& view, CommandRequest& request) { return sub_request_sender(view, request); }

// The caller must look at passOn as well as the result: true asks it to try the next context,
// while false with null means that this window has no command to give. A result other than the
// handled marker is a new command.
EditCommand* html_command_for_request(HtmlView& view, CommandRequest& request, bool& passOn) {
  passOn = false;
  // The steps below read the document's selection, rules and structure, so a window without a
  // document passes at once.
  if (!view.document()) {
    passOn = true;
    return nullptr;
  }
  HtmlDispatchCall call{view, request};
  const DocLocation& selection = view.selection();
  // The rules checker is given the current selection before an action runs, so it does not work
  // from the place of an earlier request.
  if (Document* doc = view.document()) doc->rulesChecker().setSelection(selection);
  call.hasArgument = request.hasArgument() || request.hasArgCursor();
  // This is worked out from the number as it arrived; a rewriting in the prologue does not change
  // it.
  call.readOnly = !never_read_only(request.commandNumber()) && view.isReadOnlyAt();
  call.structure = view.ensureHtmlStructure(selection);
  EditCommand* result = nullptr;
  if (!prologue(call, result)) {
    // The failure is detached inside the handler and raised again below, which leaves room to free
    // a command in between.
    AppFail* failed = nullptr;
    catch_frame(
        [&] {
          // Typing is answered before the row lookup and so needs no row in kRows.
          if (request.commandNumber() == kTypingCommand) {
            result = typing_row(call);
            return;
          }
          const HtmlDispatchRow* row = html_dispatch_row(request.commandNumber());
          result = row ? row->action(call) : pass(call);
        },
        [&] { failed = detach_pending_failure(); });
    if (failed) {
      // The handled marker is shared and compared by address, so it must not be deleted; a real
      // command has no owner yet at this point and would be lost.
      if (result && result != handled_command()) delete result;
      raise_failure(failed);
      return nullptr;
    }
  }
  // A passed request leaves before the menus are marked, since this window has done nothing for
  // it.
  if (call.pass) {
    passOn = true;
    return nullptr;
  }
  // Both a new command and the handled marker mark the menus for a new setup, unless the action
  // asked to leave them alone; a null result does not.
  if (result && !call.menusLeftAlone) view.setMenuNeedsSetup(true);
  return result;
}
