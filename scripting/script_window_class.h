// What the two script window classes, `kw-document` and `text-document`,
// do alike, as one class template over the window type and the class
// name: the native slot's callbacks, the hook methods a script subclass
// overrides (their own bodies run the plain window's operations), the
// dispatch methods, and the method table both classes install. Each class
// file adds its constructor and what its class alone has.
// `View` is KwDocView or KwTextDocView: each has the base operations its
// methods reach past the script twin.
//
// The primitive names the argument cursors report, "<class>:<method>", are
// made at compile time: cursors and error records keep the pointer, so
// each name lives as long as the program.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "document/command/command_dispatch.h"
#include "document/command/edit_command.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/kw_document_methods.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "scripting/script_requests.h"
#include "scripting/script_selection.h"
#include "views/docwindow/doc_view.h"

namespace script_window_class {

using script_class::boolean;
inline Cell* text(const char* value) { return make_cstring(value ? value : ""); }

// The one argument of a hook method, an instance of the class; null (the
// cursor's error recorded) otherwise.
template <class Native>
Native* object_argument(const char* primitive, const char* className, Cell* args) {
  ArgCursor cursor(primitive, args);
  auto* native = static_cast<ScriptObj*>(cursor.getObject(className));
  cursor.finish();
  if (failure_pending() || !native) return nullptr;
  return static_cast<Native*>(native);
}

inline const char* string_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  const char* value = cursor.getString();
  cursor.finish();
  return failure_pending() ? nullptr : value;
}

// A class or method name given as a template argument.
template <std::size_t N>
struct Name {
  char text[N]{};
  constexpr Name(const char (&name)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = name[i];
  }
};

// "<class>:<method>", terminated.
template <Name Class, Name Method>
inline constexpr auto kPrimitive = [] {
  constexpr std::size_t classLength = sizeof Class.text - 1;
  std::array<char, classLength + 1 + sizeof Method.text> joined{};
  for (std::size_t i = 0; i < classLength; ++i) joined[i] = Class.text[i];
  joined[classLength] = ':';
  for (std::size_t i = 0; i < sizeof Method.text; ++i) joined[classLength + 1 + i] = Method.text[i];
  return joined;
}();

// A method table's line: name, argument count (-1 any), function; no
// flags, and the symbol is set when the class is made.
constexpr NativeMethodEntry method(const char* name, int nargs, NativeMethodFn function) {
  return {name, nargs, 0, function, nullptr};
}

// Tables in one: what both classes install plus what one class adds.
template <std::size_t... Counts>
constexpr auto join(const std::array<NativeMethodEntry, Counts>&... parts) {
  std::array<NativeMethodEntry, (Counts + ...)> all{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += parts.size()), ...);
  return all;
}

// The kw-document methods that make sense without rules, installed on both
// classes (kw_document_methods.h).
constexpr auto kSharedDocumentMethods = std::to_array<NativeMethodEntry>({
    method("iconify", 1, kw_methods::iconify),
    method("set-progress-message", 1, kw_methods::set_progress_message),
    method("refresh", 0, kw_methods::refresh),
    method("set-window-top-left", 2, kw_methods::set_window_top_left),
    method("set-window-height-width", 2, kw_methods::set_window_height_width),
    method("get-window-top", 0, kw_methods::get_window_top),
    method("get-window-left", 0, kw_methods::get_window_left),
    method("get-window-height", 0, kw_methods::get_window_height),
    method("get-window-width", 0, kw_methods::get_window_width),
    method("enable-status-reporting", 0, kw_methods::enable_status_reporting),
    method("disable-status-reporting", 0, kw_methods::disable_status_reporting),
    method("status-reporting-enabled?", 0, kw_methods::status_reporting_enabled),
    method("show", 0, kw_methods::show),
    method("hide", 0, kw_methods::hide),
    method("visible?", 0, kw_methods::visible),
    method("invisibles-showing?", 0, kw_methods::invisibles_showing),
    method("get-view-origin", 0, kw_methods::get_view_origin),
    method("close-all-dialogs", 0, kw_methods::close_all_dialogs),
    method("set-menu-bar", 1, kw_methods::set_menu_bar),
    method("get-menu-bar", 0, kw_methods::get_menu_bar),
    method("disable-menu-item", 1, kw_methods::disable_menu_item),
    method("enable-menu-item", 1, kw_methods::enable_menu_item),
    method("set-menu-item-string", 2, kw_methods::set_menu_item_string),
    method("get-menu-item-string", 1, kw_methods::get_menu_item_string),
    method("menu-needs-setup?", 0, kw_methods::menu_needs_setup),
    method("set-menu-needs-setup", 1, kw_methods::set_menu_needs_setup),
    method("fix-formatting", 1, kw_methods::fix_formatting),
    method("mark->selection", 1, kw_methods::mark_to_selection),
    method("mark-defined?", 1, kw_methods::mark_defined),
    method("changed?", 0, kw_methods::changed),
    method("get-change-count", 0, kw_methods::get_change_count),
    method("set-change-count", 1, kw_methods::set_change_count),
    method("saved-exists?", 0, kw_methods::saved_exists),
    method("set-saved-exists", 1, kw_methods::set_saved_exists),
    method("set-busy", 1, kw_methods::set_busy),
    method("busy?", 0, kw_methods::busy),
    method("enable-formatting", 0, kw_methods::enable_formatting),
    method("disable-formatting", 0, kw_methods::disable_formatting),
    method("force-formatting", 0, kw_methods::force_formatting),
    method("set-undo-limit", 1, kw_methods::set_undo_limit),
    method("commit-undo", 1, kw_methods::commit_undo),
    method("get-undo-limit", 0, kw_methods::get_undo_limit),
    method("get-commit-count", 0, kw_methods::get_commit_count),
    method("create-style", 1, kw_methods::create_style),
    method("create-style-like", 2, kw_methods::create_style_like),
    method("style-exists?", 1, kw_methods::style_exists),
    method("name->style-id", 1, kw_methods::name_to_style_id),
    method("style-id->name", 1, kw_methods::style_id_to_name),
    method("valid-style-id?", 1, kw_methods::valid_style_id),
    method("get-styles", 1, kw_methods::get_styles),
    method("get-global-styles", 0, kw_methods::get_global_styles),
    method("get-user-dict-name", 0, kw_methods::get_user_dict_name),
    method("select-spell-constraint", 0, kw_methods::select_spell_constraint),
    method("select-stop-constraint", 0, kw_methods::select_stop_constraint),
});

