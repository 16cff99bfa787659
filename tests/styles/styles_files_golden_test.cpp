// The files of a small fixture's display options, byte for byte: the
// binary ".stl" (creation time fixed) and the text ".asf".  Set
// QV_WRITE_GOLDEN to rewrite the golden files after a deliberate change.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "libnvlocal/file_stream.h"
#include "qv_test_paths.h"
#include "sgml/compiled_rules.h"
#include "styles/display_options.h"
#include "styles/property_list.h"
#include "styles/style_text_writer.h"
#include "styles/styles_text_file.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;

constexpr uint32_t kCreated = 1600000000;  // 2020-09-13 12:26:40 UTC
// Stands in for the real clock, since a changing creation time would make the binary file differ
// on every run.
uint32_t fixed_clock() { return kCreated; }

// Binary mode keeps line ends untranslated. A file that cannot be opened gives an empty string,
// which compare relies on.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// P and A; P has CLASS.  P is indented and prefixed, A underlined, and the
// conditional entry `Note "boxed"` applies to the first P of CLASS note
// inside an A.
class StylesFilesGoldenTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    // Installed before the options are built, so no creation time can come from the real clock;
    // TearDown removes it for the tests that follow.
    display_options_clock() = fixed_clock;
    EditableRules& e = rules_.elementRules();
    int p = e.addElement("P", 1, 0, nullptr);
    int a = e.addElement("A", 1, 0, nullptr);
    // The attribute is added to P, and the id returned is what the rule's condition refers to
    // below.
    int cls = e.addAttribute(p, "CLASS", 0, nullptr, 0, 3, nullptr, false, nullptr);
    const uint32_t numbers[5] = {1, 2, 3, 4, 5};
    rules_.identifier() = RulesIdentifier(numbers, "HTML", "-//Fixture//DTD Page//EN", "page.dtd", "fixture.qvr");

    options_ = std::make_unique<DisplayOptions>(nullptr);
    add_pseudo_styles(*options_, rules_);
    // P goes through a property list, A through its style bits and the margin through the global
    // setter, so the files hold data from three different routes.
    PropertyList p_list;
    p_list.append(StyleValue::withMeasure(12, StyleKind::Points, StyleProperty::LeftIndent));
    p_list.append(StyleValue::withString("> ", StyleProperty::Prefix));
    options_->applyProperties(*options_->styleByName("P"), p_list);
    options_->styleByName("A")->setStyleBits(font_style::kUnderline);
    StyleValue margin = StyleValue::withMeasure(1, StyleKind::Inches, StyleProperty::LeftMargin);
    options_->setGlobalProperty(margin);
    StyleRule rule;
    rule.setElementId(p);
    rule.conditions().push_back({cls, "note", false});
    rule.setPosition(1);
    rule.ancestors() = {a, StyleRule::kAnyAncestors};
    // The quotes in the name make the text file show how it writes them.
    options_->addStyle("Note \"boxed\"", 0, &rule);
  }
  void TearDown() override {
    display_options_clock() = nullptr;
    StylesTest::TearDown();
  }

  void compare(const std::string& written, const char* golden_name) {
    std::string golden = QV_SOURCE_DIR "/tests/fixtures/styles/" + std::string(golden_name);
    // With the variable set, the golden is overwritten first and the comparison then matches by
    // itself, so the changed golden has to be looked at by hand.
    if (std::getenv("QV_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << file_bytes(written);
    std::string expected = file_bytes(golden);
    // Without this a missing golden and an unwritten file would both read as empty and compare
    // equal.
    ASSERT_FALSE(expected.empty()) << golden;
    EXPECT_EQ(file_bytes(written), expected) << golden;
  }

  CompiledRules rules_;
  std::unique_ptr<DisplayOptions> options_;
};

TEST_F(StylesFilesGoldenTest, BinaryFileMatchesTheGolden) {
  std::string path = (dir_ / "page.stl").string();
  // saveBinaryFile takes no path, so the name has to be set first.
  options_->setFileName(path.c_str());
  options_->saveBinaryFile();
  compare(path, "fixture.stl");
  // Reading into new options shows that the file can be loaded again and that the fixed time
  // survives.
  DisplayOptions back(nullptr);
  ASSERT_TRUE(back.readBinaryFile(path.c_str()));
  EXPECT_EQ(back.header().created(), kCreated);
}

TEST_F(StylesFilesGoldenTest, TextFileMatchesTheGolden) {
  std::string path = (dir_ / "page.asf").string();
  {
    // The inner scope destroys the stream before the file is read back, so buffered text has
    // reached the disk.
    FileStream stream(path.c_str(), ObjectStream::WriteText);
    write_styles_text(*options_, stream, rules_);
  }
  compare(path, "fixture.asf");
  EXPECT_FALSE(style_text_mode());
}

}  // namespace
