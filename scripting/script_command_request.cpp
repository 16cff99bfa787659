/*
 * Makes command requests that scripts can build, inspect and keep. A request can hold data in two
 * places, the typed argument of the base class and a private list of script arguments, and the
 * methods that read data look at the typed one first. All changes to the list go through
 * setScriptArguments, which copies it, builds a new cursor over the copy and points the base
 * request at that cursor. Copying another request ends in the same method, after the event and
 * text have been duplicated.
 */
#include "scripting/script_command_request.h"

#include <memory>
#include <string>

#include "document/command/input_event.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/print.h"
#include "libpsi/psioop.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_class_support.h"

namespace {

// A fresh list holding the elements of `list` (a proper list).
Cell* copy_list(Cell* list) {
  GcBracket bracket;
  protect(list);
  Cell* head = Pnil;
  Cell* tail = Pnil;
  for (Cell* left = list; is_pair(left); left = cdr(left)) {
    // Each new link hangs from the protected head before the next cons can start a collection, so
    // the links need no protection of their own. Only the spine is new; the elements are shared
    // with the source list.
    Cell* link = cons(car(left), Pnil);
    if (tail == Pnil) {
      head = link;
      protect(head);  // the rest hangs from it
    } else {
      set_cdr(tail, link);
    }
    tail = link;
  }
  return head;
}

// The arguments a cursor reads, as a fresh list; the cursor ends rewound.
Cell* list_of_cursor(ArgCursor& cursor) {
  // Works in two passes because cons adds at the front: reading 1 2 3 first gives (3 2 1), and the
  // second loop turns it into (1 2 3). The protections end with the bracket, so the caller has to
  // protect the result before it allocates again.
  GcBracket bracket;
  cursor.rewind();
  Cell* items = Pnil;
  while (!cursor.atEnd()) {
    items = cons(cursor.next(), items);
    protect(items);
  }
  cursor.rewind();
  Cell* reversed = Pnil;
  for (Cell* left = items; is_pair(left); left = cdr(left)) {
    reversed = cons(car(left), reversed);
    protect(reversed);
  }
  return reversed;
}

// The variant's index picks the matching setter, so the value keeps its type on the way over: a
// bool stays a bool and does not become an integer. An index outside the listed kinds leaves the
// target without an argument.
void copy_argument(const CommandRequest::Argument& value, CommandRequest& to) {
  switch (value.index()) {
    case arg_kind::kPointer: return to.setPointerArg(std::get<void*>(value));
    case arg_kind::kChar: return to.setCharArg(std::get<char>(value));
    case arg_kind::kShort: return to.setShortArg(std::get<int16_t>(value));
    case arg_kind::kInt: return to.setIntArg(std::get<int32_t>(value));
    case arg_kind::kBool: return to.setBoolArg(std::get<bool>(value));
    case arg_kind::kString: return to.setStringArg(std::get<const char*>(value));
    case arg_kind::kObject: return to.setObjectArg(std::get<ScriptObj*>(value));
    default: return to.clearArg();
  }
}

// The base request keeps a cursor only through its constructors and
// copyFrom: point it at another one through a carrier request.
void point_cursor(CommandRequest& request, ArgCursor* cursor) {
  if (!cursor) return request.clearArgCursor();
  // The base copy below takes the request's state from the carrier, so the carrier is first given
  // the present number, event, from-script mark, event symbol and typed argument. State added to
  // the base request would have to be carried over here too.
  CommandRequest carrier(request.commandNumber(), cursor, request.event());
  carrier.setFromScript(request.fromScript());
  carrier.setEventSymbol(request.eventSymbol());
  copy_argument(request.argValue(), carrier);
  // The qualified call is essential. A plain copyFrom would dispatch to
  // ScriptCommandRequest::copyFrom, which calls setScriptArguments, which comes back here without
  // end.
  request.CommandRequest::copyFrom(carrier);
}

}  // namespace

ScriptCommandRequest::ScriptCommandRequest(int16_t number, const char* name, Cell* arguments)
    : CommandRequest(number), arguments_(Pnil) {
  setFromScript(true);
  setScriptArguments(name, arguments);
}

