// The edit-and-compare property test: random sequences of clicks, drags
// and keys on pages in the editor's document window, each step checked by
// the oracle (edit_oracle.h) against a fresh layout, a save and its read
// back, and at the end an undo of everything.
//
// Fixed seeds run in every build.  QV_EDIT_SEED=N (or "random") runs one
// more seed on each page, QV_EDIT_STEPS=N sets its length; a failing
// sequence is printed, shortened, as a script that QV_EDIT_REPLAY=FILE
// plays again (edit_steps.h gives its form).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "edit_oracle.h"
#include "edit_steps.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;
using oracle::EditOracle;
using oracle::Outcome;
using oracle::Step;
using oracle::StepKind;

fs::path fixture(const char* name) { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/app_editing" / name; }

// About 100 KB of headings, paragraphs with inline markup, nested lists,
// preformatted text and small tables, the same in every run.
fs::path generated_page() {
  // Beside the copies the runs edit, not among them.
  const fs::path folder = oracle::test_folder() / "pages";
  const fs::path path = folder / "generated.htm";
  if (fs::exists(path)) return path;
  fs::create_directories(folder);
  std::mt19937 random(7);
  const char* const words[] = {"layout", "caret", "window", "segment", "line",   "run",   "paragraph",
                               "list",   "table", "cell",   "editor",  "text",   "break", "wrap"};
  auto sentence = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i ? " " : "") + words[random() % std::size(words)];
    return s;
  };
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<HEAD>\n"
      "<TITLE>A long page</TITLE>\n</HEAD>\n<BODY>\n";
  for (int part = 0; page.size() < 100 * 1024; ++part) {
    page += "<H2>Part " + std::to_string(part) + " " + sentence(2) + "</H2>\n";
    page += "<P>" + sentence(25) + " <B>" + sentence(2) + "</B> " + sentence(20) + " <A HREF=\"p" +
            std::to_string(part) + ".htm\">" + sentence(2) + "</A>.</P>\n";
    page += "<UL>\n<LI>" + sentence(6) + "\n<UL>\n<LI>" + sentence(4) + "</LI>\n<LI><EM>" + sentence(3) +
            "</EM></LI>\n</UL>\n</LI>\n<LI>" + sentence(8) + "</LI>\n</UL>\n";
    if (part % 3 == 0) page += "<PRE>\n" + sentence(4) + "\n  " + sentence(3) + "</PRE>\n";
    if (part % 4 == 1)
      page += "<TABLE BORDER=\"1\">\n<TR><TD>" + sentence(2) + "</TD><TD>" + sentence(3) + "</TD></TR>\n</TABLE>\n";
    page += "<P>" + sentence(40) + "</P>\n";
  }
  page += "</BODY>\n</HTML>\n";
  app_test::write_file(path, page);
  return path;
}

fs::path page_named(const std::string& name) {
  if (name == "welcome.htm") return fs::path(QV_SOURCE_DIR) / "data/samples/welcome.htm";
  if (name == "generated.htm") return generated_page();
  return fixture(name.c_str());
}

std::vector<Step> random_steps(EditOracle& oracle, const fs::path& page, unsigned seed, int count) {
  int32_t width = 0, height = 0;
  EXPECT_TRUE(oracle.measurePane(page, width, height));
  std::mt19937 random(seed);
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) steps.push_back(oracle::random_step(random, width, height));
  return steps;
}

// A shorter sequence that still fails: chunks of steps left out while the
// run keeps failing, within a budget of runs.
std::vector<Step> shortened(EditOracle& oracle, const fs::path& page, std::vector<Step> steps, Outcome& outcome,
                            int budget) {
  for (size_t chunk = std::max<size_t>(steps.size() / 2, 1); chunk >= 1 && budget > 0; chunk /= 2) {
    for (size_t at = 0; at + chunk <= steps.size() && budget > 0;) {
      std::vector<Step> fewer(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(at));
      fewer.insert(fewer.end(), steps.begin() + static_cast<std::ptrdiff_t>(at + chunk), steps.end());
      --budget;
      Outcome again = oracle.run(page, fewer, {});
      if (!again.passed && again.step >= 0 && !fewer.empty()) {
        if (again.step < static_cast<int>(fewer.size())) fewer.resize(static_cast<size_t>(again.step) + 1);
        steps = fewer;
        outcome = again;
      } else {
        at += chunk;
      }
    }
    if (chunk == 1) break;
  }
  return steps;
}

std::string failure_report(const std::string& page, const std::vector<Step>& steps, const Outcome& outcome) {
  std::ostringstream out;
  if (outcome.step >= static_cast<int>(steps.size()))
    out << "fails at the end of " << steps.size() << " steps: " << outcome.message;
  else
    out << "fails after step " << outcome.step + 1 << " of " << steps.size() << ": " << outcome.message;
  out
      << "\nreplay with QV_EDIT_REPLAY=FILE and --gtest_filter='EditOracle.Replay', FILE holding:\n"
      << oracle::script_text(page, steps) << "# " << outcome.message.substr(0, outcome.message.find('\n')) << "\n";
  return out.str();
}

