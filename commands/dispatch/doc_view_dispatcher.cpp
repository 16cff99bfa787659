#include "commands/dispatch/doc_view_dispatcher.h"

#include <array>
#include <cassert>

#include "commands/core/application_hooks.h"
#include "commands/caret/caret_move_command.h"
#include "commands/entities/change_marked_section_command.h"
#include "commands/entities/entity_declaration_command.h"
#include "commands/entities/parameter_entity_command.h"
#include "commands/edit/clear_command.h"
#include "commands/core/editing_services.h"
#include "commands/style/context_style_command.h"
#include "commands/clipboard/copy_cut_command.h"
#include "commands/edit/forward_delete_command.h"
#include "commands/style/global_affix_commands.h"
#include "commands/clipboard/span_cut_command.h"
#include "commands/edit/span_delete_command.h"
#include "commands/elements/insert_element_command.h"
#include "commands/elements/insert_or_surround_command.h"
#include "commands/dispatch/insertion_requests.h"
#include "commands/dispatch/mark_command.h"
#include "commands/edit/move_from_command.h"
#include "commands/clipboard/paste_command.h"
#include "commands/edit/range_delete_command.h"
#include "commands/window/read_only_command.h"
#include "commands/elements/remove_tags_command.h"
#include "commands/edit/replace_text_command.h"
#include "commands/dispatch/selection_rows.h"
#include "commands/style/style_property_command.h"
#include "commands/style/styles_file_commands.h"
#include "commands/style/style_dialog_text_command.h"
#include "commands/window/toggle_rules_checking_command.h"
#include "commands/dispatch/typing_rows.h"
#include "commands/window/visibility_command.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/rules/rules_checker.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_readers.h"
#include "libpsi/arg_cursor.h"
#include "sgml/entity_table.h"
#include "views/docwindow/doc_view.h"

