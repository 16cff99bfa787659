// What a drop offers, read from the desktop's data: any bytes as text,
// Mozilla and Netscape URL records and a URI list; the text read holds no
// LF without CR before it.
#include <QByteArray>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/qt/drag_drop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  for (const char* mime : {"text/plain", "text/x-moz-url", "_NETSCAPE_URL", "text/uri-list"}) {
    QMimeData offered;
    offered.setData(QString::fromLatin1(mime), bytes);
    win::DataOffer offer(offered);
    for (const std::optional<std::string>& text : {offer.text(), offer.url()}) {
      if (!text) continue;
      for (std::size_t i = 0; i < text->size(); ++i)
        if ((*text)[i] == '\n' && (i == 0 || (*text)[i - 1] != '\r')) std::abort();
    }
  }
  return 0;
}
