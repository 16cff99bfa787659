/*
 * Asks a two-button question, either through an answer already set for a message box or by running
 * a ButtonChoiceDialog. The request is recorded first in both cases, so it can be examined even
 * when no dialog runs.
 */
#include "app/shell/labelled_question_box.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/toolkit/button_choice_dialog.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_box.h"

namespace {

// Every newline ends a line, so "a\n\nb" gives "a", "" and "b"; an empty text still gives one
// empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

int labelled_question_box(win::HWND owner, const char* text, const char* caption, const char* first,
                          const char* second) {
  win::test::Request request = win::test::make_request(win::test::Asked::message_box,
                                                       win::MB_OKCANCEL | win::MB_TASKMODAL);
  request.title = caption ? caption : "Error";
  request.texts = {text ? text : ""};
  win::detail::record_request(std::move(request));
  // IDOK becomes 1, 0 stays 0 and every other answer, IDCANCEL included, becomes 3.
  if (std::optional<int> answer = win::detail::take_message_box_answer())
    return *answer == win::IDOK ? 1 : *answer == 0 ? 0 : 3;

  ButtonChoiceDialog box(caption ? caption : "Error", lines_of(text ? text : ""),
                         {first && *first ? first : "OK", second && *second ? second : "Cancel"}, 1, 0, owner);
  return box.run() == 0 ? 1 : 3;
}
