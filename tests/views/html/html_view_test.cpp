// The HTML document window on pages read with the product's HTML rules and
// display options: list numbers, page preparation, the protected
// structure, the two views, typing where only blocks are allowed, the
// selection adjustment, form controls, bullets and colours, inline images
// and image maps.  The requests the window issues are recorded.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/views/docwindow/doc_view_test_support.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/element_node.h"
#include "document/model/extension_sets.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/visible_positions.h"
#include "gui/toolkit/color_choice.h"
#include "h/command_numbers.h"
#include "gui/toolkit/popup_menu.h"
#include "gui/toolkit/shell_link.h"
#include "document/build/inline_element_ids.h"
#include "document/rules/rules_check_state.h"
#include "document/command/edit_command.h"
#include "document/rules/rules_checker.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"
#include "styles/image_entry.h"
#include "styles/format_value.h"
#include "styles/replaced_box.h"
#include "styles/style_fonts.h"
#include "styles/style_record.h"
#include "styles/table_body_value.h"
#include "styles/table_row_item_value.h"
#include "styles/table_units.h"
#include "platform/qt/test_support.h"
#include "styles/font_cache.h"
#include "views/docwindow/edit_canvas.h"
#include "views/html/html_view.h"
#include "views/layout/layout_engine.h"
#include "views/layout/replaced_bullet_box.h"

