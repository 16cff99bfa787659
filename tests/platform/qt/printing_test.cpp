/*
 * Prints through a printer DC to a PDF file and inspects the result, both as bytes and with the
 * command line tools pdftotext and pdftoppm. A document goes through start_doc, then start_page
 * and end_page for each page, then end_doc; an abort, by call or by the abort procedure, breaks
 * that chain and must leave no file. The printer dialog is tested with answers queued in advance.
 */
#include "platform/qt/printing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/qt/device_context.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/regions.h"
#include "platform/qt/text_output.h"
#include "platform/qt/system_values.h"

namespace qvtest {
namespace {

using namespace win;

int abort_calls = 0;
// Answers TRUE, which lets printing go on, and counts how often it was asked.
BOOL count_pages(HDC, int) {
  ++abort_calls;
  return TRUE;
}
BOOL stop_at_once(HDC, int) { return FALSE; }

TEST(PrintingTest, PapersAndTheDeviceCapsAreInPoints) {
  struct Case {
    short paper;
    int width;
    int height;
  };
  // At 72 units per inch a unit is a point. Letter is 8.5 by 11 inches, giving 612 by 792; A4 is
  // 210 by 297 mm, giving 595.3 by 841.9, rounded to 595 by 842.
  const Case cases[] = {{DMPAPER_LETTER, 612, 792}, {DMPAPER_LEGAL, 612, 1008}, {DMPAPER_A4, 595, 842},
                        {DMPAPER_B5, 516, 729}};
  for (const Case& c : cases) {
    HDC dc = create_printer_dc(kPdfPrinter, c.paper);
    ASSERT_TRUE(dc);
    EXPECT_EQ(get_device_caps(dc, LOGPIXELSX), 72);
    EXPECT_EQ(get_device_caps(dc, LOGPIXELSY), 72);
    EXPECT_EQ(get_device_caps(dc, HORZRES), c.width);
    EXPECT_EQ(get_device_caps(dc, VERTRES), c.height);
    EXPECT_EQ(get_device_caps(dc, TECHNOLOGY), DT_RASPRINTER);
    set_rop2(dc, R2_XORPEN);
    // The printer DC keeps R2_COPYPEN whatever mode is asked for.
    EXPECT_EQ(get_rop2(dc), R2_COPYPEN);
    EXPECT_TRUE(delete_dc(dc));
    // A second delete must answer false, as the handle no longer names a DC.
    EXPECT_FALSE(delete_dc(dc));
  }
  EXPECT_FALSE(create_printer_dc(kPdfPrinter, 999));
  EXPECT_FALSE(create_printer_dc("No such printer", DMPAPER_LETTER));
  EXPECT_EQ(printer_names().front(), kPdfPrinter);
}

TEST(PrintingTest, TwoPagesToThePdfPrinterMakeAPdfOfTwoPages) {
  QTemporaryDir dir;
  std::string path = QFile::encodeName(dir.filePath("out.pdf")).toStdString();
  HDC dc = create_printer_dc(kPdfPrinter, DMPAPER_LETTER);
  ASSERT_TRUE(dc);
  abort_calls = 0;
  set_abort_proc(dc, count_pages);
  EXPECT_EQ(start_doc(dc, {"Doc", ""}), SP_ERROR);  // the PDF printer needs a path
  ASSERT_GT(start_doc(dc, {"Doc", path}), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(start_page(dc), 0);
    // The window extent is 72 units and the viewport extent one inch of device units, so a logical
    // unit is a point at any resolution; here the scale comes to 1.
    set_map_mode(dc, MM_ANISOTROPIC);
    set_window_ext_ex(dc, 72, 72);
    set_viewport_ext_ex(dc, get_device_caps(dc, LOGPIXELSX), get_device_caps(dc, LOGPIXELSY));
    rectangle(dc, 72, 72, 300, 200);
    ASSERT_GT(end_page(dc), 0);
  }
  ASSERT_GT(end_doc(dc), 0);
  // The abort procedure is asked once per page.
  EXPECT_EQ(abort_calls, 2);
  delete_dc(dc);
  QFile pdf(dir.filePath("out.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // The character after "/Page" is part of each search, so that the "/Type /Pages" entry of the
  // page tree is not counted as a page.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
  int media = bytes.indexOf("/MediaBox");
  ASSERT_GE(media, 0);
  EXPECT_TRUE(bytes.mid(media, 40).contains("612") && bytes.mid(media, 40).contains("792"))
      << bytes.mid(media, 40).constData();
}

// Text drawn on a page stays text in the PDF (the PDF tools read it back),
// over the page's picture, clipped as drawn.
TEST(PrintingTest, TextOnAPageStaysTextInThePdf) {
  QTemporaryDir dir;
  std::string path = QFile::encodeName(dir.filePath("text.pdf")).toStdString();
  HDC dc = create_printer_dc(kPdfPrinter, DMPAPER_A4);
  ASSERT_TRUE(dc);
  ASSERT_GT(start_doc(dc, {"Doc", path}), 0);
  ASSERT_GT(start_page(dc), 0);
  LOGFONT logical;
  // A negative height asks for the height of the characters, without the internal leading a
  // positive one would include.
  logical.lfHeight = -12;
  std::strncpy(logical.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
  HFONT font = create_font_indirect(logical);
  HGDIOBJ old = select_object(dc, font);
  const char shown[] = "Words on paper";
  text_out(dc, 72, 72, shown, static_cast<int>(sizeof shown - 1));
  // The clip covers y 200 to 299, so the text drawn next at y = 100 falls wholly outside it.
  HRGN clip = create_rect_rgn(0, 200, 595, 300);
  select_clip_rgn(dc, clip);
  const char hidden[] = "Clipped away";
  text_out(dc, 72, 100, hidden, static_cast<int>(sizeof hidden - 1));
  select_object(dc, old);
  delete_object(font);
  delete_object(clip);
  ASSERT_GT(end_page(dc), 0);
  ASSERT_GT(end_doc(dc), 0);
  delete_dc(dc);
  // Runs a shell command and collects its standard output. If the pipe cannot be opened the answer
  // is empty, and the checks that follow fail.
  auto run = [](const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  };
  std::string text = run("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Words on paper"), std::string::npos) << text;
  // The clipped text is in the file but shows nowhere: the page in grey
  // at 72 dots per inch has ink on the first line only.
  std::string picture = QFile::encodeName(dir.filePath("page")).toStdString();
  // The tool adds the page number and extension to the given prefix, hence page-1.pgm. At 72 dots
  // per inch a pixel is a point, so drawing coordinates can be used on the picture.
  run("pdftoppm -r 72 -gray -f 1 -l 1 '" + path + "' '" + picture + "'");
  QImage page(dir.filePath("page-1.pgm"));
  ASSERT_FALSE(page.isNull());
  // Counts the dark pixels between two rows, bottom excluded, over the columns where both texts
  // start. Grey values below 100 count, which leaves out the faint edges of smoothed letters.
  auto ink = [&](int top, int bottom) {
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 60; x < 300; ++x) dark += qGray(page.pixel(x, y)) < 100;
    return dark;
  };
  EXPECT_GT(ink(72, 90), 20);
  EXPECT_EQ(ink(98, 120), 0);
}

TEST(PrintingTest, AnAbortedDocumentLeavesNoFile) {
  QTemporaryDir dir;
  HDC dc = create_printer_dc(kPdfPrinter, DMPAPER_A4);
  ASSERT_GT(start_doc(dc, {"Doc", QFile::encodeName(dir.filePath("gone.pdf")).toStdString()}), 0);
  // A page is left open on purpose, so the abort has to deal with an unfinished page.
  start_page(dc);
  EXPECT_GT(abort_doc(dc), 0);
  EXPECT_EQ(start_page(dc), SP_ERROR);
  delete_dc(dc);
  EXPECT_FALSE(QFile::exists(dir.filePath("gone.pdf")));

  // An abort procedure answering FALSE after a page aborts too.
  dc = create_printer_dc(kPdfPrinter, DMPAPER_A4);
  set_abort_proc(dc, stop_at_once);
  ASSERT_GT(start_doc(dc, {"Doc", QFile::encodeName(dir.filePath("gone.pdf")).toStdString()}), 0);
  start_page(dc);
  // The answer of stop_at_once takes effect here, at the end of the page, and from then on the
  // document is lost: end_doc fails as well.
  EXPECT_EQ(end_page(dc), SP_ERROR);
  EXPECT_EQ(end_doc(dc), SP_ERROR);
  delete_dc(dc);
  EXPECT_FALSE(QFile::exists(dir.filePath("gone.pdf")));
}

TEST(PrintingTest, PrinterDialogsAnswerTheDefaultOrTheChoice) {
  // Answers and recorded requests are shared by the program, so they are cleared before and after,
  // and the counts below start from zero.
  test::clear_dialog_answers();
  PRINTDLG pd;
  pd.flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(print_dlg(&pd));
  EXPECT_EQ(pd.printer, default_printer());
  EXPECT_TRUE(test::requests().empty());  // nothing was shown

  // PD_RETURNDC makes the dialog hand over a DC for the chosen printer and paper, which the caller
  // must delete.
  pd.flags = PD_PRINTSETUP | PD_RETURNDC;
  pd.paper = DMPAPER_A4;
  test::answer_printer_dialog(std::string(kPdfPrinter));
  ASSERT_TRUE(print_dlg(&pd));
  ASSERT_TRUE(pd.dc);
  EXPECT_EQ(get_device_caps(pd.dc, HORZRES), 595);
  delete_dc(pd.dc);
  // An empty answer stands for a cancelled dialog, so print_dlg answers false.
  test::answer_printer_dialog(std::nullopt);
  EXPECT_FALSE(print_dlg(&pd));
  // Only the two dialogs shown are recorded, the cancelled one included; the PD_RETURNDEFAULT call
  // added nothing.
  ASSERT_EQ(test::requests().size(), 2u);
  EXPECT_EQ(test::requests()[0].kind, test::Asked::printer);
  EXPECT_EQ(test::requests()[0].flags, PD_PRINTSETUP | PD_RETURNDC);
  test::clear_dialog_answers();
}

}  // namespace
}  // namespace qvtest
