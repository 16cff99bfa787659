// Style values: reading measures, the text forms, and the writer state.
#include "styles/style_value.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/memory_stream.h"
#include "styles/style_text_writer.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;
using K = StyleKind;
using P = StyleProperty;
using R = StyleValue::ParseResult;

// Naming the bits separately lets the tables tell a sign kept as relative from one folded into the
// number, and a written unit from the pixel default.
constexpr uint16_t kPlus = StyleValue::kRelativePlus;
constexpr uint16_t kMinus = StyleValue::kRelativeMinus;
constexpr uint16_t kUnit = StyleValue::kExplicitUnit;
constexpr uint16_t kNumber = StyleValue::kNumberParsed;

using StyleValueTest = StylesTest;

// The options are a bit set, as the rows show: 1 admits a relative plus, 2 a relative minus, 4
// adopt-current and 8 percent. The other values are sums, so 9 allows a plus and percent together,
// and "+50%" still fails there because a signed value takes no percent.
TEST_F(StyleValueTest, Parse) {
  struct Case {
    // The property matters as well as the text: "double" is a word for LineHeight, while "Single"
    // on LeftIndent is a bad number.
    P property;
    const char* text;
    unsigned options;
    R result;
    // A rejected text leaves Pixels here, not the kind the value had before the call.
    K kind;
    // Compared exactly. The "0.1" row expects 0.1f widened to double, so the parsed number has
    // float precision; 12, 1.5 and 1000 are the same in both types.
    double number;
    // A sign that was accepted before the failure stays recorded: "+-2" with options 3 is a
    // BadNumber but keeps kPlus, while "-2" with options 1 fails at the sign itself and leaves 0.
    uint16_t flags;
  } cases[] = {
      {P::FontSize, "12", 0, R::Accepted, K::Pixels, 12, kNumber},
      {P::FontSize, "12pt", 0, R::Accepted, K::Points, 12, kUnit | kNumber},
      {P::FontSize, "12 points", 0, R::Accepted, K::Points, 12, kUnit | kNumber},
      {P::FontSize, "12 Pt", 0, R::Accepted, K::Points, 12, kUnit | kNumber},
      {P::LeftIndent, "1.5 in", 0, R::Accepted, K::Inches, 1.5, kUnit | kNumber},
      {P::LeftIndent, "1e3 mm", 0, R::Accepted, K::Millimetres, 1000, kUnit | kNumber},
      {P::LeftIndent, "\t 12\r\n", 0, R::Accepted, K::Pixels, 12, kNumber},
      {P::LeftIndent, "2 millimetres-and-more", 0, R::Accepted, K::Millimetres, 2, kUnit | kNumber},
      {P::LeftIndent, "0.1", 0, R::Accepted, K::Pixels, static_cast<double>(0.1f), kNumber},
      {P::LeftIndent, "abc", 0, R::BadNumber, K::Pixels, 0, 0},
      {P::LeftIndent, "12 p", 0, R::BadUnit, K::Pixels, 0, 0},  // ambiguous
      {P::LeftIndent, "12 furlongs", 0, R::BadUnit, K::Pixels, 0, 0},
      {P::LeftIndent, "", 0, R::Accepted, K::Pixels, 0, 0},
      {P::LeftIndent, " \t", 0, R::Accepted, K::Pixels, 0, 0},
      {P::LeftIndent, nullptr, 0, R::Accepted, K::Pixels, 0, 0},
      // Signs: relative when allowed, part of the number without options.
      {P::LeftIndent, "+2", 1, R::Accepted, K::Pixels, 2, kPlus | kNumber},
      {P::LeftIndent, "+2", 0, R::Accepted, K::Pixels, 2, kNumber},
      {P::LeftIndent, "-2", 0, R::Accepted, K::Pixels, -2, kNumber},
      {P::FontSize, "-12", 2, R::Accepted, K::Pixels, -12, kMinus | kNumber},
      {P::LeftIndent, "-2", 1, R::BadNumber, K::Pixels, 0, 0},
      {P::LeftIndent, "+2", 2, R::BadNumber, K::Pixels, 0, 0},
      {P::LeftIndent, "+-2", 3, R::BadNumber, K::Pixels, 0, kPlus},
      {P::LeftIndent, "+", 1, R::Accepted, K::Pixels, 0, kPlus},
      // Percent only when allowed, and never relative.
      {P::TopSpace, "50%", 8, R::Accepted, K::Percent, 50, kUnit | kNumber},
      {P::TopSpace, "50 percent", 8, R::Accepted, K::Percent, 50, kUnit | kNumber},
      {P::TopSpace, "50%", 0, R::BadUnit, K::Pixels, 0, 0},
      {P::TopSpace, "+50%", 9, R::BadUnit, K::Pixels, 0, kPlus},
      {P::TopSpace, "-50 percent", 10, R::BadUnit, K::Pixels, 0, kMinus},
      // Adopt-current by its first letter.
      {P::FontSize, "Adopt Current", 4, R::Accepted, K::AdoptCurrent, 0, 0},
      {P::FontSize, "  anything", 4, R::Accepted, K::AdoptCurrent, 0, 0},
      {P::FontSize, "+A", 5, R::Accepted, K::AdoptCurrent, 0, kPlus},
      {P::FontSize, "Adopt Current", 0, R::BadNumber, K::Pixels, 0, 0},
      // Line height also takes its three words.
      {P::LineHeight, "double", 0, R::Accepted, K::Enumeration, 0, 0},
      {P::LineHeight, " TRIPLE spaced", 0, R::Accepted, K::Enumeration, 0, 0},
      {P::LineHeight, "Singl", 0, R::BadNumber, K::Pixels, 0, 0},
      {P::LeftIndent, "Single", 0, R::BadNumber, K::Pixels, 0, 0},
      {P::LineHeight, "120%", 8, R::Accepted, K::Percent, 120, kUnit | kNumber},
  };
  for (const Case& c : cases) {
    // The value starts as 99 inches with every flag bit set, so a row passes only if parse
    // overwrites the kind, number and flags, on failure and on empty or null text too.
    StyleValue value = StyleValue::withMeasure(99, K::Inches, c.property);
    value.setFlags(0xFFFF);
    EXPECT_EQ(value.parse(c.text, c.options), c.result) << (c.text ? c.text : "(null)") << " " << c.options;
    EXPECT_EQ(value.kind(), c.kind) << c.text;
    // For rows that end as an enumeration the 0 in the number column is a filler and is not
    // compared.
    if (c.kind != K::Enumeration) {
      EXPECT_EQ(value.number(), c.number) << c.text;
    }
    EXPECT_EQ(value.flags(), c.flags) << c.text;
  }
  // The table checks just the kind for the line height words, so the index is checked here:
  // "Triple" gives 2.
  StyleValue height = StyleValue::withProperty(P::LineHeight);
  height.parse("Triple", 0);
  EXPECT_EQ(height.enumValue(), 2);
}

