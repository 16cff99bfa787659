// The search walkers over a small page imported with the product's HTML
// rules: what each kind finds from a place with its options (a table), the
// structure-by-example search and its replacements, memory running out in
// the middle of a match, and a property test of the text search against a
// plain search over the document's visible text.  No search may change a
// byte of the document.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/model/document.h"
#include "document/search/old_style_search_walker.h"
#include "document/search/pattern_search_walker.h"
#include "document/search/search_node_path.h"
#include "document/search/search_walker_kinds.h"
#include "document/search/structured_search_walker.h"
#include "document/search/text_search_walker.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

std::unique_ptr<Document> load_page(const std::string& page) {
  auto doc = std::make_unique<Document>();
  DocumentTarget target(*doc);
  HtmlLoader loader(&batch_loader_application());
  if (!builder_test::parse_stream(loader, target, page) || !doc->rules()) return nullptr;
  return doc;
}

// Every node's kind, flags and text, in tree order: what must not change.
std::string snapshot(const Document& doc) {
  std::string all;
  for (const DocNode* n = doc.root(); n; n = n->nextInTree()) {
    all += std::to_string(n->kind()) + ":" + std::to_string(n->flags()) + ":";
    if (n->hasText()) {
      const CountedString& text = static_cast<const TextNode*>(n)->text();
      all.append(text.data(), text.length());
    }
    all += "|";
  }
  return all;
}

class SearchWalkerTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    doc = load_page(builder_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/search_page.htm"));
    if (!doc) GTEST_SKIP() << "the HTML rules were not built";
    // The paragraph "sealed cat" is read-only and shows a prefix and a
    // suffix, as display options add them.
    DocNode* sealed = at("HTML/BODY/P[4]");
    ASSERT_NE(sealed, nullptr);
    sealed->insertChild(new AffixNode(true, "cat"), 0);
    sealed->insertChild(new AffixNode(false, "cat"), sealed->length());
    sealed->setReadOnly();
  }

  DocNode* at(const std::string& path) {
    if (path.empty()) return doc->root();
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (search_node_path(n, *doc) == path) return n;
    return nullptr;
  }

  // The walker's range: "PATH START END", or "=PATH" when it selects that
  // node whole in its parent.
  std::string where(const SearchWalker& walker) {
    const DocNode* child = walker.node()->childAtOrAfter(walker.start());
    if (child && child->index() == walker.start() && walker.end() == walker.start() + 1 && !child->isReference())
      return "=" + search_node_path(child, *doc);
    return search_node_path(walker.node(), *doc) + " " + std::to_string(walker.start()) + " " +
           std::to_string(walker.end());
  }

  struct Case {
    const char* kind;
    const char* find;
    const char* options;  // "case", "words", "back", "nowrap", "nopat", "in=TEXT" (last), joined by '|'
    const char* startPath;
    uint32_t startOffset;
    const char* expect;  // "PATH START END", "=PATH", "none" or "refused"
  };

  // Sets the walker up for the case; false when it refused.
  bool prepare(SearchWalker& walker, const Case& c) {
    const std::string options = c.options;
    auto has = [&](const char* word) { return options.find(word) != std::string::npos; };
    walker.setCaseSensitive(has("case"));
    walker.setWholeWords(has("words"));
    walker.setForward(!has("back"));
    walker.setWrap(!has("nowrap"));
    const size_t in = options.find("in=");
    const std::string findIn = in == std::string::npos ? "" : options.substr(in + 3);
    if (!walker.setFindInText(findIn.c_str()) || !walker.setFindText(c.find)) return false;
    DocNode* start = at(c.startPath);
    EXPECT_NE(start, nullptr) << c.startPath;
    if (!start) return false;
    walker.set(c.startOffset, c.startOffset, start);
    return true;
  }

  std::string run(const Case& c) {
    auto walker =
        make_search_walker_of_kind(c.kind, doc.get(), std::string(c.options).find("nopat") == std::string::npos);
    if (!walker) return "unknown kind";
    EXPECT_STREQ(walker->kindName(), c.kind);
    if (!prepare(*walker, c)) return "refused";
    const std::string before = snapshot(*doc);
    const bool found = walker->findNext();
    EXPECT_EQ(snapshot(*doc), before) << "the search changed the document";
    return found ? where(*walker) : "none";
  }

  void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.kind) + " \"" + c.find + "\" [" + c.options + "] from " + c.startPath + " " +
                   std::to_string(c.startOffset));
      EXPECT_EQ(run(c), c.expect);
    }
  }

  std::unique_ptr<Document> doc;
};

