// The product's display options qvapp4.stl, built from data/styles/qvapp4.asf
// by buildstyles: opened for the product's rules as the editor opens them,
// with the entries the text styles file asks for.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "libnvlocal/file_stream.h"
#include "qv_test_paths.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_registry.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles/styles_text_file.h"
#include "styles_test_support.h"

namespace {

// Folder of the built programs, where these tests find buildstyles, qvapp4.qvr and qvapp4.stl.
const std::string kBin = QV_BINARY_DIR "/bin";

// Reads without line end translation, which the compiled options need. A file that can't be opened
// gives an empty string, so callers that compare contents check the size first.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts calls of the cancel question. It sits outside the fixture because the lambda that raises
// it captures nothing; SetUp sets it back to zero for each test.
int questions = 0;

class ProductStylesTest : public styles_test::StylesTest {
 protected:
  // The order matters: the configuration must name the program folder and the question hook must
  // be in place before the options are opened, and the rules must be loaded because the options
  // are opened for them.
  void SetUp() override {
    StylesTest::SetUp();
    // The default settings with the build's program folder as NVDIR.
    reset_configuration();
    args_ = {"qvapp4", "-nvdir", kBin, "-nvconfig", "/dev/null"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args_, so args_ must not change while argv is in use.
    // The closing null is not counted in argc.
    for (std::string& arg : args_) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args_.size());
    init_configuration("qvapp4", argc, argv.data());
    questions = 0;
    app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) {
      ++questions;
      return 1;  // Cancel: never make a file in the build
    };
    colors_ = std::make_unique<ColorMap>();
    rules_ = rules_registry().rulesFromFile((kBin + "/qvapp4.qvr").c_str(), true);
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, which is
    // why it checks rules_ before releasing them.
    ASSERT_NE(rules_, nullptr);
    // A failure while opening is settled here and leaves options_ null, so the tests that use
    // options_ assert it first.
    catch_frame([&] { options_ = open_display_options(*rules_); },
                [] { set_pending_failure(nullptr); });
  }
  // Goes against the order of SetUp: the options are dropped while the rules they were opened for
  // are still held, then the rules go back to the registry, then the color map.
  void TearDown() override {
    options_.reset();
    if (rules_) rules_registry().release(rules_);
    colors_.reset();
    StylesTest::TearDown();
  }

  // Entry name -> its property lines, from the text form of the options.
  std::map<std::string, std::set<std::string>> entries() {
    std::string path = (dir_ / "qvapp4.asf").string();
    {
      FileStream stream(path.c_str(), ObjectStream::WriteText);
      write_styles_text(*options_, stream, *rules_);
    }
    std::map<std::string, std::set<std::string>> all;
    std::istringstream text(file_bytes(path));
    std::string line, entry;
    while (std::getline(text, line)) {
      // Without this the CR would be the last character that is no parenthesis, and the closing
      // parentheses would stay in the property text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t start = line.find_first_not_of("\t ");
      if (start == std::string::npos || line[start] != '(') continue;
      // An entry line starts with a parenthesis and a quote. For ("H1" the name runs from index 2
      // up to the last quote at index 4, which gives H1.
      if (line.compare(start, 2, "(\"") == 0) {
        entry = line.substr(start + 2, line.rfind('"') - start - 2);
        continue;
      }
      // Strips the list parentheses around a property and puts one pair back, so ((fill-mode
      // fill))) and (fill-mode fill) are stored alike. Lines ahead of the first entry, such as the
      // one with the version, are dropped because entry is still empty.
      start = line.find_first_not_of('(', start);
      size_t end = line.find_last_not_of(')');
      if (!entry.empty() && start != std::string::npos && end >= start)
        all[entry].insert("(" + line.substr(start, end - start + 1) + ")");
    }
    return all;
  }

  std::unique_ptr<ColorMap> colors_;
  // Borrowed from the registry by rulesFromFile and handed back with release, so it must not be
  // deleted.
  CompiledRules* rules_ = nullptr;
  std::unique_ptr<DisplayOptions> options_;
};

// Opening must succeed without asking anything, and each named element of the rules must have a
// style. The inline styles are then compared as a whole set, so an extra inline entry fails the
// test just as a missing one does.
TEST_F(ProductStylesTest, OpensWithoutAQuestionAndNamesEveryElement) {
  ASSERT_NE(options_, nullptr);
  EXPECT_EQ(questions, 0);
  const EditableRules& elements = rules_->elementRules();
  ASSERT_GT(elements.elementCount(), 90);
  for (int i = 0; i < elements.elementCount(); ++i) {
    const char* name = elements.elementName(i);
    // Elements without a name are passed over, since there is nothing to look up.
    if (!name || !*name) continue;
    EXPECT_NE(options_->styleId(name), DisplayOptions::kNone) << name;
  }

  std::set<std::string> inline_elements;
  StyleSheetStore& styles = options_->styles();
  for (uint16_t id = styles.firstId(); id != StyleSheetStore::kNone; id = styles.nextId(id)) {
    std::string name = styles.nameOf(id);
    // Names that start with a dot are pseudo styles and are left out; kind 0 is inline.
    if (name[0] != '.' && options_->styleKind(id) == 0) inline_elements.insert(name);
  }
  const std::set<std::string> expected = {
      "A",      "ABBR",    "ACRONYM", "APPLET",  "B",       "BASEFONT", "BDO",     "BGSOUND", "BIG",
      "BLINK",  "BUTTON",  "CITE",    "CODE",    "DEL",     "DFN",      "EM",      "EMBED",   "FONT",
      "I",      "IFRAME",  "ILAYER",  "IMG",     "INPUT",   "INS",      "KBD",     "KEYGEN",  "LABEL",
      "MAP",    "MARQUEE", "NOBR",    "NOEMBED", "NOLAYER", "OBJECT",   "OM-PDO",  "Q",       "S",
      "SAMP",   "SELECT",  "SMALL",   "SPACER",  "SPAN",    "STRIKE",   "STRONG",  "SUB",     "SUP",
      "TEXTAREA", "TT",    "U",       "VAR",     "WBR",
      // the conditional entries: an anchor that is no link, the FONT sizes
      "A without HREF", "FONT size 1", "FONT size 2", "FONT size 3", "FONT size 4", "FONT size 5", "FONT size 6",
      "FONT size 7", "FONT size +1", "FONT size +2", "FONT size +3", "FONT size +4", "FONT size -1", "FONT size -2"};
  EXPECT_EQ(inline_elements, expected);
}

