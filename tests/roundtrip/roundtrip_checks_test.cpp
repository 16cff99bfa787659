// End-to-end checks of the roundtrip tool: the HTML loader's edge cases and
// a small SGML document type written with the product's defaults and with
// line breaks off (goldens in edges/ and sgml/); every HTML 4.01 fixture
// page, exported, validates under the W3C DTDs and imports to the same
// tree; a UTF-8 page keeps every character, read back as text, and so do
// UTF-16 and UTF-32 pages, while a page in a character set that cannot be
// converted is refused; OUT is
// replaced only by a whole export.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "tests/document/build/document_builder_fixture_test.h"
#include "qv_test_paths.h"
#include "tests/support/esis_check.h"

using namespace builder_test;

namespace {

namespace fs = std::filesystem;

std::string source(const std::string& name) { return std::string(QV_SOURCE_DIR) + "/tests/" + name; }

void write_file(const fs::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

class RoundtripCheck : public BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    dir_ = fs::temp_directory_path() / ("qv_rtcheck_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    BuilderTest::TearDown();
  }
  // Runs the tool on IN; answers its exit status and the output in `out`.
  int run(const std::string& in, std::string& out, const std::string& config = "") {
    fs::path outPath = dir_ / "out";
    fs::remove(outPath);
    std::string command = bin_dir() + "/roundtrip " + (config.empty() ? "" : "-c " + quoted(config) + " ") +
                          quoted(in) + " " + quoted(outPath) + " 2>" + quoted(dir_ / "err");
    int status = shell(command);
    out = read_file(outPath);
    return status;
  }
  // The whole tree of a page imported as the product imports HTML.
  std::string tree(const std::string& text) {
    StandaloneTarget target;
    HtmlLoader loader(&batch_loader_application());
    if (!parse_stream(loader, target, text)) return "FAILED: " + all_alerts();
    return dump(target);
  }
  struct Golden {
    const char* input;
    const char* config;  // in the input's folder, or empty
    const char* expected;
  };
  void expectGoldens(const std::string& folder, std::initializer_list<Golden> cases) {
    for (const Golden& g : cases) {
      std::string out;
      ASSERT_EQ(run(folder + g.input, out, *g.config ? folder + g.config : ""), 0) << g.input << " " << g.config;
      EXPECT_EQ(out, read_file(folder + g.expected)) << g.input << " " << g.config;
    }
  }
  fs::path dir_;
};

TEST_F(RoundtripCheck, LoaderEdgeCasesWrittenWithDefaultsAndWithoutBreaks) {
  expectGoldens(source("roundtrip/edges/"),
                {
                     {"plain_text.html", "", "plain_text.expected"},
                     {"plain_text.html", "breaks_off.rc", "plain_text.breaks_off.expected"},
                     {"stray_cell.html", "", "stray_cell.expected"},
                     {"stray_cell.html", "breaks_off.rc", "stray_cell.breaks_off.expected"},
                     {"server_script.html", "", "server_script.expected"},
                     {"server_script.html", "breaks_off.rc", "server_script.breaks_off.expected"},
                     {"protected_region.html", "protected_region.rc", "protected_region.expected"},
                     {"protected_region.html", "protected_region.breaks_off.rc", "protected_region.breaks_off.expected"},
                     {"lt_nbsp.html", "", "lt_nbsp.expected"},
                     {"lt_nbsp.html", "breaks_off.rc", "lt_nbsp.breaks_off.expected"},
                     {"table_bodies.html", "", "table_bodies.expected"},
                     {"table_bodies.html", "breaks_off.rc", "table_bodies.breaks_off.expected"},
                });
}

// A TBODY after rows whose TBODY start tag was left out (HTML lets a table
// hold several bodies) stays in the same table: the rows before it become
// the first body, written with its tags, and the page as written is valid.
TEST_F(RoundtripCheck, ASecondBodyStaysInTheSameTable) {
  const std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n";
  const struct {
    const char* what;
    const char* table;
    const char* written;
  } cases[] = {
      {"end tags given", "<TABLE><TR><TD>a</TD></TR><TBODY><TR><TD>b</TD></TR></TBODY></TABLE>",
       "<TABLE><TBODY><TR><TD>a</TD></TR></TBODY><TBODY><TR><TD>b</TD></TR></TBODY></TABLE>"},
      {"end tags left out", "<TABLE BORDER=1><TR><TD>a<TR><TD>b<TBODY><TR><TD>c</TABLE>",
       "<TABLE BORDER=\"1\"><TBODY><TR><TD>a</TD></TR><TR><TD>b</TD></TR></TBODY><TBODY><TR><TD>c</TD></TR></TBODY>"
       "</TABLE>"},
      {"after a caption", "<TABLE><CAPTION>c</CAPTION><TR><TD>a</TD></TR><TBODY><TR><TD>b</TD></TR></TABLE>",
       "<TABLE><CAPTION>c</CAPTION><TBODY><TR><TD>a</TD></TR></TBODY><TBODY><TR><TD>b</TD></TR></TBODY></TABLE>"},
  };
  std::string breaksOff = (dir_ / "breaks_off.rc").string();
  write_file(breaksOff, "export_add_line_breaks = no\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path in = dir_ / "in.htm";
    write_file(in, head + c.table + "\n</BODY></HTML>\n");
    std::string out;
    ASSERT_EQ(run(in, out, breaksOff), 0);
    EXPECT_NE(out.find(c.written), std::string::npos) << out;
    fs::path exported = dir_ / "out.htm";
    write_file(exported, out);
    EXPECT_EQ(esis_check::problems(exported), "") << out;
    // Read again, the page keeps its one table.
    std::string again = tree(out);
    EXPECT_EQ(again.find("<TABLE"), again.rfind("<TABLE")) << again;
  }
}

// Server-script blocks and protected regions come out as they went in; only
// their line ends follow the export mode.
TEST_F(RoundtripCheck, ScriptsAndProtectedRegionsKeptByteForByte) {
  const std::string edges = source("roundtrip/edges/");
  const std::string script = "<% if a < b and c > d then Response.Write(\"<b>x</b>\") %>";
  const std::string block = "<%\n  dim x  \n  x = \"&amp;\"\n%>";
  const std::string region =
      "<!-- BEGIN LOCKED --><table><tr><td>raw & <b>unclosed\n   <i>spacing   kept</td></tr>\n<!-- END LOCKED -->";
  auto with = [](std::string text, const char* eol) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string(eol) : std::string(1, c);
    return out;
  };
  struct Case {
    const char* input;
    const char* config;
    const char* eol;
    std::vector<std::string> kept;
  } cases[] = {
      {"server_script.html", "", "\n", {script, block}},
      {"server_script.html", "msdos.rc", "\r\n", {script, block}},
      {"protected_region.html", "protected_region.rc", "\n", {region}},
      {"protected_region.html", "protected_region.breaks_off.rc", "\n", {region}},
  };
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(run(edges + c.input, out, *c.config ? edges + c.config : ""), 0) << c.input;
    for (const std::string& kept : c.kept)
      EXPECT_NE(out.find(with(kept, c.eol)), std::string::npos) << c.input << " " << c.config << "\n" << out;
  }
}