template <class View, Name Class>
struct WindowClass {
  template <Name Method>
  static constexpr const char* primitive() {
    return kPrimitive<Class, Method>.data();
  }

  // ---- the native slot, which holds the window as a ScriptObj ----
  static View& view_of(void* object) { return *static_cast<View*>(static_cast<ScriptObj*>(object)); }
  static void destroy(void* object) {
    if (collection_in_progress()) delete &view_of(object);
  }
  static void mark(void* object) { view_of(object).markMe(); }
  static const char* describe(void* object) { return view_of(object).describe(); }
  // What a constructor answers for its new window.
  static Cell* adopt(View* view, void* instance) {
    view->setMe(static_cast<Cell*>(instance));
    return reinterpret_cast<Cell*>(static_cast<ScriptObj*>(view));
  }

  // ---- dispatch ----

  // The window's own answer to a request: #f for none, #t for "handled" or
  // a command without a twin, else the command's twin.
  static Cell* command_request_to_command(void* object, Cell* args) {
    auto* request = object_argument<ScriptCommandRequest>(primitive<"command-request->command">(),
                                                          "command-request", args);
    if (!request) return BAD;
    View& view = view_of(object);
    EditCommand* command = view.baseCommandForRequest(*request);
    view.setPendingCommand(command);
    if (!command) return Pfalse;
    if (command == handled_command()) return Ptrue;
    Cell* twin = command->getMe();
    return twin ? twin : Ptrue;
  }

  // (do-command request) runs a request object from the window; (do-command
  // symbol argument ...) makes one of the command's number.
  static Cell* do_command(void* object, Cell* args) {
    View& view = view_of(object);
    if (is_pair(args) && native_object_of_instance(car(args), "command-request")) {
      auto* request = object_argument<ScriptCommandRequest>(primitive<"do-command">(), "command-request", args);
      if (!request) return BAD;
      request->setFromScript(true);
      if (request->commandNumber() == cmd::kCloseFile && !request->hasArgument())
        request->setPointerArg(static_cast<DocView*>(&view));
      return dispatch_script_request(*request, &view);
    }
    ArgCursor cursor(primitive<"do-command">(), args);
    Cell* symbol = cursor.getSymbol();
    if (failure_pending() || !symbol) return BAD;
    return make_script_request(command_symbol_table().numberOf(symbol), primitive<"do-command">(), cdr(args),
                               &view);
  }

  static Cell* pre_command_hook(void* object, Cell* args) {
    auto* request =
        object_argument<ScriptCommandRequest>(primitive<"pre-command-hook">(), "command-request", args);
    if (!request) return BAD;
    return boolean(view_of(object).basePreCommandHook(*request));
  }

