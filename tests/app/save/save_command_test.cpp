// Saving: HTML pages through the HTML writer, plain-text windows through
// the saved-document file; backups, the free-space check, and what a
// failure leaves behind.
#include <sys/fsuid.h>
#include <unistd.h>

#include "app/shell/general_application.h"
#include "app/save/save_support.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/counted_string.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "save_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/text_doc_view.h"

namespace save_test {
namespace {

// The entity shows that a character needing an escape is escaped again when the page is written.
const std::string kPage = page_text("<H1>Head</H1><P>First paragraph.</P><P>Second &amp; last.</P>");

class HtmlSaveTest : public SaveTest {};

TEST_F(HtmlSaveTest, SaveAsWritesAValidPageAndMarksTheWindowSaved) {
  DocView* w = open(page("page.htm", kPage));
  ASSERT_NE(w, nullptr) << alertText();
  // A count other than zero, so that the 0 expected later can only come from the save.
  w->setChangeCount(3);
  std::string target = file("copy.htm").string();
  ASSERT_TRUE(dispatch(w, cmd::kSaveAs, target)) << alertText();
  std::string saved = read_file(target);
  EXPECT_NE(saved.find("First paragraph."), std::string::npos) << saved;
  EXPECT_NE(saved.find("Second &amp; last."), std::string::npos) << saved;
  EXPECT_EQ(esis_problems(target), "") << saved;
  // Unlike an export, Save As moves the window to the new file.
  EXPECT_STREQ(w->filePath(), target.c_str());
  EXPECT_EQ(w->changeCount(), 0);
  EXPECT_TRUE(w->windowStateSaved());
  EXPECT_TRUE(w->holdsFile());
  EXPECT_GT(w->lastSaved(), 0);
  EXPECT_EQ(alertText(), "");
  // No temporary file is left beside the target.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file();
  // The folder belongs to this test alone, so exactly page.htm and copy.htm should be there.
  EXPECT_EQ(files, 2);
}

TEST_F(HtmlSaveTest, TheBackupCopyFollowsTheSetting) {
  for (bool backup : {false, true}) {
    SCOPED_TRACE(backup);
    // The trailing comment makes the old text easy to tell from what the writer produces, so the
    // comparisons below show which version each file holds.
    std::string old = kPage + "<!-- the old copy -->\n";
    std::string path = page("document.htm", old);
    DocView* w = open(path);
    ASSERT_NE(w, nullptr) << alertText();
    setrc("make_backup_file", backup ? "yes" : "no");
    ASSERT_TRUE(dispatch(w, cmd::kSave, path)) << alertText();
    // The backup takes the page's name with its extension replaced: document.htm gives
    // document.bak.
    EXPECT_EQ(fs::exists(file("document.bak")), backup);
    if (backup) {
      EXPECT_EQ(read_file(file("document.bak")), old);
    }
    EXPECT_NE(read_file(path), old);
    // The next round writes and opens the same path again, so the window of this round has to go
    // first.
    app_->closeEverything();
    fs::remove(file("document.bak"));
  }
}

TEST_F(HtmlSaveTest, GraphicalTableWrappersLoseTheirTagsAndKeepTheirContent) {
  DocView* w = open(page("table.htm", page_text("<TABLE><NVTBODY><COLDEFS><COLDEF><COLDEF></COLDEFS><ROWS>"
                                                 "<TR><TD>one</TD><TD>two</TD></TR></ROWS></NVTBODY></TABLE>")));
  ASSERT_NE(w, nullptr) << alertText();
  std::string target = file("plain.htm").string();
  ASSERT_TRUE(dispatch(w, cmd::kSaveAs, target)) << alertText();
  std::string saved = read_file(target);
  // The bare names are searched for, without angle brackets, so a leftover start tag or end tag
  // would both be found.
  for (const char* tag : {"NVTBODY", "COLDEFS", "COLDEF", "ROWS"}) EXPECT_EQ(saved.find(tag), std::string::npos) << tag;
  EXPECT_NE(saved.find("one"), std::string::npos);
  EXPECT_NE(saved.find("<TR>"), std::string::npos) << saved;
  EXPECT_EQ(esis_problems(target), "") << saved;
}

TEST_F(HtmlSaveTest, InvalidMarkupAsksAndCancelSelectsTheError) {
  DocView* w = open(page("invalid.htm", page_text("<TABLE><CAPTION>c</CAPTION><CAPTION>d</CAPTION>"
                                                   "<TR><TD>x</TABLE>")));
  ASSERT_NE(w, nullptr) << alertText();
  ASSERT_FALSE(w->document()->validated());
  // Puts the selection at the root, so that its move to the faulty place after Cancel can be seen
  // below.
  w->setSelectionAt(w->document()->root(), 0, 0);
  clearAlerts();
  // Answer 1 is the second button, Cancel, and 0 further down is Save.
  answer({1});
  EXPECT_FALSE(dispatch(w, cmd::kSaveAs, file("cancelled.htm").string()));
  EXPECT_FALSE(fs::exists(file("cancelled.htm")));
  // The parser reports its first error, then the question comes.
  EXPECT_EQ(alertText(),
            "error:Error: Missing required elements.|Bad element is TABLE.|\n"
            "question[Save/Cancel]:The document contains invalid markup.|Do you want to continue and save it?|\n");
  EXPECT_NE(w->selectionNode(), w->document()->root());
  // Cancelling changed nothing in the document, so the same window can be saved at the second try.
  answer({0});
  EXPECT_TRUE(dispatch(w, cmd::kSaveAs, file("saved.htm").string()));
  EXPECT_TRUE(fs::exists(file("saved.htm")));
}

// Root passes every permission check; a file-system user id of nobody
// takes that away for the calling thread.
class AsNobody {
 public:
  // setfsuid returns the previous id, which is kept for the destructor. When the tests do not run
  // as root the id is left alone and -1 records that there is nothing to restore.
  AsNobody() : previous_(geteuid() == 0 ? setfsuid(65534) : -1) {}
  ~AsNobody() {
    if (previous_ >= 0) setfsuid(static_cast<uid_t>(previous_));
  }

