// The Image Properties dialog: its edge cases on a dialog made over a page
// window, then as a person meets it (a double click on an image, Insert >
// Image), and the accessibility form's dark blue headings.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <fstream>
#include <memory>
#include <string>

#include "app/links/url_choosers.h"
#include "document/tree/element_node.h"
#include "features/images/image_properties_dialog.h"
#include "gui/toolkit/shell_link.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/test_support.h"
#include "property_dialog_fixture.h"
#include "sgml/attribute_spec_list.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"

namespace dialog_test {
namespace {

using namespace image_dialog;

// What the image chooser answers (the file beside the page).
std::string& chosen() {
  static std::string name;
  return name;
}

class ImagePropertiesDialogTest : public PropertyDialogTest {
 protected:
  void SetUp() override {
    PropertyDialogTest::SetUp();
    saved_ = html_view_hooks().chooseImageUrl;
    html_view_hooks().chooseImageUrl = [](const char*, win::HWND) -> const char* {
      return chosen().empty() ? nullptr : chosen().c_str();
    };
    QImage solid(120, 80, QImage::Format_RGB32);
    solid.fill(qRgb(20, 180, 60));
    ASSERT_TRUE(solid.save(QString::fromStdString((folder_ / "solid.png").string()), "PNG"));
    std::ofstream(folder_ / "broken.png") << "not a picture";
  }
  void TearDown() override {
    html_view_hooks().chooseImageUrl = saved_;
    chosen().clear();
    PropertyDialogTest::TearDown();
  }
  HtmlView& html() { return *dynamic_cast<HtmlView*>(window()); }
  // A dialog over the page's first IMG (selected).
  std::unique_ptr<ImagePropertiesDialog> dialogOver(const std::string& body, bool check = false) {
    close();
    EXPECT_TRUE(openPage(edit_test::page_text(body)));
    if (DocNode* image = element("IMG")) select(image);
    auto d = std::make_unique<ImagePropertiesDialog>(html(), check, main_window());
    d->fill();
    return d;
  }
  std::string applied(ImagePropertiesDialog& d) {
    std::unique_ptr<ElementNode> copy(new ElementNode(*elementNode("IMG")));
    d.applyTo(*copy, rules());
    return attributes(*copy, {"SRC", "ALT", "ALIGN", "WIDTH", "HEIGHT"});
  }

  ValueChooser saved_ = nullptr;
};

TEST_F(ImagePropertiesDialogTest, EdgeCases) {
  // Without ALT the field is empty, the placeholder only its hint, and
  // left empty it adds no ALT.
  auto d = dialogOver("<P><IMG SRC=\"solid.png\"></P>");
  EXPECT_EQ(d->form(), ImagePropertiesDialog::Form::InMemory);
  EXPECT_STREQ(d->getItemText(kAltId), "");
  EXPECT_EQ(applied(*d), "SRC=solid.png");
  EXPECT_FALSE(d->isChildEnabled(kMapNameId));

  // An empty alignment removes ALIGN; a typed absolute path becomes a URL.
  d = dialogOver("<P><IMG SRC=\"solid.png\" ALT=\"a\" ALIGN=\"left\"></P>");
  EXPECT_STREQ(d->getItemText(kAlignId), "left");
  d->setItemText(kAlignId, "");
  d->setItemText(kSourceId, "/pictures/a b.png");
  EXPECT_EQ(applied(*d), "SRC=file:///pictures/a%20b.png ALT=a");

  // A chosen picture gives its size; one that cannot be read empties both.
  d->setItemText(kWidthId, "5");
  chosen() = "solid.png";
  d->canClose(kChooseId, 0, 0);
  EXPECT_EQ(std::string(d->getItemText(kWidthId)) + "x" + d->getItemText(kHeightId), "120x80");
  chosen() = "broken.png";
  d->canClose(kChooseId, 0, 0);
  EXPECT_EQ(std::string(d->getItemText(kSourceId)) + "|" + d->getItemText(kWidthId) + "x" + d->getItemText(kHeightId),
            "broken.png|x");

  // WIDTH "50%" passes where the rules declare a length (CDATA) and fails
  // where they declare a number.
  d->setItemText(kWidthId, "50%");
  EXPECT_TRUE(d->canClose(kOkId, 0, 0));
  EXPECT_TRUE(d->applied());
  EXPECT_FALSE(ImagePropertiesDialog::sizeValueError(&rules(), "WIDTH", "50%"));
  EditableRules numbers;
  int img = numbers.addElement("IMG", 0, 0, nullptr);
  numbers.addAttribute(img, "WIDTH", declared_value::kNumber, nullptr, 0, default_kind::kImplied, nullptr, false,
                       nullptr);
  std::optional<std::string> error = ImagePropertiesDialog::sizeValueError(&numbers, "WIDTH", "50%");
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "Number must only consist of digits.");
  EXPECT_FALSE(ImagePropertiesDialog::sizeValueError(&numbers, "WIDTH", "50"));

