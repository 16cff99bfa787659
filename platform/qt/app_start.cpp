#include "platform/qt/app_start.h"

#include <QApplication>
#include <QStyleFactory>
#include <QThreadPool>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

// Qt paints large pictures on the workers of its global pool, which would
// otherwise end among the static objects, still tearing down while the
// process exits (and while a leak check at exit walks the threads).  The
// pool is emptied, then the workers (named so by Qt) are waited for until
// the system has let them go, for a second at most.
bool pool_worker_alive() {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with("Thread (pooled")) return true;
  }
  return false;
}

void join_worker_threads() {
  if (QThreadPool* pool = QThreadPool::globalInstance()) pool->waitForDone();
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (pool_worker_alive() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(2ms);
  }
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
  join_worker_threads();
}

bool started() { return application() != nullptr; }

}  // namespace win
