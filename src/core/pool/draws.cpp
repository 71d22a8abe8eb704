#include "core/pool/draws.h"

#include "core/base/number.h"
#include "core/game/prizes.h"

#include <algorithm>
#include <vector>

namespace zv::pool {

QString fetchErrorMessage() {
    return QStringLiteral(
        "往期号码获取失败：没有读到任何号码，号库未作任何改动。请检查网络连接后重试！");
}
QString shrinkQuestion(int newDraws, int poolDraws) {
    return QStringLiteral("新号库只有%1期号码，少于号库中现有的%2期。替换后原号库会保存为备份，"
                          "可以用“恢复上一个号库”找回。确定要替换吗？")
        .arg(newDraws)
        .arg(poolDraws);
}

QString shrinkRefusal(const QString& command, int newDraws, int poolDraws) {
    return QStringLiteral("%1 之后号库将只有%2期，少于现有的%3期；号库未作任何改动（--force 仍然"
                          "替换，原号库保留为备份，restore 可以恢复）")
        .arg(command)
        .arg(newDraws)
        .arg(poolDraws);
}

QString restoredMessage(int draws) {
    return QStringLiteral("已恢复上一个号库：共%1期号码。被替换的号库已保存为备份，可以再次恢复。")
        .arg(draws);
}

QString updateRefusedMessage(const QString& why) {
    return QStringLiteral("无法更新：%1。号库未作任何改动。").arg(why);
}

QString upToDateMessage(const Text& newest) {
    return newest.isEmpty() ? QStringLiteral("来源中没有这个彩种的号码，号库未作任何改动。")
                            : QStringLiteral("号库已是最新：最新一期为第%1期。")
                                  .arg(QString::fromLatin1(newest));
}

QString updatedMessage(int added, const Text& newest, int filled) {
    return filled > 0 ? QStringLiteral("号库已更新：新增%1期号码（其中补上号库中间缺少的%2期），"
                                       "最新一期为第%3期。")
                            .arg(added)
                            .arg(filled)
                            .arg(QString::fromLatin1(newest))
                      : QStringLiteral("号库已更新：新增%1期号码，最新一期为第%2期。")
                            .arg(added)
                            .arg(QString::fromLatin1(newest));
}

QString daysNotKeptNote() {
    return QStringLiteral("days.csv 无法读取，这些号码的开奖日期没有保存（文件保持原样）");
}

QString filledMessage(const Text& period) {
    return QStringLiteral("号码已成功添加！第%1期补在号库中间缺少的位置。")
        .arg(QString::fromLatin1(period));
}

QString builtinQuestion(int draws) {
    return QStringLiteral("号库中还没有号码。要载入内置的%1期历史开奖号码吗？").arg(draws);
}

QString shortPoolWay(Game game, int held, bool updates) {
    return QStringLiteral("号库中有%1期%2的号码。可用菜单“号库 → 载入内置历史号码”载入内置的全部"
                          "开奖号码%3。")
        .arg(held)
        .arg(QString::fromUtf8(rulesOf(game).menuName),
             updates ? QStringLiteral("，或点“立即更新”从网上获取") : QString());
}

QString builtinLoadedMessage(int draws) {
    return QStringLiteral("内置历史号码载入完成！共载入%1期号码。").arg(draws);
}

QString noBackupMessage() {
    return QStringLiteral(
        "没有可以恢复的号库备份：只有导入、自动获取等替换整个号库的操作才会留下备份。");
}
QString errorCaption() {
    return QStringLiteral("错误：");
}
QString successCaption() {
    return QStringLiteral("成功：");
}
QString addedMessage() {
    return QStringLiteral("号码已成功添加！");
}
QString removedMessage() {
    return QStringLiteral("号码已成功删除！");
}
QString deleteQuestion(const DrawRecord& newest, Game game) {
    return QStringLiteral("删除第%1期 %2？")
        .arg(QString::fromLatin1(newest.period),
             QString::fromLatin1(numberText(newest.digits, game)));
}
QString emptyPoolRemoval() {
    return QStringLiteral("号库中没有号码可以删除。号库未作任何改动。");
}
QString newestChangedMessage(const Text& asked, const Text& newest) {
    return QStringLiteral(
               "号库最新一期已是第%1期，不是要删除的第%2期：没有删除，号库未作任何改动。")
        .arg(QString::fromLatin1(newest), QString::fromLatin1(asked));
}
QString deleteQuestionCaption() {
    return QStringLiteral("注意：");
}
QString fetchDoneMessage(int count) {
    return QStringLiteral("往期号码输入完成！共输入%1期号码。").arg(count);
}
QString fetchDoneCaption() {
    return QStringLiteral("输入完成");
}

Entry parseEntry(const Text& period, const Text& number, Game game) {
    Entry entry;
    const ParsedNumber parsed = parseNumber(number, game);
    const bool periodOk = isPeriodText(game, period);
    if (periodOk && parsed.problem == NumberProblem::None) {
        entry.draw = {period, parsed.codes};
        return entry;
    }
    entry.error = numberErrorMessage(periodOk ? parsed.problem : NumberProblem::Shape, game);
    return entry;
}

namespace {

const QString Unchanged = QStringLiteral("。号库未作任何改动。");

QString notAPeriod(const Text& period, Game game) {
    return QStringLiteral("第%1期不是%2的期号")
        .arg(QString::fromLatin1(period), QString::fromUtf8(rulesOf(game).menuName));
}

QString notHeld(const calendar::Draw& draw, const QDateTime& drawTime) {
    return QStringLiteral("第%1期还没有开奖（%2 %3 开奖）")
        .arg(QString::fromLatin1(draw.periodText()), calendar::shortDayText(draw),
             drawTime.toString(QStringLiteral("HH:mm")));
}

} // namespace

QString calendarRefusal(const calendar::Calendar& calendar, const Text& period,
                        const QDateTime& now) {
    const calendar::Draw day =
        isPeriodText(calendar.game(), period) ? calendar.dayOf(period.toInt()) : calendar::Draw{};
    if (!day.valid())
        return notAPeriod(period, calendar.game());
    if (calendar.drawTimeOf(day.date) > now)
        return notHeld(day, calendar.drawTimeOf(day.date));
    return {};
}

QString notAPeriodMessage(const Text& period, Game game) {
    return notAPeriod(period, game) + Unchanged;
}

QString alreadyStoredMessage(const Text& period, const Text& newest) {
    return QStringLiteral("第%1期已在号库中（号库最新一期为第%2期）。号库未作任何改动。")
        .arg(QString::fromLatin1(period), QString::fromLatin1(newest));
}

QString olderMessage(const Text& period, const Text& oldest) {
    return QStringLiteral("第%1期早于号库最早的一期（第%2期）：开奖号码只能添加在号库最早一期之后。"
                          "号库未作任何改动。")
        .arg(QString::fromLatin1(period), QString::fromLatin1(oldest));
}

QString notHeldMessage(const calendar::Draw& draw, const QDateTime& drawTime) {
    return notHeld(draw, drawTime) + Unchanged;
}

QString gapMessage(const Text& period, const Text& newest, int skipped) {
    return QStringLiteral("号库最新一期为第%1期，到第%2期之间还缺少%3期。")
        .arg(QString::fromLatin1(newest), QString::fromLatin1(period))
        .arg(skipped);
}

QString poolSizeCaption(int size) {
    return QStringLiteral("号库数量：%1").arg(size);
}

QString unreadablePoolCaption() {
    return QStringLiteral("号库数量：无法读取");
}

QString lastDrawCaptionHead(const Text& period) {
    return QStringLiteral("上期号码(%1期)：").arg(QString::fromLatin1(period));
}

QString listRowText(const Text& period, const Text& digits, Game game) {
    return QStringLiteral("第%1期  %2")
        .arg(QString::fromLatin1(period), QString::fromLatin1(numberText(digits, game)));
}

QStringList recentDrawLines(const History& history, const calendar::Calendar& calendar, int count) {
    const Game game = history.game();
    QList<DrawRecord> newest;
    history.walkNewestFirst(
        [&](const Text& period, const Text& digits) {
            newest.append({period, digits});
        },
        [&] { return newest.size() < count; });
    const int front = rulesOf(game).positions - (rulesOf(game).backNumber ? 1 : 0);
    QStringList lines;
    for (auto d = newest.cbegin(); d != newest.cend(); ++d) {
        QString line = QString::fromLatin1(d->period) + QStringLiteral("期");
        const calendar::Draw day = calendar.dayOf(d->period.toInt());
        if (day.valid())
            line += QLatin1Char(' ') + calendar::monthDayText(day);
        line += QStringLiteral("  ") + QString::fromLatin1(numberText(d->digits, game));
        int sum = 0, low = 9, high = 0;
        for (int i = 0; i < front && i < d->digits.size(); ++i) {
            const int v = d->digits[i] - '0';
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        line += QStringLiteral("  和值%1 跨度%2").arg(sum).arg(high - low);
        if (front == 3)
            line += QLatin1Char(' ') + formOfThree(d->digits);
        lines << line;
    }
    return lines;
}

void buildPoolRows(const History& history, const std::function<void(const QString&)>& row,
                   const std::function<bool()>& step) {
    history.walkNewestFirst(
        [&](const Text& period, const Text& digits) {
            row(listRowText(period, digits, history.game()));
        },
        step);
}

} // namespace zv::pool
