// The effects chooser's payloads: a dragged chooser item arrives as text
// "JavaScript:NVDragMsg('...')" naming actions ("NV.FX.HTML&HTML=...;
// NV.FX.COPYFILE&SRC=...&DEST=..."), with "$NAME$" variables expanded
// before the actions are split.
//
// Record syntax: a type (letters and "%_.-0123456789", percent-unescaped),
// blanks and "=", blanks and "&", then parameters "name=value" separated
// by "&"; a value runs to "&", ";" or the end and is percent-unescaped
// after the split, so "%3B" carries a ";".  Records are separated by ";"
// and blanks.  Names of types, parameters and variables are compared
// without case.
//
// Files the actions copy are confined: copy_file_once takes a source only
// from the allowed folders (the installation's, the chooser's Fx folders,
// the document's folder tree) and writes only into the document's folder
// tree, after resolving symbolic links, and never overwrites.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NameValuePair {
  std::string name;
  std::string value;
};

class NameValueList {
 public:
  void append(std::string name, std::string value) { pairs_.push_back({std::move(name), std::move(value)}); }
  // The index of the pair of the name, added (with an empty value) unless
  // present.
  size_t addUnlessPresent(const std::string& name);
  void set(const std::string& name, const std::string& value);
  // Every pair of the other list set here.
  void mergeOverwriting(const NameValueList& other);
  // None when absent.
  const std::string* get(std::string_view name) const;
  const std::vector<NameValuePair>& pairs() const { return pairs_; }
  void clear() { pairs_.clear(); }

 private:
  std::vector<NameValuePair> pairs_;
};

struct IpcActionRecord {
  std::string type;
  NameValueList parameters;
};

// Writes the variables' values for "$NAME$" (PRURL of value "." is dropped
// with one following "/" or "\"); an unknown name stays as written.
std::string expand_ipc_variables(std::string_view text, const NameValueList& variables);

// The payload less its "JavaScript:NVDragMsg('" prefix and "')" end; none
// without the prefix when strict (a text that is no payload).
std::optional<std::string> ipc_payload(std::string_view text, bool strict);
// The records of an expanded payload, up to the first without a type.
std::vector<IpcActionRecord> parse_ipc_records(std::string_view payload);

// The variables a new action list starts with: QVDIR, PRPATH, PRURL and
// FXSET0DIR ... FXSET11DIR.
NameValueList ipc_start_variables();
// The records of a dropped or pasted text, with the variables (the start
// variables, DOCDIR and PROJDIR of the document's folder, and those the
// command file "$QVDIR$/FxCmd/macros.cmd" defines) expanded; none when the
// text is no payload.
std::optional<std::vector<IpcActionRecord>> parse_ipc_payload(std::string_view text, const std::string& document_path,
                                                              NameValueList& variables);

// Whether the two names are equal when case is ignored (ASCII letters).
bool same_nocase(std::string_view a, std::string_view b);

// Whether the path lies in one of the roots after resolving ".", ".." and
// symbolic links: the check that keeps a payload from reading or writing
// files elsewhere.  Empty roots allow nothing.
bool lies_within_any(const std::string& path, const std::vector<std::string>& roots);

// Copies the source to the destination unless the destination exists
// (success then too), creating its folders when asked.  Refuses (false) a
// source outside `source_roots` or a destination outside `destination_root`
// (after resolving "." , ".." and symbolic links).
bool copy_file_once(const std::string& source, const std::string& destination, bool create_folders,
                    const std::vector<std::string>& source_roots, const std::string& destination_root);
