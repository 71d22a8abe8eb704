// Reading a MIME HTML document (RFC 2557, multipart/related) as a word
// processor saves a web page: its HTML page and the parts it refers to.
#pragma once

#include "core/base/text.h"

#include <QHash>
#include <QString>
#include <QUrl>

namespace zv::help {

struct MimeHtml {
    QString html;                  // the page, decoded
    QUrl location;                 // the page's Content-Location
    QHash<QUrl, QByteArray> parts; // every other part by its Content-Location, decoded
    bool valid() const { return !html.isEmpty(); }
};
// The page (quoted-printable, base64 or as it is; UTF-8) and the parts; an
// empty page when the bytes are no such document.
MimeHtml parseMimeHtml(const Bytes& document);
Bytes decodeQuotedPrintable(const Bytes& encoded);

} // namespace zv::help
