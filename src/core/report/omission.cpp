#include "core/base/json.h"
#include "core/report/reports.h"

namespace zv::report {

using namespace engine;

QString omissionText(const OmissionTable& table) {
    QString out = QStringLiteral("号库数量：%1\n").arg(table.poolSize);
    for (int p = 0; p < rulesOf(table.game).positions; ++p) {
        out += positionName(p + 1, table.game) +
               QStringLiteral("\t号码\t出现次数\t平均遗漏\t最大遗漏\t当前遗漏\n");
        for (int d = 0; d < positionAlphabet(table.game, p + 1); ++d) {
            const Omission& o = table.positions[size_t(p)][size_t(d)];
            out += QStringLiteral("\t%1\t%2\t%3\t%4\t%5\n")
                       .arg(d)
                       .arg(o.count)
                       .arg(o.average, 0, 'f', 2)
                       .arg(o.max)
                       .arg(o.current);
        }
    }
    return out;
}

QByteArray omissionJson(const OmissionTable& table) {
    const GameRules& rules = rulesOf(table.game);
    Json json = gameObject(table.game);
    json.add("poolSize", table.poolSize);
    Json positions = Json::array();
    for (int p = 0; p < rules.positions; ++p) {
        Json digits = Json::array();
        for (int d = 0; d < positionAlphabet(table.game, p + 1); ++d) {
            const Omission& o = table.positions[size_t(p)][size_t(d)];
            digits.append(Json::object()
                              .add("digit", QString::number(d))
                              .add("count", o.count)
                              .add("current", o.current)
                              .add("max", o.max)
                              .add("average", o.average));
        }
        positions.append(Json::object().add("position", p + 1).add("digits", digits));
    }
    return json.add("positions", positions).text();
}

} // namespace zv::report
