// roundtrip [-c CONFIG] IN OUT: imports IN as the product's import does
// (the HTML loader for HTML, the document builder for other SGML; rules
// found through extid.map beside the program), then writes OUT with the
// product's export settings and entity mapper.  Exit status 0 when both
// steps succeed; 1 when the import fails (the parser's message is on the
// error output) or OUT cannot be written; 2 for a bad command line or an
// unreadable IN.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/writer/doc_writer_html.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "app/headless/export_settings_reader.h"
#include "app/headless/tool_setup.h"
#include "libnvlocal/rc_save.h"
#include "sgml/external_id_map.h"

namespace {

// Batch questions answer their first button; the lines still go to the
// error output, so that a failed rules lookup is told.
int tellAndGoOn(const char* const* lines, const char*, const char*) {
  for (int i = 0; lines && lines[i]; ++i) std::fprintf(stderr, i == 0 ? "%s\n" : "\t%s\n", lines[i]);
  return 0;
}

int usage() {
  std::fputs("usage: roundtrip [-c CONFIG] IN OUT\n", stderr);
  return 2;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// HTML unless a document type declaration names another document type.
bool isHtml(const std::string& text) {
  std::string head = lower(text.substr(0, 4096));
  std::size_t at = head.find("<!doctype");
  if (at == std::string::npos) return true;
  at += 9;
  while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
  return head.compare(at, 4, "html") == 0;
}

// The whole file in a memory stream, read straight into it (a page of
// several megabytes is not held twice).
std::unique_ptr<MemoryStream> readInput(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
  if (size < 0 || size >= UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return nullptr;
  }
  auto stream = std::make_unique<MemoryStream>(static_cast<std::uint32_t>(size + 1));
  char block[65536];
  bool ok = true;
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
    stream->putArray(block, static_cast<std::uint32_t>(n));
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  if (!ok) return nullptr;
  stream->rewind();
  return stream;
}

bool import(BuildTarget& target, MemoryStream& stream, bool html) {
  bool ok = false;
  catch_frame(
      [&] {
        if (html) {
          HtmlLoader loader(&batch_loader_application());
          ok = loader.parseStream(target, stream);
        } else {
          DocumentBuilder builder;
          ok = builder.parseStream(target, stream);
        }
      },
      [] {
        // A failure of its own (a page in a character set that cannot be
        // read) is told; the parser has told its errors already.
        if (current_failure() != &cancel_failure()) current_failure()->report(false);
        set_pending_failure(nullptr);
      });
  return ok;
}

// HTML as the HTML save writes it (the editor's own table elements left
// out), other SGML with the plain writer.
bool write(StandaloneTarget& target, const char* path, bool html) {
  WriterDocument document = target.writerDocument();
  return catch_frame(
      [&] {
        if (!html) {
          DocWriter writer(document);
          writer.writeToFile(path);
          return;
        }
        HtmlOutputWriter writer(document);
        std::vector<int> skip = preformatted_element_ids(document.rules);
        writer.setSkipList(skip.data());
        writer.writeToFile(path);
      },
      [] {
        current_failure()->report(false);
        set_pending_failure(nullptr);
      });
}

}  // namespace

int main(int argc, char** argv) {
  const char* config = nullptr;
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc)
      config = argv[++i];
    else if (argv[i][0] == '-' && argv[i][1] != '\0')
      return usage();
    else
      files.push_back(argv[i]);
  }
  if (files.size() != 2) return usage();
  std::unique_ptr<MemoryStream> input = readInput(files[0]);
  if (!input) {
    std::fprintf(stderr, "roundtrip: cannot read \"%s\"\n", files[0]);
    return 2;
  }
  app_services().ask_want_to_cancel = tellAndGoOn;
  if (!configure_product_tool("roundtrip", config)) return 2;
  StandaloneTarget target;
  bool html = isHtml(std::string(input->data(), std::min<std::uint32_t>(input->length(), 4096)));
  if (!import(target, *input, html)) {
    if (int error = DocumentBuilder::lastError())
      std::fprintf(stderr, "roundtrip: \"%s\" was not imported (parser error %d)\n", files[0], error);
    else
      std::fprintf(stderr, "roundtrip: \"%s\" was not imported\n", files[0]);
    return 1;
  }
  bool written = write(target, files[1], html);
  // The tree lives until the process ends: giving its hundreds of
  // thousands of nodes back one by one just before exit costs time and
  // changes nothing.  Held by a static, it stays reachable for leak checks.
  static DocRootNode* kept = target.releaseRoot().release();
  (void)kept;
  return written ? 0 : 1;
}