 private:
  int previous_;
};

TEST_F(HtmlSaveTest, AFolderWithoutWritePermissionKeepsTheOldFileAndTheWindowUnsaved) {
  std::string path = page("kept.htm", kPage);
  DocView* w = open(path);
  ASSERT_NE(w, nullptr) << alertText();
  w->setChangeCount(2);
  EXPECT_TRUE(w->holdsFile());
  fs::permissions(folder_, fs::perms::all, fs::perm_options::remove);
  // Read and execute for everyone, write for no one: the page can still be found and read, but no
  // file can be created beside it.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  bool saved;
  {
    // The scope covers the save alone. The identity must be back before the permissions are
    // changed again, since only the folder's owner or root may do that.
    AsNobody nobody;
    saved = dispatch(w, cmd::kSave, path);
  }
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_FALSE(saved);
  EXPECT_EQ(read_file(path), kPage);
  // A failed save must not lose track of unsaved work: the count stays at 2 and the window keeps
  // its hold on the file.
  EXPECT_EQ(w->changeCount(), 2);
  EXPECT_FALSE(w->windowStateSaved());
  EXPECT_TRUE(w->holdsFile());
  ASSERT_EQ(alerts().size(), 1u);
  // rfind with position 0 matches only at the start, so this tests for a prefix.
  EXPECT_EQ(alerts()[0].rfind("error:Could not open", 0), 0u) << alertText();
}

TEST_F(HtmlSaveTest, ATargetThatIsNoRegularFileIsRefused) {
  DocView* w = open(page("page.htm", kPage));
  ASSERT_NE(w, nullptr) << alertText();
  // The name looks like a page, so the refusal has to come from the kind of file and not from its
  // extension.
  fs::create_directory(file("folder.htm"));
  EXPECT_FALSE(dispatch(w, cmd::kSaveAs, file("folder.htm").string()));
  EXPECT_TRUE(fs::is_directory(file("folder.htm")));
  EXPECT_NE(alertText().find("the filename specified was not an ordinary"), std::string::npos) << alertText();
}

// ---- a plain-text window: the free-space check and the backup copy ----

class TextSaveTest : public SaveTest {
 protected:
  // A plain-text window of the file, as open makes one.
  DocView* openText(const char* name, const std::string& text) {
    // The file gets `text` while the document in memory gets other words, so a look at the file
    // tells whether the save wrote it.
    std::string path = page(name, text);
    auto* document = new Document();
    document->root()->insertText(0, CountedString("new\rtext\r"));
    auto* window = new TextDocView(document, nullptr);
    // The path has to be set before lockFile, which takes no argument and works on the window's
    // own file.
    window->setFileAndTitle(path.c_str(), nullptr);
    app_->addDocument(window);
    window->lockFile();
    // Marks the window as changed; a refused save must leave this 1 in place.
    window->setChangeCount(1);
    return window;
  }
  // A static queue behind a function, so that the lambda in injectSpace can reach it without
  // capturing anything.
  static std::deque<long long>& spaces() {
    static std::deque<long long> queue;
    return queue;
  }
  // The free-space answers, in the order asked.
  void injectSpace(std::deque<long long> answers) {
    spaces() = std::move(answers);
    // The replacement stays in force for the rest of the test; TearDown puts the real query back.
    // Once the queue is empty it answers 1048576, far above the numbers the cases use.
    disk_space_query() = [](long long, const char*, const char*) {
      long long left = spaces().empty() ? 1 << 20 : spaces().front();
      if (!spaces().empty()) spaces().pop_front();
      return left;
    };
  }
};

TEST_F(TextSaveTest, TheTextIsWrittenWithTextLineEnds) {
  DocView* w = openText("notes.txt", "old\n");
  ASSERT_TRUE(dispatch(w, cmd::kSave, w->filePath())) << alertText();
  // In memory a lone CR ends a line; in the file each becomes CR LF.
  EXPECT_EQ(read_file(file("notes.txt")), "new\r\ntext\r\n");
  EXPECT_EQ(w->changeCount(), 0);
  EXPECT_TRUE(w->windowStateSaved());
}

TEST_F(TextSaveTest, TheFreeSpaceAnswersGiveTheirAlertsAndQuestions) {
  // With backups on, a first answer that is too small leads to a second query, this time for the
  // file without its backup. So {100, 2047} is refused outright, while {100, 5000} leaves room for
  // the file alone and brings up the question. With backups off one answer decides.
  struct Case {
    const char* what;
    bool backup;
    std::deque<long long> space;  // answers of the free-space check
    std::deque<int> answers;      // to the questions
    // Null means that the save must pass without any alert.
    const char* alert;            // the start of the one alert or question
    bool written;
    bool backupMade;
  } cases[] = {
      {"unknown", false, {-1}, {}, "error:Could not determine how much disk space is available", false, false},
      {"too little", false, {100}, {}, "error:Could not save your file because there is not enough disk space", false,
       false},
      {"too little even without a backup", true, {100, 2047}, {}, "error:Could not save your file because", false,
       false},
      {"no room for the backup: continue", true, {100, 5000}, {0},
       "question[Continue, overwrite file/Cancel]:Could not make a backup copy of your file", true, false},
      {"no room for the backup: cancel", true, {100, 5000}, {1}, "question[Continue, overwrite file/Cancel]", false,
       false},
      {"enough", true, {5000}, {}, nullptr, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also writes "old\n" to the file again, so every case starts from the same content.
    DocView* w = openText("space.txt", "old\n");
    setrc("make_backup_file", c.backup ? "yes" : "no");
    injectSpace(c.space);
    answer(c.answers);
    bool done = dispatch(w, cmd::kSave, w->filePath());
    EXPECT_EQ(done, c.written);
    EXPECT_EQ(read_file(file("space.txt")) != "old\n", c.written);
    EXPECT_EQ(fs::exists(file("space.bak")), c.backupMade);
    EXPECT_EQ(w->changeCount(), c.written ? 0 : 1);
    if (c.alert) {
      ASSERT_EQ(alerts().size(), 1u) << alertText();
      EXPECT_EQ(alerts()[0].rfind(c.alert, 0), 0u) << alertText();
    } else {
      EXPECT_EQ(alertText(), "");
    }
    app_->closeEverything();
    fs::remove(file("space.bak"));
    // Empties the recorded alerts; otherwise the check for exactly one alert would count those of
    // earlier cases. The space answers need no clearing, as injectSpace replaces the whole queue.
    SetUp();
  }
}

TEST_F(TextSaveTest, AFailingBackupCopyAsksWhetherToGoOn) {
  for (int answer_given : {1, 0}) {
    SCOPED_TRACE(answer_given);
    DocView* w = openText("copied.txt", "old\n");
    setrc("make_backup_file", "yes");
    // The backup name is taken by a folder: the copy fails.
    fs::create_directory(file("copied.bak"));
    answer({answer_given});
    bool done = dispatch(w, cmd::kSave, w->filePath());
    EXPECT_EQ(done, answer_given == 0);
    // Cancel, 1, must leave the old text; going on, 0, must overwrite it although no backup was
    // made.
    EXPECT_EQ(read_file(file("copied.txt")) == "old\n", answer_given == 1);
    ASSERT_EQ(alerts().size(), 1u) << alertText();
    EXPECT_EQ(alerts()[0].rfind("question[Continue, overwrite file/Cancel]:Could not make a backup copy of your file", 0),
              0u)
        << alertText();
    EXPECT_NE(alerts()[0].find("If you continue, the current disk copy of your file"), std::string::npos);
    app_->closeEverything();
    SetUp();
  }
}

}  // namespace
}  // namespace save_test
