#include "core/report/reports.h"

namespace zv::report {

QString slipText(const slip::Slip& s, long long full, long long count, bool tickets) {
    QString out = slip::summaryLine(full, count) + QLatin1Char('\n');
    if (tickets)
        out += QString::fromLatin1(slip::ticketLines(s));
    return out;
}

QByteArray slipJson(const slip::Slip& s, long long full, long long count, bool tickets) {
    Json sets = Json::array();
    for (const unsigned set : s.sets) {
        Json values = Json::array();
        for (const int v : slip::valuesOf(set))
            values.append(v);
        sets.append(values);
    }
    Json filters = Json::object();
    const slip::Filters& f = s.filters;
    auto range = [&](const char* key, const std::optional<slip::Range>& r) {
        if (r)
            filters.add(key, Json::array().append(r->low).append(r->high));
    };
    range("sum", f.sum);
    range("span", f.span);
    range("odd", f.odd);
    range("big", f.big);
    range("repeat", f.repeat);
    if (f.maxSame)
        filters.add("maxSame", *f.maxSame);
    Json json = Json::object();
    json.add("game", rulesOf(s.game).key)
        .add("sets", sets)
        .add("filters", filters)
        .add("full", full)
        .add("count", count)
        .add("cost", 2 * count);
    if (tickets) {
        Json list = Json::array();
        slip::forEachTicket(s, [&](const Text& codes) {
            list.append(QString::fromLatin1(numberText(codes, s.game)));
            return true;
        });
        json.add("tickets", list);
    }
    return json.text();
}

} // namespace zv::report
