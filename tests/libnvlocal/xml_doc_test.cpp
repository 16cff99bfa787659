/*
 * Parses short markup texts with XMLDoc and compares the resulting trees with expected strings.
 * Trees are compared either in the compact form made by dump, which also shows whether an element
 * was closed and how a value was quoted, or as markup printed back. Further tests edit, iterate,
 * walk and delete nodes; the document owns its nodes, so a node pointer is good only while the
 * document lives and the node has not been deleted. The last tests cover the text, URL and entity
 * helpers.
 */
#include "libnvlocal/xml_doc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "libnvlocal/xml_entities.h"
#include "libnvlocal/xml_markup.h"
#include "libnvlocal/xml_node_iterator.h"
#include "libnvlocal/xml_text.h"
#include "libnvlocal/xml_util.h"

namespace {

// Gives null for a null node as well as for text or markup, so calls can be nested and the result
// checked once.
XMLElement* element(XMLNode* node) {
  return node && node->isElement() ? static_cast<XMLElement*>(node) : nullptr;
}

// The tree in a compact form: e(name closed? [attrs] children), t"text",
// m"markup".
std::string dump(const XMLNode* node) {
  std::string out;
  for (; node; node = node->next()) {
    if (!out.empty()) out += ' ';
    if (node->isText()) {
      out += "t\"" + std::string(static_cast<const XMLText*>(node)->text()) + "\"";
      continue;
    }
    if (node->isMarkup()) {
      out += "m\"" + std::string(static_cast<const XMLMarkup*>(node)->text()) + "\"";
      continue;
    }
    auto* e = static_cast<const XMLElement*>(node);
    out += std::string(e->name()) + (e->closed() ? "!" : "") + "(";
    // The loop relies on attributeAt returning null past the last index.
    for (std::size_t i = 0; const XMLAttribute* a = e->attributeAt(i); ++i) {
      out += std::string("@") + a->name();
      // An attribute without a value shows its name alone. Otherwise the opening quote character
      // is written, or "_" if there was none: name=m gives "@name=_m", c="1 2" gives "@c="
      // followed by a double quote and 1 2.
      if (a->value()) out += std::string("=") + (a->quote() ? a->quote() : '_') + a->value();
      out += ' ';
    }
    // Only the children need recursion, since the loop already goes through the siblings. The
    // nesting of calls is therefore as deep as the tree.
    out += dump(e->firstChild()) + ")";
  }
  return out;
}

std::string parse_dump(const char* text) {
  XMLDoc doc;
  doc.parse(text);
  return dump(doc.firstChild());
}

std::string printed(const XMLDoc& doc) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  doc.printChildren(out);
  // The stream must be closed before data and size are read, because they are only brought up to
  // date by a flush or close. The buffer then belongs to the caller, who frees it.
  std::fclose(out);
  std::string text(data, size);
  std::free(data);
  return text;
}

struct ParseCase {
  const char* text;
  const char* tree;
};