TEST_F(SearchWalkerTest, WhatEachKindFindsFromAPlace) {
  check({
      {"text", "cat", "", "", 0, "HTML/BODY/P 4 7"},
      {"text", "Cat", "case", "", 0, "HTML/BODY/P 26 29"},
      // Case off finds a capitalised occurrence of a lower-case text.
      {"text", "cat", "", "HTML/BODY/P", 7, "HTML/BODY/P 26 29"},
      {"text", "CAT", "case|nowrap", "", 0, "none"},
      // Across an entity reference ("row") and a character reference (a
      // space): the text search reads through them, the expression does not.
      {"text", "rrowi", "", "", 0, "HTML/BODY/P[2] 3 6"},
      {"regexp", "rrowi", "nowrap", "", 0, "none"},
      {"text", "ten cat", "", "", 0, "HTML/BODY/P[2] 16 23"},
      {"regexp", "ten cat", "nowrap", "", 0, "none"},
      {"regexp", "cats", "", "", 0, "HTML/BODY/P[2] 20 24"},
      {"text", "FA\xc7" "ADE", "", "", 0, "HTML/BODY/P[2] 9 15"},
      // Wrap on finds the only match before the caret; wrap off does not.
      {"text", "sat", "", "HTML/BODY/P", 30, "HTML/BODY/P 8 11"},
      {"text", "sat", "nowrap", "HTML/BODY/P", 30, "none"},
      {"regexp", "sat", "back", "HTML/BODY/P", 5, "HTML/BODY/P 8 11"},
      {"regexp", "sat", "back|nowrap", "HTML/BODY/P", 5, "none"},
      // A leading caret matches only at the start of a text segment, which
      // a child ends.
      {"regexp", "^cat", "", "", 0, "HTML/BODY/P[2] 20 23"},
      {"regexp", "^cat", "", "HTML/BODY/P[2]", 21, "HTML/BODY/P[3] 0 3"},
      {"regexp", "^ing", "", "", 0, "HTML/BODY/P[2] 5 8"},
      {"regexp", "ran\\.$", "", "", 0, "HTML/BODY/P 30 34"},
      // Backward from the end of a paragraph with two occurrences: the second.
      {"text", "cat", "back", "HTML/BODY/P", 34, "HTML/BODY/P 26 29"},
      {"regexp", "c.t", "back", "HTML/BODY/P", 34, "HTML/BODY/P 26 29"},
      {"regexp", "c.t", "back", "HTML/BODY/P", 26, "HTML/BODY/P 4 7"},
      // Whole words.
      {"text", "cat", "words", "HTML/BODY/P[3]", 0, "HTML/BODY/P[3] 17 20"},
      {"regexp", "cat", "words", "HTML/BODY/P[3]", 0, "HTML/BODY/P[3] 17 20"},
      {"regexp", "at", "words|nowrap", "HTML/BODY/P[3]", 0, "none"},
      // A Find In chain of two start tags: only the nested item.
      {"text", "fish", "in=<LI><LI>", "", 0, "HTML/BODY/UL/LI/UL/LI 4 8"},
      {"text", "fish", "nowrap|in=<OL>", "", 0, "none"},
      // The affixes of the read-only paragraph are never searched.
      {"text", "cat", "", "HTML/BODY/P[4]", 0, "HTML/BODY/P[4] 8 11"},
      {"text", "cat", "back", "HTML/BODY/P[4]", 12, "HTML/BODY/P[4] 8 11"},
      {"text", "catcat", "nowrap", "HTML/BODY/P[4]", 0, "none"},
      // The Find dialog's searches: a leading tag, an entity reference, a
      // tag alone (from inside one such element, the nested one).
      {"*old-style-text*", "<LI>red", "", "", 0, "HTML/BODY/UL/LI[2] 0 3"},
      {"*old-style-text*", "<P CLASS=\"note\">cat", "", "", 0, "HTML/BODY/P[3] 0 3"},
      {"*old-style-regexp*", "<LI>t.o", "", "", 0, "HTML/BODY/UL/LI/UL/LI 0 3"},
      {"*old-style-text*", "t.o", "nowrap", "", 0, "none"},
      {"*old-style-text*", "&mid;", "", "", 0, "HTML/BODY/P[2] 4 5"},
      {"*old-style-text*", "<UL>", "", "", 0, "HTML/BODY/UL 0 0"},
      {"*old-style-text*", "<UL>", "", "HTML/BODY/UL", 0, "HTML/BODY/UL/LI/UL 0 0"},
      {"text", "", "in=<OL>", "", 0, "HTML/BODY/OL 0 0"},
      // Refusals.
      {"text", "", "", "", 0, "refused"},
      {"*old-style-text*", "<NOSUCH>x", "", "", 0, "refused"},
      {"text", "fish", "in=<NOSUCH>", "", 0, "refused"},
      {"regexp", "a(b", "", "", 0, "refused"},
  });
}

