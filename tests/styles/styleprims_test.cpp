/*
 * Runs short scripts through the interpreter and checks what the style commands make of them: the
 * answer, the parsed values or changed options, and the error report. A StylesContextScope makes a
 * context current and has to outlive the scripts meant for it; without one the document commands
 * answer #f. RecordingContext stores the parsed lists and has no document behind it, which
 * isolates the argument rules, while DirectStylesContext works on real DisplayOptions so that the
 * effects can be read back. A failed script gives "BAD", and its report is read before the next
 * script runs.
 */
#include "h/command_numbers.h"
#include "styles/styleprims.h"

#include <string>
#include <vector>

#include "libpsi/arg_cursor.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/lengths.h"
#include "styles/style_record_ex.h"
#include "styles/styles_context.h"
#include "styles_script_support.h"
#include "styles_test_support.h"

namespace {

using styles_test::error_report;
using styles_test::run_script;

// Keeps what the commands' argument syntax made of the script lists.
class RecordingContext : public StylesContext {
 public:
  // There are no options behind the recorder, so what the tests see comes from the argument
  // parsing alone.
  DisplayOptions* displayOptions() override { return nullptr; }
  // Any command other than kSetProperties is read as a global list, so the recorder suits just the
  // two list commands. finish() comes after the parser has taken its list, so that it judges only
  // the arguments left over.
  bool issue(int command, ArgCursor& arguments) override {
    if (command == cmd::kSetProperties) {
      NamedPropertyList named = parse_style_list(arguments);
      arguments.finish();
      name = named.name();
      list = named.list();
    } else {
      list = parse_global_style_list(arguments);
      arguments.finish();
    }
    return true;
  }
  // The values in list order, each as its macro text (with the keyword,
  // which macro texts leave out for the context properties).
  std::string texts() const {
    std::string all;
    for (const StyleValue& value : list) {
      if (!all.empty()) all += ' ';
      all += '(';
      all += styles_keyword_of(static_cast<int>(value.property()));
      // The sign and the unit bring their own leading space: "+ 2 points" is put together from "
      // +", the space added here, "2" and " points". An unsigned value adds nothing, which leaves
      // a single space.
      all += value.signText();
      all += ' ';
      all += value.valueText();
      all += value.unitText();
      all += ')';
    }
    return all;
  }