namespace docviewtest {
namespace {

namespace fs = std::filesystem;

// One request as the view issued it. The defaulted equality lets a test compare the whole recorded
// vector with an expected list, so a missing, extra or reordered request fails the comparison.
struct Issued {
  int number;
  std::string argument;
  bool operator==(const Issued&) const = default;
};
// The functions installed as hooks capture nothing, so what they see has to go into these globals.
// SetUp resets them before each test, which keeps one test's records out of the next.
std::vector<Issued> g_issued;
int g_beeps = 0;
std::vector<std::string> g_alerts;
std::vector<int> g_dialogs;
std::vector<std::string> g_questions;
// What the yes/no question and the URL dialog answer. Both start out false, so a test that wants a
// file made or a URL accepted has to set its answer first.
bool g_answer = false;
bool g_urlAnswer = false;

// Stands in for the handling of a request and only notes it down; nothing is carried out here. A
// request without a string argument yields a null pointer, from which std::string cannot be built,
// so it is stored as "" and expected lists write such requests as {92, ""}.
void record_request(CommandContext*, CommandRequest& request) {
  const char* text = request.stringArg();
  g_issued.push_back({request.commandNumber(), text ? text : ""});
}

// Loads a page into a real HtmlView whose requests, beeps, alerts and questions land in the
// globals above. A test calls load() first, then works through view and doc, and reads the globals
// to see what the view asked for.
class HtmlViewTest : public builder_test::BuilderTest {
 protected:
  // The configuration comes up before BuilderTest::SetUp, the hooks before any view exists, and
  // the settings last, so each test starts from the same known values whatever the one before it
  // changed.
  void SetUp() override {
    // The view tests before these end with no configuration: start the
    // one the page imports read.
    setenv("NVDIR", builder_test::bin_dir().c_str(), 1);
    reset_configuration();
    // The argument vector needs a writable char*, so the name is held in a std::string that
    // outlives the call and whose data() can be passed as argv[0].
    std::string program = builder_test::bin_dir() + "/qvapp4";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    // A fatal failure in SetUp returns at once and the test body is not run, so no page is loaded
    // without a configuration.
    ASSERT_EQ(init_configuration("qvapp4", argc, argv), 0);
    setrc("extid_map", (builder_test::bin_dir() + "/extid.map").c_str());
    setrc("rules_path", builder_test::bin_dir().c_str());
    BuilderTest::SetUp();
    colors_ = std::make_unique<ColorMap>();
    g_issued.clear();
    g_beeps = 0;
    g_alerts.clear();
    g_dialogs.clear();
    g_questions.clear();
    g_answer = false;
    g_urlAnswer = false;
    view_shell_hooks().offerRequest = record_request;
    view_shell_hooks().beep = [] { ++g_beeps; };
    // The alert arrives as an array of lines ended by a null pointer. Each line becomes an entry
    // of its own, so an alert of two lines adds two strings to g_alerts.
    view_shell_hooks().showInfoAlert = [](const char* const* lines) {
      for (; *lines; ++lines) g_alerts.emplace_back(*lines);
    };
    html_view_hooks().showFormControlDialog = [](bool, int kind) { g_dialogs.push_back(kind); };
    // Question and confirming label are joined with " | " so that one comparison covers both. The
    // third argument, the other button's label, is not recorded.
    html_view_hooks().ask = [](const char* question, const char* yes, const char*) {
      g_questions.push_back(std::string(question) + " | " + yes);
      return g_answer;
    };
    // Both strings are filled in even when the answer is false, so a cancelled dialog that still
    // produced requests would be noticed by the test.
    html_view_hooks().runUrlDialog = [](std::string* url, std::string* target) {
      *url = "next.html";
      *target = "_top";
      return g_urlAnswer;
    };
    // The product defaults of the settings the tests change.
    for (const char* name : {"show_tags", "show_comments", "show_head_element", "show_urls", "show_background_image"})
      setrc(name, "true");
    // Off, so loading an ordinary page does not depend on its picture files. The inline image test
    // turns it on for itself.
    setrc("show_inline_images", "false");
    setrc("document_path", ".");
    // The process id keeps test programs running side by side out of each other's folder. What an
    // earlier process with the same id left behind is removed before the folder is made anew.
    folder_ = fs::temp_directory_path() / ("qv_html_view_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // The view goes first because it was built on the bare pointer options.get() and must not
  // outlive the options. The hooks are reset only afterwards, so whatever a closing view reports
  // still reaches the recorders.
  void TearDown() override {
    view.reset();
    options.reset();
    colors_.reset();
    // Assigning a default-constructed set drops each hook of the set at once, including ones a
    // single test installed on top of those from SetUp.
    view_shell_hooks() = ViewShellHooks();
    html_view_hooks() = HtmlViewHooks();
    fs::remove_all(folder_);
    BuilderTest::TearDown();
  }

  // Parses the page into a new Document, opens the display options for its rules and builds the
  // view on both. A second call in the same test replaces view, options and doc, so node pointers
  // taken before it must not be used after it.
  void load(const std::string& page, bool tags = true) {
    // The mode is written as a setting before the view is made. A test that wants to change the
    // mode of an open view calls setTagViewMode instead.
    setrc("show_tags", tags ? "true" : "false");
    auto* document = new Document();
    {
      // The block ends the loader and then its target before anything else touches the document,
      // so the view is built on a finished tree.
      DocumentTarget target(*document);
      HtmlLoader loader(&batch_loader_application());
      builder_test::parse_stream(loader, target, page);
    }
    ASSERT_NE(document->rules(), nullptr);
    setrc("styles_path", builder_test::bin_dir().c_str());
    // Answers the cancel question with 1 straight away, so no prompt can hold up an unattended
    // run.
    app_services().ask_want_to_cancel = [](const char* const*, const char*, const char*) { return 1; };
    // If opening the options fails, the second function clears the pending failure and options
    // keeps no new value, which the ASSERT after it turns into a readable test failure.
    catch_frame([&] { options = open_display_options(*document->rules()); }, [] { set_pending_failure(nullptr); });
    ASSERT_NE(options, nullptr);
    // The view receives the document as a bare pointer and the fixture does not delete it. The
    // options stay owned by the fixture, hence get().
    view = std::make_unique<HtmlView>(document, options.get());
    doc = document;
    view->addView(&main);
  }

  // Finds an element by name in document order, counting from zero. The decrement stands last in
  // the && chain, so it runs only for matching elements: for element("LI", 2) the first two LI
  // bring nth from 2 to 0 and the third is returned. Null means the page has fewer.
  DocNode* element(const char* name, int nth = 0) const {
    int wanted = doc->rules()->elementRules().elementIndexByName(name);
    DocNode* root = doc->root();
    for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
      if (n->isElement() && n->elementId() == wanted && nth-- == 0) return n;
    return nullptr;
  }
  // Null means the attribute was not found, since value starts out null; an attribute given as ""
  // is a different answer. The cast is unchecked, so the node passed must be an element.
  const char* attr(DocNode* node, const char* name) const {
    const char* value = nullptr;
    static_cast<ElementNode*>(node)->getAttribute(name, BuilderAttributeRules(doc->rules()->elementRules()), &value);
    return value;
  }
  // Writes the bytes unchanged, as binary mode leaves line ends alone; the file size checked for
  // the image map depends on that. The temporary stream closes at the end of its statement, so the
  // file is complete on return. A name with a folder in it, such as "maps/m.map", needs that
  // folder to exist.
  std::string write(const char* name, const std::string& bytes) {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Makes a picture file of a known size. QImage takes the file format from the name's suffix, and
  // the fill is needed because a new QImage has undefined pixels.
  std::string picture(const char* name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    fs::path path = folder_ / name;
    image.save(QString::fromStdString(path.string()));
    return path.string();
  }

  fs::path folder_;
  std::vector<std::string> log;
  viewtest::HostFrame frame;
  // Built from the addresses of frame and log, so it has to be declared after both: members are
  // initialised in the order of their declaration.
  RecordingView main{&frame, "main", &log};
  std::unique_ptr<ColorMap> colors_;
  std::unique_ptr<DisplayOptions> options;
  // Declared after options, so that even without the reset in TearDown the view would be destroyed
  // before the options it points to.
  std::unique_ptr<HtmlView> view;
  // A plain pointer to the document of the latest load(), for the tests' convenience.
  Document* doc = nullptr;
};

// ---- list numbers ----

TEST_F(HtmlViewTest, OrderedListItemsAreNumberedByTypeAndStart) {
  // 27 items take the lettered list one step past "z", to the first number with two letters.
  std::string letters;
  for (int i = 0; i < 27; ++i) letters += "<LI>x";
  // Most lists hold a single item, as only the effect of TYPE and START on the first number
  // matters there. End tags of LI are left out; the next LI closes the one before it, so the items
  // are siblings.
  load("<OL TYPE=\"I\" START=\"1999\"><LI>a<LI>b</OL>"
       "<OL TYPE=\"a\">" + letters + "</OL>"
       "<OL START=\"0\"><LI>a</OL><OL START=\"-5\"><LI>a</OL><OL TYPE=\"x\" START=\"7\"><LI>a</OL>"
       "<OL TYPE=\"i\" START=\"4\"><LI>a</OL><OL TYPE=\"A\" START=\"28\"><LI>a</OL>"
       "<OL TYPE=\"I\" START=\"99999999999\"><LI>a<LI>b</OL><OL TYPE=\"I\" START=\"5999\"><LI>a</OL>");
  // Texts carry a leading tab and a trailing ". ". Lettering counts in 26s: 26 is "z", 27 is "aa"
  // and 28 is 26 + 2, so "AB" with TYPE "A". START values 0 and -5 both give 1, and the unknown
  // TYPE "x" falls back to decimal 7.
  struct Case {
    int list;
    int item;
    const char* text;
  } cases[] = {
      {0, 0, "\tMCMXCIX. "},    {0, 1, "\tMM. "},   {1, 0, "\ta. "},  {1, 25, "\tz. "}, {1, 26, "\taa. "},
      {2, 0, "\t1. "},          {3, 0, "\t1. "},    {4, 0, "\t7. "},  {5, 0, "\tiv. "}, {6, 0, "\tAB. "},
      // Beyond the 32-bit range START is clamped, the text stays decimal.
      {7, 0, "\t2147483647. "}, {7, 1, "\t2147483648. "},
      {8, 0, "\tMCMXCIX. "},  // 4000 taken off once
  };
  for (const Case& c : cases) {
    DocNode* ol = element("OL", c.list);
    ASSERT_NE(ol, nullptr) << c.list;
    DocNode* li = ol->childAt(0);
    // Items are direct children of their list, so item n lies n sibling steps after the first
    // child.
    for (int i = 0; i < c.item; ++i) li = li->next();
    // The template passed in has no influence on the result: the number comes from the list's
    // attributes and the item's position in it.
    EXPECT_EQ(view->expandAffixTemplate(li, "ignored"), c.text) << c.list << " " << c.item;
  }
}

// ---- page preparation ----

TEST_F(HtmlViewTest, PreparingAnEmptyFileAsksForTheSkeletonAndAParagraph) {
  load("", false);
  DocNode* root = doc->root();
  // Clears whatever the loader built for an empty page. The first child is fetched again on each
  // pass, because deleting a range changes the indexes of what follows; the loop ends when the
  // root is empty.
  while (DocNode* c = root->firstChild()) {
    DocLocation at(root, c->index(), c->index() + 1);
    at.deleteRange();
  }
  // A count other than zero, so that the zero expected below proves prepareDocument resets it and
  // did not just find it so.
  view->setChangeCount(3);
  view->prepareDocument();
  // The order matters: the P needs the BODY that the first request brings. As requests are only
  // recorded here, the page itself stays empty and both show up exactly once. Line ends in the
  // markup are carriage returns.
  std::vector<Issued> expected = {{306, "<HTML><HEAD><TITLE></TITLE></HEAD>\r<BODY></BODY></HTML>\r"}, {207, "P"}};
  EXPECT_EQ(g_issued, expected);
  EXPECT_EQ(view->changeCount(), 0);
  // Preparing a page must not leave the user something to undo, nor a page that counts as changed.
  EXPECT_EQ(view->history().canUndo(), 0);
  EXPECT_TRUE(g_alerts.empty());
}

TEST_F(HtmlViewTest, PreparingPlacesTheCaretAndReportsRepairedTables) {
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>text</P></BODY></HTML>", false);
  // Reports that tables were changed, although this page has none, so the alert is tested apart
  // from the repair itself.
  html_view_hooks().repairDocumentTables = [](HtmlView&) { return true; };
  view->prepareDocument();
  // The page already has its skeleton and a paragraph, so nothing has to be requested.
  EXPECT_TRUE(g_issued.empty());
  EXPECT_EQ(view->selection().node(), element("P"));
  std::vector<std::string> expected = {"One or more tables were changed in the newly",
                                       "opened document because they had overlapping cells."};
  EXPECT_EQ(g_alerts, expected);
}

// ---- the protected structure ----

TEST_F(HtmlViewTest, TheStructureOfThePageIsRefusedWithABeep) {
  // HTML, BODY and TITLE are each tried with a different operation, and each refusal gives one
  // beep, which adds up to the three counted below. The DIV is there as the unprotected
  // counterpart.
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><DIV><P>text</P></DIV></BODY></HTML>");
  DocNode* html = element("HTML");
  DocNode* body = element("BODY");
  DocNode* title = element("TITLE");
  // A node as a whole is addressed through its parent, from its own index to the one after it. The
  // two locations that follow have equal ends and are carets inside their element.
  DocLocation wholeHtml(html->parent(), html->index(), html->index() + 1);
  EXPECT_EQ(view->canDelete(wholeHtml, 32, true), 0);
  DocLocation inBody(body, 0, 0);
  EXPECT_EQ(view->canJoin(inBody, true), 0);
  DocLocation inTitle(title, 0, 0);
  EXPECT_EQ(view->canRemoveTags(inTitle, true), 0);
  EXPECT_EQ(g_beeps, 3);
  // With messages asked for, the refusal is still only a beep and no alert appears.
  EXPECT_TRUE(builder_test::alerts().empty());
  // Asked without messages: refused, silently.
  EXPECT_EQ(view->canRemoveTags(inTitle, false), 0);
  EXPECT_EQ(g_beeps, 3);
  // Other elements are not protected.
  EXPECT_NE(view->canRemoveTags(DocLocation(element("DIV"), 0, 0), false), 0);
}

// ---- the two views ----

TEST_F(HtmlViewTest, TheWysiwygViewHidesCommentsHeadAndUrlsWhateverTheSettings) {
  // The first row has the three settings on and still expects nothing shown, because the WYSIWYG
  // view overrides them. The other rows are in tag view, where each item follows its own setting;
  // the last two rows turn opposite settings off so that a mix-up between them would show.
  struct Case {
    bool tags;
    bool comments, head, urls;  // the settings
    bool commentShown, headShown, urlShown;
  } cases[] = {
      {false, true, true, true, false, false, false}, {true, true, true, true, true, true, true},
      {true, false, true, false, false, true, false}, {true, true, false, true, true, false, true},
  };
  for (const Case& c : cases) {
    setrc("show_comments", c.comments ? "true" : "false");
    setrc("show_head_element", c.head ? "true" : "false");
    setrc("show_urls", c.urls ? "true" : "false");
    // Loaded in tag view for each row; setTagViewMode then does the switch. The first row
    // therefore checks that an already open page hides its parts.
    load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><!-- note --><P><A HREF=\"x.html\">x</A></P></BODY></HTML>", true);
    view->setTagViewMode(c.tags);
    DocNode* comment = nullptr;
    // Comments have no name to look up through element(), so the tree is searched for the id -2
    // that marks them. The page holds one comment.
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->elementId() == -2) comment = n;
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->isVisible(), c.commentShown) << c.tags << c.comments;
    EXPECT_EQ(element("HEAD")->isVisible(), c.headShown) << c.tags << c.head;
    // Compares twice: the affix text with the bracketed URL, then that result with the
    // expectation, so the row also fails when a URL shows that should not.
    EXPECT_EQ(view->expandAffixTemplate(element("A"), "") == "[x.html] ", c.urlShown) << c.tags << c.urls;
    EXPECT_EQ(view->isWysiwyg(), !c.tags);
    EXPECT_EQ(view->showTags(), c.tags);
  }
}

// ---- typing and the link target ----

TEST_F(HtmlViewTest, TypingWhereOnlyBlocksAreAllowedInsertsAParagraphFirst) {
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>text</P></BODY></HTML>");
  // A caret directly in BODY, in front of the P, where text needs a block around it.
  DocLocation inBody(element("BODY"), 0, 0);
  EXPECT_TRUE(view->canTypeCharAt(inBody, 'x'));
  EXPECT_TRUE(view->prepareTyping(inBody, 'x'));
  // Only the paragraph is requested. The typed character itself does not appear among the
  // requests.
  std::vector<Issued> expected = {{207, "P"}};
  EXPECT_EQ(g_issued, expected);
  // The caller owns the node returned, which is not part of the page, so it is held in a
  // unique_ptr.
  std::unique_ptr<ElementNode> block(view->firstInsertableBlock(inBody));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->elementId(), view->pId());
  // At the document root only white space may be typed.
  DocLocation atRoot(doc->root(), 0, 0);
  EXPECT_FALSE(view->canTypeCharAt(atRoot, 'x'));
  EXPECT_TRUE(view->canTypeCharAt(atRoot, ' '));
  // The typing request asks the same: a letter there would stand outside
  // the document element and make the page invalid.
  EXPECT_FALSE(view->canTypeAt(atRoot, 'x'));
  EXPECT_TRUE(view->canTypeAt(atRoot, ' '));
}

TEST_F(HtmlViewTest, AnInteractivelyInsertedLinkAsksForItsUrlAndTarget) {
  // The anchor has only a NAME, so neither HREF nor TARGET is there at the start and a null TARGET
  // later means that nothing was written.
  load("<HTML><BODY><P><A NAME=\"n\">x</A></P></BODY></HTML>");
  DocNode* a = element("A");
  // Naming DocView calls the base class's setSelection without virtual dispatch, so no adjustment
  // added by HtmlView can move the caret away from the node under test.
  view->DocView::setSelection(DocLocation(a, 0, 0));
  // The hook follows commands that changed the page, as an insertion does.
  EditCommand inserted(207, view.get());
  // Set by hand because no real insertion takes place; without it the hook would have no change to
  // follow up.
  inserted.setCausesChange(true);
  // A request without a string argument is one the user started, which is what makes the hook ask
  // for the URL.
  CommandRequest interactive(207);
  view->postCommandHook(&inserted, interactive);
  EXPECT_TRUE(g_issued.empty());  // cancelled: no URL, no TARGET
  EXPECT_EQ(attr(a, "TARGET"), nullptr);
  g_urlAnswer = true;
  view->postCommandHook(&inserted, interactive);
  // The URL goes out first, then the target as a NAME=value pair. Both texts are those the dialog
  // hook filled in.
  std::vector<Issued> expected = {{104, "next.html"}, {25, "TARGET=_top"}};
  EXPECT_EQ(g_issued, expected);
  // A request with its argument asks nothing.
  g_issued.clear();
  CommandRequest scripted(207);
  // g_urlAnswer is still true here, so an empty record means the dialog's strings were not used at
  // all, and not that the dialog was cancelled.
  scripted.setStringArg("A");
  view->postCommandHook(&inserted, scripted);
  EXPECT_TRUE(g_issued.empty());
}

// ---- the selection ----

TEST_F(HtmlViewTest, SelectionsOutsideTheEditableStructureAreMoved) {
  // Both views start from the same page. Its HTML holds HEAD and BODY, and its only paragraph
  // holds the four characters "text".
  const char* page = "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>text</P></BODY></HTML>";
  enum Where { Root, Html, Title, Body, P };
  // One starting place and the place it must end up in. The page is loaded anew for each row,
  // since the view mode differs between rows.
  struct Case {
    bool tags;
    Where where;
    // Real indexes depend on the loaded tree, so -1 stands for a value worked out in the loop.
    int start, end;  // -1: after the HTML element (root) or after BODY (HTML)
    int active;
    Where expectNode;
    bool atEnd;
  } cases[] = {
      // tag view
      {true, Root, -1, -1, 0, Body, true},
      {true, Root, 0, 0, 0, Html, false},  // start of HEAD, checked below
      {true, Html, 0, 0, 0, Html, false},
      {true, Html, -1, -1, 0, Body, true},
      {true, P, 1, 2, 0, P, false},
      // WYSIWYG view
      {false, Title, 0, 0, 0, P, false},
      {false, Root, -1, -1, 0, P, true},
      {false, Body, 0, 1, 0, Body, false},
      {false, P, 2, 2, 0, P, false},
  };
  for (const Case& c : cases) {
    load(page, c.tags);
    DocNode* html = element("HTML");
    DocNode* body = element("BODY");
    DocNode* head = element("HEAD");
    // The return type is spelled out because the branches yield different pointer types and a
    // plain nullptr.
    auto node = [&](Where w) -> DocNode* {
      switch (w) {
        case Root: return doc->root();
        case Html: return html;
        case Title: return element("TITLE");
        case Body: return body;
        case P: return element("P");
      }
      return nullptr;
    };
    DocNode* at = node(c.where);
    // One past HTML in the root, or one past BODY in HTML: the place just behind the element,
    // where nothing may be typed.
    uint32_t after = c.where == Root ? html->index() + 1 : body->index() + 1;
    uint32_t start = c.start < 0 ? after : static_cast<uint32_t>(c.start);
    uint32_t end = c.end < 0 ? after : static_cast<uint32_t>(c.end);
    DocLocation location(at, start, end);
    view->adjustSelection(location);
    DocNode* expectNode = node(c.expectNode);
    // The enum has no value for HEAD. The two tag view rows that start at offset 0 of the root or
    // of HTML are written with Html and corrected here to the HEAD element, into which the caret
    // is moved.
    if (c.tags && (c.where == Root || c.where == Html) && c.start == 0) expectNode = head;
    EXPECT_EQ(location.node(), expectNode) << c.tags << " " << c.where << " " << c.start;
    // Three outcomes. Moved to the end: behind the last character or last child, so offset 4 in
    // the P with "text". Moved elsewhere: offset 0. Left alone: the original start, so a caret at
    // 2 in the P stays at 2.
    if (c.atEnd)
      EXPECT_EQ(location.start(), expectNode->hasText() ? expectNode->length() : expectNode->lastChild()->index() + 1);
    else if (c.where != c.expectNode)
      EXPECT_EQ(location.start(), 0u);
    else
      EXPECT_EQ(location.start(), start);
  }
}

// ---- structure classes and attribute values ----

TEST_F(HtmlViewTest, StructureClassesAndAttributeChoosers) {
  // Nothing in this test changes the page, so one load serves the four parts: structure classes,
  // insert lists, choosers and managed attributes.
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>text</P></BODY></HTML>");
  DocNode* html = element("HTML");
  DocNode* body = element("BODY");
  struct Place {
    DocNode* node;
    uint32_t start, end;
    // 2 is expected for places directly in the root or in HTML outside BODY, 3 for BODY selected
    // as a whole, and 0 for ordinary content.
    int structure;
  } places[] = {
      {doc->root(), 0, 0, 2},
      {html, 0, 0, 2},
      {html, body->index(), body->index() + 1, 3},
      {element("P"), 0, 0, 0},
  };
  for (const Place& p : places)
    EXPECT_EQ(view->htmlStructureClass(DocLocation(p.node, p.start, p.end)), p.structure) << p.start;
  // The element lists at a paragraph leave out the internal elements, at
  // the page structure every element.
  const EditableRules& rules = doc->rules()->elementRules();
  // excludeFromInsertLists takes no location and goes by the current selection, so the caret must
  // be set before each of the two calls.
  view->DocView::setSelection(DocLocation(element("P"), 0, 0));
  RulesCheckState skip(9, &rules);
  view->excludeFromInsertLists(RulesChecker::kInsertList, skip);
  for (const char* name : {"NVTBODY", "COLDEFS", "COLDEF", "ROWS", "NV.DTC"})
    EXPECT_TRUE(skip.contains(view->elementIdByName(name))) << name;
  EXPECT_FALSE(skip.contains(view->elementIdByName("B")));
  view->DocView::setSelection(DocLocation(html, 0, 0));
  RulesCheckState all(9, &rules);
  view->excludeFromInsertLists(RulesChecker::kInsertList, all);
  // As many entries as the rules have elements means that no element is offered there.
  EXPECT_EQ(all.count(), rules.elementCount());
  // Nodes made on the stack, outside any page: the answer depends on the element id alone.
  ElementNode nvtbody(view->elementIdByName("NVTBODY")), p(view->elementIdByName("P"));
  EXPECT_TRUE(view->isInternalElement(&nvtbody));
  EXPECT_FALSE(view->isInternalElement(&p));

  // Choosers are compared by address and are not called here. The two lambdas only provide
  // distinct functions to recognise after they are installed as hooks.
  const ValueChooser none = nullptr;
  const ValueChooser color = choose_color_text;
  const ValueChooser image = [](const char* value, win::HWND) { return value; };
  const ValueChooser file = [](const char*, win::HWND) -> const char* { return nullptr; };
  html_view_hooks().chooseImageUrl = image;
  html_view_hooks().chooseFileUrl = file;
  struct Case {
    const char* element;
    const char* attribute;
    // The answer depends on the element as well as on the attribute: TEXT is a colour on BODY and
    // has no chooser on P, and HREF on A gets the file chooser while NAME gets none.
    ValueChooser chooser;
  } cases[] = {
      {"BODY", "TEXT", color},  {"BODY", "VLINK", color}, {"P", "TEXT", none},
      {"TD", "BGCOLOR", color}, {"FONT", "COLOR", color}, {"TABLE", "BACKGROUND", image},
      {"IMG", "SRC", image},    {"IMG", "LOWSRC", image}, {"IMG", "USEMAP", file},
      {"A", "HREF", file},      {"A", "NAME", none},
  };
  for (const Case& c : cases) {
    ElementNode node(view->elementIdByName(c.element));
    EXPECT_EQ(view->attributeValueChooser(&node, c.attribute), c.chooser) << c.element << " " << c.attribute;
  }
  // The static form takes names, the member below takes a node; both must agree that the spans are
  // managed on TD and not on TR.
  EXPECT_TRUE(HtmlView::isTableManagedAttribute("TD", "ROWSPAN"));
  EXPECT_FALSE(HtmlView::isTableManagedAttribute("TR", "ROWSPAN"));
  ElementNode td(view->elementIdByName("TD")), tr(view->elementIdByName("TR"));
  EXPECT_TRUE(view->isAttributeManagedElsewhere(&td, "COLSPAN"));
  EXPECT_FALSE(view->isAttributeManagedElsewhere(&tr, "COLSPAN"));
  EXPECT_FALSE(view->isAttributeManagedElsewhere(&td, "BGCOLOR"));
}

TEST_F(HtmlViewTest, AnElementsWidthFollowsItsWidthAttribute) {
  load("<HTML><BODY><HR WIDTH=\"50%\"><HR WIDTH=\"120\"><HR><HR WIDTH=\"\"></BODY></HTML>");
  // The view needs a size before widths mean anything. Format values are rebuilt after it, so they
  // are computed for that size.
  viewtest::place_view(main, 400, 300);
  view->rebuildFormatValues();
  for (int i = 0; i < 4; ++i) {
    DocNode* hr = element("HR", i);
    // The base class gives the full available width, and the expected values are derived from it
    // instead of being fixed numbers. Were it 380, the four rules would measure 190, 120, 380 and
    // 380: a percentage, a pixel count, no attribute and an empty one.
    int32_t width = view->DocView::elementIndentWidth(hr);
    // Guards the comparison below: with a width of zero, half and full width would be the same.
    ASSERT_GT(width, 0) << i;
    const int32_t expected[] = {width / 2, 120, width, width};
    EXPECT_EQ(view->elementIndentWidth(hr), expected[i]) << i;
  }
}

TEST_F(HtmlViewTest, TheExtensionSetsAreReadOnce) {
  load("<HTML><BODY><P>text</P></BODY></HTML>");
  ExtensionSets* sets = view->extensionSets();
  ASSERT_NE(sets, nullptr);
  EXPECT_TRUE(sets->loaded());
  // A second call must hand out the same object, so pointers kept by a caller stay good while the
  // view lives.
  EXPECT_EQ(view->extensionSets(), sets);
  EXPECT_EQ(sets->noteElement(view->pId()), nullptr);  // P is no extension
  EXPECT_NE(sets->findSet("NS"), nullptr);
  EXPECT_FALSE(sets->anyUsed());
  // The page uses only standard elements, so no set counts as used even though the sets are
  // loaded.
  EXPECT_EQ(sets->firstUsedSet(ExtensionSets::Kind::Extension), nullptr);
}

// Needs no page or view, as the counter belongs to the class.
TEST(HtmlViewNames, UntitledPagesCountUpWithoutWrapping) {
  HtmlView::setNextUntitledNumber(1);
  EXPECT_EQ(HtmlView::nextUntitledName(), "Document1");
  EXPECT_EQ(HtmlView::nextUntitledName(), "Document2");
  HtmlView::setNextUntitledNumber(100);
  EXPECT_EQ(HtmlView::nextUntitledName(), "Document100");
  // The counter outlives this test, so it is put back to 1 for whoever asks for a name next.
  HtmlView::setNextUntitledNumber(1);
}

// ---- the formatting toolbar ----

TEST_F(HtmlViewTest, TheParagraphStyleTableIsSearchedBothWays) {
  const char* table[][2] = {{"ADDRESS", "Address"},     {"UL", "Bulleted List"}, {"DL", "Definition List"},
                            {"DIR", "Directory List"},  {"PRE", "Preformatted"}, {"H1", "Heading 1"},
                            {"H6", "Heading 6"},        {"MENU", "Menu List"},   {"P", "Paragraph"},
                            {"OL", "Numbered List"}};
  // Each row is looked up from element to label and back, so a duplicate or misspelt entry shows
  // in one direction at least.
  for (auto& row : table) {
    EXPECT_STREQ(paragraph_style_label(row[0]), row[1]);
    EXPECT_STREQ(paragraph_style_element(row[1]), row[0]);
  }
  // No match is a null pointer, both for an element without an entry and for the "(None)" entry of
  // the box, which stands for no element.
  EXPECT_EQ(paragraph_style_label("DIV"), nullptr);
  EXPECT_EQ(paragraph_style_element("(None)"), nullptr);
  EXPECT_TRUE(is_default_font_label("(Browser's Default Font)"));
  EXPECT_FALSE(is_default_font_label("Arial"));

  load("<HTML><BODY><H2>h<FONT FACE=\"Serif\">f</FONT></H2><DIV>d</DIV></BODY></HTML>");
  // The caret is inside FONT, which lies inside H2. The style box therefore takes its text from an
  // ancestor, and the font box from the FACE of the element itself.
  view->DocView::setSelection(DocLocation(element("FONT"), 0, 0));
  view->activate();
  // A reference to the shared state of the boxes, so it shows each later change without being
  // fetched again.
  FormattingCombos& combos = formatting_combos();
  EXPECT_EQ(combos.selectedStyle, "Heading 2");
  EXPECT_EQ(combos.selectedFont, "Serif");
  EXPECT_EQ(combos.styles.back(), "(None)");
  EXPECT_EQ(combos.fonts.front(), "(Browser's Default Font)");
  EXPECT_EQ(combos.fonts.back(), "");
  view->DocView::setSelection(DocLocation(element("DIV"), 0, 0));
  // One call refreshes both boxes. DIV has no entry in the style table and no FACE around it, so
  // each box falls back to its neutral entry.
  view->updateStyleCombos();
  EXPECT_EQ(combos.selectedStyle, "(None)");
  EXPECT_EQ(combos.selectedFont, "(Browser's Default Font)");
  // Leaving the window empties the boxes and disables them, so they do not keep showing values of
  // a page that is no longer active.
  view->deactivate();
  EXPECT_TRUE(combos.styles.empty());
  EXPECT_FALSE(combos.stylesEnabled);
}

// ---- form controls ----

TEST_F(HtmlViewTest, FormControlKindsChooseTheirDialogs) {
  // Types are matched without regard to case, as "CheckBox" and "RADIO" show. A missing TYPE on
  // INPUT means a text box. Kind 12 stands for whatever has no dialog, be it an unknown type or
  // another element, and has no title.
  struct Case {
    const char* element;
    const char* type;
    int kind;
    const char* title;
  } cases[] = {
      {"INPUT", nullptr, 0, "Text Box Properties"}, {"INPUT", "password", 1, "Password Entry Properties"},
      {"INPUT", "CheckBox", 2, "Check Box Properties"}, {"INPUT", "RADIO", 3, "Option Button Properties"},
      {"INPUT", "submit", 4, "Submit Button Properties"}, {"INPUT", "reset", 5, "Reset Button Properties"},
      {"INPUT", "button", 6, "Push Button Properties"}, {"INPUT", "image", 7, "Image Button Properties"},
      {"INPUT", "hidden", 8, "Hidden Input Properties"}, {"INPUT", "file", 9, "File Upload Properties"},
      {"SELECT", nullptr, 10, "List Properties"},       {"TEXTAREA", nullptr, 11, "Text Area Properties"},
      {"INPUT", "range", 12, nullptr},                  {"P", nullptr, 12, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HtmlView::formControlKind(c.element, c.type), c.kind) << c.element << (c.type ? c.type : "");
    const char* title = form_control_dialog_title(c.kind);
    if (c.title) EXPECT_STREQ(title, c.title);
    else EXPECT_EQ(title, nullptr);
  }
  load("<HTML><BODY><FORM><P><INPUT TYPE=\"password\"><INPUT TYPE=\"range\"></P></FORM>"
       "<P><IMG SRC=\"x.png\"></P><HR><P>text</P></BODY></HTML>");
  // Both fields count as handled, but only the password field has a dialog. The "range" field
  // therefore adds nothing, and the record holds the single kind 1.
  EXPECT_TRUE(view->handleDoubleClick(element("INPUT", 0)));
  EXPECT_TRUE(view->handleDoubleClick(element("INPUT", 1)));
  EXPECT_EQ(g_dialogs, std::vector<int>{1});
  // Images and rules open their attributes through requests.
  EXPECT_TRUE(view->handleDoubleClick(element("IMG")));
  EXPECT_TRUE(view->handleDoubleClick(element("HR")));
  // An ordinary paragraph is not handled, and false tells the caller so.
  EXPECT_FALSE(view->handleDoubleClick(element("P", 1)));
  std::vector<Issued> expected = {{92, ""}, {85, ""}};
  EXPECT_EQ(g_issued, expected);
}

// ---- bullets and colours ----

TEST_F(HtmlViewTest, NestedListsChooseBulletsAndBodyColorsTheViewAtOnce) {
  // Four list items in document order: a, b and c lie one, two and three lists deep, and d is as
  // deep as c but in a list with its own TYPE.
  load("<HTML><BODY BGCOLOR=\"#00FF00\"><UL><LI>a<UL><LI>b<UL><LI>c</UL><UL TYPE=\"disc\"><LI>d</UL></UL></UL>"
       "</BODY></HTML>");
  // Without TYPE the bullet follows the depth: disc, circle, square. Item d would get a square by
  // its depth, and its list's TYPE "disc" wins.
  struct Case {
    int item;
    int bullet;
  } cases[] = {{0, BulletBox::kDisc}, {1, BulletBox::kCircle}, {2, BulletBox::kSquare}, {3, BulletBox::kDisc}};
  for (const Case& c : cases) {
    // The value is made for the caller, who has to delete it. A node that is not a list item gives
    // null, as checked for BODY below.
    std::unique_ptr<FormatValue> value(view->bulletFormatValue(element("LI", c.item), 0));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(static_cast<BulletBox*>(value.get())->bullet(), c.bullet) << c.item;
  }
  EXPECT_EQ(view->bulletFormatValue(element("BODY"), 0), nullptr);

  viewtest::place_view(main, 300, 200);
  view->rebuildFormatValues();
  // Checked once as the stored fill colour and once more as a drawn pixel below, so both the
  // setting and the painting are covered.
  EXPECT_EQ(main.fillColor(), win::rgb(0, 255, 0));
  main.invalidateDocRect(nullptr);
  // The redraw just asked for is carried out only when messages are pumped, so this has to come
  // before the picture is taken.
  win::test::pump();
  QImage image = win::test::picture(main.drawWindow());
  // Saved outside folder_, which TearDown deletes, so the picture can still be looked at after the
  // run.
  image.save((fs::temp_directory_path() / "qv_html_view_bgcolor.png").c_str());
  // A place in the lower right of the 300 x 200 window, away from the text of the four short
  // items.
  EXPECT_EQ(viewtest::pixel(image, 250, 150), win::rgb(0, 255, 0));
}

// ---- list markers drawn ----

// The page in the window's main canvas, black on white, drawn offscreen.
class HtmlCanvasTest : public HtmlViewTest {
 protected:
  // The canvas is taken off the view while both still exist, then destroyed, and only then does
  // the base class close the view. In another order the view would keep a pointer to a dead
  // canvas.
  void TearDown() override {
    if (view && canvas_) view->removeView(canvas_.get());
    canvas_.reset();
    fonts_.reset();
    HtmlViewTest::TearDown();
  }
  // Loads a page, draws it in a fresh canvas and returns the picture. It can be called repeatedly
  // in one test; the old canvas is detached first, because load() replaces the view it belongs to.
  QImage show(const std::string& page, bool tags, const char* png) {
    if (view && canvas_) view->removeView(canvas_.get());
    canvas_.reset();
    load(page, tags);
    // A class-wide call, made before the new canvas exists, so that nothing remembered from an
    // earlier page's canvas is carried over.
    EditCanvas::forgetShownNode();
    uint16_t fg = 0, bg = 0;
    bool fgGiven = false, bgGiven = false;
    // Colour names become indexes into the colour map, and the view takes those. The strong
    // contrast matters: lineMarks() tells ink from paper by a single grey threshold.
    colors_->lookupColors("black", "white", fg, bg, fgGiven, bgGiven);
    view->setRootColors(fg, bg);
    // load() attached the fixture's recording view. It is removed so that the canvas added below
    // takes its place as the window of the page.
    view->removeView(&main);
    // createMainView answers a pointer to a more general type that the caller owns. The fixture
    // keeps it as an EditCanvas, which the layout and drawing calls need.
    canvas_.reset(static_cast<EditCanvas*>(view->createMainView(&frame)));
    view->addView(canvas_.get());
    // The bar's thickness is added in both directions, so that 300 x 200 pixels remain for the
    // page itself.
    const int s = canvas_->scrollBarHeight();
    viewtest::place_view(*canvas_, 300 + s, 200 + s);
    view->rebuildFormatValues();
    // The caret at the page's end, where it cannot be taken for a line's
    // first mark.
    DocNode* last = doc->root();
    while (last->lastChild()) last = last->lastChild();
    // Reached by following last children down to the deepest node; its length is the offset behind
    // its final character.
    view->DocView::setSelection(DocLocation(last, last->length(), last->length()));
    // The layout has to be finished and the messages pumped before the picture is read, or it
    // would show an older state.
    canvas_->relayout(true);
    win::test::pump();
    QImage shown = win::test::picture(canvas_->drawWindow());
    shown.save(QString::fromStdString((fs::temp_directory_path() / png).string()));
    return shown;
  }
  // The leftmost dark shape of each line of the picture, top to bottom:
  // its box and whether its centre pixel is dark (a filled mark).
  struct Mark {
    // The edges are inclusive, so a mark's width is right - left + 1.
    int left, top, right, bottom;
    bool filled;
  };
  // Cuts the picture into bands of consecutive rows that hold ink and reports the first shape of
  // each band. It relies on at least one blank row between lines of text, as touching lines would
  // count as one.
  static std::vector<Mark> lineMarks(const QImage& image) {
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // The last 20 columns are left out of the search for ink, as are the last 20 rows as the start
    // of a band, so window edges are not taken for lines.
    auto rowDark = [&](int y) {
      for (int x = 0; x < image.width() - 20; ++x)
        if (dark(x, y)) return true;
      return false;
    };
    std::vector<Mark> marks;
    for (int y = 0; y < image.height() - 20; ++y) {
      if (!rowDark(y)) continue;
      // Extends the band downwards until the next row is free of ink. The bounds check comes
      // before the row is read.
      int bottom = y;
      while (bottom + 1 < image.height() && rowDark(bottom + 1)) ++bottom;
      auto columnDark = [&](int x) {
        for (int r = y; r <= bottom; ++r)
          if (dark(x, r)) return true;
        return false;
      };
      // Needs no bound: the band was found through a dark pixel, so a dark column exists.
      int left = 0;
      while (!columnDark(left)) ++left;
      // Stops at the first light column, so the shape ends at the gap between a bullet and its
      // text.
      int right = left;
      while (columnDark(right + 1)) ++right;
      // The band is as tall as the whole line, the mark usually less. Both limits start at the
      // opposite end and are narrowed by the mark's own pixels: in a band of rows 10 to 24 with a
      // bullet on rows 14 to 19 they end as 14 and 19.
      int top = bottom, low = y;
      for (int r = y; r <= bottom; ++r)
        for (int x = left; x <= right; ++x)
          if (dark(x, r)) {
            top = std::min(top, r);
            low = std::max(low, r);
          }
      // A dark centre means a filled shape. For an outline the centre lies in the paper colour.
      marks.push_back({left, top, right, low, dark((left + right) / 2, (top + low) / 2)});
      // The loop's own increment then continues with the first row below the band.
      y = bottom;
    }
    return marks;
  }
  // Made together with the fixture, before SetUp runs, and released in TearDown after the canvas.
  std::unique_ptr<FontCache> fonts_ = std::make_unique<FontCache>(win::HDC());
  std::unique_ptr<EditCanvas> canvas_;
};

TEST_F(HtmlCanvasTest, BulletedItemsShowTheirBulletsAndNumberedItemsTheirNumbers) {
  // The page's tree must come out the same in both views; only the WYSIWYG picture is measured.
  for (bool tags : {false, true}) {
    SCOPED_TRACE(tags ? "tag view" : "WYSIWYG view");
    QImage image = show("<HTML><BODY><UL><LI>one<LI>two<UL><LI>three<UL><LI>four</UL></UL></UL>"
                        "<OL TYPE=\"I\" START=\"3\"><LI>five<LI>six</OL></BODY></HTML>",
                        tags, tags ? "qv_html_lists_tags.png" : "qv_html_lists.png");
    // Each item in UL opens with an affix that shows its bullet by nesting.
    struct Bullet {
      // Items are counted through the whole page: 0 to 3 lie in the bulleted lists and 4 and 5 in
      // the numbered one. Items 0 and 1 share a level and so the disc.
      int item;
      int bullet;
    } bullets[] = {{0, BulletBox::kDisc}, {1, BulletBox::kDisc}, {2, BulletBox::kCircle}, {3, BulletBox::kSquare}};
    for (const Bullet& b : bullets) {
      // The marker is a generated node placed in front of the item's own text, so it is the item's
      // first child.
      DocNode* first = element("LI", b.item)->firstChild();
      ASSERT_TRUE(first && first->nodeKind() == NodeKind::Affix) << b.item;
      // The dynamic cast gives null for a value of another type, and the ASSERT then stops before
      // the bullet is read.
      auto* box = dynamic_cast<BulletBox*>(FormatValue::of(first));
      ASSERT_NE(box, nullptr) << b.item;
      EXPECT_EQ(box->bullet(), b.bullet) << b.item;
    }
    // Items in OL open with their number.
    const char* numbers[] = {"\tIII. ", "\tIV. "};
    for (int i = 0; i < 2; ++i) {
      DocNode* first = element("LI", 4 + i)->firstChild();
      ASSERT_TRUE(first && first->nodeKind() == NodeKind::Affix);
      EXPECT_STREQ(static_cast<AffixNode*>(first)->text(), numbers[i]);
      // A number is drawn as text, so its affix must not have a box that replaces it.
      EXPECT_FALSE(FormatValue::of(first)->isReplacedBox());
    }
    // With tags shown, the leftmost shape of a line need not be the bullet, so the measurements
    // below would not apply.
    if (tags) continue;
    // Drawn: each bulleted line starts with its bullet (6 to 8 pixels
    // wide): filled discs, then an open circle and an open square further
    // in; the numbered lines start with their numbers.
    std::vector<Mark> marks = lineMarks(image);
    // One mark for each of the six items. The ASSERT also protects the indexed access that
    // follows.
    ASSERT_EQ(marks.size(), 6u);
    const bool filled[] = {true, true, false, false};
    for (int line = 0; line < 4; ++line) {
      const Mark& m = marks[line];
      EXPECT_GE(m.right - m.left + 1, 6) << line;
      EXPECT_LE(m.right - m.left + 1, 9) << line;
      EXPECT_EQ(m.filled, filled[line]) << line;
      // Compared only from the third line on, since the first two items are on the same level and
      // must line up exactly, which is checked after the loop.
      if (line > 1) {
        EXPECT_GT(m.left, marks[line - 1].left) << line;
      }
    }
    EXPECT_EQ(marks[1].left, marks[0].left);
    // An open square has dark corners; an open circle light ones.
    EXPECT_TRUE(qGray(image.pixel(marks[3].left, marks[3].top)) < 128);
    EXPECT_FALSE(qGray(image.pixel(marks[2].left, marks[2].top)) < 128);
  }
}

// A control drawn in place of its element's content (the options of a
// list, the text of a text area, an applet's parameters) leaves that
// content out of the count of places: every paragraph after it starts its
// own line at the left edge, below the one before.
TEST_F(HtmlCanvasTest, TheParagraphsAfterAControlWithContentStartTheirOwnLines) {
  // Content a format value hides is not counted, as in the program.
  install_content_shown_test();
  // The test function is global state. A destructor clears it also when an ASSERT leaves the test
  // early, so later tests do not run with it installed.
  struct Uninstall {
    ~Uninstall() { content_shown_test() = nullptr; }
  } uninstall;
  // The list is tried in both views; the text area and the applet only without tags.
  struct Case {
    const char* control;
    bool tags;
  } cases[] = {
      {"<SELECT NAME=\"s\"><OPTION>one<OPTION>two</SELECT>", false},
      {"<SELECT NAME=\"s\"><OPTION>one<OPTION>two</SELECT>", true},
      {"<TEXTAREA NAME=\"t\">some text</TEXTAREA>", false},
      {"<APPLET CODE=\"a.class\" WIDTH=\"20\" HEIGHT=\"20\"><PARAM NAME=\"p\" VALUE=\"v\">no applet</APPLET>",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + (c.tags ? " tags" : ""));
    show(std::string("<HTML><BODY><P>Before</P><FORM><P>x ") + c.control +
             " y</P></FORM><P>Last paragraph.</P><P>After that.</P></BODY></HTML>",
         c.tags, "qv_html_control_content.png");
    LayoutEngine* layout = canvas_->layout();
    ASSERT_NE(layout, nullptr);
    // Filled in by caretBox with the position of the caret at the start of each paragraph: 0 is
    // "Before", 1 holds the control, and 2 and 3 follow the form.
    int32_t x[4] = {}, y[4] = {}, height = 0;
    for (int p = 0; p < 4; ++p) layout->caretBox(element("P", p), 0, false, x[p], y[p], height);
    // Strictly increasing heights: two paragraphs sharing a line would give equal values and fail.
    EXPECT_LT(y[0], y[1]);
    EXPECT_LT(y[1], y[2]);
    EXPECT_LT(y[2], y[3]);
    // The last two paragraphs start alike (after their start tags when
    // tags show).
    EXPECT_EQ(x[2], x[3]);
    if (!c.tags) {
      EXPECT_EQ(x[2], x[0]);
    }
  }
}

TEST_F(HtmlCanvasTest, FontFacesBecomeTheFontFamily) {
  // The test needs one face that is known to exist. It takes the first of the list, so the index
  // expected further down is 0 on any system.
  ASSERT_GE(style_fonts().faceCount(), 1);
  std::string face = style_fonts().faceName(0);
  // In order: a known face, an unknown one followed by the known one, the known one with a colour,
  // only an unknown one, and no FACE at all. The second must skip to the name that exists.
  load("<HTML><BODY><P><FONT FACE=\"" + face + "\">a</FONT><FONT FACE=\"NoSuchFace, " + face +
       "\">b</FONT><FONT COLOR=\"red\" FACE=\"" + face + "\">c</FONT><FONT FACE=\"NoSuchFace\">d</FONT>"
       "<FONT>e</FONT></P></BODY></HTML>");
  view->rebuildFormatValues();
  struct Case {
    int font;
    int face;  // -1: no own record
  } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, -1}, {4, -1}};
  for (const Case& c : cases) {
    FormatValue* value = FormatValue::of(element("FONT", c.font));
    ASSERT_NE(value, nullptr) << c.font;
    // An element that contributes no usable face gets no style record of its own and keeps what it
    // inherits.
    if (c.face < 0) {
      EXPECT_EQ(value->ownStyle(), nullptr) << c.font;
      continue;
    }
    ASSERT_NE(value->ownStyle(), nullptr) << c.font;
    EXPECT_EQ(value->ownStyle()->font().faceIndex(), c.face) << c.font;
  }
  // COLOR and FACE on the same element end up in one record; setting one must not lose the other.
  EXPECT_TRUE(FormatValue::of(element("FONT", 2))->ownStyle()->font().hasForeground());
}