TEST_F(SearchWalkerTest, SetupErrorsSayWhereTheyAre) {
  TextSearchWalker text(doc.get());
  EXPECT_FALSE(text.setFindInText("<LI> <NOSUCH>"));
  ASSERT_NE(text.errorMessage(), nullptr);
  EXPECT_EQ(text.errorOffset(), 6);  // counted in the whole Find In text
  OldStyleSearchWalker old(doc.get(), true);
  EXPECT_FALSE(old.setFindText("<LI>a(b"));
  ASSERT_NE(old.errorMessage(), nullptr);
  EXPECT_GE(old.errorOffset(), 4);  // counted after the tag
  EXPECT_TRUE(old.setFindText("<LI>red"));
  EXPECT_TRUE(old.hasFindTag());
  EXPECT_STREQ(old.kindName(), "*old-style-regexp*");
}

// The empty-match flag: an empty match where the search began, but not a
// search for a tag alone.
TEST_F(SearchWalkerTest, TheEmptyMatchFlag) {
  DocNode* first = at("HTML/BODY/P");
  PatternSearchWalker empty(doc.get());
  ASSERT_TRUE(empty.setFindText("q*"));
  empty.set(4, 4, first);
  ASSERT_TRUE(empty.findNext());
  EXPECT_EQ(where(empty), "HTML/BODY/P 4 4");
  EXPECT_TRUE(empty.emptyMatch());
  TextSearchWalker text(doc.get());
  ASSERT_TRUE(text.setFindText("cat"));
  text.set(0, 0, first);
  ASSERT_TRUE(text.findNext());
  EXPECT_FALSE(text.emptyMatch());
  OldStyleSearchWalker tag(doc.get(), false);
  ASSERT_TRUE(tag.setFindText("<UL>"));
  tag.set(0, 0, doc->root());
  ASSERT_TRUE(tag.findNext());
  EXPECT_TRUE(tag.templateOnly());
  EXPECT_FALSE(tag.emptyMatch());
}

