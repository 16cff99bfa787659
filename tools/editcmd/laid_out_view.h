// LaidOutView: the session's page laid out in an editing canvas, as the
// program shows it, so that the caret moves step through the positions
// the layout gives them.  The windowing layer runs on Qt's offscreen
// platform (unless the environment names another), with the pinned DejaVu
// faces in the font cache; the canvas stands in a plain top-level frame
// and is the document window's main view until the session ends.
#pragma once

#include <memory>

class DocView;
class EditCanvas;
class FontCache;
class ViewFrame;

// Starts the windowing layer on the offscreen platform for a user (the
// canvas, the form controls of an HTML page, which measure their labels);
// the last user's stop ends it, so that the platform's fonts are freed.
void start_windowing();
void stop_windowing();

class LaidOutView {
 public:
  // Starts the windowing layer and lays the window's page out in a canvas
  // of width x height pixels.
  LaidOutView(DocView* window, int width, int height);
  ~LaidOutView();
  LaidOutView(const LaidOutView&) = delete;
  LaidOutView& operator=(const LaidOutView&) = delete;

  EditCanvas* canvas() const { return canvas_.get(); }

 private:
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<ViewFrame> frame_;
  std::unique_ptr<EditCanvas> canvas_;
};
