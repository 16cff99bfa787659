/*
 * Turns drawing on a printer DC into pages on a QPrinter. Each DC made by create_printer_dc has a
 * PrintJob, looked up by the DC's value, that holds the printer, the painter, a page image of one
 * pixel per point and the page's glyph runs. The calls go start_doc, then start_page and end_page
 * for each page, then end_doc or abort_doc; the flags started and in_page turn away calls out of
 * turn with SP_ERROR. print_dlg settles the printer and paper and can make the DC at once.
 */
#include "platform/qt/printing.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/qt/dc_target.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/modal_run.h"
#include "platform/qt/text_convert.h"

namespace win {
namespace {

struct Paper {
  short id;
  const char* name;
  SIZE points;
};

// Serves both the size lookup and the dialog's paper list. Sizes are rounded to whole points: A4
// is 210 mm wide, and 210 / 25.4 * 72 = 595.3 gives 595.
const Paper kPapers[] = {
    {DMPAPER_LETTER, "Letter", {612, 792}},
    {DMPAPER_LEGAL, "Legal", {612, 1008}},
    {DMPAPER_A4, "A4", {595, 842}},
    {DMPAPER_B5, "B5 (JIS)", {516, 729}},
};

struct PrintJob {
  std::string printer;
  SIZE points;
  // Declared before the painter so that it is destroyed after it; a QPainter must not outlive the
  // device it paints on.
  std::unique_ptr<QPrinter> qt_printer;
  QPainter painter;
  QImage page;
  std::vector<detail::PageText> text;  // the page's text, over the image
  bool started = false;
  bool in_page = false;
  // Pages finished in this document; zero tells start_page that the printer's first page is
  // already open.
  int pages = 0;
  ABORTPROC abort = nullptr;
  // Set only for the PDF printer, so that finish knows which file to remove.
  QString output;
};

std::map<uint32_t, std::unique_ptr<PrintJob>>& jobs() {
  static std::map<uint32_t, std::unique_ptr<PrintJob>> j;
  return j;
}

PrintJob* job_of(HDC dc) {
  auto it = jobs().find(dc.value);
  return it == jobs().end() ? nullptr : it->second.get();
}

// Ends the painting; a PDF that was aborted is removed.
void finish(HDC dc, PrintJob& job, bool aborted) {
  if (job.in_page) detail::set_page_dc_target(dc, nullptr);
  job.in_page = false;
  if (job.started) {
    // The order matters: the printer is aborted while the painter is still active, and the file is
    // removed only after end() has closed the output.
    if (aborted) job.qt_printer->abort();
    job.painter.end();
    if (aborted && !job.output.isEmpty()) QFile::remove(job.output);
  }
  job.started = false;
}

}  // namespace

SIZE paper_size_points(short paper) {
  for (const Paper& p : kPapers)
    if (p.id == paper) return p.points;
  return {};
}

std::vector<std::string> printer_names() {
  std::vector<std::string> names{kPdfPrinter};
  for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(qstring_to_cp1252(name));
  return names;
}

std::string default_printer() {
  QString name = QPrinterInfo::defaultPrinterName();
  return name.isEmpty() ? kPdfPrinter : qstring_to_cp1252(name);
}

HDC create_printer_dc(const std::string& printer, short paper) {
  SIZE points = paper_size_points(paper);
  std::vector<std::string> names = printer_names();
  // A zero width is how paper_size_points reports an unknown paper. Both checks come before
  // anything is made, so a refusal leaves nothing to release.
  if (!points.cx || std::find(names.begin(), names.end(), printer) == names.end()) return HDC();
  auto job = std::make_unique<PrintJob>();
  job->printer = printer;
  job->points = points;
  job->qt_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (printer == kPdfPrinter) {
    job->qt_printer->setOutputFormat(QPrinter::PdfFormat);
  } else {
    job->qt_printer->setPrinterName(cp1252_to_qstring(printer));
  }
  // Puts the painter's origin at the paper's corner instead of the margin, to match the full-paper
  // rectangle used in end_page.
  job->qt_printer->setFullPage(true);
  job->qt_printer->setPageSize(QPageSize(QSizeF(points.cx, points.cy), QPageSize::Point, QString(),
                                         QPageSize::ExactMatch));
  HDC dc = detail::create_page_dc();
  // The page image exists from the start so that the DC can be measured.
  job->page = QImage(points.cx, points.cy, QImage::Format_RGB32);
  job->page.fill(Qt::white);
  // The DC keeps a pointer into the job. Moving the unique_ptr into the map leaves the job itself
  // in place, so the pointer stays good.
  detail::set_page_dc_target(dc, &job->page);
  jobs()[dc.value] = std::move(job);
  return dc;
}

int start_doc(HDC dc, const DOCINFO& doc) {
  PrintJob* job = job_of(dc);
  if (!job || job->started) return SP_ERROR;
  if (job->printer == kPdfPrinter) {
    if (doc.output.empty()) return SP_ERROR;
    job->output = QFile::decodeName(doc.output.c_str());
    job->qt_printer->setOutputFileName(job->output);
  }
  job->qt_printer->setDocName(cp1252_to_qstring(doc.doc_name));
  // A failed begin leaves started false, so start_doc may be called again on the same DC.
  if (!job->painter.begin(job->qt_printer.get())) return SP_ERROR;
  job->started = true;
  job->pages = 0;
  return 1;
}

int start_page(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->started || job->in_page) return SP_ERROR;
  // QPainter::begin has already opened the first page; a new one is asked for only from the second
  // page on.
  if (job->pages > 0 && !job->qt_printer->newPage()) return SP_ERROR;
  job->page.fill(Qt::white);
  job->text.clear();
  detail::set_page_dc_target(dc, &job->page, &job->text);
  job->in_page = true;
  return 1;
}

