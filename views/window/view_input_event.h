// The queued requests that travel to a view's drawing window as its
// private application message (1525, the record in the long parameter).
//
// Window messages become input events through input_event_from_message
// (gui/toolkit/message_input_event.h), shared with the shell's frames; the view's own
// filter (view_message_to_event) keeps only the caret-blink timer and
// swaps the application event's data for the queued record.
#pragma once

#include <cstdint>

// A request posted to a view: command number, optional argument and
// optional command context (none: the head of the chain).
struct QueuedViewRequest {
  int16_t command = 0;
  void* argument = nullptr;
  void* context = nullptr;
};
