/*
 * Turns the rows of a language table into a folder of small files, and reads such a folder back to
 * test it. build_lexicon_folder reads the table, creates the folder and hands the rows one by one
 * to a single FolderBuilder, which writes a row's environment first and then links the packaged
 * files it finds. check_lexicon_folder goes the other way: kind_of tells from a file's name which
 * language and reader it takes, and read_engine_file runs that reader. Both go on after a failing
 * row or file, so one run can report several problems, and the failure shows in the returned
 * status.
 */
#include "tools/lexbuild/lexicon_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "proofing/engine/detection_environment.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/link_files.h"
#include "tools/lexbuild/lexicon_sources.h"

namespace fs = std::filesystem;

namespace {

// Where Debian's dictionary packages put their files.
const char kHunspellFolder[] = "usr/share/hunspell";
const char kHyphenFolder[] = "usr/share/hyphen";
const char kMythesFolder[] = "usr/share/mythes";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes unless the file holds them already (a new file is
// written beside it and renamed over it).
bool write_if_changed(const fs::path& path, const std::string& bytes) {
  std::error_code ignored;
  if (fs::exists(path, ignored) && read_all(path) == bytes) return true;
  // The new bytes first go to a file such as eng.env.new, so a failed write leaves the old file
  // whole. Should the new one stay behind, kind_of gives it language 0 because of its extension.
  fs::path fresh = path;
  fresh += ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings a failed open or write to light, and the end of the block closes the stream
    // before the rename.
    if (!out.flush()) return false;
  }
  std::error_code error;
  fs::rename(fresh, path, error);
  return !error;
}

// Makes the files of one row at a time. failed_ is set by link and never reset, so rows after a
// failed link return false too, though their files are still made.
class FolderBuilder {
 public:
  FolderBuilder(const fs::path& output, const fs::path& root, std::ostream& out, std::ostream& err)
      : output_(output), root_(root), out_(out), err_(err) {}

  // The row needs a valid language, as info is dereferenced below; read_language_table lets no row
  // with language 0 through. A failed environment ends the row before its links are touched.
  bool row(const fs::path& source, const LanguageRow& row) {
    const LanguageInfo* info = language_info(row.language);
    if (!environment(source, row)) return false;
    if (!row.hunspell.empty()) {
      // The folder constants have no leading slash because the / of fs::path would drop root_
      // before an absolute path. With root /tmp/r and the name de_DE the pair is
      // /tmp/r/usr/share/hunspell/de_DE; the link holds this common base, while the .dic and .aff
      // files are what must exist.
      fs::path pair = root_ / kHunspellFolder / row.hunspell;
      link(row, info->lexicon, {LinkKind::lexicon, row.language, pair.string(), {}, {}},
           {pair.string() + ".dic", pair.string() + ".aff"}, "spelling");
    }
    if (!row.hyphen.empty()) {
      fs::path patterns = root_ / kHyphenFolder / (row.hyphen + ".dic");
      link(row, row.stem + ".hyp", {LinkKind::hyphenation, row.language, patterns.string(), {}, {}},
           {patterns.string()}, "hyphenation");
    }
    // info->thesaurus is the link's file name, so a language without one gets no thesaurus link
    // even if its row names a package file.
    if (!row.thesaurus.empty() && info->thesaurus) {
      fs::path base = root_ / kMythesFolder / row.thesaurus;
      std::string index = base.string() + ".idx", data = base.string() + ".dat";
      link(row, info->thesaurus, {LinkKind::thesaurus, row.language, index, data, row.labels}, {index, data},
           "thesaurus");
    }
    return !failed_;
  }

 private:
  bool environment(const fs::path& source, const LanguageRow& row) {
    EnvRecipe recipe;
    std::string error, bytes;
    fs::path text = source / (row.stem + ".env.txt");
    if (!read_env_source(text.string(), row.language, &recipe, &error)) {
      err_ << "lexbuild: " << error << "\n";
      return false;
    }
    if (!encode_detection_environment(recipe, &bytes, &error)) {
      err_ << "lexbuild: " << text.string() << ": " << error << "\n";
      return false;
    }
    return write(output_ / (row.stem + ".env"), bytes);
  }

