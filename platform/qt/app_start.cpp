#include "platform/qt/app_start.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

#include "platform/qt/layer_start.h"

namespace win {
namespace {

std::unique_ptr<QApplication>& application() {
  static std::unique_ptr<QApplication> app;
  return app;
}

}  // namespace

void start(int& argc, char** argv) {
  if (application()) return;
  application() = std::make_unique<QApplication>(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  detail::start_layer();
}

void stop() {
  if (!application()) return;
  detail::stop_layer();
  application().reset();
}

bool started() { return application() != nullptr; }

}  // namespace win