// A document type other than HTML goes through the plain builder with rules
// found through the configured map.
class SgmlRoundtrip : public RoundtripCheck {
 protected:
  void SetUp() override {
    RoundtripCheck::SetUp();
    std::string sgml = source("roundtrip/sgml/");
    ASSERT_EQ(shell(bin_dir() + "/buildrules -o " + quoted(dir_ / "memo.qvr") + " -d " +
                    quoted(bin_dir() + "/qvapp4.dcl") + " --public \"-//Quorvel Test//DTD Memo//EN\" --system " +
                    quoted(sgml + "memo.dtd") + " memo"),
              0);
    write_file(dir_ / "extid.map", "\"^-//Quorvel Test//DTD Memo//EN$\" ~ memo.qvr\n");
    std::string common = "extid_map = " + (dir_ / "extid.map").string() + "\nrules_path = " + dir_.string() + "\n";
    write_file(dir_ / "memo.rc", common);
    write_file(dir_ / "memo.breaks_off.rc", common + "export_add_line_breaks = no\n");
  }
  // The tool with the memo rules; CONFIG names the extra settings.
  int runMemo(const std::string& in, std::string& out, const std::string& config) {
    return run(in, out, (dir_ / (config.empty() ? "memo.rc" : config)).string());
  }
};

