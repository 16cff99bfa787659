// File choosers: a choice stores the folder, the name and the next start
// folder and issues the chooser's command with the full path; cancelling
// keeps the folders; the filter list offered for each kind of pattern;
// the rules-file and folder choosers; and one run of the real chooser.
#include "gui/toolkit/file_chooser_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/document_window_link.h"
#include "gui/dialogs/rules_folder_choosers.h"
#include "gui/toolkit/shell_link.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/file_chooser.h"
#include "sgml/entity_manager.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_services.h"
#include "sgml/sgml_parser.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/recording_dispatcher.h"

namespace {

namespace fs = std::filesystem;
using Filters = std::vector<std::pair<std::string, std::string>>;

class FileChooserTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    win::test::clear_dialog_answers();
    FileChooserDialog::clearChosen();
    FileChooserDialog::forgetLastFolder();
    root = fs::temp_directory_path() / ("qv_choosers_" + std::to_string(::getpid()));
    fs::create_directories(root / "work");
    fs::create_directories(root / "home");
    const char* home = std::getenv("HOME");
    savedHome = home ? home : "";
    setenv("HOME", (root / "home").c_str(), 1);
    std::ofstream(root / "work" / "a.htm") << "<p>a";
    work = (root / "work").string();
    startConfiguration();
  }
  // An empty configuration: every setting has its product default.
  void startConfiguration() {
    reset_configuration();
    std::ofstream(root / "none.ini") << "";
    std::vector<std::string> args = {"test_gui", "-nvdir", root.string(), "-nvconfig", (root / "none.ini").string()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    init_configuration("qvapp4", argc, argv.data());
  }
  void TearDown() override {
    setenv("HOME", savedHome.c_str(), 1);
    shell_link().activeDocumentWindow = nullptr;
    fs::remove_all(root);
    win::test::clear_dialog_answers();
    reset_configuration();
    guitest::GuiTest::TearDown();
  }
  static void answer(const std::string& path, int filterIndex = 2) {
    win::test::answer_file_chooser(win::test::FileAnswer{path, filterIndex, 0});
  }
  const win::test::Request& lastRequest() { return win::test::requests().back(); }

  fs::path root;
  std::string work;
  std::string savedHome;
};

// A document window that has only its own file (or none: untitled).
class FileOnlyWindow : public DocumentWindowLink {
 public:
  std::string ownFilePath() const override { return file; }
  std::string file;
};
FileOnlyWindow* shown_window = nullptr;

// Acts on the modal chooser once it shows, from inside its loop.
void when_shown(std::function<void(QDialog*)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(dialog);
  });
}

}  // namespace

TEST_F(FileChooserTest, AChoiceStoresFolderNameAndStartFolderAndIssuesTheCommand) {
  guitest::RecordingDispatcher dispatcher;
  DialogRegistry registry;
  auto* open = dynamic_cast<FileChooserDialog*>(registry.createDialog(dlg::kOpen));
  ASSERT_NE(open, nullptr);
  answer(work + "/a.htm");
  EXPECT_TRUE(open->showAndWait(true));

  EXPECT_EQ(open->directory(), work);
  EXPECT_EQ(open->fileName(), "a.htm");
  EXPECT_EQ(open->searchPath(), work);
  ASSERT_EQ(dispatcher.offered.size(), 1u);
  EXPECT_EQ(dispatcher.offered[0].number, 297);
  EXPECT_EQ(dispatcher.offered[0].text, work + "/a.htm");

  const win::test::Request& asked = lastRequest();
  EXPECT_EQ(asked.kind, win::test::Asked::open_file);
  EXPECT_EQ(asked.title, "Open");
  // The default start folder "." would be the working folder.
  EXPECT_EQ(asked.folder, (root / "home").string());
  EXPECT_EQ(asked.file, "");
  EXPECT_EQ(asked.flags & 0x1800u, 0x1800u);  // the file and its folder must exist
  EXPECT_EQ(asked.filters, (Filters{{"All Files", "*.*"}, {"HTML Docs", "*.htm;*.html"}}));
  EXPECT_EQ(asked.filter_index, 2);

  // The next run starts in the folder of the choice, with the filter kept.
  answer(work + "/a.htm", 1);
  open->run(true);
  EXPECT_EQ(lastRequest().folder, work);
  answer(work + "/a.htm");
  open->run(true);
  EXPECT_EQ(lastRequest().filter_index, 1);

  // Cancelling clears the name only and issues nothing.
  win::test::answer_file_chooser(std::nullopt);
  EXPECT_FALSE(open->showAndWait(true));
  EXPECT_EQ(open->fileName(), "");
  EXPECT_EQ(open->directory(), work);
  EXPECT_EQ(open->searchPath(), work);
  EXPECT_STREQ(open->fullPath(), "");
  EXPECT_EQ(dispatcher.offered.size(), 3u);

  // Not showing chooses nothing, even after an earlier choice.
  answer(work + "/a.htm");
  open->run(true);
  size_t asked_before = win::test::requests().size();
  EXPECT_FALSE(open->showAndWait(false));
  EXPECT_EQ(win::test::requests().size(), asked_before);
}

