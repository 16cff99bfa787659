/*
 * Lets script instances steer the native file commands. A native override sends a message to the
 * command's script twin and turns the answer into a window or a name; without a usable window,
 * new, import and interpret fall back to native work, while open raises an error for
 * make-document. The default script methods of open and new make the window and leave it in made_,
 * which the override clears before sending; those of import and interpret answer neutral values
 * that lead to the native path. Constructors and class tables at the end tie the commands to their
 * instances.
 */
#include "scripting/script_file_commands.h"

#include <string>

#include "app/shell/app_state.h"
#include "app/shell/document_list.h"
#include "app/shell/general_application.h"
#include "document/command/null_context.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/script_class_support.h"
#include "scripting/script_lists.h"
#include "scripting/script_rules.h"
#include "views/docwindow/doc_view.h"

namespace {

// The window of a document instance of the class; null for anything else.
DocView* window_of(Cell* value, const char* className) {
  // The slot of the document classes is read as a ScriptObj, from which dynamic_cast can cross to
  // DocView. Do not pass a command class here: those slots hold an EditCommand.
  void* native = native_object_of_instance(value, className);
  return native ? dynamic_cast<DocView*>(static_cast<ScriptObj*>(native)) : nullptr;
}

// A window a make-document answer may give: one not open yet.  An open
// one (the script's own page, say) would lose its document to the
// command's and be listed twice.
DocView* fresh_window(Cell* value, const char* className) {
  DocView* window = window_of(value, className);
  if (!window || window == active_document()) return nullptr;
  GeneralApplication* application = the_application();
  if (application && application->documents().indexOf(window) != DocumentList::kNotFound) return nullptr;
  return window;
}

// The window's instance, made on demand for a window without one.
Cell* instance_of(DocView* window) {
  if (!window) return Pfalse;
  Cell* twin = window->getMe();
  return twin ? twin : window->makeMeSelf();
}

// The `sgml-rules` object of the rules, a new one each time (the
// collector frees it once no script keeps it); #f without rules.
Cell* rules_instance(CompiledRules* rules) {
  if (!rules) return Pfalse;
  ScriptRules* object = ScriptRules::forRules(*rules);
  Cell* twin = object ? object->getMe() : nullptr;
  return twin ? twin : Pfalse;
}

Cell* send_with(ScriptObj& command, const char* name, Cell* argument) {
  // Making the list and the symbol may set off a collection, so the argument is protected before
  // the list is made and the list before the send.
  GcBracket bracket;
  protect(argument);
  Cell* arguments = list1(argument);
  protect(arguments);
  return command.send(intern(name), arguments);
}

// Commands the chain runs are made for the application's dispatcher.
CommandContext* program_context() { return NullContext::programContext(); }

}  // namespace

// ---- open ----

