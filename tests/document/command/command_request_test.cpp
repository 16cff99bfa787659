// Command requests: the constructors' from-script rule, the typed
// argument, the event accessors and names, and copying.
#include "document/command/command_request.h"

#include <gtest/gtest.h>

#include "document/command/input_event.h"

namespace {

// Builds command requests from a number plus an event, a typed pointer or an argument cursor, and
// checks what the accessors then report. The tests call the constructors and setters directly,
// with no dispatcher involved. A request keeps pointing at the event it was given, so a later
// change to the event shows through it. An argument setter replaces both the stored type and the
// value left by the setter before it.
TEST(CommandRequest, ATypingRequestCarriesTheKeyCharacter) {
  InputEvent key(event_kind::kKeyPress);
  key.setKey('q');
  CommandRequest typing(-2, &key);
  EXPECT_EQ(typing.argType(), arg_kind::kChar);
  EXPECT_EQ(typing.charArg(), 'q');
  // Another number takes no character from the event.
  CommandRequest other(5, &key);
  EXPECT_FALSE(other.hasArgument());
  EXPECT_EQ(other.charArg(), 'q');  // a KEY-PRESS event still answers
  // A string argument does not hide the event's character.
  other.setStringArg("text");
  EXPECT_EQ(other.charArg(), 'q');
  InputEvent menu(event_kind::kMenu);
  menu.setKey('z');
  CommandRequest fromMenu(5, &menu);
  // charArg() looks at the event's key only for a key press, so the 'z' set on a menu event is
  // ignored and the answer is 0.
  EXPECT_EQ(fromMenu.charArg(), 0);
}

TEST(CommandRequest, ScriptMarkAndEventNames) {
  int cursorStandIn = 0;
  auto* cursor = reinterpret_cast<ArgCursor*>(&cursorStandIn);  // never read here
  int target = 0;
  struct Case {
    CommandRequest request;
    bool fromScript;
    const char* name;
  } cases[] = {
      {CommandRequest(7), false, "UNKNOWN"},
      {CommandRequest(7, cursor), true, "SCRIPT"},
      {CommandRequest(7, static_cast<ArgCursor*>(nullptr)), true, "SCRIPT"},
      {CommandRequest(7, &target, cursor), false, "UNKNOWN"},
      {CommandRequest(7, static_cast<void*>(nullptr), cursor), true, "SCRIPT"},
  };
  // A cursor marks the request as scripted even when it is null. If a target pointer is passed as
  // well, the mark is set only when that target is null, so the fourth case counts as unscripted
  // although it still has its cursor.
  for (const Case& c : cases) {
    EXPECT_EQ(c.request.fromScript(), c.fromScript);
    EXPECT_EQ(c.request.eventKind(), 23);
    EXPECT_STREQ(c.request.eventName(), c.name);
  }
  EXPECT_EQ(cases[3].request.argType(), arg_kind::kPointer);
  EXPECT_TRUE(cases[3].request.hasArgCursor());

  InputEvent event(event_kind::kToolbar);
  CommandRequest withEvent(7, &event);
  EXPECT_STREQ(withEvent.eventName(), "TOOLBAR");
  event.setKind(8);  // right button up has no name
  EXPECT_STREQ(withEvent.eventName(), "UNKNOWN");
  EXPECT_STREQ(event_kind_name(21, true), "SCRIPT");
  EXPECT_STREQ(event_kind_name(20, false), "MOUSE-UP");
  EXPECT_STREQ(event_kind_name(-1, false), "UNKNOWN");
}

TEST(CommandRequest, EventAccessorsWithAndWithoutAnEvent) {
  CommandRequest none(3);
  EXPECT_FALSE(none.shiftDown() || none.controlDown() || none.altDown() || none.commandDown() ||
               none.buttonDown() || none.modifierBit16());
  EXPECT_EQ(none.clickCount(), 0);
  InputEvent click(event_kind::kMouseButton1);
  click.setPressed(true);
  click.setShift(true);
  click.setMeta(true);
  click.setClickCount(2);
  CommandRequest request(3, &click);
  EXPECT_TRUE(request.buttonDown());
  EXPECT_TRUE(request.shiftDown());
  EXPECT_FALSE(request.controlDown());
  // altDown() answers from the event's meta flag, which was set above.
  EXPECT_TRUE(request.altDown());
  EXPECT_EQ(request.clickCount(), 2);
  EXPECT_EQ(request.eventKind(), event_kind::kMouseButton1);
}

TEST(CommandRequest, SettersAndCopies) {
  CommandRequest r(306);
  char text[] = "abc";
  r.setStringArg(text);
  CommandRequest copy(0);
  copy.copyFrom(r);
  EXPECT_EQ(copy.commandNumber(), 306);
  EXPECT_EQ(copy.stringArg(), text);  // the pointer, not a copy of the text
  r.setShortArg(-7);
  EXPECT_EQ(r.argType(), arg_kind::kShort);
  EXPECT_EQ(r.intArg(), -7);
  r.setBoolArg(true);
  EXPECT_EQ(r.intArg(), 1);
  r.setCharArg('\xE9');
  // The character must widen without its sign: where char is signed, a plain conversion of 0xE9
  // would give -23 instead of 233.
  EXPECT_EQ(r.intArg(), 0xE9);
  r.setIntArg(1 << 20);
  EXPECT_EQ(r.intArg(), 1 << 20);
  EXPECT_EQ(r.argPointer(), nullptr);
  // A 64-bit pointer survives whole.
  auto* high = reinterpret_cast<void*>(uintptr_t{0x7fff12345678});
  // This value needs more than 32 bits, so passing it through an int would lose the upper part.
  r.setPointerArg(high);
  EXPECT_EQ(r.argPointer(), high);
  r.clearArg();
  EXPECT_FALSE(r.hasArgument());
  EXPECT_EQ(r.argType(), arg_kind::kNone);
}

}  // namespace
