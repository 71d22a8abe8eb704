#include "core/report/json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zv::report {

namespace {

QByteArray quoted(const QString& text) {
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
    switch (m_kind) {
    case Scalar:
        return m_scalar;
    case Array: {
        QByteArray out = "[";
        for (qsizetype i = 0; i < m_items.size(); ++i)
            out += (i ? ", " : "") + m_items[i].text();
        return out + ']';
    }
    case Object: {
        QByteArray out = "{";
        for (qsizetype i = 0; i < m_members.size(); ++i)
            out += (i ? ", " : "") + m_members[i].first + ": " + m_members[i].second.text();
        return out + '}';
    }
    }
    return m_scalar;
}

} // namespace zv::report
