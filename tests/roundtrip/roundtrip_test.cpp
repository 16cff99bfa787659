// The roundtrip tool: golden outputs of small pages with the product's
// export defaults and with line breaks off, characters kept through a
// UTF-8 round trip, the same tree when the output is imported again, and
// the exit status of a failed import.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "qv_test_paths.h"

using namespace builder_test;

namespace {

std::string golden(const std::string& name) { return std::string(QV_SOURCE_DIR) + "/tests/roundtrip/golden/" + name; }

void write_file(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class RoundtripTest : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("qv_roundtrip_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    BuilderTest::TearDown();
  }
  // Runs the tool; answers its exit status, the output in `out`.
  int run(const std::string& in, std::string& out, const std::string& config = "", std::string* errors = nullptr) {
    std::string outPath = (dir_ / "out").string();
    std::string errPath = (dir_ / "err").string();
    std::filesystem::remove(outPath);
    std::string command = std::string(QV_BINARY_DIR) + "/bin/roundtrip " + (config.empty() ? "" : "-c '" + config + "' ") +
                          "'" + in + "' '" + outPath + "' 2>'" + errPath + "'";
    int status = std::system(command.c_str());
    out = read_file(outPath);
    if (errors) *errors = read_file(errPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The body of a page imported as the product imports HTML.
  std::string imported(const std::string& text) {
    StandaloneTarget target;
    HtmlLoader loader(&batch_loader_application());
    if (!parse_stream(loader, target, text)) return "FAILED: " + all_alerts();
    std::string tree = dump(target);
    std::size_t body = tree.find("<BODY>");
    return body == std::string::npos ? tree : tree.substr(body);
  }
  std::filesystem::path dir_;
};

TEST_F(RoundtripTest, GoldenOutputs) {
  struct Golden {
    const char* input;
    const char* config;
    const char* expected;
  } cases[] = {
      {"plain_text.html", "", "plain_text.expected"},
      {"small_page.html", "", "small_page.expected"},
      {"small_page.html", "breaks_off.rc", "small_page.breaks_off.expected"},
  };
  for (const Golden& g : cases) {
    std::string out;
    std::string config = *g.config ? golden(g.config) : "";
    ASSERT_EQ(run(golden(g.input), out, config), 0) << g.input;
    EXPECT_EQ(out, read_file(golden(g.expected))) << g.input << " " << g.config;
  }
}

// Other SGML goes through the document builder with rules compiled from
// its own definition, found through a map the configuration names.
TEST_F(RoundtripTest, SgmlDocumentOfItsOwnDocumentType) {
  std::string rules = (dir_ / "memo.qvr").string();
  std::string build = std::string(QV_BINARY_DIR) + "/bin/buildrules -o '" + rules + "' -d '" + QV_SOURCE_DIR +
                      "/data/rules/qvapp4.dcl' --public '-//Test//DTD Memo//EN' --system '" + golden("memo.dtd") +
                      "' MEMO";
  ASSERT_EQ(std::system(build.c_str()), 0);
  std::string map = (dir_ / "memo.map").string();
  std::string config = (dir_ / "memo.rc").string();
  FILE* f = std::fopen(map.c_str(), "w");
  std::fputs("\"^-//Test//DTD Memo//EN$\" ~ memo.qvr\n", f);
  std::fclose(f);
  f = std::fopen(config.c_str(), "w");
  std::fprintf(f, "rules_path = %s\nextid_map = %s\n", dir_.string().c_str(), map.c_str());
  std::fclose(f);
  std::string out;
  ASSERT_EQ(run(golden("memo.sgml"), out, config), 0);
  EXPECT_EQ(out, read_file(golden("memo.expected")));
}

TEST_F(RoundtripTest, ImportingTheOutputAgainGivesTheSameTree) {
  for (const char* name : {"plain_text.html", "small_page.html", "utf8_page.html"}) {
    std::string out;
    ASSERT_EQ(run(golden(name), out), 0) << name;
    EXPECT_EQ(imported(out), imported(read_file(golden(name)))) << name;
  }
}

TEST_F(RoundtripTest, Utf8PageKeepsEveryCharacter) {
  std::string out;
  ASSERT_EQ(run(golden("utf8_page.html"), out), 0);
  // e acute, i diaeresis and the euro sign are code page 1252 characters;
  // infinity and the CJK character are not and stay references.
  EXPECT_EQ(imported(out), "<BODY><P>caf\xE9 na\xEFve \x80 &#8734; &#20013;</P></BODY></HTML>");
}

// Line ends as the reader sees them: any of CR LF, LF and CR is one LF.
std::string unified_line_ends(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

TEST_F(RoundtripTest, ServerScriptsAndProtectedRegionsAreWrittenAsRead) {
  std::string out;
  ASSERT_EQ(run(golden("protected.html"), out, golden("regions.rc")), 0);
  EXPECT_NE(unified_line_ends(out).find("<P>a<% if x < 3 then %>b<!-- begin --><b>raw & </i>\n  kept<!-- end -->c</P>"),
            std::string::npos)
      << out;
}

// Every line end a browser shows inside PRE stays, read and written: the
// last one of an element inside it, one before a comment, one before
// </PRE>.  "</br>" is read as the line break every browser makes of it.
TEST_F(RoundtripTest, LineEndsInPreAndEndTagBreaksAreKept) {
  struct Case {
    const char* body;     // after <BODY>, with LF line ends
    const char* tree;     // BODY as imported ("\r" a line end)
    const char* written;  // in the output, line ends as LF
  } cases[] = {
      {"<pre><code>x = 1;\n</code> <button>copy</button></pre>",
       "<PRE><CODE>x = 1;\r</CODE> <BUTTON>copy</BUTTON></PRE>", "<PRE><CODE>x = 1;\n</CODE> <BUTTON>copy</BUTTON></PRE>"},
      {"<pre><tt>(f x)\n</tt>\n</pre>", "<PRE><TT>(f x)\r</TT>\r</PRE>", "<PRE><TT>(f x)\n</TT>\n</PRE>"},
      {"<pre>a\n<!-- c -->\nb</pre>", "<PRE>a\r<!-- c -->\rb</PRE>", "<PRE>a\n<!-- c -->\nb</PRE>"},
      {"<pre>one\n\ntwo\n</pre>", "<PRE>one\r\rtwo\r</PRE>", "<PRE>one\n\ntwo\n</PRE>"},
      {"<p>one</br>two</BR></p>", "<P>one<BR></BR>two<BR></BR></P>", "<P>one<BR>two<BR></P>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string page = std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n") +
                             "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>" + c.body + "</BODY></HTML>\n";
    const std::string tree = std::string("<BODY>") + c.tree + "</BODY></HTML>";
    EXPECT_EQ(imported(page), tree);
    const std::string in = (dir_ / "pre.htm").string();
    write_file(in, page);
    std::string out;
    ASSERT_EQ(run(in, out), 0);
    EXPECT_NE(unified_line_ends(out).find(c.written), std::string::npos) << out;
    EXPECT_EQ(imported(out), tree) << out;
  }
}

TEST_F(RoundtripTest, FailedImportExitsNonZeroWithTheMessage) {
  std::string in = (dir_ / "other.sgml").string();
  FILE* f = std::fopen(in.c_str(), "w");
  std::fputs("<!DOCTYPE X PUBLIC \"-//Nobody//DTD X//EN\"><X>t</X>", f);
  std::fclose(f);
  std::string out;
  std::string errors;
  EXPECT_EQ(run(in, out, "", &errors), 1);
  EXPECT_NE(errors.find("Could not find or open rules"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out"));
}

// An element the rules do not know is declared in the user's extension
// file, never beside the build's rules, so that no later test reads it.
TEST_F(RoundtripTest, UnknownElementsGoToTheUsersExtensionFile) {
  std::string in = (dir_ / "aside.htm").string();
  write_file(in, "<P>Before.<ASIDE>Said aside.</ASIDE>\n");
  std::string installed = std::string(QV_BINARY_DIR) + "/bin/qvapp4.ux";
  bool was_there = std::filesystem::exists(installed);
  auto stamp = was_there ? std::filesystem::last_write_time(installed) : std::filesystem::file_time_type();
  std::string out;
  ASSERT_EQ(run(in, out), 0);
  EXPECT_NE(out.find("<ASIDE>"), std::string::npos) << out;
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr);
  std::string user = read_file(std::string(data) + "/qvapp4/qvapp4.ux");
  EXPECT_NE(user.find("<Name>ASIDE</Name>"), std::string::npos) << user;
  EXPECT_EQ(std::filesystem::exists(installed), was_there);
  if (was_there) {
    EXPECT_EQ(std::filesystem::last_write_time(installed), stamp);
  }
}

TEST_F(RoundtripTest, BadCommandLineExitsWithTwo) {
  std::string out;
  EXPECT_EQ(std::system((std::string(QV_BINARY_DIR) + "/bin/roundtrip onlyone 2>/dev/null").c_str()) >> 8, 2);
}

// An attribute value keeps its characters through any number of round
// trips, in a code page 1252 page and in a UTF-8 one.  A character code
// page 1252 lacks is stored as its numeric reference, one it has as its
// byte; entity references are kept as written.  The tree alone cannot
// tell "&#8734;" from "&#38;#8734;" (both store the same text), so the
// exported text is checked too.
TEST_F(RoundtripTest, AttributeValuesKeepTheirCharacters) {
  enum class Pages { Both, Utf8Only };
  struct Case {
    const char* written;  // as in the page (UTF-8 where the page is)
    const char* cp1252;   // the same in a code page 1252 page
    Pages pages;
    const char* stored;
    const char* exported;  // as the writer writes it (code page 1252)
    // What the export reads back as where it is not `stored`: an "&" that
    // would start a reference is written as "&amp;", which the loader keeps
    // as written (a browser reads both as the same value).
    const char* reread = nullptr;
  } cases[] = {
      {"a &#8734; b", "a &#8734; b", Pages::Both, "a &#8734; b", "a &#8734; b"},
      {"a \xE2\x88\x9E b", nullptr, Pages::Utf8Only, "a &#8734; b", "a &#8734; b"},
      {"a &#x221E; b", "a &#x221E; b", Pages::Both, "a &#8734; b", "a &#8734; b"},
      {"a &#8734 b", "a &#8734 b", Pages::Both, "a &#8734 b", "a &#8734 b"},
      {"&#38;#38;", "&#38;#38;", Pages::Both, "&#38;", "&amp;#38;", "&amp;#38;"},
      {"&#38;#200;", "&#38;#200;", Pages::Both, "&#200;", "&amp;#200;", "&amp;#200;"},
      {"x &amp; y", "x &amp; y", Pages::Both, "x &amp; y", "x &amp; y"},
      {"&eacute;t&eacute;", "&eacute;t&eacute;", Pages::Both, "&eacute;t&eacute;", "&eacute;t&eacute;"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", Pages::Both, "\xE9t\xE9", "\xE9t\xE9"},
      {"&#233; &#8364;", "&#233; &#8364;", Pages::Both, "\xE9 &#8364;", "\xE9 &#8364;"},
  };
  auto title = [](const std::string& text) {
    std::size_t at = text.find("TITLE=\"");
    if (at == std::string::npos) return "no title: " + text;
    at += 7;
    return text.substr(at, text.find('"', at) - at);
  };
  // The Latin-1 letters of the table in UTF-8.
  auto utf8_of = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x80) {
        out += c;
      } else {
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    return out;
  };
  for (const Case& c : cases) {
    for (bool utf8 : {true, false}) {
      if (!utf8 && c.pages == Pages::Utf8Only) continue;
      std::string page = std::string("<HTML><HEAD>") +
                         (utf8 ? "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">" : "") +
                         "<TITLE>t</TITLE></HEAD><BODY><P title=\"" + (utf8 ? c.written : c.cp1252) +
                         "\">x</P></BODY></HTML>\n";
      std::string label = std::string(c.written) + (utf8 ? " (UTF-8)" : " (1252)");
      std::string in = (dir_ / "in.html").string();
      write_file(in, page);
      std::string first = imported(page);
      EXPECT_EQ(title(first), c.stored) << label;
      std::string out;
      ASSERT_EQ(run(in, out), 0) << label;
      EXPECT_EQ(title(out), utf8 ? utf8_of(c.exported) : std::string(c.exported)) << label;
      std::string reread = imported(out);
      if (c.reread)
        EXPECT_EQ(title(reread), c.reread) << label << "\n" << out;
      else
        EXPECT_EQ(reread, first) << label << "\n" << out;
      write_file(in, out);
      std::string again;
      ASSERT_EQ(run(in, again), 0) << label;
      EXPECT_EQ(again, out) << label;
    }
  }
}

}  // namespace
