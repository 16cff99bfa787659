// The table tests' rules (tests/fixtures/tables/tables.dtd) and documents
// parsed with them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/build/document_builder.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_save.h"
#include "qv_test_paths.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"

namespace tabletest {

class TablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Configured for every test: an earlier test may have changed it.
    std::string bin = std::string(QV_BINARY_DIR) + "/bin";
    setenv("NVDIR", bin.c_str(), 1);
    reset_configuration();
    std::string program = bin + "/qvapp4";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    ASSERT_EQ(init_configuration("qvapp4", argc, argv), 0);
    setrc("extid_map", (bin + "/extid.map").c_str());
    reset_failure_state();
    rules_ = std::make_unique<CompiledRules>();
    bool read = false;
    catch_frame([&] { read = rules_->readFromFile(QV_TABLES_RULES); }, [] { set_pending_failure(nullptr); });
    ASSERT_TRUE(read) << QV_TABLES_RULES;
  }
  void TearDown() override {
    document_.reset();
    rules_.reset();
  }

  // Parses the markup as the content of DOC.
  Document& load(const std::string& content) {
    document_.reset(Document::withRules(rules_.get()));
    EXPECT_TRUE(parse_into_document(*document_, ("<DOC>" + content + "</DOC>").c_str())) << content;
    return *document_;
  }
  // Parses a document of tests/fixtures/tables.
  Document& loadFixture(const char* name) {
    std::ifstream file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/tables/" + name);
    std::stringstream text;
    text << file.rdbuf();
    document_.reset(Document::withRules(rules_.get()));
    EXPECT_TRUE(parse_into_document(*document_, text.str().c_str())) << name;
    return *document_;
  }
  int element(const char* name) const { return rules_->elementRules().elementIndexByName(name); }
  // The nth node of the element in document order (null: none).
  DocNode* find(const char* name, int nth = 0) const {
    int id = element(name);
    for (DocNode* n = document_->root(); n; n = n->nextInTree())
      if (n->elementId() == id && n->isElement() && nth-- == 0) return n;
    return nullptr;
  }

  std::unique_ptr<CompiledRules> rules_;
  std::unique_ptr<Document> document_;
};

// A small valid table: two columns, two rows.
inline const char* const kTwoByTwo =
    "<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>"
    "<TBLROW><TBLCELL><P>a</P></TBLCELL><TBLCELL><P>b</P></TBLCELL></TBLROW>"
    "<TBLROW><TBLCELL><P>c</P></TBLCELL><TBLCELL><P>d</P></TBLCELL></TBLROW>"
    "</TBLROWS></TBLBODY>";

}  // namespace tabletest
