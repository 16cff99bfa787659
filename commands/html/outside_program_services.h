// What following a link needs from the shell: starting programs, the
// choosers, the browser and the question.  The program's installer and
// the desktop shell fill the entries; an empty entry does nothing (no
// program starts, a chooser chooses nothing, the question is answered no).
#pragma once

#include <optional>
#include <string>

class DocNode;

struct OutsideProgramServices {
  // Starts the program (a command text of the settings) on the file, the
  // file one argument of its own; false when it could not start.
  bool (*startProgramOnFile)(const std::string& program, const std::string& file) = nullptr;
  // The executable chooser with its title; the chosen program or none.
  // With a setting key (not empty) the choice is stored under it.
  std::optional<std::string> (*chooseExecutable)(const std::string& title, const std::string& key) = nullptr;
  // A file chooser with its title ("Choose Applet"); the chosen file or none.
  std::optional<std::string> (*chooseFile)(const std::string& title) = nullptr;
  // The address shown in the first browser of the browser list (the
  // browser chooser runs first when the list is empty).
  void (*showInBrowser)(const std::string& address) = nullptr;
  // Whether the extension is in the settings' image-extension list.
  bool (*isImageExtension)(const std::string& extension) = nullptr;
  // Whether the picture file holds more than one image (an animation).
  bool (*isMultiImage)(const std::string& file) = nullptr;
  // The question with the application's button texts; true for yes.
  bool (*askYesNo)(const char* const* lines) = nullptr;
  // The outside image-map editor: whether it runs, asking it to end,
  // starting it on a file, handing a file to the running one (true when
  // it took the file).
  bool (*mapEditorAlive)() = nullptr;
  void (*mapEditorTerminate)() = nullptr;
  bool (*launchMapEditorOn)(const std::string& file) = nullptr;
  bool (*openInMapEditor)(const std::string& file) = nullptr;
};

OutsideProgramServices& outside_program_services();