TEST_F(FileChooserTest, ChoosersStartInAChosenFolderNeverTheWorkingFolder) {
  guitest::RecordingDispatcher dispatcher;
  DialogRegistry registry;
  FileOnlyWindow window;
  shown_window = &window;
  shell_link().activeDocumentWindow = []() -> DocumentWindowLink* { return shown_window; };
  const std::string home = (root / "home").string();
  const std::string docs = (root / "docs").string();
  fs::create_directories(docs);
  auto run = [&](int number) -> const win::test::Request& {
    win::test::answer_file_chooser(std::nullopt);
    registry.createDialog(number)->show(true);
    return lastRequest();
  };

  // An untitled document: nothing to start from but the home folder, and
  // no name to propose.
  EXPECT_EQ(run(0).folder, home);
  EXPECT_EQ(run(2).folder, home);
  EXPECT_EQ(run(2).file, "");

  // A document with a file: Open starts in its folder; Save As there too,
  // with an empty name.
  window.file = docs + "/page one.html";
  EXPECT_EQ(run(0).folder, docs);
  const win::test::Request saveAs = run(2);
  EXPECT_EQ(saveAs.kind, win::test::Asked::save_file);
  EXPECT_EQ(saveAs.folder, docs);
  EXPECT_EQ(saveAs.file, "");
  EXPECT_EQ(saveAs.default_ext, "htm");
  EXPECT_EQ(saveAs.filters, (Filters{{"All Files", "*.*"}, {"HTML Docs", "*.htm;*.html"}}));
  EXPECT_EQ(saveAs.filter_index, 2);
  EXPECT_EQ(run(75).folder, docs);

  // A choice: that chooser starts there from now on, and an untitled
  // document's choosers start in the folder last chosen.
  answer(work + "/a.htm");
  registry.createDialog(dlg::kImport)->show(true);
  EXPECT_EQ(run(5).folder, work);
  window.file.clear();
  EXPECT_EQ(run(0).folder, work);
  EXPECT_EQ(run(2).file, "");
  FileChooserDialog::forgetLastFolder();
  EXPECT_EQ(run(53).folder, home);

  // A folder the configuration names by an absolute path is kept.
  FileChooserDialog macros(0, 53, "Load Macros", win::HWND(), "*.mcr", docs.c_str());
  win::test::answer_file_chooser(std::nullopt);
  macros.run(true);
  EXPECT_EQ(lastRequest().folder, docs);
}