ScriptCommandRequest::ScriptCommandRequest(const CommandRequest& other) : arguments_(Pnil) { copyFrom(other); }

ScriptCommandRequest::~ScriptCommandRequest() {
  // The cursor is held by a raw pointer that this class owns; it is deleted here and in
  // setScriptArguments.
  delete ownCursor_;
  script_class::destroy_twin(*this);
}

// The argument list and the event symbol are cells that only this native object may refer to, so a
// new member holding a cell must be marked here as well.
void ScriptCommandRequest::markMe() {
  mark(arguments_);
  if (Cell* symbol = eventSymbol()) mark(symbol);
  ScriptObj::markMe();
}

const char* ScriptCommandRequest::describe() {
  return symbol_name(command_symbol_table().symbolOf(commandNumber()));
}

void ScriptCommandRequest::copyFrom(const CommandRequest& other) {
  // Without this test a request copied onto itself would rebuild its event and text from the very
  // storage it is replacing.
  if (&other == this) return;
  CommandRequest::copyFrom(other);
  // What the original points to lives only as long as its dispatch; a
  // script may keep this copy longer, so the copy owns its event and text.
  if (other.event()) {
    ownEvent_ = std::make_unique<InputEvent>(*other.event());
    setEvent(ownEvent_.get());
  }
  if (const char* text = other.stringArg()) {
    ownText_ = text;
    setStringArg(ownText_.c_str());
  }
  // After the base copy this request still carries the other one's cursor, so each path from here
  // on ends in setScriptArguments, which replaces it. A script request hands over its list
  // directly; a plain request has only a cursor, and its arguments must be read out first.
  if (const auto* script = dynamic_cast<const ScriptCommandRequest*>(&other)) {
    setScriptArguments(script->cursorName_.c_str(), script->arguments_);
    return;
  }
  ArgCursor* cursor = other.argCursor();
  if (!cursor) return setScriptArguments("", Pnil);
  GcBracket bracket;
  Cell* items = list_of_cursor(*cursor);
  protect(items);
  setScriptArguments(cursor->primitiveName() ? cursor->primitiveName() : "", items);
}

void ScriptCommandRequest::setScriptArguments(const char* name, Cell* arguments) {
  // The new list is copied before anything old is dropped, so a failing allocation leaves the
  // request as it was, and the list passed in may even be the present one.
  GcBracket bracket;
  protect(arguments);
  Cell* copy = copy_list(arguments);
  // From this delete until point_cursor has run, the base request still holds the old cursor's
  // address, so nothing in between may read through it.
  delete ownCursor_;
  ownCursor_ = nullptr;
  arguments_ = copy;
  cursorName_ = name ? name : "";
  // The name is kept in a member so that the text given to the cursor outlives this call. An empty
  // list gets no cursor, and point_cursor then clears the one in the base.
  if (copy != Pnil) ownCursor_ = new ArgCursor(cursorName_.c_str(), arguments_);
  point_cursor(*this, ownCursor_);
}

// ---- the class `command-request` ----

