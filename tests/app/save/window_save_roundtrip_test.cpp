// Pages saved through a document window read back as they were: saved,
// opened and saved again, the two saves are the same bytes; the text a
// browser shows is the original's; the saves are valid; nothing is
// alerted.  Export from a window writes what the headless save writes.
#include <sys/wait.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "app/shell/app_state.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "h/command_numbers.h"
#include "save_fixture.h"
#include "sgml/user_extensions.h"
#include "document/tree/doc_location.h"
#include "views/docwindow/doc_view.h"
#include "views/html/html_view.h"
#include "views/docwindow/doc_view.h"
#include "qv_test_paths.h"

namespace save_test {
namespace {

const char* const kW3cCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";
const char* const kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">";

std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

int shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_onsgmls() { return shell("command -v onsgmls >/dev/null 2>&1") == 0 && fs::exists(kW3cCatalog); }

// The reference parser's ESIS of a page under the W3C HTML 4.01 DTDs, and
// whether it found the page valid.
std::string w3c_esis(const fs::path& page, bool* valid = nullptr) {
  fs::path esis = fs::path(page).concat(".esis"), errors = fs::path(page).concat(".onsgmls");
  int status = shell("onsgmls -c " + shell_quoted(kW3cCatalog) + " " + shell_quoted(page.string()) + " >" + shell_quoted(esis.string()) + " 2>" +
                     shell_quoted(errors.string()));
  if (valid) *valid = status == 0 && fs::file_size(errors) == 0;
  return read_file(esis);
}

// The text a browser shows, from the ESIS of a page: each run of blanks
// one blank outside PRE and none at the edges of blocks, PRE exactly as
// it stands, "|" between blocks.  Elements themselves do not count: a
// paragraph the loader puts around text of the body shows the same text.
std::string browser_text(const std::string& esis) {
  static const std::set<std::string> kBlocks = {
      "HTML", "HEAD", "TITLE", "BODY", "P", "H1", "H2", "H3", "H4", "H5", "H6", "PRE", "UL", "OL", "LI", "DL",
      "DT", "DD", "DIV", "TABLE", "TR", "TD", "TH", "BLOCKQUOTE", "BR", "HR", "CENTER", "ADDRESS", "FORM"};
  std::string view;
  int preformatted = 0;
  bool edge = true;  // nothing since the last block boundary
  bool blank = false;  // a blank waits for the next character
  auto boundary = [&] {
    blank = false;
    if (!view.empty() && view.back() != '|') view += '|';
    edge = true;
  };
  auto add = [&](char c) {
    bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (preformatted > 0) {
      view += c;
      edge = false;
      return;
    }
    if (white) {
      blank = !edge;
      return;
    }
    if (blank) view += ' ';
    blank = false;
    view += c;
    edge = false;
  };
  std::istringstream lines(esis);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || (line[0] != '(' && line[0] != ')' && line[0] != '-')) continue;
    if (line[0] != '-') {
      std::string name = line.substr(1);
      if (kBlocks.count(name)) boundary();
      if (name == "PRE") preformatted += line[0] == '(' ? 1 : -1;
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
      } else if (e == '#') {  // \#N; a character by number
        std::size_t end = line.find(';', i);
        for (; i <= end && i < line.size(); ++i) add(line[i]);
        --i;
      } else if (e >= '0' && e <= '7' && i + 2 < line.size()) {
        add(static_cast<char>(std::stoi(line.substr(i, 3), nullptr, 8)));
        i += 2;
      } else {
        add('\\');
        add(e);
      }
    }
  }
  return view;
}