TEST(XMLDocTest, ParsesIntoTheExpectedTree) {
  // An element that is not closed takes in what follows as its children. In "<ul><li>a<li>b</ul>c"
  // the second li thus lies inside the first, and the end tag of ul ends all three, so "c" stands
  // beside the list. In the expected strings "!" marks an element that met its own end tag.
  const ParseCase cases[] = {
      // an image map: unquoted values, empty elements not closed
      {"<map name=m><area shape=rect coords=1,2,3,4 href=a.htm><area shape=circle></map>",
       "map!(@name=_m area(@shape=_rect @coords=_1,2,3,4 @href=_a.htm ) area(@shape=_circle ))"},
      // an end tag closes the innermost element of its name only
      {"<p>one<p>two</p>", "p(t\"one\" p!(t\"two\"))"},
      // a stray end tag becomes markup; b stays open
      {"<b>x</i>", "b(t\"x\" m\"/i\")"},
      // an ancestor's end tag ends the inner element unclosed
      {"<ul><li>a<li>b</ul>c", "ul!(li(t\"a\" li(t\"b\"))) t\"c\""},
      // attributes: quoted, unquoted, missing values, duplicates, junk
      {"<a href=x/y>", "a(@href=_x @y )"},
      {"<a b c=\"1 2\" d='x\"y' e= f=>", "a(@b @c=\"1 2 @d='x\"y @e=_f )"},
      {"<a x= >t", "a(@x=_ t\"t\")"},
      {"<a \"junk\" = b=1 b=2>", "a(@b=_1 @b=_2 )"},
      {"<img src=a.gif/>x", "img(@src=_a.gif ) t\"x\""},
      {"<x a/>y", "x(@a ) t\"y\""},
      {"<a href=\"unterminated", "a(@href=\"unterminated )"},
      // entities decoded in text
      {"&lt;&#60;&#316;&am;& x&zz;y", "t\"<<<&  x y\""},
      {"a&#;b&#0;c", "t\"a b c\""},
      {"&eacute;&Eacute;&eacute&Eacute;", "t\"\xe9\xc9 \""},
      // but not inside character-data elements, whose stray end tags are markup
      {"<script>a&lt;b</i>c<d</script>", "script!(t\"a&lt;b\" m\"/i\" t\"c<d\")"},
      {"<style></style>", "style!()"},
      // markup declarations
      {"<!-- a > b -->x", "m\"!-- a > b --\" t\"x\""},
      {"<!DOCTYPE html><?pi x?>", "m\"!DOCTYPE html\" m\"?pi x?\""},
      {"<!-- open", "m\"!-- open\""},
      // text that is not markup
      {"a < b <3 c", "t\"a < b <3 c\""},
      // the document is never closed by a stray end tag
      {"</>x</dummy>y", "m\"/\" t\"x\" m\"/dummy\" t\"y\""},
      {"<p>x</>y", "p!(t\"x\") t\"y\""},
      {"<b>x</b  junk='>'>y", "b!(t\"x\") t\"y\""},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_dump(c.text), c.tree) << c.text;
}

TEST(XMLDocTest, ScriptCaseIsKeptAsWritten) {
  // The tree dump prints the name as written; SCRIPT was written in capitals.
  EXPECT_EQ(parse_dump("<script>x</SCRIPT>"), "script!(t\"x\")");
}

TEST(XMLDocTest, AttributeAccess) {
  XMLDoc doc;
  doc.parse("<area Shape=rect HREF=a.htm shape=circle class=\"big, Map ,x\">");
  XMLElement* area = element(doc.firstChild());
  ASSERT_NE(area, nullptr);
  // Names are matched without regard to case, and of two attributes with the same name the first
  // one is read: "rect", not "circle".
  EXPECT_STREQ(area->attributeValue("shape"), "rect");
  EXPECT_STREQ(area->attributeValue("href"), "a.htm");
  EXPECT_EQ(area->attributeValue("alt"), nullptr);
  // The class list is split at commas and the blanks around each item are dropped, so "big, Map
  // ,x" holds "big", "Map" and "x". An item must match as a whole, which is why "ma" fails.
  EXPECT_TRUE(area->hasClass("map"));
  EXPECT_TRUE(area->hasClass("BIG"));
  EXPECT_FALSE(area->hasClass("ma"));
  // Setting writes to every attribute of that name, here at index 0 and 2 with HREF between them.
  // Updating only the first would leave the old "circle" to reappear in print.
  area->setAttribute("SHAPE", "poly");
  EXPECT_STREQ(area->attributeAt(0)->value(), "poly");
  EXPECT_STREQ(area->attributeAt(2)->value(), "poly");
  area->setAttribute("alt", "Home");
  EXPECT_STREQ(area->attributeValue("ALT"), "Home");
  // A value that could not stand unquoted is printed quoted.
  area->setAttribute("href", "my page.htm");
  char buffer[128];
  ASSERT_GT(area->printTo(buffer, sizeof buffer), 0);
  EXPECT_NE(std::string(buffer).find("HREF=\"my page.htm\""), std::string::npos) << buffer;
  // Removal also takes all attributes of the name. Adding "alt" had made five of them; without the
  // two shapes there remain href, class and alt.
  EXPECT_TRUE(area->removeAttribute("shape"));
  EXPECT_FALSE(area->removeAttribute("shape"));
  EXPECT_EQ(area->attributeCount(), 3u);
  EXPECT_EQ(area->attributeAt(3), nullptr);
}