TEST_F(SgmlRoundtrip, MemoWrittenWithDefaultsAndWithoutBreaksAndReadBackTheSame) {
  const std::string sgml = source("roundtrip/sgml/");
  struct Case {
    const char* config;
    const char* expected;
  } cases[] = {{"", "memo.expected"}, {"memo.breaks_off.rc", "memo.breaks_off.expected"}};
  for (const Case& c : cases) {
    std::string out;
    ASSERT_EQ(runMemo(sgml + "memo.sgml", out, c.config), 0) << read_file(dir_ / "err");
    EXPECT_EQ(out, read_file(sgml + c.expected)) << c.expected;
    // The export read back writes the same text again.
    write_file(dir_ / "again.sgml", out);
    std::string again;
    ASSERT_EQ(runMemo((dir_ / "again.sgml").string(), again, c.config), 0) << read_file(dir_ / "err");
    EXPECT_EQ(again, out) << c.expected;
  }
}

// Record ends around comments, processing instructions and elements mean
// the same after an export through the plain builder: the reference
// parser reads the same ESIS from the export as from the document.
TEST_F(SgmlRoundtrip, RecordEndsKeepTheirMeaning) {
  if (shell("command -v onsgmls >/dev/null 2>&1") != 0) GTEST_SKIP() << "onsgmls (opensp) not installed";
  write_file(dir_ / "memo.cat",
             "PUBLIC \"-//Quorvel Test//DTD Memo//EN\" \"" + source("roundtrip/sgml/memo.dtd") + "\"\n");
  auto esisOf = [&](const fs::path& file) {
    shell("onsgmls -c " + quoted(dir_ / "memo.cat") + " " + quoted(bin_dir() + "/qvapp4.dcl") + " " + quoted(file) +
          " >" + quoted(dir_ / "esis") + " 2>&1");
    return read_file(dir_ / "esis");
  };
  fs::path in = dir_ / "ends.sgml";
  write_file(in,
             "<!DOCTYPE memo PUBLIC \"-//Quorvel Test//DTD Memo//EN\">\n<memo>\n<to>All\n<from>x\n<body>\n"
             "<para>a\n<!-- c -->\nb <em>x</em>\n\n<para>\n\nc\n<?pi>\n\nd\n"
             "<para>e <em>y</em>\n<!-- c -->\n\n<para>f\n\n\n</body>\n</memo>\n");
  std::string before = esisOf(in);
  ASSERT_NE(before.find("\nC\n"), std::string::npos) << before;
  for (const char* config : {"", "memo.breaks_off.rc"}) {
    std::string out;
    ASSERT_EQ(runMemo(in.string(), out, config), 0) << read_file(dir_ / "err");
    fs::path exported = dir_ / "exported.sgml";
    write_file(exported, out);
    EXPECT_EQ(esisOf(exported), before) << out;
  }
}

// OUT is replaced only by a complete export, and no temporary file stays.
TEST_F(RoundtripCheck, OutputIsReplacedWholeOrLeftAlone) {
  fs::path folder = dir_ / "target";
  fs::create_directories(folder);
  fs::path target = folder / "page.html";
  write_file(target, "old contents");
  fs::path bad = dir_ / "bad.sgml";
  write_file(bad, "<!DOCTYPE X PUBLIC \"-//Nobody//DTD X//EN\"><X>t</X>");
  auto tool = [&](const fs::path& in) {
    return shell(bin_dir() + "/roundtrip " + quoted(in) + " " + quoted(target) + " 2>/dev/null");
  };
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  };
  EXPECT_NE(tool(bad), 0);
  EXPECT_EQ(read_file(target), "old contents");
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
  EXPECT_EQ(tool(source("roundtrip/edges/stray_cell.html")), 0);
  EXPECT_EQ(read_file(target), read_file(source("roundtrip/edges/stray_cell.expected")));
  EXPECT_EQ(entries(), std::vector<std::string>{"page.html"});
}

