/*
 * Fills in an OPENFILENAME from the user's choice, for opening and saving alike. Each call first
 * records a test request; if an answer has been prepared, it is copied into the structure and no
 * window is made. Otherwise a dialog is built around an embedded Qt file dialog and run modally
 * over the owner, and the choice is written back. Results are written only after acceptance, so a
 * cancelled call leaves the structure as it was. Labels and titles are converted from code page
 * 1252, while paths keep the file system's encoding.
 */
#include "platform/qt/file_chooser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/qt/dialog_answers.h"
#include "platform/qt/modal_run.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window_manager.h"

namespace win {
namespace {

// Room for the name and the three detail columns.
constexpr int kChooserWidth = 720;
constexpr int kChooserHeight = 440;

QString from_program(const std::string& text) { return cp1252_to_qstring(text); }

// "Label (*.a *.b)" as Qt's file dialog reads a filter.
QString qt_filter(const std::pair<std::string, std::string>& filter) {
  // Empty pieces are dropped, so ("HTML files", "*.htm; *.html;") becomes "HTML files (*.htm
  // *.html)".
  QStringList patterns = from_program(filter.second).split(u';', Qt::SkipEmptyParts);
  for (QString& p : patterns) p = p.trimmed();
  return from_program(filter.first) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

std::string file_system_bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

test::Request request_of(const OPENFILENAME& ofn, bool save) {
  test::Request r = test::make_request(save ? test::Asked::save_file : test::Asked::open_file, ofn.flags);
  r.title = ofn.title;
  r.filters = ofn.filters;
  r.filter_index = ofn.filter_index;
  r.default_ext = ofn.default_ext;
  r.folder = ofn.initial_dir;
  r.file = ofn.file;
  // Only the texts of the identification pairs are recorded, not their labels.
  for (const auto& [label, text] : ofn.identification) r.texts.push_back(text);
  return r;
}

// The dot is looked for only after the last slash, so with "htm" the path "/a.b/page" becomes
// "/a.b/page.htm" and "/a.b/page.txt" stays. A path that ends in a slash has no name to extend and
// is left alone.
void add_default_ext(OPENFILENAME* ofn) {
  if (ofn->folder_mode || ofn->default_ext.empty()) return;
  std::size_t slash = ofn->file.rfind('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  if (ofn->file.find('.', name) == std::string::npos && name < ofn->file.size())
    ofn->file += "." + ofn->default_ext;
}

// The detail columns (size, type, date) as wide as what they show, so
// that "HTML document" is never cut; the name takes the rest.
void fit_detail_columns(QFileDialog* files) {
  // The tree is found by the object name Qt gives it inside its own dialog; without it the columns
  // keep Qt's widths.
  auto* tree = files->findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!tree) return;
  QHeaderView* header = tree->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

bool run_chooser(OPENFILENAME* ofn, bool save) {
  detail::record_request(request_of(*ofn, save));
  if (auto answer = detail::take_file_answer()) {
    // An answer that holds nothing is a prepared cancel, unlike having no answer at all, which
    // goes on to the real dialog.
    if (!*answer) return false;
    ofn->file = (*answer)->path;
    ofn->filter_index = (*answer)->filter_index;
    ofn->action_chosen = (*answer)->button;
    add_default_ext(ofn);
    return true;
  }

  // The widgets below become children of this stack object and go with it on return, so the choice
  // must be read from them before then.
  QDialog outer(detail::owner_widget(ofn->owner));
  outer.setWindowTitle(from_program(ofn->title));
  auto* layout = new QVBoxLayout(&outer);
  // With no title bar drawn the chooser still says what it chooses.
  if (!window_manager_draws_titles()) {
    auto* heading = new QLabel(outer.windowTitle());
    heading->setObjectName(QStringLiteral("chooserTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
  }
  if (!ofn->identification.empty()) {
    auto* panel = new QFormLayout;
    for (const auto& [label, text] : ofn->identification) {
      auto* field = new QLineEdit(from_program(text));
      field->setReadOnly(true);
      panel->addRow(from_program(label), field);
    }
    layout->addLayout(panel);
  }
  auto* files = new QFileDialog(&outer, Qt::Widget);
  // QDialog's constructor makes a top-level window even when given Qt::Widget, so the flags are
  // set again to embed the file dialog in the layout.
  files->setWindowFlags(Qt::Widget);
  // The lookups of the tree and the button box below work only on Qt's own widgets, which a native
  // dialog would not have.
  files->setOption(QFileDialog::DontUseNativeDialog);
  files->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (ofn->folder_mode) {
    files->setFileMode(QFileDialog::Directory);
    files->setOption(QFileDialog::ShowDirsOnly);
  } else {
    // A name that does not exist yet is refused only when opening with OFN_FILEMUSTEXIST; saving
    // accepts a new name.
    files->setFileMode(!save && (ofn->flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  if (!(ofn->flags & OFN_OVERWRITEPROMPT)) files->setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters;
  for (const auto& f : ofn->filters) filters << qt_filter(f);
  if (!filters.isEmpty()) {
    files->setNameFilters(filters);
    // With three filters an index of 2 selects filters[1]; 0 or 4 is out of range and selects the
    // first.
    int index = ofn->filter_index >= 1 && ofn->filter_index <= filters.size() ? ofn->filter_index - 1 : 0;
    files->selectNameFilter(filters[index]);
  }
  // No folder given: the home folder, never the working folder, which is
  // wherever the program happened to be started from.
  files->setDirectory(ofn->initial_dir.empty() ? QDir::homePath() : QFile::decodeName(ofn->initial_dir.c_str()));
  // With the suffix known to the dialog, its overwrite question is about the completed name, not
  // the one typed.
  if (!ofn->default_ext.empty()) files->setDefaultSuffix(from_program(ofn->default_ext));
  if (!ofn->file.empty() && !ofn->folder_mode) files->selectFile(QFile::decodeName(ofn->file.c_str()));
  fit_detail_columns(files);
  layout->addWidget(files);
  outer.resize(outer.sizeHint().expandedTo(QSize(kChooserWidth, kChooserHeight)));

  int chosen = 0;
  if (!ofn->actions.empty()) {
    auto* box = files->findChild<QDialogButtonBox*>();
    if (box) {
      // Which standard button exists depends on the accept mode, so both are tried; button()
      // answers null for the absent one.
      if (QPushButton* ok = box->button(QDialogButtonBox::Open)) ok->hide();
      if (QPushButton* ok = box->button(QDialogButtonBox::Save)) ok->hide();
      for (std::size_t i = 0; i < ofn->actions.size() && i < 2; ++i) {
        // ActionRole neither accepts nor rejects by itself, so the click handler alone decides
        // what happens.
        auto* button = box->addButton(from_program(ofn->actions[i]), QDialogButtonBox::ActionRole);
        button->setObjectName(QStringLiteral("action%1").arg(i));
        if (i == 1) button->setEnabled(ofn->second_action_enabled);
        // The index is captured by value, as the loop moves on, and chosen by reference, as it
        // outlives the modal run. accept() is protected in QFileDialog and so is called by name.
        QObject::connect(button, &QPushButton::clicked, files, [files, &chosen, i] {
          chosen = static_cast<int>(i);
          // accept() checks the typed name as the dialog's own OK does.
          QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
      }
    }
  }
  // Finishing the embedded dialog closes only that widget; passing its result on ends the modal
  // run of the outer one.
  QObject::connect(files, &QFileDialog::finished, &outer, [&outer](int result) { outer.done(result); });
  if (detail::run_modal(&outer, ofn->owner) != QDialog::Accepted) return false;

  QString path;
  if (ofn->folder_mode) {
    path = files->directory().absolutePath();
  } else {
    QStringList selected = files->selectedFiles();
    if (selected.isEmpty()) return false;
    path = QFileInfo(selected.first()).absoluteFilePath();
  }
  ofn->file = file_system_bytes(path);
  // indexOf counts from 0, hence the added 1; a filter not found gives -1 and so 0. Without
  // filters the caller's index stays.
  ofn->filter_index = filters.isEmpty() ? ofn->filter_index : static_cast<int>(filters.indexOf(files->selectedNameFilter())) + 1;
  ofn->action_chosen = chosen;
  // A name the dialog has already completed contains a dot, so the extension is not added twice.
  add_default_ext(ofn);
  return true;
}

}  // namespace

bool get_open_file_name(OPENFILENAME* ofn) { return run_chooser(ofn, false); }
bool get_save_file_name(OPENFILENAME* ofn) { return run_chooser(ofn, true); }

}  // namespace win
