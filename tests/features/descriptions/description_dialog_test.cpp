// The Accessibility Description dialog as a person meets it from an image's
// property dialog: typing the description, choosing the file, OK and
// Cancel; what lands in the description file and in the saved page.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QImage>

#include <csignal>
#include <cstdlib>
#include <string>

#include "features/descriptions/image_description_dialog.h"
#include "document/model/document.h"
#include "gui/toolkit/shell_link.h"
#include "libnvlocal/rc_lookup.h"
#include "document/tree/doc_node.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"
#include "tests/features/descriptions/description_dialog_fixture.h"
#include "tests/features/descriptions/without_file_rights.h"

namespace desctest {
namespace {

using D = ImageDescriptionDialog;
// The start of a description file with the META that marks it as one. Tests add an entry to it to
// make files with a chosen defect.
const std::string kHead = "<HTML><HEAD><META CONTENT=\"ACCESSIBILITY DESCRIPTIONS\"><TITLE></TITLE></HEAD><BODY>";
// The link as savedMarkup shows it, with the test's folder already replaced by {folder}. The
// fragment is the image's file name, which is also the name of its entry's anchor.
const std::string kLogoLink = "<A HREF=\"file://{folder}/logo-desc.htm#logo.gif\">d</A>";

class AccessibilityDescriptionDialog : public DescriptionTest {};

void expect_golden(const QImage& shown, const std::string& name) {
  const std::string path = std::string(QV_SOURCE_DIR) + "/tests/fixtures/features/descriptions/" + name;
  // Saved before any comparison, so the picture is there to look at when the test fails.
  shown.save(QString::fromStdString(test_picture_path(name)));
  // With the variable set, the new picture is written over the golden one and then read back, so
  // the comparison below is with itself.
  if (std::getenv("QV_UPDATE_EXPECTED")) shown.save(QString::fromStdString(path));
  QImage committed(QString::fromStdString(path));
  ASSERT_FALSE(committed.isNull()) << "no golden picture " << path;
  ASSERT_EQ(committed.size(), shown.size());
  // Both are brought to one pixel format, so a difference in how the file was stored does not
  // count.
  EXPECT_EQ(committed.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
}

TEST_F(AccessibilityDescriptionDialog, ANewFileGetsOneEntryAndTheImageInBodyAWrappedLink) {
  openPage("<P><IMG SRC=\"logo.gif\" ALT=\"Logo\"></P><P>text</P>");
  // The product's rules keep an image in a block: only with rules
  // checking off does one stand directly in BODY.
  DocNode* wrapper = image()->parent();
  DocNode* img = image();
  // The image is taken out first, so that it can stand in the wrapper's place and destroyTree
  // frees the paragraph without it.
  img->unlink();
  wrapper->replaceWith(img);
  wrapper->destroyTree();
  doc->setCheckingMode(0);
  // Both start as the opposite of what is expected, so a step that never ran fails the test.
  bool okAtFirst = true, okAfterTyping = false;
  std::string fileShown;
  describe(image(), file("logo.gif").string(),
           {[&](win::HWND d) {
              okAtFirst = enabled(d, win::IDOK);
              fileShown = text_of(d, D::kFileId);
              // Typed on two lines, stored on one.
              type(d, D::kDescriptionId, "A red square \non a white ground.");
            },
            [&](win::HWND d) {
              // Looked at in a step of its own, after the typed keys have been taken.
              okAfterTyping = enabled(d, win::IDOK);
              // The field holds a line end as "\r\n". The file drops it, so the blank typed before
              // it is what keeps "square" and "on" apart.
              EXPECT_EQ(text_of(d, D::kDescriptionId), "A red square \r\non a white ground.");
              click(d, win::IDOK);
            }});
  EXPECT_FALSE(okAtFirst);
  EXPECT_TRUE(okAfterTyping);
  EXPECT_EQ(fileShown, file("logo-desc.htm").string());
  EXPECT_EQ(read("logo-desc.htm"), golden("logo-desc.htm"));
  // The image is a direct child of BODY here, so the link gets a paragraph of its own between the
  // image and the text paragraph.
  EXPECT_NE(savedMarkup().find("<IMG SRC=\"logo.gif\" ALT=\"Logo\"><P>" + kLogoLink + "</P><P>text</P>"),
            std::string::npos)
      << savedMarkup();
  EXPECT_TRUE(shownAlerts().empty());
}

TEST_F(AccessibilityDescriptionDialog, InsideAnotherElementTheLinkIsABareA) {
  openPage("<P>See <IMG SRC=\"logo.gif\"> here</P>");
  describe(image(), file("logo.gif").string(), {[](win::HWND d) { type(d, D::kDescriptionId, "x"); },
                                                [](win::HWND d) { click(d, win::IDOK); }});
  // The image already stands in a paragraph, so the link follows it directly with no P around it,
  // ahead of the text " here".
  EXPECT_NE(savedMarkup().find("<P>See <IMG SRC=\"logo.gif\">" + kLogoLink + " here</P>"), std::string::npos)
      << savedMarkup();
}

TEST_F(AccessibilityDescriptionDialog, DescribingAgainReplacesOnlyThatEntryAndKeepsTheLink) {
  write("logo-desc.htm", golden("shared-desc.htm"));
  openPage("<P><IMG SRC=\"logo.gif\"><A HREF=\"file://" + folder.string() + "/logo-desc.htm#logo.gif\">d</A></P>");
  // The page already has the link, so an unchanged page afterwards shows that no second one was
  // added.
  const std::string before = savedMarkup();
  std::string shown;
  describe(image(), file("logo.gif").string(),
           {[&](win::HWND d) {
              shown = text_of(d, D::kDescriptionId);
              // Cleared by hand, because type adds to the end of what is there.
              win::set_window_text(item(d, D::kDescriptionId), "");
              type(d, D::kDescriptionId, "A red square on a white ground.");
            },
            [](win::HWND d) { click(d, win::IDOK); }});
  EXPECT_EQ(shown, "An old text.");
  // The golden file also holds the entries of other images, so this shows that they were kept.
  EXPECT_EQ(read("logo-desc.htm"), golden("shared-desc-redescribed.htm"));
  EXPECT_EQ(savedMarkup(), before);
}

TEST_F(AccessibilityDescriptionDialog, ChoosingAnotherFileMovesTheLinksHref) {
  write("logo-desc.htm", golden("shared-desc.htm"));
  write("Other-desc.htm", golden("logo-desc.htm"));
  openPage("<P><IMG SRC=\"logo.gif\"><A HREF=\"logo-desc.htm#logo.gif\">D</A></P>");
  std::string shown;
  // The answer is queued beforehand, because the chooser opens while the dialog's loop is running
  // and waits for a reply.
  win::test::answer_file_chooser(win::test::FileAnswer{file("Other-desc.htm").string()});
  describe(image(), file("logo.gif").string(),
           {[](win::HWND d) { click(d, D::kChooseId); },
            [&](win::HWND d) {
              // After the choice the field shows the entry from the new file, and the "!" is added
              // to that text.
              shown = text_of(d, D::kDescriptionId);
              type(d, D::kDescriptionId, "!");
            },
            [](win::HWND d) { click(d, win::IDOK); }});
  // The link's relative HREF named the file; the chooser's answer replaced it.
  EXPECT_EQ(shown, "A red square on a white ground.");
  // The file linked before keeps its bytes; only the newly chosen one is written.
  EXPECT_EQ(read("logo-desc.htm"), golden("shared-desc.htm"));
  EXPECT_NE(read("Other-desc.htm").find("<P>A red square on a white ground.!</P>"), std::string::npos);
  // Only the HREF changes, to the full address of the new file; the link's own text, a capital D,
  // stays.
  EXPECT_NE(savedMarkup().find("<A HREF=\"file://{folder}/Other-desc.htm#logo.gif\">D</A>"), std::string::npos)
      << savedMarkup();
  ASSERT_FALSE(win::test::requests().empty());
  EXPECT_EQ(win::test::requests().back().title, "Choose File");
  // The file chosen is the one offered next time.
  EXPECT_EQ(getrc_string("accessibility_description_file", nullptr), file("Other-desc.htm").string());
}

TEST_F(AccessibilityDescriptionDialog, CancelLeavesPageAndFileAsTheyWere) {
  write("logo-desc.htm", golden("shared-desc.htm"));
  openPage("<IMG SRC=\"logo.gif\">");
  const std::string before = savedMarkup();
  // The callback below captures nothing, so the list is static for it to reach; clearing it
  // removes what an earlier run in the same process left.
  static std::vector<int> helped;
  helped.clear();
  shell_link().showHelpContext = [](int context) { helped.push_back(context); };
  // More Info opens the help and leaves the dialog open.
  describe(image(), file("logo.gif").string(),
           {[](win::HWND d) { type(d, D::kDescriptionId, "changed"); }, [](win::HWND d) { click(d, D::kMoreInfoId); },
            [](win::HWND d) { click(d, win::IDCANCEL); }},
           false);
  // The hook belongs to an object that outlives the test, so it is taken out again.
  shell_link().showHelpContext = nullptr;
  EXPECT_EQ(helped, std::vector<int>{D::kHelpContext});
  EXPECT_EQ(read("logo-desc.htm"), golden("shared-desc.htm"));
  EXPECT_EQ(savedMarkup(), before);
  // A cancelled description leaves no link waiting for the property dialog's OK.
  EXPECT_FALSE(owner->pendingLink());
}

TEST_F(AccessibilityDescriptionDialog, EachKindHasItsHeadingAndPrompt) {
  struct Case {
    descriptions::ObjectKind kind;
    const char* heading;
    const char* guidelinesStart;
    const char* prompt;
  } cases[] = {
      {descriptions::ObjectKind::Image, "Image Description Guidelines;12582912 800 6 12 MS Sans Serif;",
       "The descriptive text for an image", "Image description for a.gif:"},
      {descriptions::ObjectKind::Applet, "Applet Description Guidelines;12582912 800 6 12 MS Sans Serif;",
       "The description should detail the content, function and organization of the applet",
       "Applet description for a.gif:"},
      {descriptions::ObjectKind::Object, "Object Description Guidelines;12582912 800 6 12 MS Sans Serif;",
       "The description should detail the content, function and organization of the object",
       "Object description for a.gif:"},
  };
  for (const Case& c : cases) {
    // The dialog is only constructed, not run: its item texts can be read without a modal loop. No
    // file was chosen before, so the name is derived from the image, "/web/a.gif" giving
    // "/web/a-desc.htm".
    ImageDescriptionDialog d(win::HWND(), c.kind, "/web/a.gif", "");
    EXPECT_STREQ(d.getItemText(D::kHeadingId), c.heading);
    // rfind with position 0 can match only at the start, so this is a prefix test; the rest of the
    // guidelines is left open.
    EXPECT_EQ(std::string(d.getItemText(D::kGuidelinesId)).rfind(c.guidelinesStart, 0), 0u);
    EXPECT_STREQ(d.getItemText(D::kPromptId), c.prompt);
    EXPECT_STREQ(d.getItemText(D::kFileId), "/web/a-desc.htm");
  }
  // The file last chosen comes first, its separators made "/".
  setrc("accessibility_description_file", "\\web\\all-desc.htm");
  EXPECT_STREQ(ImageDescriptionDialog(win::HWND(), descriptions::ObjectKind::Image, "/web/a.gif", "")
                   .getItemText(D::kFileId),
               "/web/all-desc.htm");
}

// A file the dialog cannot use: its alert, then OK shows it again and
// writes nothing, until the person cancels.
TEST_F(AccessibilityDescriptionDialog, AFileItCannotUseIsRefusedWithItsAlert) {
  const std::string invalid = "Invalid description file.|Please choose another file.";
  struct Case {
    const char* name;
    std::string bytes;
    std::string alert;
  } cases[] = {
      {"not-a-description-file.htm", golden("not-a-description-file.htm"), invalid},
      {"cut-short.htm", kHead + "<P><A NAME=\"logo.gif\"></A></P><H3>heading", invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(c.name, c.bytes);
    openPage("<IMG SRC=\"logo.gif\">");
    // The stored choice takes precedence over the name derived from logo.gif, so the dialog opens
    // on the unusable file.
    setrc("accessibility_description_file", file(c.name).c_str());
    // Differs from the empty text expected, so a first step that never ran would show.
    std::string shown = "?";
    describe(image(), file("logo.gif").string(),
             {[&](win::HWND d) {
                shown = text_of(d, D::kDescriptionId);
                type(d, D::kDescriptionId, "typed");
              },
              [](win::HWND d) { click(d, win::IDOK); },
              [](win::HWND d) { click(d, win::IDCANCEL); }},
             false);
    EXPECT_EQ(shown, "");
    // One alert as the dialog opens and reads the file, one more when OK is clicked. The Cancel
    // step also proves that OK left the dialog open.
    EXPECT_EQ(shownAlerts(), (std::vector<std::string>{c.alert, c.alert}));
    EXPECT_EQ(read(c.name), c.bytes);
  }
}

TEST_F(AccessibilityDescriptionDialog, NulBytesReadAsBlanks) {
  // The NUL is added as a single character; inside the literal it would end the string there.
  write("logo-desc.htm", kHead + "<P><A NAME=\"logo.gif\"></A></P><H3>h</H3><P>a" + '\0' + "b</P></BODY>");
  openPage("<IMG SRC=\"logo.gif\">");
  std::string shown;
  // Nothing is typed: OK alone writes the entry back, and the NUL becomes a blank in the file as
  // well as in the field.
  describe(image(), file("logo.gif").string(), {[&](win::HWND d) {
                                                  shown = text_of(d, D::kDescriptionId);
                                                  click(d, win::IDOK);
                                                }});
  EXPECT_EQ(shown, "a b");
  EXPECT_EQ(read("logo-desc.htm"), kHead + "<P><A NAME=\"logo.gif\"></A></P><H3>h</H3><P>a b</P></BODY>");
}

// A write that fails leaves the old file and every other description in
// it whole; the dialog stays open with its alert and what was typed.
TEST_F(AccessibilityDescriptionDialog, AFailedWriteKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::function<void()> breakWriting;
    std::function<void()> mend;
    const char* alert;
  } cases[] = {
      {"folder without write permission",
       [this] { fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                fs::perm_options::remove); },
       [this] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); },
       "The description file can not be opened for writing.|Please choose another file."},
      {"file size limit reached half way",
       [] {
         // Ignored, so that writing past the limit fails with an error the dialog can report; by
         // default the signal would end the test process.
         std::signal(SIGXFSZ, SIG_IGN);
         // Only the soft limit is lowered, to 200 bytes. The hard limit stays open, so mend can
         // raise the soft one again.
         rlimit half{200, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &half);
       },
       [] {
         rlimit none{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &none);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       "An error occurred while writing the description file.|Please choose another file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("logo-desc.htm", golden("shared-desc.htm"));
    openPage("<IMG SRC=\"logo.gif\">");
    WithoutFileRights asOwner;
    bool stillOpen = false;
    std::string kept;
    describe(image(), file("logo.gif").string(),
             {[&](win::HWND d) {
                // Broken only now, after the dialog has opened and read the file, so that the
                // write is what fails.
                c.breakWriting();
                type(d, D::kDescriptionId, " new");
                click(d, win::IDOK);
              },
              [&](win::HWND d) {
                // Mended before anything else in this step, so that the rest of the test can write
                // files again.
                c.mend();
                stillOpen = win::is_window_visible(d);
                kept = text_of(d, D::kDescriptionId);
                click(d, win::IDCANCEL);
              }},
             false);
    // Repeated in case the second step never ran; mending twice does no harm.
    c.mend();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(kept, "An old text. new");
    EXPECT_EQ(shownAlerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(read("logo-desc.htm"), golden("shared-desc.htm"));
    // The description file should be the only entry left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary file stayed";
  }
}

// The dialog for an image against the committed picture (written anew with
// QV_UPDATE_EXPECTED=1), its heading drawn in the colour 0xC00000 names:
// red 0, green 0, blue 192.
TEST_F(AccessibilityDescriptionDialog, LooksAsCommittedWithItsHeadingInBlue) {
  openPage("<IMG SRC=\"logo.gif\">");
  QImage shown;
  int headingInk = 0, inkElsewhere = 0;
  describe(image(), file("logo.gif").string(),
           {[](win::HWND d) {
              // A name the same on every run (the test's folder is not).
              win::set_window_text(item(d, D::kFileId), "/web/logo-desc.htm");
            },
            [&](win::HWND d) {
              // Grabbed one step after the file name was replaced, so the picture shows the fixed
              // name.
              shown = win::test::grab(d);
              win::RECT r;
              // The rectangle comes in screen coordinates, while the picture's pixels count from
              // the dialog's own corner, so its origin is converted.
              win::get_window_rect(item(d, D::kHeadingId), &r);
              win::POINT origin{r.left, r.top};
              win::screen_to_client(d, &origin);
              for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                  // Only pixels of exactly this colour count; blended pixels at the edges of
                  // letters are passed over.
                  if (shown.pixel(x, y) != qRgb(0, 0, 192)) continue;
                  bool inHeading = x >= origin.x && x < origin.x + (r.right - r.left) && y >= origin.y &&
                                   y < origin.y + (r.bottom - r.top);
                  (inHeading ? headingInk : inkElsewhere)++;
                }
              click(d, win::IDCANCEL);
            }},
           false);
  // Over 100 such pixels show that the heading was drawn in blue, and none outside it that the
  // colour did not reach other items.
  EXPECT_GT(headingInk, 100);
  EXPECT_EQ(inkElsewhere, 0);
  expect_golden(shown, "dialog_image.png");
}

}  // namespace
}  // namespace desctest