// A page of n lines of PRE (or list items) whose CR LF at the end of the
// first block of the loader's input is split between two blocks.
std::string page_with_split_line_end(const std::string& open, const std::string& line, const std::string& close) {
  std::string text = std::string(kDoctype) + "\r\n<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\r\n" + open + "\r\n";
  const std::size_t cr = DocumentBuilder::kBlockSize - 1;
  while (text.size() + line.size() + 2 <= cr) text += line + "\r\n";
  text += std::string(cr - text.size(), 'x') + "\r\n";
  EXPECT_EQ(text.substr(cr, 2), "\r\n");
  return text + line + "\r\n" + line + "\r\n" + close + "\r\n</BODY></HTML>\r\n";
}

struct Page {
  const char* name;
  std::string text;
  bool originalValid;  // the original validates under the W3C DTDs
  bool savedValid;     // the saves validate under the W3C DTDs and the product's rules
  bool unknownMarkup = false;  // it has an element the rules lack
};

std::string html(const std::string& body) {
  return std::string(kDoctype) + "\n<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>\n" + body + "\n</BODY></HTML>\n";
}

std::vector<Page> pages() {
  return {
      {"crlf_split_in_pre", page_with_split_line_end("<PRE>", "a line of text", "</PRE>"), true, true},
      {"crlf_split_in_list", page_with_split_line_end("<UL>", "<LI>an item", "</UL>"), true, true},
      {"references_at_line_starts_in_pre",
       html("<PRE>$ cmd\n&lt; reply\n&hellip; box &hellip;\n&hellip; two &bull;\n&#8212; three</PRE>"), true, true},
      // Characters code page 1252 lacks stay references, and the page
      // saves without being taken for invalid.
      {"characters_past_code_page_1252",
       html("<PRE>$ cmd\n&lt; reply\n&#9474; box &#9474;\n&#9492;&#9472;&#9496;</PRE>"
            "<P TITLE=\"&#8734;\">x &#8734; y</P>"),
       true, true},
      {"references_at_line_starts_in_text",
       html("<P>the\n&#8220;aCC&#8221; and\n&amp;more\n&eacute;t&eacute;\n&hellip; end</P>"), true, true},
      {"nested_start_tags_in_running_text",
       html("<P>Words that make this line long enough to pass the eighty characters of a line "
            "(<A HREF=\"net.html\"><CODE>net</CODE></A>) and <B><I>nested</I></B> ones, "
            "<A HREF=\"a-rather-long-address-of-a-page/that/goes/on.html\" TITLE=\"a title\">link</A>.</P>"),
       true, true},
      {"text_then_an_inline_element_in_the_body",
       html("how the <TT>deflate()</TT> and <TT>inflate()</TT> functions work\n<P>next</P>"), true, true},
      {"ampersands_in_attribute_values",
       html("<P><A HREF=\"a?x=1&y=2\">one</A> <A HREF=\"b?x=1&amp;z=2&#38;w&copy=3\">two</A> "
            "<IMG SRC=\"i.gif\" ALT=\"a & b\"></P>"),
       false, true},
      // The user's extension is valid under the document's own rules only.
      {"unknown_element", html("<SECTION><P>inside</P></SECTION>\n<P>after</P>"), false, false, true},
      {"blocks_in_content_with_data",
       html("<DIV><P>one</P><P>two</P><UL><LI>x</UL></DIV><TABLE><TR><TD><H2>h</H2><P>cell</P></TD></TR></TABLE>"
            "<UL><LI><P>item</P><P>more</P></LI></UL>"),
       true, true},
  };
}

// While it lives, unknown markup is declared without a question (as in
// batch mode) and in memory only: nothing is written beside the rules.
class QuietExtensions {
 public:
  QuietExtensions() : saved_(user_extension_services()) {
    set_batch_mode(true);
    user_extension_services().displayOptionsPath = [](const CompiledRules&) { return std::string(); };
    user_extension_services().elementDeclared = [](CompiledRules&, int, bool) {};
  }
  ~QuietExtensions() {
    user_extension_services() = saved_;
    set_batch_mode(false);
  }
  QuietExtensions(const QuietExtensions&) = delete;
  QuietExtensions& operator=(const QuietExtensions&) = delete;

