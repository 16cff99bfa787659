// The D-link: its markup and HREF, and which node after an object is one.
#include "features/descriptions/description_link.h"

#include <gtest/gtest.h>

#include <string>

#include "document/tree/doc_node.h"
#include "tests/features/descriptions/description_dialog_fixture.h"
#include "views/html/html_view.h"

namespace desctest {
namespace {

// Checks the helpers that build a D-link's address and markup, the upcasing of text in place, and
// the recogniser that tells whether the node after an object is such a link. The plain tests
// compare strings and need no page. The fixture test opens one page for each body, takes the node
// after its image and hands it to the recogniser together with the window.
class AccessibilityDescriptionLink : public DescriptionTest {};

TEST(AccessibilityDescriptionLinkMarkup, HrefAndMarkup) {
  EXPECT_EQ(descriptions::description_href("/web/logo-desc.htm", "logo.gif"), "file:///web/logo-desc.htm#logo.gif");
  // A quote or blank in a name cannot end the attribute.
  EXPECT_EQ(descriptions::description_href("/a b/c-desc.htm", "x\"y z.gif"),
            "file:///a%20b/c-desc.htm#x%22y%20z.gif");
  EXPECT_EQ(descriptions::description_link_markup("h", false), "<A HREF=\"h\">d</A>");
  EXPECT_EQ(descriptions::description_link_markup("h", true), "<P><A HREF=\"h\">d</A></P>");
}

TEST(AccessibilityDescriptionLinkMarkup, UpcaseFollowsTheCodePage) {
  // The accented small letters lie 0x20 above their capitals, so 0xE9 becomes 0xC9 and 0xE0
  // becomes 0xC0; an ASCII-only conversion would leave both as they are.
  std::string text = "d\xE9j\xE0 vu";
  descriptions::upcase_in_place(text);
  EXPECT_EQ(text, "D\xC9J\xC0 VU");
  char bytes[] = "\xFCml";
  descriptions::upcase_in_place(bytes);
  EXPECT_STREQ(bytes, "\xDCML");
}

TEST_F(AccessibilityDescriptionLink, RecognisesOnlyALinkReadingD) {
  struct Case {
    const char* body;
    bool link;
  } cases[] = {
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\">d</A>", true},
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\">D</A>", true},
      {"<P><IMG SRC=\"a.gif\"></P><P><A HREF=\"f.htm#a.gif\">d</A></P>", true},
      // A child before the letter is passed over; one after it is not.
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\"><IMG SRC=\"d.gif\">d</A>", true},
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\">d<IMG SRC=\"d.gif\"></A>", false},
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\">dd</A>", false},
      {"<IMG SRC=\"a.gif\"><A HREF=\"f.htm#a.gif\"><B>d</B></A>", false},
      {"<IMG SRC=\"a.gif\"><B>d</B>", false},
      {"<P><IMG SRC=\"a.gif\"></P><P>d</P>", false},
  };
  for (const Case& c : cases) {
    openPage(c.body);
    DocNode* after = nodeAfter(image());
    DocNode* link = descriptions::recognise_description_link(*window, after);
    EXPECT_EQ(link != nullptr, c.link) << c.body;
    // The result must be the A element itself, even where the link stands inside a paragraph of
    // its own.
    if (link) {
      EXPECT_TRUE(window->isElement(link, window->aId())) << c.body;
    }
  }
}

}  // namespace
}  // namespace desctest
