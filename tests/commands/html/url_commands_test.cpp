// replace-all-url on a URL attribute that is not specified but has a
// declared default: the default matches, the attribute is added with the
// new value, and undo takes it away again.
#include <gtest/gtest.h>

#include <string>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "sgml/editable_rules.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"
#include "views/html/html_view.h"

namespace {

using htmltest::HtmlWindowTest;

class UrlCommandsTest : public HtmlWindowTest {};

TEST_F(UrlCommandsTest, AMatchingDeclaredDefaultIsAddedAndUndoRemovesIt) {
  const char* page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE>t</TITLE></HEAD>"
      "<BODY><P>one <A HREF=\"images/b.htm\">b</A></P></BODY></HTML>";
  ASSERT_TRUE(open(page));
  // SND is an element with a URL (SRC) that the product's rules lack; this
  // page's rules get it, with a default source.
  EditableRules* rules = doc->elementRules();
  ASSERT_NE(rules, nullptr);
  ASSERT_LT(window->elementIdByName("SND"), 0) << "the test adds it";
  const int snd = rules->addElement("SND", 0, 0, nullptr);
  ASSERT_GE(snd, 0);
  ASSERT_GE(rules->addAttribute(snd, "SRC", 0, nullptr, 0, 4, "images/s.wav", false, nullptr), 0);
  ASSERT_TRUE(caretBefore("one"));
  DocLocation at(window->selection());
  window->insertNodeAt(at, new ElementNode(snd));

  const std::string before = markup();
  doctest::ScriptRequest replace("(replace-all-url \"IMAGES/\" \"img/\")");
  ASSERT_TRUE(dispatch(*replace));
  const std::string after = markup();
  EXPECT_NE(after.find("img/s.wav"), std::string::npos) << after;
  EXPECT_NE(after.find("img/b.htm"), std::string::npos) << after;
  EXPECT_EQ(before.find("s.wav"), std::string::npos) << before;
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
  ASSERT_TRUE(dispatch(cmd::kRedo));
  EXPECT_EQ(markup(), after);
}

TEST_F(UrlCommandsTest, ReadOnlyContentKeepsItsLinks) {
  const char* page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE>t</TITLE></HEAD>"
      "<BODY><P><A HREF=\"images/a.htm\">a</A></P><P><A HREF=\"images/b.htm\">b</A></P></BODY></HTML>";
  ASSERT_TRUE(open(page));
  DocNode* locked = nodeAt("/0/1/0");
  locked->setFlags(static_cast<uint16_t>(locked->flags() | node_flag::kReadOnly));
  doctest::ScriptRequest all("(replace-all-url \"images/\" \"img/\")");
  ASSERT_TRUE(dispatch(*all));
  std::string after = markup();
  EXPECT_NE(after.find("images/a.htm"), std::string::npos) << after;
  EXPECT_NE(after.find("img/b.htm"), std::string::npos) << after;
  // The link inside it, selected, is not replaced either.
  ASSERT_TRUE(caretBefore("a"));
  doctest::ScriptRequest one("(replace-url \"images/\" \"img/\")");
  EXPECT_FALSE(dispatch(*one));
  EXPECT_EQ(markup(), after);
}

}  // namespace