// ---- the link text in the status line ----

TEST_F(HtmlViewTest, TheLinkUnderThePointerShowsInTheStatusLine) {
  // The hook's lambda captures nothing and can reach only a static. A static survives the test,
  // hence the clear() below.
  static std::vector<std::string> shown;
  shown.clear();
  command_shell_hooks().showStatusText = [](const char* text) { shown.emplace_back(text); };
  load("<HTML><BODY><P><A HREF=\"x.html\">a</A><A NAME=\"n\">b</A><A NAME=\"m\" HREF=\"y.html\">c</A>"
       "<A>d</A>e</P></BODY></HTML>");
  // Left as constructed: the text shown depends on the node handed over with it.
  LayoutHit hit;
  // Off a link the rules-checking mode shows again.
  const std::string mode = view->document()->rulesChecker().checking() ? "Rules Checking: On" : "Rules Checking: Off";
  // The rows build on each other and cannot be reordered. A null text means the status line
  // already shows the right thing: staying on the first link, or moving from one place without a
  // link to another, must not send it again.
  struct Move {
    DocNode* node;
    const char* text;  // null: nothing new shown
  } moves[] = {
      {element("A", 0), "x.html"},
      {element("A", 0), nullptr},
      {element("A", 1), "NAME: n"},
      {element("A", 2), "NAME: m, HREF: y.html"},
      {element("A", 3), mode.c_str()},
      {element("P"), mode.c_str()},
      {element("P"), nullptr},
      {element("A", 0), "x.html"},
      {nullptr, mode.c_str()},
  };
  for (const Move& m : moves) {
    shown.clear();
    view->setCursorForMouseMove(&main, hit, m.node, 0);
    if (m.text) {
      EXPECT_EQ(shown, std::vector<std::string>{m.text});
    } else {
      // The message after << is evaluated only when the check fails, which means there is an
      // entry, so front() is not called on an empty vector.
      EXPECT_TRUE(shown.empty()) << shown.front();
    }
  }
  // The fixture's TearDown resets two other sets of hooks but not this one.
  command_shell_hooks().showStatusText = nullptr;
}