int end_page(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->in_page) return SP_ERROR;
  // The page image in points covers the whole paper.
  QRectF paper = job->qt_printer->pageLayout().fullRectPixels(job->qt_printer->resolution());
  job->painter.drawImage(paper, job->page);
  // Keeps this page's scale, clip and pen from carrying over to the next page.
  job->painter.save();
  job->painter.translate(paper.topLeft());
  // Maps points to printer pixels, so clips and glyph runs stay in points. At 1200 dots per inch
  // Letter is 10200 pixels wide, and 10200 / 612 is about 16.67. The text is drawn as glyphs over
  // the image and so is not limited to the image's 72 dots per inch.
  job->painter.scale(paper.width() / job->page.width(), paper.height() / job->page.height());
  for (const detail::PageText& text : job->text) {
    job->painter.setClipRegion(text.clip);
    job->painter.setPen(text.color);
    job->painter.drawGlyphRun(QPointF(0, 0), text.run);
  }
  job->painter.restore();
  job->text.clear();
  job->in_page = false;
  ++job->pages;
  // Runs once the page is closed and counted, so finish finds no page open.
  if (job->abort && !job->abort(dc, 0)) {
    finish(dc, *job, true);
    return SP_ERROR;
  }
  return 1;
}

int end_doc(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->started) return SP_ERROR;
  // A page left open is completed first, so its drawing is not lost.
  if (job->in_page) end_page(dc);
  finish(dc, *job, false);
  return 1;
}

int abort_doc(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job || !job->started) return SP_ERROR;
  finish(dc, *job, true);
  return 1;
}

int set_abort_proc(HDC dc, ABORTPROC proc) {
  PrintJob* job = job_of(dc);
  if (!job) return SP_ERROR;
  job->abort = proc;
  return 1;
}

namespace detail {

// Answers false for a DC without a print job. A document still running is aborted, which also
// removes its PDF. The job is erased last because the DC may point at the job's image until it is
// released.
bool delete_page_dc(HDC dc) {
  PrintJob* job = job_of(dc);
  if (!job) return false;
  finish(dc, *job, job->started);
  release_page_dc(dc);
  jobs().erase(dc.value);
  return true;
}

}  // namespace detail

bool print_dlg(PRINTDLG* pd) {
  if (pd->flags & PD_RETURNDEFAULT) {
    pd->printer = default_printer();
  } else {
    detail::record_request(test::make_request(test::Asked::printer, pd->flags));
    // An answer supplied beforehand replaces the dialog. The outer optional says whether there is
    // one; an empty inner value stands for Cancel.
    if (auto answer = detail::take_printer_answer()) {
      if (!*answer) return false;
      pd->printer = **answer;
    } else {
      QDialog dialog(detail::owner_widget(pd->owner));
      dialog.setWindowTitle(QStringLiteral("Print Setup"));
      auto* form = new QFormLayout(&dialog);
      auto* printers = new QComboBox;
      printers->setObjectName(QStringLiteral("printer"));
      for (const std::string& name : printer_names()) printers->addItem(cp1252_to_qstring(name));
      int current = printers->findText(cp1252_to_qstring(pd->printer.empty() ? default_printer() : pd->printer));
      // findText gives -1 for a printer no longer listed; the first entry, the PDF printer, is
      // chosen then.
      printers->setCurrentIndex(current < 0 ? 0 : current);
      auto* papers = new QComboBox;
      papers->setObjectName(QStringLiteral("paper"));
      for (const Paper& p : kPapers) {
        papers->addItem(QString::fromLatin1(p.name), p.id);
        // The entry just added is the last one. If no id matches, the box stays on its first
        // entry, Letter.
        if (p.id == pd->paper) papers->setCurrentIndex(papers->count() - 1);
      }
      form->addRow(QStringLiteral("&Printer:"), printers);
      form->addRow(QStringLiteral("Paper &size:"), papers);
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
      QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
      QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
      form->addRow(buttons);
      if (detail::run_modal(&dialog, pd->owner) != QDialog::Accepted) return false;
      pd->printer = qstring_to_cp1252(printers->currentText());
      pd->paper = static_cast<short>(papers->currentData().toInt());
    }
  }
  if (pd->flags & PD_RETURNDC) {
    // Reached from the default, the supplied answer and the dialog alike. A DC that cannot be made
    // gives the same false as Cancel, though pd already holds the new choice.
    pd->dc = create_printer_dc(pd->printer, pd->paper);
    if (!pd->dc) return false;
  }
  return true;
}

}  // namespace win
