/*
 * Checks that the styles services keep the saved display options in step with the elements of the
 * rules. The fixture installs the services over small hand-built rules, and the tests reach them
 * through the program-wide user_extension_services() or through declare_element_extension. Results
 * are read back from the saved file, not from memory. Both tests call rulesLoaded before declaring
 * anything, because that call creates the file the later steps add to.
 */
#include "styles/styles_services.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "libnvlocal/app_services.h"
#include "libnvlocal/rc_save.h"
#include "sgml/compiled_rules.h"
#include "sgml/user_extensions.h"
#include "styles/display_options.h"
#include "styles/display_options_files.h"
#include "styles_test_support.h"

namespace {

using styles_test::alerts;
using styles_test::StylesTest;

class StylesServicesTest : public StylesTest {
 protected:
  void SetUp() override {
    StylesTest::SetUp();
    // Taken before the install, so that TearDown can put back the services that were there before
    // this test.
    saved_ = user_extension_services();
    install_styles_services();
    // Has to follow the base SetUp, which resets the configuration and sets dir_.
    setrc("styles_path", dir_.string().c_str());
    const uint32_t numbers[5] = {1, 2, 3, 4, 5};
    rules_.identifier() = RulesIdentifier(numbers, "HTML", "", "html.dtd", "x.qvr");
    rules_.elementRules().addElement("P", 1, 0, nullptr);
  }
  void TearDown() override {
    user_extension_services() = saved_;
    StylesTest::TearDown();
  }
  // The display options as saved, in the user's data folder.
  std::unique_ptr<DisplayOptions> reopen() {
    // A new object on each call, so a style found in it can only have come from the file.
    auto options = std::make_unique<DisplayOptions>(&rules_.elementRules());
    EXPECT_TRUE(options->readBinaryFile(user_file("html.stl").c_str()));
    return options;
  }
  UserExtensionServices saved_;
  CompiledRules rules_;
};

TEST_F(StylesServicesTest, LoadingAndDeclaringAddTheMissingStyles) {
  EXPECT_EQ(user_extension_services().displayOptionsPath(rules_), (dir_ / "html.stl").string());
  // The first load creates the file (the question answered by the default
  // service), with P.
  user_extension_services().rulesLoaded(rules_);
  ASSERT_TRUE(std::filesystem::exists(user_file("html.stl")));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "html.stl"));
  EXPECT_NE(reopen()->styleId("P"), DisplayOptions::kNone);

  // Elements added to the rules get their block styles on the next load.
  rules_.elementRules().addElement("EM", 1, 0, nullptr);
  user_extension_services().rulesLoaded(rules_);
  std::unique_ptr<DisplayOptions> options = reopen();
  // An assertion, not an expectation, because the next line uses the id to ask for the style's
  // kind.
  ASSERT_NE(options->styleId("EM"), DisplayOptions::kNone);
  EXPECT_EQ(options->styleKind(options->styleId("EM")), 1);

  // A declared inline element gets a plain style.
  int span = rules_.elementRules().addElement("SPAN", 1, 0, nullptr);
  user_extension_services().elementDeclared(rules_, span, false);
  options = reopen();
  ASSERT_NE(options->styleId("SPAN"), DisplayOptions::kNone);
  EXPECT_EQ(options->styleKind(options->styleId("SPAN")), 0);
}

TEST_F(StylesServicesTest, AReadOnlyStylesFileStopsTheDeclaration) {
  // The super-user can write a file whatever its mode, so the declaration would not be stopped.
  if (::geteuid() == 0) GTEST_SKIP() << "file modes do not bind the super-user";
  user_extension_services().rulesLoaded(rules_);
  std::filesystem::path path = user_file("html.stl");
  // The default is to replace the whole mode, which leaves 0440: reopen() can still read the file,
  // but its owner can't write it.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  // Drops whatever the load reported, so that the text searched below comes from the declaration
  // alone.
  alerts().clear();
  EXPECT_EQ(declare_element_extension(rules_, "SPAN", 1, false, false, nullptr), -1);
  // A refused declaration must also leave the rules as they were, with no element lacking a style.
  EXPECT_EQ(rules_.elementRules().elementIndexByName("SPAN"), -1);
  // The report, its wrapped lines joined.
  std::string shown;
  for (const auto& alert : alerts())
    for (const std::string& line : alert) shown += line + " ";
  for (char& c : shown)
    if (c == '\n') c = ' ';
  EXPECT_NE(shown.find("couldn't add tag's new style to the styles file"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Make the file, " + path.string() + ", writable."), std::string::npos) << shown;
  EXPECT_EQ(reopen()->styleId("SPAN"), DisplayOptions::kNone);
}

}  // namespace