TEST_F(SearchWalkerTest, StructureByExample) {
  check({
      // One element with one attribute: the value matches as a whole, and
      // an element lacking the attribute does not match.
      {"sgml", "<P CLASS=\"note\">.*</P>", "", "", 0, "=HTML/BODY/P[3]"},
      {"sgml", "<P CLASS=\"not\">.*</P>", "nowrap", "", 0, "none"},
      {"sgml", "<P CLASS=\".*\">.*</P>", "", "", 0, "=HTML/BODY/P[3]"},
      // Two children against three.
      {"sgml", "<OL><LI>.*</LI><LI>.*</LI></OL>", "nowrap", "", 0, "none"},
      {"sgml", "<OL><LI>.*</LI><LI>.*</LI><LI>.*</LI></OL>", "", "", 0, "=HTML/BODY/OL"},
      {"sgml", "<UL><LI>.*</LI></UL>", "", "", 0, "=HTML/BODY/UL/LI/UL"},
      // Text typed before the first tag ends right before the matched node;
      // text after the last tag starts right after it.
      {"sgml", "go <B>bold</B> now", "", "", 0, "HTML/BODY/P[6] 0 8"},
      {"sgml", "o <B>bold</B> no", "", "", 0, "HTML/BODY/P[6] 1 7"},
      {"sgml", "g <B>bold</B>", "nowrap", "", 0, "none"},
      {"sgml", "<B>bold</B>ow", "nowrap", "", 0, "none"},
      // With pattern matching off "^" and "$" match themselves.
      {"sgml", "^start and end$", "nopat", "", 0, "HTML/BODY/P[5] 0 15"},
      {"sgml", "^start and end$", "nowrap", "", 0, "none"},
      {"sgml", "<B>b.ld</B>", "nopat|nowrap", "", 0, "none"},
      {"sgml", "<B>b.ld</B>", "", "", 0, "=HTML/BODY/P[6]/B"},
      {"sgml", "<P CLASS=\"(\">x</P>", "", "", 0, "refused"},
  });
}

