#include "scripting/text_document_class.h"

#include "document/command/command_dispatch.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/kw_document_methods.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "scripting/script_registration.h"
#include "scripting/script_requests.h"
#include "scripting/script_selection.h"
#include "scripting/script_window_class.h"

namespace {

using namespace script_window_class;

KwTextDocView& view_of(void* object) { return *static_cast<KwTextDocView*>(static_cast<ScriptObj*>(object)); }

void destroy_view(void* object) {
  if (collection_in_progress()) delete &view_of(object);
}
void mark_view(void* object) { view_of(object).markMe(); }
const char* describe_view(void* object) { return view_of(object).describe(); }



// A new window with an empty document of its own.
Cell* construct(void* instance, Cell*) {
  auto* view = new KwTextDocView(new Document(), nullptr);
  view->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(static_cast<ScriptObj*>(view));
}

Cell* m_command_request_to_command(void* object, Cell* args) {
  return command_request_to_command(view_of(object), "text-document:command-request->command", args);
}

Cell* m_do_command(void* object, Cell* args) {
  return do_command(view_of(object), "text-document:do-command", args);
}

Cell* m_pre_command_hook(void* object, Cell* args) {
  return pre_command_hook(view_of(object), "text-document:pre-command-hook", args);
}

Cell* m_post_command_hook(void* object, Cell* args) {
  return post_command_hook(view_of(object), "text-document:post-command-hook", args);
}

Cell* m_force_inform(void* object, Cell*) {
  view_of(object).baseRemindToSave();
  return Punspec;
}

Cell* m_make_untitled_name(void*, Cell*) { return text(KwTextDocView::nextScratchName().c_str()); }

Cell* m_make_window(void* object, Cell*) {
  KwTextDocView& view = view_of(object);
  if (!view.frame()) view.baseAttachToMainFrame();
  return Ptrue;
}

Cell* m_make_menu_bar_hook(void*, Cell*) { return Pfalse; }

Cell* m_setup_menu(void* object, Cell*) {
  KwTextDocView& view = view_of(object);
  if (view.frame()) view.baseSetupMenu();
  return Punspec;
}

Cell* m_nothing(void*, Cell*) { return Punspec; }

Cell* m_close(void* object, Cell* args) {
  ArgCursor cursor("text-document:close", args);
  bool noCancel = cursor.getBool();
  cursor.finish();
  if (failure_pending()) return BAD;
  return intern(view_of(object).baseAskSaveChanges(noCancel) ? "discard" : "cancel");
}

Cell* m_can_backspace(void* object, Cell*) { return boolean(view_of(object).baseCanBackspace()); }

Cell* m_set_window_title(void* object, Cell* args) {
  const char* title = string_argument("text-document:set-window-title", args);
  if (!title) return BAD;
  view_of(object).baseSetWindowTitle(title);
  return Punspec;
}

Cell* m_get_window_title(void* object, Cell*) { return text(view_of(object).baseTitle()); }

Cell* m_set_file_name(void* object, Cell* args) {
  const char* path = string_argument("text-document:set-file-name", args);
  if (!path) return BAD;
  view_of(object).baseSetFileName(path);
  return Punspec;
}

Cell* m_get_file_name(void* object, Cell*) { return text(view_of(object).baseFilePath()); }

Cell* m_set_selection(void* object, Cell* args) {
  auto* selection = object_argument<ScriptSelection>("text-document:set-selection", "selection", args);
  if (!selection) return BAD;
  KwTextDocView& view = view_of(object);
  if (selection->window() != &view) return Pfalse;
  view.baseSetSelection(*selection);
  return Ptrue;
}

// Always a new selection copying the window's.
Cell* m_get_selection(void* object, Cell*) {
  return ScriptSelection::withTwin(view_of(object).selection())->getMe();
}

Cell* m_make_style_id(void* object, Cell* args) {
  auto* selection = object_argument<ScriptSelection>("text-document:make-style-id", "selection", args);
  if (!selection) return BAD;
  return make_fixnum(view_of(object).baseMatchStyle(selection->node()));
}

Cell* m_make_affix_hook(void*, Cell* args) {
  ArgCursor cursor("text-document:make-affix-hook", args);
  cursor.getObject("selection");
  cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  return car(cdr(args));
}

NativeMethodEntry methods[] = {
    {"command-request->command", 1, 0, m_command_request_to_command, nullptr},
    {"do-command", -1, 0, m_do_command, nullptr},
    {"pre-command-hook", 1, 0, m_pre_command_hook, nullptr},
    {"post-command-hook", 1, 0, m_post_command_hook, nullptr},
    {"force-inform", 0, 0, m_force_inform, nullptr},
    {"make-untitled-name", 0, 0, m_make_untitled_name, nullptr},
    {"make-window", 0, 0, m_make_window, nullptr},
    {"new-window", 0, 0, m_make_window, nullptr},
    {"*make-menu-bar-hook*", 0, 0, m_make_menu_bar_hook, nullptr},
    {"set-window-title", 1, 0, m_set_window_title, nullptr},
    {"get-window-title", 0, 0, m_get_window_title, nullptr},
    {"set-file-name", 1, 0, m_set_file_name, nullptr},
    {"get-file-name", 0, 0, m_get_file_name, nullptr},
    {"setup-menu", 0, 0, m_setup_menu, nullptr},
    {"taking-control-hook", 0, 0, m_nothing, nullptr},
    {"losing-control-hook", 0, 0, m_nothing, nullptr},
    {"close", 1, 0, m_close, nullptr},
    {"can-backspace?", 0, 0, m_can_backspace, nullptr},
    {"set-selection", 1, 0, m_set_selection, nullptr},
    {"get-selection", 0, 0, m_get_selection, nullptr},
    {"make-style-id", 1, 0, m_make_style_id, nullptr},
    {"make-affix-hook", 2, 0, m_make_affix_hook, nullptr},
    // The kw-document methods that make sense without rules, on the same
    // code (kw_document_methods.h).
    {"iconify", 1, 0, kw_methods::iconify, nullptr},
    {"set-progress-message", 1, 0, kw_methods::set_progress_message, nullptr},
    {"refresh", 0, 0, kw_methods::refresh, nullptr},
    {"set-window-top-left", 2, 0, kw_methods::set_window_top_left, nullptr},
    {"set-window-height-width", 2, 0, kw_methods::set_window_height_width, nullptr},
    {"get-window-top", 0, 0, kw_methods::get_window_top, nullptr},
    {"get-window-left", 0, 0, kw_methods::get_window_left, nullptr},
    {"get-window-height", 0, 0, kw_methods::get_window_height, nullptr},
    {"get-window-width", 0, 0, kw_methods::get_window_width, nullptr},
    {"enable-status-reporting", 0, 0, kw_methods::enable_status_reporting, nullptr},
    {"disable-status-reporting", 0, 0, kw_methods::disable_status_reporting, nullptr},
    {"status-reporting-enabled?", 0, 0, kw_methods::status_reporting_enabled, nullptr},
    {"show", 0, 0, kw_methods::show, nullptr},
    {"hide", 0, 0, kw_methods::hide, nullptr},
    {"visible?", 0, 0, kw_methods::visible, nullptr},
    {"invisibles-showing?", 0, 0, kw_methods::invisibles_showing, nullptr},
    {"get-view-origin", 0, 0, kw_methods::get_view_origin, nullptr},
    {"close-all-dialogs", 0, 0, kw_methods::close_all_dialogs, nullptr},
    {"set-menu-bar", 1, 0, kw_methods::set_menu_bar, nullptr},
    {"get-menu-bar", 0, 0, kw_methods::get_menu_bar, nullptr},
    {"disable-menu-item", 1, 0, kw_methods::disable_menu_item, nullptr},
    {"enable-menu-item", 1, 0, kw_methods::enable_menu_item, nullptr},
    {"set-menu-item-string", 2, 0, kw_methods::set_menu_item_string, nullptr},
    {"get-menu-item-string", 1, 0, kw_methods::get_menu_item_string, nullptr},
    {"menu-needs-setup?", 0, 0, kw_methods::menu_needs_setup, nullptr},
    {"set-menu-needs-setup", 1, 0, kw_methods::set_menu_needs_setup, nullptr},
    {"fix-formatting", 1, 0, kw_methods::fix_formatting, nullptr},
    {"mark->selection", 1, 0, kw_methods::mark_to_selection, nullptr},
    {"mark-defined?", 1, 0, kw_methods::mark_defined, nullptr},
    {"changed?", 0, 0, kw_methods::changed, nullptr},
    {"get-change-count", 0, 0, kw_methods::get_change_count, nullptr},
    {"set-change-count", 1, 0, kw_methods::set_change_count, nullptr},
    {"saved-exists?", 0, 0, kw_methods::saved_exists, nullptr},
    {"set-saved-exists", 1, 0, kw_methods::set_saved_exists, nullptr},
    {"set-busy", 1, 0, kw_methods::set_busy, nullptr},
    {"busy?", 0, 0, kw_methods::busy, nullptr},
    {"enable-formatting", 0, 0, kw_methods::enable_formatting, nullptr},
    {"disable-formatting", 0, 0, kw_methods::disable_formatting, nullptr},
    {"force-formatting", 0, 0, kw_methods::force_formatting, nullptr},
    {"set-undo-limit", 1, 0, kw_methods::set_undo_limit, nullptr},
    {"commit-undo", 1, 0, kw_methods::commit_undo, nullptr},
    {"get-undo-limit", 0, 0, kw_methods::get_undo_limit, nullptr},
    {"get-commit-count", 0, 0, kw_methods::get_commit_count, nullptr},
    {"create-style", 1, 0, kw_methods::create_style, nullptr},
    {"create-style-like", 2, 0, kw_methods::create_style_like, nullptr},
    {"style-exists?", 1, 0, kw_methods::style_exists, nullptr},
    {"name->style-id", 1, 0, kw_methods::name_to_style_id, nullptr},
    {"style-id->name", 1, 0, kw_methods::style_id_to_name, nullptr},
    {"valid-style-id?", 1, 0, kw_methods::valid_style_id, nullptr},
    {"get-styles", 1, 0, kw_methods::get_styles, nullptr},
    {"get-global-styles", 0, 0, kw_methods::get_global_styles, nullptr},
    {"get-user-dict-name", 0, 0, kw_methods::get_user_dict_name, nullptr},
    {"select-spell-constraint", 0, 0, kw_methods::select_spell_constraint, nullptr},
    {"select-stop-constraint", 0, 0, kw_methods::select_stop_constraint, nullptr},
};

NativeClassTable text_document_class = {"text-document",
                                        {"text-document:constructor", 0, 0, construct, nullptr},
                                        destroy_view,
                                        mark_view,
                                        describe_view,
                                        nullptr,
                                        static_cast<int>(sizeof methods / sizeof methods[0]),
                                        methods,
                                        nullptr};

const char* const kHeader[] = {"SLTxtDoc", "1.23", "1.3", nullptr};

}  // namespace

const ModuleDescriptor text_document_module = {kHeader, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, &text_document_class};