std::vector<std::string> html401_pages() {
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(source("fixtures/html401")))
    if (entry.path().extension() == ".html") pages.push_back(entry.path().string());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The pages of tests/fixtures/esis/small_pages.txt ("name|kind|text", the
// text with printf's \\n, \\t and \\\\), the HTML ones with their DOCTYPE and
// TITLE put before.
struct SmallPage {
  std::string name, kind, text;
};

void PrintTo(const SmallPage& page, std::ostream* out) { *out << page.name; }

std::vector<SmallPage> small_pages() {
  std::vector<SmallPage> pages;
  std::istringstream lines(read_file(source("fixtures/esis/small_pages.txt")));
  for (std::string line; std::getline(lines, line);) {
    std::size_t bar = line.find('|');
    std::size_t second = bar == std::string::npos ? bar : line.find('|', bar + 1);
    if (line.empty() || line[0] == '#' || second == std::string::npos) continue;
    SmallPage page{line.substr(0, bar), line.substr(bar + 1, second - bar - 1), ""};
    if (page.kind == "html32")
      page.text = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n<TITLE>t</TITLE>\n";
    else if (page.kind == "html401")
      page.text = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<TITLE>t</TITLE>\n";
    for (std::size_t i = second + 1; i < line.size(); ++i) {
      char c = line[i];
      if (c == '\\' && i + 1 < line.size()) {
        char e = line[++i];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      page.text += c;
    }
    page.text += '\n';
    pages.push_back(page);
  }
  return pages;
}

const char* const kW3cCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";

TEST_F(RoundtripCheck, Html401ExportsValidateUnderTheW3cDtds) {
  if (shell("command -v onsgmls >/dev/null 2>&1") != 0 || !fs::exists(kW3cCatalog))
    GTEST_SKIP() << "onsgmls (opensp) or w3c-sgml-lib not installed";
  std::string breaksOff = (dir_ / "breaks_off.rc").string();
  write_file(breaksOff, "export_add_line_breaks = no\n");
  std::vector<std::string> pages = html401_pages();
  ASSERT_FALSE(pages.empty());
  for (const std::string& page : pages) {
    for (const std::string& config : {std::string(), breaksOff}) {
      std::string out;
      ASSERT_EQ(run(page, out, config), 0) << page;
      fs::path exported = dir_ / "exported.html";
      write_file(exported, out);
      fs::path report = dir_ / "onsgmls.txt";
      int status = shell("onsgmls -c " + quoted(kW3cCatalog) + " -s " + quoted(exported) + " >" + quoted(report) +
                         " 2>&1");
      EXPECT_TRUE(status == 0 && fs::file_size(report) == 0)
          << page << (config.empty() ? "" : " (breaks off)") << "\n" << read_file(report) << out;
    }
  }
}

TEST_F(RoundtripCheck, Html401ExportsImportToTheSameTree) {
  for (const std::string& page : html401_pages()) {
    std::string out;
    ASSERT_EQ(run(page, out), 0) << page;
    std::string first = tree(read_file(page));
    ASSERT_EQ(first.rfind("FAILED", 0), std::string::npos) << page << first;
    EXPECT_EQ(tree(out), first) << page;
  }
}

// An end tag that passes the maximum stays on the line of the element's
// last text: a line end and indentation before it would be data of the
// element, read back as a blank at its end.
TEST_F(RoundtripCheck, EndTagPastTheMaximumAddsNoBlank) {
  const std::string words = "Some words that go on to the very end of the line of text, so that its";
  for (const std::string& body :
       {"<P>" + words + "</P>", "<UL><LI>" + words + "</LI></UL>"}) {
    std::string page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n" + body + "\n</BODY></HTML>\n";
    fs::path in = dir_ / "in.html";
    write_file(in, page);
    std::string out;
    ASSERT_EQ(run(in.string(), out), 0) << body;
    EXPECT_EQ(tree(out), tree(page)) << out;
  }
}

// Text as a reader sees it: UTF-8 decoded, tags dropped, references
// resolved (named ones through the product's entity sets), white space
// runs as one blank.
class TextReader {
 public:
  TextReader() {
    for (const char* set : {"qvapp4-lat1.ent", "qvapp4-symbol.ent", "qvapp4-special.ent"}) {
      std::string text = read_file(bin_dir() + "/" + set);
      for (std::size_t at = text.find("<!ENTITY"); at != std::string::npos;
           at = text.find("<!ENTITY", at + 1))
        addDeclaration(text.substr(at + 8, text.find('>', at) - at - 8));
    }
  }
  std::size_t entityCount() const { return entities_.size(); }

  // One declaration of the form: name CDATA "&#NNN;" -- comment --
  void addDeclaration(const std::string& declaration) {
    std::istringstream words(declaration);
    std::string name, type, literal;
    words >> name >> type >> literal;
    if (type != "CDATA" || literal.rfind("\"&#", 0) != 0) return;
    entities_[name] = static_cast<char32_t>(std::stoul(literal.substr(3)));
  }

  // Answers false when the bytes are not UTF-8.
  bool read(const std::string& bytes, std::u32string& text) const {
    std::u32string decoded;
    if (!decode(bytes, decoded)) return false;
    text.clear();
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      char32_t c = decoded[i];
      if (c == U'<') {
        i = decoded.find(U'>', i);
        if (i == std::u32string::npos) break;
        c = U' ';
      } else if (c == U'&') {
        c = reference(decoded, i);
      }
      bool blank = c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
      if (blank && (text.empty() || text.back() == U' ')) continue;
      text += blank ? U' ' : c;
    }
    if (!text.empty() && text.back() == U' ') text.pop_back();
    return true;
  }

 private:
  static bool decode(const std::string& bytes, std::u32string& out) {
    for (std::size_t i = 0; i < bytes.size();) {
      unsigned char b = static_cast<unsigned char>(bytes[i]);
      int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
      if (more < 0 || i + static_cast<std::size_t>(more) >= bytes.size()) return false;
      char32_t c = more == 0 ? b : b & (0x3F >> more);
      for (int k = 1; k <= more; ++k) {
        unsigned char next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
      }
      out += c;
      i += static_cast<std::size_t>(more) + 1;
    }
    return true;
  }
  // The character of the reference at `at` (moved to its last character);
  // a "&" that starts no known reference stays itself.
  char32_t reference(const std::u32string& text, std::size_t& at) const {
    std::size_t end = text.find(U';', at);
    if (end == std::u32string::npos || end - at > 12) return U'&';
    std::string name;
    for (std::size_t k = at + 1; k < end; ++k) name += static_cast<char>(text[k]);
    char32_t c = 0;
    if (name.size() > 2 && name[0] == '#' && (name[1] == 'x' || name[1] == 'X'))
      c = static_cast<char32_t>(std::stoul(name.substr(2), nullptr, 16));
    else if (name.size() > 1 && name[0] == '#')
      c = static_cast<char32_t>(std::stoul(name.substr(1)));
    else if (auto found = entities_.find(name); found != entities_.end())
      c = found->second;
    if (c == 0) return U'&';
    at = end;
    return c;
  }
  std::map<std::string, char32_t> entities_;
};

TEST_F(RoundtripCheck, Utf8PageKeepsEveryCharacterAsText) {
  // e acute, c cedilla, a grave, E acute, u diaeresis, n tilde; the euro sign
  // and curly quotes (code page 1252 128-159); infinity, omega, a CJK
  // character and one beyond the basic plane (none in code page 1252).
  const std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
      "<title>Caf\xC3\xA9 \xE2\x80\x9C" "cr\xC3\xA8me\xE2\x80\x9D</title></head>\n"
      "<body><p>Fran\xC3\xA7" "ais \xC3\xA0 l'\xC3\x89t\xC3\xA9, \xC3\xBC" "ber, se\xC3\xB1or, 5 \xE2\x82\xAC.\n"
      "<p>\xE2\x88\x9E \xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 &amp; &lt;tag&gt; &eacute;&#233;</p></body></html>\n";
  fs::path in = dir_ / "utf8.html";
  write_file(in, page);
  std::string out;
  ASSERT_EQ(run(in.string(), out), 0) << read_file(dir_ / "err");
  TextReader reader;
  ASSERT_GT(reader.entityCount(), 200u);
  std::u32string before;
  std::u32string after;
  ASSERT_TRUE(reader.read(page, before));
  ASSERT_TRUE(reader.read(out, after)) << "the export is not UTF-8:\n" << out;
  EXPECT_EQ(after, before) << out;
  EXPECT_NE(before.find(U"\U0001F600"), std::u32string::npos);
}

// UTF-8 text in UTF-16 or UTF-32, in either byte order, behind its mark.
std::string wide_form(const std::string& utf8, int unitSize, bool bigEndian) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t c = more == 0 ? b : b & (0x3F >> more);
    for (int k = 1; k <= more; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
    text += c;
    i += static_cast<std::size_t>(more) + 1;
  }
  std::vector<std::uint32_t> units{0xFEFF};
  for (char32_t c : text) {
    if (unitSize == 2 && c > 0xFFFF) {
      units.push_back(0xD800 + ((c - 0x10000) >> 10));
      units.push_back(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      units.push_back(c);
    }
  }
  std::string out;
  for (std::uint32_t u : units)
    for (int k = 0; k < unitSize; ++k) {
      int shift = 8 * (bigEndian ? unitSize - 1 - k : k);
      out.push_back(static_cast<char>((u >> shift) & 0xFF));
    }
  return out;
}

// Pages behind a byte-order mark are read as the text the mark says
// (characters code page 1252 lacks kept as references) and written back
// valid with the same text; a page in a character set the import cannot
// convert is refused with a message naming it, and nothing is written.
TEST_F(RoundtripCheck, EncodedPagesKeepTheirTextOrAreRefused) {
  const std::string body =
      "<title>Caf\xC3\xA9 \xE2\x80\x9C" "cr\xC3\xA8me\xE2\x80\x9D</title></head>\n"
      "<body><p>Fran\xC3\xA7" "ais \xE2\x88\x9E \xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 &amp; &lt;tag&gt;</p>\n"
      "<pre>  two\n   lines</pre></body></html>\n";
  auto page = [&](const char* charset) {
    return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head>") +
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset + "\">" + body;
  };
  const std::string utf16 = page("utf-16");
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-16 LE", wide_form(utf16, 2, false)},
      {"UTF-16 BE", wide_form(utf16, 2, true)},
      {"UTF-32 LE", wide_form(utf16, 4, false)},
      {"UTF-32 BE", wide_form(utf16, 4, true)},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + page("utf-8")},
  };
  bool validating = shell("command -v onsgmls >/dev/null 2>&1") == 0 && fs::exists(kW3cCatalog);
  TextReader reader;
  std::u32string expected;
  ASSERT_TRUE(reader.read(utf16, expected));
  ASSERT_NE(expected.find(U"\U0001F600"), std::u32string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path in = dir_ / "page.html";
    write_file(in, c.bytes);
    std::string out;
    ASSERT_EQ(run(in.string(), out), 0) << read_file(dir_ / "err");
    std::u32string text;
    ASSERT_TRUE(reader.read(out, text)) << "the export is not UTF-8:\n" << out;
    EXPECT_EQ(text, expected) << out;
    if (!validating) continue;
    fs::path exported = dir_ / "exported.html";
    write_file(exported, out);
    fs::path report = dir_ / "onsgmls.txt";
    shell("SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -c " + quoted(kW3cCatalog) + " -s " + quoted(exported) +
          " >" + quoted(report) + " 2>&1");
    // The reference parser keeps characters in 16 bits: the reference to
    // the character beyond the basic plane is all it may complain of.
    std::istringstream lines(read_file(report));
    for (std::string line; std::getline(lines, line);)
      EXPECT_NE(line.find("character reference to number 128512 because character not in internal"),
                std::string::npos)
          << line << "\n" << out;
  }
  // Shift_JIS: the two hiragana letters a and i.
  fs::path in = dir_ / "shift_jis.html";
  write_file(in, page("Shift_JIS") + "<p>\x82\xA0\x82\xA2</p>");
  std::string out;
  EXPECT_EQ(run(in.string(), out), 1);
  std::string errors = read_file(dir_ / "err");
  EXPECT_NE(errors.find("\"Shift_JIS\""), std::string::npos) << errors;
  EXPECT_NE(errors.find("cannot convert"), std::string::npos) << errors;
  EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// What a reader of a page sees, from the reference parser's ESIS: the