 private:
  UserExtensionServices saved_;
};

class WindowSaveRoundtrip : public SaveTest, public ::testing::WithParamInterface<Page> {
 protected:
  // The page opened in a window and saved under `target`; the window is
  // closed afterwards.
  // A page with unknown markup is first opened quietly once, so that its
  // elements are declared (in memory) and the window is asked nothing.
  void saveThroughWindow(const std::string& path, const std::string& target, bool unknownMarkup) {
    if (unknownMarkup) {
      QuietExtensions quiet;
      std::string primer = (fs::path(path).parent_path() / "primer.htm").string();
      fs::copy_file(path, primer, fs::copy_options::overwrite_existing);
      ASSERT_NE(open(primer), nullptr) << alertText();
    }
    DocView* w = open(path);
    ASSERT_NE(w, nullptr) << alertText();
    ASSERT_TRUE(dispatch(w, cmd::kSaveAs, target)) << alertText();
    app_->closeEverything();
  }
};

TEST_P(WindowSaveRoundtrip, SavedTwiceTheSameAndShowsTheSameText) {
  const Page& p = GetParam();
  std::string original = page("original.htm", p.text);
  std::string first = file("first.htm").string(), second = file("second.htm").string();
  saveThroughWindow(original, first, p.unknownMarkup);
  saveThroughWindow(first, second, p.unknownMarkup);
  std::string saved = read_file(first);
  EXPECT_EQ(read_file(second), saved) << "the second save differs";
  EXPECT_EQ(alertText(), "");
  EXPECT_EQ(saved.find('\r'), std::string::npos) << "a line end other than LF";
  if (p.savedValid) {
    EXPECT_EQ(esis_problems(first), "") << saved;
  }
  if (!have_onsgmls()) GTEST_SKIP() << "onsgmls (opensp) or w3c-sgml-lib not installed";
  bool valid = false;
  std::string before = browser_text(w3c_esis(original, &valid));
  EXPECT_EQ(valid, p.originalValid) << "the original page";
  std::string after = browser_text(w3c_esis(first, &valid));
  EXPECT_EQ(valid, p.savedValid) << read_file(fs::path(first).concat(".onsgmls")) << saved;
  EXPECT_EQ(after, before) << saved;
}

INSTANTIATE_TEST_SUITE_P(Pages, WindowSaveRoundtrip, ::testing::ValuesIn(pages()),
                         [](const ::testing::TestParamInfo<Page>& info) { return info.param.name; });

// Export from a window adds no line end that the headless save (the
// roundtrip tool) leaves out: where blocks stand in content with data a
// line end between them would be data.
TEST_F(SaveTest, ExportFromAWindowGivesTheHeadlessSavesText) {
  if (!have_onsgmls()) GTEST_SKIP() << "onsgmls (opensp) or w3c-sgml-lib not installed";
  for (const char* name : {"blocks_in_content_with_data", "nested_start_tags_in_running_text",
                           "references_at_line_starts_in_pre", "text_then_an_inline_element_in_the_body"}) {
    SCOPED_TRACE(name);
    std::string text;
    for (const Page& p : pages())
      if (std::string(p.name) == name) text = p.text;
    std::string original = page("original.htm", text);
    std::string saved = file("saved.htm").string(), exported = file("exported.htm").string();
    DocView* w = open(original);
    ASSERT_NE(w, nullptr) << alertText();
    ASSERT_TRUE(dispatch(w, cmd::kSaveAs, saved)) << alertText();
    // Exporting an unvalidated page asks first (answered: export).
    ASSERT_TRUE(dispatch(w, cmd::kExport, exported)) << alertText();
    app_->closeEverything();
    fs::path headless = file("headless.htm");
    std::string bin = std::string(QV_BINARY_DIR) + "/bin";
    ASSERT_EQ(shell(shell_quoted(bin + "/roundtrip") + " " + shell_quoted(original) + " " + shell_quoted(headless.string())), 0);
    std::string expected = w3c_esis(headless);
    ASSERT_NE(expected, "");
    EXPECT_EQ(w3c_esis(exported), expected) << read_file(exported) << "\n" << read_file(headless);
    EXPECT_EQ(w3c_esis(saved), expected) << read_file(saved) << "\n" << read_file(headless);
    EXPECT_EQ(alertText().find("error:"), std::string::npos) << alertText();
    clearAlerts();
  }
}

