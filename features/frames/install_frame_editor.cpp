/*
 * Connects the frame model and its dialog to the callback table that frame_editor_services()
 * returns. The table's callers and the model describe a frame with different records, so
 * properties_of and fields_of copy it field by field, one for each direction. Until
 * install_frame_editor has run, the slots it fills do not lead to this code.
 */
#include "features/frames/install_frame_editor.h"

#include "commands/html/frame_editor_services.h"
#include "features/frames/frame_editor_dialog.h"
#include "features/frames/frame_tree.h"

namespace {

FrameProperties properties_of(const FrameFields& fields) {
  FrameProperties props;
  props.src = fields.src;
  props.name = fields.name;
  props.marginWidth = fields.marginWidth;
  props.marginHeight = fields.marginHeight;
  props.scrolling = fields.scrolling;
  props.resizable = fields.resizable ? 1 : 0;
  return props;
}

FrameFields fields_of(const FrameProperties& props) {
  FrameFields fields;
  fields.src = props.src;
  fields.name = props.name;
  fields.marginWidth = props.marginWidth;
  fields.marginHeight = props.marginHeight;
  fields.scrolling = props.scrolling;
  // Any nonzero value counts as resizable, so a 2 would come back as 1 after a round trip through
  // properties_of.
  fields.resizable = props.resizable != 0;
  return fields;
}

void write_back(FrameTreeWriter& writer) {
  frameEditorWriteBack(
      [&](const FrameProperties& props, int depth, const void* source) {
        writer.frame(fields_of(props), depth, source);
      },
      [&](bool columns, const std::string& sizes, int depth, int, const void* source) {
        // The callback's fourth argument is left unnamed and dropped, since the writer has no
        // place for it.
        writer.frameset(columns, sizes, depth, source);
      });
}

}  // namespace

void install_frame_editor() {
  FrameEditorServices& services = frame_editor_services();
  services.clearFrameTree = clearFrameTree;
  services.addFrameset = frameEditorAddFrameset;
  services.addFrame = [](const FrameFields& frame, int level, const void* source) {
    frameEditorAddFrame(properties_of(frame), level, source);
  };
  services.runFrameEditor = [] { return runFrameEditor(win::HWND()); };
  services.writeBack = write_back;
}
