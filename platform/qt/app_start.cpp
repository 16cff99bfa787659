#include "platform/qt/app_start.h"

#include <QApplication>
#include <QStyleFactory>

#include <memory>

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
}

void stop() { application().reset(); }

bool started() { return application() != nullptr; }

}  // namespace win
