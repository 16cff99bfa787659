// buildrules compiles a whole DTD into a rules file that reads back with
// the parser's own tables: the product's HTML rules and DocBook 4.5 (from
// the docbook package; skipped when absent).  The same input gives the same
// bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sgml/compiled_rules.h"
#include "sgml/entity_manager.h"
#include "sgml/entity_set_table.h"
#include "sgml/external_id_map.h"
#include "sgml/parser_hooks.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_parser.h"
#include "tools/catalog-to-map/catalog_map.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

// One DTD to compile and to parse directly, with what the result is checked for. Both ways get the
// same declaration, public identifier and document type, so their tables can be compared.
struct DtdCase {
  const char* name;
  const char* declaration;
  // Needs at least one entry: the folder of the first one becomes the working directory of the
  // direct parse, so it has to be the catalog beside the DTD.
  std::vector<std::string> catalogs;  // PUBLIC entries become the map
  const char* publicId;
  const char* docType;
  // Compared exactly with the stored element names, which are in upper case here even where
  // docType is not: "book" is looked up as "BOOK".
  std::vector<const char*> modelsChecked;
  // A lower bound that catches a parse which ended early. Comparing the two sets of tables alone
  // would pass if both were short in the same way.
  std::size_t minimumElements;
};

const DtdCase kCases[] = {
    {"Html", QV_SOURCE_DIR "/data/rules/qvapp4.dcl", {QV_SOURCE_DIR "/data/rules/catalog"},
     "-//Quorvel//DTD HTML 4.01 qvapp4//EN", "HTML", {"HTML", "HEAD", "TABLE", "UL", "P", "BODY"}, 80},
    {"DocBook45", "/usr/share/sgml/docbook/dtd/4.5/docbook.dcl",
     {"/usr/share/sgml/docbook/dtd/4.5/catalog", "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog"},
     "-//OASIS//DTD DocBook V4.5//EN", "book", {"BOOK", "CHAPTER", "SECTION", "ITEMIZEDLIST", "TGROUP"}, 350},
};

// Reads in binary mode because compiled rules are compared byte for byte. A file that cannot be
// opened gives an empty string and no error, so callers have to check for that.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}


// Kept outside DirectParse because countError is a plain function with no object to write to. Each
// DirectParse sets it back to 0 before it parses.
int errorsSeen = 0;
int countError(int) {
  ++errorsSeen;
  return kFilterReport;
}

// The parser's state after the same prolog the program reads.
struct DirectParse {
  // Relative system identifiers are found along the entity path, "." by
  // default: the parse runs in the DTD's folder.
  DirectParse(const DtdCase& c, const std::string& map) : saved(fs::current_path()) {
    // Changes the directory of the whole process, so relative paths resolve in the DTD's folder
    // for as long as this object lives. The old directory was stored in saved before this line
    // ran.
    fs::current_path(fs::path(c.catalogs[0]).parent_path());
    SgmlParser& p = sgml_parser();
    // The start tag after the DOCTYPE gives the prolog something to end at. The text is a member,
    // not a local, because the parser is handed a pointer into it and the destructor still frees
    // the input stack.
    text = readFile(c.declaration) + "\n<!DOCTYPE " + c.docType + " PUBLIC \"" + c.publicId + "\">\n<" +
           c.docType + ">";
    p.setParseOptions(true, false, 1, 2, true);
    p.sgmlReset();
    p.freeInputStack();
    parser_hooks().import.filterError = countError;
    // Answers 0 for whatever it is asked about, so the DTD is parsed from its source and the
    // comparison does not end up between two compiled files.
    parser_hooks().import.isCompiledRules = [](const char*, const char*, const char*) { return 0; };
    errorsSeen = 0;
    // The result tells whether the steps ran through without the parser aborting. The map has to
    // be loaded before the prolog is parsed, since the DOCTYPE names its DTD by a public
    // identifier.
    parsed = p.abortPoint([&] {
      external_id_map().loadText(map, "test.map");
      p.startDocumentInput(text.data(), text.size());
      p.parseSgmlDeclaration();
      p.parseProlog();
    });
  }
  // The parser is a shared object, so its input and entities are released here before the next
  // test uses it. The directory is restored last. Comparisons with the parser's tables have to be
  // made while this object still lives.
  ~DirectParse() {
    SgmlParser& p = sgml_parser();
    p.freeInputStack();
    p.closeAllEntities();
    p.sgmlEndParse();
    fs::current_path(saved);
  }
  fs::path saved;
  std::string text;
  bool parsed = false;
};

