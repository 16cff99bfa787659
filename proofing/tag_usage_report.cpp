/*
 * Turns a document's element counts into a plain-text report and writes it to a file as an edit
 * command. Reading the arguments settles the path and opens the file, so a path that cannot be
 * opened ends the command before it runs. Running it formats the whole report in memory, writes it
 * in one call and closes the file. The open file travels from the first step to the second in
 * file_, so doIt needs a readArguments that ended without a failure.
 */
#include "proofing/tag_usage_report.h"

#include <cstring>

#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "gui/dialogs/tag_usage_dialog.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

namespace {

// A type without a name is the rules' own bookkeeping, not an element a
// person can use.
bool is_named(const ElementUsage& usage) { return usage.name && *usage.name; }

// The name cut or padded with blanks to 20 characters.
std::string name_column(const char* name) {
  char buffer[32];
  // The precision cuts the name at 20 characters, so the text and its terminator stay within the
  // 32 bytes whatever the name's length.
  std::snprintf(buffer, sizeof buffer, "%-20.20s", name);
  return buffer;
}

}  // namespace

std::string tag_usage_report(const char* documentPath, const std::vector<ElementUsage>& usage) {
  const char* path = documentPath ? documentPath : "";
  // "/a/b/doc.x" is headed "doc.x"; a path without a slash is used whole.
  const char* slash = std::strrchr(path, '/');
  std::string text = "Tag Usage for document ";
  text += slash ? slash + 1 : path;
  text += "\n\nELEMENT NAME        COUNT   DESCRIPTION\n\n";
  for (const ElementUsage& u : usage)
    if (is_named(u) && u.count > 0) {
      char count[32];
      // Four digits is a minimum width: a count of 12345 pushes its description one column to the
      // right.
      std::snprintf(count, sizeof count, " %4d   ", static_cast<int>(u.count));
      text += name_column(u.name) + count + (u.description ? u.description : "") + "\n";
    }
  text += "ELEMENTS NOT USED:\n\nELEMENT NAME                DESCRIPTION\n\n";
  for (const ElementUsage& u : usage)
    if (is_named(u) && u.count == 0)
      text += name_column(u.name) + "        " + (u.description ? u.description : "") + "\n";
  return text;
}

TagUsageReportCommand::TagUsageReportCommand(int16_t number, DocView* view)
    : EditCommand(number, view), view_(view) {}

void TagUsageReportCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) {
    const char* given = cursor->getString();
    // A failure stays pending and does not leave the function by itself, so it is tested after
    // each read.
    if (failure_pending()) return;
    path_ = given ? given : "";
    EditCommand::readArguments(request);
    if (failure_pending()) return;
  } else if (const char* chosen = request.stringArg()) {
    // The "Save Tag Usage" chooser gives its chosen path.
    path_ = chosen;
  } else if (request.argType() == arg_kind::kPointer && request.argPointer()) {
    // Only the Tag Usage dialog's "Save Usage" issues the command with
    // itself as the argument.
    path_ = static_cast<TagUsageDialog*>(request.argPointer())->outputPath();
  }
  if (path_.empty()) return raise_failure(&cancel_failure());
  // An existing file is emptied here, before the report text is made.
  file_.reset(std::fopen(path_.c_str(), "w+"));
  if (!file_) {
    const std::string line = "The file " + path_ + " could not be opened.";
    const char* lines[] = {"FILE ERROR:", line.c_str(), nullptr};
    show_error_alert(lines);
    raise_failure(&cancel_failure());
  }
}

void TagUsageReportCommand::doIt() {
  Document* document = view_->document();
  const std::string report = tag_usage_report(view_->filePath(), document->elementUsage());
  std::fwrite(report.data(), 1, report.size(), file_.get());
  // Closing through FileCloser flushes the text before the base class finishes the command.
  file_.reset();
  EditCommand::doIt();
}

std::string TagUsageReportCommand::makeMacroString() {
  return format_command_call(commandName(), path_.c_str(), true);
}