void run_seed(const std::string& name, unsigned seed, int count, int saveEvery, int shrinkBudget) {
  SCOPED_TRACE(name + " seed " + std::to_string(seed));
  EditOracle oracle;
  const fs::path page = page_named(name);
  std::vector<Step> steps = random_steps(oracle, page, seed, count);
  oracle::RunOptions options;
  options.saveEvery = saveEvery;
  Outcome outcome = oracle.run(page, steps, options);
  if (outcome.passed) return;
  if (outcome.step >= 0) {
    if (outcome.step < static_cast<int>(steps.size())) steps.resize(static_cast<size_t>(outcome.step) + 1);
    steps = shortened(oracle, page, steps, outcome, shrinkBudget);
  }
  ADD_FAILURE() << failure_report(name, steps, outcome);
}

struct Case {
  const char* page;
  unsigned seed;
  int steps;
  int saveEvery;
};

class EditOracleProperty : public ::testing::TestWithParam<Case> {};

TEST_P(EditOracleProperty, EveryStepKeepsLayoutCaretAndSavedPageTrue) {
  const Case& c = GetParam();
  // A long page is saved and read back less often; its sequences are not
  // shortened (each run reopens it).
  const bool big = std::string(c.page) == "generated.htm";
  run_seed(c.page, c.seed, c.steps, c.saveEvery, big ? 0 : 30);
}

const Case kCases[] = {
    {"welcome.htm", 1, 30, 1},   {"welcome.htm", 2, 30, 1},   {"welcome.htm", 3, 30, 1},
    {"welcome.htm", 4, 30, 1},   {"mixed.htm", 11, 30, 1},    {"mixed.htm", 12, 30, 1},
    {"mixed.htm", 13, 30, 1},    {"mixed.htm", 14, 30, 1},    {"generated.htm", 21, 20, 10},
    {"generated.htm", 22, 20, 10},
};

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string page = info.param.page;
  return page.substr(0, page.find('.')) + "_" + std::to_string(info.param.seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditOracleProperty, ::testing::ValuesIn(kCases), case_name);

// One more seed on every page, when asked for.
TEST(EditOracle, RequestedSeed) {
  const char* text = std::getenv("QV_EDIT_SEED");
  if (!text) GTEST_SKIP() << "QV_EDIT_SEED is not set";
  unsigned seed = std::string(text) == "random"
                      ? static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())
                      : static_cast<unsigned>(std::strtoul(text, nullptr, 10));
  const char* steps = std::getenv("QV_EDIT_STEPS");
  const int count = steps ? std::atoi(steps) : 40;
  std::printf("QV_EDIT_SEED=%u\n", seed);
  for (const char* page : {"welcome.htm", "mixed.htm", "generated.htm"}) run_seed(page, seed, count, 1, 40);
}

// A script, as a failure prints it, played again.
TEST(EditOracle, Replay) {
  const char* path = std::getenv("QV_EDIT_REPLAY");
  if (!path) GTEST_SKIP() << "QV_EDIT_REPLAY is not set";
  std::string page, error;
  std::vector<Step> steps;
  ASSERT_TRUE(oracle::parse_script(app_test::read_file(path), page, steps, error)) << error;
  EditOracle oracle;
  Outcome outcome = oracle.run(page_named(page), steps, {});
  EXPECT_TRUE(outcome.passed) << failure_report(page, steps, outcome);
}

// Scripts keep every step, typed text with quotation marks, backslashes
// and accented letters among them.
TEST(EditOracle, ScriptsReadBackTheStepsTheyWrite) {
  std::vector<Step> steps;
  for (const oracle::StepKindInfo& info : oracle::step_kinds()) steps.push_back(Step{info.kind, 3, 4, 50, 60, ""});
  steps.push_back(Step{StepKind::kType, 0, 0, 0, 0, "say \"hi\" \\ caf\xE9"});
  const std::string script = oracle::script_text("mixed.htm", steps);
  std::string page, error;
  std::vector<Step> back;
  ASSERT_TRUE(oracle::parse_script("# a comment\n" + script, page, back, error)) << error;
  EXPECT_EQ(page, "mixed.htm");
  EXPECT_EQ(oracle::script_text(page, back), script);
  EXPECT_EQ(back.back().text, steps.back().text);
  for (const char* bad : {"type \"open", "type \"x\\\"", "key F13", "click 3", "drag 1,2"})
    EXPECT_FALSE(oracle::parse_step_line(bad, back.front(), error)) << bad;
}

}  // namespace