// ---- colours and values from attributes ----

TEST_F(HtmlViewTest, ATableBodyDrawsFramesAsItsTablesBorderSays) {
  load("<HTML><BODY><TABLE BORDER=\"1\"><TR><TD>a</TD></TR></TABLE><TABLE BORDER=\"0\"><TR><TD>b</TD></TR>"
       "</TABLE><TABLE><TR><TD>c</TD></TR></TABLE><TABLE BORDER=\"\"><TR><TD>d</TD></TR></TABLE>"
       "<TABLE BORDER=\"2px\"><TR><TD>e</TD></TR></TABLE></BODY></HTML>");
  // Only a BORDER that reads as a number above zero gives frames: "1" and also "2px" do; "0", an
  // empty value and a missing attribute do not.
  const bool borders[] = {true, false, false, false, true};
  for (int t = 0; t < 5; ++t) {
    DocNode* table = element("TABLE", t);
    ASSERT_NE(table, nullptr) << t;
    // Inserted as the table's child, so that the search for the BORDER that applies ends at this
    // TABLE. The table takes the node over.
    auto* body = new TablePartNode(view->elementIdByName("NVTBODY"), TablePartNode::Body);
    table->insertChild(body, 0);
    TableBodyValue value(0);
    // Starts from the opposite of the expected result, so a call that leaves the value untouched
    // cannot pass.
    value.setBorders(!borders[t]);
    view->applyElementColors(body, &value);
    EXPECT_EQ(value.borders(), borders[t]) << t;
  }
}

