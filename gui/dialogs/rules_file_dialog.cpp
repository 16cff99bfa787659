/*
 * Gives an import that found no rules a second try: canClose loads the named rules file and
 * afterCommand issues the import again. The two share rules_, which canClose sets on a successful
 * load and afterCommand tests before it acts. The file name is kept apart from the dialog in one
 * static string, where the import command can read it without knowing the dialog.
 */
#include "gui/dialogs/rules_file_dialog.h"

#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/entry_item_factory.h"
#include "gui/toolkit/item_factory.h"
#include "gui/toolkit/run_command.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/rules_registry.h"

namespace {

std::string& next_import_rules() {
  static std::string name;
  return name;
}

}  // namespace

const std::string& import_rules_file_name() { return next_import_rules(); }

void set_import_rules_file_name(const char* name) { next_import_rules() = name ? name : ""; }

RulesFileDialog::RulesFileDialog(win::HWND owner) : DialogBase("Rules File", owner, nullptr, nullptr, dlg::kRulesFile, false) {
  LabelItem* message = new_label(this, kMessageId, "");
  LabelItem* prompt = new_label(this, kPromptId, "Give a rules file name and try import again:", message, nullptr);
  EditTextItem* field = new_edit_text(this, kFieldId, "Rules file:", 40, prompt, nullptr);
  DialogItem* buttons[] = {create_button(this, kImportId, "Import", 0), add_cancel_button(nullptr, this)};
  layoutButtons(buttons, 2, field, nullptr, false);
  setDefaultButton(kImportId);
}

const char* RulesFileDialog::rulesFileName() {
  const char* text = getItemText(kFieldId);
  return text ? text : "";
}

bool RulesFileDialog::canClose(int32_t id, int32_t, int32_t) {
  if (id != kImportId) return true;
  // Cleared first, so that rules from an earlier press cannot make a failed or empty attempt look
  // loaded to afterCommand.
  rules_ = nullptr;
  const std::string name = rulesFileName();
  // An empty name passes without a load; rules_ stays null, so afterCommand issues no import.
  if (name.empty()) return true;
  set_import_rules_file_name(name.c_str());
  // A failure raised by the load is reported and then cleared in the handler, so control reaches
  // the test of rules_ below with it still null.
  catch_frame([&] { rules_ = rules_registry().rulesFromFile(name.c_str(), false); },
              [] {
                if (AppFail* failure = current_failure()) failure->report(false);
                set_pending_failure(nullptr);
              });
  if (rules_) return true;
  setTitle("This file cannot be open as a rules file.");
  set_import_rules_file_name(nullptr);
  return false;
}

void RulesFileDialog::afterCommand(int32_t id, int32_t, int32_t) {
  if (id != kImportId || !rules_) return;
  CommandRequest request(cmd::kImport);
  request.setPointerArg(dialog_registry().createDialog(dlg::kImport));
  dispatch_command(dispatcher_context(), request);
}
