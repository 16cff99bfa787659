/*
 * Lets a script take part in command dispatch and menu set-up through a native handler paired with
 * a script instance. Calls from the command chain go out as messages to the instance, so a script
 * subclass can answer them; the primitives at the end are the default answers and the calls a
 * script makes back into the handler. The menu handle held during set-up links the two directions:
 * it decides whether enabling or graying an item reaches that menu or the main frame's menu bar.
 * Installing puts the handler in the chain of NullContext, and destruction takes it out again.
 */
#include "scripting/script_handler.h"

#include "app/commands/application_menus.h"
#include "app/shell/shell_hooks.h"
#include "document/command/null_context.h"
#include "gui/toolkit/toolbar_window.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/menus.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_requests.h"

namespace {

// The main frame's menu bar; none without a main frame.
FrameMenuBar* main_frame_menu_bar() {
  // The hook may be unset and the window may have no ToolbarWindow, so each step can end in null;
  // callers then skip the update.
  win::HWND main = shell_hooks().mainWindow ? shell_hooks().mainWindow() : win::HWND{};
  ToolbarWindow* frame = main ? ToolbarWindow::ofWindow(main) : nullptr;
  return frame ? frame->menuBar() : nullptr;
}

}  // namespace

// Leaving the chain comes first, since the chain would otherwise keep a pointer to a deleted
// handler.
ScriptHandler::~ScriptHandler() {
  uninstall();
  script_class::destroy_twin(*this);
}

EditCommand* ScriptHandler::commandForRequest(CommandRequest& request) {
  GcBracket bracket;
  // The copy belongs to its instance from here on: the collector deletes
  // it once no script holds the instance.
  auto* copy = new ScriptCommandRequest(request);
  // Each new cell is protected before the next call that may allocate, because a collection in
  // between could free it.
  Cell* instance = copy->makeMeSelf();
  protect(instance);
  Cell* arguments = list1(instance);
  protect(arguments);
  Cell* answer = send(intern("command-request->command"), arguments);
  protect(answer);
  return command_from_script_result("return value from handler::command-request->command", answer);
}

// The menu handle is valid only while `setup-menu` runs, so it is cleared on both the normal and
// the failing way out.
void ScriptHandler::setupMenu() {
  menu_ = application_menu();
  catch_frame([&] { send(intern("setup-menu"), Pnil); },
              [&] {
                // Cleared before the failure is raised again; otherwise later enable calls would
                // still go to this menu instead of the menu bar.
                menu_ = win::HMENU{};
                raise_failure(detach_pending_failure());
              });
  menu_ = win::HMENU{};
}

void ScriptHandler::forwardCommandDisabled(int16_t id, bool disabled) {
  if (menu_) {
    // MF_BYCOMMAND makes the id a command number, not a position in the menu.
    win::enable_menu_item(menu_, static_cast<win::UINT>(id),
                          win::MF_BYCOMMAND | (disabled ? win::MF_GRAYED : win::MF_ENABLED));
    return;
  }
  if (FrameMenuBar* bar = main_frame_menu_bar()) bar->enableItem(id, disabled);
}

// Unlike enabling, a text change goes to the main frame's menu bar even during menu set-up.
void ScriptHandler::setItemText(int16_t id, const char* text) {
  if (FrameMenuBar* bar = main_frame_menu_bar()) bar->setItemText(id, text);
}

// The flag keeps the handler from being added twice, so repeated calls are harmless and one
// uninstall undoes them.
void ScriptHandler::install() {
  if (installed_) return;
  NullContext::addHandler(this);
  installed_ = true;
}

void ScriptHandler::uninstall() {
  if (!installed_) return;
  NullContext::removeHandler(this);
  installed_ = false;
}

// ---- the class `handler` ----

