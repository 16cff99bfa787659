// HtmlView: the tag view and the WYSIWYG view.  The WYSIWYG view hides
// tags, comments, the HEAD element, SCRIPT elements and URL prefixes
// whatever the settings say; the tag view shows comments, HEAD and URLs as
// show_comments, show_head_element and show_urls say.
#include "views/html/html_view.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "libnvlocal/rc_readers.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "styles/display_options.h"
#include "styles/format_value.h"
#include "views/layout/replaced_object_icon_box.h"
#include "views/window/view_window.h"

void HtmlView::setTagViewMode(bool tags) {
  showScripts(tags);
  refreshAppletBoxes(!tags);
  tagView_ = tags;
  applyViewMode();
}

void HtmlView::applyViewMode() {
  beginUpdate();
  bool changed = false;
  if (showTags() != tagView_) {
    setShowTags(tagView_);
    changed = true;
  }
  setEntitiesAsText(!tagView_);
  bool comments = tagView_ && getrc_bool("show_comments", true);
  // Applied whatever the flag says: the comments of a newly read page
  // are all shown.
  if (comments != showComments()) changed = true;
  setShowComments(comments);
  setElementTypeHidden(nullptr, -2, !comments);
  showUrls_ = tagView_ && getrc_bool("show_urls", true);
  rebuildAllAffixes();
  if (DocNode* head = headElement()) {
    bool shown = tagView_ && getrc_bool("show_head_element", true);
    if (head->isVisible() != shown) {
      setNodeVisible(head, shown);
      changed = true;
    }
  }
  if (changed)
    if (ViewWindow* main = mainView()) main->invalidateDocRect(nullptr);
  reselect();
  endUpdate(true);
}

void HtmlView::showScripts(bool show) {
  int script = elementIdByName("SCRIPT");
  if (script >= 0) setElementTypeHidden(nullptr, script, !show);
}

void HtmlView::toggleHeadVisibility() {
  DocNode* head = headElement();
  if (!head) return;
  beginUpdate();
  setNodeVisible(head, !head->isVisible());
  endUpdate(true);
}

void HtmlView::replaceAppletBox(DocNode* node) {
  if (!node || !displayOptions() || !document()->rules()) return;
  FormatValue* value;
  if (!tagView_) {
    auto* box = new ObjectIconBox(matchStyle(node));
    box->readAttributes(node, document()->rules()->elementRules());
    value = box;
  } else {
    value = DocView::createFormatValue(node);
  }
  delete setFormatValue(node, value);
}

void HtmlView::refreshAppletBoxes(bool live) {
  if (!document() || !displayOptions()) return;
  bool wasTags = tagView_;
  tagView_ = !live;
  beginUpdate();
  holdRedraw();
  bool any = false;
  DocNode* root = document()->root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root)) {
    if (!isAppletOrEmbed(n)) continue;
    FormatValue* value = FormatValue::of(n);
    bool isBox = value && value->isReplacedBox();
    if (isBox == live) continue;
    replaceAppletBox(n);
    any = true;
  }
  tagView_ = wasTags;
  releaseRedraw(any);
  endUpdate(true);
}
