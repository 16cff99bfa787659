// Composing and reporting failure messages.
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <new>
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
// failure composes its own.  The array is fixed so that the short-memory
// form needs no allocation.
std::vector<std::string> line_texts;
const char* line_array[AppFail::kMessageLines + 1];

const char* or_empty(const char* text) { return text ? text : ""; }

void publish(std::vector<std::string> lines) {
  line_texts = std::move(lines);
  size_t count = 0;
  for (const std::string& line : line_texts) line_array[count++] = line.c_str();
  line_array[count] = nullptr;
}

// The fixed five-line form, used when memory is short.
void publish_fallback(const char* action, const char* cause, const char* advice) {
  const char* lines[] = {"Could not ", action, "because", cause, advice, nullptr};
  std::copy(std::begin(lines), std::end(lines), line_array);
}

std::string joined_lines() {
  std::string text;
  for (const char* const* line = line_array; *line; ++line) (text += *line) += '\n';
  return text;
}

void run_default_report() {
  if (app_services().run_default_error_handler) app_services().run_default_error_handler();
}

}  // namespace

const char* const* AppFail::messageLines() {
  setMessageFormat(kDefaultFormat);
  const char* action = or_empty(actionText());
  const char* cause = or_empty(causeText());  // may switch the format
  const char* advice = or_empty(adviceText());
  try {
    std::string text;
    if (format_message(text, messageFormat(), {action, cause, advice}) < 0)
      publish_fallback(action, cause, advice);
    else
      publish(wrap_message_lines(text, kMessageColumns, kMessageLines));
  } catch (const std::bad_alloc&) {
    publish_fallback(action, cause, advice);
  }
  return line_array;
}

void AppFail::report(bool show_with_script_handler) {
  if (kind_ == Silent) return;
  int saved_errno = errno;
  // Reporting may run scripts; a failure they raise is dropped, and the
  // failure being reported is put back afterwards, untouched.
  AppFail* pending = detach_pending_failure();
  // No frame is pushed here, so a held failure stays held; an unwind stops
  // here instead of travelling on, and restoring releases what it raised.
  try {
    reportSteps(show_with_script_handler);
  } catch (const CatchFrameUnwind&) {
  } catch (const std::bad_alloc&) {
  }
  restore_pending_failure(pending);
  errno = saved_errno;
}

void AppFail::reportSteps(bool show_with_script_handler) {
  switch (kind_) {
    case ScriptError:
      run_default_report();
      return;
    case Application:
      messageLines();
      recordScriptError();
      if (show_with_script_handler)
        run_default_report();
      else
        show_error_alert(line_array);
      return;
    default:
      show_error_alert(messageLines());
      return;
  }
}

// Short of memory for the joined text, the interpreter error is skipped.
void AppFail::recordScriptError() {
  if (!app_services().record_script_error) return;
  try {
    std::string text = joined_lines();
    app_services().record_script_error("AppFailKind", "KW", text.c_str());
  } catch (const std::bad_alloc&) {
  }
}
