// load-styles: the standard procedure that applies a text styles file
// through the "Styles" primitives.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "libnvlocal/file_stream.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/property_list.h"
#include "styles/style_record_ex.h"
#include "styles/styles_context.h"
#include "styles/styles_text_file.h"
#include "styles_script_support.h"
#include "styles_test_support.h"

namespace {

using styles_test::run_script;

// Binary mode keeps CR LF pairs as they are, so comparisons are byte for byte. A file that can't
// be opened yields an empty string.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// P (indented, prefixed), A (underlined), UL, and the conditional entry
// `Note "boxed"` for the first P of CLASS note inside an A.
class LoadStylesTest : public styles_test::StylesTest {
 protected:
  // The base class goes first, then the interpreter that load() needs. The ids kept here are what
  // fixtureOptions() builds its rule from, so the elements and the attribute must exist before it
  // is called.
  void SetUp() override {
    StylesTest::SetUp();
    styles_test::start_interpreter();
    EditableRules& e = rules_.elementRules();
    p_ = e.addElement("P", 1, 0, nullptr);
    a_ = e.addElement("A", 1, 0, nullptr);
    e.addElement("UL", 1, 0, nullptr);
    class_ = e.addAttribute(p_, "CLASS", 0, nullptr, 0, 3, nullptr, false, nullptr);
    const uint32_t numbers[5] = {1, 2, 3, 4, 5};
    rules_.identifier() = RulesIdentifier(numbers, "HTML", "-//Fixture//DTD Page//EN", "page.dtd", "fixture.qvr");
  }
  // Leaves no styles context installed before the base class takes its own state down.
  void TearDown() override {
    set_current_styles_context(nullptr);
    StylesTest::TearDown();
  }

  // Gives each caller a fresh set holding the pseudo styles for the rules, so that one load can't
  // show through in another.
  std::unique_ptr<DisplayOptions> newOptions() {
    auto options = std::make_unique<DisplayOptions>(nullptr);
    add_pseudo_styles(*options, rules_);
    return options;
  }

  // Picks values that are hard to write and read back: a fractional size, a prefix with quotes, a
  // backslash and a trailing space, and a style name that itself contains quotes. UL gets no
  // properties of its own here.
  std::unique_ptr<DisplayOptions> fixtureOptions() {
    std::unique_ptr<DisplayOptions> options = newOptions();
    PropertyList p_list;
    p_list.append(StyleValue::withMeasure(12, StyleKind::Points, StyleProperty::LeftIndent));
    p_list.append(StyleValue::withMeasure(10.5, StyleKind::Points, StyleProperty::FontSize));
    p_list.append(StyleValue::withString("> \"quoted\" \\ ", StyleProperty::Prefix));
    p_list.append(StyleValue::withString("1 2 3", StyleProperty::Tabs));
    options->applyProperties(*options->styleByName("P"), p_list);
    options->makeStylePlain(options->styleId("A"));
    options->styleByName("A")->setStyleBits(font_style::kUnderline | font_style::kAdoptCurrent);
    StyleValue margin = StyleValue::withMeasure(1, StyleKind::Inches, StyleProperty::LeftMargin);
    options->setGlobalProperty(margin);
    StyleValue widows = StyleValue::withMeasure(3, StyleKind::MachineUnits, StyleProperty::WidowLines);
    options->setGlobalProperty(widows);
    StyleRule rule;
    rule.setElementId(p_);
    rule.conditions().push_back({class_, "note", false});
    rule.setPosition(1);
    // An exact parent A followed by any further ancestors; the text form of this pair is "A,*".
    rule.ancestors() = {a_, StyleRule::kAnyAncestors};
    options->addStyle("Note \"boxed\"", 0, &rule);
    return options;
  }

  std::string textOf(DisplayOptions& options, const std::string& name) {
    std::string path = (dir_ / name).string();
    {
      // The inner block closes the stream, so the whole text is in the file before the caller
      // reads it.
      FileStream stream(path.c_str(), ObjectStream::WriteText);
      write_styles_text(options, stream, rules_);
    }
    return path;
  }

  // Returns what the script answers: "#t" for a file that was applied, "#f" for one that was
  // turned down, "BAD" for a script error. The path goes into a Scheme string unescaped, so it
  // must hold no quotes or backslashes.
  std::string load(DisplayOptions& options, const std::string& path) {
    DirectStylesContext context(options);
    // Declared after the context, so it ends first and the context outlives its installation.
    StylesContextScope scope(&context);
    return run_script("(load-styles \"" + path + "\")");
  }