  static Cell* post_command_hook(void* object, Cell* args) {
    auto* request =
        object_argument<ScriptCommandRequest>(primitive<"post-command-hook">(), "command-request", args);
    if (!request) return BAD;
    view_of(object).basePostCommandHook(*request);
    return Punspec;
  }

  // ---- window and menus ----

  static Cell* force_inform(void* object, Cell*) {
    view_of(object).baseRemindToSave();
    return Punspec;
  }

  static Cell* make_window(void* object, Cell*) {
    View& view = view_of(object);
    if (!view.frame()) view.baseAttachToMainFrame();
    return Ptrue;
  }

  static Cell* make_menu_bar_hook(void*, Cell*) { return Pfalse; }

  static Cell* setup_menu(void* object, Cell*) {
    View& view = view_of(object);
    if (view.frame()) view.baseSetupMenu();
    return Punspec;
  }

  static Cell* nothing(void*, Cell*) { return Punspec; }

  static Cell* close(void* object, Cell* args) {
    ArgCursor cursor(primitive<"close">(), args);
    bool noCancel = cursor.getBool();
    cursor.finish();
    if (failure_pending()) return BAD;
    return intern(view_of(object).baseAskSaveChanges(noCancel) ? "discard" : "cancel");
  }

  static Cell* can_backspace(void* object, Cell*) { return boolean(view_of(object).baseCanBackspace()); }

  // ---- names ----

  // A name the window keeps (its title, its file name): set from the one
  // string argument, read as a string ("" for none).
  template <Name Method, void (View::*Set)(const char*)>
  static Cell* set_name(void* object, Cell* args) {
    const char* name = string_argument(primitive<Method>(), args);
    if (!name) return BAD;
    (view_of(object).*Set)(name);
    return Punspec;
  }

  template <const char* (View::*Get)() const>
  static Cell* get_name(void* object, Cell*) {
    return text((view_of(object).*Get)());
  }

  // ---- what takes a selection ----

  static Cell* set_selection(void* object, Cell* args) {
    auto* selection = object_argument<ScriptSelection>(primitive<"set-selection">(), "selection", args);
    if (!selection) return BAD;
    View& view = view_of(object);
    if (selection->window() != &view) return Pfalse;
    view.baseSetSelection(*selection);
    return Ptrue;
  }

  // The style the window matches for the selection's node; `Method` names
  // the cursor.
  template <Name Method>
  static Cell* style_id(void* object, Cell* args) {
    auto* selection = object_argument<ScriptSelection>(primitive<Method>(), "selection", args);
    if (!selection) return BAD;
    return make_fixnum(view_of(object).baseMatchStyle(selection->node()));
  }

  // The template text itself, once the arguments are checked.
  static Cell* make_affix_hook(void*, Cell* args) {
    ArgCursor cursor(primitive<"make-affix-hook">(), args);
    cursor.getObject("selection");
    cursor.getString();
    cursor.finish();
    if (failure_pending()) return BAD;
    return car(cdr(args));
  }

  static constexpr auto kHookMethods = std::to_array<NativeMethodEntry>({
      // dispatch
      method("command-request->command", 1, command_request_to_command),
      method("do-command", -1, do_command),
      method("pre-command-hook", 1, pre_command_hook),
      method("post-command-hook", 1, post_command_hook),
      // the window and its menus
      method("make-window", 0, make_window),
      method("new-window", 0, make_window),
      method("*make-menu-bar-hook*", 0, make_menu_bar_hook),
      method("setup-menu", 0, setup_menu),
      // taking and losing control, reminding, closing
      method("taking-control-hook", 0, nothing),
      method("losing-control-hook", 0, nothing),
      method("force-inform", 0, force_inform),
      method("close", 1, close),
      method("can-backspace?", 0, can_backspace),
      // names
      method("set-window-title", 1, set_name<"set-window-title", &View::baseSetWindowTitle>),
      method("get-window-title", 0, get_name<&View::baseTitle>),
      method("set-file-name", 1, set_name<"set-file-name", &View::baseSetFileName>),
      method("get-file-name", 0, get_name<&View::baseFilePath>),
      // what takes a selection
      method("set-selection", 1, set_selection),
      method("make-style-id", 1, style_id<"make-style-id">),
      method("make-affix-hook", 2, make_affix_hook),
  });

  // The class table over `methods` (sorted by name in place when the
  // class is made).
  template <std::size_t Count>
  static constexpr NativeClassTable table(int constructorArgs, NativeMethodFn construct,
                                          std::array<NativeMethodEntry, Count>& methods) {
    return {Class.text,
            method(primitive<"constructor">(), constructorArgs, construct),
            destroy,
            mark,
            describe,
            nullptr,
            static_cast<int>(Count),
            methods.data(),
            nullptr};
  }
};

}  // namespace script_window_class