  std::string name;
  PropertyList list;
};

class StyleprimsTest : public styles_test::StylesTest {
 protected:
  // The device resolution has to be set before lengths are converted; the pixel results expected
  // below correspond to 96 dots per inch.
  void SetUp() override {
    StylesTest::SetUp();
    styles_test::start_interpreter();
    refresh_device_resolution();
  }
};

TEST_F(StyleprimsTest, WithoutAContextTheDocumentPrimitivesAnswerFalse) {
  ASSERT_EQ(current_styles_context(), nullptr);
  // All four calls sit in one list, so a single answer shows that each gives #f and that none
  // stops the script with an error.
  EXPECT_EQ(run_script("(list (**set-styles** \"P\" '((font-size 2))) (**style-exists?** \"P\")"
                       " (**create-style** \"X\") (**set-global-styles** '((left-margin 5))))"),
            "(#f #f #f #f)");
}

// A row has one of three outcomes: the values kept, an empty text when the item was dropped
// although the command still answers #t, or "BAD" when the whole command failed with a report.
struct StyleListCase {
  const char* items;
  const char* values;  // the macro texts of the list, or "BAD"
  const char* report;  // the error report when BAD
};

// Where several different properties survive, they come out in the reverse of the script's order:
// justification, fill-mode, format-type is read back as format-type, fill-mode, justification. A
// repeated keyword adds no second entry.
TEST_F(StyleprimsTest, StyleListValues) {
  const StyleListCase cases[] = {
      // Signs, units and what each property allows.
      {"((font-size + 2))", "(font-size + 2)", ""},
      {"((font-size - 3 points))", "(font-size - 3 points)", ""},
      {"((font-size adopt-current))", "(font-size  adopt-current)", ""},
      {"((top-space adopt-current))", "BAD",
       "\nadopt-current not allowed for top-space.\n(Setting style for P.)|Styles|Bad style value|()"},
      {"((top-space 93 percent))", "(top-space 93 percent)", ""},
      {"((top-space + 2))", "", ""},  // no sign for spaces: dropped
      {"((line-height 150 percent))", "(line-height 150 percent)", ""},
      {"((line-height + 150 percent))", "", ""},  // percent after a sign
      {"((line-height - 2))", "", ""},
      {"((line-height double))", "(line-height double)", ""},
      {"((font-size 12 em))", "", ""},  // unknown unit
      {"((left-indent 1.5 inches))", "(left-indent 1.5 inches)", ""},
      {"((left-indent 3 percent))", "", ""},
      // Enumerations, booleans, texts and colours.
      {"((justification center) (fill-mode no-fill) (format-type inline))",
       "(format-type inline) (fill-mode no-fill) (justification center)", ""},
      {"((justification adopt-current))", "(justification adopt-current)", ""},
      {"((fill-mode adopt-current))", "(fill-mode adopt-current)", ""},
      {"((fill-mode sideways))", "", ""},
      {"((break-after #t) (keep #f))", "(keep #f) (break-after #t)", ""},
      {"((font-family \"monospace\"))", "(font-family \"monospace\")", ""},
      {"((font-family \"no such face\"))", "", ""},
      {"((font-family adopt-current))", "(font-family  adopt-current)", ""},
      {"((prefix \"[\") (element-context \"UL\"))", "(element-context \"UL\") (prefix \"[\")", ""},
      {"((foreground-color \"Blue\") (background-color adopt-current))",
       "(background-color  adopt-current) (foreground-color \"Blue\")", ""},
      {"((position-context 2))", "(position-context 2)", ""},
      {"((numbering-type 1 2 3) (colour red) (tabs \"4\"))", "(tabs \"4\")", ""},
      // A repeated keyword changes the value already there; a dropped one
      // leaves it.
      {"((font-size 2) (font-size 3 points) (font-size 4 furlongs))", "(font-size 3 points)", ""},
      {"((font-style plain) (font-style bold) (font-style nonsense))", "(font-style bold)", ""},
      // Errors.
      {"((font-size 2 points extra))", "BAD",
       "\nError occurred when setting style font-size for element P.|Styles|"
       "Unexpected argument following style valuepoints.|()"},
      {"((page-break #t 1))", "BAD",
       "\nError occurred when setting style page-break for element P.|Styles|"
       "Unexpected argument following style value.|()"},
      {"((fill-mode fill no-fill))", "BAD",
       "\nError occurred when setting style fill-mode for element P.|Styles|"
       "Unexpected argument following style valuefill.|()"},
      {"((font-size))", "BAD",
       "\nError occurred when setting style font-size for element P.|Styles|Missing style value.|()"},
      {"((font-size +))", "BAD",
       "\nError occurred when setting style font-size for element P.|Styles|Missing style value.|()"},
      {"()", "BAD", "LESSARGS|psi|**set-styles**"},
      {"(font-size 2)", "BAD", "INVARGS|psi|**set-styles**|(font-size 2)"},
  };
  RecordingContext recorder;
  StylesContextScope scope(&recorder);
  for (const StyleListCase& c : cases) {
    SCOPED_TRACE(c.items);
    // Emptied for each row, so that values left from the row before cannot pass for this row's
    // result.
    recorder.list.clear();
    // The quote makes the items data; without it the interpreter would try to evaluate font-size
    // and the rest.
    std::string script = "(**set-styles** \"P\" '";
    script += c.items;
    script += ")";
    std::string result = run_script(script);
    // A failed command has no list worth comparing, so the row ends after its report, which is
    // read at once because it belongs to the latest failure.
    if (std::string(c.values) == "BAD") {
      EXPECT_EQ(result, "BAD");
      EXPECT_EQ(error_report(), c.report);
      continue;
    }
    EXPECT_EQ(result, "#t");
    EXPECT_EQ(recorder.name, "P");
    EXPECT_EQ(recorder.texts(), c.values);
  }
  // An argument after the list is refused. The nine characters compared are just the error code,
  // which leaves the wording of the rest open.
  EXPECT_EQ(run_script("(**set-styles** \"P\" '((keep #t)) 'more)"), "BAD");
  EXPECT_EQ(error_report().substr(0, 9), "ARGSWRONG");
}

// Font styles build up as bits within one entry, so bold and italic give a list of one value with
// 0x03. Plain clears what came before it: bold, plain, strikethrough leaves 0x4000 alone. Each
// script starts from a new list, so nothing carries over between them.
TEST_F(StyleprimsTest, FontStylesAddUpInOneList) {
  RecordingContext recorder;
  StylesContextScope scope(&recorder);
  EXPECT_EQ(run_script("(**set-styles** \"B\" '((font-style bold) (font-style italic)))"), "#t");
  ASSERT_EQ(recorder.list.size(), 1u);
  EXPECT_EQ(recorder.list[0].fontStyle(), 0x03);
  EXPECT_EQ(run_script("(**set-styles** \"B\" '((font-style bold) (font-style plain) (font-style strikethrough)))"),
            "#t");
  EXPECT_EQ(recorder.list[0].fontStyle(), 0x4000);
  EXPECT_EQ(run_script("(**set-styles** \"B\" '((font-size + 2)))"), "#t");
  // Equality, not a bit test: the list parser sets the sign alone, without the kNumberParsed that
  // StyleValue::parse adds. The missing unit means pixels.
  EXPECT_EQ(recorder.list[0].flags(), StyleValue::kRelativePlus);
  EXPECT_EQ(recorder.list[0].kind(), StyleKind::Pixels);
  EXPECT_EQ(run_script("(**set-styles** \"B\" '((fill-mode adopt-current) (justification adopt-current)))"), "#t");
  // The index of adopt-current differs between enumerations, 0 for fill-mode and 4 for
  // justification, so one number cannot stand for it everywhere.
  EXPECT_EQ(recorder.list.find(StyleProperty::FillMode)->enumValue(), 0);
  EXPECT_EQ(recorder.list.find(StyleProperty::Justification)->enumValue(), 4);
}

TEST_F(StyleprimsTest, GlobalListKeepsEachPropertyOnce) {
  RecordingContext recorder;
  StylesContextScope scope(&recorder);
  EXPECT_EQ(run_script("(**set-global-styles** '((left-margin 5) (widow-lines 3 extra) (bogus 1)"
                       " (left-margin 7 points) (right-margin 2 percent)))"),
            "#t");
  // The script's order is kept here, unlike in a style's list, and a line count is held in machine
  // units.
  EXPECT_EQ(recorder.texts(), "(left-margin 7 points) (widow-lines 3 mu)");
  EXPECT_EQ(run_script("(**set-global-styles** '())"), "BAD");
  EXPECT_EQ(error_report(), "LESSARGS|psi|**set-global-styles**");
}

TEST_F(StyleprimsTest, LengthsConvertToPixels) {
  // The question form answers #f for a bad length where the conversion fails. At 96 dots per inch
  // 2 inches are 192 pixels and 24 points are 24 / 72 * 96 = 32; an empty text converts to 0
  // without an error.
  EXPECT_EQ(run_script("(list (can-style-length->pixels? \"2 inches\") (can-style-length->pixels? \"2 furlongs\")"
                       " (can-style-length->pixels? \"50%\") (style-length->pixels \"2 inches\")"
                       " (style-length->pixels \"24 points\") (style-length->pixels \"\"))"),
            "(#t #f #f 192 32 0)");
  // The message depends on how far reading got: "inches" has no number at all, while "2 furlongs"
  // and "50%" have one and fail at the unit.
  const char* errors[][2] = {
      {"2 furlongs", "can not convert \"2 furlongs\" because of its units."},
      {"inches", "can not convert \"inches\" because it is an invalid length specification."},
      {"50%", "can not convert \"50%\" because of its units."},
  };
  for (const auto& e : errors) {
    std::string script = "(style-length->pixels \"";
    script += e[0];
    script += "\")";
    EXPECT_EQ(run_script(script), "BAD");
    std::string report = "SLPRIMERR|psi|style-length->pixels|";
    report += e[1];
    EXPECT_EQ(error_report(), report);
  }
}

class DirectContextTest : public styles_test::StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    styles_test::start_interpreter();
    // The elements go in before add_pseudo_styles runs on the rules, and the styles of P and A are
    // looked up by name later.
    EditableRules& elements = rules_.elementRules();
    elements.addElement("P", 1, 0, nullptr);
    elements.addElement("A", 1, 0, nullptr);
    elements.addElement("UL", 1, 0, nullptr);
    options_ = std::make_unique<DisplayOptions>(nullptr);
    add_pseudo_styles(*options_, rules_);
    // A starts out plain, so that format-type block has something to change in the test.
    options_->makeStylePlain(options_->styleId("A"));
  }
  void TearDown() override {
    // The options are released while the base fixture is still set up.
    options_.reset();
    StylesTest::TearDown();
  }

  // Declared before the options, so the rules are destroyed after them.
  CompiledRules rules_;
  std::unique_ptr<DisplayOptions> options_;
};

