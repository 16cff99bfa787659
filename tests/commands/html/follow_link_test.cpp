// follow-link-edit and follow-link-view through the HTML dispatcher, with
// the outside-program services recording what would start, scripted
// chooser and question answers, and the requests sent on recorded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "commands/core/application_hooks.h"
#include "commands/html/follow_link.h"
#include "commands/html/outside_program_services.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "commands/html/html_request_rewriting.h"
#include "tests/commands/html/html_window_fixture.h"
#include "views/html/html_view.h"

namespace {

namespace fs = std::filesystem;
using htmltest::HtmlWindowTest;

// Link and applet requests go to an HTML window, and the tests record where they would lead
// without starting a program. SetUp replaces the outside services with lambdas that log to this
// list and take their answers from the variables below; requests the window sends on are collected
// by the base fixture in subRequests. happened() merges both records into one string that a test
// compares. The last two tests call the extension, key and address helpers directly and need no
// window.
std::vector<std::string> happenings;
// An empty optional plays a user who cancels the chooser.
std::optional<std::string> g_chooserAnswer;
bool g_questionAnswer = false;
// Together with the path below this describes the one document that findDocumentByPath reports as
// open.
RulesCheckedView* g_openPage = nullptr;
std::string g_openPath;

class FollowLinkTest : public HtmlWindowTest {
 protected:
  void SetUp() override {
    HtmlWindowTest::SetUp();
    happenings.clear();
    // The services are copied before they are changed, because s below refers to the live object
    // and not to a copy.
    saved_ = outside_program_services();
    savedFind_ = application_hooks().findDocumentByPath;
    OutsideProgramServices& s = outside_program_services();
    s.startProgramOnFile = [](const std::string& program, const std::string& file) {
      happenings.push_back("start [" + program + "] [" + file + "]");
      return true;
    };
    s.chooseExecutable = [](const std::string& title, const std::string& key) {
      happenings.push_back("choose " + title + (key.empty() ? "" : " for " + key));
      // The replacement chooser writes the setting itself, so what the test checks is the key that
      // the command hands over. An empty key means that the choice is not kept.
      if (g_chooserAnswer && !key.empty()) setrc(key.c_str(), g_chooserAnswer->c_str());
      return g_chooserAnswer;
    };
    s.showInBrowser = [](const std::string& address) { happenings.push_back("browser [" + address + "]"); };
    // Only lower-case names are known here, so PIC.GIF counts as an image only if the caller has
    // lowered the extension first.
    s.isImageExtension = [](const std::string& extension) { return extension == "gif" || extension == "png"; };
    s.isMultiImage = [](const std::string&) { return false; };
    s.askYesNo = [](const char* const* lines) {
      std::string text = "ask";
      for (int i = 0; lines[i]; ++i) text += std::string(" ") + lines[i];
      happenings.push_back(text);
      return g_questionAnswer;
    };
    application_hooks().findDocumentByPath = [](const char* path) -> RulesCheckedView* {
      // The left side is a plain pointer, but the comparison with a std::string goes by content.
      return path == g_openPath ? g_openPage : nullptr;
    };
    dir_ = fs::temp_directory_path() / ("follow-link-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    for (const char* name : {"page.htm", "other.htm", "open.htm", "PIC.GIF", "notes.txt", "odd.a=b", "Odd"})
      std::ofstream(dir_ / name) << "x";
  }
  void TearDown() override {
    outside_program_services() = saved_;
    application_hooks().findDocumentByPath = savedFind_;
    g_openPage = nullptr;
    fs::remove_all(dir_);
    HtmlWindowTest::TearDown();
  }

  // The page with one link to follow, the caret inside it.
  bool openWithLink(const std::string& href) {
    const std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD><TITLE>t</TITLE></HEAD>"
        "<BODY><P><A HREF=\"" + href + "\">follow</A></P><P>text <A NAME=\"sec\">there</A></P></BODY></HTML>";
    if (!open(page)) return false;
    // The page was opened from text, so it is given a file name in the test folder here. That lets
    // "other.htm" lead to DIR/other.htm and "page.htm#sec" be recognised as this same page.
    window->setFileName((dir_ / "page.htm").c_str());
    return caretBefore("follow");
  }
  // The happenings, the folder written as DIR.
  std::string happened() {
    std::string out;
    for (std::string e : happenings) {
      // Replaces every occurrence of the folder. The search starts over each time and still ends,
      // because "DIR" does not contain the path.
      for (size_t at; (at = e.find(dir_.string())) != std::string::npos;) e.replace(at, dir_.string().size(), "DIR");
      out += (out.empty() ? "" : "; ") + e;
    }
    // Requests sent on are listed after all service calls, so the string does not tell which of
    // the two kinds came first.
    for (std::string r : subRequests) {
      for (size_t at; (at = r.find(dir_.string())) != std::string::npos;) r.replace(at, dir_.string().size(), "DIR");
      out += (out.empty() ? "sent " : "; sent ") + r;
    }
    return out;
  }

  fs::path dir_;

 private:
  OutsideProgramServices saved_;
  RulesCheckedView* (*savedFind_)(const char*) = nullptr;
};

TEST_F(FollowLinkTest, EachKindOfLinkGoesWhereItBelongs) {
  // Some rows turn on where the extension ends. In "../follow-link-x.d/Odd" the last dot belongs
  // to a folder, and what follows it contains a slash, so the general "Choose Editor" is asked
  // without a key. For "odd.a=b" the extension appears in the title, but no key is passed. The
  // links "-x" expect nothing at all, although the chooser and the question would both have
  // answered.
  struct Case {
    const char* what;
    int16_t command;
    const char* href;
    // What the chooser gives back. Without a value the choice is cancelled and no program starts,
    // as in the row with the slash.
    std::optional<std::string> chosen;
    bool agree;
    const char* happened;
  } cases[] = {
      {"an open page with an anchor", cmd::kFollowLinkEdit, "open.htm#part", std::nullopt, false, "sent next-file"},
      {"a page not open", cmd::kFollowLinkEdit, "other.htm#part", std::nullopt, false, "sent import DIR/other.htm"},
      {"a GIF in upper case", cmd::kFollowLinkEdit, "PIC.GIF", std::nullopt, false,
       "start [gifedit] [DIR/PIC.GIF]"},
      {"a GIF to view: the image viewer", cmd::kFollowLinkView, "PIC.GIF", std::nullopt, false,
       "start [imgview] [DIR/PIC.GIF]"},
      {"a page to view in the browser", cmd::kFollowLinkView, "other.htm", std::nullopt, false,
       "browser [file://DIR/other.htm]"},
      {"an outside address, agreed", cmd::kFollowLinkView, "http://example.com/a b", std::nullopt, true,
       "ask This is a link to an external object. Your default browser will be used to view it.; "
       "browser [http://example.com/a b]"},
      {"an outside address, declined", cmd::kFollowLinkView, "http://example.com/", std::nullopt, false,
       "ask This is a link to an external object. Your default browser will be used to view it."},
      {"an extension with a slash", cmd::kFollowLinkEdit, "../follow-link-x.d/Odd", std::nullopt, false,
       "choose Choose Editor"},
      {"no extension at all, to view", cmd::kFollowLinkView, "Odd", std::string("vw"), false,
       "choose Choose Viewer; start [vw] [DIR/Odd]"},
      {"an extension without program", cmd::kFollowLinkEdit, "notes.txt", std::string("txted"), false,
       "choose Choose TXT Editor for editor_txt; start [txted] [DIR/notes.txt]"},
      {"an extension that names no key", cmd::kFollowLinkEdit, "odd.a=b", std::string("abed"), false,
       "choose Choose A=B Editor; start [abed] [DIR/odd.a=b]"},
      {"a link taken for an option, to view", cmd::kFollowLinkView, "-x", std::string("vw"), true, ""},
      {"a link taken for an option, to edit", cmd::kFollowLinkEdit, "-x", std::string("ed"), true, ""},
  };
  // The two GIF rows need different settings: editing takes the program kept for the extension,
  // and viewing takes the default image viewer.
  setrc("editor_gif", "gifedit");
  setrc("document_path", dir_.c_str());
  setrc("default_image_viewer", "imgview");
  for (const Case& c : cases) {
    ASSERT_TRUE(openWithLink(c.href)) << c.what;
    g_openPath = (dir_ / "open.htm").string();
    // The test window itself stands for the open document, so open.htm leads to next-file while
    // other.htm, which is not reported as open, is imported.
    g_openPage = window.get();
    happenings.clear();
    subRequests.clear();
    g_chooserAnswer = c.chosen;
    g_questionAnswer = c.agree;
    // The dispatch succeeds in every row, even where the user declines or cancels, so only the
    // recorded text tells the outcomes apart.
    EXPECT_TRUE(dispatch(c.command)) << c.what;
    EXPECT_EQ(happened(), c.happened) << c.what;
  }
  // The chosen editor is kept for its extension; "a=b" names no key.
  EXPECT_EQ(getrc_string("editor_txt", nullptr), std::optional<std::string>("txted"));
  EXPECT_EQ(getrc_string("editor_a=b", nullptr), std::nullopt);
  // Nothing may be kept under the part before the "=" either, which is where a setting written as
  // "editor_a=b" could end up.
  EXPECT_EQ(getrc_string("editor_a", nullptr), std::nullopt);
}

TEST_F(FollowLinkTest, AnAnchorOfThisPageMovesTheCaretToItsA) {
  for (int16_t command : {cmd::kFollowLinkEdit, cmd::kFollowLinkView}) {
    for (const char* href : {"#sec", "page.htm#sec"}) {
      // Viewing is tried only with the bare anchor, which leaves three combinations: both links
      // for editing and "#sec" for viewing.
      if (command == cmd::kFollowLinkView && href[0] != '#') continue;
      ASSERT_TRUE(openWithLink(href));
      happenings.clear();
      EXPECT_TRUE(dispatch(command)) << href;
      DocNode* at = window->selection().node();
      ASSERT_NE(at, nullptr) << href;
      // The selection has to be in the A element itself, since its own NAME is read here.
      EXPECT_STREQ(html_attribute_text(*window, at, "NAME"), "sec") << href;
      EXPECT_EQ(happened(), "") << href;
    }
  }
  // Without such an anchor nothing happens.
  ASSERT_TRUE(openWithLink("#nowhere"));
  const DocNode* before = window->selection().node();
  EXPECT_TRUE(dispatch(cmd::kFollowLinkView));
  // The request still counts as handled, but the caret stays where it was.
  EXPECT_EQ(window->selection().node(), before);
  EXPECT_EQ(happened(), "");
}

// insert-java-applet without an argument chooses the applet file first.
TEST_F(FollowLinkTest, AChosenAppletBecomesTheInsertionsArgument) {
  ASSERT_TRUE(openWithLink("other.htm"));
  // SetUp does not replace chooseFile, so this test does it. TearDown puts back the whole set of
  // services, this one included.
  outside_program_services().chooseFile = [](const std::string& title) -> std::optional<std::string> {
    happenings.push_back("choose file " + title);
    return g_chooserAnswer;
  };
  // A chosen path is passed on as the argument of the request that is sent again. A cancelled
  // choice sends nothing, yet the dispatch still succeeds.
  for (auto [chosen, sent] : {std::pair<std::optional<std::string>, const char*>{"/apps/Clock.class",
                                                                                "choose file Choose Applet; sent "
                                                                                "insert-java-applet /apps/Clock.class"},
                              {std::nullopt, "choose file Choose Applet"}}) {
    happenings.clear();
    subRequests.clear();
    g_chooserAnswer = chosen;
    EXPECT_TRUE(dispatch(cmd::kInsertJavaApplet));
    EXPECT_EQ(happened(), sent);
  }
}

TEST(FollowLinkNames, ExtensionsAndKeys) {
  struct Case {
    const char* text;
    // Two strengths of test: plain rules out empty text, spaces, slashes and colons, while key
    // also rules out characters such as "=", "#", "$" and ";". So "a=b" is a plain extension but
    // cannot be part of a setting's name.
    bool plain;
    bool key;
  } cases[] = {
      {"htm", true, true},  {".gif", true, true},  {"tar_gz-2", true, true}, {"", false, false},
      {".", false, false},  {"a b", false, false}, {"a/b", false, false},    {"a\\b", false, false},
      {"c:x", false, false}, {"a=b", true, false},  {"x#y", true, false},     {"${HOME}", true, false},
      {"a;b", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_plain_extension(c.text), c.plain) << c.text;
    // is_plain_extension takes the text with or without its dot, but the key check gets it bare.
    // "." becomes empty text here and is refused.
    std::string bare = c.text[0] == '.' ? c.text + 1 : c.text;
    EXPECT_EQ(is_key_extension(bare), c.key) << c.text;
  }
  // Keys are made in lower case, which is how PIC.GIF finds the program stored under editor_gif.
  EXPECT_EQ(HtmlView::editorKeyFor("HTM"), "editor_htm");
  EXPECT_EQ(HtmlView::viewerKeyFor("Gif"), "viewer_gif");
}

// Links are resolved against the page's own path: from /site/page.htm, "../site/page.htm" leads
// back to the same file, and a query is ignored. An http address with the same path is still
// another document.
TEST(FollowLinkNames, SameDocumentUrl) {
  struct Case {
    const char* url;
    bool same;
  } cases[] = {
      {"", true},
      {"page.htm", true},
      {"./page.htm?q=1", true},
      {"../site/page.htm", true},
      {"other.htm", false},
      {"file:///site/page.htm", true},
      {"http://example.com/site/page.htm", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_document_url(c.url, "/site/page.htm"), c.same) << c.url;
  // A null on either side is never the same document, whereas an empty address is.
  EXPECT_FALSE(same_document_url(nullptr, "/site/page.htm"));
  EXPECT_FALSE(same_document_url("page.htm", nullptr));
}

}  // namespace