// elements and attributes as they are; the text with each run of white
// space one blank, none at the edges of blocks, and as it stands in PRE.
std::string readerView(const std::string& esis) {
  static const std::set<std::string> kBlocks = {"HTML", "HEAD", "TITLE", "BODY", "P",   "H1",    "H2", "H3",
                                                "PRE",  "UL",   "OL",    "LI",   "DL",  "DT",    "DD", "DIV",
                                                "TABLE", "TR",  "TD",    "TH",   "BLOCKQUOTE"};
  std::string view;
  std::string text;        // since the last tag
  int preformatted = 0;    // open PRE elements
  bool blockEdge = true;   // no text since the last block's tag
  bool lastBlank = false;  // the text so far ends with a blank
  auto flush = [&](bool block) {
    if (block && preformatted == 0 && !text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) view += "-" + text + "\n";
    text.clear();
    if (block) blockEdge = true, lastBlank = false;
  };
  auto add = [&](char c) {
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (preformatted > 0 || !blank) {
      text += c;
      blockEdge = lastBlank = false;
    } else if (!blockEdge && !lastBlank) {
      text += ' ';
      lastBlank = true;
    }
  };
  std::istringstream lines(esis);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    if (line[0] != '-') {
      std::string name = line.substr(1);
      bool tag = line[0] == '(' || line[0] == ')';
      flush(tag && kBlocks.count(name) > 0);
      if (tag && name == "PRE") preformatted += line[0] == '(' ? 1 : -1;
      view += line + "\n";
      continue;
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        add(line[i]);
        continue;
      }
      char e = line[++i];
      if (e == 'n') {
        add('\n');
      } else if (e >= '0' && e <= '7' && i + 2 < line.size()) {
        add(static_cast<char>(std::stoi(line.substr(i, 3), nullptr, 8)));
        i += 2;
      } else {  // "\\" and the SDATA brackets stay as written
        add('\\');
        add(e);
      }
    }
  }
  flush(true);
  return view;
}