TEST_F(HtmlViewTest, ARowTakesItsAlignAndTheHighestPixelHeightOfItsCells) {
  // Alignment is read without regard to case: left is 1, justify 2, center 3 and right 4, while an
  // unknown or missing one gives 0. Among heights the largest pixel count wins, 60 over 40, and TH
  // counts like TD. Percentages, inches, empty values and 0 are passed over, and an oversized
  // number is held at 65535.
  struct Case {
    const char* row;
    int32_t align;
    int32_t heightPixels;  // 0: none, the group's
  };
  const Case cases[] = {
      {"<TR ALIGN=\"center\"><TD HEIGHT=\"40\">a</TD><TD HEIGHT=\"60\">b</TD></TR>", 3, 60},
      {"<TR ALIGN=\"Justify\"><TD HEIGHT=\"30\">a</TD><TH HEIGHT=\"45\">b</TH></TR>", 2, 45},
      {"<TR ALIGN=\"LEFT\"><TD HEIGHT=\"50%\">a</TD><TD HEIGHT=\"2in\">b</TD></TR>", 1, 0},
      {"<TR ALIGN=\"right\"><TD HEIGHT=\"\">a</TD><TD HEIGHT=\"0\">b</TD><TD>c</TD></TR>", 4, 0},
      {"<TR ALIGN=\"char\"><TD HEIGHT=\"99999999999\">a</TD></TR>", 0, 65535},
      {"<TR><TD>a</TD></TR>", 0, 0},
  };
  std::string page = "<HTML><BODY><TABLE>";
  for (const Case& c : cases) page += c.row;
  load(page + "</TABLE></BODY></HTML>");
  for (size_t i = 0; i < std::size(cases); ++i) {
    TableRowItemValue value(0);
    // Filled with other values beforehand, so that a row without ALIGN or a usable height must
    // actively reset them: to 0 for the alignment and to -1 for the height.
    value.setHorizontalAlign(2);
    value.setRowHeight(packLength(7, static_cast<int>(StyleKind::Pixels), true));
    view->applyElementColors(element("TR", static_cast<int>(i)), &value);
    EXPECT_EQ(value.horizontalAlign(), cases[i].align) << i;
    int32_t expected = cases[i].heightPixels ? packLength(cases[i].heightPixels, static_cast<int>(StyleKind::Pixels), true) : -1;
    EXPECT_EQ(value.ownRowHeight(), expected) << i;
  }
}

