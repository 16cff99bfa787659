/*
 * Turns a source file into an HTML page in the image folder, in a fixed order of checks that each
 * may end the job: room, file class, target stem, converter start, converter result.
 * run_conversion_job() admits one job and run_job() carries it through, handing the chosen stem
 * first to the converter and later to place_results(). Facts about the system come through the
 * shared ConversionProbes object. Messages and questions go through job_box(), which answers for
 * itself in batch mode, so the same path serves both modes.
 */
#include "app/files/doc_conversion.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "app/files/conversion_dialog.h"
#include "app/files/conversion_names.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/shell/shell_hooks.h"
#include "platform/converter/file_format.h"
#include "platform/converter/office_conversion.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_box.h"

namespace {

namespace fs = std::filesystem;

// Memory is compared with <= and disk space with <, so both questions start just below 1048576
// bytes: 1048575 asks, 1048576 does not.
constexpr uint64_t kLowMemory = 0xFFFFF;
constexpr uint64_t kLowDisk = 1048576;
// job_box() recognises a warning by comparing this pointer, not the text. Callers must pass this
// constant; an equal string from elsewhere could count as an error in batch mode.
constexpr const char* kWarning = "Warning!";
constexpr const char* kConversionFailed =
    "Unable to convert to HTML\nProbable cause: translation file not installed\n"
    "                or a lack of resources\n                or a corrupt document";

// Empty while there is no application object, since the caption is needed even then.
const char* display_name() { return the_application() ? app_display_name() : ""; }

// A message box of the job, owned by the given window; in batch mode a
// question takes its first answer and a message goes to the error output
// (counted as the batch run's error unless it is a warning).
int job_box(win::HWND owner, const std::string& text, const char* caption, win::UINT type) {
  if (batch_mode()) {
    // Yes means going on in spite of low resources and, in choose_stem(), replacing existing
    // files.
    if ((type & win::MB_TYPEMASK) == win::MB_YESNO) return win::IDYES;
    std::fprintf(stderr, "%s\n", text.c_str());
    // A warning lets the job go on; anything else ends it unconverted.
    if (caption != kWarning) note_batch_error();
    return win::IDOK;
  }
  if (shell_hooks().closeSplash) shell_hooks().closeSplash();
  return win::message_box(owner, text.c_str(), caption, type | win::MB_TASKMODAL);
}

// The default caption is evaluated at each call, not once.
void inform(win::HWND owner, const std::string& text, const char* caption = display_name()) {
  job_box(owner, text, caption, win::MB_OK | win::MB_ICONINFORMATION);
}

bool ask(win::HWND owner, const std::string& text, const char* caption) {
  return job_box(owner, text, caption, win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

std::string setting_or_empty(const SettingText& setting) { return setting ? *setting : std::string(); }

// Little memory or disk space: the person may still go on.
bool enough_room(win::HWND owner, const ConversionProbes& probes, const std::string& folder) {
  // An unset probe and an unknown amount look alike, and neither raises the memory question.
  std::optional<uint64_t> memory = probes.availableMemory ? probes.availableMemory() : std::nullopt;
  if (memory && *memory <= kLowMemory &&
      !ask(owner,
           "System is low on memory.\nMemory available : " + std::to_string(*memory) +
               " bytes. \nDocument conversion may fail.\n\nDo you wish to continue?",
           kWarning))
    return false;
  std::optional<uint64_t> space = probes.freeSpace ? probes.freeSpace(folder.c_str()) : std::nullopt;
  // An unreadable folder gives only a warning here. An empty folder setting also takes this path,
  // and choose_stem() refuses it later.
  if (!space) {
    inform(owner, "The system was unable to access the folder " + folder + ".\nDocument conversion may fail.",
           kWarning);
    return true;
  }
  return *space >= kLowDisk ||
         ask(owner,
             "System is low on disk space.\nDisk space available : " + std::to_string(*space) +
                 " bytes. \nDocument conversion may fail.\n\nDo you wish to continue?",
             kWarning);
}

// The file's class, when it is one the converter takes.
std::optional<win::FileClass> convertible_class(win::HWND owner, const ConversionProbes& probes, const char* source) {
  std::string mime = probes.detect ? probes.detect(source) : std::string();
  if (mime.empty()) {
    inform(owner, "Unable to determine file format");
    return std::nullopt;
  }
  win::FileFormat format = win::classify_mime_type(mime);
  switch (format.file_class) {
    case win::FileClass::WordProcessor:
    case win::FileClass::Spreadsheet:
      // The class alone is not enough: a word-processor or spreadsheet file in an unsupported
      // format gets its own message.
      if (format.supported) return format.file_class;
      inform(owner, "Unable to convert to HTML: format not supported");
      return std::nullopt;
    default:
      inform(owner, std::string("Unable to convert to HTML: \n  source file is not a word processor document\n"
                                "  The source is a(n) ") +
                        win::file_class_name(format.file_class) + " file.");
      return std::nullopt;
  }
}

// The stem of the page and its images in the folder; empty when none may
// be used (the reason shown).
std::string choose_stem(win::HWND owner, const std::string& folder, const char* source) {
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) {
    inform(owner,
           "Unable to convert to HTML: invalid GIF directory\n\nEnsure the gif_path variable in the \n"
           "ini file points to a valid directory.");
    return {};
  }
  std::string stem = conversion_stem(source);
  FolderNames names(folder);
  // The plain stem is used without a question only if neither its page nor any of its nine image
  // names exists.
  if (!names.taken(stem)) return stem;
  // Yes keeps the stem, and place_results() then overwrites the files; No looks for a free
  // variant. In batch mode the answer is yes.
  if (ask(owner,
          "Normally names incremented from " + conversion_image_stem(stem, 1) +
              "\nwould be used for any images found in your\ndocument.  However, files with these names\n"
              "already exist in " + folder + ".\n\nDo you wish to replace the existing files?\n\n"
              "Press 'Yes' to replace existing files.\nPress 'No' to save images in new files.",
          display_name()))
    return stem;
  std::string variant = free_conversion_stem(stem, names);
  if (variant.empty())
    inform(owner,
           "Unable to convert to HTML: \n  unable to create a unique target name\n  because all of the possible "
           "names are\n  already in use in your GIF directory. \n\n");
  return variant;
}

// Gives an empty string when the file cannot be opened.
std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The extracted images in the order the page first refers to them (those
// it never names last, by name).
std::vector<fs::path> images_in_page_order(const std::vector<std::string>& files, const std::string& page) {
  std::vector<fs::path> images(files.begin(), files.end());
  auto first_use = [&](const fs::path& p) { return page.find(p.filename().string()); };
  // find() gives npos, the largest value, for an image the page never names, which sorts it last.
  // Equal positions are settled by file name, so the numbering does not depend on the order in
  // which the files were listed.
  std::sort(images.begin(), images.end(), [&](const fs::path& a, const fs::path& b) {
    return std::pair(first_use(a), a.filename()) < std::pair(first_use(b), b.filename());
  });
  return images;
}

// A name in the folder for an image past the ninth: its own, made unique.
std::string unused_name(const std::string& folder, const fs::path& image) {
  std::string name = image.filename().string();
  std::error_code error;
  // If "pic.png" exists, "pic-2.png" is tried, then "pic-3.png". An error while testing counts as
  // not existing and ends the loop.
  for (int n = 2; fs::exists(fs::path(folder) / name, error); ++n)
    name = image.stem().string() + "-" + std::to_string(n) + image.extension().string();
  return name;
}

// Moves the page and its images into the folder; the page's path, empty
// when a file could not be written.
std::string place_results(const win::OfficeConversion& run, const std::string& folder, const std::string& stem) {
  std::string page = read_all(run.page());
  std::vector<std::pair<std::string, std::string>> renames;
  int n = 0;
  for (const fs::path& image : images_in_page_order(run.extracted_files(), page)) {
    // With stem "report-f" the first image, a .gif, becomes "report-1.gif" and the ninth
    // "report-9.gif"; the tenth keeps its own name or gets a numbered one.
    std::string name = ++n <= 9 ? conversion_image_stem(stem, n) + image.extension().string()
                                : unused_name(folder, image);
    std::error_code error;
    // Overwriting is needed for stems whose replacement was agreed to in choose_stem().
    fs::copy_file(image, fs::path(folder) / name, fs::copy_options::overwrite_existing, error);
    if (error) return {};
    renames.emplace_back(image.filename().string(), name);
  }
  std::string target = (fs::path(folder) / (stem + ".htm")).string();
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << rewrite_references(std::move(page), renames);
  // Closed before the test so that a failure to flush the last buffered bytes also counts as a
  // failed write.
  out.close();
  return out ? target : std::string();
}

enum class RunEnd { Succeeded, Failed, Cancelled };

// Runs the converter: in the dialog, or in batch mode for at most the
// timeout (a run ended for taking longer has failed).
RunEnd convert(win::OfficeConversion& run, win::HWND owner, const ConversionProbes& probes) {
  if (batch_mode()) {
    // Still running after the wait means that the timeout has passed. The run is stopped, and the
    // poll below decides the result.
    if (run.wait(probes.batchTimeoutMs) == win::OfficeConversion::State::Running) run.cancel();
  } else if (wait_in_conversion_dialog(run, owner, probes.pollMs) == ConversionWait::Cancelled) {
    return RunEnd::Cancelled;
  }
  // The dialog reports only that the run ended, so its success is asked for here.
  return run.poll() == win::OfficeConversion::State::Succeeded ? RunEnd::Succeeded : RunEnd::Failed;
}

// Shows the progress text for as long as the object lives. The destructor clears it on each way
// out of run_job(), so no return needs to do so.
class ProgressText {
 public:
  ProgressText() { show("Converting..."); }
  ~ProgressText() { show(""); }
  ProgressText(const ProgressText&) = delete;
  ProgressText& operator=(const ProgressText&) = delete;

 private:
  static void show(const char* text) {
    if (GeneralApplication* application = the_application()) application->showProgressText(text);
  }
};

// Sets result only at the very end; on each earlier return it keeps the empty value
// run_conversion_job() gave it.
bool run_job(const char* source, std::string& result, const char* converter, win::HWND owner) {
  const ConversionProbes& probes = conversion_probes();
  const AppSettings& settings = app_settings();
  std::string folder = setting_or_empty(settings.gif_path);
  if (!enough_room(owner, probes, folder)) return false;
  std::optional<win::FileClass> file_class = convertible_class(owner, probes, source);
  if (!file_class) return false;
  std::string keypak = setting_or_empty(settings.keypak_path);
  // The keypak_path program takes word-processor files when that setting is filled in.
  // Spreadsheets, and word-processor files without the setting, go to the converter passed in.
  std::string program = *file_class == win::FileClass::WordProcessor && !keypak.empty() ? keypak : converter;
  ProgressText progress;
  std::string stem = choose_stem(owner, folder, source);
  if (stem.empty()) return false;
  win::OfficeConversion run(program, source, stem);
  // Tells a program that could not be started from one that ran and failed, which gets the general
  // message further down.
  if (run.poll() == win::OfficeConversion::State::NotStarted) {
    inform(owner, "Unable to convert to HTML: unable to start " + program);
    return false;
  }
  RunEnd end = convert(run, owner, probes);
  // No message here, since the user ended the run.
  if (end == RunEnd::Cancelled) return false;
  std::string page = end == RunEnd::Succeeded ? place_results(run, folder, stem) : std::string();
  if (page.empty()) {
    inform(owner, kConversionFailed);
    return false;
  }
  result = page;
  return true;
}

std::optional<uint64_t> meminfo_available() {
  std::ifstream in("/proc/meminfo");
  for (std::string key; in >> key;) {
    uint64_t kilobytes = 0;
    // The value is given in kibibytes: "MemAvailable: 2048 kB" yields 2097152 bytes.
    if (key == "MemAvailable:" && in >> kilobytes) return kilobytes * 1024;
    // Drops the rest of the line so that the next word read is a key again.
    in.ignore(4096, '\n');
  }
  return std::nullopt;
}

std::optional<uint64_t> statvfs_free(const char* folder) {
  struct statvfs info {};
  // An empty folder name is turned away before the system is asked, and enough_room() sees it as
  // unknown space.
  if (!folder || !*folder || ::statvfs(folder, &info) != 0) return std::nullopt;
  // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1000 blocks of
  // 4096 give 4096000 bytes.
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace

ConversionProbes default_conversion_probes() {
  ConversionProbes probes;
  probes.detect = [](const char* path) { return win::detect_mime_type(path); };
  probes.availableMemory = meminfo_available;
  probes.freeSpace = statvfs_free;
  return probes;
}

// Returns the one shared object by reference, so a changed probe holds for all later jobs.
ConversionProbes& conversion_probes() {
  static ConversionProbes probes = default_conversion_probes();
  return probes;
}

bool run_conversion_job(const char* source, std::string& result, const char* converter, win::HWND owner) {
  static bool busy = false;
  // Refuses a second call made while a job is still on the stack, for instance from events handled
  // during its dialog. The refused caller's result is left untouched.
  if (busy) {
    inform(owner, "Only one document conversion job can run at a time.");
    return false;
  }
  // Clears the flag on each way out, exceptions included; otherwise one failed job would block all
  // later ones.
  struct Busy {
    Busy() { busy = true; }
    ~Busy() { busy = false; }
  } guard;
  result.clear();
  return run_job(source, result, converter, owner);
}