// One value per form: the styles file (writeText), macro texts (toText),
// the value alone (valueCopy) and dialogs (displayText).
TEST_F(StyleValueTest, TextForms) {
  // A rejected text is reported as a failure, but the value is still returned and goes into the
  // table, so later mismatches in that row may stem from here.
  auto parsed = [](P property, const char* text, unsigned options) {
    StyleValue v = StyleValue::withProperty(property);
    EXPECT_EQ(v.parse(text, options), R::Accepted) << text;
    return v;
  };
  // The lambda has the same name as the scope font_style. Writing font_style::kBold inside the
  // table still works, because the lookup of a name before :: ignores variables.
  auto font_style = [](uint16_t bits) {
    StyleValue v = StyleValue::withProperty(P::FontStyle);
    v.setFontStyle(bits);
    return v;
  };
  // The index selects a face by position; the rows expect 1 to read "serif" and -1 to read
  // adopt-current.
  auto face = [](int16_t index) {
    StyleValue v = StyleValue::withProperty(P::FontFamily);
    v.setFaceIndex(index);
    return v;
  };
  auto boolean = [](bool b) {
    StyleValue v = StyleValue::withProperty(P::Keep);
    v.setBoolean(b);
    return v;
  };
  struct Case {
    StyleValue value;
    // The styles file form escapes quotes and backslashes in strings. It also keeps the keyword of
    // a context property, as in (element-context "P").
    const char* written;
    // The macro form copies string contents unescaped, leaves the keyword out for a context
    // property, which gives ( "P"), and has two spaces before adopt-current when it comes from a
    // measure.
    const char* text;
    // This is what stands between the keyword and the last parenthesis. Bold plus italic therefore
    // gives a text with a closing and a reopening parenthesis in the middle, which becomes two
    // entries once it is wrapped.
    const char* value_copy;
    // Differs from the plain value for some kinds: "Adopt Current", "150%" and "machine units"
    // instead of adopt-current, "150 percent" and "mu".
    const char* display;
  } cases[] = {
      {parsed(P::FontSize, "-12 points", 3), "(font-size - 12 points)", "(font-size - 12 points)",
       "-12 points", "-12 points"},
      {parsed(P::LeftIndent, "+2pt", 3), "(left-indent + 2 points)", "(left-indent + 2 points)",
       "+2 points", "+2 points"},
      {font_style(font_style::kBold | font_style::kItalic),
       "(font-style bold)\n\t  (font-style italic)", "(font-style bold)\n\t  (font-style italic)",
       "bold)\n\t  (font-style italic", "bold)\n\t  (font-style italic"},
      {font_style(0), "(font-style plain)", "(font-style plain)", "plain", "plain"},
      {font_style(0x8020), "(font-style plain)", "(font-style plain)", "plain", "plain"},
      {parsed(P::FontSize, "A", 4), "(font-size adopt-current)", "(font-size  adopt-current)",
       "adopt-current", "Adopt Current"},
      {StyleValue::withString("say \"hi\" \\o/", P::Prefix), "(prefix \"say \\\"hi\\\" \\\\o/\")",
       "(prefix \"say \"hi\" \\o/\")", "say \"hi\" \\o/", "say \"hi\" \\o/"},
      {StyleValue::withString(nullptr, P::Suffix), "(suffix \"\")", "(suffix \"\")", "", ""},
      {face(1), "(font-family \"serif\")", "(font-family \"serif\")", "serif", "serif"},
      {face(-1), "(font-family adopt-current)", "(font-family adopt-current)", "adopt-current",
       "adopt-current"},
      {parsed(P::TopSpace, "150%", 8), "(top-space 150 percent)", "(top-space 150 percent)",
       "150 percent", "150%"},
      {StyleValue::withMeasure(1.5, K::MachineUnits, P::LeftMargin), "(left-margin 1.5 mu)",
       "(left-margin 1.5 mu)", "1.5 mu", "1.5 machine units"},
      {StyleValue::withMeasure(10, K::Pixels, P::LeftMargin), "(left-margin 10)", "(left-margin 10)",
       "10", "10"},
      {StyleValue::withMeasure(1e20, K::Inches, P::LeftMargin), "(left-margin 1e+20 inches)",
       "(left-margin 1e+20 inches)", "1e+20 inches", "1e+20 inches"},
      {boolean(true), "(keep #t)", "(keep #t)", "#t", "#t"},
      {StyleValue::withEnum(2, P::Justification), "(justification center)",
       "(justification center)", "center", "center"},
      {StyleValue::withEnum(7, P::Justification), "(justification )", "(justification )", "", ""},
      {StyleValue::withString("P", P::ElementContext), "(element-context \"P\")", "( \"P\")", "P", "P"},
  };
  for (const Case& c : cases) {
    // A new stream per row, so data() holds this row's entry alone.
    MemoryStream stream(16);
    {
      // writeText needs the mode. Opening it anew for each row also restarts the entry, or the
      // second row would begin with the line break and indent that separate properties. The three
      // other forms are taken after it has closed, so they do not depend on it.
      StyleTextMode text_mode;
      c.value.writeText(stream);
    }
    EXPECT_EQ(std::string(stream.data()), c.written);
    EXPECT_EQ(c.value.toText(), c.text);
    EXPECT_EQ(c.value.valueCopy(), c.value_copy) << c.written;
    EXPECT_EQ(c.value.displayText(), c.display) << c.written;
  }
  StyleValue element = StyleValue::withString("P", P::ElementContext);
  // The empty keyword is what leaves the gap after the parenthesis in ( "P"); an ordinary property
  // such as BreakAfter gives its name.
  EXPECT_EQ(element.keywordCopy(), "");
  EXPECT_EQ(StyleValue::withProperty(P::BreakAfter).keywordCopy(), "break-after");
}

