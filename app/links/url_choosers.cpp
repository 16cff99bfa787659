/*
 * Lets the user pick a file and answers it as a URL for the active HTML page. Both public
 * functions go through chosen_url, which checks the page, runs the chooser it is handed and
 * converts the result; they differ in the chooser and in the buffer that holds the answer.
 */
#include "app/links/url_choosers.h"

#include <optional>
#include <string>

#include "app/links/file_choosers.h"
#include "app/shell/app_state.h"
#include "document/model/document.h"
#include "libnvlocal/url.h"
#include "views/html/html_view.h"

namespace {

// The active HTML window's path when it may take a chosen file's URL.
bool active_page(std::optional<std::string>& path) {
  // The cast gives null when the active window is of another kind, so one test covers that and a
  // missing window.
  auto* view = dynamic_cast<HtmlView*>(active_document());
  if (!view || !view->document() || !view->document()->rules()) return false;
  const char* own = view->filePath();
  if (own && *own) path = own;
  return true;
}

template <class Choose>
const char* chosen_url(std::string& answer, Choose choose, win::HWND owner) {
  answer.clear();
  std::optional<std::string> path;
  // Tested before the chooser opens, so no dialog appears in batch mode or without a suitable
  // page.
  if (batch_mode() || !active_page(path)) return nullptr;
  std::optional<std::string> file = choose(owner);
  if (!file) return nullptr;
  // A page without a file path passes no base for the conversion.
  answer = url_relative_to_document(*file, path ? std::optional<std::string_view>(*path) : std::nullopt);
  return answer.c_str();
}

}  // namespace

const char* choose_image_url(const char*, win::HWND owner) {
  // Separate from the buffer of choose_file_url, so a call to one chooser leaves the other's
  // answer intact.
  static std::string answer;
  return chosen_url(answer, [](win::HWND o) { return choose_image_file(o); }, owner);
}

const char* choose_file_url(const char*, win::HWND owner) {
  static std::string answer;
  return chosen_url(answer, [](win::HWND o) { return choose_file_for_url(o); }, owner);
}
