/*
 * Builds requests and reads them back. The constructors go through init, which empties the
 * request, and then add their pointer or cursor. Readers of the typed argument check which kind
 * the variant holds and answer null or zero for a kind they do not serve, and the event readers
 * answer in the same way when there is no event.
 */
#include "document/command/command_request.h"

#include "document/command/input_event.h"
#include "h/command_names.h"
#include "libpsi/cell.h"

namespace {

// Kind names, by kind; null for the kinds scripts have no name for.
constexpr const char* kEventNames[] = {
    "IDLE",          "QUIT",              "MOUSE-BUTTON-1", "MOUSE-BUTTON-2",   "MOUSE-BUTTON-3",
    "KEY-PRESS",     "ACTIVATE",          "UPDATE",         nullptr,            "MENU",
    "TOOLBAR",       "MOUSE-DRAG",        "ADJUST-SELECTION", "RESIZE-WINDOW",  "GRAPHICS-EXPOSE",
    "BLINK-CARET",   "PRIMARY-PASTE",     "APPLICATION-EVENT", "CLOSE-WINDOW",  "MOUSE-DOWN",
    "MOUSE-UP",
};
// Taken from the table's size, so a name added at the end is found without further change. With 21
// entries, kinds 0 to 20 are looked up.
constexpr int32_t kNamedKinds = static_cast<int32_t>(sizeof kEventNames / sizeof kEventNames[0]);

}  // namespace

const char* event_kind_name(int32_t kind, bool from_script) {
  // The range is tested before the table is indexed. Kind 8 has a null entry and falls through to
  // the general names, as a kind of 23 does.
  if (kind >= 0 && kind < kNamedKinds && kEventNames[kind]) return kEventNames[kind];
  return from_script ? "SCRIPT" : "UNKNOWN";
}

CommandRequest::CommandRequest(int16_t number, InputEvent* event) { init(number, event); }

CommandRequest::CommandRequest(int16_t number, void* pointer, InputEvent* event) {
  init(number, event);
  setPointerArg(pointer);
}

CommandRequest::CommandRequest(int16_t number, ArgCursor* cursor, InputEvent* event) {
  init(number, event);
  cursor_ = cursor;
  fromScript_ = true;
}

CommandRequest::CommandRequest(int16_t number, void* pointer, ArgCursor* cursor, InputEvent* event) {
  init(number, event);
  // A null pointer leaves the argument as init set it. The constructor without a cursor stores
  // even a null pointer, and hasArgument is then true.
  if (pointer) setPointerArg(pointer);
  cursor_ = cursor;
  fromScript_ = !pointer && cursor;
}

CommandRequest::~CommandRequest() = default;

void CommandRequest::init(int16_t number, InputEvent* event) {
  number_ = number;
  argument_ = std::monostate{};
  cursor_ = nullptr;
  fromScript_ = false;
  event_ = event;
  eventSymbol_ = nullptr;
  // Has to follow the clearing of argument_ above. A pointer that a constructor sets afterwards
  // replaces this character.
  if (number == kTypingCommand && event) setCharArg(static_cast<char>(event->keyCode()));
}

void CommandRequest::copyFrom(const CommandRequest& other) {
  if (&other == this) return;
  number_ = other.number_;
  event_ = other.event_;
  cursor_ = other.cursor_;
  fromScript_ = other.fromScript_;
  eventSymbol_ = other.eventSymbol_;
  argument_ = other.argument_;  // each kind's value as its setter stores it
}

void* CommandRequest::argPointer() const {
  if (auto* p = std::get_if<void*>(&argument_)) return *p;
  // The cast is there just to fit the return type; the text must not be written through this
  // pointer.
  if (auto* s = std::get_if<const char*>(&argument_)) return const_cast<char*>(*s);
  if (auto* o = std::get_if<ScriptObj*>(&argument_)) return *o;
  return nullptr;
}

const char* CommandRequest::stringArg() const {
  auto* s = std::get_if<const char*>(&argument_);
  return s ? *s : nullptr;
}

int32_t CommandRequest::intArg() const {
  // Going through unsigned char keeps the upper half positive: 0xE9 gives 233, not -23 where char
  // is signed.
  if (auto* c = std::get_if<char>(&argument_)) return static_cast<unsigned char>(*c);
  if (auto* s = std::get_if<int16_t>(&argument_)) return *s;
  if (auto* i = std::get_if<int32_t>(&argument_)) return *i;
  if (auto* b = std::get_if<bool>(&argument_)) return *b ? 1 : 0;
  return 0;
}

const char* CommandRequest::eventName() const {
  // A cell that is not a symbol is passed over, and the event kind supplies the name.
  if (eventSymbol_ && is_symbol(eventSymbol_)) return symbol_name(eventSymbol_);
  return event_kind_name(event_ ? event_->kind() : event_kind::kNoEvent, fromScript_);
}

char CommandRequest::charArg() const {
  // A character argument wins even when it is 0; the event is consulted only when the argument is
  // of another kind or absent.
  if (auto* c = std::get_if<char>(&argument_)) return *c;
  if (event_ && event_->kind() == event_kind::kKeyPress) return static_cast<char>(event_->keyCode());
  return 0;
}

int32_t CommandRequest::eventKind() const { return event_ ? event_->kind() : event_kind::kNoEvent; }
bool CommandRequest::buttonDown() const { return event_ && event_->buttonDown(); }
bool CommandRequest::shiftDown() const { return event_ && event_->shiftDown(); }
bool CommandRequest::controlDown() const { return event_ && event_->controlDown(); }
bool CommandRequest::altDown() const { return event_ && event_->metaDown(); }
bool CommandRequest::commandDown() const { return event_ && event_->commandDown(); }
bool CommandRequest::modifierBit16() const { return event_ && event_->modifierBit16(); }
int16_t CommandRequest::clickCount() const { return event_ ? event_->clickCount() : 0; }
