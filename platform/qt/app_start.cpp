#include "platform/qt/app_start.h"

#include <QApplication>
#include <QStyleFactory>

#include "platform/qt/layer_start.h"

namespace win {
namespace {

// A plain pointer, not an owning static: a program that ends with exit()
// from deep inside (a fatal error) without calling stop leaves the
// application to the system, instead of destroying it among the static
// objects after the layer's own statics are gone.
QApplication*& application() {
  static QApplication* app = nullptr;
  return app;
}

}  // namespace

void start(int& argc, char** argv) {
  if (application()) return;
  application() = new QApplication(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  detail::start_layer();
}

void stop() {
  if (!application()) return;
  detail::stop_layer();
  delete application();
  application() = nullptr;
}

bool started() { return application() != nullptr; }

}  // namespace win
