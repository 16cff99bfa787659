// What install_proofing fills: the find dialogs' registry factories, the
// document window's find slot, the editing commands' reads and reports
// through dialog 7, and the program's copy of the find options.
#include "h/dialog_numbers.h"
#include "proofing/install_proofing.h"

#include <gtest/gtest.h>

#include "app/settings/app_settings.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "commands/core/editing_services.h"
#include "commands/core/window_hooks.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/dialogs/find_replace_dialog.h"
#include "proofing/find_dialog_request.h"

namespace {

TEST(InstallProofing, FillsTheSlotsTheLowerLayersLeft) {
  install_proofing();
  for (int number : {7, 44, 68}) EXPECT_TRUE(registry_can_make_dialog(number)) << number;
  EXPECT_EQ(dispatcher_slots().find, &find_dialog_request);
  EXPECT_EQ(doc_view_command_service(137), CommandService::Serves);
  ASSERT_NE(editing_services().replacementText, nullptr);
  EXPECT_EQ(editing_services().replacementText(ReplacementSource::Find), nullptr) << "no dialog 7 yet";
  EXPECT_EQ(editing_services().replacementText(ReplacementSource::Spelling), nullptr);
  EXPECT_NE(window_hooks().reportReplacementNotAllowed, nullptr);

  // The dialog's boxes start from the program's copy and a click's change
  // reaches it.
  app_settings().find_wrap = false;
  app_settings().find_whole_words = true;
  FindReplaceDialog* dialog = find_replace_dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isWrap());
  EXPECT_TRUE(dialog->isWholeWords());
  find_option_store().changed(FindOption::Wrap, true);
  EXPECT_TRUE(app_settings().find_wrap);
  dialog->setReplaceText("new");
  EXPECT_STREQ(editing_services().replacementText(ReplacementSource::Find), "new");
  dialog_registry().destroyDialog(dlg::kElementList, true);
  reset_app_settings();
}

}  // namespace