namespace {

namespace c = dispatch_condition;
using G = DispatchGroup;

constexpr uint8_t R = c::kReadOnly;
constexpr uint8_t S = c::kStructured;
constexpr uint8_t E = c::kNonEmpty;
constexpr uint8_t K = c::kNotRoot;
constexpr uint8_t M = c::kNeverReadOnly;
constexpr uint8_t A = c::kDialogAlways;

EditCommand* refuse(DispatchCall& call) {
  call.refused = true;
  return nullptr;
}

EditCommand* handled(DispatchCall&) { return handled_command(); }

bool has_typed_argument(const CommandRequest& request) { return request.hasArgument(); }

void finish_cursor(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

// ---- actions of the main rows ----

// The row action of a command class constructed from the number and the
// window: {number, conditions, dialog, group, make_command<Class>}.
template <class Command>
EditCommand* make_command(DispatchCall& call) {
  return new Command(call.request.commandNumber(), &call.view);
}

// A structured document pastes a fragment; a plain text one replaces the
// selection with text.
EditCommand* make_paste(DispatchCall& call) {
  int16_t number = call.request.commandNumber();
  if (call.structured) return new PasteCommand(number, &call.view);
  return new ReplaceTextCommand(number, &call.view);
}

EditCommand* make_insertion(DispatchCall& call) {
  EditCommand* made = insertion_command_for(call.request, &call.view);
  return made ? made : refuse(call);
}

// insert-element and surround without a script cursor follow the
// selection: insert at a caret, surround a range.
EditCommand* make_insert_or_surround(DispatchCall& call) {
  CommandRequest& request = call.request;
  if (!request.hasArgCursor()) request.setCommandNumber(call.empty ? cmd::kInsertElement : cmd::kSurround);
  if (request.commandNumber() == cmd::kSurround) return new InsertOrSurroundCommand(cmd::kSurround, &call.view);
  return new InsertElementCommand(cmd::kInsertElement, &call.view);
}

EditCommand* make_edit_attributes(DispatchCall& call) {
  DocNode* node = call.view.selection().node();
  if (call.readOnly || !node || (node->flags() & node_flag::kReadOnly)) return refuse(call);
  return make_insertion(call);
}

// Without arguments the marked-section dialog opens for a marked section
// only; with them (a script's, or the dialog's choice) the section changes.
EditCommand* change_ms_parameters(DispatchCall& call) {
  DocNode* node = call.view.selection().node();
  if (!node || node->nodeKind() != NodeKind::MarkedSection) return refuse(call);
  if (call.hasArguments) return new ChangeMarkedSectionCommand(call.request.commandNumber(), &call.view);
  open_registry_dialog(dlg::kMarkedSection);
  return handled_command();
}

// Turning checking off always goes; turning it on needs a valid document:
// otherwise the first error is selected and the request refused.
EditCommand* check_rules(DispatchCall& call) {
  DocView& view = call.view;
  Document* doc = view.document();
  RulesChecker& checker = doc->rulesChecker();
  if (!checker.checking()) {
    checker.setSelection(view.selection());
    if (DocNode* offender = validate_document(checker, true)) {
      view.beginBusy();
      view.beginUpdate();
      AppFail* failed = nullptr;
      catch_frame(
          [&] {
            if (DocNode* parent = offender->parent())
              view.setSelectionAt(parent, offender->index(), offender->index() + 1);
            view.redisplay();
          },
          [&] { failed = detach_pending_failure(); });
      view.endUpdate(true);
      view.endBusy();
      if (failed) raise_failure(failed);
      return refuse(call);
    }
  }
  return new ToggleRulesCheckingCommand(call.request.commandNumber(), &view);
}

// The save commands with their file; refused until the application
// installs them.
EditCommand* save_to_file(DispatchCall& call) {
  DispatchAction make = dispatcher_slots().save;
  return make ? make(call) : refuse(call);
}

EditCommand* save(DispatchCall& call) {
  if (redirect_save(call.view, call.request)) return handled_command();
  return save_to_file(call);
}

EditCommand* document_management(DispatchCall& call) {
  if (has_typed_argument(call.request)) return save_to_file(call);
  DispatchAction dms = dispatcher_slots().documentManagement;
  return dms ? dms(call) : refuse(call);
}

// With a script cursor the cursor is used up; a typed argument alone is
// refused for the figure and file entities, answered for the others.
EditCommand* edit_entities(DispatchCall& call) {
  CommandRequest& request = call.request;
  if (request.hasArgCursor()) {
    finish_cursor(request);
    return handled_command();
  }
  int16_t number = request.commandNumber();
  if (number == cmd::kEditFigureEntities || number == cmd::kEditFileEntities) return refuse(call);
  return handled_command();
}

// ---- actions of the view rows ----

// The request says what the window shows now: shown comments (or ignored
// sections) are hidden by the command, hidden ones shown.
EditCommand* toggle_visibility(DispatchCall& call) {
  CommandRequest& request = call.request;
  bool shown = request.commandNumber() == cmd::kShowComments ? call.view.showComments()
                                                                           : call.view.showIgnoredSections();
  request.setBoolArg(shown);
  return make_command<VisibilityCommand>(call);
}

// The question before exporting a document not validated since its last
// change; true when the user goes on.
bool export_without_validating(DispatchCall& call) {
  Document* doc = call.view.document();
  if (call.request.hasArgCursor() || !call.structured || !doc || doc->validated()) return true;
  const char* lines[] = {"The file has not been validated.", "If you export without validating, the document",
                         "may contain invalid SGML markup.", nullptr};
  return ask_want_to_cancel(lines, "Export without validating", "Cancel") == 0;
}

// The question before exporting local text entities without the document
// type declaration that defines them; true when the user goes on.
bool export_local_entities(DispatchCall& call) {
  Document* doc = call.view.document();
  if (!call.structured || !doc || getrc_bool("export_doc_type_dec", true)) return true;
  const EntityTable& entities = doc->entities();
  bool local = false;
  for (uint16_t id = entities.first(); id != EntityTable::kNone && !local; id = entities.next(id))
    local = entities.isLive(id) && entities.isLocal(id) && entities.kind(id) == EntityTable::Text;
  if (!local) return true;
  const char* lines[] = {"You have defined local text entities.", "If you export without including the document type",
                         "declaration, those definitions will not be saved.", nullptr};
  return ask_want_to_cancel(lines, "Continue exporting", "Cancel") == 0;
}

EditCommand* validate(DispatchCall& call) {
  DispatchAction make = dispatcher_slots().validate;
  return make ? make(call) : refuse(call);
}

EditCommand* make_export(DispatchCall& call) {
  DispatchAction make = dispatcher_slots().exporting;
  return make ? make(call) : refuse(call);
}

EditCommand* export_document(DispatchCall& call) {
  if (!export_without_validating(call)) return handled_command();
  if (call.request.commandNumber() == cmd::kExport && !export_local_entities(call)) return handled_command();
  return make_export(call);
}

// clear: the selection, or what follows the caret; a selection dragged
// across elements loses only what lies between its places; where nothing
// can be deleted right after the caret, Delete mirrors Backspace.
EditCommand* clear(DispatchCall& call) {
  if (SpanDeleteCommand::takes(call.view)) return new SpanDeleteCommand(call.request.commandNumber(), &call.view);
  if (ForwardDeleteCommand::takes(call.view)) return new ForwardDeleteCommand(call.request.commandNumber(), &call.view);
  return new ClearCommand(call.request.commandNumber(), &call.view);
}

// cut: the selection to the clipboard; a selection dragged across
// elements gives only what lies between its places, as clear takes it.
EditCommand* cut(DispatchCall& call) {
  if (SpanDeleteCommand::takes(call.view)) return new SpanCutCommand(call.request.commandNumber(), &call.view);
  return new CopyCutCommand(call.request.commandNumber(), &call.view);
}

// Typing: a Tab in a graphical table moves to the next cell (the previous
// one with Shift); past the last cell a new row follows, or with Shift a
// beep.  Elsewhere Shift+Tab types nothing (it beeps): it is a move back,
// never a character.  Any other character, and insert-tab as a Tab, goes
// to the typing command.
EditCommand* typing(DispatchCall& call) {
  CommandRequest& request = call.request;
  if (request.commandNumber() == cmd::kInsertTab) {
    request.setCommandNumber(kTypingCommand);
    request.setCharArg('\t');
  } else if (request.charArg() == '\t' && request.shiftDown() && !request.controlDown() &&
             !call.view.selectionInGraphicalTable()) {
    beep_refusal();
    return handled_command();
  } else if (request.charArg() == '\t' && call.view.selectionInGraphicalTable()) {
    bool back = request.shiftDown();
    CommandRequest move(back ? cmd::kGoToPreviousTableCell : cmd::kGoToNextTableCell, request.event());
    if (!dispatch_command(&call.view, move) && call.view.selectionInGraphicalTable()) {
      if (back) {
        beep_refusal();
      } else {
        CommandRequest row(cmd::kInsertRowBelow, request.event());
        dispatch_command(&call.view, row);
      }
    }
    return handled_command();
  }
  DispatchAction make = dispatcher_slots().typing;
  return make ? make(call) : refuse(call);
}

EditCommand* dms_export(DispatchCall& call) {
  if (call.hasArguments) return export_document(call);
  if (DispatchAction dms = dispatcher_slots().documentManagement) return dms(call);
  CommandRequest exporting(cmd::kExport, call.request.event());
  dispatch_command(&call.view, exporting);
  return handled_command();
}

// A plain text document with a writable root runs as a script; anything
// else is answered without a command.
EditCommand* interpret(DispatchCall& call) {
  Document* doc = call.view.document();
  if (call.structured || !doc) return handled_command();
  DocLocation whole(doc->root(), 0, 0);
  if (doc->isReadOnlyAt(&whole)) return handled_command();
  if (DispatchAction make = dispatcher_slots().interpret) return make(call);
  return refuse(call);
}

// The printing rows belong to the shell, which draws the pages.
EditCommand* print(DispatchCall& call) {
  DispatchAction slot = dispatcher_slots().print;
  return slot ? slot(call) : refuse(call);
}

EditCommand* print_setup(DispatchCall& call) {
  DispatchAction slot = dispatcher_slots().printSetup;
  return slot ? slot(call) : refuse(call);
}

// Rows whose commands their own modules make: the caret, selection and
// view commands, and typing with the change, split and join commands.
// A module that makes nothing refuses the request.
EditCommand* from_module(EditCommand* command, DispatchCall& call) { return command ? command : refuse(call); }

EditCommand* selection_row(DispatchCall& call) {
  return from_module(selection_command_for_request(call.request, &call.view), call);
}

}  // namespace

EditCommand* typing_dispatch_row(DispatchCall& call) {
  return from_module(typing_command_for_request(call.request, &call.view), call);
}

namespace {

// text: the selection replaced by the argument's text, the form recorded
// typing replays through.  A read-only selection refuses it; the other
// steps of the find tools come with them.
EditCommand* replace_text(DispatchCall& call) {
  if (call.readOnly) return refuse(call);
  return new ReplaceTextCommand(cmd::kText, &call.view);
}

// The palette belongs to the shell; without one the request is refused.
EditCommand* special_characters(DispatchCall& call) {
  auto show = application_hooks().showSpecialCharacters;
  if (!show) return refuse(call);
  show(true);
  return handled_command();
}

// ---- the table ----
//
// Null actions name the command that a later part of the program brings;
// until then the request is refused.
constexpr DispatchRow kRows[] = {
    {-2, 0, 0, G::View, typing},                                 // typing
    {4, 0, 0, G::Main, make_command<StyleDialogTextCommand>},    // *int-cr10*
    {5, A, dlg::kAssignAttributeValue, G::Main, nullptr},  // *int-cr12*
    {6, A, dlg::kAssignAttributeValue, G::Main, nullptr},  // *int-cr11*
    {9, 0, 0, G::View, make_command<RangeDeleteCommand>},        // *int-cr14*
    {15, 0, 0, G::Main, make_command<StyleDialogTextCommand>},   // *int-cr13*
    {18, S, dlg::kFigureEntities, G::View, make_command<EntityDeclarationCommand>},  // change-figure-entity
    {19, S, dlg::kFileEntities, G::View, make_command<EntityDeclarationCommand>},  // change-file-entity
    {21, S | R, 0, G::Main, change_ms_parameters},               // change-ms-parameters
    {23, S | R | K, dlg::kChange, G::Main, typing_dispatch_row},  // change: change element
    {24, S | R | K, dlg::kChange, G::Main, typing_dispatch_row},  // change-markup-from-find
    {26, S, dlg::kParameterEntities, G::View, make_command<ParameterEntityCommand>},  // change-parameter-entity
    {28, S, dlg::kTextEntities, G::View, make_command<EntityDeclarationCommand>},  // change-text-entity
    {30, 0, dlg::kDisplayOptions, G::Property, make_command<SetCharacterPropertiesCommand>},  // character-properties: style command
    {31, S, 0, G::Main, check_rules},                            // check-rules
    {32, R, 0, G::Main, clear},                                  // clear
    {35, 0, dlg::kColors, G::Property, make_command<SetColorPropertiesCommand>},  // color-properties
    {38, M, 0, G::View, make_command<CaretMoveCommand>},         // contract-selection-left: caret motion
    {39, M, 0, G::View, make_command<CaretMoveCommand>},         // contract-selection-right
    {47, E, 0, G::Main, make_command<CopyCutCommand>},           // copy: copy and cut
    {48, R, 0, G::Main, make_paste},                             // copy-from
    {50, R | E, 0, G::Main, cut},                                // cut
    {53, 0, 0, G::View, dms_export},                             // dms-export
    {57, 0, 0, G::Main, document_management},                    // dms-save
    {58, 0, 0, G::Main, document_management},                    // dms-saveas
    {64, S, dlg::kFigureEntities, G::View, make_command<EntityDeclarationCommand>},  // delete-figure-entity
    {65, S, dlg::kFileEntities, G::View, make_command<EntityDeclarationCommand>},  // delete-file-entity
    {67, S, dlg::kParameterEntities, G::View, make_command<ParameterEntityCommand>},  // delete-parameter-entity
    {69, S, dlg::kTextEntities, G::View, make_command<EntityDeclarationCommand>},  // delete-text-entity
    {73, 0, dlg::kDocumentStatistics, G::View, proofing_command_for_request},  // statistics
    {77, 0, 0, G::Main, make_command<ContextStyleCommand>},      // change-context-sensitive-style
    {78, 0, 0, G::Main, make_command<ContextStyleCommand>},      // delete-context-sensitive-style
    {79, A, dlg::kEditStyles, G::Main, nullptr},  // eic-edit-styles
    {80, 0, 0, G::Main, make_command<ContextStyleCommand>},      // new-context-sensitive-style
    {83, S, dlg::kAffixes, G::Property, make_command<SetAffixesCommand>},  // affix-properties
    {85, 0, dlg::kElementAttributes, G::Main, make_edit_attributes},  // edit-attributes
    {89, S, dlg::kFigureEntities, G::View, edit_entities},  // edit-figure-entities
    {90, S, dlg::kFileEntities, G::View, edit_entities},  // edit-file-entities
    {96, A, dlg::kBookmarks, G::View, nullptr},  // edit-marks
    {99, S, dlg::kParameterEntities, G::View, edit_entities},  // edit-parameter-entities
    {102, S, dlg::kTextEntities, G::View, edit_entities},  // edit-text-entities
    {113, 0, 0, G::View, selection_row},                               // context-window-lines: view command
    {114, S, 0, G::View, selection_row},                               // show-entities-expanded
    {115, 0, dlg::kExport, G::View, export_document},  // export
    {116, E, dlg::kExport, G::View, make_export},  // export-selection
    {117, M, 0, G::View, selection_row},                               // extend-char-backward: caret paging
    {118, M, 0, G::View, selection_row},                               // extend-char-forward
    {119, M, 0, G::View, selection_row},                               // extend-line-down
    {120, M, 0, G::View, selection_row},                               // extend-line-up
    {127, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-next-word-start: caret motion
    {128, S | M, 0, G::View, make_command<CaretMoveCommand>},    // extend-to-after-container
    {129, S | M, 0, G::View, make_command<CaretMoveCommand>},    // extend-to-before-container
    {130, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-end
    {131, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-line-end
    {132, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-line-start
    {133, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-next-word-end
    {134, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-previous-word-start
    {135, M, 0, G::View, make_command<CaretMoveCommand>},        // extend-to-start
    {147, S, 0, G::View, selection_row},                               // format-tags: view command
    {150, 0, dlg::kGlobalMargins, G::Property, make_command<SetGlobalPropertiesCommand>},  // global-properties
    {151, 0, 0, G::View, selection_row},                               // go-to-selection
    {152, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-after-container: caret motion
    {153, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-before-container
    {154, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-end
    {155, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-first-table-cell-in-column
    {156, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-first-table-cell-in-row
    {157, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-last-table-cell-in-column
    {158, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-last-table-cell-in-row
    {159, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-line-end
    {160, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-line-start
    {161, 0, dlg::kBookmarks, G::View, make_mark_command},  // go-to-mark
    {162, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-next-element: caret motion
    {163, S, 0, G::View, table_command_for_request},             // go-to-next-table-cell
    {164, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-next-word-end: caret motion
    {165, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-next-word-start
    {166, S | M, 0, G::View, make_command<CaretMoveCommand>},    // go-to-previous-element
    {167, S, 0, G::View, table_command_for_request},             // go-to-previous-table-cell
    {168, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-previous-word-end: caret motion
    {169, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-previous-word-start
    {170, M, 0, G::View, make_command<CaretMoveCommand>},        // go-to-start
    {177, S | K, 0, G::View, make_command<VisibilityCommand>},   // hide-element
    {198, S | R, dlg::kInsertCharacterReference, G::Main, make_insertion},  // insert-char-ref
    {203, S | R, 0, G::Main, make_insertion},                    // insert-comment
    {207, S | R, dlg::kInsertElement, G::Main, make_insert_or_surround},  // insert-element
    {208, S | R, dlg::kInsertElement, G::Main, make_insertion},  // insert-element-from-find
    {209, S | R, dlg::kInsertElement, G::Main, make_insertion},  // insert-element-with-req
    {212, S | R, dlg::kInsertEntity, G::Main, make_insertion},  // insert-entity
    {222, S | R, dlg::kMarkedSection, G::Main, make_insertion},  // insert-marked-section
    {230, S | R, 0, G::Main, make_insertion},                    // insert-processing-instruction
    {243, 0, 0, G::View, typing},                                // insert-tab
    {252, 0, 0, G::View, interpret},                             // interpret
    {253, S | R, 0, G::Main, typing_dispatch_row},                           // join: join element
    {278, M, 0, G::View, selection_row},                               // move-char-backward: caret paging
    {279, M, 0, G::View, selection_row},                               // move-char-forward
    {282, R, 0, G::Main, make_command<MoveFromCommand>},         // move-from
    {283, M, 0, G::View, selection_row},                               // move-line-down
    {284, M, 0, G::View, selection_row},                               // move-line-up
    {289, S, dlg::kFigureEntities, G::View, make_command<EntityDeclarationCommand>},  // new-figure-entity
    {290, S, dlg::kFileEntities, G::View, make_command<EntityDeclarationCommand>},  // new-file-entity
    {293, S, dlg::kParameterEntities, G::View, make_command<ParameterEntityCommand>},  // new-parameter-entity
    {294, S, dlg::kTextEntities, G::View, make_command<EntityDeclarationCommand>},  // new-text-entity
    {299, 0, dlg::kLoadDisplayOptions, G::Property, make_command<LoadAsciiStylesCommand>},  // load-ascii-styles
    {301, 0, 0, G::Property, selection_row},                           // page-down: caret paging
    {303, 0, 0, G::Property, selection_row},                           // page-up
    {304, R, 0, G::Main, make_paste},                            // paste
    {306, R, 0, G::Main, make_paste},                            // paste-string
    {307, R, 0, G::Main, make_paste},                            // paste-string-keep-selection
    {309, A, dlg::kSpecifyAttributes, G::Main, nullptr},  // *int-cr5*
    {310, A, dlg::kEditParents, G::Main, nullptr},  // *int-cr6*
    {311, A, dlg::kSelectElement, G::Main, nullptr},  // *int-cr4*
    {313, 0, 0, G::View, print},                                 // print: dialog, or pages
    {314, 0, 0, G::View, handled},                               // print-options
    {315, 0, 0, G::View, print_setup},                           // print-setup
    {319, 0, dlg::kReadability, G::View, proofing_command_for_request},  // readability
    {323, 0, dlg::kBookmarks, G::View, make_mark_command},  // remove-mark
    {324, S | R, 0, G::Main, make_command<RemoveTagsCommand>},   // remove
    {339, 0, dlg::kRuler, G::Property, make_command<SetRulerPropertiesCommand>},  // ruler-properties
    {343, 0, 0, G::Main, save},                                  // save
    {344, 0, dlg::kSaveAs, G::Main, save_to_file},  // save-as
    {345, 0, dlg::kSaveDisplayOptions, G::Property, make_command<SaveAsciiStylesCommand>},  // save-ascii-styles
    {349, 0, 0, G::Property, selection_row},                           // select-all
    {350, S, 0, G::Property, selection_row},                           // select-element
    {351, 0, 0, G::Main, make_paste},                            // semi-force-paste-from-selection-PI-string
    {352, 0, dlg::kSeparation, G::Property, make_command<SetSeparationPropertiesCommand>},  // separation-properties
    {358, 0, 0, G::Main, make_command<StyleDialogTextCommand>},  // *int-cr8*
    {359, 0, 0, G::Main, make_command<StyleDialogTextCommand>},  // *int-cr9*
    {360, 0, 0, G::Main, make_command<StyleDialogTextCommand>},  // *int-cr7*
    {366, 0, dlg::kBookmarks, G::View, make_mark_command},  // set-mark
    {367, 0, 0, G::Property, make_command<PropertyCommandBase>},  // set-properties: style command
    {368, 0, 0, G::Main, make_command<ReadOnlyCommand>},         // set-readonly
    {369, 0, 0, G::Main, make_command<ReadOnlyCommand>},         // set-readwrite
    {372, M, 0, G::View, selection_row},                               // set-selection
    {388, S, 0, G::View, toggle_visibility},                     // show-comments
    {389, 0, 0, G::View, selection_row},                               // show-context-window: view command
    {392, S | K, 0, G::View, make_command<VisibilityCommand>},   // show-element
    {396, S, 0, G::View, toggle_visibility},                     // show-marked-sections
    {399, 0, 0, G::View, selection_row},                               // show-invisibles: view command
    {403, 0, 0, G::View, selection_row},                               // show-structure-window
    {406, S, 0, G::View, selection_row},                               // show-tags
    {410, S | R, 0, G::Main, special_characters},                // special-characters: the palette
    {413, S | R, 0, G::Main, typing_dispatch_row},                           // split: split element
    {417, S | R, dlg::kInsertElement, G::Main, make_insert_or_surround},  // surround
    {419, S, 0, G::Property, proofing_command_for_request},      // tag-usage: tag usage report
    {428, S | R, 0, G::Main, typing_dispatch_row},                           // *int-cr15*: join element
    {429, 0, 0, G::View, handled},                               // *int-cr3*
    {430, S, 0, G::Main, typing_dispatch_row},                               // *typing-split*: split element
    {434, 0, 0, G::View, validate},                              // validate: validate command
    // The table group: the table command factory.
    {14, 0, 0, G::Table, table_command_for_request},             // cell-spans
    {40, 0, 0, G::Table, table_command_for_request},             // contract-cell-from-bottom
    {41, 0, 0, G::Table, table_command_for_request},             // contract-cell-from-left
    {42, 0, 0, G::Table, table_command_for_request},             // contract-cell-from-right
    {43, 0, 0, G::Table, table_command_for_request},             // contract-cell-from-top
    {46, 0, 0, G::Table, table_command_for_request},             // convert-table-format
    {62, 0, 0, G::Table, table_command_for_request},             // delete-column
    {68, 0, 0, G::Table, table_command_for_request},             // delete-row
    {81, 0, 0, G::Table, table_command_for_request},             // cell-properties
    {82, 0, 0, G::Table, table_command_for_request},             // table-properties
    {101, 0, 0, G::Table, table_command_for_request},            // edit-table
    {122, 0, 0, G::Table, table_command_for_request},            // extend-cell
    {123, 0, 0, G::Table, table_command_for_request},            // extend-cell-down
    {124, 0, 0, G::Table, table_command_for_request},            // extend-cell-left
    {125, 0, 0, G::Table, table_command_for_request},            // extend-cell-right
    {126, 0, 0, G::Table, table_command_for_request},            // extend-cell-up
    {196, 0, 0, G::Table, table_command_for_request},            // insert-cals-table
    {201, 0, 0, G::Table, table_command_for_request},            // insert-column-left
    {202, 0, 0, G::Table, table_command_for_request},            // insert-column-right
    {233, 0, 0, G::Table, table_command_for_request},            // insert-row-above
    {234, 0, 0, G::Table, table_command_for_request},            // insert-row-below
    {235, 0, 0, G::Table, table_command_for_request},            // insert-rows-or-columns
    {244, 0, 0, G::Table, table_command_for_request},            // insert-table
    {280, 0, 0, G::Table, table_command_for_request},            // move-column-left
    {281, 0, 0, G::Table, table_command_for_request},            // move-column-right
    {285, 0, 0, G::Table, table_command_for_request},            // move-row-down
    {286, 0, 0, G::Table, table_command_for_request},            // move-row-or-column
    {287, 0, 0, G::Table, table_command_for_request},            // move-row-up
    {414, 0, 0, G::Table, table_command_for_request},            // split-cell-column
    {415, 0, 0, G::Table, table_command_for_request},            // split-cell-row
    // The find and replace group: the find factory.
    {105, 0, 0, G::Find, find_command_for_request},              // insert-all-elements
    {106, 0, 0, G::Find, find_command_for_request},              // find-then-insert-element
    {107, 0, 0, G::Find, find_command_for_request},              // replace-all-elements
    {108, 0, 0, G::Find, find_command_for_request},              // find-and-replace-elements
    {110, 0, 0, G::Find, find_command_for_request},              // replace-all-entities
    {111, 0, 0, G::Find, find_command_for_request},              // find-and-replace-entities
    {137, 0, 0, G::Find, find_command_for_request},              // find-and-replace
    {140, 0, 0, G::Find, find_command_for_request},              // find-next
    {141, 0, 0, G::Find, find_command_for_request},              // find-selection
    {291, 0, 0, G::Find, find_command_for_request},              // find
    {326, 0, 0, G::Find, find_command_for_request},              // replace
    {327, 0, 0, G::Find, find_command_for_request},              // replace-all
    {328, 0, 0, G::Find, find_command_for_request},              // replace-all-with
    {329, 0, 0, G::Find, find_command_for_request},              // replace-then-find
    {336, 0, 0, G::Find, find_command_for_request},              // replace-with
    {337, 0, 0, G::Find, find_command_for_request},              // replace-with-then-find
    {338, 0, 0, G::Find, find_command_for_request},              // *replacing-all-with*
    {361, 0, 0, G::Find, find_command_for_request},              // set-find-options
    {421, 0, 0, G::Find, replace_text},                          // text
    // The proofing group: the proofing factory.
    {3, 0, 0, G::Proofing, proofing_command_for_request},        // add-dict-word
    {63, 0, 0, G::Proofing, proofing_command_for_request},       // delete-dict-word
    {88, 0, 0, G::Proofing, proofing_command_for_request},       // edit-dictionary
    {138, 0, 0, G::Proofing, proofing_command_for_request},      // check-spelling
    {139, 0, 0, G::Proofing, proofing_command_for_request},      // check-spelling-in-selection
    {142, 0, 0, G::Proofing, proofing_command_for_request},      // check-stop-words
    {143, 0, 0, G::Proofing, proofing_command_for_request},      // check-stop-words-in-selection
    {180, 0, 0, G::Proofing, proofing_command_for_request},      // ignore-misspelled
    {266, 0, 0, G::Proofing, proofing_command_for_request},      // load-dictionary
    {330, 0, 0, G::Proofing, proofing_command_for_request},      // replace-misspelled
    {331, 0, 0, G::Proofing, proofing_command_for_request},      // replace-misspelled-text
    {332, 0, 0, G::Proofing, proofing_command_for_request},      // replace-stop
    {333, 0, 0, G::Proofing, proofing_command_for_request},      // replace-stop-text
    {334, 0, 0, G::Proofing, proofing_command_for_request},      // replace-thesaurus
    {373, 0, 0, G::Proofing, proofing_command_for_request},      // set-spell-restriction
    {374, 0, 0, G::Proofing, proofing_command_for_request},      // set-stop-restriction
    {411, 0, 0, G::Proofing, proofing_command_for_request},      // dlog-add-dict-word
    {412, 0, 0, G::Proofing, proofing_command_for_request},      // spell-dlog-load-dict
    {422, 0, 0, G::Proofing, proofing_command_for_request},      // thesaurus
};

// Numbers -2 to 434 index the rows directly.
constexpr int kFirstNumber = -2;
constexpr int kLastNumber = 434;

const std::array<const DispatchRow*, kLastNumber - kFirstNumber + 1>& row_index() {
  static const auto index = [] {
    std::array<const DispatchRow*, kLastNumber - kFirstNumber + 1> rows{};
    for (const DispatchRow& row : kRows) {
      assert(row.number >= kFirstNumber && row.number <= kLastNumber);
      assert(!rows[static_cast<size_t>(row.number - kFirstNumber)] && "one row per number");
      rows[static_cast<size_t>(row.number - kFirstNumber)] = &row;
    }
    return rows;
  }();
  return index;
}

// The conditions, the dialog, then the action.
EditCommand* run_row(DispatchCall& call) {
  const DispatchRow& row = *call.row;
  uint8_t conditions = row.conditions;
  if (((conditions & c::kReadOnly) && call.readOnly) || ((conditions & c::kStructured) && !call.structured) ||
      ((conditions & c::kNonEmpty) && call.empty))
    return refuse(call);
  if (conditions & c::kNotRoot) {
    DocNode* node = call.view.selection().node();
    if (!node || node->nodeKind() == NodeKind::Root) return refuse(call);
  }
  if (row.dialog > 0 && (!call.hasArguments || (conditions & c::kDialogAlways))) {
    if (conditions & c::kDialogAlways) finish_cursor(call.request);
    // The inspector is a panel that stays open: its menu item (or key)
    // hides it again.
    if (row.dialog == dlg::kElementAttributes)
      toggle_registry_dialog(row.dialog);
    else
      open_registry_dialog(row.dialog);
    return handled_command();
  }
  if (!row.action) return refuse(call);
  return row.action(call);
}

EditCommand* run_slot(DispatchCall& call, DispatchAction slot) { return slot ? slot(call) : refuse(call); }

// Rows whose commands work through a service of the layers above: the
// pane commands through the application's pane services, a menu's paste
// through the application's clipboard document.
bool services_present(int number) {
  const ApplicationHooks& application = application_hooks();
  switch (number) {
    case cmd::kShowContextWindow: return application.toggleContextPane != nullptr;
    case cmd::kContextWindowLines: return application.toggleContextLines != nullptr;
    case cmd::kShowStructureWindow: return application.toggleStructurePane != nullptr;
    case cmd::kPaste: return editing_services().clipboardDocument != nullptr;
    default: return true;
  }
}

EditCommand* go_to_mark(DocView& view, CommandRequest& request) {
  int16_t entry = request.commandNumber();
  request.setCommandNumber(cmd::kGoToMark);
  DispatchCall call{view, request};
  call.issuedBy = entry;
  call.row = doc_view_dispatch_row(cmd::kGoToMark);
  DispatchAction mark = dispatcher_slots().mark;
  if (!mark) raise_failure(&cancel_failure());
  EditCommand* made = mark(call);
  if (call.refused) {
    if (made && made != handled_command()) delete made;
    raise_failure(&cancel_failure());
    return nullptr;
  }
  if (!made) raise_failure(&out_of_memory_failure());
  return made;
}

}  // namespace

std::span<const DispatchRow> doc_view_dispatch_rows() { return kRows; }

const DispatchRow* doc_view_dispatch_row(int number) {
  if (number < kFirstNumber || number > kLastNumber) return nullptr;
  return row_index()[static_cast<size_t>(number - kFirstNumber)];
}

CommandService doc_view_command_service(int number) {
  auto serves = [](bool built) { return built ? CommandService::Serves : CommandService::Later; };
  const DispatcherSlots& slots = dispatcher_slots();
  if (number >= 1000 && number <= 1999) return serves(dispatcher_slots().mark != nullptr);
  const DispatchRow* row = doc_view_dispatch_row(number);
  if (!row) {
    switch (number) {
      case cmd::kUndo: case cmd::kRedo: case cmd::kCommit: case cmd::kEndCommandGroup: case cmd::kGroupCommands:
        return CommandService::Serves;
      default:
        return CommandService::NotMine;
    }
  }
  if (row->dialog > 0) return serves(registry_can_make_dialog(row->dialog));
  if (!services_present(number)) return CommandService::Later;
  DispatchAction action = row->action;
  if (!action || action == handled) return CommandService::Later;
  if (action == table_command_for_request)
    return serves(slots.table != nullptr && (!slots.tableServes || slots.tableServes(number)));
  if (action == find_command_for_request) return serves(slots.find != nullptr);
  if (action == proofing_command_for_request)
    return serves(slots.proofing != nullptr && (!slots.proofingServes || slots.proofingServes(number)));
  if (action == save || action == save_to_file) return serves(slots.save != nullptr);
  if (action == document_management) return serves(slots.documentManagement != nullptr && slots.save != nullptr);
  if (action == export_document || action == dms_export) return serves(slots.exporting != nullptr);
  if (action == validate) return serves(slots.validate != nullptr);
  if (action == typing) return serves(slots.typing != nullptr);
  if (action == print) return serves(slots.print != nullptr);
  if (action == print_setup) return serves(slots.printSetup != nullptr);
  return CommandService::Serves;
}

EditCommand* view_command_for_request(DispatchCall& call) { return run_row(call); }

EditCommand* property_command_for_request(DispatchCall& call) {
  if (!call.row || call.row->group != DispatchGroup::Property) return nullptr;
  return run_row(call);
}

EditCommand* table_command_for_request(DispatchCall& call) { return run_slot(call, dispatcher_slots().table); }

EditCommand* find_command_for_request(DispatchCall& call) { return run_slot(call, dispatcher_slots().find); }

EditCommand* proofing_command_for_request(DispatchCall& call) {
  const DispatcherSlots& slots = dispatcher_slots();
  if (slots.proofingServes && !slots.proofingServes(call.request.commandNumber())) return refuse(call);
  return run_slot(call, slots.proofing);
}

EditCommand* doc_view_command_for_request(DocView& view, CommandRequest& request) {
  int number = request.commandNumber();
  // A window without a document has only the document object's requests.
  if (!view.document()) return view.documentCommandForRequest(request);
  if (number >= 1000 && number <= 1999) return go_to_mark(view, request);
  DispatchCall call{view, request};
  call.row = doc_view_dispatch_row(number);
  const DocLocation& selection = view.selection();
  call.empty = selection.isCaret();
  call.structured = view.hasRules();
  bool neverReadOnly = call.row && (call.row->conditions & c::kNeverReadOnly);
  call.readOnly = !neverReadOnly && view.isReadOnlyAt();
  call.hasArguments = request.hasArgCursor() || request.hasArgument();
  EditCommand* result = nullptr;
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        bool byDefault = !call.row || call.row->group == DispatchGroup::Property;
        if (byDefault) {
          result = property_command_for_request(call);
          if (!result && !call.refused) result = view.documentCommandForRequest(request);
        } else if (call.row->group == DispatchGroup::View) {
          result = view_command_for_request(call);
        } else {
          // The main rows, and the slot groups through their rows' actions.
          result = run_row(call);
        }
        if (call.refused) raise_failure(&cancel_failure());
        if (!result && !byDefault) raise_failure(&out_of_memory_failure());
      },
      [&] { failed = detach_pending_failure(); });
  if (failed) {
    if (result && result != handled_command()) delete result;
    raise_failure(failed);
    return nullptr;
  }
  if (result) view.setMenuNeedsSetup(true);
  return result;
}

bool redirect_save(DocView& view, CommandRequest& request) {
  if (request.hasArgCursor() || request.hasArgument()) return false;
  const char* path = view.filePath();
  bool dms = dispatcher_slots().documentManagement != nullptr;
  // A page that has no file of its own yet (new, made from a template or
  // converted) is saved where the person says, never under the name it
  // was given for a title.
  if (view.dmsDocument() || (view.hasOwnFile() && path && *path)) {
    // Nothing to save: silently nothing.
    if (view.changeCount() <= 0) raise_failure(&cancel_failure());
    CommandRequest saving(view.dmsDocument() ? static_cast<int16_t>(57) : cmd::kSave, request.event());
    saving.setStringArg(path);
    dispatch_command(&view, saving);
    return true;
  }
  CommandRequest saving(dms ? cmd::kDmsSaveAs : cmd::kSaveAs, request.event());
  dispatch_command(&view, saving);
  return true;
}
