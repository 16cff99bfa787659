// The public SGML declarations of HTML 2.0, HTML 3.2 and DocBook 4.5, read
// where their Debian packages install them, and the editor's own.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/sgml/sgml_test_host.h"
#include "qv_test_paths.h"

namespace {

// One expected result per declaration file. The package is used just in the skip message, to tell
// the reader what to install.
struct DeclarationFile {
  const char* name;
  const char* path;
  const char* package;
  int namelen, litlen, taglvl, grpcnt, attcnt;
  std::int32_t totalcap;
  bool omittag, formal;
  const char* nameChars;  // added name characters
};

const DeclarationFile kFiles[] = {
    {"Html20", "/usr/share/sgml/html/dtd/html-2.decl", "sgml-data", 72, 1024, 100, 64, 40, 150000, true, true, ".-"},
    {"Html32", "/usr/share/sgml/html/dtd/html-3.2.decl", "sgml-data", 65536, 65536, 100, 64, 40, 200000, true, true,
     ".-"},
    {"DocBook45", "/usr/share/sgml/docbook/dtd/4.5/docbook.dcl", "docbook", 44, 8092, 100, 253, 256, 99000000, false,
     true, ".-_"},
    {"Qvapp4", QV_SOURCE_DIR "/data/rules/qvapp4.dcl", "the repository", 256, 65536, 100, 256, 256, 400000,
     true, true, ".-_:"},
};

class DeclarationFileTest : public testing::TestWithParam<DeclarationFile> {};

TEST_P(DeclarationFileTest, ParsesWithTheExpectedQuantities) {
  const DeclarationFile& f = GetParam();
  // A missing package skips the case instead of failing it, so the suite also runs on machines
  // without these files.
  if (installedFile(f.path).empty()) GTEST_SKIP() << f.path << " is absent (install " << f.package << ")";
  std::ifstream file(f.path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  SgmlTestHost host(true);
  host.input(text.str());
  bool parsed = false;
  // Two outcomes are checked: run tells whether the parse was abandoned, and parsed holds the
  // parser's own answer. The assertion stops here because the quantities below mean nothing after
  // an abandoned parse.
  ASSERT_TRUE(host.run([&] { parsed = host.parser().parseSgmlDeclaration(); }));
  EXPECT_TRUE(parsed);
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(host.errors.empty()) << "first error " << host.errors.front();
  SgmlParser& p = host.parser();
  EXPECT_EQ(p.quantity(Quantity::NAMELEN), f.namelen);
  EXPECT_EQ(p.quantity(Quantity::LITLEN), f.litlen);
  EXPECT_EQ(p.quantity(Quantity::TAGLVL), f.taglvl);
  EXPECT_EQ(p.quantity(Quantity::GRPCNT), f.grpcnt);
  EXPECT_EQ(p.quantity(Quantity::ATTCNT), f.attcnt);
  EXPECT_EQ(p.declaration()->capacities[0], f.totalcap);
  EXPECT_EQ(p.omittag(), f.omittag);
  EXPECT_EQ(p.formal(), f.formal);
  EXPECT_TRUE(p.shorttag());
  // lcnmchar is a key into the declaration's string table, not the characters themselves.
  EXPECT_EQ(p.declarationStrings().at(p.declaration()->lcnmchar), std::string(f.nameChars));
  // Every row adds "." as a name character, so it must be allowed inside a name but not at its
  // start.
  EXPECT_TRUE(p.charClasses().isNameChar('.'));
  EXPECT_FALSE(p.charClasses().isNameStart('.'));
  EXPECT_EQ(p.parseModeDepth(), 0);
  EXPECT_EQ(p.errorPhase(), ErrorPhase::None);
}

// The row's name becomes the test's suffix, so it must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(PublicDeclarations, DeclarationFileTest, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<DeclarationFile>& info) { return info.param.name; });

}  // namespace