// A selection as the example: its texts become anchored patterns, its
// references and elements stay nodes.
TEST_F(SearchWalkerTest, SelectedExamples) {
  const std::string before = snapshot(*doc);
  struct Case {
    const char* path;
    uint32_t from, to;
    const char* expect;
  } cases[] = {
      {"HTML/BODY/P[2]", 0, 8, "HTML/BODY/P[2] 0 8"},   // "Spar", the entity, "ing"
      {"HTML/BODY/P[2]", 1, 6, "HTML/BODY/P[2] 1 6"},   // "par", the entity, "i"
      {"HTML/BODY/P[6]", 0, 5, "HTML/BODY/P[6] 0 5"},   // "go ", the B, " n"
      {"HTML/BODY/OL/LI[2]", 0, 2, "HTML/BODY/OL/LI[2] 0 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.from));
    StructuredSearchWalker walker(doc.get());
    DocLocation selection(at(c.path), c.from, c.to);
    ASSERT_TRUE(walker.useSelectionAsTemplate(selection));
    walker.set(0, 0, doc->root());
    ASSERT_TRUE(walker.findNext());
    EXPECT_EQ(where(walker), c.expect);
  }
  // A whole element with its attribute, selected in its parent.
  DocNode* note = at("HTML/BODY/P[3]");
  StructuredSearchWalker walker(doc.get());
  DocLocation selection(note->parent(), note->index(), note->index() + 1);
  ASSERT_TRUE(walker.useSelectionAsTemplate(selection));
  walker.set(0, 0, doc->root());
  ASSERT_TRUE(walker.findNext());
  EXPECT_EQ(where(walker), "=HTML/BODY/P[3]");
  DocLocation caret(note, 2, 2);
  EXPECT_FALSE(walker.useSelectionAsTemplate(caret));
  EXPECT_EQ(snapshot(*doc), before);
}

// Finds with the walker, then expands a replacement, checking the
// document is untouched.
std::string find_and_expand(SearchWalker& walker, Document& doc, const char* find, const char* replacement) {
  walker.set(0, 0, doc.root());
  if (!walker.setFindText(find) || !walker.findNext()) return "(not found)";
  const std::string before = snapshot(doc);
  std::string out = walker.expandReplacement(replacement);
  EXPECT_EQ(snapshot(doc), before);
  return out;
}

TEST_F(SearchWalkerTest, ReplacementsExpandAgainstTheMatch) {
  StructuredSearchWalker sgml(doc.get());
  // "\1" is the attribute pattern's group.
  EXPECT_EQ(find_and_expand(sgml, *doc, "<P CLASS=\"n(.*)\">.*</P>", "[\\1]"), "[ote]");
  // "&" is the match written as markup.
  const std::string whole = find_and_expand(sgml, *doc, "<P CLASS=\"note\">.*</P>", "&");
  EXPECT_NE(whole.find("<P CLASS=\"note\">catalog category cat</P>"), std::string::npos) << whole;
  EXPECT_EQ(find_and_expand(sgml, *doc, "go <B>(b)old</B> now", "<\\1>"), "<b>");

  OldStyleSearchWalker regexp(doc.get(), true);
  EXPECT_EQ(find_and_expand(regexp, *doc, "(c)at", "<&|\\1>"), "<cat|c>");
  OldStyleSearchWalker tagged(doc.get(), true);
  EXPECT_EQ(find_and_expand(tagged, *doc, "<P CLASS=\"n(.*)\">cat", "\\1"), "ote");
  OldStyleSearchWalker literal(doc.get(), false);
  EXPECT_EQ(find_and_expand(literal, *doc, "cat", "<&>"), "<&>");
}

// Memory running out at any allocation of a match or an expansion ends it
// with the match or a clean failure, the text as it was.
TEST_F(SearchWalkerTest, MemoryRunningOutLeavesTheTextAlone) {
  const std::string before = snapshot(*doc);
  for (const char* example : {"<P CLASS=\"n(.*)\">.*</P>", "go <B>bold</B> now"}) {
    StructuredSearchWalker walker(doc.get());
    ASSERT_TRUE(walker.setFindText(example));
    for (long n = 1;; ++n) {
      walker.set(0, 0, doc->root());
      bool found = false;
      std::string expanded;
      set_local_alloc_failure(n);
      const bool completed = catch_frame([&] {
        found = walker.findNext();
        if (found) expanded = walker.expandReplacement("[&]");
      }, [] { set_pending_failure(nullptr); });
      const bool fired = local_alloc_failure_fired();
      set_local_alloc_failure(0);
      EXPECT_FALSE(failure_pending());
      EXPECT_EQ(snapshot(*doc), before) << example << " " << n;
      if (!fired) {
        EXPECT_TRUE(completed && found) << example;
        EXPECT_EQ(expanded.substr(0, 2), "[<") << example;
        EXPECT_GT(n, 1) << "no allocation failed: the loop tried nothing";
        break;
      }
    }
  }
}

// ---- the text search against a plain search of the visible text ----

struct FlatText {
  std::string text;
  // The flat offset of every position of every node holding text, and the
  // nodes having a position at each flat offset.
  std::map<std::pair<const DocNode*, uint32_t>, size_t> offset;
  std::map<size_t, std::set<const DocNode*>> nodesAt;

  void add(const DocNode* node) {
    if (!node->hasText()) return;
    const char* chars = static_cast<const TextNode*>(node)->text().data();
    const DocNode* child = node->firstChild();
    for (uint32_t i = 0;; ++i) {
      offset[{node, i}] = text.size();
      nodesAt[text.size()].insert(node);
      if (i == node->length()) break;
      if (chars[i] != '\0') {
        text.push_back(chars[i]);
        continue;
      }
      while (child && child->index() < i) child = child->next();
      if (!child || !child->isVisible()) continue;
      if (child->nodeKind() == NodeKind::EntityRef) text += static_cast<const EntityRefNode*>(child)->replacementText();
      else if (child->nodeKind() == NodeKind::CharRef) text.push_back(static_cast<char>(static_cast<const CharRefNode*>(child)->code()));
      else add(child);
    }
  }

  bool representable(size_t from, size_t to) const {
    auto a = nodesAt.find(from);
    auto b = nodesAt.find(to);
    if (a == nodesAt.end() || b == nodesAt.end()) return false;
    for (const DocNode* n : a->second)
      if (b->second.count(n)) return true;
    return false;
  }
};

bool border_free(const std::string& s) {
  for (size_t k = 1; k < s.size(); ++k)
    if (s.compare(0, k, s, s.size() - k, k) == 0) return false;
  return true;
}

std::string random_page(std::mt19937& random) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  auto chunk = [&](int min) {
    std::string s;
    for (int n = min + pick(4); n > 0; --n) s.push_back("abAB "[pick(5)]);
    return s;
  };
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" [\n<!ENTITY e \"ba\">\n]>\n"
      "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>";
  for (int p = 1 + pick(3); p > 0; --p) {
    page += "<P>";
    for (int k = 1 + pick(6); k > 0; --k) {
      switch (pick(4)) {
        case 0: page += chunk(1); break;
        case 1: page += "<B>" + chunk(1) + "</B>"; break;
        case 2: page += "&e;"; break;
        default: page += "&#97;"; break;
      }
    }
    page += "x</P>";
  }
  return page + "</BODY></HTML>";
}