// Properties of one entry go on lines of their own; nothing is written
// outside text mode, and the mode ends with its scope even when a failure
// passes through it.
TEST_F(StyleValueTest, WriterStateScopesTheTextMode) {
  StyleValue size = StyleValue::withMeasure(12, K::Points, P::FontSize);
  StyleValue keep = StyleValue::withProperty(P::Keep);
  keep.setBoolean(false);
  MemoryStream stream(16);
  // Written before any mode is open, so the length must stay 0.
  size.writeText(stream);
  EXPECT_EQ(stream.length(), 0u);
  {
    StyleTextMode text_mode;
    size.writeText(stream);
    StyleValue::withProperty(P::None).writeText(stream);  // no keyword: nothing at all
    // In text mode the general write gives the text form too. As the second property of the entry,
    // it is preceded by the line break and indent.
    keep.write(stream);
    // Starting a new entry makes the next property a first one again, so the last (keep #f)
    // follows with no separator.
    start_style_entry();
    keep.writeText(stream);
  }
  EXPECT_EQ(std::string(stream.data()), "(font-size 12 points)\n\t  (keep #f)(keep #f)");
  EXPECT_FALSE(style_text_mode());

  // catch_frame answers false when a failure came through. The second function clears the pending
  // failure, so it does not carry over into later tests.
  bool completed = catch_frame(
      [&] {
        // The mode is opened inside the frame and a property is written before the failure, so
        // both the mode and the started entry have to be undone on the way out.
        StyleTextMode text_mode;
        keep.writeText(stream);
        raise_failure(new AppFail(AppFail::Application));
      },
      [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_FALSE(style_text_mode());
  EXPECT_FALSE(style_text_writer_state().entry_started);
}

TEST_F(StyleValueTest, CopiesAndSetters) {
  StyleValue a = StyleValue::withString("text", P::Prefix);
  a.setRelativeMinus(true);
  StyleValue b;
  b.copyFrom(a);
  // Changing the source after the copy shows that b holds its own text.
  a.setString("changed");
  EXPECT_EQ(b.text(), "text");
  EXPECT_EQ(b.property(), P::Prefix);
  EXPECT_EQ(b.flags(), kMinus);
  // The two sign flags are set and cleared one at a time; setting plus does not remove minus, so
  // minus is cleared first and the exact comparison with kPlus can hold.
  b.setRelativeMinus(false);
  b.setRelativePlus(true);
  EXPECT_EQ(b.flags(), kPlus);
  // Setting a measure drops the text the value held before.
  b.set(3, K::Inches);
  EXPECT_EQ(b.text(), "");
  b.setAdoptCurrent();  // the number stays
  EXPECT_EQ(b.number(), 3);
  EXPECT_EQ(b.kind(), K::AdoptCurrent);
  // clone hands over a new object, owned here through the base type, so it is cast back to read
  // the text.
  std::unique_ptr<ObjectBase> copy(a.clone());
  EXPECT_EQ(static_cast<StyleValue*>(copy.get())->text(), "changed");
}

// The toolkit sets the process locale from the environment; numbers keep
// their decimal point.
TEST_F(StyleValueTest, DecimalPointUnderADecimalCommaLocale) {
  const char* found = nullptr;
  // Locale names vary between systems. A name that is not installed makes setlocale return null
  // and leaves the locale as it was, so the loop can simply try the next.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                           "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no decimal-comma locale on this machine";
  // Shows that the C library really prints a decimal comma under the locale found; without that
  // the checks below would prove nothing.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%g", 1.5);
  StyleValue value = StyleValue::withProperty(P::LeftIndent);
  // Reading stops at the comma after 1, and the rest is no unit, hence BadUnit and not BadNumber.
  // The good text is parsed second, so the value holds 1.5 inches when the two forms are taken.
  R comma = value.parse("1,5 in", 0);
  R point = value.parse("1.5 in", 0);
  std::string written = value.toText();
  std::string shown = value.displayText();
  // The locale belongs to the whole process, so it is put back before the first assertion;
  // ASSERT_STREQ leaves the function on failure and would skip a later reset.
  std::setlocale(LC_ALL, "C");
  ASSERT_STREQ(probe, "1,5") << found;
  EXPECT_EQ(comma, R::BadUnit);
  EXPECT_EQ(point, R::Accepted);
  EXPECT_EQ(value.number(), 1.5);
  EXPECT_EQ(written, "(left-indent 1.5 inches)");
  EXPECT_EQ(shown, "1.5 inches");
}

}  // namespace
