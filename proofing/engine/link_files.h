// Link files: the lexicon folder's main lexicon (".lex"), hyphenation
// (".hyp") and thesaurus (".ths") files are small texts naming the packaged
// data the engine reads in their place, through Hunspell, libhyphen and
// MyThes.  Lines of a key, a blank and a value, ended by LF (CR LF read):
//
//   QVLEX 1 | QVHYP 1 | QVTHS 1     magic word and version, first
//   language N                      the language index, second
//   hunspell PAIR                   .lex: the .dic and .aff pair, no extension
//   hyphen FILE                     .hyp: the pattern file
//   mythes INDEX DATA               .ths: the thesaurus's index and data
//   pos LABEL CODE                  .ths: a part-of-speech label of the
//                                   data and the engine's code for it
//
// A relative path starts at the link file's folder.  The reader checks, in
// the engine's order, the magic word (98), the version (97) and the
// language (103); an unknown key is 97; a damaged line (too long, without
// a value, a repeated key, a bad number) or a missing data line is 98; a
// named file that cannot be opened is '3'.  Each kind reports in its
// reader's module: the lexicon's J, the hyphenator's C, the thesaurus's N.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class LinkKind { lexicon, hyphenation, thesaurus };

constexpr std::size_t kLinkMaxLine = 1024;
constexpr std::size_t kLinkMaxFile = 64 * 1024;

struct LinkLabel {
  std::string label;
  int code = 0;
};

struct LinkFile {
  LinkKind kind = LinkKind::lexicon;
  int language = 0;
  std::string data;    // the Hunspell pair, the pattern file or the thesaurus index
  std::string data2;   // the thesaurus data
  std::vector<LinkLabel> labels;
};

const char* link_magic(LinkKind kind);
int link_module(LinkKind kind);

// The file's text, LF line ends; paths are written as they stand.
std::string format_link_file(const LinkFile& link);

// Reads the text of a link file of that kind (`language` negative: any);
// relative paths are put under `folder`.  The status, pushed in the kind's
// module; `*out` is filled only on success.  Opens no named file.
int parse_link_file(const char* text, std::size_t size, const char* folder, LinkKind kind, int language,
                    LinkFile* out);
// Reads and parses the file, then opens each file it names ('3' when one
// cannot be opened).  The status.
int read_link_file(const char* path, LinkKind kind, int language, LinkFile* out);
// The files a link names: the .dic and .aff of a Hunspell pair, the
// pattern file, the thesaurus's index and data.
std::vector<std::string> link_targets(const LinkFile& link);
