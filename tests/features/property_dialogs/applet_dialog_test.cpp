// The Applet Properties dialog: a dropped class file, an existing APPLET,
// the markup of a new applet, and the Advanced toolbar's Insert Java
// Applet and edit-applet-params as a person reaches them.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "app/links/drop_markup.h"
#include "commands/html/outside_program_services.h"
#include "document/tree/element_node.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/controls/applet_properties_dialog.h"
#include "features/descriptions/image_description_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "platform/qt/dialog_ids.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "property_dialog_fixture.h"
#include "views/html/html_view.h"

namespace dialog_test {
namespace {

using namespace applet_dialog;

// chooseFile is a plain function pointer, so the lambda put there cannot capture the test's path.
// The path is kept here instead, and a test sets it before the step that asks for a file. The
// value outlives the test that set it.
std::string& class_file() {
  static std::string path;
  return path;
}

class AppletPropertiesDialogTest : public PropertyDialogTest {
 protected:
  void SetUp() override {
    PropertyDialogTest::SetUp();
    saved_ = outside_program_services().chooseFile;
    outside_program_services().chooseFile = [](const std::string&) -> std::optional<std::string> {
      return class_file();
    };
  }
  void TearDown() override {
    outside_program_services().chooseFile = saved_;
    PropertyDialogTest::TearDown();
  }
  HtmlView& html() { return *dynamic_cast<HtmlView*>(window()); }
  std::string classFile(const std::string& name) {
    // Writes the same four bytes under whatever name is given, so "notes.txt" and "Clock.class"
    // differ by name alone. The stream is a temporary and closes at the end of the statement.
    std::ofstream(folder_ / name) << "\xCA\xFE\xBA\xBE";
    return (folder_ / name).string();
  }
  // What a drop of the file gives, the dialog answered by `answer`.
  std::optional<std::string> drop(const std::string& path, std::function<void(win::HWND)> answer) {
    std::optional<std::string> markup;
    DropItem item{true, DroppedFileKind::Applet, path};
    // dropped_file_markup() returns only once its dialog has been answered, so the answer goes
    // into the same play() call as a second step. A cancelled dialog leaves `markup` empty.
    play({[&] { markup = dropped_file_markup(item); }, inDialog(kTitle, answer)});
    return markup;
  }

