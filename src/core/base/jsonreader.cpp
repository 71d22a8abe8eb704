#include "core/base/jsonreader.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zv {

JsonReader::JsonReader(const QByteArray& text)
    : m_begin(text.constData()), m_at(text.constData()), m_end(text.constData() + text.size()) {}

JsonReader::Token JsonReader::fail(const QString& why) {
    m_failed = true;
    m_error = QStringLiteral("第%1个字节：%2").arg(m_at - m_begin + 1).arg(why);
    return Error;
}

namespace {

// The bytes that end a plain run of a string: the quote, the backslash, a
// control character and every byte of a UTF-8 sequence.
constexpr std::array<bool, 256> stringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 256; ++c)
        stops[size_t(c)] = c == '"' || c == '\\' || c < 0x20 || c >= 0x80;
    return stops;
}();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendUtf8(QByteArray& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of a well-formed UTF-8 sequence at p (a byte of 0x80 or more
// first), or 0.
int utf8Length(const unsigned char* p, const unsigned char* end) {
    const unsigned char c = p[0];
    const int length = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || end - p < length)
        return 0;
    for (int i = 1; i < length; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    // No overlong form, no surrogate, nothing above U+10FFFF.
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0) || (c == 0xF0 && p[1] < 0x90) ||
        (c == 0xF4 && p[1] >= 0x90))
        return 0;
    return length;
}

} // namespace

bool JsonReader::string() {
    // At the opening quote. A plain string (most of them) is a view of the
    // document; one with escapes is copied unescaped.
    ++m_at;
    const char* start = m_at;
    while (m_at < m_end && !stringStops[static_cast<unsigned char>(*m_at)])
        ++m_at;
    if (m_at < m_end && *m_at == '"') {
        m_view = QByteArrayView(start, m_at - start);
        ++m_at;
        return true;
    }
    m_text.clear();
    const char* run = start;
    for (;;) {
        if (m_at >= m_end) {
            fail(QStringLiteral("字符串没有结束"));
            return false;
        }
        const auto c = static_cast<unsigned char>(*m_at);
        if (c == '"') {
            m_text.append(run, m_at - run);
            m_view = m_text;
            ++m_at;
            return true;
        }
        if (c < 0x20) {
            fail(QStringLiteral("字符串中有控制字符"));
            return false;
        }
        if (c >= 0x80) {
            const int length = utf8Length(reinterpret_cast<const unsigned char*>(m_at),
                                          reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0) {
                fail(QStringLiteral("不是有效的UTF-8"));
                return false;
            }
            m_at += length;
            continue;
        }
        if (c != '\\') {
            ++m_at;
            continue;
        }
        m_text.append(run, m_at - run);
        if (m_end - m_at < 2) {
            fail(QStringLiteral("转义不完整"));
            return false;
        }
        const char e = m_at[1];
        m_at += 2;
        switch (e) {
        case '"':
            m_text += '"';
            break;
        case '\\':
            m_text += '\\';
            break;
        case '/':
            m_text += '/';
            break;
        case 'b':
            m_text += '\b';
            break;
        case 'f':
            m_text += '\f';
            break;
        case 'n':
            m_text += '\n';
            break;
        case 'r':
            m_text += '\r';
            break;
        case 't':
            m_text += '\t';
            break;
        case 'u': {
            auto unit = [&](char32_t& u) {
                if (m_end - m_at < 4)
                    return false;
                u = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(m_at[i]);
                    if (h < 0)
                        return false;
                    u = u * 16 + char32_t(h);
                }
                m_at += 4;
                return true;
            };
            char32_t u = 0;
            if (!unit(u)) {
                fail(QStringLiteral("\\u 后应为4位十六进制数"));
                return false;
            }
            if (u >= 0xD800 && u <= 0xDBFF) {
                char32_t low = 0;
                if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u' ||
                    (m_at += 2, !unit(low)) || low < 0xDC00 || low > 0xDFFF) {
                    fail(QStringLiteral("代理对不完整"));
                    return false;
                }
                u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                fail(QStringLiteral("代理对不完整"));
                return false;
            }
            appendUtf8(m_text, u);
            break;
        }
        default:
            fail(QStringLiteral("不认识的转义"));
            return false;
        }
        run = m_at;
    }
}

