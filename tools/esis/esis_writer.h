// EsisWriter: turns parser events into ESIS lines on a stream.
//
// Consecutive data (character data and SDATA/CDATA entity texts) is kept
// and written as one "-" line when another event follows, so that the
// output does not depend on how the parser cut its data into pieces.
// Escapes: "\\" for a backslash, "\n" for a record end, "\|" around SDATA
// text, "\#n;" for other control characters.
//
// The SGML declaration's APPINFO literal is one "#" line before anything
// else.  A NOTATION attribute's notation is defined ("p" public and "s"
// system identifier when it has them, then "N" name) before the first
// attribute line that names it, once per parse.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

struct AttributeSpecList;

class EsisWriter {
 public:
  explicit EsisWriter(std::FILE* out) : out_(out) {}
  ~EsisWriter() { flush(); }
  void startElement(int element, const AttributeSpecList* attributes);
  void endElement(int element);
  void data(const char* text, int length);
  void sdata(const char* text, int length);
  void processingInstruction(const char* text);
  void conforming();
  // Writes the pending data line and everything buffered to the stream.
  void flush();
  // Writes the parser's APPINFO line the first time only; the host calls
  // it before every event.
  void appinfo();

 private:
  void writeLine(char kind, int element);
  void defineNotation(const std::string& name);
  // Adds whole lines to the output.
  void emit(const std::string& lines);
  void escape(std::string& to, const char* text, std::size_t length) const;
  void flushData();
  // Output is collected and written in large blocks.
  void put(char c) { buffer_ += c; }
  void put(const char* text) { buffer_ += text; }
  void put(const char* text, std::size_t length) { buffer_.append(text, length); }
  void writeFull();
  const std::string& attributeLabel(int index);
  std::vector<std::string> labels_;  // by attribute definition
  std::FILE* out_;
  std::string pending_;
  bool appinfoDone_ = false;
  std::set<std::string> notationsDefined_;
  std::string buffer_;
};