// Pages whose text the earlier import and export changed (record ends
// before an implied end tag, empty comment declarations, line ends added
// to inline content) keep their elements and their text through an
// export with the product's settings and one without line breaks; the
// exports are valid.  One test per page of the table.
class SmallPageRoundtrip : public RoundtripCheck, public ::testing::WithParamInterface<SmallPage> {};

TEST_P(SmallPageRoundtrip, KeepsItsElementsAndText) {
  if (shell("command -v onsgmls >/dev/null 2>&1") != 0 || !fs::exists(kW3cCatalog))
    GTEST_SKIP() << "onsgmls (opensp) or w3c-sgml-lib not installed";
  const SmallPage& page = GetParam();
  auto esisOf = [&](const fs::path& file, std::string& esis) {
    fs::path report = dir_ / "onsgmls.err";
    int status = shell("onsgmls -c " + quoted(kW3cCatalog) + " " + quoted(file) + " >" + quoted(dir_ / "esis") +
                       " 2>" + quoted(report));
    esis = read_file(dir_ / "esis");
    return status == 0 && fs::file_size(report) == 0;
  };
  fs::path in = dir_ / "page.html";
  write_file(in, page.text);
  std::string before;
  ASSERT_TRUE(esisOf(in, before)) << read_file(dir_ / "onsgmls.err");
  std::string breaksOff = (dir_ / "breaks_off.rc").string();
  write_file(breaksOff, "export_add_line_breaks = no\n");
  for (const std::string& config : {std::string(), breaksOff}) {
    std::string out;
    ASSERT_EQ(run(in.string(), out, config), 0);
    fs::path exported = dir_ / "exported.html";
    write_file(exported, out);
    std::string after;
    EXPECT_TRUE(esisOf(exported, after)) << read_file(dir_ / "onsgmls.err") << out;
    EXPECT_EQ(readerView(after), readerView(before)) << (config.empty() ? "" : "breaks off\n") << out;
  }
}

std::vector<SmallPage> small_html_pages() {
  std::vector<SmallPage> pages;
  for (const SmallPage& page : small_pages())
    if (page.kind == "html32" || page.kind == "html401") pages.push_back(page);
  return pages;
}

INSTANTIATE_TEST_SUITE_P(Table, SmallPageRoundtrip, ::testing::ValuesIn(small_html_pages()),
                         [](const ::testing::TestParamInfo<SmallPage>& info) { return info.param.name; });

}  // namespace