TEST_F(ProductStylesTest, EntriesCarryTheirProperties) {
  ASSERT_NE(options_, nullptr);
  const char* const probes[][2] = {
      {"HTML", "(fill-mode fill)"},
      {"H1", "(font-size + 12 points)"},
      {"H1", "(font-style bold)"},
      {"H1", "(font-style adopt-current)"},
      {"H1", "(top-space 56 percent)"},
      {"H6", "(font-size - 3 points)"},
      {"H6", "(bottom-space 139 percent)"},
      {"UL in UL", "(element-context \"UL\")"},
      {"UL in UL", "(ancestor-context \"*,UL\")"},
      {"UL in UL", "(left-indent + 40)"},
      {"UL in UL", "(top-space 0)"},
      {"PRE", "(font-family \"monospace\")"},
      {"PRE", "(fill-mode no-fill)"},
      {"BR", "(format-type block)"},
      {"BR", "(break-before #f)"},
      {"A", "(format-type inline)"},
      {"A", "(font-style underline)"},
      {"A", "(foreground-color \"Blue\")"},
      {"B", "(font-style bold)"},
      {"SUB", "(font-style subscript)"},
      {"SUB", "(font-size - 2 points)"},
      {"SCRIPT", "(format-type block)"},
      {"SCRIPT", "(fill-mode no-fill)"},
      {".COMMENT", "(fill-mode no-fill)"},
      {"P", "(top-space 93 percent)"},
      {"P", "(fill-mode adopt-current)"},
  };
  std::map<std::string, std::set<std::string>> all = entries();
  // Indexing the map with an unknown entry name creates an empty set, so a missing entry shows up
  // as a count of 0 and not as an exception.
  for (const auto& probe : probes) EXPECT_EQ(all[probe[0]].count(probe[1]), 1u) << probe[0] << " " << probe[1];
  EXPECT_EQ(all["BR"].count("(break-after #f)"), 0u);
  EXPECT_EQ(all["TABLE"].count("(top-space 0)"), 1u);  // not named: the made entry
  // The global record keeps its defaults (stored in internal units, read
  // back in inches): 10 and 600 pixels.
  EXPECT_EQ(all[".GLOBAL"].count("(left-margin 0.104167 inches)"), 1u);
  EXPECT_EQ(all[".GLOBAL"].count("(right-margin 6.25 inches)"), 1u);
}

TEST_F(ProductStylesTest, TwoBuildsDifferOnlyInTheCreationTime) {
  std::string built[2];
  for (int i = 0; i < 2; ++i) {
    std::string out = (dir_ / ("built" + std::to_string(i) + ".stl")).string();
    std::string command = kBin + "/buildstyles -r " + kBin + "/qvapp4.qvr -o " + out + " " + QV_SOURCE_DIR +
                          "/data/styles/qvapp4.asf";
    ASSERT_EQ(std::system(command.c_str()), 0);
    built[i] = file_bytes(out);
  }
  // Rules out two empty or stunted files, which would compare equal below.
  ASSERT_GT(built[0].size(), 1000u);
  ASSERT_EQ(built[0].size(), built[1].size());
  // The creation time: the first 4 bytes after the versioned header's NUL.
  size_t time_at = built[0].find('\0') + 1;
  // Overwrites the four time bytes with four NULs in both strings, so the lengths and all later
  // offsets stay the same.
  for (std::string& bytes : built) bytes.replace(time_at, 4, 4, '\0');
  EXPECT_EQ(built[0], built[1]);
  // This file carries a creation time of its own, so just its length is compared.
  EXPECT_EQ(file_bytes(kBin + "/qvapp4.stl").size(), built[0].size());
}

// Covers both ways a load can go wrong, a script error and a file without a version. Either must
// end in exit status 1 with no output file and some text on standard error.
TEST_F(ProductStylesTest, BuildstylesWritesNothingForABadStylesFile) {
  const char* const files[][2] = {
      {"script error", "(1 (\"P\" ((top-space adopt-current))))"},
      {"no styles file", "(\"P\" ((keep #t)))"},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f[0]);
    std::string styles = file("bad.asf", f[1]);
    std::string out = (dir_ / "bad.stl").string();
    std::string command = kBin + "/buildstyles -r " + kBin + "/qvapp4.qvr -o " + out + " " + styles + " 2> " +
                          (dir_ / "report").string();
    int status = std::system(command.c_str());
    // WIFEXITED tells an orderly exit from death by a signal, for which WEXITSTATUS has no
    // meaning.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(file_bytes((dir_ / "report").string()).empty());
  }
}

}  // namespace