namespace {

ScriptHandler& handler_of(void* object) { return *static_cast<ScriptHandler*>(object); }

// Gives 0 when no symbol could be read; callers test for a pending failure before they use the
// number.
int16_t command_argument(const char* name, Cell* args) {
  ArgCursor cursor(name, args);
  Cell* symbol = cursor.getSymbol();
  return symbol ? command_symbol_table().numberOf(symbol) : 0;
}

Cell* construct(void* instance, Cell*) {
  auto* handler = new ScriptHandler;
  handler->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(handler);
}

// The default answer #f passes the request on, so a handler without its own method takes no
// commands.
Cell* m_command_request_to_command(void*, Cell*) { return Pfalse; }

Cell* m_disable_menu_item(void* object, Cell* args) {
  int16_t id = command_argument("handler:disable-menu-item", args);
  if (failure_pending()) return BAD;
  handler_of(object).forwardCommandDisabled(id, true);
  return Punspec;
}

Cell* m_enable_menu_item(void* object, Cell* args) {
  int16_t id = command_argument("handler:enable-menu-item", args);
  if (failure_pending()) return BAD;
  handler_of(object).forwardCommandDisabled(id, false);
  return Punspec;
}

Cell* m_set_menu_item_string(void* object, Cell* args) {
  ArgCursor cursor("handler:set-menu-item-string", args);
  Cell* symbol = cursor.getSymbol();
  const char* text = cursor.getString();
  if (failure_pending()) return BAD;
  // The symbol is looked up only after the failure check, when both arguments have been read.
  handler_of(object).setItemText(command_symbol_table().numberOf(symbol), text ? text : "");
  return Punspec;
}

Cell* m_setup_menu(void* object, Cell*) {
  // Calls the base set-up directly: setupMenu() would send `setup-menu` again and recurse without
  // end.
  handler_of(object).baseSetupMenu();
  return Punspec;
}

Cell* m_menu_needs_setup(void* object, Cell*) { return script_class::boolean(handler_of(object).menuNeedsSetup()); }

Cell* m_set_menu_needs_setup(void* object, Cell* args) {
  // Anything but #f counts as true, so the number 0 also sets the mark.
  handler_of(object).setMenuNeedsSetup(car(args) != Pfalse);
  return Punspec;
}

Cell* m_install(void* object, Cell*) {
  handler_of(object).install();
  return Punspec;
}

Cell* m_uninstall(void* object, Cell*) {
  handler_of(object).uninstall();
  return Punspec;
}

Cell* m_installed(void* object, Cell*) { return script_class::boolean(handler_of(object).installed()); }

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"command-request->command", 1, 0, m_command_request_to_command, nullptr},
    {"disable-menu-item", 1, 0, m_disable_menu_item, nullptr},
    {"enable-menu-item", 1, 0, m_enable_menu_item, nullptr},
    {"set-menu-item-string", 2, 0, m_set_menu_item_string, nullptr},
    {"setup-menu", 0, 0, m_setup_menu, nullptr},
    {"menu-needs-setup?", 0, 0, m_menu_needs_setup, nullptr},
    {"set-menu-needs-setup", 1, 0, m_set_menu_needs_setup, nullptr},
    {"install", 0, 0, m_install, nullptr},
    {"uninstall", 0, 0, m_uninstall, nullptr},
    {"installed?", 0, 0, m_installed, nullptr},
};

// The constructor takes no arguments, and the method count is computed from the table, so a new
// method needs only its row there.
NativeClassTable handler_class = {"handler",
                                  {"handler:constructor", 0, 0, construct, nullptr},
                                  script_class::destroy_when_collected<ScriptHandler>,
                                  script_class::mark_native<ScriptHandler>,
                                  nullptr,
                                  nullptr,
                                  static_cast<int>(sizeof methods / sizeof methods[0]),
                                  methods,
                                  nullptr};

const char* const kHeader[] = {"SLHandler", "1.11", "1.3", nullptr};

}  // namespace

const ModuleDescriptor handler_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &handler_class};
