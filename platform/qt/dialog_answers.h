// Answers for the common dialogs, message boxes and tracked popup menus,
// set by tests so that commands run without a person: each dialog first
// records what it was asked, then takes the next answer set for its kind
// instead of showing itself.  Without an answer it shows and waits.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/win_types.h"

namespace win::test {

enum class Asked { message_box, open_file, save_file, color, printer, popup_menu };

struct Request {
  Asked kind = Asked::message_box;
  std::string title;
  // A message box's text; the three identification texts of a file chooser.
  std::vector<std::string> texts;
  // A file chooser's (label, patterns) pairs.
  std::vector<std::pair<std::string, std::string>> filters;
  // A file chooser's preselected filter (1-based) and default extension.
  int filter_index = 0;
  std::string default_ext;
  std::string folder;
  // A file chooser's proposed name.
  std::string file;
  DWORD flags = 0;
  // A tracked popup menu and its screen point.
  HMENU menu;
  POINT at;
  // The colour chooser's starting colour and custom colours.
  COLORREF color = 0;
  std::vector<COLORREF> custom;
};

// A request of the kind with its flags; the asker fills in the rest.
inline Request make_request(Asked kind, DWORD flags) {
  Request request;
  request.kind = kind;
  request.flags = flags;
  return request;
}

struct FileAnswer {
  std::string path;
  int filter_index = 1;
  // Which of two action buttons was chosen (0 or 1).
  int button = 0;
};

struct ColorAnswer {
  COLORREF color = 0;
  // Custom colours to report back, from the first on (they come back even
  // on cancel); empty leaves them as they were.
  std::vector<COLORREF> custom;
};

// Every request since the last clear_dialog_answers, in order.
const std::vector<Request>& requests();
// Forgets requests and answers not taken.
void clear_dialog_answers();

void answer_message_box(int id);
// None: the user cancelled.
void answer_file_chooser(std::optional<FileAnswer> answer);
void answer_color_chooser(bool ok, ColorAnswer answer);
// None: cancelled; else the printer's name.
void answer_printer_dialog(std::optional<std::string> printer);
// The command id chosen, 0 for none.
void answer_popup_menu(int id);

}  // namespace win::test

namespace win::detail {

// Records a request; a dialog then takes its answer, if one is set.
void record_request(test::Request request);
std::optional<int> take_message_box_answer();
std::optional<std::optional<test::FileAnswer>> take_file_answer();
std::optional<std::pair<bool, test::ColorAnswer>> take_color_answer();
std::optional<std::optional<std::string>> take_printer_answer();
std::optional<int> take_popup_menu_answer();

}  // namespace win::detail
