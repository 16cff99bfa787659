// The program's message queue: posted messages and input messages in one
// first-in, first-out list, and the quit request.
//
// An input message carries the key states right after its input and, for
// a key press, the code page 1252 character it typed (if any); both take
// effect when the message is taken out (get_key_state answers from the
// states of the last input message taken out).
//
// A desktop's activation stands in the queue in its place among the input,
// so that the keys typed before it go to the window active then.
//
// Matching: a window filter takes messages of that window and of windows
// within it; thread messages (no window) only come without a filter; a
// message range of 0, 0 takes every message.  Messages of a destroyed
// window are dropped with it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/qt/win_types.h"

namespace win::detail {

using KeyStates = std::array<uint8_t, 256>;

struct QueuedMessage {
  MSG msg;
  bool input = false;
  KeyStates keys{};
  int typed = -1;  // key press: the character typed, -1 for none
  // No message: the desktop made msg.hwnd the active window here, among
  // the input. Taken by any loop that takes a message queued after it.
  bool activated = false;
};

void enqueue(const QueuedMessage& message);
// Puts a message first in the queue (characters of a translated key).
void enqueue_first(const QueuedMessage& message);
// The last message in the queue, when it is a mouse move of that window
// (for merging a new move into it).
QueuedMessage* last_move_of(HWND hwnd);
bool take_queued(HWND filter, UINT min, UINT max, bool remove, QueuedMessage* out);
bool queue_matches(const MSG& msg, HWND filter, UINT min, UINT max);
void forget_window_messages(HWND hwnd);
bool queue_empty();

void request_quit(int code);
bool take_quit(MSG* msg, bool remove);

}  // namespace win::detail
