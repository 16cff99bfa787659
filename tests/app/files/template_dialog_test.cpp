// The New dialog over a fixture templates folder, and the title scan of
// template files.
#include "app/files/template_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/app_settings.h"
#include "tests/app/app_test_support.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "gui/toolkit/list_item.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

class TemplateDialogTest : public ::testing::Test {
 protected:
  // Each test gets its own folder, which is the root that relative paths in write() hang from.
  void SetUp() override { folder_ = app_test::make_test_folder("templates"); }
  void TearDown() override {
    // The dialog behind template_dialog() is shared, so it goes before the next test, which may
    // expect one whose groups are not filled yet.
    destroy_template_dialog();
    // This setting is also shared; left in place, it would point later tests at a folder that is
    // about to be removed.
    app_settings().templates_path.reset();
    fs::remove_all(folder_);
  }

  // Creates the parent folders too, so writing "Titled/a.htm" is enough to make the group
  // "Titled". Answers the full path for comparing with what the dialog reports.
  fs::path write(const std::string& relative, const std::string& text) {
    fs::path path = folder_ / relative;
    fs::create_directories(path.parent_path());
    app_test::write_file(path, text);
    return path;
  }

  fs::path folder_;
};

TEST_F(TemplateDialogTest, TitleIsTheTextOfTheFirstTitleTag) {
  struct Case {
    const char* text;
    std::string title;
  };
  const std::string longTag = "<" + std::string(300, 'a') + ">";
  const Case cases[] = {
      {"<HTML><HEAD><TITLE>Blank page</TITLE></HEAD>", "Blank page"},
      // Split across lines: only the leading white space goes.
      {"<title lang=en>\r\n \tTwo\r\nlines</title>", "Two\r\nlines"},
      {"<TITLEBAR>begins with TITLE</TITLEBAR>", "begins with TITLE"},
      // "<" before a non-letter is no tag; a "<" inside the title stays.
      {"< TITLE>x</TITLE><TITLE>y</TITLE>", "y"},
      {"<<TITLE>a<b</TITLE>", "a<b"},
      {"<TITLE>   </TITLE>", ""},
      {"<P>no title at all", ""},
      {"<TITLE>ends with the file", "ends with the file"},
      {"<TIT", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // The cases all reuse t.htm, so the markup itself has to identify the one that failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read_template_title(write("t.htm", c.text).c_str()), c.title);
  }
  // At most 127 characters; a long tag name before it is passed over.
  EXPECT_EQ(read_template_title(write("t.htm", "<TITLE>" + std::string(200, 'x') + "</TITLE>").c_str()),
            std::string(127, 'x'));
  EXPECT_EQ(read_template_title(write("t.htm", longTag + "<TITLE>t</TITLE>").c_str()), "t");
  // A path that cannot be read gives the same empty title as a file without one, not a failure.
  EXPECT_EQ(read_template_title((folder_ / "missing.htm").c_str()), "");
  EXPECT_EQ(read_template_title(folder_.c_str()), "");
}

TEST_F(TemplateDialogTest, GroupsAreFoldersAndTemplatesAreTitledFiles) {
  fs::path alpha = write("Titled/a.htm", "<TITLE>Alpha</TITLE>");
  write("Titled/b.htm", "<P>untitled");
  // A folder with a template's file name: it must not become a record of the group.
  fs::create_directories(folder_ / "Titled" / "Sub.htm");
  write("Untitled/x.htm", "<P>none");
  write(".hidden/h.htm", "<TITLE>Hidden</TITLE>");
  write("loose.htm", "<TITLE>Not in a group</TITLE>");

  TemplateDialog dialog(win::HWND{}, folder_.c_str());
  EXPECT_TRUE(dialog.hasTemplates());
  std::vector<std::string> groups = dialog.groups();
  // The order in which a directory is read is not fixed, so only this copy is sorted; the loop
  // below needs the dialog's own order for its indexes.
  std::sort(groups.begin(), groups.end());
  EXPECT_EQ(groups, (std::vector<std::string>{"Titled", "Untitled"}));

  auto* list = static_cast<ListItem*>(dialog.listItemById(TemplateDialog::kListId));
  for (size_t i = 0; i < dialog.groups().size(); ++i) {
    // Setting the item's value selects the group by index; showGroup() then has to run before the
    // records and the list are looked at.
    dialog.setItemValue(TemplateDialog::kGroupId, static_cast<int32_t>(i));
    dialog.showGroup();
    if (dialog.groups()[i] == "Untitled") {
      EXPECT_EQ(list->rowCount(), 0);
      EXPECT_FALSE(dialog.canClose(TemplateDialog::kOkId, 1, -1));
      continue;
    }
    // Of the three entries in "Titled", b.htm has no title and Sub.htm is a folder, which leaves
    // a.htm alone.
    ASSERT_EQ(dialog.records().size(), 1u);
    EXPECT_EQ(dialog.records()[0].path, alpha.string());
    EXPECT_EQ(dialog.records()[0].title, "Alpha");
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_STREQ(list->cellText(0, 0), "Alpha");
    ASSERT_TRUE(dialog.canClose(TemplateDialog::kOkId, 1, -1));
    // The button carries the template's full path, while the list shows only the title.
    EXPECT_STREQ(dialog.findButton(TemplateDialog::kOkId)->argument(), alpha.c_str());
  }
}

// Records the requests that reach it.
class RecordingContext : public CommandContext {
 public:
  RecordingContext() : CommandContext(nullptr, nullptr) {}
  // Answers with handled_command() after noting the number, so the tests see which command was
  // asked for without a document being made.
  EditCommand* commandForRequest(CommandRequest& request) override {
    numbers.push_back(request.commandNumber());
    return handled_command();
  }
  std::vector<int> numbers;
};

TEST_F(TemplateDialogTest, WithoutTitledTemplatesNewIsIssued) {
  write("Untitled/x.htm", "<P>none");
  // A title of white space alone reads as empty, so this file counts as untitled as well.
  write("Untitled/y.htm", "<TITLE>  </TITLE>");
  app_settings().templates_path = folder_.string();
  TemplateDialog* dialog = template_dialog();
  EXPECT_EQ(dialog->groups().size(), 0u);  // not filled before first use
  RecordingContext target;
  // This call fills the dialog, finds no titled template, sends request 288 to the target and
  // answers false.
  EXPECT_FALSE(open_template_dialog_or_new(&target));
  // A folder is listed as a group even when nothing in it can be offered.
  EXPECT_EQ(dialog->groups(), std::vector<std::string>{"Untitled"});
  EXPECT_EQ(target.numbers, std::vector<int>{288});
}

TEST_F(TemplateDialogTest, NoFolderNoTemplates) {
  TemplateDialog none(win::HWND{}, "");
  EXPECT_FALSE(none.hasTemplates());
  TemplateDialog missing(win::HWND{}, (folder_ / "absent").c_str());
  EXPECT_FALSE(missing.hasTemplates());
  EXPECT_TRUE(missing.groups().empty());
}

// The installation's configuration file points templates_path at the
// installed templates; every shipped template has a title.
TEST_F(TemplateDialogTest, InstalledTemplatesAreOfferedByGroup) {
  const std::string nvdir = QV_BINARY_DIR;
  reset_configuration();
  std::vector<std::string> args = {"qvapp4", "-nvdir", nvdir, "-nvconfig", nvdir + "/qvapp4.INI"};
  // The pointers refer into the strings of args, so args must stay unchanged while argv is in use.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // Ends the array with a null as main's argv does; argc is taken from args and leaves it out.
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  ASSERT_EQ(init_configuration("qvapp4", argc, argv.data()), 0);
  std::optional<std::string> path = getrc_string("templates_path", ".");
  // The path is already held in its own string, and resetting before the checks keeps a failed
  // ASSERT from leaving this configuration to later tests.
  reset_configuration();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, nvdir + "/templates");

  TemplateDialog dialog(win::HWND{}, path->c_str());
  ASSERT_TRUE(dialog.hasTemplates());
  std::vector<std::string> titles;
  for (size_t i = 0; i < dialog.groups().size(); ++i) {
    dialog.setItemValue(TemplateDialog::kGroupId, static_cast<int32_t>(i));
    dialog.showGroup();
    for (const TemplateDialog::Record& record : dialog.records())
      titles.push_back(dialog.groups()[i] + ": " + record.title);
  }
  std::sort(titles.begin(), titles.end());
  // The group prefix makes this check the grouping too. The list is exact, so adding or retitling
  // an installed template means changing it here.
  EXPECT_EQ(titles, (std::vector<std::string>{"Basic: Blank Page", "Basic: Simple Article", "Forms: Feedback Form"}));
}

}  // namespace
