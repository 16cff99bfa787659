// Composing and reporting failure messages.
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/format_message.h"
#include "libnvlocal/message_lines.h"

namespace {

constexpr const char* kDefaultFormat = "Could not %1$s because %2$s.\n%3$s";

// Program-wide, as the lines of one failure are used before the next
// failure composes its own.
std::vector<std::string> line_texts;
std::vector<const char*> line_pointers;

const char* or_empty(const char* text) { return text ? text : ""; }

void publish(std::vector<std::string> lines) {
  line_texts = std::move(lines);
  line_pointers.clear();
  for (const std::string& line : line_texts) line_pointers.push_back(line.c_str());
  line_pointers.push_back(nullptr);
}

std::string joined_lines() {
  std::string text;
  for (const std::string& line : line_texts) text += line + "\n";
  return text;
}

void run_default_report() {
  if (app_services().run_default_error_handler) app_services().run_default_error_handler();
}

}  // namespace

const char* const* AppFail::messageLines() {
  setMessageFormat(kDefaultFormat);
  std::string action = or_empty(actionText());
  std::string cause = or_empty(causeText());  // may switch the format
  std::string advice = or_empty(adviceText());
  std::string text;
  if (format_message(text, messageFormat(), {action, cause, advice}) < 0)
    publish({"Could not ", action, "because", cause, advice});
  else
    publish(wrap_message_lines(text, kMessageColumns, kMessageLines));
  return line_pointers.data();
}

void AppFail::report(bool show_with_script_handler) {
  if (kind_ == Silent) return;
  // Reporting may run scripts that raise; the failure being reported is
  // put back afterwards, untouched.
  AppFail* pending = detach_pending_failure();
  switch (kind_) {
    case ScriptError:
      run_default_report();
      break;
    case Application: {
      messageLines();
      if (app_services().record_script_error)
        app_services().record_script_error("AppFailKind", "KW", joined_lines().c_str());
      if (show_with_script_handler)
        run_default_report();
      else
        show_error_alert(line_pointers.data());
      break;
    }
    default:
      show_error_alert(messageLines());
      break;
  }
  restore_pending_failure(pending);
}
