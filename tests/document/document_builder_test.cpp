/*
 * Feeds a doctype and a complete HTML page to a DocumentBuilder and compares the dumped tree with
 * the page's markup. The doctype is parsed too, but the expected dump starts at HTML.
 */
#include "tests/document/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

const char* kHtmlDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">";

class DocumentBuilderTest : public BuilderTest {};

TEST_F(DocumentBuilderTest, ElementsAndTextBecomeNodes) {
  StandaloneTarget target;
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) +
                     "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  EXPECT_EQ(dump(target), "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello</P></BODY></HTML>");
}

}  // namespace
