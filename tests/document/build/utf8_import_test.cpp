#include "document/build/utf8_import.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MetaCase {
  const char* name;
  const char* tag;
  const char* charset;  // what the page declares, "" for none
};

// The META search looks at many places at a time: each case is tried at
// every place within and across such blocks, and as the page's last bytes.
TEST(DeclaredMetaCharset, FoundAtEveryPlaceAndInAnyCase) {
  const MetaCase cases[] = {
      {"upper case", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">", "utf-8"},
      {"mixed case", "<mEtA charset=iso-8859-1>", "iso-8859-1"},
      {"lower case, tag unclosed", "<meta charset=utf8", "utf8"},
      {"a tag that is no META", "<MENU charset=utf-8>", ""},
      {"META without a charset", "<META NAME=x>", ""},
      {"a '<' with an 'm' that is not META", "<m<M<mx charset=utf-8>", ""},
  };
  for (const MetaCase& c : cases) {
    for (std::size_t pad = 0; pad < 40; ++pad) {
      std::string before(pad, 'x');
      before += "<P>text<";  // near-misses ahead of the tag
      std::string page = before + c.tag;
      EXPECT_EQ(declared_meta_charset(page.data(), page.size()), c.charset) << c.name << ", at " << pad;
      page += "<P>after</P>";
      EXPECT_EQ(declared_meta_charset(page.data(), page.size()), c.charset) << c.name << ", at " << pad;
    }
  }
}

TEST(DeclaredMetaCharset, ShortAndEmptyPagesHaveNone) {
  for (const char* page : {"", "<", "<m", "<me", "<met", "<meta", "x<META"})
    EXPECT_EQ(declared_meta_charset(page, std::string(page).size()), "") << page;
}

TEST(DetectImportEncoding, DeclaredCharsetDecidesBeforeTheBytes) {
  std::string utf8Text = "<P>\xC3\xA4</P>";
  std::string declared = std::string(100, ' ') + "<meta charset=windows-1252>" + utf8Text;
  EXPECT_EQ(detect_import_encoding(declared.data(), declared.size()), TextEncoding::Cp1252);
  EXPECT_EQ(detect_import_encoding(utf8Text.data(), utf8Text.size()), TextEncoding::Utf8);
}

}  // namespace