struct PrintCase {
  const char* text;
  const char* printed;
};

// Quotes are kept as they were written, except that an empty value gets double quotes. Script
// content is printed without entities, as it is parsed without them. Line ends come out as a
// single line feed, whichever form they had.
TEST(XMLDocTest, PrintsBack) {
  const PrintCase cases[] = {
      {"<map name=m><area shape=rect></map>", "<map name=m><area shape=rect></map>"},
      {"<a b c='x\"y' d=\"it's\" e='' f='plain'>", "<a b c='x\"y' d=\"it's\" e=\"\" f='plain'>"},
      {"\xad\x96<\"\xe9", "&horbar;&#150;&lt;&quot;&eacute;"},
      {"<script>a<b && c</script>", "<script>a<b && c</script>"},
      {"<!-- x > y --><!DOCTYPE html></i>", "<!-- x > y --><!DOCTYPE html></i>"},
      {"a\r\nb\rc\n", "a\nb\nc\n"},
      {"<p>one<p>two</p>", "<p>one<p>two</p>"},
  };
  for (const auto& c : cases) {
    XMLDoc doc;
    doc.parse(c.text);
    EXPECT_EQ(printed(doc), c.printed) << c.text;
  }
}

TEST(XMLDocTest, TextPrintsEntities) {
  XMLText text("Tom & Jerry");
  char buffer[32];
  // The result counts the characters without the closing NUL: "&" grows to the five of "&amp;", so
  // 11 characters become 15.
  EXPECT_EQ(text.printTo(buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "Tom &amp; Jerry");
}

TEST(XMLDocTest, PrintToBuffer) {
  XMLDoc doc;
  doc.parse("<a href=x.htm name>T&amp;J</a>");
  XMLNode* a = doc.firstChild();
  // An attribute without a value is written to a buffer as name="", whereas printing to a stream
  // above leaves it bare.
  const std::string expected = "<a href=x.htm name=\"\">T&amp;J</a>";
  char buffer[64];
  EXPECT_EQ(a->printTo(buffer, sizeof buffer), static_cast<int>(expected.size()));
  EXPECT_EQ(std::string(buffer), expected);
  // The size must leave room for the closing NUL. The text has 33 characters, so a buffer of 33 is
  // refused with -1 and one of 34 is enough.
  EXPECT_EQ(a->printTo(buffer, static_cast<int>(expected.size())), -1);
  EXPECT_EQ(a->printTo(buffer, static_cast<int>(expected.size()) + 1),
            static_cast<int>(expected.size()));
  XMLMarkup markup("!x");
  EXPECT_EQ(markup.printTo(buffer, 5), 4);
  EXPECT_STREQ(buffer, "<!x>");
}

// Each unclosed "<b>" would normally lie inside the one before it, giving a tree 5000 levels deep.
// The parser limits the depth, which also limits any code that recurses over the tree, such as
// dump.
TEST(XMLDocTest, DeepNestingIsBounded) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "<b>";
  text += "x";
  XMLDoc doc;
  doc.parse(text.c_str());
  int depth = 0;
  // Following first children alone measures the depth along the first branch.
  for (XMLNode* n = doc.firstChild(); n && n->isElement(); n = n->firstChild()) ++depth;
  EXPECT_LE(depth, XMLElement::kMaxNesting + 1);
  // Nothing is lost: every element and the text are still in the tree.
  int elements = 0;
  bool text_seen = false;
  XMLNodeIterator it(&doc);
  for (XMLNode* n = it.next(); n; n = it.next()) {
    if (n->isElement()) ++elements;
    if (n->isText()) text_seen = true;
  }
  EXPECT_EQ(elements, 5000);
  EXPECT_TRUE(text_seen);
}

// A node comes before its children, and these before its next sibling: a, then b with its text x,
// then c, and only then d with y.
TEST(XMLDocTest, IteratorVisitsInDocumentOrder) {
  XMLDoc doc;
  doc.parse("<a><b>x</b><c></c></a><d>y</d>");
  std::string order;
  XMLNodeIterator it(&doc);
  for (XMLNode* n = it.next(); n; n = it.next()) {
    if (n->isElement()) order += static_cast<XMLElement*>(n)->name();
    else if (n->isText()) order += static_cast<XMLText*>(n)->text();
  }
  EXPECT_EQ(order, "abxcdy");
}