  // Missing targets are looked for first and leave failed_ alone, so an absent package costs the
  // row one link but not its success. A blank in the path of a present file, or a link that cannot
  // be written, does fail it.
  void link(const LanguageRow& row, const std::string& name, const LinkFile& link,
            const std::vector<std::string>& targets, const char* what) {
    for (const std::string& target : targets) {
      std::error_code ignored;
      if (fs::is_regular_file(target, ignored)) continue;
      out_ << "lexbuild: " << row.value << ": " << target << " missing: " << what << " unavailable\n";
      // A link left from an earlier run would name a file that is gone; if there was none, the
      // removal has no effect.
      fs::remove(output_ / name, ignored);
      return;
    }
    // The targets begin with root_, so a root with a blank in its name is refused here too.
    for (const std::string& target : targets)
      if (target.find_first_of(" \t\r\n") != std::string::npos) {
        err_ << "lexbuild: " << row.value << ": " << target << ": a packaged path with a blank\n";
        failed_ = true;
        return;
      }
    if (!write(output_ / name, format_link_file(link))) failed_ = true;
  }

  bool write(const fs::path& path, const std::string& bytes) {
    if (write_if_changed(path, bytes)) return true;
    err_ << "lexbuild: " << path.string() << ": cannot be written\n";
    return false;
  }

  fs::path output_, root_;
  std::ostream& out_;
  std::ostream& err_;
  bool failed_ = false;
};

// The language an engine file's name belongs to and the reader it takes;
// 0 for a name of no engine file.
struct FileKind {
  int language = 0;
  bool environment = false;
  LinkKind link = LinkKind::lexicon;
};

FileKind kind_of(const std::string& name) {
  std::string stem = fs::path(name).stem().string();
  std::string extension = fs::path(name).extension().string();
  if (extension == ".env" || extension == ".hyp") {
    // The stem must equal the language's own stem, so any other name that prox_language_from_name
    // might accept ends as 0 and the check passes the file over.
    int language = prox_language_from_name(stem.c_str());
    if (language && stem != language_stem(language)) language = 0;
    return {language, extension == ".env", LinkKind::hyphenation};
  }
  // Indexes run from 1 up to and including kProxLanguageCount, as 0 means no language.
  for (int language = 1; language <= kProxLanguageCount; ++language) {
    const LanguageInfo* info = language_info(language);
    if (info->lexicon && name == info->lexicon) return {language, false, LinkKind::lexicon};
    if (info->thesaurus && name == info->thesaurus) return {language, false, LinkKind::thesaurus};
  }
  return {};
}

int read_engine_file(const fs::path& path, const FileKind& kind) {
  prox_begin_call();
  if (kind.environment) {
    DetectionEnvironment* environment = nullptr;
    int status = read_detection_environment(path.c_str(), kind.language, &environment);
    free_detection_environment(environment);
    return status;
  }
  LinkFile link;
  return read_link_file(path.c_str(), kind.link, kind.language, &link);
}

}  // namespace

int build_lexicon_folder(const std::string& source, const std::string& output, const std::string& root,
                         std::ostream& out, std::ostream& err) {
  std::vector<LanguageRow> rows;
  std::string error;
  if (!read_language_table((fs::path(source) / "languages.tsv").string(), &rows, &error)) {
    err << "lexbuild: " << error << "\n";
    return 1;
  }
  // create_directories also returns false for a folder that exists already, so the error code is
  // tested and not the result.
  std::error_code made;
  fs::create_directories(output, made);
  if (made) {
    err << "lexbuild: " << output << ": " << made.message() << "\n";
    return 1;
  }
  FolderBuilder builder(output, root.empty() ? fs::path("/") : fs::path(root), out, err);
  int status = 0;
  for (const LanguageRow& row : rows)
    if (!builder.row(source, row)) status = 1;
  return status;
}

int check_lexicon_folder(const std::string& folder, std::ostream& out, std::ostream& err) {
  std::vector<fs::path> files;
  std::error_code error;
  // If the folder cannot be opened, error is set and the iterator is at its end, so the loop is
  // skipped and the test below reports it.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && kind_of(entry.path().filename().string()).language) files.push_back(entry.path());
  if (error || files.empty()) {
    err << "lexbuild: " << folder << ": no lexicon files\n";
    return 1;
  }
  // Directory order is unspecified; sorting keeps the messages in the same order from run to run.
  std::sort(files.begin(), files.end());
  int failures = 0;
  for (const fs::path& path : files) {
    int status = read_engine_file(path, kind_of(path.filename().string()));
    if (status == 0) continue;
    ++failures;
    const char* text = prox_error_text(status);
    err << "lexbuild: " << path.filename().string() << ": " << (text ? text : "error " + std::to_string(status))
        << " (" << prox_module_name(prox_error_module(0)) << ")\n";
  }
  out << "lexbuild: " << files.size() - static_cast<std::size_t>(failures) << " of " << files.size()
      << " files read in " << folder << "\n";
  return failures ? 1 : 0;
}
