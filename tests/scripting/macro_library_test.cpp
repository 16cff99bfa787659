// The application library's macro procedures in the started program: the
// file a new macro is written to, reading it back into the dialogs and the
// key table, and the macro run by its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include "app/shell/app_state.h"

#include "app/windows/key_map.h"
#include "app/macros/macro_recording.h"
#include "gui/toolkit/dialog_base.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libpsi/cell.h"
#include "application_starter.h"
#include "app_test_support.h"
#include "qv_test_paths.h"
#include "scripting/macro_dialogs.h"
#include "scripting_fixture.h"

namespace {

namespace fs = std::filesystem;
using scripting_test::run;

constexpr int kF7 = 0x76;

std::string saved_page(const fs::path& file) {
  std::string text = app_test::read_file(file);
  size_t body = text.find("<BODY>");
  return body == std::string::npos ? text : text.substr(body);
}

TEST(MacroLibrary, WrittenReadBackAndRun) {
  scripting_test::start();
  fs::path folder = app_test::started_application()->folder;
  ASSERT_NE(active_document(), nullptr);
  std::string file = (folder / "written.mac").string();
  ASSERT_NE(run("(set! *macros* '())\n"
                "(set! *unnamed-macro* '((paste-string \"ab\") (paste-string \"cd\")))\n"
                "(insert-new-macro \"say \\\"hi\\\"\" \"Ctrl+F7\")\n"
                "(write-macro-file \"" + file + "\")\n"),
            BAD);
  EXPECT_EQ(app_test::read_file(file),
            app_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/scripting/runs/quoted_name.mac"));
  EXPECT_FALSE(fs::exists(file + ".new"));

  // Read into an empty program state: the lists and the key come back.
  ASSERT_NE(run("(set! *macros* '())\n(show-macros)\n(read-macro-file \"" + file + "\")\n"), BAD);
  for (int number : {dlg::kMacroRun, dlg::kEditMacro, dlg::kNewMacro}) {
    SCOPED_TRACE(number);
    DialogBase* dialog = dialog_registry().dialogAt(number);
    ASSERT_NE(dialog, nullptr);
    int list = number == dlg::kMacroRun ? MacroRunDialog::kListId : MacroDialog::kListId;
    ASSERT_EQ(dialog->listRowCount(list), 1);
    EXPECT_STREQ(dialog->listCellText(list, 0, 0), "say \"hi\"");
    EXPECT_STREQ(dialog->listCellText(list, 0, 1), "Ctrl+F7");
  }
  ASSERT_NE(macro_key_map(), nullptr);
  EXPECT_EQ(macro_key_map()->lookup(kF7, false, false, true, false), cmd::kRunKeyedMacro);
  EXPECT_EQ(macro_key_map()->lookup(kF7, false, false, false, false), 0);

  // Run by its name: its commands replay on the page.
  fs::path ran = folder / "ran.htm";
  ASSERT_NE(run("(define answer (do-command 'run-macro \"say \\\"hi\\\"\"))\n"
                "(do-command 'save-as \"" + ran.string() + "\")\n"),
            BAD);
  EXPECT_EQ(scripting_test::written(scripting_test::value_of("answer")), "#t");
  EXPECT_NE(saved_page(ran).find("ab"), std::string::npos) << saved_page(ran);
  EXPECT_NE(saved_page(ran).find("cd"), std::string::npos) << saved_page(ran);
}

}  // namespace
