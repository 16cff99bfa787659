/*
 * Holds one process-wide record of dialog requests and a separate first-in, first-out queue of
 * answers for each kind of dialog. The test functions fill the queues and the detail functions
 * drain them, so order matters within a kind but not between kinds.
 */
#include "platform/qt/dialog_answers.h"

#include <deque>

namespace win {
namespace {

struct Answers {
  std::vector<test::Request> requests;
  std::deque<int> message_boxes;
  std::deque<std::optional<test::FileAnswer>> files;
  std::deque<std::pair<bool, test::ColorAnswer>> colors;
  std::deque<std::optional<std::string>> printers;
  std::deque<int> popup_menus;
};

Answers& answers() {
  static Answers a;
  return a;
}

template <class T>
std::optional<T> take(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  // Moved out before pop_front destroys the element. Building in place keeps the outer optional
  // filled even when T is itself an empty optional.
  std::optional<T> front(std::in_place, std::move(queue.front()));
  queue.pop_front();
  return front;
}

}  // namespace

namespace test {

// This is the live list: a later record_request may reallocate it, so don't keep references to its
// elements.
const std::vector<Request>& requests() { return answers().requests; }
void clear_dialog_answers() { answers() = Answers(); }
void answer_message_box(int id) { answers().message_boxes.push_back(id); }
void answer_file_chooser(std::optional<FileAnswer> answer) { answers().files.push_back(std::move(answer)); }
void answer_color_chooser(bool ok, ColorAnswer answer) { answers().colors.emplace_back(ok, std::move(answer)); }
void answer_printer_dialog(std::optional<std::string> printer) { answers().printers.push_back(std::move(printer)); }
void answer_popup_menu(int id) { answers().popup_menus.push_back(id); }

}  // namespace test

namespace detail {

void record_request(test::Request request) { answers().requests.push_back(std::move(request)); }
std::optional<int> take_message_box_answer() { return take(answers().message_boxes); }
// Two levels: outer empty means nothing was queued, while a queued std::nullopt comes back as a
// filled outer with an empty inner.
std::optional<std::optional<test::FileAnswer>> take_file_answer() { return take(answers().files); }
std::optional<std::pair<bool, test::ColorAnswer>> take_color_answer() { return take(answers().colors); }
std::optional<std::optional<std::string>> take_printer_answer() { return take(answers().printers); }
std::optional<int> take_popup_menu_answer() { return take(answers().popup_menus); }

}  // namespace detail
}  // namespace win
