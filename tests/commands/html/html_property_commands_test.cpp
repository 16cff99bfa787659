// The form-control property commands (edit-textarea-attrs, edit-select-attrs,
// edit-input-attrs) and a split insertion refused half way, on HTML
// windows over a small form, with fake property dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/html/html_property_dialogs.h"
#include "commands/html/split_insert_command.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/editing/markup_fragment.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "tests/commands/html/html_window_fixture.h"
#include "tests/document/command/script_request.h"

namespace {

// Set by the image test before it dispatches, because fake_image_dialog is handed no rules and
// needs them to set an attribute.
const EditableRules* element_rules = nullptr;

const char* const kFormPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two</P><FORM ACTION=\"go\"><P>"
    "<INPUT TYPE=\"TEXT\" NAME=\"who\">"
    "<TEXTAREA NAME=\"n\" ROWS=\"2\" COLS=\"9\" WRAP=\"soft\">old text</TEXTAREA>"
    "<SELECT NAME=\"s\"><OPTION>red<OPTION>green</SELECT></P></FORM></BODY></HTML>";

// A window whose paste test refuses everywhere: a split insertion splits
// every ancestor until it meets the root.
class RefusingHtmlView : public HtmlView {
 public:
  // Zero is the refusal, given for whatever location is asked about.
  int canPaste(const DocLocation&, Document*, bool) override { return 0; }
};

class HtmlPropertyCommandsTest : public htmltest::HtmlWindowTest {
 protected:
  // The flag is read at the moment the window is made, so a fixture that wants the refusing view
  // must set it before then.
  std::unique_ptr<HtmlView> makeWindow() override {
    if (refusing) return std::make_unique<RefusingHtmlView>();
    return HtmlWindowTest::makeWindow();
  }
  // A fatal failure here keeps the test body from running, so the tests can count on the form page
  // being open.
  void SetUp() override {
    HtmlWindowTest::SetUp();
    ASSERT_TRUE(open(kFormPage));
  }
  bool script(const std::string& form) {
    doctest::ScriptRequest request(form);
    return dispatch(*request);
  }
  // The cast is unchecked: the name has to be that of an element, and the result is the first one
  // in the page only.
  ElementNode* first(const char* name) { return static_cast<ElementNode*>(window->firstElementNamed(name)); }

  bool refusing = false;
};

// The four empty strings leave the new control without attributes and the fifth argument becomes
// its text, which is why the expected markup is a bare TEXTAREA tag around "new words".
TEST_F(HtmlPropertyCommandsTest, TextAreaFromAScriptReplacesTheControlAndUndoPutsTheOldOneBack) {
  ElementNode* old = first("TEXTAREA");
  ASSERT_TRUE(caretBefore("text"));
  const std::string before = markup();
  ASSERT_TRUE(script("(edit-textarea-attrs \"\" \"\" \"\" \"\" \"new words\")"));
  EXPECT_NE(markup().find("<TEXTAREA>new words</TEXTAREA>"), std::string::npos) << markup();
  // A different address shows that the control was replaced by a new node and not edited in place.
  EXPECT_NE(first("TEXTAREA"), old);
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
  // Equal markup would also result from a rebuilt copy; comparing addresses shows that undo put
  // back the original node.
  EXPECT_EQ(first("TEXTAREA"), old) << "the same node is back in its place";
  // Undo leaves the caret at the start of the restored control, not before "text", where it stood
  // when the command ran.
  EXPECT_EQ(window->selection().node(), old);
  EXPECT_EQ(window->selection().start(), 0u);
  EXPECT_TRUE(window->selection().isCaret());
  ASSERT_TRUE(dispatch(cmd::kRedo));
  EXPECT_NE(markup().find("<TEXTAREA>new words</TEXTAREA>"), std::string::npos) << markup();
}

// Stands in for the list dialog by parsing a fixed SELECT on each call. It holds a reference to
// the page's document, which must outlive it.
class FakeListDialog : public ListPropertiesDialog {
 public:
  explicit FakeListDialog(Document& context) : context_(context) {}
  Document* buildSelect() override {
    return parse_html_fragment_document("<SELECT NAME=\"t\" SIZE=\"2\"><OPTION>blue</OPTION></SELECT>", context_);
  }

