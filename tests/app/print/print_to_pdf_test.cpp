// File > Print without a system printer: the Printing dialog, then
// "PrintDlg", and the default printer writes "<page>.pdf" beside the page.
// The PDF is read back with the PDF tools: its pages and paper, its text,
// and ink where the header sits.
#include <cctype>
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/application_menus.h"
#include "app/printing/print_job.h"
#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/model/document.h"
#include "document/tree/doc_root_node.h"
#include "styles/format_stack.h"
#include "styles/table_column_value.h"
#include "views/docwindow/doc_view.h"
#include "app/printing/printing_dialog.h"
#include "h/command_numbers.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/button_control.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/printing.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "tests/support/test_pictures.h"

namespace {

using namespace shell_test;
using win::HWND;

// Enough paragraphs for three pages of Letter, a heading first.
std::string long_page() {
  std::string page =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
      "<HTML><HEAD><TITLE>Printed</TITLE></HEAD><BODY>\n<H1>Quarterly Figures</H1>\n";
  for (int i = 1; i <= 90; ++i)
    page += "<P>Paragraph " + std::to_string(i) + " of the report, with words enough to fill a line.</P>\n";
  return page + "</BODY></HTML>\n";
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
  }
  return out;
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string info_line(const std::string& info, const std::string& key) {
  size_t at = info.find(key);
  if (at == std::string::npos) return {};
  size_t end = info.find('\n', at);
  std::string line = info.substr(at + key.size(), end - at - key.size());
  return line.substr(line.find_first_not_of(' '));
}

HWND item_of(HWND dialog, int id) { return win::get_dlg_item(dialog, id); }

void click(HWND control) {
  win::RECT r{};
  win::get_client_rect(control, &r);
  win::test::mouse_click(control, {r.right / 2, r.bottom / 2});
  pump();
}

void type_into(HWND field, const std::string& text) {
  win::set_focus(field);
  win::test::key_click(field, Qt::Key_End);
  for (int i = 0; i < 30; ++i) win::test::key_click(field, Qt::Key_Backspace);
  for (char c : text) win::test::key_click(field, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
  pump();
}

std::vector<std::string> message_texts() {
  std::vector<std::string> texts;
  for (const win::test::Request& r : win::test::requests())
    if (r.kind == win::test::Asked::message_box) texts.push_back(r.texts.empty() ? "" : r.texts.front());
  return texts;
}

class PrintToPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    program();
    close_all_windows();
    refuse_questions();
    if (win::default_printer() != win::kPdfPrinter) GTEST_SKIP() << "a system printer is installed";
    page_ = write_page("report.htm", long_page());
    pdf_ = page_.parent_path() / "report.pdf";
    fs::remove(pdf_);
    ASSERT_TRUE(open_page(page_));
  }

  // File > Print; the Printing dialog as shown.
  PrintingDialog* openPrinting() {
    choose_menu_item(cmd::kPrint);
    PrintingDialog* dialog = printing_dialog();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }

  // "Print" in the Printing dialog; `confirm` acts in "PrintDlg" once it
  // shows and leaves it.
  void print(PrintingDialog& dialog, const std::function<void(HWND)>& confirm) {
    bool shown = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      HWND box = win::find_window(nullptr, "Print");
      if (shown || !box || !win::is_window_visible(box)) return;
      shown = true;
      timer.stop();
      EXPECT_TRUE(win::find_window(nullptr, "Print Spooler")) << "the abort window waits";
      confirm(box);
      win::post_message(box, win::WM_NULL, 0, 0);
    });
    timer.start(20);
    click(item_of(dialog.handle(), PrintingDialog::kPrintId));
    pump();
    EXPECT_TRUE(shown) << "PrintDlg showed";
  }

  // A page of that title and body beside the report, opened; `pdf` is
  // where its PDF goes, not there yet.
  DocView* openPage(const std::string& name, const std::string& title, const std::string& body, fs::path* pdf) {
    fs::path page = write_page(name + ".htm",
                               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE>" +
                                   title + "</TITLE></HEAD><BODY>\n" + body + "</BODY></HTML>\n");
    *pdf = page.parent_path() / (name + ".pdf");
    fs::remove(*pdf);
    return open_page(page);
  }

  // File > Print, then OK in "PrintDlg".
  void printAsItStands() {
    PrintingDialog* dialog = openPrinting();
    ASSERT_TRUE(dialog);
    print(*dialog, [](HWND box) { click(item_of(box, win::IDOK)); });
  }

  fs::path page_, pdf_;
};

