/*
 * Feeds HTML pages to HtmlLoader and compares the document tree that comes out, written as one
 * string by dump, with an expected string. Most tests go through the fixture's load, which builds
 * a fresh target and loader for each page and turns a failed parse into a string starting with
 * "FAILED". Tests that need a file, a fragment or chosen answers to questions about unknown markup
 * build the target and loader themselves. Settings written with setrc, the table behind
 * non_sgml_comment_table and the lists of UnknownMarkupList outlive a single load, so the tests
 * that use them clear them around their loads.
 */
#include "document/build/html_loader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "document/build/html_loader_regions.h"
#include "document/build/html_loader_unknown_markup.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "tests/document/build/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

// Adds a one-call load to the shared fixture, so a table row needs no more than a page and the
// tree it must give.
class HtmlLoaderTest : public BuilderTest {
 protected:
  // The tree is dumped whether or not the parse succeeded, so a failure also shows how far the
  // loader got. With withApplication false the loader gets a null application, and so has nobody
  // to ask about unknown markup.
  std::string load(const std::string& text, bool withApplication = true) {
    StandaloneTarget target;
    HtmlLoader loader(withApplication ? &batch_loader_application() : nullptr);
    bool ok = parse_stream(loader, target, text);
    std::string tree = dump(target);
    // The alerts go into the failure string because tests search it for message texts; the prefix
    // keeps it from ever equalling an expected tree, which starts with a tag.
    return ok ? tree : "FAILED: " + all_alerts() + " tree: " + tree;
  }
};

// A page read from a file is read into memory once and parsed from there:
// it must give the tree the same page gives from memory, whatever its
// encoding, its server-script blocks or its length (more than one read).
TEST_F(HtmlLoaderTest, AFileGivesTheTreeItsTextGivesFromMemory) {
  std::string longPage;
  // No P is closed, so each one ends the paragraph before it. A paragraph takes 36 to 39 bytes
  // depending on the digits of i, which makes 115,890 bytes for the 3000 of them.
  for (int i = 0; i < 3000; ++i) longPage += "<P>paragraph " + std::to_string(i) + " with <B>bold</B> text";
  // The script block stands at the very end, so it is met long after the start of the page has
  // been read.
  longPage += "<P>a<% x %>b";
  // Strings with a length, not C strings: the UTF-16 page holds zero bytes, so its size is given
  // as 10, two for the mark and two for each of its four characters.
  const std::pair<const char*, std::string> pages[] = {
      {"plain", "<P>Hello world"},
      {"server script", "<P>a<% if x < 3 then %>b"},
      {"lt before a percent sign", "<P>a&lt;% x %>b"},
      {"utf-8", "<P>caf\xC3\xA9"},
      {"utf-8 with a byte order mark", "\xEF\xBB\xBF<P>caf\xC3\xA9"},
      {"utf-16", std::string("\xFF\xFE<\0P\0>\0x\0", 10)},
      {"empty", ""},
      {"longer than a read", longPage},
  };
  // A writable array, because mkdtemp replaces the X's in place with the name it chose.
  char folder[] = "/tmp/qvapp4-loader-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/page.html";
  for (const auto& [name, text] : pages) {
    // "wb" empties the file left by the page before, so one path serves the whole table, and the
    // bytes are written unchanged.
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    // Closing flushes the buffered bytes; the loader opens the file by its path and must find them
    // there.
    std::fclose(f);
    StandaloneTarget target;
    HtmlLoader loader(&batch_loader_application());
    // Stays false when a failure leaves the frame before the assignment is reached.
    bool ok = false;
    // FileStream and parseStream may raise a failure. The second function then clears the pending
    // one, so that a page that fails does not disturb the pages after it.
    catch_frame(
        [&] {
          FileStream stream(path.c_str(), ObjectStream::ReadBinary);
          ok = loader.parseStream(target, stream);
        },
        [] { set_pending_failure(nullptr); });
    EXPECT_TRUE(ok) << name;
    // A failed file parse is compared as "", which load never returns, so two parses that both
    // fail do not pass as equal trees.
    EXPECT_EQ(ok ? dump(target) : "", load(text)) << name;
  }
  // The file goes first, since rmdir removes only an empty folder.
  std::remove(path.c_str());
  rmdir(folder);
}