  // In check mode OK waits for alternate text.
  setrc("accessibility_prompting", "2");
  d = dialogOver("<P><IMG SRC=\"solid.png\"></P>", true);
  EXPECT_EQ(d->form(), ImagePropertiesDialog::Form::ValidateImage);
  EXPECT_STREQ(d->text(), kCheckTitle);
  EXPECT_FALSE(d->isChildEnabled(kOkId));
  d->setItemText(kAltId, "A boat");
  d->afterCommand(kAltId, 0, 0);
  EXPECT_TRUE(d->isChildEnabled(kOkId));
  d->setItemText(kAltId, "");
  d->afterCommand(kAltId, 0, 0);
  EXPECT_FALSE(d->isChildEnabled(kOkId));
  EXPECT_NE(d->findItem(kStopId), nullptr);
}

// A click selects the picture; the Standard toolbar's Insert Image then
// edits it.
TEST_F(ImagePropertiesDialogTest, EditedFromTheToolbar) {
  ASSERT_TRUE(open("<P>See <IMG SRC=\"broken.png\" ALT=\"old\" WIDTH=\"40\" HEIGHT=\"40\"> here</P>"));
  chosen() = "solid.png";
  std::string shownAlt;
  play({clickOn("IMG"), toolbarButton("Standard", cmd::kInsertImage), inDialog(kTitle, [&](win::HWND d) {
          shownAlt = text_of(d, kAltId);
          replace_text(d, kAltId, "A green field");
        }),
        inDialog(kTitle, [](win::HWND d) { press(d, kChooseId); }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  EXPECT_EQ(shownAlt, "old");
  EXPECT_EQ(attributes(*elementNode("IMG"), {"SRC", "ALT", "WIDTH", "HEIGHT"}),
            "SRC=solid.png ALT=A green field WIDTH=120 HEIGHT=80");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(attributes(*elementNode("IMG"), {"SRC", "ALT", "WIDTH", "HEIGHT"}),
            "SRC=broken.png ALT=old WIDTH=40 HEIGHT=40");
  play({menu(cmd::kRedo)});
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
  EXPECT_EQ(alerts(), "");
}

// A double click on a picture opens its properties.
TEST_F(ImagePropertiesDialogTest, OpenedByADoubleClick) {
  ASSERT_TRUE(open("<P>See <IMG SRC=\"broken.png\" ALT=\"old\" WIDTH=\"40\" HEIGHT=\"40\"> here</P>"));
  std::string shownAlt;
  play({doubleClick("IMG"), inDialog(kTitle, [&](win::HWND d) {
          shownAlt = text_of(d, kAltId);
          replace_text(d, kAltId, "A field");
        }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  EXPECT_EQ(shownAlt, "old");
  EXPECT_EQ(attributes(*elementNode("IMG"), {"ALT"}), "ALT=A field");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(attributes(*elementNode("IMG"), {"ALT"}), "ALT=old");
}

TEST_F(ImagePropertiesDialogTest, InsertedFromTheMenu) {
  ASSERT_TRUE(open("<P>Picture: </P>"));
  chosen() = "solid.png";
  play({click("Picture: ", 9), menu(cmd::kInsertImage),
        inDialog(kTitle, [](win::HWND d) { replace_text(d, kAltId, "Field"); }),
        inDialog(kTitle, [](win::HWND d) { press(d, kChooseId); }),
        inDialog(kTitle, [](win::HWND d) { press(d, kOkId); })});
  ASSERT_NE(element("IMG"), nullptr);
  EXPECT_EQ(attributes(*elementNode("IMG"), {"SRC", "ALT", "WIDTH", "HEIGHT"}),
            "SRC=solid.png ALT=Field WIDTH=120 HEIGHT=80");
  play({menu(cmd::kUndo)});
  EXPECT_EQ(element("IMG"), nullptr);
  play({menu(cmd::kRedo)});
  std::string problems;
  saved(&problems);
  EXPECT_EQ(problems, "");
  // Cancel inserts nothing.
  play({menu(cmd::kInsertImage), inDialog(kTitle, [](win::HWND d) { press(d, kCancelId); })});
  EXPECT_EQ(element("IMG", 1), nullptr);
}

// The accessibility form's headings are drawn dark blue.
TEST_F(ImagePropertiesDialogTest, AccessibilityFormHeadings) {
  setrc("accessibility_prompting", "1");
  ASSERT_TRUE(open("<P>See <IMG SRC=\"solid.png\" ALT=\"a\"> here</P>"));
  int blue = 0;
  bool describable = false;
  play({clickOn("IMG"), menu(cmd::kInsertImage), inDialog(kTitle, [&](win::HWND d) {
          describable = enabled(d, kDescriptionId);
          QImage shot = win::test::grab(d);
          QDir().mkpath(QDir::tempPath() + "/qvapp4-test-pictures");
          shot.save(QDir::tempPath() + "/qvapp4-test-pictures/image_properties_accessible.png");
          for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
              QRgb p = shot.pixel(x, y);
              if (qBlue(p) > 140 && qRed(p) < 60 && qGreen(p) < 60) ++blue;
            }
          press(d, kCancelId);
        })});
  EXPECT_TRUE(describable);
  EXPECT_GT(blue, 30) << "no dark blue headings";
  EXPECT_EQ(attributes(*elementNode("IMG"), {"SRC", "ALT"}), "SRC=solid.png ALT=a");
}

}  // namespace
}  // namespace dialog_test
