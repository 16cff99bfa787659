// The installation folder is read-only to the program and its tools: an
// installation made with `cmake --install` (the editor and roundtrip) has
// its write bits removed, and then roundtrip and the editor's batch import
// run over a page with an element the rules do not know.  Every run
// succeeds; the installation is unchanged; the user's folders hold what
// the runs wrote (the user element extensions, the display options with
// the new element's style, the settings); a second run reads them back
// and so has nothing to write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/app/app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<HTML><HEAD><TITLE>An aside</TITLE></HEAD>\n"
    "<BODY><P>Before.</P><ASIDE>Said aside.</ASIDE><P>After.</P></BODY></HTML>\n";

// Every file under the folder by its relative path, with its bytes.
std::map<std::string, std::string> contents(const fs::path& folder) {
  std::map<std::string, std::string> all;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) all[fs::relative(entry.path(), folder).string()] = app_test::read_file(entry.path());
  return all;
}

void set_writable(const fs::path& folder, bool writable) {
  const fs::perms bits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  auto change = [&](const fs::path& p) {
    fs::permissions(p, bits, writable ? fs::perm_options::add : fs::perm_options::remove);
  };
  // Folders last when taking the bits away, first when giving them back.
  if (writable) change(folder);
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_symlink()) change(entry.path());
  if (!writable) change(folder);
}

// The error output without the alerts a window raises for an element
// its display options had no style for when it was made (a matter of the
// window's formats, not of where files go; a batch run that writes them
// ends with status 2).
std::string without_style_alerts(const std::string& err) {
  std::string out;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? err.size() : end + 1;
    if (line.rfind("Accessing a StyleSheetStore with an invalid RefID", 0) == 0 || line.rfind("\tRefID = ", 0) == 0)
      continue;
    out += line;
  }
  return out;
}

bool batch_run_succeeded(const app_test::ProgramRun& run) {
  return run.exit_code == 0 || (run.exit_code == 2 && without_style_alerts(run.err) != run.err);
}

// Which file a path is now: a file written again gets a new identity.
std::string identity(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return "missing";
  return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
         std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_size);
}

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = app_test::make_test_folder("installation");
    install_ = folder_ / "install";
    work_ = folder_ / "work";
    fs::create_directories(work_);
    fs::create_directories(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    app_test::write_file(work_ / "page.htm", kPage);
    app_test::ProgramRun installed = app_test::run_tool(
        folder_, folder_,
        {QV_CMAKE_COMMAND, "--install", QV_BINARY_DIR, "--prefix", install_.string(), "--component", "editor"});
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    // cmake --install notes what it copied in the build folder; the test
    // leaves that folder as it found it.
    fs::remove(fs::path(QV_BINARY_DIR) / "install_manifest_editor.txt");
    set_writable(install_, false);
  }
  void TearDown() override {
    if (fs::exists(install_)) set_writable(install_, true);
    fs::remove_all(folder_);
  }
  app_test::ProgramRun run(const char* program, std::vector<std::string> args) {
    args.insert(args.begin(), (install_ / "bin" / program).string());
    return app_test::run_program_with(
        folder_, work_, args,
        {"XDG_CONFIG_HOME=" + (folder_ / "config").string(), "XDG_DATA_HOME=" + (folder_ / "data").string(),
         "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "QT_QPA_PLATFORM=offscreen"});
  }
  fs::path user_file(const char* name) { return folder_ / "data" / "qvapp4" / name; }

  fs::path folder_, install_, work_;
};

TEST_F(InstallationTest, RunsOverAReadOnlyInstallationWriteOnlyTheUsersFolders) {
  const std::map<std::string, std::string> before = contents(install_);
  ASSERT_TRUE(before.count("bin/qvapp4") && before.count("qvapp4.stl") && before.count("bin/qvapp4.qvr"));
  EXPECT_TRUE(before.count("proto.cfg")) << "the protocols that seed a new hotlist";
  EXPECT_TRUE(before.count("lexicons/usa00.lex") && before.count("lexicons/eng.env"))
      << "the lexicon folder, with the packaged American English lexicon";

  app_test::ProgramRun roundtrip = run("roundtrip", {"page.htm", "out.htm"});
  EXPECT_EQ(roundtrip.exit_code, 0) << roundtrip.err;
  EXPECT_NE(app_test::read_file(work_ / "out.htm").find("<ASIDE>Said aside.</ASIDE>"), std::string::npos);
  ASSERT_TRUE(fs::exists(user_file("qvapp4.ux")));
  EXPECT_NE(app_test::read_file(user_file("qvapp4.ux")).find("<Name>ASIDE</Name>"), std::string::npos);

  // The editor reads the user's extension and gives the new element its
  // style in the user's display options; its settings go to the user's
  // configuration file.
  app_test::ProgramRun editor = run("qvapp4", {"-q", "page.htm"});
  EXPECT_TRUE(batch_run_succeeded(editor)) << editor.exit_code << "\n" << editor.err;
  EXPECT_EQ(without_style_alerts(editor.err), "");
  EXPECT_TRUE(fs::exists(user_file("qvapp4.stl")));
  EXPECT_TRUE(fs::exists(folder_ / "config" / "qvapp4.ini"));

  EXPECT_EQ(contents(install_), before) << "the installation folder was written";

  // Read back: a second run finds everything it needs and writes nothing.
  std::string ux = identity(user_file("qvapp4.ux"));
  std::string stl = identity(user_file("qvapp4.stl"));
  EXPECT_EQ(run("roundtrip", {"page.htm", "again.htm"}).exit_code, 0);
  EXPECT_EQ(app_test::read_file(work_ / "again.htm"), app_test::read_file(work_ / "out.htm"));
  editor = run("qvapp4", {"-q", "page.htm"});
  EXPECT_TRUE(batch_run_succeeded(editor)) << editor.exit_code << "\n" << editor.err;
  EXPECT_EQ(identity(user_file("qvapp4.ux")), ux);
  EXPECT_EQ(identity(user_file("qvapp4.stl")), stl);
  EXPECT_EQ(contents(install_), before);
}

// A user dictionary made by a bare name, or by a name typed into the
// installation's lexicon folder (where the Load Dictionary chooser could be
// taken), is made in the user's folder; the installation stays as it was.
TEST_F(InstallationTest, NewUserDictionariesGoToTheUsersFolder) {
  const std::map<std::string, std::string> before = contents(install_);
  const struct {
    std::string given;
    const char* made;
  } cases[] = {{"bare.dct", "bare.dct"}, {(install_ / "lexicons" / "typed.dct").string(), "typed.dct"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    // Once the page is open, as its menu item would on it.
    app_test::write_file(work_ / "load.scm", "(define (*event-loop-startup-hook*) (do-command 'load-dictionary \"" +
                                                 c.given + "\"))\n");
    app_test::ProgramRun editor = run("qvapp4", {"-q", "-s", (work_ / "load.scm").string(), "page.htm"});
    EXPECT_TRUE(batch_run_succeeded(editor)) << editor.exit_code << "\n" << editor.err;
    EXPECT_TRUE(fs::exists(user_file(c.made))) << editor.err;
    EXPECT_NE(app_test::read_file(folder_ / "config" / "qvapp4.ini").find(user_file(c.made).string()),
              std::string::npos)
        << "remembered as the user dictionary";
  }
  EXPECT_EQ(contents(install_), before) << "the installation folder was written";
}

}  // namespace
