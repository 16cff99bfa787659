/*
 * Scans short texts and compares everything reported for each as one string. The scanner calls its
 * sink for every token and for the text left over at an end, and the recorder joins these calls in
 * the order they come, so a wrong order fails as surely as a wrong offset. The number before each
 * @ is the value of the token kind.
 */
#include "views/source/markup_scanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes the reports as "kind@offset+length" and "T<length>" for trailing
// text, separated by blanks.
class Recorder : public MarkupScannerSink {
 public:
  void token(MarkupTokenKind kind, std::uint32_t offset, std::uint32_t length) override {
    add(std::to_string(static_cast<int>(kind)) + "@" + std::to_string(offset) + "+" + std::to_string(length));
  }
  void trailingText(std::uint32_t length) override { add("T" + std::to_string(length)); }
  std::string reports;

 private:
  // The blank goes before every report but the first, so the expected strings have none at either
  // end.
  void add(const std::string& report) { reports += (reports.empty() ? "" : " ") + report; }
};

std::string scanned(const std::string& text) {
  Recorder recorder;
  MarkupScanner scanner(recorder);
  // The length is passed along, so a NUL byte does not end the text.
  scanner.scan(text.data(), 0, static_cast<std::uint32_t>(text.size()));
  return recorder.reports;
}

TEST(MarkupScannerTest, ReportsTokensLineBreaksAndTrailingText) {
  using namespace std::string_literals;
  // Each construct still open at the end adds its own T report, innermost first. For <a b="x these
  // are T1 for the quoted value, T0 for the tag and T0 for the text around it.
  struct Case {
    const char* what;
    // A std::string, because the cases with a NUL need their full length; a plain character
    // pointer would stop at it.
    std::string text;
    const char* reports;
  };
  const Case cases[] = {
      {"empty text", "", "T0"},
      {"CR LF is two line breaks", "a\r\nb", "16@1+1 16@2+1 T1"},
      {"closer inside quotes does not close the tag", "<P ALIGN=\"a>b\">", "2@0+2 14@9+1 4@13+1 4@14+1 T0"},
      {"apostrophes and line breaks in a tag", "<a\rb='x\ny'>", "2@0+2 16@2+1 14@5+1 16@7+1 4@9+1 4@10+1 T0"},
      {"lower-case script is a start tag with a markup body", "<script>a=\"<b>\"</script>",
       "2@0+7 4@7+1 2@11+2 4@13+1 3@15+2 4@23+1 T0"},
      {"SCRIPT body runs to its end tag, quotes not special", "<SCRIPT>x=\"</b>\"</SCRIPT>", "7@0+7 8@7+1 9@16+9 T0"},
      {"SERVER tag with a quoted closer", "<SERVER a='>'>b</SERVER>", "7@0+7 14@10+1 4@12+1 8@13+1 9@15+9 T0"},
      {"unclosed SCRIPT tag", "<SCRIPT", "7@0+7 T0 T0 T0"},
      {"lower-case CDATA opener", "<![cdata[<x>]]>", "12@0+9 13@12+3 T0"},
      {"one dash makes a declaration", "<!-x>", "0@0+2 1@4+1 T0"},
      {"declaration with a quoted value", "<!DOCTYPE \">\">", "0@0+2 14@10+1 4@12+1 1@13+1 T0"},
      {"unclosed comment", "<!--a\nb", "5@0+4 16@5+1 T1 T0"},
      {"unclosed end tag", "</a\nb", "3@0+2 16@3+1 T1 T0"},
      {"unclosed quoted value", "<a b=\"x", "2@0+2 14@5+1 T1 T0 T0"},
      {"< as the last character", "a<", "2@1+1 T0 T0"},
      {"processing instruction ends at the first >", "<?x?y>z>", "10@0+2 11@5+1 T2"},
      {"a digit ends the name run", "<H1>", "2@0+2 4@3+1 T0"},
      {"NUL in text", "a\0b\n"s, "16@3+1 T0"},
      {"NUL in a comment", "<!--\0\r-->\0"s, "5@0+4 16@5+1 6@6+3 T1"},
  };
  for (const Case& c : cases) EXPECT_EQ(scanned(c.text), c.reports) << c.what;
}

}  // namespace
