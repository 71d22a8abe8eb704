#include "core/base/csvwriter.h"

namespace zv {

QByteArray csvField(const QString& field, bool typed) {
    QString text = field;
    // (A tab or a carriage return first is passed over by some spreadsheets,
    // which then read what follows as a formula.)
    if (typed && !text.isEmpty() &&
        (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' ||
         text[0] == u'\t' || text[0] == u'\r'))
        text.prepend(u'\'');
    const bool quoted = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                        text.contains(u'\r') || text != text.trimmed();
    if (!quoted)
        return text.toUtf8();
    return '"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")).toUtf8() + '"';
}

void CsvWriter::row(const QStringList& fields, const QList<bool>& typed) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_rows += ',';
        m_rows += csvField(fields[i], typed.value(i));
    }
    m_rows += "\r\n";
}

QByteArray CsvWriter::bytes() const {
    return "\xEF\xBB\xBF" + m_rows;
}

} // namespace zv
