// Script start-up as the real program runs it in batch mode: where the
// standard and application libraries come from and what the features list
// says of them, and how a broken library or a missing start-up script
// ends or does not end the start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

// The source tree's scripts, as distinct from the library folder under QV_BINARY_DIR that the
// first test expects by default.
const std::string kScripts = std::string(QV_SOURCE_DIR) + "/data/scripts";

// Writes each named feature's value, one per line.
constexpr const char* kShowFeatures = R"(
(define (feature name)
  (let loop ((left *version*))
    (cond ((null? left) #f)
          ((and (pair? (car left)) (equal? (caar left) name)) (cadar left))
          (else (loop (cdr left))))))
(for-each (lambda (name) (display name) (display ": ") (write (feature name)) (newline))
          '("scheme-library directory" "scheme-library" "application-library" "system-gui"))
(display "qvapp4.scm's menu bar: ") (write (pair? (get-default-menu-bar))) (newline)
)";

// What a run leaves for its test. The folder is not removed by start(), so each test removes it
// after its checks.
struct Started {
  fs::path folder;
  app_test::ProgramRun run;
};

// Runs the program with the given settings and arguments. The settings name no library folder of
// their own, so each test decides through its settings where the libraries are looked for.
Started start(const char* name, const std::string& settings, const std::vector<std::string>& arguments) {
  Started s;
  s.folder = app_test::make_test_folder(name);
  app_test::write_file(s.folder / "qvapp4.ini",
                       "extid_map = " + std::string(QV_SOURCE_DIR) + "/data/rules/extid.map\n" + settings);
  // Always written, but it runs only when the test passes it with -s.
  app_test::write_file(s.folder / "show.scm", kShowFeatures);
  std::vector<std::string> words = {"-q", "-nvconfig", (s.folder / "qvapp4.ini").string()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  s.run = app_test::run_qvapp4(s.folder, words);
  return s;
}

TEST(StartupRun, LibrariesFromTheDefaultFolderWithTheirFeatures) {
  // No scmlib_dir: the installation's library folder.
  Started s = start("startup_default", "", {"-s", "show.scm"});
  const std::string folder = std::string(QV_BINARY_DIR) + "/lib/scm";
  EXPECT_EQ(s.run.exit_code, 0) << s.run.err;
  // The whole output is compared. The quotes around the paths come from write, and the last line
  // shows that qvapp4.scm was really loaded, since its menu bar is a non-empty list.
  EXPECT_EQ(s.run.out, "scheme-library directory: \"" + folder + "\"\n" +
                           "scheme-library: \"" + folder + "/psilib.scm\"\n" +
                           "application-library: \"" + folder + "/qvapp4.scm\"\n" +
                           "system-gui: \"Windows\"\n" + "qvapp4.scm's menu bar: #t\n");
  fs::remove_all(s.folder);
}

TEST(StartupRun, TheApplicationLibraryComesFromTheStandardLibrarysFolder) {
  // scmlib_dir holds only a broken qvapp4.scm; the standard library is
  // found on the scripts path, and qvapp4.scm beside it.
  fs::path folder = app_test::make_test_folder("startup_beside");
  fs::create_directories(folder / "broken");
  fs::create_directories(folder / "good");
  // The parenthesis is never closed, so loading this file would fail; the exit code 0 below shows
  // that it was passed over.
  app_test::write_file(folder / "broken" / "qvapp4.scm", "(this is not loaded\n");
  fs::copy_file(kScripts + "/psilib.scm", folder / "good" / "psilib.scm");
  fs::copy_file(kScripts + "/qvapp4.scm", folder / "good" / "qvapp4.scm");
  Started s = start("startup_beside_run",
                    "scmlib_dir = " + (folder / "broken").string() + "\nscripts_path = " + (folder / "good").string() +
                        "\n",
                    {"-s", "show.scm"});
  EXPECT_EQ(s.run.exit_code, 0) << s.run.err;
  // The closing quote belongs to the searched text, so a longer path that merely begins with this
  // folder does not match.
  EXPECT_NE(s.run.out.find("scheme-library directory: \"" + (folder / "good").string() + "\""), std::string::npos)
      << s.run.out;
  EXPECT_NE(s.run.out.find("application-library: \"" + (folder / "good" / "qvapp4.scm").string() + "\""),
            std::string::npos)
      << s.run.out;
  fs::remove_all(folder);
  fs::remove_all(s.folder);
}

TEST(StartupRun, ABrokenStandardLibraryEndsTheStartWithItsMessage) {
  fs::path folder = app_test::make_test_folder("startup_broken");
  // Taking the car of an empty list is a script error, so the file is found and opened but its
  // loading fails.
  app_test::write_file(folder / "psilib.scm", "(car '())\n");
  Started s = start("startup_broken_run", "scmlib_dir = " + folder.string() + "\n", {"-s", "show.scm"});
  EXPECT_EQ(s.run.exit_code, 1);
  // Nothing was printed, so the start ended before show.scm ran.
  EXPECT_EQ(s.run.out, "");
  // The message, its lines wrapped for the error output.
  for (const std::string& part : {std::string("Error while loading standard Scheme library"),
                                  "\"" + (folder / "psilib.scm").string() + "\"",
                                  std::string("(probably wrong or corrupt version of file, or NVCONFIG set")})
    EXPECT_NE(s.run.err.find(part), std::string::npos) << part << "\n" << s.run.err;
  fs::remove_all(folder);
  fs::remove_all(s.folder);
}

TEST(StartupRun, AMissingStandardLibraryEndsTheStart) {
  fs::path folder = app_test::make_test_folder("startup_missing");
  // Both settings point to the same empty folder, so the search of the scripts path, which the
  // test above relies on, finds no library either.
  Started s = start("startup_missing_run",
                    "scmlib_dir = " + folder.string() + "\nscripts_path = " + folder.string() + "\n", {});
  EXPECT_EQ(s.run.exit_code, 1);
  EXPECT_NE(s.run.err.find("\"psilib.scm\" not found; try NVTRACE"), std::string::npos) << s.run.err;
  fs::remove_all(folder);
  fs::remove_all(s.folder);
}

TEST(StartupRun, AMissingStartupScriptIsCantOpen) {
  // The libraries are good here, so the start-up script is the only thing missing. The test fixes
  // the error's name and the file it reports, but not the exit code.
  Started s = start("startup_no_script", "scmlib_dir = " + kScripts + "\n", {"-s", "no-such-script.scm"});
  EXPECT_NE(s.run.err.find("CANTOPEN"), std::string::npos) << s.run.err;
  EXPECT_NE(s.run.err.find("no-such-script.scm"), std::string::npos) << s.run.err;
  fs::remove_all(s.folder);
}

}  // namespace