bool JsonReader::numberToken() {
    const char* start = m_at;
    auto digits = [&] {
        const char* from = m_at;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at > from;
    };
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    if (m_at < m_end && *m_at == '0')
        ++m_at;
    else if (!digits()) {
        fail(QStringLiteral("不是数"));
        return false;
    }
    m_whole = true;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        m_whole = false;
        if (!digits()) {
            fail(QStringLiteral("小数点后没有数字"));
            return false;
        }
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        m_whole = false;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (!digits()) {
            fail(QStringLiteral("指数没有数字"));
            return false;
        }
    }
    m_view = QByteArrayView(start, m_at - start);
    if (m_whole && m_view.size() <= 15) {
        // A whole number of 15 digits at the most: exact without strtod.
        long long value = 0;
        for (const char c : m_view)
            if (c != '-')
                value = value * 10 + (c - '0');
        m_number = double(start[0] == '-' ? -value : value);
        return true;
    }
    m_text = m_view.toByteArray();
    m_number = std::strtod(m_text.constData(), nullptr);
    // 1.0 and 1e2 are whole numbers too.
    if (!m_whole && std::isfinite(m_number) && m_number == std::floor(m_number))
        m_whole = true;
    return true;
}

JsonReader::JsonReader(const QByteArray& document, const char* at)
    : m_begin(document.constData()), m_at(at), m_end(document.constData() + document.size()),
      m_started(true), m_inArray(true) {
    m_open.append(false);
}

const char* JsonReader::nextElement() const {
    const char* at = m_at;
    while (at < m_end && isSpace(*at))
        ++at;
    if (at < m_end && *at == ',' && !m_first) {
        ++at;
        while (at < m_end && isSpace(*at))
            ++at;
    }
    return at;
}

void JsonReader::resumeAfterArray(const char* at) {
    if (!m_open.isEmpty())
        m_open.removeLast();
    m_first = false;
    m_at = at;
}

JsonReader::Token JsonReader::value() {
    skipSpace();
    if (m_at >= m_end)
        return fail(QStringLiteral("缺少值"));
    m_afterKey = false;
    auto literal = [&](const char* word, Token token) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (m_end - m_at < length || std::memcmp(m_at, word, size_t(length)) != 0)
            return fail(QStringLiteral("不认识的值"));
        m_at += length;
        return token;
    };
    switch (*m_at) {
    case '{':
        ++m_at;
        m_open.append(true);
        m_first = true;
        return ObjectBegin;
    case '[':
        ++m_at;
        m_open.append(false);
        m_first = true;
        return ArrayBegin;
    case '"':
        return string() ? String : Error;
    case 't':
        return literal("true", True);
    case 'f':
        return literal("false", False);
    case 'n':
        return literal("null", Null);
    default:
        return numberToken() ? Number : Error;
    }
}

JsonReader::Token JsonReader::next() {
    if (m_failed)
        return Error;
    if (!m_started) {
        m_started = true;
        if (m_end - m_at >= 3 && std::memcmp(m_at, "\xEF\xBB\xBF", 3) == 0)
            m_at += 3; // a byte order mark
        const Token t = value();
        return t;
    }
    if (m_afterKey) {
        skipSpace();
        if (m_at >= m_end || *m_at != ':')
            return fail(QStringLiteral("键后应为冒号"));
        ++m_at;
        return value();
    }
    skipSpace();
    if (m_open.isEmpty()) {
        if (m_at < m_end && !m_inArray)
            return fail(QStringLiteral("文档结束后还有内容"));
        return End;
    }
    const bool object = m_open.last();
    const char close = object ? '}' : ']';
    if (m_at < m_end && *m_at == close) {
        ++m_at;
        m_open.removeLast();
        m_first = false;
        return object ? ObjectEnd : ArrayEnd;
    }
    if (!m_first) {
        if (m_at >= m_end || *m_at != ',')
            return fail(QStringLiteral("缺少逗号"));
        ++m_at;
        skipSpace();
    }
    m_first = false;
    if (!object)
        return value();
    if (m_at >= m_end || *m_at != '"')
        return fail(QStringLiteral("应为键"));
    if (!string())
        return Error;
    m_afterKey = true;
    return Key;
}

} // namespace zv
