/*
 * Turns script texts into one wrapped error alert.
 */
#include "scripting/wrapped_error.h"

#include "app/shell/alerts.h"

void show_wrapped_error(const std::vector<std::string>& texts) {
  std::vector<const char*> lines;
  // These pointers borrow from `texts`, which must stay unchanged until the message is built.
  for (const std::string& text : texts) lines.push_back(text.c_str());
  alert_error(message_lines_copy(static_cast<int>(lines.size()), lines.data()));
}
