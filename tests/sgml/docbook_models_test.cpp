// The models of a large public DTD (DocBook 4.5, where the docbook package
// installs it) compile without errors into consistent tables.
#include <gtest/gtest.h>

#include "tests/sgml/dtd_model_reader.h"
#include "tests/sgml/rules_test_support.h"

namespace {

const char* const kDocBook = "/usr/share/sgml/docbook/dtd/4.5/docbook.dtd";

TEST(DocBookModels, CompileWithoutErrors) {
  if (installedFile(kDocBook).empty()) GTEST_SKIP() << "DocBook 4.5 is not installed";
  std::vector<DtdElementModel> models = readDtdElementModels(kDocBook);
  ASSERT_GT(models.size(), 350u);
  RulesTestHost host(true, true, kFilterReport, 100, 10000);
  int compiled = 0;
  host.run([&] { compiled = compileDtdModels(models); });
  EXPECT_TRUE(host.errors.empty()) << host.errors.size() << " errors, first " << host.errors[0];
  EXPECT_GT(compiled, 350);
  const ParserRules& r = host.parser().rules();
  EXPECT_TRUE(r.checkIntegrity());
  // Every declared element has a model or a declared content.
  for (const DtdElementModel& m : models)
    for (std::string name : m.names) {
      SgmlParser::upperCaseString(name);
      const ElementRecord* e = r.element(host.index(name.c_str()));
      ASSERT_NE(e, nullptr) << name;
      EXPECT_NE(e->modelStart, kUndeclaredModel) << name;
    }
  // A small document walks through the compiled automata.
  host.parser().rules().documentTypeName = "BOOK";
  EXPECT_EQ(host.drive("+book +title # -title +chapter +title # -title +para # -para -chapter -book"),
            "<BOOK <TITLE # >TITLE <CHAPTER <TITLE # >TITLE <PARA # >PARA >CHAPTER >BOOK");
}

}  // namespace
