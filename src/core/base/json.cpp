#include "core/base/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

namespace zv {

namespace {

QByteArray quoted(const QString& text) {
    // Plain printable ASCII needs no escape: most keys and values.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != QLatin1Char('"') &&
               c != QLatin1Char('\\');
    });
    if (plain)
        return '"' + text.toLatin1() + '"';
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

Json::Json(int value) : m_scalar(QByteArray::number(value)) {}

Json::Json(long long value) : m_scalar(QByteArray::number(value)) {}

Json::Json(double value) : m_scalar(QByteArray::number(value, 'g', 10)) {}

Json::Json(const QString& value) : m_scalar(quoted(value)) {}

Json::Json(const char* value) : m_scalar(quoted(QString::fromUtf8(value))) {}

Json Json::boolean(bool value) {
    Json json;
    json.m_scalar = value ? "true" : "false";
    return json;
}

Json Json::object() {
    Json json;
    json.m_kind = Object;
    return json;
}

Json Json::array() {
    Json json;
    json.m_kind = Array;
    return json;
}

Json& Json::add(const char* key, Json value) {
    m_members.append({quoted(QString::fromUtf8(key)), std::move(value)});
    return *this;
}

Json& Json::append(Json value) {
    m_items.append(std::move(value));
    return *this;
}

QByteArray Json::text() const {
    QByteArray out;
    write(out);
    return out;
}

void Json::write(QByteArray& out) const {
    switch (m_kind) {
    case Scalar:
        out += m_scalar;
        return;
    case Array:
        out += '[';
        for (qsizetype i = 0; i < m_items.size(); ++i) {
            if (i)
                out += ", ";
            m_items[i].write(out);
        }
        out += ']';
        return;
    case Object:
        out += '{';
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (i)
                out += ", ";
            out += m_members[i].first;
            out += ": ";
            m_members[i].second.write(out);
        }
        out += '}';
        return;
    }
}

} // namespace zv
