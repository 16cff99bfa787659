// The image map tests' person: a page with a solid-colour picture opened
// into an HTML window of the product's application, the picture selected
// by a click, and the image map editor over it driven through the
// platform's messages: presses, moves and releases on the editor window,
// keys to it, the Image Mapping toolbar's buttons, and the "Enter URL
// Information" dialog filled and closed from its own modal loop.
#pragma once

#include <QImage>

#include <string>

#include "edit_fixture.h"
#include "features/imagemaps/image_map_editor.h"
#include "features/imagemaps/image_map_view.h"

namespace map_test {

using edit_test::Step;

// The picture's colour and size (its WIDTH and HEIGHT in the pages).
constexpr QRgb kColour = qRgb(20, 180, 60);
constexpr int kWidth = 120;
constexpr int kHeight = 80;

class ImageMapTest : public edit_test::EditTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // Writes the picture "solid.png" beside the page, opens the page (BODY's
  // markup) and clicks the picture; false when the editor is not shown.
  bool openAndSelect(const std::string& body);
  ImageMapView* pane() const;
  ImageMapEditor* editor() const;

  // Steps on the editor window, at its client points.
  Step press(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step move(int x, int y);
  Step release(int x, int y);
  Step clickEditor(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step doubleClick(int x, int y);
  Step key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const char* text = "");
  // The Image Mapping toolbar's button of the tool command.
  Step tool(int command);
  // In the open "Enter URL Information" dialog: the URL typed, then OK
  // (or Cancel).
  Step answerUrl(const std::string& url, bool ok = true);
  // A rectangle drawn from one corner to the other with the rectangle
  // tool, its link given in the dialog.
  std::vector<Step> drawRectangle(int left, int top, int right, int bottom, const std::string& url);

  // What the editor window shows: the picture below it and the areas.
  QImage editorPicture() const;
  // The file beside the page.
  std::string fileText(const std::string& name) const;
  void writeFile(const std::string& name, const std::string& text) const;
};

// The map text the editor writes for these AREA lines.
std::string map_text(const char* name, const std::vector<std::string>& areas);

}  // namespace map_test
