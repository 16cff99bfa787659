// The text writer's output: golden texts of small trees with the product's
// settings and with line breaks off, and the edge cases of each kind of
// node.
#include "doc_writer_fixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/writer/doc_writer_html.h"
#include "document/model/document.h"
#include "document/writer/doc_writer_settings.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace writertest {
namespace {

// Adds to the writer fixture a file write that reports failure as a result, and the page that
// several golden tests share.
class DocWriterTest : public WriterTest {
 protected:
  // Writes to a file in a catch frame; false (failure settled) when it
  // failed.
  static bool guarded_write(DocWriter& writer, const char* path) {
    bool completed = true;
    catch_frame([&] { writer.writeToFile(path); },
                [&] {
                  completed = false;
                  // Settles the failure here, so that it is not still pending when the test goes
                  // on.
                  set_pending_failure(nullptr);
                });
    return completed;
  }

  // The page most golden tests write.
  void page() {
    // Covers the layouts that matter: element content (HTML, HEAD, UL), mixed content (BODY, P),
    // an inline element, an empty one with attributes, and a paragraph longer than a line.
    content({el("HTML",
                {el("HEAD", {el("TITLE", {"Hello"})}),
                 el("BODY", {el("H1", {"Head"}), el("P", {"Some ", el("B", {"bold"}), " text. "}),
                             el("UL", {el("LI", {"one"}), el("LI", {"two"})}),
                             ela("IMG", {"SRC", "a.gif", "ALT", "x"}),
                             el("P", {"A long paragraph of text that goes on and on and on well "
                                      "beyond the eighty columns of a line."})})})});
  }
};

// A writer that may break lines inside every element but the inline ones
// and PRE, as a document window whose blocks fill their lines answers.
class BlockWriter : public DocWriter {
 public:
  using DocWriter::DocWriter;

