/*
 * Answers the object commands' calls about controls with no live control behind them. The class id
 * lookup returns false, the size comes from attributes in the page, and failures become alerts.
 * installContainerSupport() assigns these functions to the shared services record, so it must run
 * before anything relies on finding them there.
 */
#include "features/controls/container_support.h"

#include <cstdio>

#include "commands/html/html_property_dialogs.h"
#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "libnvlocal/app_services.h"
#include "sgml/compiled_rules.h"
#include "views/html/html_view.h"

namespace controls {

namespace {

// The attribute's value (its declared default included), or null.
const char* attribute_of(HtmlView& view, const DocNode* element, const char* name) {
  Document* document = view.document();
  // Tested first because the element is cast to ElementNode below and the rules are dereferenced.
  if (!element->hasAttributeList() || !document || !document->rules()) return nullptr;
  BuilderAttributeRules rules(document->rules()->elementRules());
  const char* value = nullptr;
  if (!static_cast<const ElementNode*>(element)->getAttribute(name, rules, &value)) return nullptr;
  return value;
}

// Trailing text is ignored, so "50%" reads as 50, while null, "" or "auto" fails.
bool read_number(const char* text, int* number) { return text && std::sscanf(text, "%d", number) == 1; }

}  // namespace

bool isOcxSupportLoaded() { return false; }

bool getObjectClassId(HtmlView&, DocNode*, std::string*) { return isOcxSupportLoaded(); }

bool getControlSize(HtmlView& view, DocNode* node, int* width, int* height) {
  DocNode* object = view.findAncestorElement(node, view.objectId());
  if (!object) return false;
  // Read into locals so that the caller's width and height stay untouched unless both numbers are
  // found.
  int w = 0;
  int h = 0;
  if (!read_number(attribute_of(view, object, "WIDTH"), &w) || !read_number(attribute_of(view, object, "HEIGHT"), &h))
    return false;
  *width = w;
  *height = h;
  return true;
}

void reportControlInstanceFailed(HtmlView&) {
  // The null entry marks the end, as the array is passed without a count.
  const char* lines[] = {"Unable to create instance of requested ActiveX control.",
                         "The CLASSID attribute may be invalid or the licence is missing.", nullptr};
  show_error_alert(lines);
}

void reportControlNotCreated(HtmlView&) {
  const char* lines[] = {"The requested ActiveX control can not be created.", nullptr};
  show_error_alert(lines);
}

void installContainerSupport() {
  HtmlControlServices& services = html_control_services();
  services.getObjectClassId = getObjectClassId;
  services.getControlSize = getControlSize;
  services.reportControlInstanceFailed = reportControlInstanceFailed;
  services.reportControlNotCreated = reportControlNotCreated;
}

}  // namespace controls