// One row of a table. What expected covers is up to the test: EdgeCases gives the whole dump,
// while the test of line ends gives just the content of BODY.
struct Case {
  const char* name;
  const char* input;
  const char* expected;
};

// Pages with missing, misplaced or unknown markup, one rule to a row. The expected trees are
// complete, so they also show the HTML, HEAD, TITLE and BODY that the loader supplies when the
// page leaves them out.
TEST_F(HtmlLoaderTest, EdgeCases) {
  // In the dump an element without content still gets an end tag, as INPUT and IMG do, a line end
  // kept in PRE shows as \r, and a script block shows as <?ASP:...>. The literal "\xA0" "b" is
  // split because b is a hex digit and would otherwise be read into the escape.
  const Case cases[] = {
      {"plain text", "Hello world",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>Hello world</P></BODY></HTML>"},
      // The product's TABLE takes rows directly, so a cell in a table gets TR alone.
      {"stray cell", "<TD>x</TD>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><TABLE><TR><TD>x</TD></TR></TABLE></BODY></HTML>"},
      {"stray cell after text ends the paragraph", "<P>x<TD>y",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>x</P><TABLE><TR><TD>y</TD></TR></TABLE></BODY></HTML>"},
      {"stray cell in a table body", "<TABLE><TBODY><TD>x</TABLE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><TABLE><TBODY><ROWS><TR><TD>x</TD></TR></ROWS></TBODY></TABLE></BODY></HTML>"},
      {"leading blanks of a cell vanish", "<TABLE><TR><TD>   x  y</TABLE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><TABLE><TR><TD>x y</TD></TR></TABLE></BODY></HTML>"},
      {"unknown element kept as an extension", "<P><FOOBAR>x</FOOBAR>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P><FOOBAR>x</FOOBAR></P></BODY></HTML>"},
      {"unknown attribute kept as an extension", "<P ZORK=\"1\">x",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P ZORK=\"1\">x</P></BODY></HTML>"},
      {"misspelled attribute corrected", "<TABLE WDITH=\"5\"><TR><TD>x</TABLE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><TABLE WIDTH=\"5\"><TR><TD>x</TD></TR></TABLE></BODY></HTML>"},
      {"discarded element", "<P>a<BODYTEXT>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>ab</P></BODY></HTML>"},
      {"lt is text", "<P>a &lt;b&gt; c",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a <b> c</P></BODY></HTML>"},
      {"nbsp", "<P>a&nbsp;b", "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a\xA0" "b</P></BODY></HTML>"},
      {"undeclared entity kept", "<P>a &bogus; b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a &bogus; b</P></BODY></HTML>"},
      {"white space collapses", "<P>two   \r\n  words",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>two words</P></BODY></HTML>"},
      {"white space runs between words of several lines", "<P>one two\r\nthree  four\tfive \t six\r\n seven",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>one two three four five six seven</P></BODY></HTML>"},
      {"a cell's line end and blanks before its words", "<TABLE><TR><TD>\t x  y z\r\nw</TABLE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><TABLE><TR><TD>x y z w</TD></TR></TABLE></BODY></HTML>"},
      {"pre keeps white space", "<PRE>two   \n  words</PRE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE>two   \r  words</PRE></BODY></HTML>"},
      {"server script", "<P>a<% if x < 3 then %>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a<?ASP:<% if x < 3 then %>>b</P></BODY></HTML>"},
      {"server script after a percent sign", "<P>100% a<% x %>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>100% a<?ASP:<% x %>>b</P></BODY></HTML>"},
      {"lt before a percent sign is text", "<P>a&lt;% x %>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a<% x %>b</P></BODY></HTML>"},
      {"second body ignored", "text<BODY>more",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>textmore</P></BODY></HTML>"},
      {"explicit head", "<HEAD><TITLE>t</TITLE></HEAD><P>x",
       "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>x</P></BODY></HTML>"},
      {"text after the body end stays in the body", "<P>a</BODY> more",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a more</P></BODY></HTML>"},
      {"b in body gets p", "<BODY><B>x</B>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P><B>x</B></P></BODY></HTML>"},
      // The other text-level elements stay where the page has them: no
      // invented container (that once hid them in a NOSCRIPT) and the
      // form keeps its controls.
      {"form keeps its controls", "<FORM><INPUT NAME=\"a\"> <SELECT NAME=\"s\"><OPTION>o</SELECT></FORM>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><FORM><INPUT NAME=\"a\"></INPUT><SELECT NAME=\"s\"><OPTION>o</OPTION>"
       "</SELECT></FORM></BODY></HTML>"},
      {"span and object in body stay", "<SPAN>x</SPAN><OBJECT DATA=\"a\"></OBJECT><P>y",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><SPAN>x</SPAN><OBJECT DATA=\"a\"></OBJECT><P>y</P></BODY></HTML>"},
      {"li outside a list gets ul", "<LI>x",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><UL><LI>x</LI></UL></BODY></HTML>"},
      {"b in ul gets li", "<UL><B>x</B></UL>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><UL><LI><B>x</B></LI></UL></BODY></HTML>"},
      {"img loses naturalsizeflag", "<P><IMG SRC=\"a.gif\" NATURALSIZEFLAG=\"3\">",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P><IMG SRC=\"a.gif\"></IMG></P></BODY></HTML>"},
      {"comment", "<P>a<!-- c -->b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a<!-- c -->b</P></BODY></HTML>"},
      // An empty comment declaration is an empty comment: it closes nothing.
      {"empty comment declaration", "<P>one <!> two<P>three",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>one <!----> two</P><P>three</P></BODY></HTML>"},
      {"empty comment declaration in pre", "<PRE>op<<!>(x)\n  y  z</PRE><P>w",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE>op<<!---->(x)\r  y  z</PRE><P>w</P></BODY></HTML>"},
      // Of the record ends before an implied end tag only the last is none.
      {"record ends before an implied end", "<P>a <B>x</B>\n\n<P>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a <B>x</B> </P><P>b</P></BODY></HTML>"},
      // In PRE every record end is data, as a browser shows it.
      {"record ends in pre before an implied end", "<PRE>a\n\n\n<P>b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE>a\r\r\r</PRE><P>b</P></BODY></HTML>"},
      // What PRE excludes stays in it, as a browser shows it: the lines
      // after it keep their blanks and line ends.
      {"img in pre", "<PRE>a\n  <IMG SRC=\"i\"> b   c\n  d</PRE><P>e",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE>a\r  <IMG SRC=\"i\"></IMG> b   c\r  d</PRE><P>e</P></BODY></HTML>"},
      {"font, sub and small in pre", "<PRE><FONT COLOR=\"red\">x\n  y</FONT>  z<SUB>2</SUB>\n <SMALL>s  t</SMALL></PRE>",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE><FONT COLOR=\"red\">x\r  y</FONT>  z<SUB>2</SUB>\r "
       "<SMALL>s  t</SMALL></PRE></BODY></HTML>"},
      {"a block still ends pre", "<PRE>a\n<H1>h</H1>  b",
       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><PRE>a\r</PRE><H1>h</H1><P>b</P></BODY></HTML>"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it; the name tells
  // which row it was.
  for (const Case& c : cases) EXPECT_EQ(load(c.input), c.expected) << c.name;
}

// A line end before a reference is data before it (a browser shows a
// blank there, PRE a line end), and one after a reference ends a line of
// data; text where only blocks stand goes into a paragraph with the
// text-level elements that follow it.
TEST_F(HtmlLoaderTest, LineEndsBesideReferencesAndTextBeforeInlineElements) {
  // The frame around BODY is the same for each row here, so it is added at the comparison and the
  // rows show just what lies inside.
  const std::string head = "<HTML><HEAD><TITLE></TITLE></HEAD><BODY>";
  const std::string tail = "</BODY></HTML>";
  // A numeric reference becomes a single byte when code page 1252 has the character: &#8220; turns
  // into \x93. The page's &#9474; has no place there and stays a reference. "\x93" "aCC" is split
  // because a and C are hex digits.
  const Case cases[] = {
      {"line end before a character reference", "<P>the\n&#9474;aCC&#9474;", "<P>the &#9474;aCC&#9474;</P>"},
      {"line end after a character reference", "<P>x &#9474;\nfoo", "<P>x &#9474; foo</P>"},
      {"line end before a character of code page 1252", "<P>the\n&#8220;aCC", "<P>the \x93" "aCC</P>"},
      {"line end before a declared entity", "<P>a\n&hellip; b", "<P>a &hellip; b</P>"},
      {"line end before an undeclared entity", "<P>a\n&bogus; b", "<P>a &bogus; b</P>"},
      {"line end before a character of an entity", "<P>a\n&lt;b", "<P>a <b</P>"},
      {"references at line starts in pre", "<PRE>$ cmd\n&lt; reply\n&#9474; box &#9474;\n&#9474; two</PRE>",
       "<PRE>$ cmd\r< reply\r&#9474; box &#9474;\r&#9474; two</PRE>"},
      {"entity at a line start in pre", "<PRE>a\n&hellip;\n&hellip;b</PRE>", "<PRE>a\r&hellip;\r&hellip;b</PRE>"},
      {"text then an inline element in the body", "<BODY>how the <TT>deflate()</TT> and<P>next",
       "<P>how the <TT>deflate()</TT> and</P><P>next</P>"},
      {"text after a block then an inline element", "<BODY><H1>h</H1>how <B>x</B> y",
       "<H1>h</H1><P>how <B>x</B> y</P>"},
      {"text in a quotation", "<BLOCKQUOTE>a <I>b</I></BLOCKQUOTE>", "<BLOCKQUOTE><P>a <I>b</I></P></BLOCKQUOTE>"},
      {"text in a list", "<UL>a <I>b</I><LI>c</UL>", "<UL><LI>a <I>b</I></LI><LI>c</LI></UL>"},
  };
  for (const Case& c : cases) EXPECT_EQ(load(c.input), head + c.expected + tail) << c.name;
}

}  // namespace

namespace {

// With a start and an end comment configured, everything from one to the other must reach the tree
// as data of one processing instruction, both comments included.
TEST_F(HtmlLoaderTest, NonSgmlRegionIsOneProcessingInstructionKeptByteForByte) {
  // The three settings with the suffix 1 belong together: the comment text that opens a region,
  // the text that closes it, and the name the instruction gets in the tree.
  setrc("non_SGML_start_comment_1", "begin");
  setrc("non_SGML_end_comment_1", "end");
  setrc("non_SGML_tag_1", "REGION");
  // Emptied after the settings change, so that entries from before cannot decide how this page is
  // read.
  non_sgml_comment_table().clear();
  // The region holds what the parser would otherwise act on: a script block, an unclosed b, a bare
  // ampersand and an end tag without a start.
  std::string text = "<P>a<!-- begin --><% x %> <b>raw & </i><!-- end -->b";
  std::string tree = load(text);
  // The settings outlive the test, so the start comment is blanked and the table emptied again
  // before the result is checked.
  setrc("non_SGML_start_comment_1", "");
  non_sgml_comment_table().clear();
  EXPECT_EQ(tree,
            "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>a<?REGION:<!-- begin --><% x %> <b>raw & </i><!-- end -->>b"
            "</P></BODY></HTML>");
}

// A region that is opened and never closed fails the parse, and the error must lead back to the
// opening comment.
TEST_F(HtmlLoaderTest, RegionWithoutItsEndIsError199) {
  setrc("non_SGML_start_comment_1", "begin");
  setrc("non_SGML_end_comment_1", "end");
  setrc("non_SGML_tag_1", "REGION");
  non_sgml_comment_table().clear();
  std::string tree = load("<P>a<!-- begin -->never closed");
  setrc("non_SGML_start_comment_1", "");
  non_sgml_comment_table().clear();
  // rfind with position 0 can match only at the very start, so this asks whether the string begins
  // with "FAILED"; anything else gives npos.
  EXPECT_EQ(tree.rfind("FAILED", 0), 0u) << tree;
  // The error number and offset are read through the class, because load has already destroyed its
  // loader. The offset may be at most 8, the length of "<P>a<!--", in a page of 30 bytes.
  EXPECT_EQ(DocumentBuilder::lastError(), 199);
  // The error points at the comment that opened the region, not the end.
  EXPECT_LE(DocumentBuilder::lastErrorOffset(), static_cast<long>(std::string("<P>a<!--").size()));
  // The page has no HTML tag of its own, and the flag must say so even after a failed parse.
  EXPECT_TRUE(HtmlLoader::htmlTagsInferred());
  // The message is found in this string because load puts the alerts in front of the tree.
  EXPECT_NE(tree.find("which starts non-HTML"), std::string::npos) << tree;
}

// EdgeCases keeps an unknown element as an extension with the help of the batch application. With
// no application there is no such answer, and the parse must fail.
TEST_F(HtmlLoaderTest, WithoutApplicationAnUnknownElementEndsTheParse) {
  std::string tree = load("<P><FROBNICATE>x", false);
  EXPECT_EQ(tree.rfind("FAILED", 0), 0u) << tree;
}

// The same B in a full page would get HTML, HEAD, BODY and a P around it, as the row "b in body
// gets p" shows; a fragment must come out exactly as written.
TEST_F(HtmlLoaderTest, FragmentGetsNoImpliedStructure) {
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  HtmlLoader loader;
  // Must be set before the parse, as it decides whether structure is supplied.
  loader.setFragment(true);
  ASSERT_TRUE(parse_text(loader, target, "<B>bold</B> text")) << all_alerts();
  EXPECT_EQ(dump(target), "<B>bold</B> text");
}

}  // namespace

namespace {

// Answers every question with one answer and counts the questions.
class FixedAnswers : public LoaderApplication {
 public:
  // The rename pointer is kept, not copied, so the string must outlive this object; the tests pass
  // literals. Null leaves the name in the record as the page wrote it.
  explicit FixedAnswers(int answer, const char* rename = nullptr) : answer_(answer), rename_(rename) {}
  int askUnknownElement(UnknownElementRecord& record, bool (*)(const char*, void*), void*) override {
    ++asked;
    // The record is how a corrected name gets back to the loader; together with the answer
    // kUseName it replaces the one in the page.
    if (rename_) record.name = rename_;
    record.declaredContent = 4;
    return answer_;
  }
  int askUnknownAttribute(UnknownAttributeRecord& record) override {
    ++asked;
    if (rename_) record.name = rename_;
    return answer_;
  }
  // Counts element and attribute questions together. A test compares it with the number of unknown
  // tags to see which answers the loader remembers.
  int asked = 0;

 private:
  int answer_;
  const char* rename_;
};

TEST_F(HtmlLoaderTest, AnswersToTheUnknownMarkupQuestions) {
  namespace a = unknown_markup_answer;
  struct AnswerCase {
    const char* name;
    int answer;
    const char* rename;
    const char* input;
    const char* body;  // null: the parse fails
    // How often the loader may ask. Two ZIP tags give 1, since discarding a name settles it for
    // the run, and discarding all names also covers the ZAP that follows ZIP. Reading a tag as
    // text is not remembered, so two ZAP tags give 2.
    int asked;
  } cases[] = {
      {"discard the name", a::kDiscardName, nullptr, "<P>a<ZIP>b<ZIP>c", "<P>abc</P>", 1},
      {"discard every unknown element", a::kDiscardAll, nullptr, "<P>a<ZIP>b<ZAP>c", "<P>abc</P>", 1},
      {"parser error ends the parse", a::kParserError, nullptr, "<P>a<ZUP>b", nullptr, 1},
      {"abort ends the parse", a::kAbort, nullptr, "<P>a<ZOP>b", nullptr, 1},
      {"a misspelling corrected by the user", a::kUseName, "B", "<P>a<BOLDX>b</BOLDX><BOLDX>c</BOLDX>",
       "<P>a<B>b</B><B>c</B></P>", 1},
      {"read the tag as text", a::kReadAsText, nullptr, "<P>a<ZAP X=1>b<ZAP>c", "<P>a<ZAP X=1>b<ZAP>c</P>", 2},
      // A discarded tag without its ">" ends where the next tag starts.
      {"unclosed tag discarded", a::kDiscardName, nullptr, "<P>a<ZEP <B>b</B>c", "<P>a<B>b</B>c</P>", 1},
      {"attribute discarded", a::kDiscardName, nullptr, "<P QQQ=1>a<P QQQ=2>b", "<P>a</P><P>b</P>", 1},
      {"attribute renamed to a declared one", a::kUseName, "ALIGN", "<P ALIGNX=\"left\">a",
       "<P ALIGN=\"left\">a</P>", 1},
  };
  for (const AnswerCase& c : cases) {
    // Answers are remembered beyond one loader. Without this, the row that discards every unknown
    // element would settle the rows after it, and their questions would never be asked.
    UnknownMarkupList::forgetRunLists();
    // Discarded names are also kept in this setting, so it has to be emptied along with the run
    // lists.
    setrc("elements_to_discard", "");
    FixedAnswers application(c.answer, c.rename);
    std::string tree;
    bool ok = false;
    {
      StandaloneTarget target;
      HtmlLoader loader(&application);
      loader.setQuiet(true);
      ok = parse_stream(loader, target, c.input);
      tree = dump(target);
    }
    EXPECT_EQ(ok, c.body != nullptr) << c.name;
    EXPECT_EQ(application.asked, c.asked) << c.name;
    // A failed parse has no finished BODY to cut out, and a null body cannot be compared with a
    // string.
    if (!ok || !c.body) continue;
    std::size_t at = tree.find("<BODY>");
    // Cuts out the content of BODY: 6 is the length of "<BODY>" and 14 that of "</BODY></HTML>".
    // For "<P>abc</P>" the tag is found at 34 in a tree of 64 characters, and 64 - 34 - 6 - 14
    // leaves 10.
    EXPECT_EQ(tree.substr(at + 6, tree.size() - at - 6 - 14), c.body) << c.name;
    // A name discarded by the answer is kept for later imports.
    std::string kept = getrc_string("elements_to_discard", "").value_or("");
    // Only the first row qualifies. The ZEP and QQQ rows give the same answer for other names, and
    // the second row discards ZIP through a different answer.
    if (c.answer == a::kDiscardName && std::string(c.input).find("<ZIP>") != std::string::npos) {
      EXPECT_NE(kept.find("ZIP"), std::string::npos) << c.name << ": " << kept;
    }
  }
  // Leaves neither remembered answers nor discarded names behind for the tests that follow.
  UnknownMarkupList::forgetRunLists();
  setrc("elements_to_discard", "");
}

// An A inside an A, with a BODY of an element declared as an extension
// between them: the P implied for the inner A in BODY excludes it too and
// closes at once; the A is taken where it stands instead of implying that
// P for ever.
TEST_F(HtmlLoaderTest, TagExcludedInTheImpliedParagraphIsTakenWhereItStands) {
  UnknownMarkupList::forgetRunLists();
  // With kUseName and no new name, XUL and ALL are accepted under their own names.
  FixedAnswers application(unknown_markup_answer::kUseName);
  StandaloneTarget target;
  HtmlLoader loader(&application);
  loader.setQuiet(true);
  ASSERT_TRUE(parse_stream(loader, target, "<XUL><A><ALL><BODY><A>x"));
  // The empty P is the implied paragraph that closed at once; the inner A stands beside it,
  // directly in BODY.
  EXPECT_EQ(dump(target), "<HTML><XUL><A><ALL><BODY><P></P><A>x</A></BODY></ALL></A></XUL></HTML>");
  UnknownMarkupList::forgetRunLists();
}

}  // namespace
