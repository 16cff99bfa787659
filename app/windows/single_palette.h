// The one palette of a kind on the main window: made on the first request
// to show it, and again when its window was closed from outside (the
// window manager's close); then shown or hidden.  The palette keeps
// `palette` itself, set as it is made and cleared as it goes.
#pragma once

#include "app/windows/main_frame.h"
#include "platform/qt/window.h"

template <class Palette>
void show_single_palette(Palette*& palette, bool show) {
  if (!show) {
    if (palette) palette->show(false);
    return;
  }
  if (palette && !(palette->handle() && win::is_window(palette->handle()))) delete palette;
  if (!palette) {
    MainFrame* frame = main_frame();
    if (!frame) return;
    new Palette(frame->window(), frame);
  }
  if (palette) palette->show(true);
}
