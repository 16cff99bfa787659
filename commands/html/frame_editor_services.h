// The Frame Editor as the HTML window's edit-frames sees it: a model of
// one frameset tree that is filled, shown to the user, and read back.
// The feature editors fill these entries; while any is empty there is no
// Frame Editor, and edit-frames is not served.
//
// Levels count from 1 for the top frameset; a frame or frameset is at one
// level more than the frameset that holds it.  Each add operation takes an
// opaque source reference (the element that was read), which the
// write-back hands back with the same item; items made in the editor come
// back with none.  The write-back visits every frameset and frame in
// document order, parents before their children.
#pragma once

#include <string>

// Scrolling codes of a frame.
namespace frame_scrolling {
constexpr int kUnset = 0;
constexpr int kYes = 1;
constexpr int kNo = 2;
constexpr int kAuto = 3;
}  // namespace frame_scrolling

struct FrameFields {
  std::string src;
  std::string name;
  int marginWidth = -1;  // -1: unset
  int marginHeight = -1;
  int scrolling = frame_scrolling::kUnset;
  bool resizable = true;
};

// Receives the model's tree on write-back.
class FrameTreeWriter {
 public:
  virtual ~FrameTreeWriter() = default;
  virtual void frameset(bool columns, const std::string& sizes, int level, const void* source) = 0;
  virtual void frame(const FrameFields& frame, int level, const void* source) = 0;
};

struct FrameEditorServices {
  // Empties the model.
  void (*clearFrameTree)() = nullptr;
  // The sizes text (COLS or ROWS), whether they are columns.
  void (*addFrameset)(const std::string& sizes, bool columns, int level, const void* source) = nullptr;
  void (*addFrame)(const FrameFields& frame, int level, const void* source) = nullptr;
  // Shows the editor over the main window; true when the user confirmed.
  bool (*runFrameEditor)() = nullptr;
  void (*writeBack)(FrameTreeWriter& writer) = nullptr;
};

FrameEditorServices& frame_editor_services();
// Whether every entry is filled.
bool frame_editor_installed();
