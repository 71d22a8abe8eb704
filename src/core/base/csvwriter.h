// CSV as spreadsheets read it (RFC 4180): each field quoted where it holds a
// comma, a quote or a line break (its quotes doubled), lines ended by CR LF,
// UTF-8 with the byte order mark that tells a spreadsheet the encoding.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace zv {

class CsvWriter {
public:
    // A row of fields. Text that is not the program's own (`typed`: what a
    // player typed, or read from a file) that would start a formula in a
    // spreadsheet (=, +, -, @, or a tab or carriage return before one) is
    // kept as text there.
    void row(const QStringList& fields, const QList<bool>& typed = {});
    // The document: the mark, then every row.
    QByteArray bytes() const;

private:
    QByteArray m_rows;
};

// One field as it is written.
QByteArray csvField(const QString& field, bool typed = false);

} // namespace zv
