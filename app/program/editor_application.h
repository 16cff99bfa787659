// EditorApplication: the product, Quorvel PRO, the only application layer
// ever constructed.  Its initialize runs the start-up steps I1 to I13; its
// settings step reads the three layers; it keeps the digital-offer
// template and the product's default key bindings.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/shell/kw_application.h"

// One default key binding: Control (and Shift when set) with the key.
struct DefaultKeyBinding {
  char key;  // a letter, or ' ' for Space
  bool shift;
  int16_t command;
};
// The product's default key bindings, added to the default key map.
std::span<const DefaultKeyBinding> product_default_key_bindings();

// The offer library's two calls the product makes.  No offer library
// exists on Linux, so both stay empty: a set template cannot be loaded,
// offers are turned off at start-up and never edited.
struct OfferHooks {
  // Test-loads the template: 0 when it loads, else the library's error
  // code (12 system problem, 13 parse error) with its detail text.
  int (*testTemplate)(const char* path, std::string& detail) = nullptr;
  // Makes an offer from the template into `offer`.
  bool (*makeOffer)(const char* path, void* offer) = nullptr;
};
OfferHooks& offer_hooks();

// The spelling set-up and shut-down of the proofing layer, which sits
// above the application and fills them when it is installed; empty, the
// program runs without the linguistic engine.
struct SpellingHooks {
  void (*setUp)() = nullptr;
  void (*shutDown)() = nullptr;
};
SpellingHooks& spelling_hooks();

class EditorApplication : public KwApplication {
 public:
  EditorApplication(int argc, char** argv, const char* version, const char* release);
  ~EditorApplication() override;

  // The product initialize: start-up steps I1 to I13.
  void initialize(int argc, char** argv) override;
  // The product's command step, then the structured editor's.
  EditCommand* commandForRequest(CommandRequest& request) override;
  // The base primitive modules only.
  void registerScriptModules() override;
  void createMainWindow(int argc, char** argv) override;
  void readSettings(int argc, char** argv) override;
  bool loadApplicationLibrary() override;
  DocumentObject* newDocumentWindow() override;
  // The product's commands, the view check and the accessibility item.
  void setupMenuItems(win::HMENU menu) override;
  // Pasted and clipboard text goes through the HTML loader, as a fragment.
  bool reparseDocumentInto(Document* target, Document* source) override;
  bool parseTextInto(Document* document, const char* text, int32_t length, bool keepWhiteSpace,
                     bool quiet) override;
  // A dropped or pasted text as a link, a table or list, or itself
  // (app/links/drop_markup.h).
  std::optional<std::string> droppedLinkText(const char* text) override;

  virtual void createBuiltInToolbars(int options);

  // Turns offer editing off when the template is unset or cannot be
  // loaded (the latter with an error alert).
  void checkOfferTemplate();
  bool makeOfferFromTemplate(void* offer);
  bool offerEditing() const { return offerEditing_; }

 private:
  bool offerEditing_ = true;
};