namespace {

constexpr int kFlags = 2;  // every entry of the class

ScriptCommandRequest& request_of(void* object) { return *static_cast<ScriptCommandRequest*>(object); }

Cell* construct(void* instance, Cell* args) {
  // Two argument forms are accepted. With a symbol first, (cut 1 2) takes number and name from the
  // symbol and leaves (1 2) as arguments; with a number first, (12 "cut" 1 2) names both itself
  // and leaves the same (1 2).
  ArgCursor cursor("command-request:constructor", args);
  int16_t number = 0;
  std::string name;
  Cell* rest = args;
  if (cursor.peekIsSymbol()) {
    Cell* symbol = cursor.getSymbol();
    number = command_symbol_table().numberOf(symbol);
    name = symbol_name(symbol);
    rest = cdr(args);
  } else {
    number = static_cast<int16_t>(cursor.getInt());
    const char* text = cursor.getString();
    if (failure_pending() || !text) return BAD;
    name = text;
    rest = cddr(args);
  }
  if (failure_pending()) return BAD;
  ScriptCommandRequest* request = nullptr;
  bool failed = false;
  catch_frame([&] { request = new ScriptCommandRequest(number, name.c_str(), rest); },
              [&] {
                failed = true;
                set_pending_failure(nullptr);
              });
  if (failed) {
    delete request;
    return BAD;
  }
  request->setMe(static_cast<Cell*>(instance));
  return reinterpret_cast<Cell*>(request);
}

// The typed argument as a script value; null when it has none a script
// can see.
Cell* typed_argument(ScriptCommandRequest& request, bool instances_only) {
  switch (request.argType()) {
    // Going through unsigned char keeps codes above 127 positive: where char is signed, the byte
    // 0xE9 would otherwise arrive as -23 and not 233.
    case arg_kind::kChar: return make_char(static_cast<unsigned char>(request.charArg()));
    case arg_kind::kShort:
    case arg_kind::kInt: return make_fixnum(request.intArg());
    case arg_kind::kBool: return script_class::boolean(request.intArg() != 0);
    case arg_kind::kString: return make_cstring(request.stringArg());
    case arg_kind::kObject: {
      auto* object = static_cast<ScriptObj*>(request.argPointer());
      Cell* twin = object ? object->getMe() : nullptr;
      if (twin && is_instance(twin)) return twin;
      // An object without a usable twin is treated in two ways: get-data receives null and moves
      // on to its next source, while the list form receives #f and answers (#f).
      return instances_only ? nullptr : Pfalse;
    }
    // Raw pointers end up here with the requests that have no typed argument, since a script has
    // no form for them.
    default: break;
  }
  // A key press without a typed argument carries its key's character.
  if (request.eventKind() == event_kind::kKeyPress && request.charArg())
    return make_char(static_cast<unsigned char>(request.charArg()));
  return nullptr;
}

Cell* m_get_command_symbol(void* object, Cell*) {
  return command_symbol_table().symbolOf(request_of(object).commandNumber());
}

Cell* m_set_event_symbol(void* object, Cell* args) {
  ArgCursor cursor("command-request:set-event-symbol", args);
  Cell* symbol = cursor.getSymbol();
  if (failure_pending()) return BAD;
  request_of(object).setEventSymbol(symbol);
  return Punspec;
}

Cell* m_get_event_symbol(void* object, Cell*) {
  ScriptCommandRequest& request = request_of(object);
  if (Cell* symbol = request.eventSymbol()) return symbol;
  return intern(request.eventName());
}

Cell* m_has_data(void* object, Cell*) {
  ScriptCommandRequest& request = request_of(object);
  return script_class::boolean(request.hasArgument() || request.scriptArguments() != Pnil);
}

Cell* m_get_data(void* object, Cell* args) {
  ScriptCommandRequest& request = request_of(object);
  // The sources are tried in order: the typed argument, the first script argument, and last the
  // default value that the script passed in.
  if (Cell* value = typed_argument(request, true)) return value;
  if (request.scriptArguments() != Pnil) return car(request.scriptArguments());
  return car(args);
}

Cell* data_list(ScriptCommandRequest& request) {
  if (Cell* value = typed_argument(request, false)) return list1(value);
  // The script receives a copy, so changing the links of the answered list does not change the
  // request.
  return copy_list(request.scriptArguments());
}

Cell* m_get_data_as_list(void* object, Cell*) { return data_list(request_of(object)); }

Cell* m_make_macro_string(void* object, Cell*) {
  ScriptCommandRequest& request = request_of(object);
  GcBracket bracket;
  Cell* data = data_list(request);
  protect(data);
  // Consing the symbol onto the data gives the form to be written, so a command `insert` with the
  // character a becomes (insert #\a). A failure while it is written is cleared, and the answer is
  // then an empty string.
  Cell* form = cons(command_symbol_table().symbolOf(request.commandNumber()), data);
  protect(form);
  std::string text;
  bool failed = false;
  catch_frame([&] { text = cell_to_std_string(form, PrintMode::Write); },
              [&] {
                failed = true;
                set_pending_failure(nullptr);
              });
  return make_cstring(failed ? "" : text.c_str());
}

Cell* m_set_data(void* object, Cell* args) {
  ScriptCommandRequest& request = request_of(object);
  Cell* value = car(args);
  if (is(value, CellType::Char)) {
    request.setCharArg(static_cast<char>(char_code(value)));
  } else if (is_fixnum(value)) {
    request.setIntArg(fixnum_value(value));
  } else if (value == Ptrue || value == Pfalse) {
    request.setBoolArg(value == Ptrue);
  } else {
    // Values without a typed form, such as strings and lists, are wrapped in a list of one
    // element. Even the empty list is wrapped, as (()), and therefore still counts as data in
    // has-data?.
    GcBracket bracket;
    Cell* list = list1(value);
    protect(list);
    request.setScriptArguments("command-request", list);
  }
  return Punspec;
}

Cell* m_get_click_count(void* object, Cell*) { return make_fixnum(request_of(object).clickCount()); }
Cell* m_shift_down(void* object, Cell*) { return script_class::boolean(request_of(object).shiftDown()); }
Cell* m_control_down(void* object, Cell*) { return script_class::boolean(request_of(object).controlDown()); }
// What scripts call meta is the alt key of the event.
Cell* m_meta_down(void* object, Cell*) { return script_class::boolean(request_of(object).altDown()); }
Cell* m_command_down(void* object, Cell*) { return script_class::boolean(request_of(object).commandDown()); }

// The written form of (command symbol . script arguments) without its
// outer parentheses, cut to 254 characters.
const char* describe_request(void* object) {
  // The answer points into one static buffer, so it is good only until the next call.
  static char buffer[256];
  ScriptCommandRequest& request = request_of(object);
  GcBracket bracket;
  Cell* form = cons(command_symbol_table().symbolOf(request.commandNumber()), request.scriptArguments());
  protect(form);
  std::string text = cell_to_std_string(form, PrintMode::Write);
  // Takes off the first and last character: "(cut 1 2)" has 9 characters, and the 7 from index 1
  // on are "cut 1 2". After the cut to 254 the terminator always fits in the buffer.
  if (text.size() >= 2) text = text.substr(1, text.size() - 2);
  if (text.size() > 254) text.resize(254);
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
  return buffer;
}

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"get-command-symbol", 0, kFlags, m_get_command_symbol, nullptr},
    {"set-event-symbol", 1, kFlags, m_set_event_symbol, nullptr},
    {"get-event-symbol", 0, kFlags, m_get_event_symbol, nullptr},
    {"has-data?", 0, kFlags, m_has_data, nullptr},
    {"get-data", 1, kFlags, m_get_data, nullptr},
    {"get-data-as-list", 0, kFlags, m_get_data_as_list, nullptr},
    {"make-macro-string", 0, kFlags, m_make_macro_string, nullptr},
    {"set-data", 1, kFlags, m_set_data, nullptr},
    {"get-click-count", 0, kFlags, m_get_click_count, nullptr},
    {"shift-down?", 0, kFlags, m_shift_down, nullptr},
    {"control-down?", 0, kFlags, m_control_down, nullptr},
    {"meta-down?", 0, kFlags, m_meta_down, nullptr},
    {"command-down?", 0, kFlags, m_command_down, nullptr},
};

NativeClassTable request_class = {"command-request",
                                  {"command-request:constructor", -1, kFlags, construct, nullptr},
                                  script_class::destroy_when_collected<ScriptCommandRequest>,
                                  script_class::mark_native<ScriptCommandRequest>,
                                  describe_request,
                                  nullptr,
                                  static_cast<int>(sizeof methods / sizeof methods[0]),
                                  methods,
                                  nullptr};

const char* const kHeader[] = {"SLCmdArgs", "1.21", "1.3", nullptr};

}  // namespace

const ModuleDescriptor command_request_module = {kHeader, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr, nullptr, &request_class};
