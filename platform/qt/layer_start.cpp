/*
 * Brings up what the layer's windows rely on, from fonts and palette to the socket watch, and on
 * stopping destroys the windows before the services and the loop are shut down.
 */
#include "platform/qt/layer_start.h"

#include <QApplication>

#include <vector>

#include "platform/qt/cursors.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/painting.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/socket_watch.h"
#include "platform/qt/theme_icons.h"
#include "platform/qt/window.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_services.h"

namespace win::detail {

void start_layer() {
  install_pinned_fonts();
  QApplication::setPalette(classic_palette());
  use_icon_theme_fallback();
  install_window_services();
  // The layer's own window classes.
  register_mdi_client_class();
  start_socket_watch();
}

void stop_layer() {
  // Held as a separate list, because destroying a window can change which top-level windows exist.
  std::vector<HWND> tops = top_levels();
  for (HWND top : tops) destroy_window(top);
  delete_waiting_widgets();
  stop_socket_watch();
  forget_desktop_dc();
  forget_cursors();
  shutdown_loop();
}

}  // namespace win::detail