TEST(XMLDocTest, ChildEditingAndDeletion) {
  XMLDoc doc;
  doc.parse("<a>1</a><b>2</b><c>3</c>");
  EXPECT_EQ(doc.childCount(), 3u);
  doc.insertAt(new XMLText("0"), 0);
  // Index 2 is counted after the first insertion: the children are then "0", a, b and c, so the
  // markup goes in behind b. Inserted nodes belong to the tree and are not deleted here.
  doc.insertAfter(new XMLMarkup("!m"), doc.childAt(2));
  EXPECT_EQ(dump(doc.firstChild()), "t\"0\" a!(t\"1\") b!(t\"2\") m\"!m\" c!(t\"3\")");
  EXPECT_TRUE(doc.deleteChildAt(0));
  // An index past the end changes nothing and is reported as false.
  EXPECT_FALSE(doc.deleteChildAt(9));
  // Deleting a node from inside the tree unlinks it.
  XMLElement* b = element(doc.childAt(1));
  delete b;
  EXPECT_EQ(dump(doc.firstChild()), "a!(t\"1\") m\"!m\" c!(t\"3\")");
  // Moving a node takes it from its old place.
  doc.appendChild(doc.firstChild());
  EXPECT_EQ(dump(doc.firstChild()), "m\"!m\" c!(t\"3\") a!(t\"1\")");
}

// The data hangs on a text node two levels down, so its release shows that destroying the document
// reaches nested nodes too. The flag is declared outside the document's scope because the
// destructor writes to it.
TEST(XMLDocTest, UserDataIsReleasedWithTheNode) {
  struct Flag : XMLUserData {
    explicit Flag(bool* f) : released(f) {}
    ~Flag() override { *released = true; }
    bool* released;
  };
  bool released = false;
  {
    XMLDoc doc;
    doc.parse("<a>x</a>");
    doc.firstChild()->firstChild()->setUserData(std::make_unique<Flag>(&released));
  }
  EXPECT_TRUE(released);
}

// Elements inside body are numbered from 1 in document order, while html and body have 0. The
// digest weights each character by the number of its element: names are summed in capitals, and
// texts without their blanks. Here the names give 80 + 308 + 240 = 628 and the texts 195 + 297 =
// 492, so the pair is 1120 and 628.
TEST(XMLDocTest, OrdinalsAndDigest) {
  XMLDoc doc;
  doc.parse("<html><body><p>a b</p><hr><p>c</p></body></html>");
  XMLElement* body = element(element(doc.firstChild())->firstChild());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(element(doc.firstChild())->ordinal(), 0);
  EXPECT_EQ(body->ordinal(), 0);
  EXPECT_EQ(element(body->childAt(0))->ordinal(), 1);
  EXPECT_EQ(element(body->childAt(1))->ordinal(), 2);
  EXPECT_EQ(element(body->childAt(2))->ordinal(), 3);
  auto [first, second] = doc.digest();
  std::uint64_t names = 'P' * 1 + ('H' + 'R') * 2 + 'P' * 3;
  std::uint64_t texts = ('a' + 'b') * 1 + 'c' * 3;
  EXPECT_EQ(second, names);
  EXPECT_EQ(first, names + texts);
}

// The value returned by element steers the walk. kSkip passes over the children and also the leave
// call, so "s" has no "/s"; kStop ends the walk at once, so neither "/q" nor "z" appears. The end
// call is still made after a stop, and its value, the length 8 of "asb/b/aq", is what walk
// returns.
TEST(XMLDocTest, WalkStopsAndSkips) {
  struct Names : XMLWalkVisitor {
    int element(XMLElement* e) override {
      seen += e->name();
      if (e->nameIs("s")) return kSkip;
      if (e->nameIs("q")) return kStop;
      return kEnter;
    }
    int leave(XMLElement* e) override {
      seen += std::string("/") + e->name();
      return 0;
    }
    long end() override { return static_cast<long>(seen.size()); }
    std::string seen;
  };
  XMLDoc doc;
  doc.parse("<a><s><x></x></s><b></b></a><q><y></y></q><z>");
  Names v;
  EXPECT_EQ(XMLDoc::walk(v, &doc, 0), 8);
  EXPECT_EQ(v.seen, "asb/b/aq");
}

