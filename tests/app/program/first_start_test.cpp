// The first start of the real program as a new user makes it: started from
// another folder than its own, with empty configuration and data folders
// and no settings, on the sample page.  It finds its own rules and display
// options: no question is asked, nothing is written for the user, and the
// page is drawn with the product's styles (the heading larger than the
// text).
//
// The program runs on Qt's headless "minimal" platform, which saves every
// picture a top-level window shows as outputNNNN.png in the program's
// current folder: the main frame's pictures, and any question's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/app_test_support.h"
#include "qv_test_paths.h"
#include "tests/support/test_pictures.h"

namespace {

namespace fs = std::filesystem;

struct Band {
  int top, bottom, left, right;
  int height() const { return bottom - top + 1; }
};

// Rows of dark ink, merged into bands separated by rows without any; the
// frame's edges and the scroll bar at the right are left out.
std::vector<Band> ink_bands(const QImage& image) {
  auto ink = [&](int x, int y) {
    QRgb c = image.pixel(x, y);
    return qRed(c) + qGreen(c) + qBlue(c) < 150;
  };
  std::vector<Band> bands;
  for (int y = 0; y < image.height(); ++y) {
    int left = -1, right = -1;
    for (int x = 12; x < image.width() - 40; ++x)
      if (ink(x, y)) {
        if (left < 0) left = x;
        right = x;
      }
    if (left < 0) continue;
    if (!bands.empty() && bands.back().bottom == y - 1) {
      Band& b = bands.back();
      b.bottom = y;
      b.left = std::min(b.left, left);
      b.right = std::max(b.right, right);
    } else {
      bands.push_back({y, y, left, right});
    }
  }
  return bands;
}

std::vector<fs::path> pictures(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png" && entry.path().filename().string().rfind("output", 0) == 0)
      found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// The last four pictures take turns two by two (a blinking caret and
// nothing else changing).
bool only_blinking(const std::vector<fs::path>& found) {
  if (found.size() < 4) return false;
  auto image = [&](size_t back) { return QImage(QString::fromStdString(found[found.size() - 1 - back].string())); };
  return image(0) == image(2) && image(1) == image(3);
}

// A band clearly taller than the text lines: the page's heading.
bool shows_large_heading(const QImage& image) {
  std::vector<Band> bands = ink_bands(image);
  if (bands.size() < 4) return false;
  std::vector<int> heights;
  for (const Band& b : bands) heights.push_back(b.height());
  std::vector<int> sorted = heights;
  std::sort(sorted.begin(), sorted.end());
  int typical = sorted[sorted.size() / 2];
  return sorted.back() * 2 >= typical * 3;
}

TEST(FirstStart, FindsItsOwnFilesFromAnyFolderWithNoSettingsAndAsksNothing) {
  fs::path folder = app_test::make_test_folder("first_start");
  fs::path elsewhere = folder / "elsewhere";
  fs::path config = folder / "config";
  fs::path data = folder / "data";
  fs::path runtime = folder / "runtime";
  for (const fs::path& f : {elsewhere, config, data, runtime}) fs::create_directories(f);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  std::string page = std::string(QV_BINARY_DIR) + "/samples/welcome.htm";
  app_test::RunningProgram program = app_test::start_program(
      folder, elsewhere, {app_test::qvapp4_path(), page},
      {"QT_QPA_PLATFORM=minimal", "QT_DEBUG_BACKINGSTORE=1", "XDG_CONFIG_HOME=" + config.string(),
       "XDG_DATA_HOME=" + data.string(), "XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + folder.string(),
       "PATH=/usr/bin:/bin"});
  ASSERT_GT(program.pid, 0);

  // Waits for the page to be drawn, and then for the pictures to settle.
  QImage shown;
  fs::path last;
  auto settled_since = std::chrono::steady_clock::now();
  auto deadline = settled_since + std::chrono::seconds(150);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::vector<fs::path> now = pictures(elsewhere);
    // The page has the keys at once, so its caret blinks: pictures that
    // only take turns with the one before last are settled too.
    if (!now.empty() && now.back() != last && !only_blinking(now)) {
      last = now.back();
      settled_since = std::chrono::steady_clock::now();
      continue;
    }
    if (!now.empty()) last = now.back();
    if (last.empty() || std::chrono::steady_clock::now() - settled_since < std::chrono::seconds(2)) continue;
    QImage image(QString::fromStdString(last.string()));
    if (!image.isNull() && shows_large_heading(image)) {
      shown = image;
      break;
    }
  }
  app_test::ProgramRun run = app_test::stop_program(program);
  std::string seen;
  for (const fs::path& p : pictures(elsewhere)) {
    QImage image(QString::fromStdString(p.string()));
    seen += p.filename().string() + " " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + " " +
            std::to_string(ink_bands(image).size()) + " bands\n";
  }
  ASSERT_FALSE(shown.isNull()) << "the page was never shown\n" << seen << run.err;
  shown.save(QString::fromStdString(test_picture_path("first_start_main_window.png")));

  // Every picture was the main frame's or the splash screen's (its picture
  // is 400 by 160): no question, no chooser.
  const QSize splash(400, 160);
  for (const fs::path& p : pictures(elsewhere)) {
    QImage image(QString::fromStdString(p.string()));
    // The caret blinks until the program is stopped: the picture being
    // written at that moment may be cut short, and tells nothing.
    if (image.isNull()) continue;
    if (image.size() != splash) {
      EXPECT_EQ(image.size(), shown.size()) << p.filename() << " is another window's";
    }
  }
  // Nothing was made for the user: the program's own display options
  // served.
  EXPECT_FALSE(fs::exists(data / "qvapp4" / "qvapp4.stl"));
  EXPECT_FALSE(fs::exists(data / "qvapp4" / "qvapp4.ux"));
  EXPECT_EQ(run.err.find("does not exist"), std::string::npos) << run.err;

  // The heading is drawn larger than the text below it, and across the
  // page ("Welcome to Quorvel PRO").
  std::vector<Band> bands = ink_bands(shown);
  auto heading = std::max_element(bands.begin(), bands.end(),
                                  [](const Band& a, const Band& b) { return a.height() < b.height(); });
  ASSERT_NE(heading, bands.end());
  EXPECT_GT(heading->right - heading->left, 250);
  int text_lines = 0;
  for (auto b = heading + 1; b != bands.end(); ++b)
    if (b->height() * 3 <= heading->height() * 2) ++text_lines;
  EXPECT_GE(text_lines, 2) << "lines of text smaller than the heading follow it";
  fs::remove_all(folder);
}

}  // namespace