TEST_F(FileChooserTest, TheFullPathJoinsWithOneSlashAndNoTrailingBlanks) {
  struct Case {
    const char* directory;
    const char* name;
    const char* full;
  } cases[] = {
      {"/data/work/", "a.htm  ", "/data/work/a.htm"},
      {"/data/work", "a.htm", "/data/work/a.htm"},
      {"\\data\\work\\", "b.htm", "/data/work/b.htm"},  // a script's backslashes
      {"/data/work", "", ""},
      {"/data/work", "   ", ""},
      {"", "a.htm", "a.htm"},
      {"/", "a.htm", "/a.htm"},
  };
  FileChooserDialog chooser(0, 81, "Choose File", win::HWND(), "*.htm", nullptr);
  for (const Case& c : cases) {
    chooser.setDirectory(c.directory);
    chooser.setFileName(c.name);
    EXPECT_STREQ(chooser.fullPath(), c.full) << c.directory << "|" << c.name;
  }
  // A folder longer than any old limit stays whole.
  std::string deep = "/" + std::string(300, 'd');
  chooser.setDirectory(deep.c_str());
  chooser.setFileName("x");
  EXPECT_EQ(chooser.fullPath(), deep + "/x");
}

TEST_F(FileChooserTest, EachPatternGetsItsFilters) {
  struct Case {
    int32_t kind;
    const char* extension;
    Filters filters;
  } cases[] = {
      {81, ".xyz", {{"All Files", "*.*"}, {"Match Files", "*.xyz"}}},
      {81, ".RLS", {{"All Files", "*.*"}, {"Rules files", "*.RLS"}}},
      {81, ".dtd", {{"All Files", "*.*"}, {"SGML DTDs", "*.dtd"}}},
      {81, ".gif", {{"All Files", "*.*"}, {"Image Files", "*.GIF;*.JPG;*.PNG"}}},
      // Chooser 0 offers conversions only with a converter installed.
      {0, ".htm", {{"All Files", "*.*"}, {"HTML Docs", "*.htm;*.html"}}},
  };
  for (const Case& c : cases) {
    FileChooserDialog* chooser = new_file_chooser(0, c.kind, "Choose File", win::HWND(), c.extension, ".");
    win::test::answer_file_chooser(std::nullopt);
    chooser->run(true);
    EXPECT_EQ(lastRequest().filters, c.filters) << c.extension;
    delete chooser;
  }

  setrc("keypak_path", "/opt/convert");
  FileChooserDialog* open = new_file_chooser(297, 0, "Open", win::HWND(), ".htm", ".");
  win::test::answer_file_chooser(std::nullopt);
  open->run(true);
  EXPECT_EQ(lastRequest().filters,
            (Filters{{"All Files", "*.*"}, {"HTML Docs", "*.htm;*.html"}, {"Ami Pro", "*.sam"},
                     {"Rich Text Format", "*.rtf"}, {"Text Files", "*.txt"}, {"Word Documents", "*.doc"},
                     {"Word Perfect", "*.wpd"}}));
  delete open;

  // An image list too long for the filter text: the two standard entries.
  setrc("net_img_ext", std::string(300, 'X').c_str());
  EXPECT_EQ(file_filters("*.gif", false), (Filters{{"All Files", "*.*"}, {"Match Files", "*.gif"}}));

  // A save kind asks with the overwrite prompt.
  DialogRegistry registry;
  win::test::answer_file_chooser(std::nullopt);
  registry.showDialog(dlg::kSaveAs, true);
  EXPECT_EQ(lastRequest().kind, win::test::Asked::save_file);
  EXPECT_NE(lastRequest().flags & win::OFN_OVERWRITEPROMPT, 0u);
}

