// The one JSON writer of the program. Every --json output is built as a tree
// of values and written in one form: {"key": value, "key": value} and
// [a, b], the keys in the order they were added (QJsonObject would sort
// them), strings escaped by QJsonDocument, numbers with up to 10 significant
// digits.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <utility>

namespace zv {

class Json {
public:
    Json() = default; // null
    Json(std::nullptr_t) {}
    Json(int value);
    Json(long long value);
    Json(double value);
    Json(const QString& value);
    Json(const char* value); // UTF-8

    static Json object();
    static Json array();
    static Json boolean(bool value); // true or false

    // A member of an object, after those added before it.
    Json& add(const char* key, Json value);
    // An element of an array, after those appended before it.
    Json& append(Json value);

    QByteArray text() const;

private:
    // Appends the text to out (one buffer for the whole tree).
    void write(QByteArray& out) const;

    enum Kind { Scalar, Array, Object };
    Kind m_kind = Scalar;
    QByteArray m_scalar = "null";
    QList<std::pair<QByteArray, Json>> m_members;
    QList<Json> m_items;
};

} // namespace zv