// An image in preformatted text, which HTML 4.01 excludes from PRE, stays
// where a browser shows it: the lines after it keep their blanks and line
// ends.  The page breaks the rule, so the save asks first (answered: save).
TEST_F(SaveTest, ImageInPreformattedTextKeepsTheLinesAfterIt) {
  const std::string pre = "<PRE>a\n  <IMG SRC=\"i.gif\" ALT=\"i\"> b   c\n  d</PRE>";
  std::string original = page("original.htm", html(pre + "<P>after</P>"));
  std::string saved = file("saved.htm").string();
  DocView* w = open(original);
  ASSERT_NE(w, nullptr) << alertText();
  answer({0});
  ASSERT_TRUE(dispatch(w, cmd::kSaveAs, saved)) << alertText();
  app_->closeEverything();
  EXPECT_NE(alertText().find("The document contains invalid markup."), std::string::npos) << alertText();
  EXPECT_NE(read_file(saved).find(pre), std::string::npos) << read_file(saved);
  if (!have_onsgmls()) GTEST_SKIP() << "onsgmls (opensp) or w3c-sgml-lib not installed";
  EXPECT_EQ(browser_text(w3c_esis(saved)), browser_text(w3c_esis(original))) << read_file(saved);
}

// Text with quotation marks and accented letters, as typed into the
// sample page, saves: valid under the product's rules (the references the
// writer writes all resolve), LF line ends, lines within the maximum
// (what passes it is one word).
TEST_F(SaveTest, QuotesAndAccentsSaveValidWithLinesWithinTheMaximum) {
  std::string path = file("welcome.htm").string();
  fs::copy_file(std::string(QV_BINARY_DIR) + "/samples/welcome.htm", path);
  DocView* w = open(path);
  ASSERT_NE(w, nullptr) << alertText();
  DocNode* paragraph = w->document()->root();
  int p = static_cast<HtmlView*>(w)->elementIdByName("P");
  while (paragraph && paragraph->elementId() != p) paragraph = paragraph->nextInTree();
  ASSERT_NE(paragraph, nullptr);
  const std::string typed = " say \"hi\" caf\xe9 caf\xe9";
  DocLocation end(paragraph, paragraph->length(), paragraph->length());
  end.insertText(typed.data(), static_cast<uint32_t>(typed.size()));
  w->setChangeCount(1);
  ASSERT_TRUE(dispatch(w, cmd::kSave, path)) << alertText();
  EXPECT_EQ(alertText(), "");
  EXPECT_EQ(w->changeCount(), 0);
  std::string saved = read_file(path);
  EXPECT_EQ(esis_problems(path), "") << saved;
  EXPECT_EQ(saved.find('\r'), std::string::npos) << "line ends are LF";
  bool named = saved.find("say &quot;hi&quot; caf&eacute; caf&eacute;") != std::string::npos;
  bool numbered = saved.find("say &#34;hi&#34; caf&#233; caf&#233;") != std::string::npos;
  EXPECT_TRUE(named || numbered) << saved;
  std::istringstream lines(saved);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    std::size_t lastBlank = line.rfind(' ');
    std::size_t text = line.find_first_not_of(' ');
    bool oneWord = text == std::string::npos || lastBlank < text || lastBlank <= 80;
    EXPECT_TRUE(line.size() <= 80 || oneWord) << line;
  }
  EXPECT_GT(count, 10) << saved;
}

}  // namespace
}  // namespace save_test
