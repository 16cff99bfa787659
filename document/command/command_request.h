// CommandRequest: the one form in which anything asks the editor to do
// something: a command number, at most one typed argument, optionally the
// argument cursor of the script that issued it, and optionally the input
// event that caused it.
//
// The typed argument is a variant whose index is the argument kind: 0
// none, 1 pointer (to a count, a location, a text or an object, as the
// command expects), 2 character, 3 16-bit integer, 4 32-bit integer, 5
// boolean, 6 string, 7 script object.  Pointers keep their full width.
//
// The request owns nothing: the event, the cursor, the strings and the
// objects it points to belong to the caller, who keeps them alive until
// dispatch_command returns.
#pragma once

#include <cstdint>
#include <variant>

#include "h/input_event_kinds.h"
#include "libnvlocal/script_obj.h"

class ArgCursor;
class InputEvent;

namespace arg_kind {
constexpr int kNone = 0;
constexpr int kPointer = 1;
constexpr int kChar = 2;
constexpr int kShort = 3;
constexpr int kInt = 4;
constexpr int kBool = 5;
constexpr int kString = 6;
constexpr int kObject = 7;
}  // namespace arg_kind

// The name scripts read for an event kind: the table's name, else
// "SCRIPT" for a request from a script and "UNKNOWN" otherwise.
const char* event_kind_name(int32_t kind, bool from_script);

class CommandRequest : public ObjectBase {
 public:
  using Argument = std::variant<std::monostate, void*, char, int16_t, int32_t, bool, const char*, ScriptObj*>;

  explicit CommandRequest(int16_t number = 0, InputEvent* event = nullptr);
  CommandRequest(int16_t number, void* pointer, InputEvent* event = nullptr);
  // Marked as coming from a script, whether or not a cursor is given.
  CommandRequest(int16_t number, ArgCursor* cursor, InputEvent* event = nullptr);
  // Marked as coming from a script only when a cursor is given without a
  // pointer.
  CommandRequest(int16_t number, void* pointer, ArgCursor* cursor, InputEvent* event = nullptr);
  CommandRequest(const CommandRequest& other) : ObjectBase(other) { copyFrom(other); }
  CommandRequest& operator=(const CommandRequest& other) {
    copyFrom(other);
    return *this;
  }
  ~CommandRequest() override;
  ObjectBase* clone() override { return new CommandRequest(*this); }

  // Copies number, event, cursor, from-script flag and event symbol; the
  // typed argument goes through the setter of its kind (a string argument
  // copies the pointer, not the text).
  virtual void copyFrom(const CommandRequest& other);

  // Empties the request; a typing request (-2) with an event takes the
  // event's key character as its character argument.
  void init(int16_t number, InputEvent* event);

  void clearArg() { argument_ = std::monostate{}; }
  void setPointerArg(void* value) { argument_ = value; }
  void setCharArg(char value) { argument_ = value; }
  void setShortArg(int16_t value) { argument_ = value; }
  void setIntArg(int32_t value) { argument_ = value; }
  void setBoolArg(bool value) { argument_ = value; }
  void setStringArg(const char* value) { argument_ = value; }
  void setObjectArg(ScriptObj* value) { argument_ = value; }

  int16_t commandNumber() const { return number_; }
  void setCommandNumber(int16_t number) { number_ = number; }
  ArgCursor* argCursor() const { return cursor_; }
  bool hasArgCursor() const { return cursor_ != nullptr; }
  void clearArgCursor() { cursor_ = nullptr; }
  bool fromScript() const { return fromScript_; }
  void setFromScript(bool on) { fromScript_ = on; }
  bool hasArgument() const { return argument_.index() != arg_kind::kNone; }
  int argType() const { return static_cast<int>(argument_.index()); }
  const Argument& argValue() const { return argument_; }
  // The pointer of a pointer, string or object argument; null otherwise.
  void* argPointer() const;
  // The string argument (kind 6); null otherwise.
  const char* stringArg() const;
  // The integer of a character, short, int or boolean argument; 0
  // otherwise.
  int32_t intArg() const;

  InputEvent* event() const { return event_; }
  void setEvent(InputEvent* event) { event_ = event; }
  Cell* eventSymbol() const { return eventSymbol_; }
  void setEventSymbol(Cell* symbol) { eventSymbol_ = symbol; }
  // The event symbol's name when one was set, else the event kind's name.
  const char* eventName() const;

  // The character argument; without one, the key character of a KEY-PRESS
  // event; otherwise 0.
  char charArg() const;
  // The event's kind, 23 without an event.
  int32_t eventKind() const;
  bool buttonDown() const;
  bool shiftDown() const;
  bool controlDown() const;
  bool altDown() const;
  bool commandDown() const;
  bool modifierBit16() const;
  int16_t clickCount() const;

 private:
  int16_t number_ = 0;
  Argument argument_;
  ArgCursor* cursor_ = nullptr;
  bool fromScript_ = false;
  InputEvent* event_ = nullptr;
  Cell* eventSymbol_ = nullptr;
};