 protected:
  bool mayBreakInside(DocNode* node) override {
    // Decides by element name alone, so P, LI, UL, TD and BODY all allow breaks.
    std::string name = nodeName(node);
    return name != "B" && name != "A" && name != "TITLE" && name != "PRE";
  }
};

// Past the maximum the line ends inside the UL tag: before it, between
// the P and the UL in BODY's mixed content, a line end would be data.
TEST_F(DocWriterTest, ProductSettingsGolden) {
  productSettings();
  page();
  // The text up to the UL tag fills 88 columns, past the 80 allowed, yet the line cannot end
  // before the tag. The long paragraph is not wrapped by this writer, whatever its length.
  EXPECT_EQ(write(),
            "\n<HTML><HEAD><TITLE>Hello</TITLE></HEAD><BODY><H1>Head</H1><P>Some <B>bold</B> "
            "text. </P><UL\n><LI>one</LI><LI>two</LI></UL><IMG SRC=\"a.gif\" ALT=\"x\"><P>A long "
            "paragraph of text that goes on and on and on well beyond the eighty columns of a "
            "line.</P></BODY></HTML>");
}

// Line ends stand where the content is elements only (HTML, HEAD, UL) and
// in place of a blank between words; BODY holds data here, so its blocks
// follow each other without line ends, which would be data.
TEST_F(DocWriterTest, BlockWriterGoldenIndentsAndWraps) {
  productSettings();
  page();
  // "goes on and" ends at column 78 and " on" would reach 81, so the line ends there. The rest of
  // the paragraph is indented by six, one step deeper than the blocks in BODY.
  EXPECT_EQ(write<BlockWriter>(prolog_flag::kDoctype),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
            "\n"
            "<HTML>\n"
            "  \n"
            "  <HEAD>\n"
            "\n"
            "<TITLE>Hello</TITLE>\n"
            "  </HEAD>\n"
            "  \n"
            "  <BODY><H1>Head</H1><P>Some <B>bold</B> text. </P><UL>\n"
            "      <LI>one</LI>\n"
            "      <LI>two</LI>\n"
            "    </UL><IMG SRC=\"a.gif\" ALT=\"x\"><P>A long paragraph of text that goes on and\n"
            "      on and on well beyond the eighty columns of a line.</P></BODY>\n"
            "</HTML>");
}

// Without productSettings() the settings are in their reset state, which adds no breaks. The
// document type declaration still ends its line.
TEST_F(DocWriterTest, BreaksOffWritesOneLine) {
  page();
  EXPECT_EQ(write(prolog_flag::kDoctype),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
            "<HTML><HEAD><TITLE>Hello</TITLE></HEAD><BODY><H1>Head</H1><P>Some <B>bold</B> text. "
            "</P><UL><LI>one</LI><LI>two</LI></UL><IMG SRC=\"a.gif\" ALT=\"x\"><P>A long "
            "paragraph of text that goes on and on and on well beyond the eighty columns of a "
            "line.</P></BODY></HTML>");
}

TEST_F(DocWriterTest, LineEndModes) {
  struct Case {
    int mode;
    const char* expected;
  } cases[] = {{1, "<UL>\n  <LI>a</LI>\n</UL>"},
               {2, "<UL>\r  <LI>a</LI>\r</UL>"},
               {3, "<UL>\r\n  <LI>a</LI>\r\n</UL>"}};
  productSettings();
  content({el("UL", {el("LI", {"a"})})});
  for (const Case& c : cases) {
    BlockWriter writer(document());
    writer.setPrologFlags(0);
    // The setter returns the mode it replaces, which is 1 because the product settings ask for
    // UNIX line ends.
    EXPECT_EQ(writer.setLineEnds(c.mode), 1);
    // A mode out of range changes nothing and returns the current one; the run below shows that
    // c.mode is still in force.
    EXPECT_EQ(writer.setLineEnds(7), c.mode);  // refused
    EXPECT_EQ(run(writer), c.expected) << c.mode;
  }
}

// Each tag list changes where lines end around the tags it names.
TEST_F(DocWriterTest, TagListsPlaceLineEnds) {
  // An empty names text takes a rule away from every tag. Without IndentTags the two blanks before
  // each LI go, and without NewLineBeforeEndTags the UL end tag stays on the line of the last LI.
  struct Case {
    ExportList list;
    const char* names;
    const char* expected;
  } cases[] = {
      {ExportList::IndentTags, "", "<UL>\n<LI>a</LI>\n<LI>b</LI>\n</UL>"},
      {ExportList::NewLineBeforeStartTags, "", "<UL><LI>a</LI><LI>b</LI>\n</UL>"},
      {ExportList::NewLineBeforeEndTags, "", "<UL>\n  <LI>a</LI>\n  <LI>b</LI></UL>"},
      {ExportList::NewLineAfterStartTags, "UL", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
      {ExportList::NewLineAfterEndTags, "LI", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
      {ExportList::BlankLineBeforeStartTags, "LI",
       "<UL>\n  \n  <LI>a</LI>\n  \n  <LI>b</LI>\n</UL>"},
      // The end-tag lists act on elements whose own content is elements
      // only, and a tag that a line end came before is on its line no more.
      {ExportList::BlankLineBeforeEndTags, "LI", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
      {ExportList::BlankLineAfterStartTags, "UL", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
      {ExportList::BlankLineAfterEndTags, "LI", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
      {ExportList::BlankLineAfterEndTags, "UL", "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>"},
  };
  productSettings();
  content({el("UL", {el("LI", {"a"}), el("LI", {"b"})})});
  // The layout with the default lists, against which the cases are to be read: several of them
  // expect exactly this text.
  EXPECT_EQ(write<BlockWriter>(), "<UL>\n  <LI>a</LI>\n  <LI>b</LI>\n</UL>");
  for (const Case& c : cases) {
    // Needed in each round, since the reset at the end of the round before also clears the line
    // breaks, width and indent.
    productSettings();
    export_settings().list_texts[static_cast<int>(c.list)] = c.names;
    // The list texts are split into names separately, so a changed text has no effect on the
    // writer until this call.
    split_export_lists(export_settings());
    EXPECT_EQ(write<BlockWriter>(), c.expected) << export_list_key(c.list);
    reset_export_settings();
  }
}

// BR and IMG have no end tag because the rules declare them empty. The second P loses its end tag
// through its flag alone, though its rule allows content.
TEST_F(DocWriterTest, EmptyAndContentReferenceElementsGetNoEndTag) {
  ElementNode* conref = el("P", {});
  conref->setFlags(conref->flags() | node_flag::kContentRef);
  content({el("P", {"a", el("BR"), "b"}), conref, ela("IMG", {"SRC", "x"})});
  EXPECT_EQ(write(), "<P>a<BR>b</P><P><IMG SRC=\"x\">");
}

// Double quotes are the normal delimiter. Single ones are used if the value has double quotes and
// no single ones; with both kinds, double quotes delimit and the inner ones become "&#34;".
TEST_F(DocWriterTest, AttributeValuesReadBackTheSame) {
  struct Case {
    const char* value;
    const char* written;
  } cases[] = {
      {"plain", "TITLE=\"plain\""},
      {"say \"hi\"", "TITLE='say \"hi\"'"},
      {"it's", "TITLE=\"it's\""},
      {"\"x\" it's", "TITLE=\"&#34;x&#34; it's\""},
      // An "&" that a strict parse would take for the start of a reference
      // is written as one; a reference the loader kept ("&amp;", "&me;")
      // stays a reference.
      {"a&b", "TITLE=\"a&amp;b\""},
      {"&amp;", "TITLE=\"&amp;\""},
      {"a&#38;b", "TITLE=\"a&amp;#38;b\""},
      {"&me; & &me", "TITLE=\"&me; & &amp;me\""},
      {"&bogus;", "TITLE=\"&amp;bogus;\""},
      {"&#34;\"'", "TITLE=\"&amp;#34;&#34;'\""},
      {"a&#8734;b", "TITLE=\"a&#8734;b\""},
      {"", "TITLE=\"\""},
  };
  // These declarations decide which references stay. "&me;" and "&amp;" name declared entities and
  // are kept, "&bogus;" does not and gets "&amp;", as does "&me" without its semicolon. An "&"
  // before a blank starts no reference and stays as it is.
  entities_.defineInternal(entities_.declare("me"), EntityTable::Text, "", "Me");
  entities_.defineInternal(entities_.declare("amp"), EntityTable::Cdata, "", "&#38;");
  for (const Case& c : cases) {
    // Content is appended, so each case needs a root of its own.
    root_->destroyTree();
    root_ = new RootNode();
    content({ela("A", {"TITLE", c.value}, {"x"})});
    EXPECT_EQ(write(), std::string("<A ") + c.written + ">x</A>") << c.value;
  }
}

// A tag that would pass the maximum starts its attributes on a new line.
TEST_F(DocWriterTest, LongStartTagsBreakBeforeAttributes) {
  productSettings();
  // The tag reaches column 20 after COLSTART, and ALIGN with its 60 characters, quotes and leading
  // blank takes 69 more. That makes 89, over the maximum of 80, so ALIGN moves to a new line with
  // the tag's indent.
  std::string value(60, 'v');
  content({el("TABLE", {el("TR", {ela("TD", {"COLSTART", "1", "ALIGN", value.c_str()}, {"x"})})})});
  EXPECT_EQ(write<BlockWriter>(),
            "<TABLE>\n  <TR>\n    <TD COLSTART=\"1\" \n    ALIGN=\"" + value +
                "\">x</TD>\n  </TR>\n</TABLE>");
}

// Each "&" in a value becomes one blank and the characters after it stay, so "&#1" turns into "
// #1".
TEST_F(DocWriterTest, NoAmpersandWritesBlanks) {
  content({ela("A", {"HREF", "a&b&#1", "TITLE", "t"}, {"x"})});
  DocWriter writer(document());
  writer.setPrologFlags(0);
  writer.setNoAmpersand(true);
  EXPECT_EQ(run(writer), "<A HREF=\"a b #1\" TITLE=\"t\">x</A>");
}

// A section with no status set is written without a keyword and its text is mapped; the text of an
// ignored one is written raw. The same "<" therefore comes out as "&lt;" in the first and
// unchanged in the second.
TEST_F(DocWriterTest, MarkedSections) {
  uint16_t p = parameters_.declare("p");
  parameters_.setText(p, nullptr, nullptr, ms_status::kInclude);
  auto* include = new MarkedSectionNode();
  fill(include, {"a<b"});
  auto* ignore = new MarkedSectionNode();
  ignore->setDeclaredStatus(ms_status::kIgnore | ms_status::kTemp);
  ignore->setEffectiveStatus(ms_status::kIgnore | ms_status::kTemp);
  ignore->setParameterCount(2);
  ignore->setParameterAt(0, p);
  ignore->setParameterAt(1, 0xFFF0);  // undefined: left out
  fill(ignore, {"c<d"});
  application_entity_mapper() = [](unsigned char c) -> const char* { return c == '<' ? "&lt;" : nullptr; };
  // The mapper's "&lt;" is written as such because the document declares the entity. Without this
  // line the numeric reference would stand in its place.
  entities_.defineInternal(entities_.declare("lt"), EntityTable::Cdata, "", "&#60;");
  content({el("P", {include, ignore})});
  EXPECT_EQ(write(), "<P><![[a&lt;b]]><![IGNORE TEMP %p; [c<d]]></P>");
  // At inline depth 0 outside the document element a section starts
  // after a blank line.
  root_->destroyTree();
  root_ = new RootNode();
  auto* top = new MarkedSectionNode();
  fill(top, {"t"});
  content({"x", top});
  EXPECT_EQ(write(), "x\n\n<![[t]]>");
}

// A blank may turn into a line end if a word follows, so it cannot be settled until the next item
// is known. Here the end tag follows, and the blank or tab must come out unchanged.
TEST_F(DocWriterTest, HeldBlankIsWrittenBeforeTheEndTag) {
  productSettings();
  content({el("P", {"a b "}), el("P", {"c\t"})});
  EXPECT_EQ(write<BlockWriter>(), "\n<P>a b </P>\n<P>c\t</P>");
}

TEST_F(DocWriterTest, IgnoredContentKeepsTagsOnly) {
  ElementNode* ignored = el("P", {"hidden ", el("B", {"too"})});
  // Ignoring covers the whole content, child elements included: neither "hidden " nor the B
  // element is written, while the tags of the P itself are.
  ignored->setFlags(ignored->flags() | node_flag::kIgnoreContent);
  content({el("BODY", {ignored, "after"})});
  EXPECT_EQ(write(), "<BODY><P></P>after</BODY>");
  // Starting inside the ignored element does not get round the flag, so the range writes nothing.
  DocWriter inside(document(), ignored, 0, ignored->length());
  inside.setPrologFlags(0);
  EXPECT_EQ(run(inside), "");
}

// A character reference is written by its name if it has one, else by its code.
TEST_F(DocWriterTest, ReferencesCommentsAndProcessingInstructions) {
  auto* named = new CharRefNode();
  named->setName("RE");
  auto* numbered = new CharRefNode();
  numbered->setCode(160);
  auto* pi = new ProcessingInstructionNode("target data");
  // This data brings its own "<?" and "?>" and is written as it is; the data above gets "<?" and
  // ">" around it.
  auto* raw = new ProcessingInstructionNode("<?php echo 1; ?>");
  content({el("P", {entityRef("me", "Me"), named, numbered, comment(" c "), pi, raw})});
  EXPECT_EQ(write(), "<P>&me;&#RE;&#160;<!-- c --><?target data><?php echo 1; ?></P>");
}

// A mapper's entity reference is written only when the document resolves
// it; otherwise the character's numeric reference stands in its place.
TEST_F(DocWriterTest, MapperAppliesToMappedContentOnly) {
  // Answers for three characters and returns null for the rest, which are then written as they
  // are.
  application_entity_mapper() = [](unsigned char c) -> const char* {
    return c == '&' ? "&amp;" : c == 233 ? "&eacute;" : c == 147 ? "&ldquo;" : nullptr;
  };
  content({el("P", {"caf\xe9 & \x93" "co"}), el("SCRIPT", {"a && b"}), comment("x & y"), "top & level"});
  // Neither entity is declared yet, so both become numeric. 147 is a code page 1252 quotation mark
  // and is written with its Unicode number, 8220. The script, the comment and the text directly
  // under the root are not mapped at all.
  EXPECT_EQ(write(), "<P>caf&#233; &#38; &#8220;co</P><SCRIPT>a && b</SCRIPT><!--x & y-->top & level");
  entities_.defineInternal(entities_.declare("amp"), EntityTable::Cdata, "", "&#38;");
  entities_.defineInternal(entities_.declare("eacute"), EntityTable::Cdata, "", "&#233;");
  // Now the two declared entities are written by name. "ldquo" is still undeclared and stays
  // numeric.
  EXPECT_EQ(write(), "<P>caf&eacute; &amp; &#8220;co</P><SCRIPT>a && b</SCRIPT><!--x & y-->top & level");
  DocWriter unmapped(document());
  unmapped.setPrologFlags(0);
  // A null mapper for this one writer overrides the application's, and the bytes pass through
  // unchanged.
  unmapped.setEntityMapper(nullptr);
  EXPECT_EQ(run(unmapped), "<P>caf\xe9 & \x93" "co</P><SCRIPT>a && b</SCRIPT><!--x & y-->top & level");
}

TEST_F(DocWriterTest, CarriageReturnsEndLinesOrBecomeSpaces) {
  productSettings();
  content({el("PRE", {"a\rb"}), el("P", {"c\rd"})});
  // The plain writer turns both carriage returns into line ends.
  EXPECT_EQ(write(), "\n<PRE>a\nb</PRE>\n<P>c\nd</P>");
  // BlockWriter may break inside P, so the carriage return there is an ordinary blank between
  // words. PRE does not allow breaks and keeps its line end.
  EXPECT_EQ(write<BlockWriter>(), "\n<PRE>a\nb</PRE>\n<P>c d</P>");
}

TEST_F(DocWriterTest, SkipListWritesContentWithoutTags) {
  content({el("NVTBODY", {el("P", {"in"})}), el("P", {"out"})});
  // The list of element indexes ends at -1.
  const int skip[] = {rules_.elementIndexByName("NVTBODY"), -1};
  DocWriter writer(document());
  writer.setPrologFlags(0);
  writer.setSkipList(skip);
  EXPECT_EQ(run(writer), "<P>in</P><P>out</P>");
  // NVTBODY is the one element found; PRE is in the rules too but is not part of this list.
  std::vector<int> ids = preformatted_element_ids(&rules_);
  EXPECT_EQ(ids, (std::vector<int>{rules_.elementIndexByName("NVTBODY"), -1}));
}

TEST_F(DocWriterTest, MaximumLineLengthWrapsWords) {
  productSettings();
  content({el("P", {"one two three four five six seven"})});
  BlockWriter writer(document());
  writer.setPrologFlags(0);
  // Returns the maximum it replaces, 80 from the product settings.
  EXPECT_EQ(writer.setMaxLineLength(true, 12), 80);
  // The indent counts towards the width. "  three four" fills the 12 columns exactly, while
  // "<P>one two" has 10 and could not take " three" as well.
  EXPECT_EQ(run(writer), "\n<P>one two\n  three four\n  five six\n  seven</P>");
  // A maximum of zero turns line breaks off, even though the first argument is true.
  EXPECT_EQ(writer.setMaxLineLength(true, 0), 12);
  EXPECT_FALSE(writer.addLineBreaks());
}

// Nesting deeper than any fixed stack: the may-break value of each node
// comes back when its child closes, so the text after the child wraps.
TEST_F(DocWriterTest, DeepNestingRestoresMayBreak) {
  productSettings();
  const char* long_text =
      " after the inline child comes a text long enough to pass the eighty columns of a line";
  DocNode* inner = el("TD", {el("B", {"x"}), long_text});
  // Wraps the inner cell in 200 more, which makes 201 in all.
  for (int i = 0; i < 200; ++i) inner = el("TD", {inner});
  content({inner});
  std::string out = write<BlockWriter>();
  size_t after = out.find("</B>");
  ASSERT_NE(after, std::string::npos);
  size_t end = out.find("</TD>", after);
  // B allows no breaks. A line end in the text between its end tag and the next cell end shows
  // that the cell's own value is back in force.
  EXPECT_NE(out.substr(after, end - after).find('\n'), std::string::npos) << out.substr(after);
  size_t closing = 0;
  for (size_t at = out.find("</TD>"); at != std::string::npos; at = out.find("</TD>", at + 1))
    ++closing;
  // Every cell must still be closed at this depth.
  EXPECT_EQ(closing, 201u);
}

TEST_F(DocWriterTest, Utf8OutputEncodesCodePage1252) {
  // No mapper is set, so the bytes themselves reach the encoder: 0xE9 becomes two bytes, the
  // quotation marks and the euro sign three each.
  content({ela("A", {"TITLE", "\xe9t\xe9"}, {"caf\xe9 \x93q\x94 \x80"})});
  WriterDocument doc = document();
  doc.utf8 = true;
  DocWriter writer(doc);
  writer.setPrologFlags(0);
  EXPECT_TRUE(writer.utf8());
  EXPECT_EQ(run(writer),
            "<A TITLE=\"\xc3\xa9t\xc3\xa9\">caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac</A>");
}

// The output buffer holds 64 KB: tags and words that cross its end, and a
// run longer than the whole buffer, arrive whole and in order.
TEST_F(DocWriterTest, OutputLongerThanTheBufferArrivesWhole) {
  std::string run_text(150000, 'a');
  // Puts a byte above 127 at every thousandth place, 150 in all. In UTF-8 each grows to two bytes,
  // so the run is 150,150 bytes long there and its pieces no longer line up with the input.
  for (size_t i = 0; i < run_text.size(); i += 1000) run_text[i] = '\xe9';
  // Each round adds 28 characters of output, 112,000 in all, so the buffer fills up somewhere
  // among these short tags and words before the long run starts.
  for (int i = 0; i < 4000; ++i) content({el("B", {"bold"}), " and ", el("A", {"link"}), " "});
  content({el("P", {run_text.c_str()}), el("B", {"end"})});
  std::string pieces;
  for (int i = 0; i < 4000; ++i) pieces += "<B>bold</B> and <A>link</A> ";
  std::string expected = pieces + "<P>" + run_text + "</P><B>end</B>";
  EXPECT_EQ(write(), expected);

  WriterDocument doc = document();
  doc.utf8 = true;
  DocWriter writer(doc);
  writer.setPrologFlags(0);
  std::string utf8 = pieces + "<P>";
  for (char c : run_text) utf8 += c == 'a' ? "a" : "\xc3\xa9";
  EXPECT_EQ(run(writer), utf8 + "</P><B>end</B>");
}

TEST_F(DocWriterTest, HtmlWriterLeavesOutCellPositionsAndWritesOffers) {
  content({ela("TD", {"COLSTART", "1", "ALIGN", "left", "ROWSTART", "2"}, {"x"}),
           el("P", {"offer"})});
  // Answers for elements without attributes, which picks the P and leaves the TD alone. The kind
  // is tested first because the cast holds for elements only.
  offer_ssi_text_hook() = [](DocNode* node) -> const char* {
    return node->nodeKind() == NodeKind::Element && static_cast<ElementNode*>(node)->attributeCount() == 0
               ? "<!--#include file=\"o.htm\"-->"
               : nullptr;
  };
  // The hook's text replaces the whole element, tags and content.
  EXPECT_EQ(write<HtmlOutputWriter>(), "<TD ALIGN=\"left\">x</TD><!--#include file=\"o.htm\"-->");
  // The hook is shared state that the fixture does not reset, so the test has to clear it.
  offer_ssi_text_hook() = nullptr;
  EXPECT_EQ(write<HtmlOutputWriter>(), "<TD ALIGN=\"left\">x</TD><P>offer</P>");
  ElementNode* cell = static_cast<ElementNode*>(root_->firstChild());
  EXPECT_EQ(cell->attributeCount(), 3u);  // the tree keeps them
}

TEST_F(DocWriterTest, RangeExportDeclaresOnlyReferencedEntitiesOnce) {
  entities_.defineInternal(entities_.declare("unused"), EntityTable::Text, "", "U");
  // The range refers to e1 twice and to e2 once. e3 is used outside it and "unused" nowhere, so
  // neither may be declared.
  DocNode* p = el("P", {entityRef("e1", "one"), " ", entityRef("e2", "t\"wo"), entityRef("e1", "one")});
  content({el("H1", {entityRef("e3", "three")}), p});
  DocWriter writer(document(), p, 0, p->length());
  writer.setPrologFlags(prolog_flag::kDoctype);
  writer.setRangeExport(true);
  // The range is the content of the P, so its own tags are not written.
  EXPECT_EQ(run(writer),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
            "[\n"
            "<!ENTITY e1 \"one\">\n"
            "<!ENTITY e2 't\"wo'>\n"
            "]>\n"
            "&e1; &e2;&e1;");
}

TEST_F(DocWriterTest, SelectionWritesItsLocationsRangeOnly) {
  DocNode* p = el("P", {"abc", entityRef("e1", "one"), "def", entityRef("e2", "two")});
  content({p, entityRef("e3", "three")});
  // A child node takes one position, like a character: "abc" is 0 to 2, the reference 3 and "def"
  // 4 to 6. The end is exclusive, so "f" is left out.
  DocLocation selection(p, 1, 6);  // "bc", &e1;, "de"
  DocWriter writer(document(), selection);
  writer.setPrologFlags(prolog_flag::kDoctype);
  writer.setRangeExport(true);
  EXPECT_EQ(run(writer),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"\n"
            "[\n"
            "<!ENTITY e1 \"one\">\n"
            "]>\n"
            "bc&e1;de");
  // Without range export the whole table is declared.
  DocWriter whole(document(), selection);
  whole.setPrologFlags(prolog_flag::kDoctype);
  EXPECT_NE(run(whole).find("<!ENTITY e3 \"three\">"), std::string::npos);
}

TEST_F(DocWriterTest, LocationWriterTakesTheOwningDocument) {
  // This document has its own root, and the writer finds it through the location alone; the
  // fixture's root plays no part.
  Document owner;
  fill(owner.root(), {"a<b", comment("c")});
  DocLocation all(owner.root(), 0, owner.root()->length());
  DocWriter writer(all);
  writer.setPrologFlags(prolog_flag::kDoctype);  // no rules: no prolog
  application_entity_mapper() = [](unsigned char c) -> const char* { return c == '<' ? "&lt;" : nullptr; };
  EXPECT_EQ(run(writer), "a<b<!--c-->");  // text of the root is not mapped
}

class FailingWriter : public DocWriter {
 public:
  using DocWriter::DocWriter;

 protected:
  bool writeText(const char* text, uint32_t length) override {
    // Writes before it fails, so the failure comes when output has already begun.
    DocWriter::writeText(text, length);
    raise_failure(new AppFail(4));
    return true;
  }
};

// A failed write must leave the old text and no second file beside it. A complete one replaces the
// text and keeps the file's permissions, and a symbolic link is followed rather than replaced.
TEST_F(DocWriterTest, FileWriteReplacesTheFileOnlyWhenComplete) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("qv_writer_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path target = dir / "page.htm";
  { std::ofstream(target) << "old"; }
  ::chmod(target.c_str(), 0640);
  content({el("P", {"new"})});
  // Reads in binary mode, so the line ends are compared as they were written.
  auto read = [&] {
    std::ifstream in(target, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };

  bool completed = true;
  catch_frame(
      [&] {
        FailingWriter writer(document());
        writer.writeToFile(target.c_str());
      },
      [&] {
        completed = false;
        set_pending_failure(nullptr);
      });
  EXPECT_FALSE(completed);
  EXPECT_EQ(read(), "old");
  // One entry means that the failed write left no partial file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  DocWriter writer(document());
  writer.setPrologFlags(0);
  writer.writeToFile(target.c_str());
  EXPECT_FALSE(failure_pending());
  EXPECT_EQ(read(), "<P>new</P>\n");  // a file ends with a line end
  // The mode 0640 set above must survive the replacement.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  fs::path link = dir / "link.htm";
  // Writing through the link has to change the target's text and leave the link a link.
  fs::create_symlink(target, link);
  DocWriter through_link(document());
  through_link.setPrologFlags(0);
  through_link.setRangeExport(true);
  through_link.writeToFile(link.c_str());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read(), "<P>new</P>");  // a range export adds no final line end
  fs::remove(link);

  // The parent directory does not exist, so the write has to fail and must not create it.
  DocWriter missing(document());
  EXPECT_FALSE(guarded_write(missing, (dir / "no" / "such.htm").c_str()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace writertest
