// A strict JSON reader that hands out the document's tokens one by one
// (RFC 8259: no trailing comma, no comment, no control character in a
// string, well-formed UTF-8), for files the program reads often and whole:
// the book of bets, whose 100,000 bets a DOM of Qt's would take most of a
// second to build. Strings are handed out unescaped, as UTF-8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>

namespace zv {

class JsonReader {
public:
    explicit JsonReader(const QByteArray& text);
    // A reader of the elements of an array of the document from `at`, where
    // one of them starts: it reads them and the array's end (End after it).
    JsonReader(const QByteArray& document, const char* at);

    enum Token {
        ObjectBegin,
        ObjectEnd,
        ArrayBegin,
        ArrayEnd,
        Key,
        String,
        Number,
        True,
        False,
        Null,
        End,
        Error
    };
    // The next token; End once the whole text is read, Error (for good) at
    // the first fault.
    Token next();
    // A Key's or String's text, unescaped (UTF-8); a Number's as written.
    // (A view into the document, or into the reader's own copy where the
    // string held escapes: good until the next token.)
    QByteArrayView text() const { return m_view; }
    // A Number as a double, and whether it is written as a whole number.
    double number() const { return m_number; }
    bool wholeNumber() const { return m_whole; }
    // What is wrong, with the byte where it was found (from 1).
    QString error() const { return m_error; }

    // Where the reader is in the document, and where the next element of the
    // innermost array starts (past the comma that comes first).
    const char* position() const { return m_at; }
    const char* nextElement() const;
    // Goes on at `at`, just after the end of the innermost array (read by
    // another reader).
    void resumeAfterArray(const char* at);

private:
    Token fail(const QString& why);
    Token value();
    bool string();
    bool numberToken();
    void skipSpace() {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    QByteArray m_text; // an unescaped string
    QByteArrayView m_view;
    double m_number = 0;
    bool m_whole = false;
    QString m_error;
    // The containers open, innermost last: true for an object.
    QVarLengthArray<bool, 8> m_open;
    bool m_first = true;     // nothing read yet in the innermost container
    bool m_afterKey = false; // a key was read: its value comes next
    bool m_started = false;
    bool m_failed = false;
    bool m_inArray = false; // reads the elements of an array alone
};

} // namespace zv
