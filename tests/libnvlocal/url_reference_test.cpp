// URL references: resolving references against a base and the local paths of
// "file:" URLs, as the HTML window resolves links and image sources.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "libnvlocal/url.h"
#include "libnvlocal/url_reference.h"

namespace {

// Surplus ".." steps stop at the root: "../../../b.html" on "/a/c.html" drops "a" and then has
// nothing left to drop, giving "/b.html". A lone fragment keeps the base's query, while a lone
// query replaces it. An absolute reference ignores its base, and "FILE" comes out in lower case.
TEST(UrlReference, ReferencesResolveAgainstTheirBase) {
  struct Case {
    const char* reference;
    const char* base;
    const char* resolved;
  } cases[] = {
      {"b.html", "http://h/a/c.html", "http://h/a/b.html"},
      {"../b.html", "http://h/a/c.html", "http://h/b.html"},
      {"../../../b.html", "http://h/a/c.html", "http://h/b.html"},
      {"./x/./y.gif", "http://h/a/", "http://h/a/x/y.gif"},
      {"/top.html", "http://h:8080/a/c.html", "http://h:8080/top.html"},
      {"//other/p", "https://h/a", "https://other/p"},
      {"ftp://f/x", "http://h/a", "ftp://f/x"},
      {"#part", "http://h/a.html?q", "http://h/a.html?q#part"},
      {"?q2", "http://h/a.html?q", "http://h/a.html?q2"},
      {"FILE:///tmp/x", "http://h/", "file:///tmp/x"},
      {"sub\\pic.gif", "file:///d/page.html", "file:///d/sub/pic.gif"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UrlReference(c.reference).resolvedAgainst(UrlReference(c.base)).text(), c.resolved) << c.reference << " on " << c.base;
}

// The base may be a plain path or a URL. There is no path when the base is not a local file, when
// the host is neither empty nor "localhost", or when an escape would put a NUL into the name.
TEST(UrlReference, FileUrlsGiveLocalPaths) {
  struct Case {
    const char* url;
    const char* base;
    std::optional<std::string> path;
  } cases[] = {
      {"pic.gif", "/d/page.html", "/d/pic.gif"},
      {"../pic%20one.gif", "/d/e/page.html", "/d/pic one.gif"},
      {"pic.gif", "file:///d/page.html", "/d/pic.gif"},
      {"file://localhost/x/y", "", "/x/y"},
      {"pic.gif", "http://h/page.html", std::nullopt},
      {"file://elsewhere/x", "", std::nullopt},
      {"a%00b", "/d/page.html", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlReference::toFilePath(c.url, c.base), c.path) << c.url << " on " << c.base;
  EXPECT_EQ(file_path_to_url("/d/a b#c.html"), "file:///d/a%20b%23c.html");
  // The "%" of the name has to be escaped too, or the way back could not tell it from the start of
  // an escape.
  EXPECT_EQ(UrlReference::toFilePath(file_path_to_url("/d/a b#c%.html"), ""), "/d/a b#c%.html");
  EXPECT_EQ(absolute_file_reference("pic.gif", "/d/"), "/d/pic.gif");
  EXPECT_EQ(absolute_file_reference("pic.gif", "/d"), "/d/pic.gif");
  EXPECT_EQ(absolute_file_reference("/abs/pic.gif", "/d"), "/abs/pic.gif");
}

}  // namespace
