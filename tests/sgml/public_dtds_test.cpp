// Public DTDs parse through their declarations without errors: HTML 2.0
// and 3.2 (sgml-data), DocBook 4.5 (docbook) and our own HTML DTD.  The
// external identifiers are mapped by a map made from the SGML catalogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sgml/decl_test_host.h"
#include "tests/sgml/external_files_fixture.h"
#include "qv_test_paths.h"

namespace {

// One DTD to try. The package name serves only the skip message, and minimumElements is a lower
// bound, so a DTD release that declares more elements still passes.
struct PublicDtd {
  const char* name;
  const char* package;
  const char* declaration;
  const char* doctype;
  std::vector<const char*> catalogs;  // the first names the DTD's folder
  const char* documentElement;
  std::size_t minimumElements;
};

const char* const kIsoEntities = "/usr/share/sgml/entities/sgml-iso-entities-8879.1986/catalog";
const char* const kHtmlEntities = "/usr/share/sgml/html/entities/catalog";

// Each doctype gives a public identifier and no system identifier, so the DTD is reached through
// the map built from the row's catalogs.
const PublicDtd kDtds[] = {
    {"Html20", "sgml-data", "/usr/share/sgml/html/dtd/html-2.decl",
     "<!DOCTYPE HTML PUBLIC \"-//IETF//DTD HTML 2.0//EN\">",
     {"/usr/share/sgml/html/dtd/catalog", kIsoEntities}, "HTML", 40},
    {"Html32", "sgml-data", "/usr/share/sgml/html/dtd/html-3.2.decl",
     "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">",
     {"/usr/share/sgml/html/dtd/catalog", kHtmlEntities}, "HTML", 60},
    {"DocBook45", "docbook", "/usr/share/sgml/docbook/dtd/4.5/docbook.dcl",
     "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook V4.5//EN\">",
     {"/usr/share/sgml/docbook/dtd/4.5/catalog", kIsoEntities}, "BOOK", 350},
    {"Qvapp4", "the repository", QV_SOURCE_DIR "/data/rules/qvapp4.dcl",
     "<!DOCTYPE HTML PUBLIC \"-//Quorvel//DTD HTML 4.01 qvapp4//EN\">",
     {QV_SOURCE_DIR "/data/rules/catalog"}, "HTML", 80},
};

class PublicDtdTest : public ExternalFilesTest, public testing::WithParamInterface<PublicDtd> {};

TEST_P(PublicDtdTest, ParsesWithoutErrors) {
  const PublicDtd& d = GetParam();
  // A missing package skips the row instead of failing it, and each catalog is tested before the
  // map is built from them.
  for (const char* catalog : d.catalogs)
    if (installedFile(catalog).empty()) GTEST_SKIP() << catalog << " is absent (install " << d.package << ")";
  std::string declaration = fileText(d.declaration);
  if (declaration.empty()) GTEST_SKIP() << d.declaration << " is absent (install " << d.package << ")";
  std::vector<std::string> catalogs(d.catalogs.begin(), d.catalogs.end());
  // For Html20 this is /usr/share/sgml/html/dtd, used below as both entity_path and rules_path.
  // That is why the DTD's own catalog has to come first in its row.
  std::string folder = std::filesystem::path(catalogs[0]).parent_path().string();
  write("extid.map", "# made from the catalogs\n" + map_from_catalogs(catalogs));
  configure({"extid_map: " + dir() + "/extid.map", "entity_path: " + folder, "rules_path: " + folder});
  // The parser's own entity manager, map and file reading throughout.
  DeclTestHost host(true, kFilterReport, -1, false);
  // The start tag gives the prolog a place to stop; the last check below wants its '<' still
  // unread.
  ASSERT_TRUE(host.prolog(declaration + "\n" + d.doctype + "\n<" + d.documentElement + ">"));
  std::string first;
  if (!host.alerts.empty())
    for (const std::string& line : host.alerts[0]) first += line + "\n";
  // The streamed operands are evaluated only when the check fails, so errors[0] is not read from
  // an empty vector.
  EXPECT_TRUE(host.errors.empty()) << host.errors.size() << " errors, first " << host.errors[0] << ":\n" << first;
  SgmlParser& p = host.parser();
  EXPECT_TRUE(host.rulesRequests.empty());
  // Checked apart from the equality below, so that two lookups failing alike with a negative index
  // cannot pass.
  EXPECT_GE(p.documentElement, 0);
  EXPECT_EQ(p.documentElement, host.element(d.documentElement));
  EXPECT_GE(p.rules().elements.size(), d.minimumElements);
  EXPECT_TRUE(p.rules().checkIntegrity());
  // Entities and parse modes opened while reading the DTD must all be closed again.
  EXPECT_EQ(p.openEntityDepth(), 0);
  EXPECT_EQ(p.parseModeDepth(), 0);
  EXPECT_EQ(p.nextChar(), '<');
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Dtds, PublicDtdTest, testing::ValuesIn(kDtds),
                         [](const testing::TestParamInfo<PublicDtd>& info) { return info.param.name; });

}  // namespace
