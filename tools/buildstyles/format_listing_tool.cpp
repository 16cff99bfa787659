/*
 * Turns an HTML page and a display options file into a printed format listing. The page is read
 * whole into memory and imported into a standalone target, whose compiled rules then serve to read
 * the options. The listing is built as one string and printed last, so a raised failure leaves
 * standard output empty.
 */
#include "tools/buildstyles/format_listing_tool.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/headless/tool_setup.h"
#include "document/tree/doc_root_node.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "sgml/compiled_rules.h"
#include "styles/color_map.h"
#include "styles/display_options.h"
#include "styles/format_listing.h"
#include "styles/style_fonts.h"

namespace {

// Batch questions answer their first button; the lines go to the error
// output.
int tell_and_go_on(const char* const* lines, const char*, const char*) {
  for (int i = 0; lines && lines[i]; ++i) std::fprintf(stderr, i == 0 ? "%s\n" : "\t%s\n", lines[i]);
  return 0;
}

std::unique_ptr<MemoryStream> read_page(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  auto stream = std::make_unique<MemoryStream>(65536);
  char block[65536];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
    stream->putArray(block, static_cast<std::uint32_t>(n));
  // fread returns 0 both at the end of the file and on an error; this must be asked before the
  // close, so that a page cut short is not imported.
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) return nullptr;
  stream->rewind();
  return stream;
}

void report_and_settle() {
  current_failure()->report(false);
  set_pending_failure(nullptr);
}

}  // namespace

int print_format_listing(const char* options_path, const char* page_path) {
  app_services().ask_want_to_cancel = tell_and_go_on;
  if (!configure_product_tool("buildstyles", nullptr)) return 2;
  std::unique_ptr<MemoryStream> page = read_page(page_path);
  if (!page) {
    std::fprintf(stderr, "buildstyles: cannot read \"%s\"\n", page_path);
    return 1;
  }
  StandaloneTarget target;
  bool imported = false;
  // The frame's result is not needed: imported stays false when parseStream raises a failure, and
  // the check below covers that case.
  catch_frame(
      [&] {
        HtmlLoader loader(&batch_loader_application());
        imported = loader.parseStream(target, *page);
      },
      report_and_settle);
  CompiledRules* rules = target.compiledRules();
  if (!imported || !rules) {
    std::fprintf(stderr, "buildstyles: \"%s\" was not imported\n", page_path);
    return 1;
  }
  FixedStyleFonts fonts;
  set_style_fonts(&fonts);
  ColorMap colors;
  std::string listing;
  bool done = catch_frame(
      [&] {
        DisplayOptions options(&rules->elementRules());
        options.readBinaryFile(options_path, true);
        apply_format_values(target.rootNode(), options);
        listing = format_listing(target.rootNode(), options);
      },
      report_and_settle);
  // Reached after success and failure alike, because the global pointer must not outlive the local
  // fonts object.
  set_style_fonts(nullptr);
  if (!done) return 1;
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  // Flushing here lets a write that fails only when the buffer is emptied show in the exit status.
  return std::fflush(stdout) == 0 ? 0 : 1;
}
