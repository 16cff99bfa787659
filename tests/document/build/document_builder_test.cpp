/*
 * Parses small SGML and HTML texts and compares the resulting node trees, entity tables, encoding
 * flags, alerts and progress messages with expected values. Input goes through a builder or loader
 * into a target, either a standalone one or one wrapped around a Document, and the fixture's dump
 * then turns the tree into text that can be compared. Plain builder cases bring a document type
 * with them, while loader cases give bare markup or name a rules file for a fragment. Alerts and
 * progress texts are recorded in lists shared by the whole program, so they are cleared before a
 * test or case counts them. Later tests write a document out or parse it again to check that
 * nothing is lost on the way.
 */
#include "document/tree/counted_string.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "tests/document/build/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

// Ends in the closing ">" of the declaration; the entity test cuts that one character off to
// insert an internal subset, so nothing may follow it here.
const char* kHtmlDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">";

class DocumentBuilderTest : public BuilderTest {};

// One row of a table test: name labels a failure, input is placed between the BODY tags, and
// expected is the dump of what BODY then contains.
struct Case {
  const char* name;
  const char* input;
  const char* expected;
};

// The markup is complete and in the dump's own spelling, so the dump repeats the input exactly
// except for the document type, which is not a node the dump shows.
TEST_F(DocumentBuilderTest, ElementsAndTextBecomeNodes) {
  StandaloneTarget target;
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) +
                     "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  EXPECT_EQ(dump(target), "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello</P></BODY></HTML>");
}

}  // namespace

namespace {

// Takes what lies between the first "<BODY>" and the last "</BODY>"; 6 is the length of "<BODY>".
// In "<HTML><BODY>x</BODY></HTML>" a is 6 and b is 13, so one character is taken from position 12.
// A BODY tag with attributes does not match, and the whole tree is then returned, which shows up
// in a failed comparison.
std::string body_of(const std::string& tree) {
  std::size_t a = tree.find("<BODY>");
  std::size_t b = tree.rfind("</BODY>");
  return a == std::string::npos || b == std::string::npos ? tree : tree.substr(a + 6, b - a - 6);
}

// The caller owns the target so that it can still ask for the encoding or the tree after the
// loader is gone. A failed parse gives a string starting with "FAILED: " and the alerts, which
// matches no expected body and so explains itself in the test output.
std::string load_html(const std::string& text, StandaloneTarget& target) {
  HtmlLoader loader(&batch_loader_application());
  bool ok = parse_stream(loader, target, text);
  return ok ? body_of(dump(target)) : "FAILED: " + all_alerts();
}

// Characters that code page 1252 has become its single byte: C3 A9 turns into E9, and E2 82 AC
// into 80. U+221E has no place there and becomes a character reference, 8734. Plain ASCII reads
// the same in both encodings and leaves the flag false, and a declared charset outweighs bytes
// that happen to be valid UTF-8.
TEST_F(DocumentBuilderTest, Utf8ImportDecodesCharacterData) {
  struct Utf8Case {
    const char* name;
    std::string input;
    const char* body;
    bool utf8;
  } cases[] = {
      {"undeclared valid UTF-8", "<P>caf\xC3\xA9 \xE2\x82\xAC \xE2\x88\x9E", "<P>caf\xE9 \x80 &#8734;</P>", true},
      {"byte-order mark", "\xEF\xBB\xBF<P>\xC3\xBC", "<P>\xFC</P>", true},
      {"META charset UTF-8",
       "<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\"></HEAD><P>\xC3\xA4", "<P>\xE4</P>",
       true},
      {"attribute values decoded too", "<P TITLE=\"caf\xC3\xA9\">\xC3\xA4", "<P TITLE=\"caf\xE9\">\xE4</P>", true},
      {"code page 1252 untouched", "<P>caf\xE9 \x93q\x94", "<P>caf\xE9 \x93q\x94</P>", false},
      {"code page 1252 attribute value untouched", "<P TITLE=\"caf\xE9\">x", "<P TITLE=\"caf\xE9\">x</P>", false},
      {"declared Latin-1 stays bytes",
       "<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\"></HEAD><P>\xC3\xA9",
       "<P>\xC3\xA9</P>", false},
      {"plain ASCII", "<P>abc", "<P>abc</P>", false},
  };
  for (const Utf8Case& c : cases) {
    // The encoding flag belongs to the target, so a fresh one per case keeps an earlier result
    // from showing up in a later one.
    StandaloneTarget target;
    EXPECT_EQ(load_html(c.input, target), c.body) << c.name;
    EXPECT_EQ(target.isUtf8(), c.utf8) << c.name;
  }
}

TEST_F(DocumentBuilderTest, Utf8SequenceCutByABlockBoundaryIsDecoded) {
  // The opening tag is 5 bytes, and 5 + 506 = 511, so counting from zero C3 is the last byte of
  // the first 512 and A9 the first of the next.
  std::string text = "<PRE>" + std::string(506, 'x') + "\xC3\xA9</PRE>";  // the sequence spans bytes 511 and 512
  StandaloneTarget target;
  EXPECT_EQ(load_html(text, target), "<PRE>" + std::string(506, 'x') + "\xE9</PRE>");
}

// A CR LF line end is one record end wherever the input's blocks are cut:
// split over bytes 511 and 512 it reads as it does one byte earlier (it
// used to add an empty line to preformatted text at every save and open).
TEST_F(DocumentBuilderTest, LineEndCutByABlockBoundaryIsOneLineEnd) {
  // With pad 505 the CR is at 510 and the LF at 511, both before the cut; with pad 506 they are at
  // 511 and 512, on either side of it. The second line end lies past the cut in both pages.
  auto page = [](size_t pad) { return "<PRE>" + std::string(pad, 'x') + "\r\n  y\r\nz</PRE>"; };
  StandaloneTarget whole, cut;
  const std::string expected = load_html(page(505), whole);
  ASSERT_EQ(page(506).find("\r\n"), 511u);
  std::string got = load_html(page(506), cut);
  ASSERT_EQ(got.find('x'), expected.find('x'));
  // The cut page has one "x" more than the whole one. Removing it leaves the line ends as the only
  // thing in which the two dumps could differ.
  got.erase(got.find('x'), 1);
  EXPECT_EQ(got, expected);
}

TEST_F(DocumentBuilderTest, NulBytesAndReferencesToZeroAreDroppedWithOneWarning) {
  StandaloneTarget target;
  // The explicit length is needed because construction from a plain pointer would stop at the
  // embedded NUL. The literal has 11 characters, so 12 also takes in its terminator and the input
  // ends in a second NUL byte. Together with the reference to zero that makes three dropped
  // characters, yet one alert is expected.
  std::string text = std::string("<P>a\0b&#0;c", 12);
  EXPECT_EQ(load_html(text, target), "<P>abc</P>");
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("NUL"), std::string::npos);
}