// The steps share one set of options and build on each other, so their order matters.
TEST_F(DirectContextTest, CommandsChangeTheOptionsAtOnce) {
  DirectStylesContext context(*options_);
  StylesContextScope scope(&context);
  EXPECT_EQ(run_script("(list (**style-exists?** \"P\") (**style-exists?** \"Q\"))"), "(#t #f)");
  std::string created = run_script("(**create-style** \"Q\")");
  // The command answers the new style's id, which is compared with a lookup made afterwards.
  // Creating a name that exists, as with "P" below, answers the id it already has.
  EXPECT_EQ(created, std::to_string(options_->styleId("Q")));
  EXPECT_EQ(options_->styleKind(options_->styleId("Q")), 0);
  EXPECT_EQ(run_script("(**create-style** \"P\")"), std::to_string(options_->styleId("P")));

  // format-type block turns the inline style into an extended record.
  EXPECT_EQ(run_script("(**set-styles** \"A\" '((format-type block) (top-space 12 points)))"), "#t");
  // Looked up after the command, because the command changes what kind of record the style has.
  // The kind is asserted before the separation, which the block form carries, is read.
  const StyleRecord* a = options_->styleByName("A");
  ASSERT_EQ(a->kind(), 1);
  EXPECT_EQ(a->topSeparation().kind(), StyleKind::Points);
  EXPECT_EQ(a->topSeparation().number(), 12);

  // Affixes stay with the style when a later list does not name them.
  EXPECT_EQ(run_script("(**set-styles** \"P\" '((prefix \"[\") (suffix \"]\")))"), "#t");
  ASSERT_TRUE(options_->styleHasAffixes(options_->styleId("P")));
  // Counted once the affixes exist. Neither a list that does not name them nor a new prefix may
  // change the count, so a replaced pair must not stay alive beside the new one.
  uint16_t affix_count = options_->affixes().liveCount();
  EXPECT_EQ(run_script("(**set-styles** \"P\" '((font-size 14 points)))"), "#t");
  ASSERT_TRUE(options_->styleHasAffixes(options_->styleId("P")));
  EXPECT_EQ(options_->affixesOfStyle(options_->styleId("P"))->prefix(), std::string("["));
  EXPECT_EQ(options_->affixes().liveCount(), affix_count);
  EXPECT_EQ(run_script("(**set-styles** \"P\" '((prefix \"<\")))"), "#t");
  EXPECT_EQ(options_->affixesOfStyle(options_->styleId("P"))->prefix(), std::string("<"));
  EXPECT_EQ(options_->affixes().liveCount(), affix_count);

  // A context property makes the style's conditional rule.
  EXPECT_EQ(run_script("(**create-style** \"UL in UL\")"
                       "(**set-styles** \"UL in UL\" '((format-type block) (element-context \"UL\")"
                       " (ancestor-context \"*,UL\")))"),
            "#t");
  // Two expressions run in one script and the answer is that of the last, so the rule is the proof
  // that the style was created and then given its conditions.
  StyleRule* rule = options_->ruleOfStyle(options_->styleId("UL in UL"));
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->name(), "UL in UL");

  // An unknown style is the silent cancel: the dispatcher answers the
  // error value and nothing is left pending.
  EXPECT_EQ(run_script("(**set-styles** \"nothing\" '((keep #t)))"), "BAD");
  EXPECT_FALSE(failure_pending());

  // The global list changes only what it names.
  int32_t right = static_cast<int32_t>(options_->global().rightMargin().number());
  EXPECT_EQ(run_script("(**set-global-styles** '((left-margin 20) (orphan-lines 4)))"), "#t");
  EXPECT_EQ(options_->global().leftMargin().number(), 20);
  // Compared with the value read before the command, so the test does not depend on what the
  // default right margin is.
  EXPECT_EQ(options_->global().rightMargin().number(), right);
  EXPECT_EQ(options_->global().orphanLines(), 4);
  EXPECT_EQ(options_->global().widowLines(), 2);
}

}  // namespace