TEST_F(FileChooserTest, TheRulesChooserShowsWhatTheDocumentAskedFor) {
  win::test::answer_file_chooser(std::nullopt);
  EXPECT_EQ(choose_rules_file(win::HWND(), nullptr, "*.rls", work.c_str(), nullptr, "-//Q//DTD X//EN", nullptr),
            std::nullopt);
  EXPECT_EQ(lastRequest().title, "Choose a Rules File");
  EXPECT_EQ(lastRequest().filters, (Filters{{"All Files", "*.*"}, {"Rules files", "*.rls"}}));
  EXPECT_EQ(lastRequest().filter_index, 2);
  EXPECT_EQ(lastRequest().texts, (std::vector<std::string>{"Not Available", "-//Q//DTD X//EN", "Not Available"}));

  answer(work + "/a.htm");
  EXPECT_EQ(choose_rules_file(win::HWND(), "Rules", "*.qvr", work.c_str(), "HTML", "p", "s"), work + "/a.htm");
  EXPECT_EQ(lastRequest().filters, (Filters{{"All Files", "*.*"}, {"Match Files", "*.qvr"}}));

  // The real chooser's panel, with no texts at all.
  QStringList shown;
  when_shown([&](QDialog* dialog) {
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
      if (e->isReadOnly()) shown << e->text();
    dialog->reject();
  });
  EXPECT_EQ(choose_rules_file(win::HWND(), nullptr, "*.rls", work.c_str(), nullptr, nullptr, nullptr), std::nullopt);
  EXPECT_EQ(shown, (QStringList{"Not Available", "Not Available", "Not Available"}));
}

TEST_F(FileChooserTest, TheFolderChooserAnswersAFolderOrNone) {
  // In the real chooser: Enter in the folder shown takes that folder.
  when_shown([this](QDialog* dialog) {
    auto* files = dialog->findChild<QFileDialog*>();
    ASSERT_NE(files, nullptr);
    files->setDirectory(QString::fromStdString(work));
    QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
  });
  EXPECT_EQ(choose_directory(win::HWND(), nullptr, root.string().c_str()), fs::canonical(work).string());
  EXPECT_EQ(lastRequest().title, "Choose Folder");
  win::test::answer_file_chooser(std::nullopt);
  EXPECT_EQ(choose_directory(win::HWND(), "Pick", root.string().c_str()), std::nullopt);
}

TEST_F(FileChooserTest, TheRealChooserTakesATypedNameAndEnter) {
  FileChooserDialog chooser(0, 81, "Choose File", win::HWND(), "*.htm", work.c_str());
  when_shown([](QDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "a.htm");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_TRUE(chooser.showAndWait(true));
  EXPECT_EQ(chooser.fullPath(), fs::canonical(work).string() + "/a.htm");
}

TEST_F(FileChooserTest, AMissingEntityFileIsAskedForAndTheChosenFileRead) {
  std::ofstream(root / "work" / "part.txt") << "from the chosen file";
  static std::string data;
  data.clear();
  AppServices saved = app_services();
  app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 0; };
  app_services().show_error_alert = [](const char* const*) {};
  auto* savedHook = sgml_services().chooseEntityFile;
  sgml_services().chooseEntityFile = run_entity_file_chooser;

  SgmlParser& parser = sgml_parser();
  parser.setParseOptions(true, false, 1, 2, true);
  ASSERT_TRUE(parser.sgmlReset());
  parser_hooks().application.characterData = [](const char* text, int length) { data.append(text, length); };
  parser_hooks().import.filterError = [](int) { return 0; };
  const std::string document =
      "<!DOCTYPE doc [\n<!ELEMENT doc - - (#PCDATA)>\n"
      "<!ENTITY part SYSTEM \"/nonexistent/qv/part.txt\">\n]>\n<doc>&part;</doc>\n";
  answer(work + "/part.txt", 1);
  parser.startDocumentInput(document.data(), document.size());
  if (parser.sgmlParse()) parser.sgmlEndParse();
  parser.freeInputStack();
  parser.closeAllEntities();
  installDefaultHooks();
  sgml_services().chooseEntityFile = savedHook;
  app_services() = saved;

  ASSERT_FALSE(win::test::requests().empty());
  EXPECT_EQ(win::test::requests()[0].title, "Load Entity File");
  EXPECT_EQ(win::test::requests()[0].filters, (Filters{{"All Files", "*.*"}, {"Match Files", "*.ent"}}));
  EXPECT_EQ(data, "from the chosen file");
  dialog_registry().deleteDialog(dlg::kLoadEntityFile);
}
