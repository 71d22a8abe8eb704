#include "core/help/mhtml.h"

#include <QRegularExpression>

namespace zv::help {

namespace {

struct Part {
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// Headers and body of a part (or of the document): unfolded header lines up
// to the first empty line.
Part splitPart(const QByteArray& text) {
    Part part;
    qsizetype end = text.indexOf("\r\n\r\n");
    qsizetype bodyStart = end + 4;
    if (end < 0) {
        end = text.indexOf("\n\n");
        bodyStart = end + 2;
    }
    if (end < 0)
        return part;
    QByteArray name;
    for (QByteArray line : text.left(end).split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if ((line.startsWith(' ') || line.startsWith('\t')) && !name.isEmpty()) {
            part.headers[name] += ' ' + line.trimmed(); // a folded line
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        name = line.left(colon).trimmed().toLower();
        part.headers[name] = line.mid(colon + 1).trimmed();
    }
    part.body = text.mid(bodyStart);
    return part;
}

QByteArray decoded(const Part& part) {
    const QByteArray encoding = part.headers.value("content-transfer-encoding").toLower();
    if (encoding == "quoted-printable")
        return decodeQuotedPrintable(part.body);
    if (encoding == "base64")
        return QByteArray::fromBase64(part.body);
    return part.body;
}

} // namespace

Bytes decodeQuotedPrintable(const Bytes& in) {
    Bytes out;
    out.reserve(in.size());
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                      : -1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // A soft line break, or an escaped byte.
        if (in.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (in.mid(i + 1, 1) == "\n") {
            i += 1;
        } else if (i + 2 < in.size() && hex(in[i + 1]) >= 0 && hex(in[i + 2]) >= 0) {
            out += char(hex(in[i + 1]) * 16 + hex(in[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

MimeHtml parseMimeHtml(const Bytes& document) {
    MimeHtml result;
    const Part top = splitPart(document);
    const QString type = QString::fromLatin1(top.headers.value("content-type"));
    const QRegularExpressionMatch boundary =
        QRegularExpression(QStringLiteral("boundary=\"?([^\";]+)\"?")).match(type);
    if (!type.startsWith(QLatin1String("multipart/related"), Qt::CaseInsensitive) ||
        !boundary.hasMatch())
        return result;
    const QByteArray delimiter = "--" + boundary.captured(1).toLatin1();
    const QList<QByteArray> chunks = top.body.split('\n');
    // The parts lie between delimiter lines; the one ending in "--" closes them.
    QByteArray current;
    bool inPart = false;
    QList<Part> parts;
    for (const QByteArray& rawLine : chunks) {
        const QByteArray line = rawLine.endsWith('\r') ? rawLine.chopped(1) : rawLine;
        if (line == delimiter || line == delimiter + "--") {
            if (inPart) {
                if (current.endsWith("\r\n"))
                    current.chop(2);
                parts.append(splitPart(current));
            }
            current.clear();
            inPart = line == delimiter;
            if (!inPart)
                break;
            continue;
        }
        if (inPart)
            current += rawLine + '\n';
    }
    for (const Part& part : parts) {
        const QUrl location(QString::fromUtf8(part.headers.value("content-location")));
        const QByteArray content = part.headers.value("content-type").toLower();
        if (result.html.isEmpty() && content.startsWith("text/html")) {
            result.html = QString::fromUtf8(decoded(part));
            result.location = location;
        } else if (location.isValid()) {
            result.parts.insert(location, decoded(part));
        }
    }
    return result;
}

} // namespace zv::help
