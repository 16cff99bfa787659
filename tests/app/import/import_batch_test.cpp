// The import in a batch run of the real program (qvapp4 -q FILE): a page
// that imports ends the run with 0; one the parser stops on says so on the
// error output, with the parser's error, and ends the run with 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string err;
};

class ImportBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("qv_import_batch_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::string bin = std::string(QV_BINARY_DIR) + "/bin";
    std::ofstream(folder_ / "qvapp4.ini") << "scmlib_dir = " << QV_SOURCE_DIR << "/data/scripts\n"
                                          << "extid_map = " << QV_SOURCE_DIR << "/data/rules/extid.map\n"
                                          << "rules_path = " << bin << "\n"
                                          << "styles_path = " << bin << "\n"
                                          << "open_market_template_offer =\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  ProgramRun run(const std::string& name, const std::string& text) {
    fs::path page = folder_ / name;
    std::ofstream(page, std::ios::binary) << text;
    std::string command = "cd '" + folder_.string() + "' && XDG_CONFIG_HOME='" + folder_.string() + "' '" +
                          QV_BINARY_DIR + "/bin/qvapp4' -q -nvdir '" + folder_.string() + "' -nvconfig '" +
                          (folder_ / "qvapp4.ini").string() + "' '" + page.string() + "' 2> err.txt";
    ProgramRun result;
    int status = std::system(command.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(folder_ / "err.txt");
    std::stringstream said;
    said << in.rdbuf();
    result.err = said.str();
    return result;
  }

  fs::path folder_;
};

TEST_F(ImportBatchTest, AValidPageImportsQuietly) {
  ProgramRun r = run("good.htm",
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
              "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Could not import"), std::string::npos) << r.err;
}

TEST_F(ImportBatchTest, AParseErrorIsWrittenAndCounted) {
  ProgramRun r = run("bad.htm", "<!-- a -->\r\n<!DOCTYP HTML>\r\n<P>x\r\n");
  EXPECT_EQ(r.exitCode, 2);
  std::string path = (folder_ / "bad.htm").string();
  EXPECT_NE(r.err.find("Could not import " + path + "\n"), std::string::npos) << r.err;
  // The offset counts the text's characters, its CR LF line ends as one.
  EXPECT_NE(r.err.find("SGML error 11 at offset 19: Bad DOCTYPE.\n"), std::string::npos) << r.err;
}

// A page behind a UTF-16 mark imports; one in a character set the import
// cannot convert is refused with the reason, not as a page without rules.
TEST_F(ImportBatchTest, PagesByTheirCharacterSet) {
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n";
  std::string wide = "\xFF\xFE";
  for (char c : page) wide += std::string(1, c) + '\0';
  ProgramRun r = run("wide.htm", wide);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("Could not import"), std::string::npos) << r.err;

  std::string declared = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Shift_JIS\">";
  r = run("sjis.htm", page.substr(0, page.find("<TITLE>")) + declared + page.substr(page.find("<TITLE>")) +
                          "<P>\x82\xA0</P>\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("Could not import " + (folder_ / "sjis.htm").string() + "\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\"Shift_JIS\""), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("rules"), std::string::npos) << r.err;
}

}  // namespace
