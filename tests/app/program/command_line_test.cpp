// The command line: the pre-scan, the full parse and the opening of the
// command-line files in order.
#include "app/shell/command_line.h"

#include <gtest/gtest.h>

#include "app/shell/alerts.h"
#include "app/shell/app_state.h"
#include "app/program/program_installer.h"
#include "tests/app/app_test_support.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/null_context.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_init.h"
#include "sgml/sgml_parser.h"

namespace {

// Follows the command line through three stages. The pre-scan picks out batch mode, the version
// request and a settings name; the full parse sorts the words into global lists of files, each
// with a command, and scripts; the last stage sends the files one by one to the dispatcher context
// until one is refused. The parse also changes the SGML parser's quiet flag, so the fixture resets
// that shared state around its tests.
constexpr const char* kLetters = "i:I:n:N:s:S:r:R:qvpetlQVPETL";

// Builds an argument array as main gets it, with writable strings and a null at the end. The
// pointers lead into texts, so texts must not change afterwards, and the object must outlive the
// call that reads them.
struct Words {
  explicit Words(std::vector<std::string> words) : texts(std::move(words)) {
    for (std::string& w : texts) pointers.push_back(w.data());
    pointers.push_back(nullptr);
  }
  // Leaves out the closing null, as argc does.
  int count() const { return static_cast<int>(texts.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

TEST(CommandLinePrescan, Table) {
  // Only a whole word of a dash and one letter counts, so "-qv", "--q" and "q" do nothing. After
  // -r the next word is the name whatever it is: "-r -q" gives the name "-q" and batch mode as
  // well. With "-V -q" the version request wins and batch stays false.
  struct Case {
    std::vector<std::string> words;
    bool batch, version;
    const char* name;  // null: unchanged
  } cases[] = {
      {{"qvapp4"}, false, false, nullptr},
      {{"qvapp4", "-q"}, true, false, nullptr},
      {{"qvapp4", "-Q"}, true, false, nullptr},
      {{"qvapp4", "-r", "other"}, false, false, "other"},
      {{"qvapp4", "-R", "other", "-q"}, true, false, "other"},
      {{"qvapp4", "-r"}, false, false, nullptr},
      {{"qvapp4", "-r", "-q"}, true, false, "-q"},
      {{"qvapp4", "-v"}, false, true, nullptr},
      {{"qvapp4", "-V", "-q"}, false, true, nullptr},
      {{"qvapp4", "-qv", "--q", "q"}, false, false, nullptr},
  };
  for (Case& c : cases) {
    Words words(c.words);
    PreScan scan = prescan_command_line(words.count(), words.argv());
    std::string label = ::testing::PrintToString(c.words);
    EXPECT_EQ(scan.batch, c.batch) << label;
    EXPECT_EQ(scan.version, c.version) << label;
    // Both sides turn a missing name into "(none)", so an absent value and a null compare as equal
    // strings.
    EXPECT_EQ(scan.settings_name.value_or("(none)"), c.name ? c.name : "(none)") << label;
  }
}

class CommandLineParse : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = app_test::make_test_folder("cmdline");
    app_test::start_configuration(folder_, "");
    // The lists are global and a parse adds to them, so each test begins with empty ones.
    command_line_lists() = CommandLineLists();
    set_batch_mode(false);
  }
  void TearDown() override {
    // A parse in batch mode turns this on in the shared parser, and it would stay on for later
    // tests.
    sgml_parser().quietDiagnostics = false;
    set_batch_mode(false);
    reset_configuration();
    command_line_lists() = CommandLineLists();
    std::filesystem::remove_all(folder_);
  }
  // Returns the number of errors, 0 when all words were understood.
  int parse(std::vector<std::string> words) {
    Words w(std::move(words));
    return parse_command_line(w.count(), w.argv(), kLetters);
  }
  std::filesystem::path folder_;
};

TEST_F(CommandLineParse, OptionsAndPlainArguments) {
  std::string page = (folder_ / "page.htm").string();
  std::string saved = (folder_ / "saved.kw").string();
  app_test::write_file(page, "<HTML><BODY><P>text</BODY></HTML>\n");
  // The length is given because the text holds a zero byte; without it the string would end after
  // two characters.
  app_test::write_file(saved, std::string("\x01\x02\x00\x03 binary", 10));
  set_batch_mode(true);
  EXPECT_EQ(parse({"qvapp4", "-q", "-I", "a.htm", "-n", "r.qvr", "-S", "one.scm", "-s", "two.scm", "-R", "name",
                   page, saved}),
            0);
  const CommandLineLists& lists = command_line_lists();
  // Two files come from -I and -n and two from plain words, in command-line order. The word after
  // -R belongs to that option and lands in neither list.
  ASSERT_EQ(lists.files.size(), 4u);
  EXPECT_EQ(lists.files[0].name, "a.htm");
  EXPECT_EQ(lists.files[0].command, cmd::kImport);
  EXPECT_EQ(lists.files[1].name, "r.qvr");
  EXPECT_EQ(lists.files[1].command, cmd::kNew);
  EXPECT_EQ(lists.files[2].name, page);
  // A plain word has no letter to give its command, so it is chosen from what the word names: the
  // HTML page is imported, the binary file opened.
  EXPECT_EQ(lists.files[2].command, cmd::kImport);
  EXPECT_EQ(lists.files[3].name, saved);
  EXPECT_EQ(lists.files[3].command, cmd::kOpen);
  EXPECT_EQ(lists.scripts, (std::vector<std::string>{"one.scm", "two.scm"}));
  EXPECT_TRUE(sgml_parser().quietDiagnostics);  // batch mode
}

TEST_F(CommandLineParse, AtMost32FilesAndScriptsWithoutAMessage) {
  std::vector<std::string> words = {"qvapp4"};
  // One more than the limit of 32 for each list, which are filled separately.
  for (int i = 0; i < 33; ++i) {
    words.push_back("-s");
    words.push_back("s" + std::to_string(i));
  }
  for (int i = 0; i < 33; ++i) words.push_back("f" + std::to_string(i));
  testing::internal::CaptureStderr();
  EXPECT_EQ(parse(words), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(command_line_lists().files.size(), 32u);
  // The names start at f0, so f31 is the 32nd: the surplus is dropped from the end.
  EXPECT_EQ(command_line_lists().files.back().name, "f31");
  EXPECT_EQ(command_line_lists().scripts.size(), 32u);
}

TEST_F(CommandLineParse, UnknownLettersCountAsErrors) {
  // The letters missing from kLetters are x, a, b and c, four in all, while p and E are in it. The
  // -i after them is still read, so an error does not stop the parse.
  EXPECT_EQ(parse({"qvapp4", "-x", "-p", "-E", "-abc", "-i", "a"}), 4);
  EXPECT_EQ(command_line_lists().files.size(), 1u);
  EXPECT_EQ(usage_message("/bin/qvapp4", "[-v]\n          -v x"), "Usage: /bin/qvapp4 [-v]\n          -v x\n");
}

TEST_F(CommandLineParse, OptionWithoutItsArgumentIsFatal) {
  // The ending program waits for Qt's pool threads, which a forked child
  // lacks: the child starts the test program afresh (which may say more
  // on the way up), and the message must end what it writes.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  install_alert_services();
  // In batch mode the message is written out, where the death test can match it.
  set_batch_mode(true);
  EXPECT_EXIT(parse({"qvapp4", "-q", "-i"}), ::testing::ExitedWithCode(1),
              "(^|\n)option -i requires an argument \\(after a space\\)\n$");
}

// A context after the dispatcher that handles the import of paths ending
// in "good", recording each request.
class RecordingContext : public CommandContext {
 public:
  EditCommand* commandForRequest(CommandRequest& request) override {
    seen.emplace_back(std::to_string(request.commandNumber()) + " " + request.stringArg());
    std::string path = request.stringArg();
    // The length is tested first, since a path under four characters would make the start position
    // wrap round. A null return refuses the request, which has been recorded by then.
    return path.size() >= 4 && path.compare(path.size() - 4, 4, "good") == 0 ? handled_command() : nullptr;
  }
  std::vector<std::string> seen;
};

TEST(CommandLineFiles, OpenBecomesImportAndTheFirstFailureSkipsTheRest) {
  RecordingContext files;
  NullContext dispatcher(&files);
  set_dispatcher_context(&dispatcher);
  std::string here = std::filesystem::current_path().string();
  int opened = open_command_line_files(
      {{"a.good", cmd::kOpen}, {"/abs/b.good", cmd::kImport}, {"c.bad", cmd::kImport}, {"d.good", cmd::kImport}});
  // The dispatcher is a local object, so the global pointer is cleared before it goes.
  set_dispatcher_context(nullptr);
  // a.good and b.good succeed, c.bad is refused and d.good is never sent: two opened, three
  // requests seen.
  EXPECT_EQ(opened, 2);
  // The first file was listed with the open command but arrives with the same number as the
  // imports. Relative names get the current folder in front, and the absolute one stays as it is.
  EXPECT_EQ(files.seen, (std::vector<std::string>{"188 " + here + "/a.good", "188 /abs/b.good", "188 " + here + "/c.bad"}));
}

}  // namespace
