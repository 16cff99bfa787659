// The parser's external-identifier map (its reader and matching) and
// external DTDs found through the map and the search paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sgml/external_id_map.h"
#include "sgml/parser_hook_defaults.h"
#include "tests/sgml/decl_test_host.h"
#include "tests/sgml/external_files_fixture.h"

namespace {

// One map text with its expected outcome; entries is checked for failing texts too, because lines
// read before the error are kept.
struct MapReadCase {
  const char* name;
  const char* text;
  bool ok;
  std::size_t entries;
  const char* message;  // in the error text, or null
};

// ThreeColumns covers both quote styles, a CR LF line end and a last line without a line end.
// BadPattern has an unclosed parenthesis; its message is null, so only the error number is
// checked. ErrorKeepsEarlierLines reads one good line and fails on the second, which leaves one
// entry.
const MapReadCase kMapReads[] = {
    {"Empty", "", true, 0, nullptr},
    {"CommentsAndBlanks", "# comment\n\n   # indented comment\n\t\n", true, 0, nullptr},
    {"ThreeColumns", "\"-//A//DTD A//EN\" ~ a.qvr\n~ '(.*)\\.dtd' \\1.qvr\r\nx y z", true, 3, nullptr},
    {"TildeFile", "a ~ ~\n", true, 1, nullptr},
    {"FourColumns", "a b c d\n", false, 0, "Extra text at end of line"},
    {"OneColumn", "a\n", false, 0, "Unexpected newline reading SYSTEM ID (second column)"},
    {"TwoColumns", "a b\n", false, 0, "Unexpected newline reading file pattern (third column)"},
    {"TwoColumnsAtEnd", "a b", false, 0, "Unexpected end of file reading file pattern (third column)"},
    {"OneColumnAtEnd", "a", false, 0, "Unexpected end of file reading SYSTEM ID (second column)"},
    {"NewlineInQuote", "\"a\nb\" c d\n", false, 0, "unexpected newline in quoted string"},
    {"EndInQuote", "a 'b", false, 0, "unexpected end of file in quoted string"},
    {"BadPattern", "\"(a\" b c\n", false, 0, nullptr},
    {"ErrorKeepsEarlierLines", "a b c\nd e\n", false, 1, "line 2"},
};

class MapReadTest : public testing::TestWithParam<MapReadCase> {};

TEST_P(MapReadTest, ReadsOrReports) {
  const MapReadCase& c = GetParam();
  SgmlTestHost host(true, kFilterReport);
  ExternalIdMap map;
  bool ok = true;
  // The filter answer reports errors without abandoning, so run completes even for a bad map, and
  // the failure shows only in what loadText returns.
  ASSERT_TRUE(host.run([&] { ok = map.loadText(c.text, "extid.map"); }));
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(map.entries().size(), c.entries);
  if (c.ok) {
    EXPECT_TRUE(host.errors.empty());
    return;
  }
  // A bad map gives exactly one error 197, whatever is wrong with it; the alert text tells the
  // cases apart.
  EXPECT_EQ(host.errors, std::vector<int>{197});
  if (!c.message) return;
  ASSERT_FALSE(host.alerts.empty());
  std::string text;
  // The alert is a list of lines, and the message may be in any of them. A message wrapped over
  // two lines would not be found this way.
  for (const std::string& line : host.alerts.back()) text += line + "\n";
  EXPECT_NE(text.find(c.message), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(MapFiles, MapReadTest, testing::ValuesIn(kMapReads),
                         [](const testing::TestParamInfo<MapReadCase>& info) { return info.param.name; });

struct MapCase {
  const char* publicId;
  const char* systemId;
  const char* file;  // null: the answer is null
};

// A tilde column matches only when that identifier is absent. For "dir/doc.dtd" alone, the second
// entry captures "dir/doc" and \1.qvr gives "dir/doc.qvr". For the B pair, the second entry fails
// because there is a public identifier, and the third puts the whole match in place of &, giving
// "[b1.dtd]". With no matching entry the system identifier comes back unchanged, or null if there
// is none.
TEST(ExternalIdMapping, FirstMatchingLineGivesTheFile) {
  SgmlTestHost host(true, kFilterReport);
  ExternalIdMap map;
  ASSERT_TRUE(map.loadText("# public only\n"
                           "\"-//A//DTD A//EN\" ~ a.qvr\n"
                           "# system only: the stem with a new extension\n"
                           "~ \"^(.*)\\.dtd$\" \\1.qvr\n"
                           "# both, whole match\n"
                           "\"^-//B\" \"b.*\" [&]\n",
                           "extid.map"));
  const MapCase cases[] = {
      {"-//A//DTD A//EN", nullptr, "a.qvr"},
      {"-//A//DTD A//EN", "x.dtd", "x.dtd"},  // with a system identifier the first line does not match
      {nullptr, "dir/doc.dtd", "dir/doc.qvr"},
      {nullptr, "doc.sgm", "doc.sgm"},
      {"-//B//DTD B//EN", "b1.dtd", "[b1.dtd]"},
      {"-//C//DTD C//EN", nullptr, nullptr},
  };
  for (const MapCase& c : cases) {
    const char* got = map.map(c.publicId, c.systemId);
    if (!c.file)
      EXPECT_EQ(got, nullptr);
    else
      EXPECT_STREQ(got, c.file) << (c.publicId ? c.publicId : "~") << " " << (c.systemId ? c.systemId : "~");
  }
  EXPECT_TRUE(host.errors.empty());
}

// Both lookups fall back to the system identifier, but only the first one reports the map that
// cannot be read.
TEST_F(ExternalFilesTest, MissingMapWarnsOnceAndMapsNothing) {
  configure({"extid_map: " + dir() + "/absent.map"});
  SgmlTestHost host(true, kFilterReport);
  EXPECT_STREQ(hook_defaults::mapExternalId(1, "-//A//EN", "a.dtd"), "a.dtd");
  EXPECT_STREQ(hook_defaults::mapExternalId(1, "-//A//EN", "b.dtd"), "b.dtd");
  ASSERT_EQ(host.questions.size(), 1u);  // a warning asks whether to go on
  std::string text;
  for (const std::string& line : host.questions[0]) text += line + "\n";
  EXPECT_NE(text.find("absent.map"), std::string::npos) << text;
  EXPECT_NE(text.find("No mapping will be done."), std::string::npos) << text;
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(ExternalFilesTest, FilesAreReadAlongTheirKindsPath) {
  write("ents/e.ent", "entity text");
  write("rules/r.qvr", "rules");
  configure({"extid_map: " + dir() + "/absent.map", "entity_path: " + dir() + "/ents",
             "rules_path: " + dir() + "/rules"});
  SgmlTestHost host(true, kFilterReport);
  char* text = nullptr;
  // Kind 1 is looked up along entity_path and kind 2 along rules_path. The result is the length of
  // the text, 11 for "entity text", and the caller releases the buffer with free.
  EXPECT_EQ(hook_defaults::openExternalFile(1, &text, "e.ent"), 11);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "entity text");
  std::free(text);
  EXPECT_EQ(hook_defaults::openExternalFile(2, &text, "e.ent"), 0);  // not on the rules path
  // The pointer still held the freed buffer before this call, so null here shows that a failed
  // open clears it and the caller cannot free it twice.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(hook_defaults::openExternalFile(2, &text, "r.qvr"), 5);
  std::free(text);
  // Folders, devices and missing files are not read.
  EXPECT_EQ(hook_defaults::openExternalFile(1, &text, dir().c_str()), 0);
  // This device never comes to an end, so an attempt to read all of it would not return.
  EXPECT_EQ(hook_defaults::openExternalFile(1, &text, "/dev/zero"), 0);
  EXPECT_EQ(hook_defaults::openExternalFile(1, &text, "missing.ent"), 0);
  EXPECT_EQ(text, nullptr);
}

// The public identifier is mapped to doc.dtd, which is found along entity_path and, having no
// compiled-rules tag, is parsed as declarations. The internal subset adds the entity "me", so both
// subsets have to be read for all the checks to pass.
TEST_F(ExternalFilesTest, ExternalDtdFoundThroughTheMapAndThePath) {
  write("dtds/doc.dtd",
        "<!ENTITY % inline \"em|b\">\n"
        "<!ELEMENT doc - - (p+)>\n<!ELEMENT p - O (#PCDATA|%inline;)*>\n"
        "<!ELEMENT (%inline;) - - (#PCDATA)>\n<!ATTLIST p id ID #IMPLIED>\n");
  write("extid.map", "# test map\n\"^-//Test//DTD Doc//EN$\" ~ doc.dtd\n");
  configure({"extid_map: " + dir() + "/extid.map", "entity_path: " + dir() + "/dtds",
             "rules_path: " + dir() + "/dtds"});
  DeclTestHost host(true, kFilterReport | kFilterAbort, -1);  // the library's isCompiledRules
  ASSERT_TRUE(host.prolog("<!DOCTYPE doc PUBLIC \"-//Test//DTD Doc//EN\" [<!ENTITY me \"Me\">]><doc>"));
  EXPECT_TRUE(host.errors.empty()) << host.errors[0];
  // No request for compiled rules may be made, since the file found is plain text.
  EXPECT_TRUE(host.rulesRequests.empty());
  EXPECT_GE(host.parser().documentElement, 0);
  // The declarations are in lower case but the elements are looked up in upper case. EM and B are
  // declared only through %inline;, so they also show that the parameter entity is expanded inside
  // a name group.
  for (const char* name : {"DOC", "P", "EM", "B"}) {
    const ElementRecord* r = host.parser().rules().element(host.element(name));
    ASSERT_NE(r, nullptr) << name;
    EXPECT_NE(r->modelStart, kUndeclaredModel) << name;
  }
  EXPECT_NE(host.entity("me"), nullptr);
  // The external subset must be closed again and the input left at the "<" of the document's first
  // tag.
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
  EXPECT_EQ(host.parser().nextChar(), '<');
}

// The second declaration of doc raises error 32 while the external file is being read. The filter
// only reports it, so the prolog still completes.
TEST_F(ExternalFilesTest, ErrorsInTheExternalSubsetSayWhereTheyAre) {
  write("dtds/bad.dtd", "<!ELEMENT doc - - ANY>\n<!ELEMENT doc - - ANY>\n");
  configure({"extid_map: " + dir() + "/absent.map", "entity_path: " + dir() + "/dtds",
             "rules_path: " + dir() + "/dtds"});
  DeclTestHost host(true, kFilterReport, -1);
  ASSERT_TRUE(host.prolog("<!DOCTYPE doc SYSTEM \"bad.dtd\">"));
  ASSERT_EQ(host.errors, std::vector<int>{32});
  ASSERT_FALSE(host.alerts.empty());
  std::string text;
  for (const std::string& line : host.alerts[0]) text += line + "\n";
  EXPECT_NE(text.find("external Document Type Definition"), std::string::npos) << text;
  // The phase that chose the wording of the alert must not stay set, or later errors would be
  // reported as belonging to the DTD.
  EXPECT_EQ(host.parser().errorPhase(), ErrorPhase::None);
}

TEST_F(ExternalFilesTest, CompiledRulesAreRecognisedByTheirTag) {
  // The zero byte is appended separately because a string built from a literal stops at the first
  // zero.
  write("rules/doc.qvr", std::string("<!NV DTD>3.0//1//80386") + '\0');
  write("extid.map", "~ \"^(.*)\\.dtd$\" \\1.qvr\n");
  configure({"extid_map: " + dir() + "/extid.map", "rules_path: " + dir() + "/rules"});
  SgmlTestHost host(true, kFilterReport);
  EXPECT_EQ(hook_defaults::isCompiledRules("DOC", nullptr, "doc.dtd"), 1);
  // The map turns this into none.qvr, which does not exist; the answer is still 1, so a missing
  // file is not taken for declaration text.
  EXPECT_EQ(hook_defaults::isCompiledRules("DOC", nullptr, "none.dtd"), 1);  // nothing found
  // Written after configure: the file is looked for at the time of the question. It begins with a
  // declaration and not with the tag, so the answer is 0.
  write("rules/text.qvr", "<!ELEMENT x - - ANY>");
  EXPECT_EQ(hook_defaults::isCompiledRules("DOC", nullptr, "text.dtd"), 0);
}

TEST_F(ExternalFilesTest, DefaultRulesLoaderReportsWhatItCannotFind) {
  configure({"extid_map: " + dir() + "/absent.map", "rules_path: " + dir()});
  SgmlTestHost host(true, kFilterReport);
  // All three calls share one run, which works because the filter never abandons; each call adds
  // its own error.
  host.run([] {
    hook_defaults::loadRulesForDoctype(nullptr, nullptr, nullptr);
    hook_defaults::loadRulesForDoctype("DOC", "-//X//DTD X//EN", nullptr);
    hook_defaults::loadRulesForDoctype("DOC", nullptr, "missing.qvr");
  });
  // No name; no file for a public identifier alone; a file that cannot be
  // opened (the rules loader's own error).
  ASSERT_EQ(host.errors.size(), 3u);
  // Only the first two numbers are compared, as the third is raised by the rules loader.
  EXPECT_EQ(host.errors[0], 11);
  EXPECT_EQ(host.errors[1], 11);
}

}  // namespace