// The paper and the range: every page of A4, then page 2 alone of Letter
// twice; each PDF page the paper's size, the heading and the header in
// its text, and ink in the header band of its first page.
TEST_F(PrintToPdf, PapersRangesAndCopiesGiveTheirPages) {
  struct Case {
    int paper;  // the radio entry
    const char* from;
    const char* to;
    const char* copies;
    const char* size;
    bool allPages;
    int pages;  // when not all
  };
  const Case cases[] = {
      {2, "1", "End", "1", "595 x 842 pts", true, 0},
      {0, "2", "2", "2", "612 x 792 pts", false, 2},
  };
  int allPages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    fs::remove(pdf_);
    PrintingDialog* dialog = openPrinting();
    ASSERT_TRUE(dialog);
    HWND d = dialog->handle();
    type_into(item_of(d, PrintingDialog::kPagesId), c.from);
    type_into(item_of(d, PrintingDialog::kToId), c.to);
    type_into(item_of(d, PrintingDialog::kCopiesId), c.copies);
    type_into(item_of(d, PrintingDialog::kFirstTextId), "Left of the header");
    type_into(item_of(d, PrintingDialog::kFirstTextId + 5), "Right of the footer");
    // A paper always shows as picked (the one a job takes unless another
    // is clicked).
    const int picked = dialog->getItemValue(PrintingDialog::kPaperId);
    ASSERT_GE(picked, 0) << "no paper picked";
    EXPECT_EQ(win::send_message(item_of(d, PrintingDialog::kPaperId * 100 + 1000 + 2 * picked), win::BM_GETCHECK, 0, 0),
              static_cast<win::LRESULT>(win::BST_CHECKED));
    // The paper is chosen by a click on its radio button.
    HWND paper = item_of(d, PrintingDialog::kPaperId * 100 + 1000 + 2 * c.paper);
    ASSERT_TRUE(paper);
    click(paper);
    EXPECT_EQ(dialog->getItemValue(PrintingDialog::kPaperId), c.paper);
    print(*dialog, [](HWND box) { click(item_of(box, win::IDOK)); });
    ASSERT_TRUE(fs::exists(pdf_)) << (message_texts().empty() ? "" : message_texts().back());
    std::string info = run("pdfinfo " + quoted(pdf_));
    EXPECT_EQ(info_line(info, "Page size:").rfind(c.size, 0), 0u) << info;
    int pages = std::atoi(info_line(info, "Pages:").c_str());
    if (c.allPages) {
      EXPECT_GE(pages, 3) << info;
      allPages = pages;
    } else {
      EXPECT_EQ(pages, c.pages) << info;
    }
    std::string text = run("pdftotext " + quoted(pdf_) + " -");
    EXPECT_EQ(text.find("Quarterly Figures") != std::string::npos, c.allPages) << "the heading is on page 1";
    EXPECT_NE(text.find("Left of the header"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("Right of the footer"), std::string::npos);
    // Page 1 in grey at 72 dots per inch: the header band is the top half
    // inch, left of the middle.
    fs::path grey = pdf_.parent_path() / "page";
    run("pdftoppm -f 1 -l 1 -r 72 -gray " + quoted(pdf_) + " " + quoted(grey));
    fs::path picture = pdf_.parent_path() / (pages >= 10 ? "page-01.pgm" : "page-1.pgm");
    QImage shown(QString::fromStdString(picture.string()));
    ASSERT_FALSE(shown.isNull()) << picture;
    shown.save(QString::fromStdString(test_picture_path(std::string("printed_") + (c.allPages ? "a4" : "letter") + ".png")));
    EXPECT_GT(ink(shown.copy(0, 0, shown.width() / 2, 36)), 20);
    EXPECT_EQ(ink(shown.copy(0, 40, 60, shown.height() - 80)), 0) << "nothing in the left margin";
    fs::remove(picture);
    EXPECT_TRUE(win::is_window_enabled(main_window()));
    EXPECT_FALSE(print_abort_window());
  }
  EXPECT_GE(allPages, 3);
  EXPECT_TRUE(message_texts().empty()) << message_texts().front();
}

