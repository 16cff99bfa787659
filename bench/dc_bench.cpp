// A page of 40 text lines and 200 rectangles, drawn through a DC (font
// selected, text_out, rectangle with pen and brush) and directly with
// QPainter on an image of the same size, in the same run.  Prints the
// ratio of the two times; the DC's goal is within 1.5 times the direct
// drawing.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "bench/time_keeping_reporter.h"
#include "platform/qt/app_start.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/text_output.h"

namespace {

constexpr int kWidth = 800, kHeight = 1000, kLines = 40, kRects = 200;

std::string line_text(int i) {
  return "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog, ffi AV Wa.";
}

// The multipliers scatter the rectangles, and the moduli keep them on the page: the right edge
// stays below 10 + 699 + 79 = 788 of 800 and the bottom below 10 + 899 + 49 = 958 of 1000.
QRect rect_of(int j) { return QRect(10 + (j * 37) % 700, 10 + (j * 53) % 900, 20 + j % 60, 10 + j % 40); }

void BM_ThroughDc(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(0xFFFFFFFF);
  // The DC draws into the image's own pixels, so the image has to outlive it; the DC is released
  // at the end of the function.
  win::HDC dc = win::detail::create_image_dc(&image);
  win::LOGFONT lf;
  // A negative height asks for the character height rather than the cell height, which corresponds
  // to the 13-pixel size in the direct version.
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  win::HFONT font = win::create_font_indirect(lf);
  win::HBRUSH brush = win::create_solid_brush(win::rgb(0xC0, 0xC0, 0xC0));
  win::select_object(dc, font);
  win::select_object(dc, brush);
  win::set_bk_mode(dc, win::TRANSPARENT);
  std::string lines[kLines];
  for (int i = 0; i < kLines; ++i) lines[i] = line_text(i);
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) win::text_out(dc, 10, 5 + 24 * i, lines[i].data(), static_cast<int>(lines[i].size()));
    for (int j = 0; j < kRects; ++j) {
      QRect r = rect_of(j);
      // QRect::right() is left + width - 1, while rectangle excludes its right and bottom edges,
      // hence the + 1. For j = 0 the rectangle runs from 10 to 30 and covers 20 pixels.
      win::rectangle(dc, r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  // A GDI object must not be deleted while it is selected, so stock objects replace the font and
  // brush first.
  win::select_object(dc, win::HFONT(win::get_stock_object(win::SYSTEM_FONT)));
  win::select_object(dc, win::HBRUSH(win::get_stock_object(win::WHITE_BRUSH)));
  win::delete_object(font);
  win::delete_object(brush);
  win::detail::release_image_dc(dc);
}

void BM_DirectQPainter(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(0xFFFFFFFF);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(13);
  font.setKerning(false);
  QString lines[kLines];
  for (int i = 0; i < kLines; ++i) lines[i] = QString::fromStdString(line_text(i));
  for (auto _ : state) {
    // The painter is created and ended in each iteration, so its set-up is part of the measured
    // time; the DC above is made once.
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    // drawText positions the baseline while text_out by default positions the top of the text, so
    // 12 pixels are added.
    for (int i = 0; i < kLines; ++i) p.drawText(10, 5 + 24 * i + 12, lines[i]);
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    // A one-pixel pen makes drawRect cover one pixel more than the given width and height; taking
    // one off matches the DC's rectangles.
    for (int j = 0; j < kRects; ++j) p.drawRect(rect_of(j).adjusted(0, 0, -1, -1));
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_ThroughDc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectQPainter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to precede win::start, since Qt picks its platform when the application is created. The
  // final 0 keeps a value the user has already set.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  win::start(argc, argv);
  win::detail::install_pinned_fonts();
  TimeKeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double dc = reporter.times["BM_ThroughDc"], direct = reporter.times["BM_DirectQPainter"];
  // A benchmark filter can leave one of the two out; the ratio is printed only when both have
  // times.
  if (dc > 0 && direct > 0) std::printf("DC / direct QPainter: %.2f (goal <= 1.50)\n", dc / direct);
  win::stop();
  return 0;
}