 private:
  Document& context_;
};

// The caret is inside the second option, yet the command has to replace the whole control: "green"
// must be gone, and one undo must restore the page exactly.
TEST_F(HtmlPropertyCommandsTest, ListDialogReplacesTheWholeSelectAroundTheCaret) {
  ASSERT_TRUE(caretBefore("green"));
  const std::string before = markup();
  FakeListDialog dialog(*doc);
  // Converted to the base class first, so that the address put in the request is that of the
  // ListPropertiesDialog part.
  CommandRequest request(cmd::kEditSelectAttrs, static_cast<ListPropertiesDialog*>(&dialog));
  ASSERT_TRUE(dispatch(request));
  std::string after = markup();
  EXPECT_NE(after.find("<SELECT NAME=\"t\" SIZE=\"2\"><OPTION>blue</OPTION></SELECT>"), std::string::npos) << after;
  EXPECT_EQ(after.find("green"), std::string::npos) << after;
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
}

class FakeInputDialog : public InputPropertiesDialog {
 public:
  // The input is const and stays as it was; the change goes into a new node of the same element,
  // with NAME overwritten after the other attributes are copied. The fake keeps no pointer to the
  // node, so the receiver has to take charge of it.
  ElementNode* applyToElement(const ElementNode& input, const EditableRules& rules) override {
    ++calls;
    auto* copy = new ElementNode(input.elementId());
    copy->copyAttributesFrom(input);
    copy->setAttribute("NAME", BuilderAttributeRules(rules), "changed");
    return copy;
  }
  int calls = 0;
};

// The two refusals come first, while the history is still empty, so an undo count of 0 proves that
// neither left a step behind. The call count shows that a read-only input is refused before the
// dialog is asked.
TEST_F(HtmlPropertyCommandsTest, InputDialogChangesTheInputUnlessRefused) {
  ElementNode* input = first("INPUT");
  FakeInputDialog dialog;
  auto run = [&](InputPropertiesDialog* with) {
    CommandRequest request(cmd::kEditInputAttrs, static_cast<void*>(with));
    return dispatch(request);
  };
  window->setSelectionAt(input, 0, 0);
  const std::string before = markup();
  EXPECT_FALSE(run(nullptr)) << "no dialog";
  // The flag is set on the node directly and not by a command, so it adds no undo step of its own.
  input->setFlags(static_cast<uint16_t>(input->flags() | node_flag::kReadOnly));
  EXPECT_FALSE(run(&dialog)) << "read-only";
  EXPECT_EQ(dialog.calls, 0);
  EXPECT_EQ(markup(), before);
  EXPECT_EQ(window->history().undoCount(), 0);
  input->setFlags(static_cast<uint16_t>(input->flags() & ~node_flag::kReadOnly));
  ASSERT_TRUE(run(&dialog));
  EXPECT_NE(markup().find("NAME=\"changed\""), std::string::npos) << markup();
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_EQ(markup(), before);
}

// The Image Properties dialog as a hook: it sets ALT (and tells whether it
// was asked to check the description) or is cancelled.
struct ImageDialogCalls {
  bool confirm = true;
  // One entry for each call of the hook, in order, cancelled calls included.
  std::vector<bool> validated;
};
ImageDialogCalls* image_dialog = nullptr;

// The call is recorded before the cancel check, and a cancelled dialog returns without touching
// the element.
bool fake_image_dialog(HtmlView&, ElementNode& element, bool validate) {
  image_dialog->validated.push_back(validate);
  if (!image_dialog->confirm) return false;
  element.setAttribute("ALT", BuilderAttributeRules(*element_rules), "said");
  return true;
}

TEST_F(HtmlPropertyCommandsTest, ImageDialogInsertsAndEditsImagesOrCancels) {
  ImageDialogCalls calls;
  image_dialog = &calls;
  element_rules = doc->elementRules();
  ASSERT_TRUE(caretBefore("two"));
  const std::string before = markup();
  // With no hook installed the command fails and nothing is recorded, so this attempt has no entry
  // in the list checked at the end.
  EXPECT_FALSE(dispatch(cmd::kInsertImage)) << "no dialog yet";
  html_property_dialog_hooks().editImageProperties = fake_image_dialog;
  calls.confirm = false;
  EXPECT_FALSE(dispatch(cmd::kInsertImage));
  EXPECT_EQ(markup(), before);
  calls.confirm = true;
  ASSERT_TRUE(dispatch(cmd::kInsertImage));
  EXPECT_NE(markup().find("<IMG ALT=\"said\"></IMG>two"), std::string::npos) << markup();
  DocNode* image = window->firstElementNamed("IMG");
  // The selection spans exactly one child, the new IMG; the edits that follow depend on it.
  EXPECT_EQ(window->selection().end(), window->selection().start() + 1) << "the image is selected";
  EXPECT_EQ(window->selection().firstChildInRange(), image);
  // On a selected image the dialog edits it; cancelled, nothing changes.
  static_cast<ElementNode*>(image)->setAttribute("ALT", BuilderAttributeRules(*element_rules), "old");
  calls.confirm = false;
  EXPECT_FALSE(dispatch(cmd::kValidateEditImageAttrs));
  calls.confirm = true;
  // The same command that inserted the image now edits it, because an image is selected: ALT goes
  // from "old" to "said".
  ASSERT_TRUE(dispatch(cmd::kInsertImage));
  EXPECT_NE(markup().find("<IMG ALT=\"said\">"), std::string::npos) << markup();
  // Undo returns to "old", so it takes back the edit alone and leaves the inserted image in place.
  ASSERT_TRUE(dispatch(cmd::kUndo));
  EXPECT_NE(markup().find("<IMG ALT=\"old\">"), std::string::npos) << markup();
  // In order: the cancelled insertion, the confirmed one, the cancelled validating edit and the
  // confirmed edit. Only the validating command asks for the check.
  EXPECT_EQ(calls.validated, (std::vector<bool>{false, false, true, false}));
  // The hooks outlast this test while the record is a local variable, so both are cleared before
  // it goes.
  html_property_dialog_hooks() = HtmlPropertyDialogHooks();
  image_dialog = nullptr;
}

class SplitInsertRefusalTest : public HtmlPropertyCommandsTest {
 protected:
  // Set in the constructor because it runs before SetUp, so the flag is in place when the window
  // is made.
  SplitInsertRefusalTest() { refusing = true; }
};

// Every ancestor up to the root is split before the refusal: all of it is
// joined back and the command leaves nothing behind.
TEST_F(SplitInsertRefusalTest, JoinsBackWhatItSplitBeforeRefusing) {
  ASSERT_TRUE(caretBefore("two"));
  // The tree dump is compared, so a text or element left split would show.
  const std::string before = dump();
  EXPECT_FALSE(dispatch(cmd::kInsertHorizontalRule));
  EXPECT_EQ(dump(), before);
  EXPECT_EQ(markup(false).find("<HR"), std::string::npos);
}

}  // namespace
