// Server-side map files of both public forms turned into MAP markup, one
// line each.
#include <gtest/gtest.h>

#include <string>

#include "views/html/server_map_converter.h"

namespace {

// Mode picks the direction: 2 reads server map text into MAP markup, while 0 and 1 read MAP markup
// into the NCSA and CERN forms. The default suits tests that start from a server map.
std::string convert(const std::string& text, int mode = 2) {
  // Passing the length explicitly lets a string with an embedded NUL reach the converter whole, so
  // the cut at the NUL is the converter's doing.
  char* markup = convert_server_map_text(text.data(), text.size(), mode);
  // The text is copied before the buffer is released. Null becomes a visible word because building
  // a std::string from a null pointer is undefined.
  std::string out = markup ? markup : "(null)";
  release_server_map_text(markup);
  return out;
}

// NCSA lines put the URL before the coordinates, CERN lines after parenthesised pairs. An NCSA
// circle gives its centre and a point on the edge, so 50,50 53,54 has offsets 3 and 4 and radius
// 5; a CERN circle states the radius. A point becomes a circle of radius 1.
TEST(ServerMapConverter, EachReadableLineGivesOneArea) {
  struct Case {
    const char* line;
    const char* area;  // "" when the line is skipped
  } cases[] = {
      // NCSA
      {"rect /a.html 0,0 10,20", "<AREA SHAPE=\"RECT\" COORDS=\"0,0,10,20\" HREF=\"/a.html\">"},
      {"RECT http://x/y 5,6 7,8", "<AREA SHAPE=\"RECT\" COORDS=\"5,6,7,8\" HREF=\"http://x/y\">"},
      {"circle c.html 50,50 53,54", "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,50,5\" HREF=\"c.html\">"},
      {"circ c.html 0,0 0,3", "<AREA SHAPE=\"CIRCLE\" COORDS=\"0,0,3\" HREF=\"c.html\">"},
      {"poly p.html 0,0 10,0 5,5", "<AREA SHAPE=\"POLY\" COORDS=\"0,0,10,0,5,5\" HREF=\"p.html\">"},
      {"point pt.html 7,8", "<AREA SHAPE=\"CIRCLE\" COORDS=\"7,8,1\" HREF=\"pt.html\">"},
      {"default d.html", "<AREA SHAPE=\"DEFAULT\" HREF=\"d.html\">"},
      {"\t rect  /a.html\t1,2   3,4  ", "<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"/a.html\">"},
      // CERN
      {"rectangle (0,0) (10,20) /a.html", "<AREA SHAPE=\"RECT\" COORDS=\"0,0,10,20\" HREF=\"/a.html\">"},
      {"circle (5,5) 3 /b.html", "<AREA SHAPE=\"CIRCLE\" COORDS=\"5,5,3\" HREF=\"/b.html\">"},
      {"polygon (0,0) (1,1) (2,0) /c.html", "<AREA SHAPE=\"POLY\" COORDS=\"0,0,1,1,2,0\" HREF=\"/c.html\">"},
      {"point (4,4) /p.html", "<AREA SHAPE=\"CIRCLE\" COORDS=\"4,4,1\" HREF=\"/p.html\">"},
      // URLs are escaped
      {"rect a\"b<c&d 0,0 1,1", "<AREA SHAPE=\"RECT\" COORDS=\"0,0,1,1\" HREF=\"a&quot;b&lt;c&amp;d\">"},
      // skipped
      {"# a comment", ""},
      {"", ""},
      {"oval /o.html 0,0 1,1", ""},
      {"rect /a.html 0,0", ""},
      {"rect /a.html 0,0 1", ""},
      {"rect /a.html -1,0 1,1", ""},
      {"rect /a.html 99999999999,0 1,1", ""},
      {"poly /p.html 0,0 1,1", ""},
      {"rectangle (0,0) /a.html", ""},
      {"rectangle (0,0) (1,1)", ""},
      {"default", ""},
      {"default a b", ""},
  };
  for (const Case& c : cases) {
    // A skipped line still leaves the MAP wrapper, so its expected text is the two tags alone, not
    // null.
    std::string expected = std::string("<MAP>\r") + (*c.area ? std::string(c.area) + "\r" : "") + "</MAP>\r";
    EXPECT_EQ(convert(c.line), expected) << c.line;
  }
}

TEST(ServerMapConverter, LinesEndInAnyFormAndUnknownModesConvertNothing) {
  EXPECT_EQ(convert("default a\rdefault b\ndefault c\r\ndefault d"),
            "<MAP>\r<AREA SHAPE=\"DEFAULT\" HREF=\"a\">\r<AREA SHAPE=\"DEFAULT\" HREF=\"b\">\r"
            "<AREA SHAPE=\"DEFAULT\" HREF=\"c\">\r<AREA SHAPE=\"DEFAULT\" HREF=\"d\">\r</MAP>\r");
  // The raw pointer is compared here, since convert() would hide null behind its placeholder. 9 is
  // the length of "default a".
  EXPECT_EQ(convert_server_map_text("default a", 9, 3), nullptr);
  // Null text gives null even in a known mode, unlike empty text, which gives an empty MAP.
  EXPECT_EQ(convert_server_map_text(nullptr, 0, 2), nullptr);
  // A NUL ends the text.
  EXPECT_EQ(convert(std::string("default a\0default b", 19)), "<MAP>\r<AREA SHAPE=\"DEFAULT\" HREF=\"a\">\r</MAP>\r");
}

// A map with all three shapes and a default, as the map writer writes it.
constexpr const char* kMap =
    "<MAP NAME=\"m\">\n"
    "<!--first--> <AREA SHAPE=\"RECT\" COORDS=\"1,2,30,40\" HREF=\"a.html\" ALT=\"A\">\n"
    " <AREA SHAPE=\"CIRCLE\" COORDS=\"50,60,7\" HREF=\"b&amp;c.html\">\n"
    " <area shape=poly coords=\"0, 0,10,0 ,5,8\" href='p q.html'>\n"
    " <AREA SHAPE=\"DEFAULT\" HREF=\"d.html\">\n"
    "</MAP>";

TEST(ServerMapConverter, MapTextGivesNcsaAndCernFilesThatReadBack) {
  // An NCSA circle needs an edge point, made by adding the radius to the centre's x: 50,60,7 gives
  // 57,60. Entities in links are decoded, and a space becomes %20 because blanks separate the
  // fields.
  EXPECT_EQ(convert(kMap, 0),
            "rect a.html 1,2 30,40\n"
            "circle b&c.html 50,60 57,60\n"
            "poly p%20q.html 0,0 10,0 5,8\n"
            "default d.html\n");
  // The CERN form keeps the radius as a plain number and puts the link last.
  EXPECT_EQ(convert(kMap, 1),
            "rect (1,2) (30,40) a.html\n"
            "circle (50,60) 7 b&c.html\n"
            "poly (0,0) (10,0) (5,8) p%20q.html\n"
            "default d.html\n");
  const std::string areas =
      "<MAP>\r<AREA SHAPE=\"RECT\" COORDS=\"1,2,30,40\" HREF=\"a.html\">\r"
      "<AREA SHAPE=\"CIRCLE\" COORDS=\"50,60,7\" HREF=\"b&amp;c.html\">\r"
      "<AREA SHAPE=\"POLY\" COORDS=\"0,0,10,0,5,8\" HREF=\"p%20q.html\">\r"
      "<AREA SHAPE=\"DEFAULT\" HREF=\"d.html\">\r</MAP>\r";
  // The inner call writes the server form and the outer one, in default mode 2, reads it back
  // without being told which form it is. The NCSA edge point 57,60 yields radius 7 again.
  for (int mode : {0, 1}) EXPECT_EQ(convert(convert(kMap, mode)), areas) << "mode " << mode;
}

// An area needs a link and the right coordinate count: four for a rectangle, three for a circle,
// at least three full pairs for a polygon. Negative or very large values drop it. A missing SHAPE
// means a rectangle, and a quoted > doesn't end the tag.
TEST(ServerMapConverter, AreasAServerMapCannotHoldAreLeftOut) {
  struct Case {
    const char* area;
    const char* ncsa;  // "" when left out
  } cases[] = {
      {"<AREA SHAPE=RECT COORDS=\"0,0,1,1\">", ""},
      {"<AREA SHAPE=RECT COORDS=\"0,0,1\" HREF=x>", ""},
      {"<AREA SHAPE=RECT COORDS=\"-1,0,1,1\" HREF=x>", ""},
      {"<AREA SHAPE=RECT COORDS=\"0,0,1,9999999\" HREF=x>", ""},
      {"<AREA SHAPE=CIRCLE COORDS=\"0,0\" HREF=x>", ""},
      {"<AREA SHAPE=POLY COORDS=\"0,0,1,1\" HREF=x>", ""},
      {"<AREA SHAPE=POLY COORDS=\"0,0,1,1,2\" HREF=x>", ""},
      {"<AREA COORDS=\"0,0,1,1\" HREF=x>", "rect x 0,0 1,1\n"},
      {"<AREA SHAPE=RECT COORDS=\"0,0,1,1\" HREF=\"(x\">", "rect %28x 0,0 1,1\n"},
      {"<AREA SHAPE=RECT COORDS=\"0,0,1,1\" HREF=\"a>b\">", "rect a>b 0,0 1,1\n"},
      {"<AREAX SHAPE=RECT COORDS=\"0,0,1,1\" HREF=x>", ""},
  };
  // These areas stand without a MAP around them. One that is left out gives empty text rather than
  // null, which convert() would show as "(null)".
  for (const Case& c : cases) EXPECT_EQ(convert(c.area, 0), c.ncsa) << c.area;
  // A CERN polygon's link must not open with a pair's parenthesis.
  EXPECT_EQ(convert("<AREA SHAPE=POLY COORDS=\"0,0,1,1,2,0\" HREF=\"(x\">", 1), "poly (0,0) (1,1) (2,0) %28x\n");
}

}  // namespace