// Returns the raw status of std::system, not the exit code. It can be compared with 0 as it is,
// but a particular code needs WEXITSTATUS: on Linux an exit code of 1 arrives as 256.
int run(const std::string& command) { return std::system(command.c_str()); }

// Needed for arguments with spaces, such as public identifiers. The text itself must hold no
// single quote, since that would end the quoting.
std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

// What is compared of one element. Tags are turned into names and kept in sets, so neither the
// numbering nor the order of the entries matters. The -1 values remain when the element was not
// found.
struct ModelView {
  int declaredContent = -1;
  int minimisation = -1;
  int attributes = -1;
  std::set<std::string> attributeNames;
  std::set<std::string> firstTags;  // transitions out of the start state
  bool operator==(const ModelView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ModelView& v) {
  out << "content " << v.declaredContent << " min " << v.minimisation << " attrs " << v.attributes << " first:";
  for (const std::string& t : v.firstTags) out << ' ' << t;
  return out;
}

// An index outside the table gives "?" instead of reading past its end, so a bad tag shows up in a
// comparison as a name that does not match.
std::string elementName(const ElementSection& t, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < t.elements.size()
             ? t.elementNames.at(static_cast<std::uint32_t>(t.elements[static_cast<std::size_t>(index)].name))
             : "?";
}

// Finds the element by a linear search and describes the first match. An unknown name gives the
// default view, and two of those are equal, so the caller must check separately that
// declaredContent is not -1.
ModelView modelOf(const ElementSection& t, const std::string& name) {
  ModelView v;
  for (std::size_t i = 0; i < t.elements.size(); ++i) {
    const ElementRecord& e = t.elements[i];
    if (elementName(t, static_cast<int>(i)) != name) continue;
    v.declaredContent = e.declaredContent;
    v.minimisation = e.minimisation;
    v.attributes = e.attributeCount;
    for (int a = 0; a < e.attributeCount; ++a)
      v.attributeNames.insert(t.attributeNames.at(
          static_cast<std::uint32_t>(t.attributes[static_cast<std::size_t>(e.firstAttribute + a)].name)));
    // An element without a valid start state has no model to walk. Its attributes are still
    // reported, and firstTags stays empty.
    if (e.modelStart < 0 || static_cast<std::size_t>(e.modelStart) >= t.states.size()) return v;
    int tr = t.states[static_cast<std::size_t>(e.modelStart)].firstTransition;
    // The transitions of a state lie one after another from firstTransition on and end at a tag of
    // -1. The size check stops the walk if that end mark is absent.
    for (; tr >= 0 && static_cast<std::size_t>(tr) < t.transitions.size(); ++tr) {
      const DfaTransition& x = t.transitions[static_cast<std::size_t>(tr)];
      if (x.tag == -1) break;
      // The order of the tests matters: #PCDATA has to be picked out before the range test for
      // group tags, and only what is left is an element index. Several groups collapse into one
      // "(group)" entry.
      v.firstTags.insert(x.tag == kPcdataTag ? "#PCDATA" : x.tag <= kFirstTagGroupTag ? "(group)" : elementName(t, x.tag));
    }
    return v;
  }
  return v;
}

// Adds up the entities of all sets in the compiled file. Each acquire is paired with a release
// before moving on, and a set that gives no table is reported as a failure but does not stop the
// count.
std::size_t generalEntityCount(CompiledRules& rules) {
  EntitySetList& sets = rules.entitySets();
  std::size_t count = 0;
  for (std::uint16_t i = sets.first(); sets.isValidIndex(i); i = sets.next(i)) {
    EntitySetTable* table = sets.acquire(i);
    EXPECT_NE(table, nullptr) << sets.nameAt(i);
    if (table) count += table->count();
    sets.release(i);
  }
  return count;
}

class BuildRulesTest : public testing::TestWithParam<DtdCase> {
 protected:
  void SetUp() override {
    // The process id and the case name keep test processes running side by side out of each
    // other's folders. What an earlier process with the same id left behind is removed first.
    dir_ = fs::temp_directory_path() / ("qv_buildrules_" + std::to_string(::getpid()) + "_" + GetParam().name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Runs the real program and returns the path of its output. A failed run is only recorded,
  // because the fatal gtest assertions cannot be used in a function that returns a value; the
  // caller stops when the file turns out empty.
  std::string compile(const std::string& folder, const std::string& map) {
    const DtdCase& c = GetParam();
    fs::create_directories(dir_ / folder);
    std::string out = (dir_ / folder / "rules.qvr").string();
    std::string command = shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " -o " + shellQuoted(out) + " -d " +
                          shellQuoted(c.declaration) + " -m " + shellQuoted(map) + " --public " + shellQuoted(c.publicId) + " " +
                          c.docType;
    EXPECT_EQ(run(command), 0) << command;
    return out;
  }
  fs::path dir_;
};

TEST_P(BuildRulesTest, RoundTripsTheParsersTables) {
  const DtdCase& c = GetParam();
  for (const std::string& catalog : c.catalogs)
    if (!fs::exists(catalog)) GTEST_SKIP() << catalog << " is absent";
  if (!fs::exists(c.declaration)) GTEST_SKIP() << c.declaration << " is absent";
  std::string mapText = map_from_catalogs(c.catalogs);
  std::string map = (dir_ / "test.map").string();
  // The temporary stream is closed at the end of this statement, so the map is complete on disk
  // before buildrules opens it.
  std::ofstream(map) << mapText;

  std::string first = compile("a", map);
  std::string second = compile("b", map);
  std::string bytes = readFile(first);
  ASSERT_FALSE(bytes.empty());
  // Compared inside EXPECT_TRUE so that a difference does not print two whole binary files.
  EXPECT_TRUE(bytes == readFile(second)) << "two compilations differ";

  CompiledRules rules;
  ASSERT_TRUE(rules.readFromFile(first.c_str()));
  const ElementSection& compiled = rules.elementRules().tables();

  DirectParse direct(c, mapText);
  ASSERT_TRUE(direct.parsed);
  EXPECT_EQ(errorsSeen, 0);
  ElementSection parsed = sgml_parser().rules().section();
  EXPECT_GE(parsed.elements.size(), c.minimumElements);
  EXPECT_EQ(compiled.elements.size(), parsed.elements.size());
  EXPECT_EQ(compiled.attributes.size(), parsed.attributes.size());
  EXPECT_EQ(compiled.states.size(), parsed.states.size());
  EXPECT_EQ(compiled.transitions.size(), parsed.transitions.size());
  for (const char* name : c.modelsChecked) {
    ModelView expected = modelOf(parsed, name);
    // Without this check an element missing from both tables would count as a match.
    EXPECT_GE(expected.declaredContent, 0) << name << " not declared";
    EXPECT_EQ(modelOf(compiled, name), expected) << name;
  }

  EntityManager& m = entity_manager();
  // The sets of the live entity manager are summed and must equal the compiled total. Parameter
  // entities are checked by name instead: each one in the file must be known to the parser.
  std::size_t general = 0;
  for (int i = 0; i < m.setCount(); ++i) general += m.setSize(i);
  EXPECT_GT(general, 0u);
  EXPECT_EQ(generalEntityCount(rules), general);
  const ParameterEntityTable& parameters = rules.parameterEntities();
  EXPECT_GT(parameters.count(), 0);
  for (std::uint16_t i = 0; i < parameters.count(); ++i)
    EXPECT_NE(m.lookup(parameters.nameAt(i), true), nullptr) << parameters.nameAt(i);
}

// gtest appends the name to the test's own, so it must be unique and made of letters and digits:
// .../RoundTripsTheParsersTables/Html.
INSTANTIATE_TEST_SUITE_P(Dtds, BuildRulesTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DtdCase>& info) { return info.param.name; });

TEST(BuildRulesProgram, FailsWithoutWritingOnErrors) {
  fs::path out = fs::temp_directory_path() / ("qv_buildrules_bad_" + std::to_string(::getpid()) + ".qvr");
  // A file left from an earlier run would make the check that nothing was written fail.
  fs::remove(out);
  std::string command = shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " -o " + shellQuoted(out.string()) +
                        " --system /nonexistent/missing.dtd HTML 2>/dev/null";
  EXPECT_NE(run(command), 0);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(run(shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " 2>/dev/null"), 0);
}

}  // namespace

namespace {

// The report options on a small DTD: what goes to standard error and the
// exit code.
struct ReportCase {
  const char* name;
  const char* dtd;
  const char* options;
  const char* expected;  // in standard error; "" for nothing
  int exitCode;
};

// The reported and quiet cases share their DTD and both exit with 0, so these findings are
// warnings that appear only on request. In ((a, b) | (a, c)) an a fits both branches, which makes
// it ambiguous. The last DTD lacks a closing parenthesis and has to fail.
const ReportCase kReports[] = {
    {"UnusedReported", "<!ELEMENT doc - - (a)>\n<!ELEMENT a - O (#PCDATA)>\n<!ELEMENT lonely - - EMPTY>\n",
     "--report-unused", "element LONELY is declared but not used", 0},
    {"UnusedQuiet", "<!ELEMENT doc - - (a)>\n<!ELEMENT a - O (#PCDATA)>\n<!ELEMENT lonely - - EMPTY>\n", "", "", 0},
    {"AmbiguousReported", "<!ELEMENT doc - - ((a, b) | (a, c))>\n<!ELEMENT (a|b|c) - O (#PCDATA)>\n",
     "--report-ambiguous", "warning 91", 0},
    {"AmbiguousQuiet", "<!ELEMENT doc - - ((a, b) | (a, c))>\n<!ELEMENT (a|b|c) - O (#PCDATA)>\n", "", "", 0},
    {"ErrorFails", "<!ELEMENT doc - - (a>\n<!ELEMENT a - O (#PCDATA)>\n", "", "error ", 1},
};

class BuildRulesReportTest : public testing::TestWithParam<ReportCase> {};

TEST_P(BuildRulesReportTest, ReportsAsAsked) {
  const ReportCase& c = GetParam();
  fs::path dir = fs::temp_directory_path() / ("qv_buildrules_" + std::to_string(::getpid()) + "_" + c.name);
  fs::create_directories(dir);
  std::ofstream(dir / "t.dtd") << c.dtd;
  fs::path out = dir / "t.qvr";
  std::string command = shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " -o " + shellQuoted(out.string()) +
                        " -d " + shellQuoted(QV_SOURCE_DIR "/data/rules/qvapp4.dcl") + " --system " +
                        shellQuoted((dir / "t.dtd").string()) + " " + c.options + " doc 2>" +
                        shellQuoted((dir / "err.txt").string());
  int status = run(command);
  EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << command;
  std::string err = readFile((dir / "err.txt").string());
  // An empty expectation is the stricter one: standard error must then hold nothing at all.
  // Otherwise the text only has to occur somewhere in it.
  if (*c.expected)
    EXPECT_NE(err.find(c.expected), std::string::npos) << err;
  else
    EXPECT_EQ(err, "");
  EXPECT_EQ(fs::exists(out), c.exitCode == 0);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Options, BuildRulesReportTest, testing::ValuesIn(kReports),
                         [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

}  // namespace

namespace {

// An element descriptions file read after the definition: stored with
// --save-descriptions, dropped without it; a missing file fails the build.
struct DescriptionsCase {
  const char* name;
  const char* options;
  const char* docDescription;  // expected for DOC; null: no rules written
};

// The last case adds a second --descriptions option after the one for t.txt, so the readable file
// is given as well and the missing one must still fail the build.
const DescriptionsCase kDescriptionCases[] = {
    {"Saved", "--save-descriptions", "The whole document"},
    {"NotSaved", "", ""},
    {"MissingFile", "--save-descriptions --descriptions /nonexistent/qv_descriptions.txt", nullptr},
};

// A description of 0 or less means none and gives "". An unknown element gives "?", so it cannot
// pass for an element without a description.
std::string descriptionOf(const ElementSection& t, const std::string& name) {
  for (std::size_t i = 0; i < t.elements.size(); ++i)
    if (elementName(t, static_cast<int>(i)) == name)
      return t.elements[i].description > 0 ? t.descriptions.at(static_cast<std::uint32_t>(t.elements[i].description))
                                            : "";
  return "?";
}

class BuildRulesDescriptionsTest : public testing::TestWithParam<DescriptionsCase> {};

TEST_P(BuildRulesDescriptionsTest, StoresDescriptionsWhenAsked) {
  const DescriptionsCase& c = GetParam();
  fs::path dir = fs::temp_directory_path() / ("qv_buildrules_" + std::to_string(::getpid()) + "_desc_" + c.name);
  fs::create_directories(dir);
  std::ofstream(dir / "t.dtd") << "<!ELEMENT doc - - (a*)>\n<!ELEMENT a - O (#PCDATA)>\n";
  // One entry uses double quotes and the other single quotes, so both forms are covered.
  std::ofstream(dir / "t.txt") << "doc \"The whole document\"\na 'One item'\n";
  fs::path out = dir / "t.qvr";
  std::string command = shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " -o " + shellQuoted(out.string()) +
                        " -d " + shellQuoted(QV_SOURCE_DIR "/data/rules/qvapp4.dcl") + " --system " +
                        shellQuoted((dir / "t.dtd").string()) + " --descriptions " +
                        shellQuoted((dir / "t.txt").string()) + " " + c.options + " doc 2>/dev/null";
  int status = run(command);
  EXPECT_EQ(WEXITSTATUS(status), c.docDescription ? 0 : 1) << command;
  EXPECT_EQ(fs::exists(out), c.docDescription != nullptr);
  if (c.docDescription) {
    CompiledRules rules;
    ASSERT_TRUE(rules.readFromFile(out.string().c_str()));
    const ElementSection& t = rules.elementRules().tables();
    EXPECT_EQ(descriptionOf(t, "DOC"), c.docDescription);
    EXPECT_EQ(descriptionOf(t, "A"), *c.docDescription ? "One item" : "");
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, BuildRulesDescriptionsTest, testing::ValuesIn(kDescriptionCases),
                         [](const testing::TestParamInfo<DescriptionsCase>& info) { return info.param.name; });

}  // namespace

namespace {

// A catalog's PUBLIC entries resolve a declaration that also carries a
// system identifier only after OVERRIDE YES, in the map made by the test
// fixture and in the one catalog-to-map writes.  The entity set lies in
// another folder than the DTD and the map, so no folder fallback can find
// it by its system identifier.
struct OverrideCase {
  const char* name;
  // A valid member name, since override has a special meaning only after a member function's
  // declarator. An empty value leaves a blank first line in the catalog.
  const char* override;  // catalog line before the entries
  bool useTool;          // the map from catalog-to-map, else from the fixture
  int exitCode;
};

// A catalog with no OVERRIDE line is expected to behave like OVERRIDE NO: the system identifier
// wins, set.ent is not found and the build fails.
const OverrideCase kOverrideCases[] = {
    {"FixtureOverrideYes", "OVERRIDE YES", false, 0},
    {"FixtureDefault", "", false, 1},
    {"ToolOverrideYes", "OVERRIDE YES", true, 0},
    {"ToolOverrideNo", "OVERRIDE NO", true, 1},
};

class BuildRulesCatalogTest : public testing::TestWithParam<OverrideCase> {};

TEST_P(BuildRulesCatalogTest, PublicEntriesOverrideSystemIdentifiersWhenTheCatalogSaysSo) {
  const OverrideCase& c = GetParam();
  fs::path dir = fs::temp_directory_path() / ("qv_buildrules_" + std::to_string(::getpid()) + "_cat_" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir / "dtd");
  fs::create_directories(dir / "ent");
  // The DTD refers to set.ent by both identifiers. By the system one it would be sought in dtd,
  // where it does not exist; only the public one leads to ent/set.ent.
  std::ofstream(dir / "dtd" / "doc.dtd") << "<!ENTITY % set PUBLIC \"-//Quorvel//ENTITIES Test set//EN\" \"set.ent\">\n"
                                            "%set;\n<!ELEMENT doc - - (#PCDATA)>\n";
  std::ofstream(dir / "ent" / "set.ent") << "<!ENTITY x \"y\">\n";
  std::ofstream(dir / "catalog") << c.override << "\n"
                                 << "PUBLIC \"-//Quorvel//DTD Test//EN\" \"dtd/doc.dtd\"\n"
                                 << "PUBLIC \"-//Quorvel//ENTITIES Test set//EN\" \"ent/set.ent\"\n";
  std::string map = (dir / "test.map").string();
  if (c.useTool) {
    ASSERT_EQ(run(shellQuoted(QV_BINARY_DIR "/bin/catalog-to-map") + " " + shellQuoted((dir / "catalog").string()) +
                  " > " + shellQuoted(map)),
              0);
  } else {
    std::ofstream(map) << map_from_catalogs({(dir / "catalog").string()});
  }
  fs::path out = dir / "t.qvr";
  std::string command = shellQuoted(QV_BINARY_DIR "/bin/buildrules") + " -o " + shellQuoted(out.string()) +
                        " -d " + shellQuoted(QV_SOURCE_DIR "/data/rules/qvapp4.dcl") + " -m " + shellQuoted(map) +
                        " --public \"-//Quorvel//DTD Test//EN\" doc 2>/dev/null";
  // The map is printed with a failure, because it shows whether the catalog was translated wrongly
  // or buildrules resolved it wrongly.
  EXPECT_EQ(WEXITSTATUS(run(command)), c.exitCode) << command << "\n" << readFile(map);
  EXPECT_EQ(fs::exists(out), c.exitCode == 0);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Catalogs, BuildRulesCatalogTest, testing::ValuesIn(kOverrideCases),
                         [](const testing::TestParamInfo<OverrideCase>& info) { return info.param.name; });

}  // namespace
