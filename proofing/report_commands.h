// The report commands of the proofing slot: statistics (73) and
// readability (319), which show the Document Statistics and Readability
// dialogs with a fresh count, and tag-usage (419), which writes the tag
// usage report (tag_usage_report.h).
//
// statistics and readability keep no undo state and take no arguments
// (given script arguments they report MOREARGS); a request without any
// argument never reaches them, since the dispatcher opens their dialog
// itself.  Each dialog's "Update" issues its command with the dialog as the
// argument, so a click recounts.
#pragma once

struct DispatchCall;
class EditCommand;

// The command of one of the three numbers; refuses every other number.
EditCommand* report_command_for_request(DispatchCall& call);
bool report_command_serves(int number);
