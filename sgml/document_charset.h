// DocumentCharset: the character numbers a document character set
// describes, as the CHARSET part of an SGML declaration gives them (a
// number mapped to a base set character or to a minimum literal is
// described; one declared UNUSED, or not declared at all, is not).
//
// The parser's data is code page 1252 bytes, so the set matters only for
// numeric character references past 255: a strict parse keeps a reference
// to a described character as written, as data, and reports one to any
// other number (the lenient parse hands every such number to its host).
//
// A parse without a declaration of its own takes the character set of the
// HTML pages the editor is made for: ISO 10646 without the C0 and C1
// controls (TAB, LF and CR excepted), DEL and the surrogates.
#pragma once

#include <utility>
#include <vector>

class DocumentCharset {
 public:
  static DocumentCharset html();

  // Describes `count` numbers from `first` on.
  void describe(long first, long count);
  bool describes(long number) const;

 private:
  std::vector<std::pair<long, long>> ranges_;  // [first, end), as described
};
