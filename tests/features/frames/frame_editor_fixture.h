// The Frame Editor as a person meets it: a frameset page in an HTML window
// of the product's application, the Standard toolbar's Frame Editor
// button, and the modal dialog driven from its own loop with presses,
// moves, releases and keys on its drawing control and its buttons.
// Points on the drawing are taken from the model's layout when the step
// runs, so a frame is found by its place in the model's list.
#pragma once

#include <QImage>

#include <functional>
#include <string>

#include "edit_fixture.h"
#include "features/frames/frame_tree.h"
#include "platform/qt/win_types.h"

namespace frames_test {

using edit_test::Step;

// "<!DOCTYPE ... HTML 4.01 Frameset ...>" and a page whose HTML holds the
// markup after HEAD.
std::string frameset_page(const std::string& frameset);

class FrameEditorTest : public edit_test::EditTest {
 protected:
  void SetUp() override;

  static win::HWND dialog();
  static win::HWND control();
  static win::HWND item(int id);
  // The model's node at that index of its list (the outer frameset is 0).
  static FrameNode* node(size_t index);
  static win::POINT centre(size_t index);

  Step openEditor();
  Step clickButton(int id);
  Step press(std::function<win::POINT()> at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step move(std::function<win::POINT()> at);
  Step release(std::function<win::POINT()> at, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step clickFrame(size_t index, Qt::MouseButton button = Qt::LeftButton);
  Step keyOn(int id, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  Step typeInto(int id, const std::string& text);
  // A local file dropped on the drawing control at the frame's centre.
  Step dropFile(size_t index, const std::string& path);
  Step expect(std::function<void()> check) { return check; }

  // The FRAMESET element of a saved page, from its start tag to its end tag.
  static std::string frameset_of(const std::string& page);
};

}  // namespace frames_test