ScriptOpenCommand::ScriptOpenCommand(CommandContext* context) : OpenCommand(297, context) {
  // The root is the ScriptObj part of the object, whose address can differ from this; the
  // destructor must unregister that same pointer.
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptOpenCommand::~ScriptOpenCommand() {
  // The root goes first, so a collection started while the twin is destroyed does not mark through
  // this object.
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

// The default make-document answers the instance of the window it made, so a twin nobody
// specialises passes the check. Any other answer, an already open kw-document included, ends in a
// raised failure; made_ is no fallback here, as it is in ScriptNewCommand.
DocView* ScriptOpenCommand::makeDocument(CompiledRules* rules) {
  made_ = nullptr;
  Cell* answer = send_with(*this, "make-document", rules_instance(rules));
  if (DocView* window = fresh_window(answer, "kw-document")) return window;
  // BAD is the error value itself, so no further error is recorded for it; the failure is raised
  // in both cases.
  if (answer != BAD) {
    std::string text = "return value must be an instance of kw-document";
    psi_error_objs("INVARGS", "psi", "make-document", answer, make_cstring(text.c_str()));
  }
  script_error_failure().setErrorValue(BAD);
  raise_failure(&script_error_failure());
  return nullptr;
}

// Clearing made_ keeps a window of an earlier call from being taken for this one's. If an override
// calls the default method but answers #f, the answer gives no window and made_ does, so the
// window already made is used; if neither gives one, the native command makes it.
DocView* ScriptOpenCommand::makeTextDocument() {
  made_ = nullptr;
  Cell* answer = send(intern("make-text-document"), Pnil);
  if (DocView* window = fresh_window(answer, "text-document")) return window;
  return made_ ? made_ : OpenCommand::makeTextDocument();
}

// ---- new ----

ScriptNewCommand::ScriptNewCommand(CommandContext* context) : NewFromRulesCommand(288, context) {
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptNewCommand::~ScriptNewCommand() {
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

// The default make-document answers Punspec and not a window, so in the plain case fresh_window
// gives null and the result comes through made_. When an override neither answers a fresh window
// nor calls the default, the native command makes one from the same rules.
DocView* ScriptNewCommand::makeDocument(CompiledRules* rules) {
  made_ = nullptr;
  Cell* answer = send_with(*this, "make-document", rules_instance(rules));
  if (DocView* window = fresh_window(answer, "kw-document")) return window;
  return made_ ? made_ : NewFromRulesCommand::makeDocument(rules);
}

// ---- import and interpret ----

DocView* ScriptImportHooks::windowFrom(ScriptObj& command, CompiledRules* rules) {
  // The default make-document answers #f, which gives null here and sends the caller on to
  // ImportCommand::makeDocument.
  return fresh_window(send_with(command, "make-document", rules_instance(rules)), "kw-document");
}

// The answer is passed on unchecked; a caller that uses it must test that it is a string, as
// ScriptInterpretCommand does through an ArgCursor. A null name is sent as an empty string.
Cell* ScriptImportHooks::fileNameAnswer(ScriptObj& command, const char* name) {
  return send_with(command, "make-document-file-name", make_cstring(name ? name : ""));
}

void ScriptImportHooks::initWindow(ScriptObj& command, DocView* window) {
  // Comparing with the window itself makes sure that the twin is a kw-document and that its native
  // object is this window. Otherwise no message is sent and the caller's native step runs alone.
  if (window && window_of(window->getMe(), "kw-document") == window)
    send_with(command, "init-document", window->getMe());
}

ScriptImportCommand::ScriptImportCommand(CommandContext* context) : ImportCommand(188, context) {
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptImportCommand::~ScriptImportCommand() {
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

DocView* ScriptImportCommand::makeDocument(CompiledRules* rules) {
  DocView* window = ScriptImportHooks::windowFrom(*this, rules);
  return window ? window : ImportCommand::makeDocument(rules);
}

void ScriptImportCommand::setDocumentFileName(const char* name) {
  ScriptImportHooks::fileNameAnswer(*this, name);
  ImportCommand::setDocumentFileName(name);
}

void ScriptImportCommand::initDocument(DocView* window) {
  // The script goes first, so init-document sees the window before ImportCommand::initDocument has
  // worked on it.
  ScriptImportHooks::initWindow(*this, window);
  ImportCommand::initDocument(window);
}

ScriptInterpretCommand::ScriptInterpretCommand(CommandContext* context, DocView* source)
    : InterpretCommand(context, source) {
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

ScriptInterpretCommand::~ScriptInterpretCommand() {
  unreg_this_root(static_cast<ScriptObj*>(this));
  script_class::destroy_twin(*this);
}

DocView* ScriptInterpretCommand::makeDocument(CompiledRules* rules) {
  DocView* window = ScriptImportHooks::windowFrom(*this, rules);
  return window ? window : ImportCommand::makeDocument(rules);
}

// The answer is wrapped in a one-element list so that ArgCursor can read it like an argument and
// complain under the given name when it is no string; no name is set then. The default method
// answers its argument, so "a.sgm" comes back as "a.sgm" and is set.
void ScriptInterpretCommand::setDocumentFileName(const char* name) {
  GcBracket bracket;
  Cell* answer = ScriptImportHooks::fileNameAnswer(*this, name);
  protect(answer);
  Cell* arguments = list1(answer);
  protect(arguments);
  ArgCursor cursor("return value of interpret-command::make-document-file-name", arguments);
  const char* chosen = cursor.getString();
  if (failure_pending() || !chosen) return;
  ImportCommand::setDocumentFileName(std::string(chosen).c_str());
}

void ScriptInterpretCommand::initDocument(DocView* window) {
  ScriptImportHooks::initWindow(*this, window);
  ImportCommand::initDocument(window);
}

// ---- the classes ----

namespace {

template <class Command>
Command& command_of(void* object) {
  // Undoes bind: the slot's pointer was stored as an EditCommand, so it must go back through that
  // type. A direct cast to Command would give a wrong address wherever EditCommand does not sit at
  // the start of the object.
  return *static_cast<Command*>(static_cast<EditCommand*>(object));
}

// The native slot holds the command as an EditCommand: what the handler's
// answer is read as.
template <class Command>
Cell* bind(Command* command, void* instance) {
  command->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(static_cast<EditCommand*>(command));
}

template <class Command>
void destroy_command(void* object) {
  // Deletes only during a collection. The command's destructor also destroys the twin, and if that
  // leads back here, this test keeps the object from being deleted a second time.
  if (collection_in_progress()) delete &command_of<Command>(object);
}
template <class Command>
void mark_command(void* object) {
  command_of<Command>(object).markMe();
}
template <class Command>
const char* describe_command(void* object) {
  return command_of<Command>(object).className();
}

Cell* construct_open(void* instance, Cell*) { return bind(new ScriptOpenCommand(program_context()), instance); }
Cell* construct_new(void* instance, Cell*) { return bind(new ScriptNewCommand(program_context()), instance); }
Cell* construct_import(void* instance, Cell*) {
  return bind(new ScriptImportCommand(program_context()), instance);
}

// The checks come before the new, so a BAD answer leaves no command behind. The text window serves
// both as the command's context and as its source, where the other constructors use the program
// context.
Cell* construct_interpret(void* instance, Cell* args) {
  ArgCursor cursor("interpret-command:constructor", args);
  auto* native = static_cast<ScriptObj*>(cursor.getObject("text-document"));
  cursor.finish();
  if (failure_pending() || !native) return BAD;
  auto* source = dynamic_cast<DocView*>(native);
  if (!source) return BAD;
  return bind(new ScriptInterpretCommand(source, source), instance);
}

// ---- open-command ----

Cell* m_open_make_document(void* object, Cell* args) {
  ArgCursor cursor("open-command:make-document", args);
  auto* rules = cursor.atEnd() ? nullptr : static_cast<ScriptRules*>(cursor.getObject("sgml-rules"));
  cursor.finish();
  if (failure_pending()) return BAD;
  ScriptOpenCommand& command = command_of<ScriptOpenCommand>(object);
  // The qualified name bypasses the override. A plain virtual call would reach
  // ScriptOpenCommand::makeDocument, which sends make-document again and would recurse without
  // end. Without an argument the rules are null.
  DocView* window = command.OpenCommand::makeDocument(rules ? rules->rules() : nullptr);
  command.made() = window;
  return instance_of(window);
}

Cell* m_open_make_text_document(void* object, Cell*) {
  ScriptOpenCommand& command = command_of<ScriptOpenCommand>(object);
  // The general layer's text window, whose twin is a `text-document`.
  DocView* window = new KwTextDocView(new Document(), nullptr);
  command.made() = window;
  return instance_of(window);
}

// A count of -1 goes with a handler that has an optional argument and checks its arguments itself
// through ArgCursor.
NativeMethodEntry open_methods[] = {
    {"make-document", -1, 0, m_open_make_document, nullptr},
    {"make-text-document", 0, 0, m_open_make_text_document, nullptr},
};

// ---- new-file-command ----

Cell* m_new_make_document(void* object, Cell* args) {
  ArgCursor cursor("new-file-command:make-document", args);
  auto* rules = cursor.atEnd() ? nullptr : static_cast<ScriptRules*>(cursor.getObject("sgml-rules"));
  cursor.finish();
  if (failure_pending()) return BAD;
  ScriptNewCommand& command = command_of<ScriptNewCommand>(object);
  command.made() = command.NewFromRulesCommand::makeDocument(rules ? rules->rules() : nullptr);
  return Punspec;
}

NativeMethodEntry new_methods[] = {
    {"make-document", -1, 0, m_new_make_document, nullptr},
};

// ---- import-command and interpret-command ----

Cell* m_make_document(void*, Cell*) { return Pfalse; }
Cell* m_make_document_file_name(void*, Cell* args) { return car(args); }
Cell* m_init_document(void*, Cell*) { return Punspec; }

// The import and the interpret class share this method, so the object is taken as their common
// base ImportCommand and not as either script class.
Cell* m_get_file_name(void* object, Cell*) {
  return script_string_or_nil(command_of<ImportCommand>(object).getFileName());
}

Cell* m_get_document_file_name(void* object, Cell*) {
  return script_string_or_nil(command_of<ImportCommand>(object).getDocumentFileName());
}

NativeMethodEntry import_methods[] = {
    {"make-document", 1, 0, m_make_document, nullptr},
    {"make-document-file-name", 1, 0, m_make_document_file_name, nullptr},
    {"init-document", 1, 0, m_init_document, nullptr},
    {"get-file-name", 0, 0, m_get_file_name, nullptr},
    {"get-document-file-name", 0, 0, m_get_document_file_name, nullptr},
};

#define METHOD_COUNT(table) static_cast<int>(sizeof table / sizeof table[0])

// The template argument of the hooks must be the class that the constructor in the same table
// makes, since they cast the native pointer to it and delete it as that type.
NativeClassTable open_class = {"open-command",
                               {"open-command:constructor", 0, 0, construct_open, nullptr},
                               destroy_command<ScriptOpenCommand>,
                               mark_command<ScriptOpenCommand>,
                               describe_command<ScriptOpenCommand>,
                               nullptr,
                               METHOD_COUNT(open_methods),
                               open_methods,
                               nullptr};

NativeClassTable new_class = {"new-file-command",
                              {"new-file-command:constructor", 0, 0, construct_new, nullptr},
                              destroy_command<ScriptNewCommand>,
                              mark_command<ScriptNewCommand>,
                              describe_command<ScriptNewCommand>,
                              nullptr,
                              METHOD_COUNT(new_methods),
                              new_methods,
                              nullptr};

NativeClassTable import_class = {"import-command",
                                 {"import-command:constructor", 0, 0, construct_import, nullptr},
                                 destroy_command<ScriptImportCommand>,
                                 mark_command<ScriptImportCommand>,
                                 describe_command<ScriptImportCommand>,
                                 nullptr,
                                 METHOD_COUNT(import_methods),
                                 import_methods,
                                 nullptr};

NativeClassTable interpret_class = {"interpret-command",
                                    {"interpret-command:constructor", 1, 0, construct_interpret, nullptr},
                                    destroy_command<ScriptInterpretCommand>,
                                    mark_command<ScriptInterpretCommand>,
                                    describe_command<ScriptInterpretCommand>,
                                    nullptr,
                                    METHOD_COUNT(import_methods),
                                    import_methods,
                                    nullptr};

const char* const kOpenHeader[] = {"SLOpen", "1.5", "1.3", nullptr};
const char* const kNewHeader[] = {"SLNew", "1.6", "1.3", nullptr};
const char* const kImportHeader[] = {"SLImport", "1.9", "1.3", nullptr};
const char* const kInterpretHeader[] = {"SLInterpret", "1.6", "1.3", nullptr};

}  // namespace

// A const object at namespace scope is local to its source file by default; the extern
// declarations in the header give these external linkage.
const ModuleDescriptor open_command_module = {kOpenHeader, nullptr, nullptr, nullptr,
                                              nullptr,     nullptr, nullptr, &open_class};
const ModuleDescriptor new_file_command_module = {kNewHeader, nullptr, nullptr, nullptr,
                                                  nullptr,    nullptr, nullptr, &new_class};
const ModuleDescriptor import_command_module = {kImportHeader, nullptr, nullptr, nullptr,
                                                nullptr,       nullptr, nullptr, &import_class};
const ModuleDescriptor interpret_command_module = {kInterpretHeader, nullptr, nullptr, nullptr,
                                                   nullptr,          nullptr, nullptr, &interpret_class};
