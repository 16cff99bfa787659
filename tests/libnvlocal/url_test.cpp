// URLs: the parts a text parses into, composing with escaping, local paths
// and references relative to a document.
#include "libnvlocal/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Opt = std::optional<std::string>;
const Opt kNone;

// The scheme decides which delimiters count. "#" starts an anchor in a news URL but stays in the
// path of a telnet one, and "?" stays in the path of a file URL. An escaped letter is decoded, so
// "%41" becomes "A", but "%2F" stays escaped because a decoded slash would add a path segment.
TEST(Url, TextsParseIntoTheirParts) {
  struct Case {
    const char* text;
    int scheme;
    bool valid;
    Opt name, host, port, path, query, anchor;
  } cases[] = {
      {"xyz://h:8080/a/b.htm?x=1#top", kUrlUnknownSlashes, true, "xyz", "h", "8080", "/a/b.htm", "x=1", "top"},
      {"page.htm?x=1#top", kUrlRelative, true, kNone, kNone, kNone, "page.htm", "x=1", "top"},
      {"HTTP://Host/", kUrlHttp, true, "HTTP", "Host", kNone, kNone, kNone, kNone},
      {"mailto:ann@example.org", kUrlMailto, true, "mailto", "example.org", kNone, "ann", kNone, kNone},
      {"mailto:ann", kUrlMailto, false, "mailto", kNone, kNone, "ann", kNone, kNone},
      {"news:comp.lang#x?y", kUrlNews, true, "news", kNone, kNone, "comp.lang", kNone, "x?y"},
      {"telnet://h/a#b", kUrlTelnet, true, "telnet", "h", kNone, "/a#b", kNone, kNone},
      {"file:///D|/dir/page.htm", kUrlFile, true, "file", "", kNone, "D|/dir/page.htm", kNone, kNone},
      {"file:/x/y.htm", kUrlFile, true, "file", kNone, kNone, "/x/y.htm", kNone, kNone},
      {"file:///a?b", kUrlFile, true, "file", "", kNone, "/a?b", kNone, kNone},
      {"D:\\x", kUrlUnknownColon, true, "D", kNone, kNone, "\\x", kNone, kNone},
      {"a%41b%2Fc%2fd", kUrlRelative, true, kNone, kNone, kNone, "aAb%2Fc%2fd", kNone, kNone},
      {"a%4", kUrlRelative, false, kNone, kNone, kNone, "a%4", kNone, kNone},
      {"a%G1", kUrlRelative, false, kNone, kNone, kNone, "a%G1", kNone, kNone},
      {"x y:z", kUrlUnknownColon, false, "x y", kNone, kNone, "z", kNone, kNone},
      {"", kUrlRelative, false, kNone, kNone, kNone, kNone, kNone, kNone},
  };
  for (const Case& c : cases) {
    Url url(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(url.scheme(), c.scheme);
    EXPECT_EQ(url.valid(), c.valid);
    // Only the scheme kind and the verdict are checked for a malformed text; the parts listed in
    // such rows, as for "mailto:ann", are not compared.
    if (!c.valid) continue;
    EXPECT_EQ(url.schemeName(), c.name);
    EXPECT_EQ(url.host(), c.host);
    EXPECT_EQ(url.port(), c.port);
    EXPECT_EQ(url.path(), c.path);
    EXPECT_EQ(url.query(), c.query);
    EXPECT_EQ(url.anchor(), c.anchor);
  }
}

// Asking for the path before set means that a result kept from the first text would surface in the
// last check. The second text has neither scheme nor anchor, so any part left over from the first
// would show as well.
TEST(Url, SetForgetsTheOldPartsAndPath) {
  Url url("file:///d/a.htm#x");
  ASSERT_EQ(url.toFilePath(), "/d/a.htm");
  url.set("b.htm");
  EXPECT_EQ(url.anchor(), kNone);
  EXPECT_EQ(url.schemeName(), kNone);
  EXPECT_EQ(url.toFilePath("/e/page.htm"), "/e/b.htm");
}

// Escaping leaves a well-formed escape alone, so "a%20b" is unchanged, while the bare "%" of "50%"
// becomes "%25". Delimiters are escaped by part: a "?" inside the path turns into "%3F", since a
// plain one would start the query. For a file URL the drive's ":" becomes "|" and backslashes
// become slashes.
TEST(Url, ComposingEscapesEachPart) {
  struct Case {
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    const char* anchor;
    const char* composed;
  } cases[] = {
      {"", "", "", "a b#c", "", "", "a%20b%23c"},
      {"", "", "", "a%20b", "", "", "a%20b"},
      {"", "", "", "50%", "", "", "50%25"},
      {"file", "", "", "/d/x", "", "", "file:///d/x"},
      {"file", "", "", "D:\\dir\\p.htm", "", "", "file:///D|/dir/p.htm"},
      {"http", "h", "8080", "/a?b", "q=1 2", "top", "http://h:8080/a%3Fb?q=1%202#top"},
      {"mailto", "example.org", "", "ann", "", "", "mailto:ann@example.org"},
      {"news", "", "", "comp.lang", "", "", "news:comp.lang"},
      {"", "h", "", "x", "", "", "//h/x"},
      {"", "", "", "\x01<\xE9>", "", "", "%01%3C%E9%3E"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(url_compose(c.scheme, c.host, c.port, c.path, c.query, c.anchor), c.composed) << c.path;
  EXPECT_EQ(url_normalize("http://h/a/./b/../c.htm"), "http://h/a/c.htm");
  // A trailing ".." removes the segment before it but leaves the slash, so the result still names
  // a folder.
  EXPECT_EQ(url_normalize("a/b/.."), "a/");
  // With no segment before them to remove, leading ".." steps of a relative path are kept.
  EXPECT_EQ(url_normalize("../../x"), "../../x");
  // Dot segments are folded for the http URL above but not for this ftp one.
  EXPECT_EQ(url_normalize("ftp://h/a/../b"), "ftp://h/a/../b");
  EXPECT_EQ(url_normalize("a%zz"), kNone);
  // Decoding "%3A" here would give "ab:c/d", which would parse as a URL with the scheme "ab".
  EXPECT_EQ(url_normalize("ab%3Ac/d"), "ab%3Ac/d");
  // Every escaped ":" of a relative reference stays escaped, not only the
  // first segment's.
  EXPECT_EQ(url_normalize("a/b%3Ac/./d?q%3A1#x%3Ay"), "a/b%3Ac/d?q%3A1#x%3Ay");
  // A mailto address keeps its "@" and the mailbox its escaped one: the
  // normalized form parses again to the same parts.
  for (const char* mail : {"mailto:amailbto@", "mailto:a%40b@c.org", "mailto:ann@example.org"}) {
    std::optional<std::string> normalized = url_normalize(mail);
    ASSERT_TRUE(normalized) << mail;
    EXPECT_EQ(*normalized, mail);
    Url again(*normalized);
    EXPECT_TRUE(again.valid()) << mail;
    EXPECT_EQ(again.path(), Url(mail).path()) << mail;
    EXPECT_EQ(again.host(), Url(mail).host()) << mail;
  }
}

// Here surplus ".." steps are kept: "../../../a.gif" on "/d/page.htm" uses one step to drop "d"
// and leaves "/../../a.gif". A relative base is accepted and gives a relative path. The host
// "localhost" is matched without regard to case, and a path with a drive letter yields no local
// path.
TEST(Url, LocalPathsAndFileUrls) {
  struct Case {
    const char* url;
    std::optional<std::string_view> base;
    Opt path;
  } cases[] = {
      {"file:///a%20b/c.htm", std::nullopt, "/a b/c.htm"},
      {"file://localhost/x/y.gif", std::nullopt, "/x/y.gif"},
      {"file://LOCALHOST/x", std::nullopt, "/x"},
      {"file://elsewhere/x", std::nullopt, kNone},
      {"http://h/x", std::nullopt, kNone},
      {"file:///D|/dir/page.htm", std::nullopt, kNone},
      {"img/a.gif", "/docs/sub/page.htm", "/docs/sub/img/a.gif"},
      {"../img/./a.gif", "/docs/sub/page.htm", "/docs/img/a.gif"},
      {"img\\a.gif", "file:///docs/page.htm", "/docs/img/a.gif"},
      {"a.gif", "http://h/page.htm", kNone},
      {"a.gif", "page.htm", "a.gif"},
      {"../../../a.gif", "/d/page.htm", "/../../a.gif"},
      {"a%00b", "/d/page.htm", kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(Url(c.url).toFilePath(c.base), c.path) << c.url;
  // The second name holds a literal "%25". Its percent sign must itself be escaped in the URL, or
  // decoding would shorten the name to "50% #1?.htm".
  for (const char* path : {"/a b/c.htm", "/d/50%25 #1?.htm", "/x/\xE9t\xE9.gif"}) {
    std::string url = file_path_to_url(path);
    EXPECT_EQ(Url(url).toFilePath(), path) << url;
  }
  EXPECT_EQ(file_path_to_url("/a b/c.htm"), "file:///a%20b/c.htm");
}

TEST(Url, ReferencesRelativeToADocument) {
  // The shared folder is "/docs/", so one ".." leaves "sub" and the rest of the target follows.
  EXPECT_EQ(relative_file_url("/docs/sub/page.htm", "/docs/img/a.gif"), "../img/a.gif");
  EXPECT_EQ(relative_file_url("/docs/page.htm", "/docs/a b.gif"), "a%20b.gif");
  EXPECT_EQ(relative_file_url("/docs/page.htm", "/docs/page.htm"), "page.htm");
  // Folder names are compared with case, so "Docs" and "docs" count as two folders.
  EXPECT_EQ(relative_file_url("/Docs/page.htm", "/docs/a.gif"), "../docs/a.gif");
  EXPECT_EQ(relative_file_url(std::nullopt, "/docs/a.gif"), "file:///docs/a.gif");
  // No relative path leads from one drive to another, so the full URL is given. On the same drive,
  // as in the next check, "D|" and "D:" are treated as equal and so are both kinds of slash.
  EXPECT_EQ(relative_file_url("D:\\docs\\page.htm", "E:\\x\\a.gif"), "file:///E|/x/a.gif");
  EXPECT_EQ(relative_file_url("D|/docs/sub/page.htm", "D:\\docs\\img\\a.gif"), "../img/a.gif");

  EXPECT_EQ(url_relative_to("file:///docs/sub/page.htm", "file:///docs/img/a.gif#x"), "../img/a.gif#x");
  EXPECT_EQ(url_relative_to("http://h/a/b.htm", "http://h/a/c.htm?q=1"), "c.htm?q=1");
  // There is no relative form when host or scheme differ, when the scheme has no folder paths, as
  // with news, or when either text fails to parse.
  EXPECT_EQ(url_relative_to("http://h/a/b.htm", "http://other/a/c.htm"), kNone);
  EXPECT_EQ(url_relative_to("http://h/a/b.htm", "ftp://h/a/c.htm"), kNone);
  EXPECT_EQ(url_relative_to("news:a", "news:b"), kNone);
  EXPECT_EQ(url_relative_to("http://h/a%zz", "http://h/a"), kNone);

  for (const char* text : {"/a", "\\a", "D:x", "d|x"}) EXPECT_TRUE(is_local_absolute_path(text)) << text;
  for (const char* text : {"a/b", "", "http://h/"}) EXPECT_FALSE(is_local_absolute_path(text)) << text;
  // A null path counts as absolute, unlike the empty string above.
  EXPECT_TRUE(is_local_absolute_path(static_cast<const char*>(nullptr)));
}

TEST(Url, DocumentReferencesFollowTheSettingAndTheActiveWindow) {
  // The services are state shared by the whole program, so they are copied here and put back at
  // the end; otherwise later tests would run with these lambdas. A failed EXPECT does not leave
  // the function, so the restore is still reached.
  UrlServices saved = url_services();
  url_services().activeBaseAddress = [] { return std::optional<std::string>("file:///docs/sub/page.htm"); };
  url_services().urlsDefaultToRelative = [] { return true; };
  EXPECT_EQ(url_relative_to_document("/docs/img/a.gif", std::nullopt), "../img/a.gif");
  // A base passed in outranks the active window's: from "/docs/" the target is "img/a.gif", from
  // the window's "/docs/sub/" it would need "../".
  EXPECT_EQ(url_relative_to_document("/docs/img/a.gif", "/docs/p.htm"), "img/a.gif");
  EXPECT_EQ(url_relative_to_document("http://h/a.gif", std::nullopt), "http://h/a.gif");
  EXPECT_EQ(absolute_file_reference("../img/a.gif"), "/docs/img/a.gif");
  EXPECT_EQ(absolute_file_reference("http://h/a.gif", "/d"), "http://h/a.gif");
  EXPECT_EQ(absolute_file_reference("/abs/a%20b.gif", "/d"), "/abs/a b.gif");
  url_services().urlsDefaultToRelative = [] { return false; };
  EXPECT_EQ(url_relative_to_document("/docs/img/a.gif", std::nullopt), "file:///docs/img/a.gif");
  // Without an active address there is nothing to resolve against, and the reference comes back as
  // it was.
  url_services().activeBaseAddress = [] { return std::optional<std::string>(); };
  EXPECT_EQ(absolute_file_reference("a.gif"), "a.gif");
  url_services() = saved;
}

// Element names are matched without regard to case. Each list ends in a null pointer, and an
// element without URL attributes gets an empty list rather than a null one, so callers can loop
// over the answer without checking it first.
TEST(Url, UrlAttributesByElement) {
  const char* const* img = url_attributes_for_element("iMg");
  std::string names;
  for (const char* const* a = img; *a; ++a) names += std::string(*a) + " ";
  EXPECT_EQ(names, "SRC USEMAP X-ALTSRC LOWSRC DYNSRC ");
  EXPECT_EQ(url_attributes_for_element("P")[0], nullptr);
  EXPECT_STREQ(url_attributes_for_element("embed")[1], "PLUGINSPACE");
  int n = 0;
  for (const char* const* e = url_attribute_elements(); *e; ++e) ++n;
  EXPECT_EQ(n, 20);
}

}  // namespace