// The page is printed as the window draws it: a picture prints its
// pixels, and a table's cells print in their order as the window shows
// them.
TEST_F(PrintToPdf, PicturesAndTablesPrintAsTheWindowDrawsThem) {
  setrc("show_inline_images", "true");
  QImage solid(120, 80, QImage::Format_RGB32);
  solid.fill(QColor(20, 180, 60));
  ASSERT_TRUE(solid.save(QString::fromStdString((page_.parent_path() / "green.png").string()), "PNG"));
  fs::path pdf;
  DocView* view = openPage("drawn", "Drawn",
                           "<H1>Pictures</H1>\n<P><IMG SRC=\"green.png\" WIDTH=\"120\" HEIGHT=\"80\" ALT=\"green\"></P>\n"
                           "<TABLE BORDER=\"1\"><TR><TD>Westcell</TD><TD>Eastcell</TD></TR></TABLE>\n",
                           &pdf);
  ASSERT_TRUE(view);
  const int32_t windowWidth = view->formatStack(0)->rootRight();
  printAsItStands();
  setrc("show_inline_images", "false");
  EXPECT_EQ(view->formatStack(0)->rootRight(), windowWidth) << "the window lays out at its own width again";
  ASSERT_TRUE(fs::exists(pdf));
  std::string text = run("pdftotext -layout " + quoted(pdf) + " -");
  EXPECT_NE(text.find("Pictures"), std::string::npos) << text;
  size_t west = text.find("Westcell");
  size_t east = text.find("Eastcell");
  ASSERT_NE(west, std::string::npos) << text;
  ASSERT_NE(east, std::string::npos) << text;
  EXPECT_LT(west, east);
  fs::path colour = pdf.parent_path() / "drawn";
  run("pdftoppm -f 1 -l 1 -r 72 " + quoted(pdf) + " " + quoted(colour));
  QImage shown(QString::fromStdString((pdf.parent_path() / "drawn-1.ppm").string()));
  ASSERT_FALSE(shown.isNull());
  shown.save(QString::fromStdString(test_picture_path("printed_picture.png")));
  int green = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      QColor c = shown.pixelColor(x, y);
      green += std::abs(c.red() - 20) < 12 && std::abs(c.green() - 180) < 12 && std::abs(c.blue() - 60) < 12;
    }
  EXPECT_GT(green, 80 * 50) << "the picture's pixels are printed";
  EXPECT_TRUE(message_texts().empty());
}

// The widths the window gave the table's columns, in document order.
std::vector<int32_t> column_widths(const Document& doc) {
  std::vector<int32_t> widths;
  for (DocNode* n = doc.root(); n; n = n->nextInTreeWithin(doc.root()))
    if (auto* column = dynamic_cast<TableColumnValue*>(n->formatValue())) widths.push_back(column->ownColumnWidth());
  return widths;
}

// A number attribute of the first element of the XML text after `from`.
double attribute_after(const std::string& xml, size_t from, const std::string& name) {
  size_t at = xml.find(name + "=\"", from);
  return at == std::string::npos ? -1 : std::stod(xml.substr(at + name.size() + 2));
}

// A table as wide as a window wider than the paper is printed as wide as
// the paper, and the window keeps its own columns afterwards.
TEST_F(PrintToPdf, AWideTableIsSizedToThePaper) {
  fs::path pdf;
  DocView* view = openPage("wide", "Wide",
                           "<TABLE BORDER=\"1\" WIDTH=\"100%\"><TR><TD>Westcell</TD><TD>Midcell</TD>"
                           "<TD>Eastcell</TD></TR></TABLE>\n",
                           &pdf);
  ASSERT_TRUE(view);
  const std::vector<int32_t> shown = column_widths(*view->document());
  ASSERT_EQ(shown.size(), 4u) << "the group and three columns";
  ASSERT_GT(view->formatStack(0)->rootRight(), 700) << "the window is wider than the paper";
  printAsItStands();
  ASSERT_TRUE(fs::exists(pdf));
  std::string words = run("pdftotext -bbox " + quoted(pdf) + " -");
  size_t east = words.find(">Eastcell<");
  ASSERT_NE(east, std::string::npos) << words;
  const double paper = attribute_after(words, 0, "width");
  const double right = attribute_after(words, words.rfind("<word", east), "xMax");
  EXPECT_GT(paper, 500) << words;
  EXPECT_LT(right, paper) << "the east cell is on the paper";
  EXPECT_EQ(column_widths(*view->document()), shown) << "the window's columns are back";
  EXPECT_TRUE(message_texts().empty());
}

