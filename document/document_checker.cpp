// Document: the life of its rules checker and the rules-checking mode.
#include "document/document.h"

// Until the rules checker exists the document keeps the mode itself.
void Document::makeChecker(const RulesChecker*) {}
void Document::dropChecker() {}
void Document::checkerTakeRules() {}
int Document::checkingMode() const { return checkingMode_; }
void Document::setCheckingMode(int mode) { checkingMode_ = mode; }
void Document::toggleChecking() { checkingMode_ = checkingMode_ ? 0 : 1; }