TEST_F(HtmlViewTest, AnElementsWidthValueIsItsWidthReadAsALength) {
  load("<HTML><BODY><TABLE><TR><TD WIDTH=\"50%\">a</TD><TD WIDTH=\"120\">b</TD><TD WIDTH=\"2in\">c</TD>"
       "<TD WIDTH=\"\">d</TD><TD WIDTH=\"wide\">e</TD><TD>f</TD></TR></TABLE></BODY></HTML>");
  // The unit comes from the way the value is written: "50%" is a percentage, a bare number means
  // pixels, and "2in" means inches. Empty, unreadable and missing values give no result instead of
  // a zero.
  struct Case {
    bool given;
    StyleKind kind;
    double number;
  };
  const Case cases[] = {{true, StyleKind::Percent, 50}, {true, StyleKind::Pixels, 120}, {true, StyleKind::Inches, 2},
                        {false, {}, 0},                 {false, {}, 0},                  {false, {}, 0}};
  for (int i = 0; i < 6; ++i) {
    DocNode* cell = element("TD", i);
    std::optional<StyleValue> width = view->elementWidthValue(cell);
    ASSERT_EQ(width.has_value(), cases[i].given) << i;
    if (!width) continue;
    EXPECT_EQ(width->kind(), cases[i].kind) << i;
    EXPECT_EQ(width->number(), cases[i].number) << i;
  }
  // A text node has no attributes and gives no width. The base class gives none even for the cell
  // with WIDTH "50%", so reading the attribute is HtmlView's own addition.
  EXPECT_FALSE(view->elementWidthValue(element("TD")->firstChild()));
  EXPECT_FALSE(view->DocView::elementWidthValue(element("TD")));
}

TEST_F(HtmlViewTest, TheBackgroundPictureIsKeptShownAndReplaced) {
  std::string first = picture("first.png", 8, 4), second = picture("second.png", 3, 5);
  load("<HTML><BODY BACKGROUND=\"" + file_url_of(first.c_str()) + "\"><P>text</P></BODY></HTML>");
  // Called directly, so that loading and scaling are tested without opening the page fully.
  view->loadBackgroundImage(view->bodyElement());
  ASSERT_NE(view->backgroundImage(), nullptr);
  // Under 16 pixels high, it is kept as a tile of 9 x 5 copies.
  EXPECT_EQ(view->backgroundImage()->width(), 72);
  EXPECT_EQ(view->backgroundImage()->height(), 20);
  // The setting hides it; storing another answers the one it replaces.
  setrc("show_background_image", "false");
  // Loading again with the setting off only hides the picture. It is still kept, as the next
  // exchange hands it back at its width of 72.
  view->loadBackgroundImage(view->bodyElement());
  EXPECT_FALSE(view->backgroundEnabled());
  EXPECT_EQ(view->backgroundImage(), nullptr);
  // Calls through the base class reference, as code that knows only DocView would.
  DocView& window = *view;
  std::unique_ptr<ImageEntry> old = window.setBackgroundImage(std::unique_ptr<ImageEntry>(loadImageEntry(second.c_str())));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->width(), 72);
  // Storing a picture and showing it are separate steps; after the setting hid the last one,
  // showing has to be asked for again.
  window.enableBackgroundImage(true);
  ASSERT_NE(window.backgroundImage(), nullptr);
  // This 3 x 5 picture is also under 16 pixels high but keeps its size, because it was stored
  // directly and not through loadBackgroundImage.
  EXPECT_EQ(window.backgroundImage()->width(), 3);
  // Without a picture nothing is shown, whatever is asked.
  EXPECT_NE(window.setBackgroundImage(nullptr), nullptr);
  window.enableBackgroundImage(true);
  EXPECT_FALSE(window.backgroundEnabled());
  // A window without a background hands the picture back.
  DocView plain;
  // Ownership goes back to the caller in this case, so the returned pointer must be checked for
  // the picture itself and not for an older one.
  std::unique_ptr<ImageEntry> back = plain.setBackgroundImage(std::unique_ptr<ImageEntry>(loadImageEntry(second.c_str())));
  EXPECT_NE(back, nullptr);
  EXPECT_EQ(plain.backgroundImage(), nullptr);
}

TEST_F(HtmlViewTest, AChangedLinkStyleGivesTheLinkColourUnlessBodySaysLink) {
  for (bool bodyLink : {false, true}) {
    SCOPED_TRACE(bodyLink ? "BODY LINK" : "no LINK");
    load(bodyLink ? "<HTML><BODY LINK=\"#00FF00\"><P><A HREF=\"x\">a</A></P></BODY></HTML>"
                  : "<HTML><BODY><P><A HREF=\"x\">a</A></P></BODY></HTML>");
    // Looked up anew in each pass, because load() opens new display options.
    uint16_t a = options->styleId("A");
    // The shared style is not altered in place: a copy is changed and then handed to the view,
    // which takes it over.
    std::unique_ptr<StyleRecord> changed = options->cloneStyle(*options->styleById(a));
    changed->setForegroundName("#FF0000");
    view->styleChanged(a, std::move(changed));
    ColorMap* map = color_map();
    ASSERT_NE(map, nullptr);
    uint16_t red = 0, green = 0, bg = 0;
    bool fgGiven = false, bgGiven = false;
    // Styles store colours as map indexes, so the expected ones have to come from the same map
    // before they can be compared.
    map->lookupColors("#FF0000", nullptr, red, bg, fgGiven, bgGiven);
    map->lookupColors("#00FF00", nullptr, green, bg, fgGiven, bgGiven);
    // The A style, which every window shares, keeps its own colour: BODY's
    // LINK colours this page's links only.
    EXPECT_NE(green, red);
    EXPECT_EQ(options->styleById(a)->font().foreground(), red);
  }
}

// ---- the formatting toolbar's boxes ----

TEST_F(HtmlViewTest, TheToolbarBoxesFollowTheActiveWindow) {
  // Lets the test decide which window counts as active. It is static because the lambda assigned
  // below captures nothing.
  static DocumentWindowLink* active = nullptr;
  shell_link().activeDocumentWindow = [] { return active; };
  load("<HTML><BODY><OL><LI>a<FONT FACE=\"Serif\">f</FONT></OL></BODY></HTML>");
  view->activate();
  FormattingCombos& combos = formatting_combos();
  // Without an HTML window: "(None)" and the blank font entry.
  active = nullptr;
  update_active_style_combos();
  update_font_combo();
  EXPECT_EQ(combos.selectedStyle, "(None)");
  EXPECT_EQ(combos.selectedFont, "");
  active = view.get();
  view->DocView::setSelection(DocLocation(element("FONT"), 0, 0));
  update_active_style_combos();
  update_font_combo();
  EXPECT_EQ(combos.selectedStyle, "Numbered List");
  EXPECT_EQ(combos.selectedFont, "Serif");
  // "(None)" and the blank entry leave while a box is dropped down and
  // come back once, at the end.
  size_t styles = combos.styles.size(), fonts = combos.fonts.size();
  remove_none_from_style_combos();
  remove_blank_from_font_combos();
  EXPECT_EQ(std::count(combos.styles.begin(), combos.styles.end(), "(None)"), 0);
  EXPECT_EQ(std::count(combos.fonts.begin(), combos.fonts.end(), ""), 0);
  add_none_to_style_combos();
  // Called a second time on purpose: the entry is already there and must not be added again, which
  // the size check below would show.
  add_none_to_style_combos();
  add_blank_to_font_combos();
  EXPECT_EQ(combos.styles.size(), styles);
  EXPECT_EQ(combos.styles.back(), "(None)");
  EXPECT_EQ(combos.fonts.size(), fonts);
  EXPECT_EQ(combos.fonts.back(), "");
  // The labels that stand for no particular face give null, so no FACE is written for them; a real
  // name comes back unchanged.
  EXPECT_EQ(font_face_for_label("(Browser's Default Font)"), nullptr);
  EXPECT_EQ(font_face_for_label(""), nullptr);
  EXPECT_STREQ(font_face_for_label("Serif"), "Serif");
  view->deactivate();
  // Both the static pointer and the hook outlive the test and would otherwise refer to a view that
  // is gone.
  active = nullptr;
  shell_link().activeDocumentWindow = nullptr;
}