TEST_F(DocumentBuilderTest, ProgressIsShownEveryFivePercent) {
  struct ProgressCase {
    std::size_t bytes;
    std::vector<std::string> shown;
  } cases[] = {
      {1000, {"Importing: 100% done"}},
      {102400, {}},
  };
  // Fills the second case with its 20 messages, 5% to 100%; each step stands for 5120 of the
  // 102400 bytes.
  for (int p = 5; p <= 100; p += 5) cases[1].shown.push_back("Importing: " + std::to_string(p) + "% done");
  for (const ProgressCase& c : cases) {
    // SetUp clears the list once per test, not per case, so without this the second case would
    // also see the first one's message.
    progress().clear();
    StandaloneTarget target;
    DocumentBuilder builder;
    std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><PRE>";
    // Pads the input to exactly c.bytes, 6 being the length of "</PRE>". The text so far is 67
    // bytes, so the 1000 byte case gets 927 "x". The subtraction is unsigned: a case smaller than
    // the 73 bytes of markup would wrap round to a huge count.
    text += std::string(c.bytes - text.size() - 6, 'x') + "</PRE>";
    ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
    EXPECT_EQ(progress(), c.shown) << c.bytes;
  }
}

TEST_F(DocumentBuilderTest, SmallSgmlInputsBecomeNodes) {
  // An SGML processing instruction ends at the first ">", so the "?" before it stays in the text.
  // The dump puts a colon after the instruction's name, which is empty here, hence "<?:php x?>".
  const Case cases[] = {
      {"comment", "<P><!-- one -->x</P>", "<P><!-- one -->x</P>"},
      {"undeclared entity", "<P>&nowhere;</P>", "<P>&nowhere;</P>"},
      {"entity of the rules' sets", "<P>&eacute;</P>", "<P>&eacute;</P>"},
      {"character reference node", "<P>&#8734;&#65;</P>", "<P>&#8734;&#65;</P>"},
      // ID is declared before ALIGN: the node keeps the order of the tag.
      {"attributes in tag order", "<P ALIGN=\"left\" ID=\"x\">t</P>", "<P ALIGN=\"left\" ID=\"x\">t</P>"},
      {"defaults are not copied", "<TABLE><TR><TD>t</TD></TR></TABLE>", "<TABLE><TR><TD>t</TD></TR></TABLE>"},
      {"processing instruction", "<P><?php x?>y</P>", "<P><?:php x?>y</P>"},
  };
  for (const Case& c : cases) {
    StandaloneTarget target;
    DocumentBuilder builder;
    std::string text = std::string(kHtmlDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" + c.input +
                       "</BODY></HTML>";
    ASSERT_TRUE(parse_stream(builder, target, text)) << c.name << all_alerts();
    EXPECT_EQ(body_of(dump(target)), c.expected) << c.name;
  }
}

TEST_F(DocumentBuilderTest, FirstInternalDeclarationOfAnEntityStands) {
  StandaloneTarget target;
  DocumentBuilder builder;
  // Drops the final ">" of the document type so that the internal subset in brackets can follow,
  // and closes the declaration after it.
  std::string text = std::string(kHtmlDoctype).substr(0, std::string(kHtmlDoctype).size() - 1) +
                     " [<!ENTITY e \"first\"><!ENTITY e \"second\">]><HTML><BODY><P>&e;</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  uint16_t e = target.generalEntities().indexOf("e");
  ASSERT_NE(e, EntityTable::kNone);
  EXPECT_STREQ(target.generalEntities().text(e), "first");
  // The tree keeps the reference itself; the replacement text "first" is found in the entity table
  // only.
  EXPECT_EQ(body_of(dump(target)), "<P>&e;</P>");
}

TEST_F(DocumentBuilderTest, MissingRulesEndTheParseWithoutAParserMessage) {
  StandaloneTarget target;
  DocumentBuilder builder;
  // No rules are found for this public identifier, so the parse answers false. The error number is
  // read from the class, not from the builder object, and must be 0 for this kind of failure.
  EXPECT_FALSE(parse_stream(builder, target, "<!DOCTYPE X PUBLIC \"-//Nobody//DTD X//EN\"><X>t</X>"));
  EXPECT_EQ(DocumentBuilder::lastError(), 0);
}

// A build narrows the granularity of text growth and puts the program's
// back afterwards, whether the parse succeeds or fails.
TEST_F(DocumentBuilderTest, TextGrowthIsTheProgramsAfterAParse) {
  uint32_t before = counted_string_growth();
  StandaloneTarget target;
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>Hello</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  EXPECT_EQ(counted_string_growth(), before);
  StandaloneTarget other;
  DocumentBuilder failing;
  EXPECT_FALSE(parse_stream(failing, other, "<!DOCTYPE X PUBLIC \"-//Nobody//DTD X//EN\"><X>t</X>"));
  EXPECT_EQ(counted_string_growth(), before);
}

}  // namespace