  std::optional<std::string> (*saved_)(const std::string&) = nullptr;
};

TEST_F(AppletPropertiesDialogTest, DroppedClassFile) {
  ASSERT_TRUE(open("<P>Clock: </P>"));
  // The blank tells the two uses of the name apart: the ID becomes "MyClock", without blank and
  // ending, while CODE keeps "My Clock.class".
  std::string path = classFile("My Clock.class");
  std::string shown;
  std::optional<std::string> markup = drop(path, [&](win::HWND d) {
    // One field and a bar for each id in this order, so "MyClock||100|100||||" reads: ID, empty
    // ALT, width, height, then empty HSPACE, VSPACE and NAME. The empty ones get no attribute in
    // the markup below.
    for (int id : {kIdId, kAltId, kWidthId, kHeightId, kHSpaceId, kVSpaceId, kNameId}) shown += text_of(d, id) + "|";
    press(d, kOkId);
  });
  EXPECT_EQ(shown, "MyClock||100|100||||");
  ASSERT_TRUE(markup);
  EXPECT_EQ(*markup, "<APPLET CODE=\"My Clock.class\"  CODEBASE=\"./\"  ID=\"MyClock\"  WIDTH=\"100\"  HEIGHT=\"100\" ></APPLET>");
  // Cancel gives nothing; a file that is no class file asks nothing.
  EXPECT_FALSE(drop(path, [](win::HWND d) { press(d, kCancelId); }));
  // Refused by its name, as its bytes are the same as those of the class files here. The ending
  // .CLA in the next check is accepted.
  EXPECT_FALSE(appletTagForClassFile(classFile("notes.txt").c_str()));
  EXPECT_TRUE(drop(classFile("Old.CLA"), [](win::HWND d) { press(d, kOkId); }));
}

// A description written from the dropped file's dialog comes in with the
// applet as its D-link.
TEST_F(AppletPropertiesDialogTest, DroppedClassFileDescribed) {
  // Set before the dialog opens. With it the new applet also gets a paragraph of alternate
  // content, which the markup in the test above does not have.
  setrc("accessibility_prompting", "1");
  ASSERT_TRUE(open("<P>Clock: </P>"));
  std::string path = classFile("Clock.class");
  const std::string describer = "Accessibility Description";
  std::optional<std::string> markup;
  DropItem item{true, DroppedFileKind::Applet, path};
  auto describe = [](win::HWND d) { type_in(d, ImageDescriptionDialog::kDescriptionId, "A ticking clock."); };
  // The order follows the nested dialogs: the applet dialog opens the describer, which takes the
  // text and then OK in separate steps, so that the typing is done before the button; only then is
  // the applet dialog's own OK pressed.
  play({[&] { markup = dropped_file_markup(item); }, inDialog(kTitle, [](win::HWND d) { press(d, kDescriptionId); }),
        inDialog(describer, describe), inDialog(describer, [](win::HWND d) { press(d, win::IDOK); }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  ASSERT_TRUE(markup);
  const std::string applet =
      "<APPLET CODE=\"Clock.class\"  CODEBASE=\"./\"  ID=\"Clock\"  WIDTH=\"100\"  HEIGHT=\"100\" >"
      " <P>{alternate content for browsers that are not Java aware}</P> </APPLET>";
  const std::string link = "<A HREF=\"file://" + (folder_ / "Clock-desc.htm").string() + "#Clock.class\">d</A>";
  EXPECT_EQ(markup->substr(0, applet.size()), applet);
  // What follows the applet must be the link and nothing more. Its address is the description page
  // beside the class file, with the CODE value as fragment.
  EXPECT_EQ(markup->substr(applet.size()), link);
  EXPECT_TRUE(edit_test::fs::exists(folder_ / "Clock-desc.htm"));

  // Cancel after describing leaves no link behind.
  markup.reset();
  // Here the describer is confirmed and the applet dialog cancelled: the outer answer decides, and
  // neither applet nor link comes back.
  play({[&] { markup = dropped_file_markup(item); }, inDialog(kTitle, [](win::HWND d) { press(d, kDescriptionId); }),
        inDialog(describer, [](win::HWND d) { press(d, win::IDOK); }),
        inDialog(kTitle, [](win::HWND d) { press(d, kCancelId); })});
  EXPECT_FALSE(markup);
}

TEST_F(AppletPropertiesDialogTest, ExistingAppletWithoutAlt) {
  ASSERT_TRUE(open("<P><APPLET CODE=\"a.class\" WIDTH=\"10\" HEIGHT=\"20\" ALIGN=\"left\"></APPLET></P>"));
  // fill() takes its values from the selected APPLET, as the empty Setup names no class file, so
  // the selection comes first.
  select(element("APPLET"));
  AppletDialog d(main_window(), html(), AppletDialog::Setup{});
  d.fill();
  EXPECT_STREQ(d.getItemText(kAltId), kAltPlaceholder);
  EXPECT_EQ(std::string(d.getItemText(kWidthId)) + "x" + d.getItemText(kHeightId) + " " + d.getItemText(kAlignId),
            "10x20 left");
  d.setItemText(kHSpaceId, "4");
  d.setItemText(kAlignId, "");
  std::unique_ptr<ElementNode> out(d.applyToElement(*elementNode("APPLET"), rules()));
  // The placeholder shown for the missing ALT is written like typed text. ALIGN, emptied above, is
  // absent, since an empty field takes its attribute away.
  EXPECT_EQ(attributes(*out, {"CODE", "ALT", "WIDTH", "HEIGHT", "HSPACE", "ALIGN"}),
            "CODE=a.class ALT={short description of Java applet} WIDTH=10 HEIGHT=20 HSPACE=4");
}

// Every value stays inside its attribute, whatever is typed.
TEST_F(AppletPropertiesDialogTest, NewAppletMarkup) {
  ASSERT_TRUE(open("<P>x</P>"));
  AppletDialog::Setup setup;
  setup.newApplet = true;
  setup.classFile = classFile("Ticker.class");
  AppletDialog d(main_window(), html(), setup);
  d.fill();
  d.setItemText(kAltId, "Say \"hi\" & <wave>");
  d.setItemText(kNameId, "t1");
  d.setItemText(kAlignId, "MIDDLE");
  d.setItemText(kVSpaceId, "2");
  EXPECT_EQ(d.appletTag() + "\n", golden("applet_tag.txt"));
}

TEST_F(AppletPropertiesDialogTest, InsertedFromTheToolbarAndEdited) {
  ASSERT_TRUE(open("<P>Clock: </P>"));
  // Set before the toolbar step, because the command asks chooseFile, which returns this path.
  // Offset 7 in the click is the end of the seven characters of "Clock: ".
  class_file() = classFile("Clock.class");
  play({click("Clock: ", 7), toolbarButton("Advanced", cmd::kInsertJavaApplet), inDialog(kTitle, [](win::HWND d) {
          type_in(d, kAltId, "A clock");
        }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  ASSERT_NE(element("APPLET"), nullptr) << body();
  EXPECT_EQ(attributes(*elementNode("APPLET"), {"CODE", "CODEBASE", "ID", "ALT", "WIDTH", "HEIGHT"}),
            "CODE=Clock.class CODEBASE=./ ID=Clock ALT=A clock WIDTH=100 HEIGHT=100");

  // edit-applet-params over it.
  select(element("APPLET"));
  play({[this] {
          CommandRequest request(cmd::kEditAppletParams);
          dispatch_command(window(), request);
        },
        inDialog(kTitle, [](win::HWND d) {
          replace_text(d, kWidthId, "150");
        }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  EXPECT_EQ(attributes(*elementNode("APPLET"), {"CODE", "WIDTH"}), "CODE=Clock.class WIDTH=150");
  // Each dialog is one undo step: the first undo brings the width back from 150 to 100, the second
  // takes the inserted applet out. Two redos then restore the state that is saved and checked.
  play({menu(cmd::kUndo)});
  EXPECT_EQ(attributes(*elementNode("APPLET"), {"WIDTH"}), "WIDTH=100");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(element("APPLET"), nullptr);
  play({menu(cmd::kRedo), menu(cmd::kRedo)});
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(alerts(), "");
}

// The accessibility form writes the alternate content typed for an
// existing applet into its content: a P of text is rewritten, an APPLET
// without content gets one, a P holding markup is not offered for typing.
TEST_F(AppletPropertiesDialogTest, ExistingAppletAlternateContent) {
  setrc("accessibility_prompting", "1");
  struct Case {
    const char* content;
    const char* typed;
    const char* after;
  };
  // A null `typed` marks content that must not be offered for typing. `after` shows element names
  // and text without attributes, so PARAM appears bare and ALT needs its own check.
  const Case cases[] = {
      {"<PARAM NAME=\"speed\" VALUE=\"2\"><P>Old text</P>", "New text",
       "<P><APPLET><PARAM></PARAM><P>New text</P></APPLET></P>"},
      {"<PARAM NAME=\"speed\" VALUE=\"2\">", "No Java here",
       "<P><APPLET><PARAM></PARAM><P>No Java here</P></APPLET></P>"},
      {"<P>Old <B>bold</B></P>", nullptr, "<P><APPLET><P>Old <B>bold</B></P></APPLET></P>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(open(std::string("<P><APPLET CODE=\"a.class\" WIDTH=\"10\" HEIGHT=\"10\">") + c.content +
                     "</APPLET></P>"));
    std::string before = body();
    select(element("APPLET"));
    bool editable = false;
    play({[this] {
            CommandRequest request(cmd::kEditAppletParams);
            dispatch_command(window(), request);
          },
          inDialog(kTitle, [&](win::HWND d) {
            replace_text(d, kAltId, "A clock");
            editable = enabled(d, kContentId);
            if (c.typed) replace_text(d, kContentId, c.typed);
          }),
          inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
    EXPECT_EQ(editable, c.typed != nullptr);
    EXPECT_EQ(body(), c.after);
    EXPECT_EQ(attributes(*elementNode("APPLET"), {"ALT"}), "ALT=A clock");
    // One undo must take back both the ALT and the content, which shows that they were changed as
    // one step.
    play({menu(cmd::kUndo)});
    EXPECT_EQ(body(), before);
    EXPECT_EQ(attributes(*elementNode("APPLET"), {"ALT"}), "");
    play({menu(cmd::kRedo)});
    EXPECT_EQ(body(), c.after);
    std::string problems;
    saved(&problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(alerts(), "");
    // The next case saves to the same file: no other window may hold it.
    close();
  }
}

}  // namespace
}  // namespace dialog_test