// ---- inline images ----

TEST_F(HtmlViewTest, InlineImagesGetTheirSizeWrittenAndSubstitutePictures) {
  picture("pic.png", 7, 5);
  // Two frames of 1 x 1.
  const unsigned char animated[] = {
      'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
      0x21, 0xF9, 4, 0, 10, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
      0x21, 0xF9, 4, 0, 10, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 1, 0, ';'};
  // The length is passed explicitly because the data contains zero bytes, at which a plain C
  // string would end.
  write("anim.gif", std::string(reinterpret_cast<const char*>(animated), sizeof animated));
  write("bad.png", "this is no picture");
  // The setting and the folder are in place before the page is loaded, and the page's file name
  // before it is prepared, because preparing loads the pictures named relative to them.
  setrc("show_inline_images", "true");
  setrc("document_path", folder_.c_str());
  load("<HTML><BODY><P><IMG SRC=\"pic.png\"><IMG SRC=\"pic.png\" WIDTH=\"50%\"><IMG SRC=\"anim.gif\">"
       "<IMG SRC=\"missing.png\"><IMG SRC=\"bad.png\"></P></BODY></HTML>");
  view->setFileAndTitle((folder_ / "page.html").c_str(), nullptr);
  view->prepareDocument();
  // Only a picture without a size of its own gets one written, here 7 x 5. The image with WIDTH
  // "50%" gets no HEIGHT and the animated one no WIDTH; for those, EXPECT_STREQ with nullptr
  // passes only if the attribute is absent.
  EXPECT_STREQ(attr(element("IMG", 0), "WIDTH"), "7");
  EXPECT_STREQ(attr(element("IMG", 0), "HEIGHT"), "5");
  EXPECT_STREQ(attr(element("IMG", 1), "HEIGHT"), nullptr);
  EXPECT_STREQ(attr(element("IMG", 2), "WIDTH"), nullptr);
  // The expected widths are read from the substitute files themselves, so the test does not depend
  // on their actual size.
  std::unique_ptr<ImageEntry> unavailable(loadImageEntry(rcqualify_string("GIF/noimg.gif").c_str()));
  std::unique_ptr<ImageEntry> unsupported(loadImageEntry(rcqualify_string("GIF/badform.gif").c_str()));
  ASSERT_NE(unavailable, nullptr);
  ASSERT_NE(unsupported, nullptr);
  struct Case {
    int image;
    int error;
    // The missing file shows the "noimg" picture, the unreadable one "badform"; an image that
    // loads shows itself.
    int width;
  } cases[] = {{0, 0, 7}, {3, 1, unavailable->width()}, {4, 0, unsupported->width()}};
  for (const Case& c : cases) {
    auto* box = static_cast<ReplacedBox*>(FormatValue::of(element("IMG", c.image)));
    ASSERT_TRUE(box && box->isReplacedBox()) << c.image;
    ASSERT_NE(box->displayObject(), nullptr) << c.image;
    EXPECT_EQ(box->displayObject()->width(), c.width) << c.image;
  }
  // The error kept is that of the latest load, so it is read right after each call: 1 for a file
  // that is not there, a higher number for one that cannot be read as a picture.
  view->loadImageFor(element("IMG", 3));
  EXPECT_EQ(view->lastImageError(), 1);
  view->loadImageFor(element("IMG", 4));
  EXPECT_GT(view->lastImageError(), 1);
}

// ---- image maps ----

TEST_F(HtmlViewTest, AMissingServerMapIsCreatedOnlyWhenConfirmedAndNeverTruncated) {
  picture("pic.png", 8, 8);
  load("<HTML><BODY><P><A HREF=\"maps/m.map\"><IMG SRC=\"pic.png\" ISMAP></A></P></BODY></HTML>");
  view->setFileAndTitle((folder_ / "page.html").c_str(), nullptr);
  // The folder exists and only the map is missing, so the refusal below can only be about the
  // file.
  fs::create_directories(folder_ / "maps");
  fs::path map = folder_ / "maps" / "m.map";
  DocNode* img = element("IMG");
  view->DocView::setSelection(DocLocation(img, 0, 0));

  // The first attempt runs with the answer still false: the question is asked once, no record
  // comes back and no file appears.
  EXPECT_FALSE(view->editImageMap().has_value());
  ASSERT_EQ(g_questions.size(), 1u);
  EXPECT_EQ(g_questions[0], "Image's ISMAP file \"" + map.string() + "\" not found. | Create new map");
  EXPECT_FALSE(fs::exists(map));

  g_answer = true;
  auto created = view->editImageMap();
  ASSERT_TRUE(created.has_value());
  EXPECT_TRUE(fs::exists(map));
  // The confirmed map starts out empty, and serverMapCreated tells the caller that it was made
  // just now.
  EXPECT_EQ(fs::file_size(map), 0u);
  EXPECT_TRUE(created->serverMapCreated);
  EXPECT_EQ(created->mode, 2);

  // Replaces the empty map with 21 bytes, the number checked at the end to show that opening an
  // existing map leaves its contents alone.
  write("maps/m.map", "rect /a.html 0,0 4,4\n");
  g_questions.clear();
  auto existing = view->editImageMap();
  ASSERT_TRUE(existing.has_value());
  EXPECT_TRUE(g_questions.empty());
  EXPECT_EQ(existing->mode, 2);
  // The server map's line is translated to client markup: "rect /a.html 0,0 4,4" becomes an AREA
  // with the two corners joined in COORDS and the URL in HREF.
  EXPECT_EQ(existing->mapText, "<MAP>\r<AREA SHAPE=\"RECT\" COORDS=\"0,0,4,4\" HREF=\"/a.html\">\r</MAP>\r");
  EXPECT_EQ(fs::file_size(map), 21u);
}

TEST_F(HtmlViewTest, AServerMapLinkToAnotherKindOfFileIsNeverCreated) {
  picture("pic.png", 8, 8);
  std::vector<std::string> errors;
  // The lambda cannot capture the local vector, so it reaches it through this static pointer.
  static std::vector<std::string>* shown = nullptr;
  shown = &errors;
  html_view_hooks().showError = [](const char* message) { shown->emplace_back(message); };
  load("<HTML><BODY><P><A HREF=\"next.html\"><IMG SRC=\"pic.png\" ISMAP USEMAP=\"#m\"></A></P></BODY></HTML>");
  view->setFileAndTitle((folder_ / "page.html").c_str(), nullptr);
  view->DocView::setSelection(DocLocation(element("IMG"), 0, 0));
  // Even with yes as the prepared answer nothing may be created, since a link to an HTML page must
  // not lead to an offer at all.
  g_answer = true;
  auto record = view->editImageMap();
  // Removed before the checks, as the hook writes through a pointer to a local that ends with this
  // test.
  html_view_hooks().showError = nullptr;
  ASSERT_TRUE(record.has_value());
  EXPECT_TRUE(g_questions.empty()) << "no offer to make the file";
  EXPECT_FALSE(fs::exists(folder_ / "next.html"));
  // Editing goes on without a server map: the path stays empty, and the map named by USEMAP, which
  // the page does not contain, starts as an empty MAP of that name.
  EXPECT_EQ(record->serverMapPath, "");
  EXPECT_EQ(record->mapText, "<MAP NAME=\"m\"></MAP>");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Image's ISMAP file \"" + (folder_ / "next.html").string() + "\" is not a server-side map file.");
}

TEST_F(HtmlViewTest, AnImageWithoutItsFileHasNoMapToEdit) {
  load("<HTML><BODY><P><IMG SRC=\"nowhere.png\" USEMAP=\"#m\"></P></BODY></HTML>");
  view->setFileAndTitle((folder_ / "page.html").c_str(), nullptr);
  view->DocView::setSelection(DocLocation(element("IMG"), 0, 0));
  // Without the picture there is nothing to draw areas on, so no record is returned and the reason
  // is left in imageMapMessage().
  EXPECT_FALSE(view->editImageMap().has_value());
  EXPECT_EQ(view->imageMapMessage(), "Image file \"" + (folder_ / "nowhere.png").string() + "\" not found.");
}

// ---- finders and the predicates of command states and menus ----

TEST_F(HtmlViewTest, FindersChooseTheNearestListItemCellAndAlignableBlock) {
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>"
       "<OL><LI>one<UL><LI>inner</UL></OL><DL><DT>term<DD>def</DL>"
       "<TABLE><CAPTION>c</CAPTION><TR><TD>cell<TABLE><TR><TH>head</TH></TR></TABLE></TD></TR></TABLE>"
       "<P ALIGN=\"center\"><B>bold</B></P><DIV ALIGN=\"right\"><EM>in div</EM></DIV>"
       "<P><A NAME=\"n\">named</A><A HREF=\"x\">unnamed</A></P></BODY></HTML>");
  DocNode* none = nullptr;
  // One caret position and the result of four finders for it, each searching outwards from the
  // selection. Null means that no ancestor qualifies.
  struct Case {
    const char* where;
    DocNode* at;
    DocNode* list;
    DocNode* item;
    DocNode* cell;
    DocNode* alignable;
  } cases[] = {
      {"outer item", element("LI", 0), element("OL"), element("LI", 0), none, none},
      {"inner item", element("LI", 1), element("UL"), element("LI", 1), none, none},
      {"term", element("DT"), element("DL"), element("DT"), none, none},
      {"definition", element("DD"), element("DL"), element("DD"), none, none},
      {"cell", element("TD"), none, none, element("TD"), element("TD")},
      // The header cell of the inner table is deeper than the outer cell.
      {"inner head", element("TH"), none, none, element("TH"), element("TH")},
      {"bold", element("B"), none, none, none, element("P", 0)},
      {"emphasis", element("EM"), none, none, none, element("DIV")},
      {"body", element("BODY"), none, none, none, none},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.at, nullptr) << c.where;
    // The finders called without a node start from the selection, so it is moved for each row.
    view->DocView::setSelection(DocLocation(c.at, 0, 0));
    EXPECT_EQ(view->nearestList(), c.list) << c.where;
    EXPECT_EQ(view->nearestListItem(), c.item) << c.where;
    EXPECT_EQ(view->nearestTableCell(), c.cell) << c.where;
    EXPECT_EQ(view->alignableAncestor(), c.alignable) << c.where;
  }
  // An explicit node wins over the selection; ids the rules lack find nothing.
  EXPECT_EQ(view->nearestListItem(element("DD")), element("DD"));
  // From the inner header cell the search climbs to the outer TD, the only one of the two ids that
  // exists. With both ids at -1 nothing can match.
  EXPECT_EQ(view->nearerOfTwo(view->tdId(), -1, element("TH")), element("TD"));
  EXPECT_EQ(view->nearerOfTwo(-1, -1, element("TH")), nullptr);

  EXPECT_EQ(view->tableCaption(element("TABLE", 0)), element("CAPTION"));
  // The inner table has no CAPTION, and the outer table's must not be given in its place.
  EXPECT_EQ(view->tableCaption(element("TABLE", 1)), nullptr);
  view->DocView::setSelection(DocLocation(element("B"), 0, 0));
  // Ancestors count as well as the element itself: the caret is in B, which lies in P. An unknown
  // name is false rather than an error.
  EXPECT_TRUE(view->checkIfInside("B"));
  EXPECT_TRUE(view->checkIfInside("P"));
  EXPECT_FALSE(view->checkIfInside("I"));
  EXPECT_FALSE(view->checkIfInside("NO-SUCH-ELEMENT"));

  // Anchors: one with NAME is named; one without is not; elsewhere the
  // answer is whether an A or P could go in at the selection.
  EXPECT_FALSE(view->isUnnamedAnchor(element("A", 0)));
  EXPECT_TRUE(view->isUnnamedAnchor(element("A", 1)));
  EXPECT_TRUE(view->canInsertAnchorOrParagraph());
  EXPECT_TRUE(view->isUnnamedAnchor(element("B")));
  // The selection is still in B, where an insertion would be allowed, so this false comes from the
  // root itself.
  EXPECT_FALSE(view->isUnnamedAnchor(doc->root()));
  view->DocView::setSelection(DocLocation(element("TITLE"), 0, 0));
  EXPECT_FALSE(view->canInsertAnchorOrParagraph());
  EXPECT_FALSE(view->isUnnamedAnchor(element("TITLE")));
  EXPECT_FALSE(view->isObjectShownAsControl(element("B")));
  EXPECT_EQ(view->topFrameset(), nullptr);
}

