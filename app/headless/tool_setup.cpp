/*
 * Brings a command-line tool to the point where it can load documents, then turns a page's bytes
 * into a Document. The configuration starts first, fallback paths are derived from the running
 * program's folder, and the export settings and entity mappers follow, since the settings are read
 * from that configuration. An import picks its parser from the page's own text and runs it inside
 * a failure frame.
 */
#include "app/headless/tool_setup.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "app/headless/entity_mappers.h"
#include "app/headless/export_settings_reader.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_target.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory_stream.h"
#include "libnvlocal/rc_init.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_save.h"

std::string program_folder() {
  char path[PATH_MAX] = {};
  // readlink writes no terminator and returns -1 on failure, so the length comes from n; a failure
  // gives an empty folder name.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
  return exe.substr(0, exe.rfind('/'));
}

bool configure_product_tool(const char* tool_name, const char* config) {
  std::string folder = program_folder();
  std::vector<std::string> args = {folder + "/" + tool_name};
  if (!std::getenv("NVDIR")) {
    args.push_back("-nvdir");
    args.push_back(folder);
  }
  if (config) {
    args.push_back("-nvconfig");
    args.push_back(config);
  }
  // These pointers lead into the strings of args, so args must not grow or change from here on.
  // The closing null is not counted in argc.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  if (init_configuration("qvapp4", argc, argv.data()) != 0) return false;
  if (!getrc_string("rules_path", nullptr)) setrc("rules_path", folder.c_str());
  if (!getrc_string("extid_map", nullptr)) setrc("extid_map", (folder + "/extid.map").c_str());
  // The lexicon folder is the installation's, beside build/bin or PREFIX/bin.
  if (!getrc_string("system_dict_path", nullptr))
    setrc("system_dict_path", (install_dir_from_path(folder + "/" + tool_name) + "/lexicons").c_str());
  read_export_settings();
  install_general_entity_mapper();
  install_product_entity_mapper();
  return true;
}

bool is_html_page(const std::string& bytes) {
  std::string head = bytes.substr(0, 4096);
  for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t at = head.find("<!doctype");
  if (at == std::string::npos) return true;
  // Steps over the 9 characters of "<!doctype": for "<!DOCTYPE  HTML" the scan goes from 9 to 11
  // and finds "html". A text ending right after the keyword counts as another type.
  at += 9;
  while (at < head.size() && std::isspace(static_cast<unsigned char>(head[at]))) ++at;
  return head.compare(at, 4, "html") == 0;
}

std::unique_ptr<Document> import_page_bytes(const std::string& bytes, bool report) {
  auto document = std::make_unique<Document>();
  MemoryStream stream(static_cast<uint32_t>(bytes.size() + 1));
  if (!bytes.empty()) stream.putArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream.rewind();
  bool imported = false;
  {
    DocumentTarget target(*document);
    catch_frame(
        [&] {
          if (is_html_page(bytes)) {
            HtmlLoader loader(&batch_loader_application());
            imported = loader.parseStream(target, stream);
          } else {
            DocumentBuilder builder;
            imported = builder.parseStream(target, stream);
          }
        },
        [report] {
          if (report) current_failure()->report(false);
          // The failure ends here: imported is still false if it was raised before the assignment,
          // so the caller gets null.
          set_pending_failure(nullptr);
        });
  }
  if (!imported) return nullptr;
  return document;
}