TEST(XMLDocTest, ParseFile) {
  XMLDoc doc;
  EXPECT_FALSE(doc.parseFile("/nonexistent/file.ux"));
  std::string name = testing::TempDir() + "xml_doc_test.ux";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  std::fputs("<el name=X>text</el>", f);
  std::fclose(f);
  EXPECT_TRUE(doc.parseFile(name.c_str()));
  EXPECT_EQ(dump(doc.firstChild()), "el!(@name=_X t\"text\")");
  // This check also cleans up the temporary file, so it has to come after the parse.
  EXPECT_TRUE(delete_named_file(name.c_str()));
  EXPECT_FALSE(delete_named_file(""));
}

TEST(XMLUtilTest, SmallRoutines) {
  EXPECT_TRUE(xml_text_is_blank("\t  "));
  EXPECT_TRUE(xml_text_is_blank(nullptr));
  EXPECT_FALSE(xml_text_is_blank(" x "));
  EXPECT_EQ(xml_join_url("http://x/y", "http://a/b/c"), "http://x/y");
  EXPECT_EQ(xml_join_url("/top.htm", "http://a.com/b/c.htm"), "http://a.com/top.htm");
  // A base without a scheme has no host to go back to, so even a reference starting with a slash
  // is appended to the whole base.
  EXPECT_EQ(xml_join_url("/top.htm", "a/b"), "a/b/top.htm");
  EXPECT_EQ(xml_join_url("d.htm", "http://a.com/b/"), "http://a.com/b/d.htm");
  // A colon after a slash does not make the reference absolute, as no scheme can contain a slash.
  EXPECT_EQ(xml_join_url("x/a:b", "base/"), "base/x/a:b");
  EXPECT_EQ(xml_file_url("C:\\My Docs\\a.htm"), "file:///C|/My%20Docs/a.htm");
  // Empty items are dropped, and runs of blanks inside an item shrink to one.
  EXPECT_EQ(xml_comma_list(" a ,b  c,, d"), (std::vector<std::string>{"a", "b c", "d"}));
  EXPECT_EQ(xml_collapse_space("  a \t b\r\n"), "a b");
  XMLDoc doc;
  doc.parse("<area href=x.htm alt='  Home  page '><a name=n><b> </b>Next\r page</a><i></i>");
  // The label comes from the alt text if there is one, otherwise from the text inside the element,
  // including nested elements, with blanks collapsed. If neither gives anything, the placeholder
  // is used.
  EXPECT_EQ(xml_element_label(*element(doc.childAt(0))), "Home page");
  EXPECT_EQ(xml_element_label(*element(doc.childAt(1))), "Next page");
  EXPECT_EQ(xml_element_label(*element(doc.childAt(2))), "(UNKNOWN)");
}

// A null name means that the byte is not written as an entity, as for letters, the tab and 0. A
// byte without a named entity gets its number instead, so 168 gives "#168", which reads back the
// same way as a name.
TEST(XMLEntitiesTest, NamesByByte) {
  EXPECT_STREQ(xml_entity_name('&'), "amp");
  EXPECT_STREQ(xml_entity_name(173), "horbar");
  EXPECT_STREQ(xml_entity_name(168), "#168");
  EXPECT_STREQ(xml_entity_name(255), "yuml");
  EXPECT_STREQ(xml_entity_name(1), "#1");
  EXPECT_EQ(xml_entity_name('\t'), nullptr);
  EXPECT_EQ(xml_entity_name('a'), nullptr);
  EXPECT_EQ(xml_entity_name(0), nullptr);
  // Every named byte reads back as itself.
  for (int b = 1; b < 256; ++b) {
    const char* name = xml_entity_name(static_cast<unsigned char>(b));
    if (!name) continue;
    std::string ref = std::string("&") + name + ";";
    EXPECT_EQ(xml_decode_entities(ref.data(), ref.data() + ref.size()), std::string(1, static_cast<char>(b)))
        << name;
  }
}

}  // namespace