  CompiledRules rules_;
  int p_ = -1;
  int a_ = -1;
  int class_ = -1;
};

TEST_F(LoadStylesTest, TextWrittenLoadedAndWrittenAgainIsTheSame) {
  std::unique_ptr<DisplayOptions> original = fixtureOptions();
  std::string first = textOf(*original, "first.asf");
  std::unique_ptr<DisplayOptions> loaded = newOptions();
  ASSERT_EQ(load(*loaded, first), "#t") << styles_test::error_report();
  std::string second = textOf(*loaded, "second.asf");
  // Makes sure the conditional entry really reached the text; otherwise two files that both lack
  // it would still compare equal.
  ASSERT_NE(file_bytes(first).find("(ancestor-context \"A,*\")"), std::string::npos);
  EXPECT_EQ(file_bytes(second), file_bytes(first));
  // Entries without affixes get no affix records from the empty texts.
  EXPECT_EQ(loaded->affixes().liveCount(), original->affixes().liveCount());
  EXPECT_NE(loaded->ruleOfStyle(loaded->styleId("Note \"boxed\"")), nullptr);
}

// One styles file: a label for the trace, the file's contents and the answer expected from load().
struct OddFile {
  const char* name;
  const char* text;
  const char* answer;
};

// A file that is no list starting with version 1 is refused as a whole. Inside an accepted file,
// items of the wrong shape and unknown keywords are passed over, and forms such as (load "x") are
// data that is not run. A known keyword with an unusable value is a script error.
TEST_F(LoadStylesTest, OddAndHostileFiles) {
  const OddFile files[] = {
      {"not a list", "\"styles\"", "#f"},
      {"empty file", "", "#f"},
      {"no version", "((\"P\" ((keep #t))))", "#f"},
      {"another version", "(2 (\"P\" ((keep #t))))", "#f"},
      {"a form to evaluate", "(1 (load \"x\") (define keep 1) (\"P\" ((keep #t))))", "#t"},
      {"odd items", "(1 \"P\" (\"P\") (\"P\" ((keep #t)) extra) (P ((keep #f))) (\"P\" ()))", "#t"},
      {"unknown keyword", "(1 (\"P\" ((sparkle #t) (keep #t))))", "#t"},
      {"bad value", "(1 (\"P\" ((top-space adopt-current))))", "BAD"},
      {"missing style created", "(1 (\"New\" ((format-type block) (keep #t))))", "#t"},
      {"LF line ends", "(1\n (\"P\"\n  ((keep #t))))\n", "#t"},
      {"CR LF line ends", "(1\r\n (\"P\"\r\n  ((keep #t))))\r\n", "#t"},
  };
  for (const OddFile& f : files) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<DisplayOptions> options = newOptions();
    std::string path = file("odd.asf", f.text);
    EXPECT_EQ(load(*options, path), f.answer);
    // A refused file or a script error must not leave a failure behind for the next round.
    EXPECT_FALSE(failure_pending());
  }
  // What the accepted files did.
  std::unique_ptr<DisplayOptions> options = newOptions();
  // From here on the loads share one set of options, so each starts from what the one before it
  // left.
  EXPECT_EQ(load(*options, file("odd.asf", "(1 (load \"x\") (\"P\" ((keep #t))))")), "#t");
  EXPECT_TRUE(options->styleByName("P")->hasBoolean(StyleRecord::kKeep));
  EXPECT_EQ(load(*options, file("odd.asf", "(1 (\"New\" ((format-type block) (keep #t))))")), "#t");
  ASSERT_NE(options->styleByName("New"), nullptr);
  // Kind 1 is what format-type block produces.
  EXPECT_EQ(options->styleByName("New")->kind(), 1);
  EXPECT_EQ(load(*options, file("odd.asf", "(1 (\"P\" ((keep #f))) (\"P\" ((keep #t)) extra))")), "#t");
  // Keep was on since the first load, so false shows that the well-formed (keep #f) was applied
  // and that the later item with the extra part was skipped; had it counted, Keep would be on
  // again.
  EXPECT_FALSE(options->styleByName("P")->hasBoolean(StyleRecord::kKeep));
  // A missing file is the script error of opening it.
  EXPECT_EQ(load(*options, (dir_ / "missing.asf").string()), "BAD");
}

}  // namespace