namespace {

TEST_F(DocumentBuilderTest, UndeclaredEntityGetsAnUndefinedLocalEntryCountedOnce) {
  StandaloneTarget target;
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><P>&nowhere;&nowhere;</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  EntityTable& t = target.generalEntities();
  uint16_t e = t.indexOf("nowhere");
  ASSERT_NE(e, EntityTable::kNone);
  EXPECT_TRUE(t.isLocal(e));
  EXPECT_TRUE(t.isUndefined(e));
  // Both references share the one entry, and each adds one use, which gives 2.
  EXPECT_EQ(t.useCount(e), 2u);
}

TEST_F(DocumentBuilderTest, MarkedSectionWithAnUndeclaredParameterEntityKeepsItsKeywords) {
  StandaloneTarget target;
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><P><![ %nothing; IGNORE [x]]></P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  // Walks the tree in document order until a marked section turns up; n ends as null when there is
  // none, so the check below must come before the cast.
  DocNode* n = target.rootNode();
  while (n && n->nodeKind() != NodeKind::MarkedSection) n = n->nextInTree();
  ASSERT_NE(n, nullptr) << dump(target);
  auto* section = static_cast<MarkedSectionNode*>(n);
  EXPECT_EQ(section->parameterCount(), 0u);
  // IGNORE is the only keyword written out, yet the expected status carries the include flag as
  // well, while the undeclared %nothing; adds no parameter to the section.
  EXPECT_EQ(section->declaredStatus(), ms_status::kIgnore | ms_status::kInclude);
}

TEST_F(DocumentBuilderTest, SourceRangePositionsAreRecorded) {
  // The fragment has no document type to lead to rules, so the target is given them from the
  // start.
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  HtmlLoader loader;
  loader.setFragment(true);
  std::string text = "<B>ab</B>cd<I>ef</I>";
  // Offsets into the source bytes, set before the parse: "<B>ab</B>" takes 9 bytes, so "cd" runs
  // from 9 up to but not including 11. In the tree the B element counts as one position of the
  // root's text, so the same range becomes offsets 1 to 3.
  loader.setSourceRange(9, 11);  // "cd"
  ASSERT_TRUE(parse_text(loader, target, text)) << all_alerts();
  EXPECT_EQ(dump(target), "<B>ab</B>cd<I>ef</I>");
  EXPECT_EQ(loader.rangeStartPosition().node, target.rootNode());
  EXPECT_EQ(loader.rangeStartPosition().offset, 1u);
  EXPECT_EQ(loader.rangeEndPosition().node, target.rootNode());
  EXPECT_EQ(loader.rangeEndPosition().offset, 3u);
}

TEST_F(DocumentBuilderTest, ReparsingAPlainTextDocumentParsesItsText) {
  StandaloneTarget source;
  // The source has no rules, so the tags go in as ordinary characters of its root and become
  // elements only when the text is parsed into the target.
  DocLocation at(source.rootNode(), 0, 0);
  at.insertText(CountedString("<P>x</P>"));
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  HtmlLoader loader;
  loader.setFragment(true);
  bool ok = false;
  // When the call raises a failure the assignment never happens and ok stays false; the second
  // function settles the failure so that it does not reach later code.
  catch_frame([&] { ok = loader.reparseDocument(target, source); }, [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  EXPECT_EQ(dump(target), "<P>x</P>");
}

}  // namespace

namespace {

TEST_F(DocumentBuilderTest, ReparsingADocumentWithRulesGivesTheSameTree) {
  StandaloneTarget source;
  std::string page = "<P ALIGN=\"center\">one &amp; <B>two</B>&eacute;<!-- note --><PRE>  x\n y</PRE>";
  // Searching backwards from position 0 can only match at the start, so this asks whether the
  // result begins with "FAILED".
  ASSERT_NE(load_html(page, source).rfind("FAILED", 0), 0u);
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  HtmlLoader loader(&batch_loader_application());
  bool ok = false;
  catch_frame([&] { ok = loader.reparseDocument(target, source); }, [] { set_pending_failure(nullptr); });
  // The source's markup is written out only to be shown when the assertion below fails.
  MemoryStream written(200);
  {
    DocWriter writer(source.writerDocument());
    writer.writeTo(written);
  }
  ASSERT_TRUE(ok) << all_alerts() << written.data();
  EXPECT_EQ(dump(target), dump(source));
}

TEST_F(DocumentBuilderTest, ADocumentIsBuiltWithCountedUses) {
  Document document;
  DocumentTarget target(document);
  DocumentBuilder builder;
  std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><P>&nowhere;&nowhere;</P></BODY></HTML>";
  ASSERT_TRUE(parse_stream(builder, target, text)) << all_alerts();
  ASSERT_NE(document.rules(), nullptr);
  // The one use is the document's own; the target is still in scope here and adds none to the
  // count.
  EXPECT_EQ(rules_registry().useCount(document.rules()), 1);
  EXPECT_STREQ(document.docTypeName(), "HTML");
  uint16_t e = document.entities().indexOf("nowhere");
  ASSERT_NE(e, EntityTable::kNone);
  EXPECT_EQ(document.entities().useCount(e), 2u);
  EXPECT_EQ(body_of(dump(target)), "<P>&nowhere;&nowhere;</P>");
}

}  // namespace

namespace {

TEST_F(DocumentBuilderTest, ShortFormsParseIntoDocuments) {
  CompiledRules* rules = find_rules_file(nullptr, nullptr, "qvapp4.qvr", true);
  ASSERT_NE(rules, nullptr);
  std::unique_ptr<Document> source(Document::withRules(rules));
  // Released only after the document has been created from the rules, so there is no moment at
  // which nobody holds a use of them.
  rules_registry().release(rules);  // the document holds its own use
  std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><P>one <B>two</B></P></BODY></HTML>";
  bool ok = false;
  catch_frame([&] { ok = parse_markup_string(*source, text.data(), static_cast<int32_t>(text.size())); },
              [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  // The copy starts empty but with the source's rules, so both dumps look up element names in the
  // same place.
  std::unique_ptr<Document> copy(Document::withRules(source->rules()));
  catch_frame([&] { ok = reparse_document_text(*copy, *source); }, [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  DocumentTarget a(*source);
  DocumentTarget b(*copy);
  EXPECT_EQ(dump(b), dump(a));
  EXPECT_EQ(body_of(dump(a)), "<P>one <B>two</B></P>");
}

}  // namespace

namespace {

// Returns the markup the writer produces for the document. The string is built from the stream's
// length, so it does not depend on a terminator.
std::string written(const Document& document) {
  DocWriter writer(WriterDocument::of(document));
  MemoryStream out(1024);
  writer.writeTo(out);
  return std::string(out.data(), out.length());
}

// The flag is the document's: the target the import went through is gone
// before the document is copied and written.
TEST_F(DocumentBuilderTest, Utf8ImportIntoADocumentIsWrittenBackAsUtf8) {
  struct EncodingCase {
    const char* name;
    const char* input;
    bool utf8;
    // Searched for as a part, since the writer may put other markup around it. In the UTF-8 case
    // E9 goes back to the two bytes C3 A9, while U+221E stays the reference it became on import.
    const char* kept;  // in the written text
  } cases[] = {
      {"UTF-8 page", "<P>caf\xC3\xA9 \xE2\x88\x9E", true, "caf\xC3\xA9 &#8734;"},
      {"code page 1252 page", "<P>caf\xE9 \x93q\x94", false, "caf\xE9 \x93q\x94"},
  };
  for (const EncodingCase& c : cases) {
    Document document;
    {
      DocumentTarget target(document);
      HtmlLoader loader(&batch_loader_application());
      ASSERT_TRUE(parse_stream(loader, target, c.input)) << c.name << all_alerts();
    }
    EXPECT_EQ(document.isUtf8(), c.utf8) << c.name;
    // The clone belongs to the caller, hence the owning pointer; it is checked for the flag only,
    // and the text is written from the original.
    std::unique_ptr<Document> copy(static_cast<Document*>(document.clone()));
    EXPECT_EQ(copy->isUtf8(), c.utf8) << c.name;
    std::string text = written(document);
    EXPECT_NE(text.find(c.kept), std::string::npos) << c.name << ": " << text;
  }
}

TEST_F(DocumentBuilderTest, ParseIntoDocumentParsesTextIntoTheDocument) {
  std::unique_ptr<Document> document(new Document());
  std::string text = std::string(kHtmlDoctype) + "<HTML><BODY><P>one <B>two</B></P></BODY></HTML>";
  // The text is passed without a length, so it ends at its first NUL. The new document has no
  // rules yet and gets them through the document type in the text.
  EXPECT_TRUE(parse_into_document(*document, text.c_str())) << all_alerts();
  ASSERT_NE(document->rules(), nullptr);
  DocumentTarget target(*document);
  EXPECT_EQ(body_of(dump(target)), "<P>one <B>two</B></P>");

  // A document with rules takes a fragment without a document type.
  std::unique_ptr<Document> fragment(Document::withRules(document->rules()));
  EXPECT_TRUE(parse_into_document(*fragment, "<B>bold</B> text")) << all_alerts();
  DocumentTarget fragmentTarget(*fragment);
  // Compared without body_of, because a fragment's nodes hang directly from the root and there is
  // no BODY around them.
  EXPECT_EQ(dump(fragmentTarget), "<B>bold</B> text");

  // A failed parse answers false and leaves no failure pending.
  Document failed;
  // Called without a catch frame, unlike the parses above: the function has to settle the failure
  // itself, which the next line checks.
  EXPECT_FALSE(parse_into_document(failed, "<!DOCTYPE NOSUCH PUBLIC \"-//Nobody//DTD Nothing//EN\"><X>"));
  EXPECT_FALSE(failure_pending());
}

}  // namespace
