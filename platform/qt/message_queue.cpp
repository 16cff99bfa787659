/*
 * Keeps the queue and the quit request in one function-local static, which the functions here
 * reach through queue(). Nothing locks it, so callers must stay on one thread. New entries go in
 * at the back or the front, and take_queued scans from the front for the first match. The quit
 * request stays outside the list, so the caller decides how it ranks against queued messages.
 */
#include "platform/qt/message_queue.h"

#include <deque>

#include "platform/qt/messages.h"
#include "platform/qt/window_record.h"

namespace win::detail {
namespace {

struct QueueState {
  std::deque<QueuedMessage> messages;
  bool quit = false;
  int quit_code = 0;
};

QueueState& queue() {
  static QueueState state;
  return state;
}

}  // namespace

bool queue_matches(const MSG& msg, HWND filter, UINT min, UINT max) {
  // Both ends are inclusive. With only min set, say 0x0100 and 0, each number is below min or
  // above max, so nothing matches.
  if ((min || max) && (msg.message < min || msg.message > max)) return false;
  if (!filter) return true;
  return msg.hwnd && is_within(msg.hwnd, filter);
}

void enqueue(const QueuedMessage& message) { queue().messages.push_back(message); }

void enqueue_first(const QueuedMessage& message) { queue().messages.push_front(message); }

QueuedMessage* last_move_of(HWND hwnd) {
  auto& list = queue().messages;
  if (list.empty()) return nullptr;
  QueuedMessage& last = list.back();
  // Only the newest entry qualifies, so merging never carries a move past a click queued after it.
  // The pointer leads into the list and dies when that entry is removed.
  return last.input && last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == hwnd ? &last : nullptr;
}

bool take_queued(HWND filter, UINT min, UINT max, bool remove, QueuedMessage* out) {
  auto& list = queue().messages;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (!(it->activated && remove) && !queue_matches(it->msg, filter, min, max)) continue;
    *out = *it;
    if (remove) list.erase(it);
    return true;
  }
  return false;
}

void forget_window_messages(HWND hwnd) {
  std::erase_if(queue().messages, [&](const QueuedMessage& m) { return m.msg.hwnd == hwnd; });
}

bool queue_empty() { return queue().messages.empty(); }

void request_quit(int code) {
  queue().quit = true;
  queue().quit_code = code;
}

bool take_quit(MSG* msg, bool remove) {
  if (!queue().quit) return false;
  *msg = MSG{};
  msg->message = WM_QUIT;
  msg->wParam = static_cast<WPARAM>(queue().quit_code);
  // A look without removal leaves the request standing, so the next one finds it again.
  if (remove) queue().quit = false;
  return true;
}

}  // namespace win::detail
