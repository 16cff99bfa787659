// User element extensions: the ".ux" file written after each declaration
// and applied again whenever the rules are loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "libnvlocal/app_services.h"
#include "rules_file_fixture.h"
#include "sgml/compiled_rules.h"
#include "sgml/rules_registry.h"
#include "sgml/user_extensions.h"

namespace {

// Counts error alerts instead of showing them, and restores the services at the end. The hook is a
// plain function pointer, so its lambda can't capture an object; the count is static and starts
// from zero with each instance.
class QuietAlerts {
 public:
  QuietAlerts() : saved_(app_services()) {
    count = 0;
    app_services().show_error_alert = [](const char* const*) { ++count; };
  }
  ~QuietAlerts() { app_services() = saved_; }
  static inline int count = 0;

 private:
  AppServices saved_;
};

// The rules installed in a folder of their own, with the user's data
// folder inside it (XDG_DATA_HOME points there while the folder lives).
class RulesFolder {
 public:
  RulesFolder() {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qv_ux_XXXXXX";
    path_ = mkdtemp(pattern);
    SampleRules sample;
    ScratchFile file("ux");
    writeSample(sample, file);
    // `this->` is needed because the local ScratchFile hides the method of the same name. The
    // temporary stream closes at the end of the statement, so the rules are on disk before a
    // registry looks for them.
    std::ofstream(this->file("sample.qvr"), std::ios::binary) << file.bytes();
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData_ = data;
    setenv("XDG_DATA_HOME", (path_ + "/home").c_str(), 1);
  }
  ~RulesFolder() {
    // An empty saved value means there was nothing to restore, so the variable is removed rather
    // than left pointing into the deleted folder.
    if (savedData_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    std::filesystem::remove_all(path_);
  }
  std::string file(const char* name) const { return path_ + "/" + name; }
  // The user's file of the name (the declarations write it).
  std::string user(const char* name) const { return path_ + "/home/qvapp4/" + name; }
  // Binary mode keeps the CR LF pairs that the tests compare. A file that can't be opened reads as
  // an empty string.
  std::string readUser(const char* name) const {
    std::ifstream in(user(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string read(const char* name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void write(const char* name, const std::string& text) const {
    std::ofstream(file(name), std::ios::binary) << text;
  }
  // A registry over the folder that applies the extensions on loading.
  std::unique_ptr<RulesRegistry> registry() const {
    auto r = std::make_unique<RulesRegistry>();
    r->setRulesPath(path_.c_str());
    // The hook has to be in place before the first load, since it is what applies the ".ux" files
    // to the rules.
    r->setRulesLoadedHook(apply_user_extensions);
    return r;
  }

 private:
  std::string path_;
  std::string savedData_;
};

// The exact text expected for NOTE. Less-than signs, ampersands and both kinds of quote are
// escaped, while ">" stays as it is. The block ends with the closing Elements tag, so finding it
// also proves that NOTE comes last, and putting the opening line before it makes a complete file.
const char* const kNoteBlock =
    "  <Element>\r\n"
    "    <Name>NOTE</Name>\r\n"
    "    <Description>Say &lt;this> &amp; &quot;that&quot; &#39;here&#39;</Description>\r\n"
    "    <Inclusion_On>\r\n"
    "      <Parent>HTML</Parent>\r\n"
    "    </Inclusion_On>\r\n"
    "    <Declared_Content Type = 'ANY'/>\r\n"
    "    <Attributes Inherit = 'Augment'><!-- Only Augment is supported. -->\r\n"
    "      <Attribute>\r\n"
    "        <Name>ALIGN</Name>\r\n"
    "        <Value_List>\r\n"
    "          <Name>LEFT</Name>\r\n"
    "          <Name>RIGHT</Name>\r\n"
    "        </Value_List>\r\n"
    "        <Default_Value>LEFT</Default_Value>\r\n"
    "        <Help_String></Help_String>\r\n"
    "      </Attribute>\r\n"
    "    </Attributes>\r\n"
    "    <Styles>\r\n"
    "      <Preserve_Space/>\r\n"
    "    </Styles>\r\n"
    "  </Element>\r\n"
    "</Elements>\r\n";

// Sizes of the two tables that an extension can grow. Comparing them before and after a read shows
// whether elements or attributes were added twice.
struct Counts {
  int elements, attributes;
  bool operator==(const Counts&) const = default;
};
Counts counts(const CompiledRules& rules) {
  return {rules.elementRules().elementCount(), static_cast<int>(rules.elementRules().tables().attributes.size())};
}

}  // namespace

TEST(UserExtensions, FileNames) {
  EXPECT_EQ(ux_file_name("/a/b/rules.stl"), "/a/b/rules.ux");
  EXPECT_EQ(ux_file_name("rules"), "rules.ux");
  CompiledRules rules;
  // Rules without a file name have no options path.
  EXPECT_EQ(display_options_path(rules), "");
  const std::uint32_t numbers[5] = {1, 2, 3, 4, 5};
  rules.identifier() = RulesIdentifier(numbers, "HTML", "", "", "/r/v1.2/html.qvr");
  EXPECT_EQ(display_options_path(rules), "/r/v1.2/html.stl");
  // With no extension to replace, ".stl" is appended. The dot in the folder name "v1.2" must not
  // be taken for the start of an extension, which would give "/r/v1.stl".
  rules.identifier().setFileName("/r/v1.2/html");
  EXPECT_EQ(display_options_path(rules), "/r/v1.2/html.stl");
}

// Takes extensions through a full round: declare them in memory, write them, load the rules
// afresh, then read and write once more. The inner block drops the first registry, so what the
// second one knows comes from the files.
TEST(UserExtensions, DeclarationsAreWrittenEscapedAndComeBackWhenTheRulesAreLoaded) {
  QuietAlerts alerts;
  RulesFolder folder;
  Counts extended{};
  {
    auto registry = folder.registry();
    CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
    ASSERT_NE(rules, nullptr);
    EditableRules& r = rules->elementRules();
    int note = declare_element_extension(*rules, "NOTE", 4, true, true, "Say <this> & \"that\" 'here'");
    // New elements take the next free index: NOTE gets 5 here, and a second one gets 6 in the last
    // test.
    ASSERT_EQ(note, 5);
    const char* values[] = {"LEFT", "RIGHT"};
    // ALIGN has a value list and a default but no help, which is written as an empty Help_String.
    // TITLE below is the opposite case: without values it is written with an empty Value_Type in
    // place of the list.
    EXPECT_GE(declare_attribute_extension(*rules, note, "ALIGN", 15, values, 2, 4, "LEFT", false, nullptr), 0);
    int p = r.elementIndexByName("P");
    EXPECT_GE(declare_attribute_extension(*rules, p, "TITLE", 0, nullptr, 0, 3, nullptr, false,
                                          "A <b> & 'c' \"d\""),
              0);
    // This value is added directly to the rules and not through a declaration, so the explicit
    // write that follows is what puts it in a file. That write goes to the folder's own
    // "sample.ux", not to the user's file.
    ASSERT_TRUE(r.addAttributeValue(r.attributeIndexByName(p, "ALIGN"), "JUSTIFY"));
    ASSERT_TRUE(write_extension_file(folder.file("sample.ux").c_str(), *rules));
    extended = counts(*rules);
    EXPECT_EQ(registry->release(rules), 0);
  }
  std::string text = folder.read("sample.ux");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind("<Elements Version = '0.1'>\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(kNoteBlock), std::string::npos) << text;
  EXPECT_NE(text.find("        <Name>TITLE</Name>\r\n        <Value_Type/>\r\n"
                      "        <Help_String>A &lt;b> &amp; &#39;c&#39; &quot;d&quot;</Help_String>\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("<Name>ID</Name>"), std::string::npos);  // untouched attributes are not written
  EXPECT_EQ(text.find("<Name>BODY</Name>"), std::string::npos);

  // Loading the rules again applies the file.
  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  const EditableRules& r = rules->elementRules();
  // The declarations also left a user's file, so loading meets NOTE and TITLE twice. Equal counts
  // show that the second reading merges with the first.
  EXPECT_EQ(counts(*rules), extended);
  int note = r.elementIndexByName("NOTE");
  ASSERT_GE(note, 0);
  EXPECT_STREQ(r.elementDescription(note), "Say <this> & \"that\" 'here'");
  EXPECT_EQ(r.contentType(note), 4);
  EXPECT_TRUE(r.isAddedElement(note));
  // The added element stands first in its parent's inclusion list.
  EXPECT_EQ(r.inclusionList(r.elementIndexByName("HTML"))[0], note);
  int align = r.attributeIndexByName(note, "ALIGN");
  ASSERT_GE(align, 0);
  EXPECT_EQ(r.attributeValueCount(align), 2);
  EXPECT_STREQ(r.attributeDefault(align), "LEFT");
  int p = r.elementIndexByName("P");
  int title = r.attributeIndexByName(p, "TITLE");
  ASSERT_GE(title, 0);
  EXPECT_STREQ(r.attributeHelp(title), "A <b> & 'c' \"d\"");
  EXPECT_GE(r.attributeValueIndex(r.attributeIndexByName(p, "ALIGN"), "JUSTIFY"), 0);

  // Reading the same file twice adds nothing.
  read_extension_file(folder.file("sample.ux").c_str(), *rules);
  EXPECT_EQ(counts(*rules), extended);
  // Writing the re-read rules gives the same file.
  ASSERT_TRUE(write_extension_file(folder.file("again.ux").c_str(), *rules));
  // Byte equality covers order, escapes and line ends at once: unescaping on reading must exactly
  // undo the escaping on writing.
  EXPECT_EQ(folder.read("again.ux"), text);
  EXPECT_EQ(QuietAlerts::count, 0);
}

TEST(UserExtensions, AFailedWriteIsReportedAndTheExtensionStaysInMemory) {
  QuietAlerts alerts;
  RulesFolder folder;
  // Makes a directory where the user's file should go, so a file can't be opened or renamed there.
  // The child keeps it from being removed as an empty directory.
  std::filesystem::create_directories(folder.user("sample.ux") + "/occupied");
  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  int note = declare_element_extension(*rules, "NOTE", 4, false, false, "note");
  EXPECT_EQ(note, 5);
  // Memory is not rolled back when the write fails: the declaration still returns the index, and
  // the element can be found. The one alert is the sign of the failure, and no temporary file may
  // stay behind.
  EXPECT_EQ(rules->elementRules().elementIndexByName("NOTE"), note);
  EXPECT_EQ(QuietAlerts::count, 1);
  EXPECT_FALSE(std::filesystem::exists(folder.user("sample.ux.tmp")));
}

TEST(UserExtensions, AMalformedFileAppliesWhatFits) {
  QuietAlerts alerts;
  RulesFolder folder;
  // Each entry tests one rule. ORPHAN names an unknown parent and ODD an unknown content type, so
  // both are dropped; an empty name is passed over. GOOD keeps only the first word of its name,
  // and its parent and type match in lower case. BARE has neither values nor a value type. P
  // exists already, so its entry extends it.
  folder.write("sample.ux",
               "<Elements Version = '0.1'>\n"
               "<Element><Name>ORPHAN</Name><Inclusion_On><Parent>NOWHERE</Parent></Inclusion_On>"
               "<Declared_Content Type = 'ANY'/></Element>\n"
               "<Element><Name>ODD</Name><Inclusion_On><Parent>HTML</Parent></Inclusion_On>"
               "<Declared_Content Type = 'MIXED'/></Element>\n"
               "<Element><Name></Name></Element>\n"
               "<Element><Name>  GOOD more words</Name><Inclusion_On><Parent>body</Parent></Inclusion_On>"
               "<Declared_Content Type = 'rcdata'/>\n"
               "<Attributes><Attribute><Name>BARE</Name></Attribute>"
               "<Attribute><Name>KIND</Name><Value_List><Name>A</Name><Name></Name><Name>B</Name></Value_List>"
               "</Attribute></Attributes></Element>\n"
               "<Element><Name>P</Name><Attributes><Attribute><Name>ALIGN</Name><Value_List><Name>LEFT</Name>"
               "<Name>JUSTIFY</Name></Value_List></Attribute></Attributes></Element>\n"
               "</Elements>\n");
  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  const EditableRules& r = rules->elementRules();
  EXPECT_LT(r.elementIndexByName("ORPHAN"), 0);
  EXPECT_LT(r.elementIndexByName("ODD"), 0);
  int good = r.elementIndexByName("GOOD");
  ASSERT_GE(good, 0);
  // "rcdata" maps to content type 3, as 'ANY' maps to 4 in the other tests.
  EXPECT_EQ(r.contentType(good), 3);
  EXPECT_LT(r.attributeIndexByName(good, "BARE"), 0);
  int kind = r.attributeIndexByName(good, "KIND");
  ASSERT_GE(kind, 0);
  // The empty name between A and B is skipped and does not count as a value.
  EXPECT_EQ(r.attributeValueCount(kind), 2);
  int align = r.attributeIndexByName(r.elementIndexByName("P"), "ALIGN");
  EXPECT_EQ(r.attributeValueCount(align), 4);  // LEFT CENTER RIGHT and the new JUSTIFY

  // A file that is not an extension file changes nothing.
  Counts before = counts(*rules);
  // An Element under a root other than Elements is ignored. The missing file in the next call is
  // no error either: neither case raises an alert.
  folder.write("other.ux", "<Styles><Element><Name>X</Name></Element></Styles>");
  read_extension_file(folder.file("other.ux").c_str(), *rules);
  read_extension_file(folder.file("missing.ux").c_str(), *rules);
  EXPECT_EQ(counts(*rules), before);
  EXPECT_EQ(QuietAlerts::count, 0);
}

TEST(UserExtensions, ANewElementWithoutAttributesWritesNoAttributesPart) {
  QuietAlerts alerts;
  RulesFolder folder;
  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  // With both flags false the text has no Styles part, unlike the NOTE block, where both are true.
  ASSERT_EQ(declare_element_extension(*rules, "ASIDE", 4, false, false, "aside"), 5);
  // The declaration alone writes the user's file; the test makes no call to write it. The whole
  // text is compared, so an extra or empty part would fail.
  EXPECT_EQ(folder.readUser("sample.ux"),
            "<Elements Version = '0.1'>\r\n"
            "  <Element>\r\n"
            "    <Name>ASIDE</Name>\r\n"
            "    <Description>aside</Description>\r\n"
            "    <Inclusion_On>\r\n"
            "      <Parent>HTML</Parent>\r\n"
            "    </Inclusion_On>\r\n"
            "    <Declared_Content Type = 'ANY'/>\r\n"
            "  </Element>\r\n"
            "</Elements>\r\n");
  // Declaring a known name adds nothing.
  EXPECT_EQ(declare_element_extension(*rules, "aside", 4, false, false, nullptr), -1);
  EXPECT_EQ(QuietAlerts::count, 0);
}

TEST(UserExtensions, AReadOnlyDisplayOptionsFileStopsTheDeclaration) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  QuietAlerts alerts;
  RulesFolder folder;
  std::filesystem::create_directories(folder.user(""));
  std::ofstream(folder.user("sample.stl")) << "display options";
  // The default mode replaces the permissions, leaving only read access for the owner. The stream
  // above has already closed, so its text is written before the file is locked.
  std::filesystem::permissions(folder.user("sample.stl"), std::filesystem::perms::owner_read);
  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(declare_element_extension(*rules, "NOTE", 4, false, false, nullptr), -1);
  // The refusal comes before the element is added, unlike a failed write of the extension file,
  // which leaves it in memory.
  EXPECT_LT(rules->elementRules().elementIndexByName("NOTE"), 0);
  EXPECT_EQ(QuietAlerts::count, 1);
  EXPECT_EQ(std::string(undeclared_tag_failure().adviceText()),
            "Make the file, " + folder.user("sample.stl") + ", writable.");
}

// The installation's extension file is read, the user's over it; a
// declaration goes to the user's file only, which then holds every
// extension of the rules; loading again reads both.
TEST(UserExtensions, TheUsersFileIsWrittenAndReadOverTheInstalledOne) {
  QuietAlerts alerts;
  RulesFolder folder;
  // The opening line and the block together form a complete installed file.
  folder.write("sample.ux", "<Elements Version = '0.1'>\r\n" + std::string(kNoteBlock));
  const std::string installed = folder.read("sample.ux");
  {
    auto registry = folder.registry();
    CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->elementRules().elementIndexByName("NOTE"), 5);
    // NOTE from the installed file already holds 5, so ASIDE gets 6.
    ASSERT_EQ(declare_element_extension(*rules, "ASIDE", 4, false, false, "aside"), 6);
    EXPECT_EQ(registry->release(rules), 0);
  }
  EXPECT_EQ(folder.read("sample.ux"), installed);
  std::string user = folder.readUser("sample.ux");
  // NOTE was not declared in this session, yet it is written too, because the file is made from
  // all extensions in the rules. The next load therefore finds NOTE in both files and must keep
  // the indices 5 and 6.
  EXPECT_NE(user.find("<Name>NOTE</Name>"), std::string::npos) << user;
  EXPECT_NE(user.find("<Name>ASIDE</Name>"), std::string::npos) << user;

  auto registry = folder.registry();
  CompiledRules* rules = registry->rulesFromFile("sample.qvr", true);
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->elementRules().elementIndexByName("NOTE"), 5);
  EXPECT_EQ(rules->elementRules().elementIndexByName("ASIDE"), 6);
  EXPECT_EQ(QuietAlerts::count, 0);
}
