// esis [-d DECL] -m MAP FILE: parses FILE in strict mode with the parser's
// default hooks and prints its element structure in ESIS form; errors go
// to stderr with their numbers.  Exit status 0 only for a conforming
// document, 1 for errors, 2 for a bad command line or unreadable files.
#include <cstdio>
#include <cstring>
#include <string>

#include "libnvlocal/app_services.h"
#include "sgml/external_id_map.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_parser.h"
#include "tools/esis/document_text.h"
#include "tools/esis/esis_writer.h"

namespace {

EsisWriter* g_writer = nullptr;
int g_errors = 0;
std::string g_file;

// Every event comes after the SGML declaration: the writer puts the
// APPINFO line before the first.
void onStart(ElementIndex element, AttributeSpecList* attributes) { g_writer->startElement(element, attributes); }
void onEnd(ElementIndex element) { g_writer->endElement(element); }
void onData(const char* text, int length) { g_writer->data(text, length); }
void onPi(const char* text) { g_writer->processingInstruction(text); }
void onDataEntity(EntityDescription* entity) {
  if (!entity) return;
  const char* text = entity->text ? entity->text : "";
  int length = entity->text ? entity->length : 0;
  if (entity->kind == entity_kind::kSdata || entity->kind == entity_kind::kExternalSdata)
    g_writer->sdata(text, length);
  else if (entity->kind == entity_kind::kCdata || entity->kind == entity_kind::kExternalCdata)
    g_writer->data(text, length);
}

int g_lastError = 0;
int onFilter(int error) {
  ++g_errors;
  g_lastError = error;
  return kFilterReport;  // report every error and go on, as a validating parser does
}

void printLines(const char* kind, int number, const char* const* lines) {
  std::fprintf(stderr, "esis:%s:%d:%s %d:", g_file.c_str(), sgml_parser().lineNumber(), kind, number);
  for (const char* const* line = lines; *line; ++line) std::fprintf(stderr, " %s", *line);
  std::fputc('\n', stderr);
}
void onErrorAlert(const char* const* lines) { printLines("E", g_lastError, lines); }
int onWarning(const char* const* lines) {
  printLines("W", 0, lines);
  return 0;  // continue
}

bool cannotRead(const char* path) {
  std::fprintf(stderr, "esis: cannot read \"%s\"\n", path);
  return false;
}

bool readFile(const char* path, std::string& out) { return appendWholeFile(path, out) || cannotRead(path); }

int usage() {
  std::fputs("usage: esis [-d DECL] -m MAP FILE\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* declPath = nullptr;
  const char* mapPath = nullptr;
  const char* filePath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-d") == 0 && i + 1 < argc)
      declPath = argv[++i];
    else if (std::strcmp(argv[i], "-m") == 0 && i + 1 < argc)
      mapPath = argv[++i];
    else if (argv[i][0] == '-' || filePath)
      return usage();
    else
      filePath = argv[i];
  }
  if (!mapPath || !filePath) return usage();
  // The declaration is read as the beginning of the document entity.
  std::string declaration;
  std::string map;
  DocumentText text;
  if (declPath && !readFile(declPath, declaration)) return 2;
  if (!(text.load(declaration, filePath) || cannotRead(filePath)) || !readFile(mapPath, map)) return 2;
  g_file = filePath;

  app_services().show_error_alert = onErrorAlert;
  app_services().ask_continue = onWarning;
  SgmlParser& parser = sgml_parser();
  parser.setParseOptions(true, false, 1, 2, true);
  if (!parser.sgmlReset()) return 1;
  ParserHooks& hooks = parser_hooks();
  hooks.application.startElement = onStart;
  hooks.application.endElement = onEnd;
  hooks.application.characterData = onData;
  hooks.application.processingInstruction = onPi;
  hooks.application.dataEntity = onDataEntity;
  hooks.import.filterError = onFilter;
  external_id_map().loadText(map, mapPath);
  EsisWriter writer(stdout);
  g_writer = &writer;
  parser.startDocumentInput(text.data(), text.size());
  bool finished = parser.sgmlParse();
  writer.appinfo();  // before the end of parse frees the declaration
  if (finished) parser.sgmlEndParse();
  if (finished && g_errors == 0) writer.conforming();
  writer.flush();
  std::fflush(stdout);
  return finished && g_errors == 0 ? 0 : 1;
}