// A table wider than the paper even at its narrowest (fifteen columns of
// long words) is not cut at the paper's edge: every column is printed on
// the paper.
TEST_F(PrintToPdf, ATableWiderThanThePaperIsPrintedWhole) {
  std::string row = "<TR>";
  for (int i = 1; i <= 15; ++i) row += "<TD>Column" + std::to_string(i) + "word</TD>";
  row += "</TR>";
  fs::path pdf;
  ASSERT_TRUE(openPage("fifteen", "Fifteen", "<TABLE BORDER=\"1\">" + row + "</TABLE>\n<P>Afterword</P>\n", &pdf));
  printAsItStands();
  ASSERT_TRUE(fs::exists(pdf));
  std::string words = run("pdftotext -bbox " + quoted(pdf) + " -");
  const double paper = attribute_after(words, 0, "width");
  ASSERT_GT(paper, 500) << words;
  // Every word's box ends on the paper.
  for (size_t at = words.find("<word"); at != std::string::npos; at = words.find("<word", at + 1))
    EXPECT_LT(attribute_after(words, at, "xMax"), paper) << words.substr(at, 120);
  // And every column's word is printed, in order (its letters may be
  // placed apart at the smaller size: blanks are not compared).
  std::string text;
  for (char c : run("pdftotext " + quoted(pdf) + " -"))
    if (!std::isspace(static_cast<unsigned char>(c))) text += c;
  size_t from = 0;
  for (int i = 1; i <= 15; ++i) {
    const std::string word = "Column" + std::to_string(i) + "word";
    size_t at = text.find(word, from);
    ASSERT_NE(at, std::string::npos) << word << "\n" << text;
    from = at + word.size();
  }
  EXPECT_NE(text.find("Afterword"), std::string::npos) << text;
  EXPECT_TRUE(message_texts().empty());
}

// A browser prints no HEAD content: the TITLE's text is not printed as
// the body's first line.
TEST_F(PrintToPdf, TheTitleIsNotPrintedAsBodyText) {
  fs::path pdf;
  ASSERT_TRUE(openPage("titled", "Headtitleword", "<H1>Heading</H1>\n<P>Bodyword</P>\n", &pdf));
  printAsItStands();
  ASSERT_TRUE(fs::exists(pdf));
  std::string text = run("pdftotext " + quoted(pdf) + " -");
  EXPECT_NE(text.find("Heading"), std::string::npos) << text;
  EXPECT_NE(text.find("Bodyword"), std::string::npos) << text;
  EXPECT_EQ(text.find("Headtitleword"), std::string::npos) << text;
  EXPECT_TRUE(message_texts().empty());
}

// A "Pages:" entry that reads as no number: the PrintFailure alert, the
// dialog stays and nothing is printed.
TEST_F(PrintToPdf, UnreadablePagesGiveThePrintFailure) {
  PrintingDialog* dialog = openPrinting();
  ASSERT_TRUE(dialog);
  type_into(item_of(dialog->handle(), PrintingDialog::kPagesId), "one");
  click(item_of(dialog->handle(), PrintingDialog::kPrintId));
  std::vector<std::string> texts = message_texts();
  ASSERT_EQ(texts.size(), 1u);
  for (char& c : texts[0])
    if (c == '\n') c = ' ';
  EXPECT_NE(texts[0].find("an invalid page number was entered in the 'Pages:' field"), std::string::npos)
      << texts[0];
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(win::find_window(nullptr, "Print"));
  EXPECT_FALSE(fs::exists(pdf_));
  dialog->show(false);
}

// "Cancel" in "PrintDlg": no PDF, the main window enabled, the abort
// window gone.
TEST_F(PrintToPdf, CancelEnablesTheMainWindowAndRemovesTheAbortWindow) {
  PrintingDialog* dialog = openPrinting();
  ASSERT_TRUE(dialog);
  print(*dialog, [](HWND box) { click(item_of(box, win::IDCANCEL)); });
  pump();
  EXPECT_FALSE(fs::exists(pdf_));
  EXPECT_TRUE(win::is_window_enabled(main_window()));
  EXPECT_FALSE(print_abort_window());
  EXPECT_FALSE(win::find_window(nullptr, "Print Spooler"));
  EXPECT_TRUE(message_texts().empty());
}

// With a page open both items are live.
TEST_F(PrintToPdf, PrintItemsAreLiveWithAPageOpen) {
  for (int command : {cmd::kPrint, cmd::kPrintSetup}) {
    EXPECT_EQ(doc_view_command_service(command), CommandService::Serves) << command;
    EXPECT_TRUE(command_is_served(command, static_cast<DocumentObject*>(active_window()))) << command;
  }
}

// File > Print Setup asks the printer chooser; a cancel shows nothing,
// a chosen printer becomes the next job's.
TEST_F(PrintToPdf, PrintSetupAsksThePrinterChooser) {
  win::test::answer_printer_dialog(std::nullopt);
  choose_menu_item(cmd::kPrintSetup);
  win::test::answer_printer_dialog(std::string(win::kPdfPrinter));
  choose_menu_item(cmd::kPrintSetup);
  int asked = 0;
  for (const win::test::Request& r : win::test::requests()) asked += r.kind == win::test::Asked::printer;
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(message_texts().empty());
  PrintingDialog* dialog = openPrinting();
  ASSERT_TRUE(dialog);
  print(*dialog, [](HWND box) { click(item_of(box, win::IDOK)); });
  EXPECT_TRUE(fs::exists(pdf_));
}

}  // namespace