TEST_F(HtmlViewTest, TheTopFramesetAndTheFormFieldMenuTexts) {
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><FRAMESET COLS=\"50%,50%\"><FRAMESET ROWS=\"*\">"
       "<FRAME SRC=\"a.html\"></FRAMESET><FRAME SRC=\"b.html\"></FRAMESET></HTML>");
  // Checked first, because two null pointers would make the next comparison pass. The nested
  // FRAMESET must not be chosen over the outer one.
  ASSERT_NE(element("FRAMESET"), nullptr);
  EXPECT_EQ(view->topFrameset(), element("FRAMESET", 0));

  const char* texts[] = {"Text Box &Properties...",      "Password Entry &Properties...",
                         "Check Box &Properties...",     "Option Button &Properties...",
                         "Submit Button &Properties...", "Reset Button &Properties...",
                         "Push Button &Properties...",   "Image Button &Properties...",
                         "Hidden Input &Properties...",  "File Upload &Properties...",
                         "List &Properties...",          "Text Area &Properties..."};
  // The position in the array is the form control kind, in the order of the kinds used for the
  // dialogs.
  for (int kind = 0; kind < 12; ++kind) EXPECT_STREQ(HtmlView::formFieldMenuText(kind), texts[kind]) << kind;
  // Not a form control, or an INPUT of a type without a dialog.
  EXPECT_STREQ(HtmlView::formFieldMenuText(12), "Form Field &Properties...");
  // The overload for a node works out the kind itself and accepts null, for which it gives the
  // general text.
  EXPECT_STREQ(view->formFieldMenuText(element("FRAME")), "Form Field &Properties...");
  EXPECT_STREQ(view->formFieldMenuText(nullptr), "Form Field &Properties...");
}

// The command states ask for the page's decoration and top frameset at
// every menu set-up: those searches keep to the head and frame structure
// and never walk a BODY's content, whatever the page's size.
TEST_F(HtmlViewTest, TheDecorationAndFramesetSearchesPassOverTheBody) {
  const std::string decor = "<META NAME=\"NV.DECOR\" CONTENT=\"waves\">";
  const std::string map = "<MAP NAME=\"m\"><AREA HREF=\"a.html\" ALT=\"a\"></MAP>";
  // The map sits in BODY on each page and serves as the probe: a search that enters the body finds
  // it, one that keeps out does not.
  struct Case {
    const char* what;
    std::string page;
    bool decorated;
    bool frameset;
  } const cases[] = {
      {"a decorated page", "<HTML><HEAD><TITLE>t</TITLE>" + decor + "</HEAD><BODY><P>x</P>" + map + "</BODY></HTML>",
       true, false},
      {"a plain page", "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>x</P>" + map + "</BODY></HTML>", false, false},
      {"a frameset whose NOFRAMES holds a BODY",
       "<HTML><HEAD><TITLE>t</TITLE>" + decor + "</HEAD><FRAMESET COLS=\"50%,50%\"><FRAME SRC=\"a.html\">"
           "<NOFRAMES><BODY><P>x</P>" + map + "</BODY></NOFRAMES></FRAMESET></HTML>",
       true, true},
  };
  for (const Case& t : cases) {
    load(t.page);
    EXPECT_EQ(view->findHeadElementWithAttribute("META", "NAME", "NV.DECOR") != nullptr, t.decorated) << t.what;
    EXPECT_EQ(view->topFrameset() != nullptr, t.frameset) << t.what;
    // The whole-page search still finds the body's map; the head search
    // does not look there.
    EXPECT_NE(view->findElementWithAttribute("MAP", "NAME", "m"), nullptr) << t.what;
    EXPECT_EQ(view->findHeadElementWithAttribute("MAP", "NAME", "m"), nullptr) << t.what;
    // The states read below are those computed by this call, so it has to follow the load.
    view->updateCommandStates();
    EXPECT_EQ(view->commandState(cmd::kChangeDecor) != 0, t.decorated) << t.what;
    EXPECT_EQ(view->commandState(cmd::kEditFrames) != 0, t.frameset) << t.what;
    // Converting to frames is offered exactly where there is no frameset yet, the opposite of
    // editing them.
    EXPECT_EQ(view->commandState(cmd::kConvertToFrames) != 0, !t.frameset) << t.what;
  }
}

// ---- the context menu ----

TEST_F(HtmlViewTest, TheContextMenuFitsWhatLiesAtTheSelection) {
  // The block common to the menus, with a bar at both ends so that it can stand between other
  // items; "-" is a separator. Where it opens the menu, substr(1) drops the leading bar.
  const std::string edit = "|Cu&t|&Copy|&Paste|-|&Select Element|&Insert Element...|-|";
  // Items for several ancestors add up in a fixed order: a link in a list item in a header cell
  // gets the link, list and cell items. An image is the exception, as its menu replaces that of
  // the link around it.
  struct Case {
    const char* what;
    const char* body;
    const char* element;  // selected as a node, or holding the caret
    bool wholeNode;
    std::string items;
  } const cases[] = {
      {"an image inside a link shows the image menu", "<P><A HREF=\"x.html\"><IMG SRC=\"i.gif\"></A></P>", "IMG", true,
       "&Edit Image File|&View Image File|-" + edit + "Image &Properties...|&Attribute Inspector"},
      {"a link in a list item in a header cell",
       "<TABLE><TR><TH><UL><LI><A HREF=\"x.html\">go</A></LI></UL></TH></TR></TABLE>", "A", false,
       "&Edit Linked Item|&View Linked Item|-|<- Pro&mote|-> &Demote|-|Change to &Data cell|-" + edit +
           "Table &Properties...|&Attribute Inspector"},
      {"a data cell alone", "<TABLE><TR><TD>cell</TD></TR></TABLE>", "TD", false,
       "Change to &Header cell|-" + edit + "Table &Properties...|&Attribute Inspector"},
      {"a list item", "<OL><LI>item</LI></OL>", "LI", false,
       "<- Pro&mote|-> &Demote|-" + edit + "&Attribute Inspector"},
      {"a design-time control", "<NV.DTC><P>inside</P></NV.DTC>", "P", false,
       "Delete &DTC|-" + edit + "DTC &Properties...|&Attribute Inspector"},
      {"an object", "<P><OBJECT CLASSID=\"clsid:1\">o</OBJECT></P>", "OBJECT", false,
       "Show Active&X Control|-" + edit + "Object &Properties...|&Attribute Inspector"},
      {"an applet", "<P><APPLET CODE=\"a.class\" WIDTH=\"1\" HEIGHT=\"1\">a</APPLET></P>", "APPLET", false,
       edit.substr(1) + "Applet &Properties...|&Attribute Inspector"},
      {"a check box names its kind", "<FORM><P><INPUT TYPE=\"checkbox\" NAME=\"c\"></P></FORM>", "INPUT", true,
       edit.substr(1) + "Check Box &Properties...|&Attribute Inspector"},
      {"a text area names its kind", "<FORM><P><TEXTAREA NAME=\"t\">x</TEXTAREA></P></FORM>", "TEXTAREA", true,
       edit.substr(1) + "Text Area &Properties...|&Attribute Inspector"},
      {"plain text", "<P>plain</P>", "P", false, edit.substr(1) + "&Attribute Inspector"},
  };
  for (const Case& t : cases) {
    load(std::string("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>") + t.body + "</BODY></HTML>");
    DocNode* node = element(t.element);
    ASSERT_NE(node, nullptr) << t.what;
    // An image or form field is selected as a whole through its parent. Otherwise a caret is
    // placed at the start of the node's content.
    if (t.wholeNode)
      view->setSelectionAt(node->parent(), node->index(), node->index() + 1);
    else
      view->setSelectionAt(node, content_start(node), content_start(node));
    PopupMenu* menu = view->fillContextMenu(view->selection());
    ASSERT_NE(menu, nullptr) << t.what;
    std::string items;
    // Joins the entries with bars, none in front of the first, so one comparison covers texts,
    // order and separators and a failure prints the whole menu.
    for (int i = 0; i < menu->count(); ++i) items += (i ? "|" : "") + menu->entry(i)->text;
    EXPECT_EQ(items, t.items) << t.what;
  }
}

TEST_F(HtmlViewTest, AContextMenuIsKeptAcrossOtherMenus) {
  load("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>plain</P><P><OBJECT CLASSID=\"clsid:1\">o</OBJECT></P>"
       "</BODY></HTML>");
  // Sets the caret at the start of the element's content and returns the menu filled for it.
  auto menu_at = [&](const char* name, int nth) {
    DocNode* node = element(name, nth);
    view->setSelectionAt(node, content_start(node), content_start(node));
    return view->fillContextMenu(view->selection());
  };
  PopupMenu* plain = menu_at("P", 0);
  // Menus are compared by address: the same place gives the same object again, and it is still the
  // same after a different menu has been filled in between.
  EXPECT_EQ(menu_at("P", 0), plain);
  ASSERT_NE(menu_at("OBJECT", 0), nullptr);
  EXPECT_EQ(menu_at("P", 0), plain);
}

}  // namespace
}  // namespace docviewtest
