/*
 * Maps the three report command numbers to newly allocated command objects and holds the command
 * that shows a report dialog. The dialog is fetched while the arguments are read and shown only
 * when the command is carried out, so doIt depends on a readArguments that succeeded. A number
 * outside the three marks the call as refused and yields null.
 */
#include "proofing/report_commands.h"

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_request.h"
#include "document/command/edit_command.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "proofing/tag_usage_report.h"
#include "views/docwindow/doc_view.h"

namespace {

// statistics and readability: the dialog shown with a fresh count; the
// macro form "(name)".
class ShowReportDialogCommand : public EditCommand {
 public:
  ShowReportDialogCommand(int16_t number, DocView* view, int dialog)
      : EditCommand(number, view), dialogNumber_(dialog) {}

  // The base reads first, and a failure it leaves pending ends the method before a dialog is asked
  // for. A registry that gives no dialog becomes a cancel here, which is why doIt uses dialog_
  // without a null test.
  void readArguments(CommandRequest& request) override {
    EditCommand::readArguments(request);
    if (failure_pending()) return;
    dialog_ = dialog_registry().createDialog(dialogNumber_);
    if (!dialog_) raise_failure(&cancel_failure());
  }

  void doIt() override {
    // A shown dialog refreshes as it comes forward; a new one fills
    // itself as its window is made.
    dialog_->show(true);
    EditCommand::doIt();
  }

 private:
  int dialogNumber_;
  DialogBase* dialog_ = nullptr;
};

}  // namespace

bool report_command_serves(int number) {
  return number == cmd::kStatistics || number == cmd::kReadability || number == cmd::kTagUsage;
}

EditCommand* report_command_for_request(DispatchCall& call) {
  const int16_t number = call.request.commandNumber();
  switch (number) {
    case cmd::kStatistics: return new ShowReportDialogCommand(number, &call.view, dlg::kDocumentStatistics);
    case cmd::kReadability: return new ShowReportDialogCommand(number, &call.view, dlg::kReadability);
    case cmd::kTagUsage: return new TagUsageReportCommand(number, &call.view);
    default:
      call.refused = true;
      return nullptr;
  }
}