TEST_F(SearchWalkerTest, TextSearchFindsWhatAPlainSearchOfTheVisibleTextFinds) {
  std::mt19937 random(83);
  int searched = 0;
  for (int round = 0; round < 60; ++round) {
    std::unique_ptr<Document> page = load_page(random_page(random));
    ASSERT_NE(page, nullptr);
    FlatText flat;
    flat.add(page->root());
    const std::string before = snapshot(*page);
    const size_t length = 3 + random() % 2;
    if (flat.text.size() < length + 1) continue;
    std::string find = flat.text.substr(random() % (flat.text.size() - length), length);
    const bool caseSensitive = random() % 2 == 0;
    std::string folded = find;
    for (char& c : folded) c = static_cast<char>(fold_cp1252(static_cast<unsigned char>(c)));
    if (!border_free(caseSensitive ? find : folded) || find.find(' ') == 0) continue;
    if (!caseSensitive) find[0] = static_cast<char>(find[0] ^ 0x20 * (std::isalpha(static_cast<unsigned char>(find[0])) ? 1 : 0));
    // The plain search: every occurrence at node positions, in order.
    std::vector<std::pair<size_t, size_t>> expected;
    for (size_t i = 0; i + length <= flat.text.size(); ++i) {
      bool same = true;
      for (size_t k = 0; k < length && same; ++k) {
        const unsigned char a = static_cast<unsigned char>(flat.text[i + k]);
        const unsigned char b = static_cast<unsigned char>(find[k]);
        same = caseSensitive ? a == b : fold_cp1252(a) == fold_cp1252(b);
      }
      if (same && flat.representable(i, i + length)) expected.emplace_back(i, i + length);
    }
    SCOPED_TRACE("page " + std::to_string(round) + " find \"" + find + "\" case " + (caseSensitive ? "on" : "off") +
                 " text \"" + flat.text + "\"");
    for (bool forward : {true, false}) {
      TextSearchWalker walker(page.get());
      walker.setCaseSensitive(caseSensitive);
      walker.setForward(forward);
      walker.setWrap(false);
      ASSERT_TRUE(walker.setFindText(find.c_str()));
      const uint32_t end = page->root()->length();
      walker.set(forward ? 0 : end, forward ? 0 : end, page->root());
      std::vector<std::pair<size_t, size_t>> found;
      for (size_t guard = 0; guard <= expected.size() + 1 && walker.findNext(); ++guard)
        found.emplace_back(flat.offset[std::make_pair(walker.node(), walker.start())],
                           flat.offset[std::make_pair(walker.node(), walker.end())]);
      std::vector<std::pair<size_t, size_t>> want = expected;
      if (!forward) want.assign(expected.rbegin(), expected.rend());
      EXPECT_EQ(found, want) << (forward ? "forward" : "backward");
      // With wrap on, from the end forward the first one comes round.
      walker.setForward(true);
      walker.setWrap(true);
      walker.set(end, end, page->root());
      const bool again = walker.findNext();
      EXPECT_EQ(again, !expected.empty());
      if (again && !expected.empty()) {
        const size_t first = flat.offset[{walker.node(), walker.start()}];
        EXPECT_EQ(first, expected.front().first);
      }
    }
    EXPECT_EQ(snapshot(*page), before);
    ++searched;
  }
  EXPECT_GT(searched, 20);
}

}  // namespace
