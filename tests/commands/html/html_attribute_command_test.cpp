// HtmlAttributeCommand: which attribute changes reload an image, rebuild an
// applet's box or load the page background, after do, undo and redo, on an
// HTML window whose three refresh operations are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/html/html_attribute_command.h"
#include "commands/html/html_request_rewriting.h"
#include "document/command/attribute_record.h"
#include "document/command/command_dispatch.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "tests/commands/html/html_window_fixture.h"

namespace {

// Each refresh appends its name after a space, so a refresh done twice gives " image image" and
// fails the comparison just as a missing one does.
class RecordingHtmlView : public HtmlView {
 public:
  void loadImageFor(DocNode*) override { log += " image"; }
  void replaceAppletBox(DocNode*) override { log += " applet"; }
  void loadBackgroundImage(DocNode*) override { log += " background"; }
  std::string log;
};

const char* const kMediaPage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>x<IMG SRC=\"a.gif\" ALT=\"old\" WIDTH=\"10\">"
    "<APPLET CODE=\"c.class\" WIDTH=\"5\" HEIGHT=\"5\"></APPLET></P></BODY></HTML>";

class HtmlAttributeCommandTest : public htmltest::HtmlWindowTest {
 protected:
  std::unique_ptr<HtmlView> makeWindow() override { return std::make_unique<RecordingHtmlView>(); }
  // The cast holds because makeWindow creates this type of window.
  RecordingHtmlView& recorder() { return static_cast<RecordingHtmlView&>(*window); }

  // Runs edit-attributes with one attribute change on the first element of
  // that name; answers the refreshes after do, undo and redo.
  std::vector<std::string> change(const char* element, const char* name, const char* value) {
    auto* target = static_cast<ElementNode*>(window->firstElementNamed(element));
    EXPECT_NE(target, nullptr) << element;
    if (!target) return {};
    // The record takes the addresses of the name and value parameters, so it is usable only until
    // this method returns; the request is dispatched well within that.
    AttributeRecord record{target, 1, &name, &value};
    std::vector<std::string> runs;
    // Emptied before each step, so that refreshes from opening the page or from the step before
    // are not counted.
    recorder().log.clear();
    CommandRequest request(cmd::kEditAttributes, &record);
    EXPECT_TRUE(dispatch(request));
    runs.push_back(recorder().log);
    // Undo has to come first, and ending on redo leaves the element with the new value, which the
    // caller checks afterwards.
    for (int16_t number : {cmd::kUndo, cmd::kRedo}) {
      recorder().log.clear();
      EXPECT_TRUE(dispatch(number));
      runs.push_back(recorder().log);
    }
    return runs;
  }
};

struct MediaCase {
  const char* element;
  const char* attribute;
  const char* value;
  bool tags;
  const char* refresh;  // after each of do, undo and redo
};

// The rows pair the same change in and out of tags view: a new WIDTH rebuilds an applet's box only
// outside it, while an image is reloaded in tags view too. SRC "A.GIF" against "a.gif" differs
// only in case and reloads nothing.
TEST_F(HtmlAttributeCommandTest, RefreshesWhatTheChangedAttributeShows) {
  const MediaCase cases[] = {
      {"IMG", "ALT", "new", false, ""},
      {"IMG", "WIDTH", "20", false, " image"},
      {"IMG", "SRC", "b.gif", false, " image"},
      {"IMG", "SRC", "A.GIF", false, ""},  // the same picture
      {"IMG", "ALIGN", "LEFT", true, " image"},
      {"APPLET", "WIDTH", "50", false, " applet"},
      {"APPLET", "WIDTH", "50", true, ""},
      {"APPLET", "CODE", "d.class", false, ""},
      {"BODY", "BACKGROUND", "bg.gif", false, " background"},
      {"BODY", "BGCOLOR", "RED", false, ""},
  };
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attribute + "=" + c.value + (c.tags ? " tags" : ""));
    ASSERT_TRUE(open(kMediaPage));
    window->setTagsView(c.tags);
    window->setSelectionAt(window->firstElementNamed("P"), 0, 0);
    // The same string three times, as undoing a change must refresh just what doing it did.
    std::vector<std::string> expected(3, c.refresh);
    EXPECT_EQ(change(c.element, c.attribute, c.value), expected);
    auto* target = static_cast<ElementNode*>(window->firstElementNamed(c.element));
    // Also holds for rows without a refresh: "A.GIF" is stored as given, although it counts as the
    // same picture.
    EXPECT_STREQ(html_attribute_text(*window, target, c.attribute), c.value) << "redo gives the new value";
  }
}

// Case is ignored but a trailing space is not, so "a.gif " differs from "a.gif". An attribute
// present on one side only differs; HSPACE, absent from both, does not.
TEST_F(HtmlAttributeCommandTest, ValuesDifferWithoutRegardToCase) {
  ASSERT_TRUE(open(kMediaPage));
  BuilderAttributeRules rules(*doc->elementRules());
  auto* image = static_cast<ElementNode*>(window->firstElementNamed("IMG"));
  struct {
    const char* name;
    const char* value;  // null: removed from the copy
    bool differs;
  } const cases[] = {
      {"SRC", "A.GIF", false}, {"SRC", "a.gif ", true}, {"SRC", nullptr, true}, {"HEIGHT", "3", true},
      {"HSPACE", nullptr, false},
  };
  for (const auto& c : cases) {
    // A separate element with the same id and attributes, so the image in the page keeps its
    // values for the next row.
    ElementNode copy(image->elementId());
    copy.copyAttributesFrom(*image);
    if (c.value) {
      copy.setAttribute(c.name, rules, c.value);
    } else {
      // Removal goes by position, so the name is first turned into its index under the rules and
      // then looked for among the stored attributes. For HSPACE nothing matches and the copy stays
      // as it was.
      int index = copy.attributeIndex(c.name, rules);
      for (uint32_t i = 0; i < copy.attributeCount(); ++i)
        if (copy.attributeIndexAt(i, rules) == index) copy.removeAttributeAt(i);
    }
    EXPECT_EQ(HtmlAttributeCommand::attributeDiffers(c.name, *image, copy, *window), c.differs) << c.name;
    // Asked again with the sides swapped, since an attribute missing from the old element must
    // count the same as one missing from the new.
    EXPECT_EQ(HtmlAttributeCommand::attributeDiffers(c.name, copy, *image, *window), c.differs) << c.name;
  }
}

}  // namespace
