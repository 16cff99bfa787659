// Pages loaded by the HTML loader and written back: what is written reads
// back as the same document.
#include "app/headless/entity_mappers.h"
#include "document/writer/doc_writer.h"
#include "document/writer/doc_writer_settings.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "tests/document/build/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

class WriterRoundTripTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    reset_export_settings();
    ExportSettings& s = export_settings();
    s.add_line_breaks = true;
    s.eol = LineEnds::Unix;
    application_entity_mapper() = product_entity_mapper;
  }
  void TearDown() override {
    application_entity_mapper() = nullptr;
    reset_export_settings();
    BuilderTest::TearDown();
  }

  // Loads the text and writes it back; "FAILED" when it does not load.
  std::string loadAndWrite(const std::string& text) {
    StandaloneTarget target;
    HtmlLoader loader(&batch_loader_application());
    if (!parse_stream(loader, target, text)) return "FAILED: " + all_alerts();
    DocWriter writer(writer_document_of(target));
    MemoryStream out(1024);
    writer.writeTo(out);
    return std::string(out.data(), out.length());
  }
};

TEST_F(WriterRoundTripTest, WrittenPagesReadBackTheSame) {
  const char* pages[] = {
      "<HTML><HEAD><TITLE>T&amp;C</TITLE></HEAD><BODY><H1>Caf&eacute;</H1>"
      "<P ALIGN=center>a &lt;b&gt; &quot;c&quot; &copy; &#147;q&#148; &nbsp;</P>"
      "<P><A HREF=\"x.cgi?a=1&amp;b=2\" TITLE='say \"hi\"'>link</A> and "
      "<IMG SRC=\"a.gif\" ALT=\"it's &quot;x&quot;\"></P>"
      "<PRE>  two\n   lines &amp; more</PRE><!-- note -->"
      "<UL><LI>one<LI>two</UL><TABLE><TR><TD>cell</TD></TR></TABLE>"
      "<P>a<% if x < 3 then %>b</P></BODY></HTML>",
      "<P>A paragraph long enough to be wrapped by the writer, since it goes on well past "
      "the eighty columns that the product allows on one line of text, and then some more.",
  };
  for (const char* page : pages) {
    std::string first = loadAndWrite(page);
    std::string second = loadAndWrite(first);
    EXPECT_EQ(second, first) << page;
    EXPECT_EQ(first.find("FAILED"), std::string::npos) << first;
  }
}

// Attribute values keep the references the loader leaves in them, and an
// "&" that would start a reference (to a character, or to an entity
// declared nowhere) is written as "&amp;", so the page stays valid.
TEST_F(WriterRoundTripTest, AttributeValuesKeepTheirReferences) {
  std::string out = loadAndWrite(
      "<P><A HREF=\"x.cgi?a=1&amp;b=2&#38;#39;\" TITLE='&lt;say \"hi\" it&#39;s&gt;'>x</A>"
      "<A HREF=\"a?x=1&y=2&copy=3\">y</A>");
  EXPECT_NE(out.find("HREF=\"x.cgi?a=1&amp;b=2&amp;#39;\""), std::string::npos) << out;
  EXPECT_NE(out.find("TITLE=\"&lt;say &#34;hi&#34; it's&gt;\""), std::string::npos) << out;
  EXPECT_NE(out.find("HREF=\"a?x=1&amp;y=2&amp;copy=3\""), std::string::npos) << out;
  EXPECT_EQ(loadAndWrite(out), out);
}

TEST_F(WriterRoundTripTest, ServerScriptIsWrittenAsRead) {
  std::string out = loadAndWrite("<P>a<% if x < 3 then %>b");
  EXPECT_NE(out.find("a<% if x < 3 then %>b"), std::string::npos) << out;
}

TEST_F(WriterRoundTripTest, Utf8PagesAreWrittenAsUtf8) {
  application_entity_mapper() = nullptr;
  std::string out = loadAndWrite("<P>caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d</P>");
  EXPECT_NE(out.find("caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d"), std::string::npos) << out;
  application_entity_mapper() = product_entity_mapper;
  out = loadAndWrite("<P>caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d</P>");
  EXPECT_NE(out.find("caf&eacute; &#8220;q&#8221;"), std::string::npos) << out;
}

}  // namespace
