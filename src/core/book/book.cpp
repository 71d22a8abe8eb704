#include "core/book/book.h"

#include "core/base/files.h"
#include "core/base/program.h"
#include "core/game/prizes.h"
#include "core/report/json.h"
#include "core/store/messages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <bit>

namespace zv::book {

namespace {

bool isSetsText(const QString& typed) {
    return typed.contains(QLatin1Char('/'));
}

// A 复式's sets as the book writes them: each position's values ascending,
// digits together, a back number's with commas.
QString setsText(const slip::Sets& sets, Game game) {
    QStringList positions;
    for (int p = 0; p < sets.size(); ++p) {
        if (sets[p] == slip::allValues(game, p + 1)) {
            positions << QStringLiteral("*");
            continue;
        }
        QStringList values;
        for (const int v : slip::valuesOf(sets[p]))
            values << QString::number(v);
        positions << values.join(positionAlphabet(game, p + 1) > 10 ? QStringLiteral(",")
                                                                    : QString());
    }
    return positions.join(QLatin1Char('/'));
}

// A bet's first members in every JSON of the book: id, period, tickets, times.
report::Json betJson(const Bet& bet) {
    report::Json tickets = report::Json::array();
    for (const QString& t : bet.tickets)
        tickets.append(t);
    return report::Json::object()
        .add("id", bet.id)
        .add("period", QString::fromLatin1(bet.period))
        .add("tickets", tickets)
        .add("times", bet.times);
}

report::Json amountJson(const Bet& bet) {
    return bet.amount ? report::Json(*bet.amount) : report::Json(nullptr);
}

QString unreadable(const QString& path, const QString& why) {
    return QStringLiteral("我的投注文件无法读取（%1）：%2。没有作任何改动。").arg(path, why);
}

} // namespace

QString bookPath(const store::StoreSite& site) {
    return site.path(store::BetsFile);
}

QByteArray bookText(const Book& book, Game game) {
    using report::Json;
    Json bets = Json::array();
    for (const Bet& bet : book.bets) {
        bets.append(betJson(bet)
                        .add("note", bet.note)
                        .add("entered", bet.entered)
                        .add("amount", amountJson(bet)));
    }
    return Json::object()
               .add("version", BookVersion)
               .add("game", rulesOf(game).key)
               .add("nextId", book.nextId)
               .add("bets", bets)
               .text() +
           '\n';
}

std::optional<Book> parseBook(const QByteArray& text, Game game, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = QStringLiteral("不是JSON格式（%1）").arg(error.errorString());
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("version")).toInt(-1) != BookVersion) {
        *problem = QStringLiteral("版本%1不是本程序认识的版本%2")
                       .arg(root.value(QStringLiteral("version")).toVariant().toString())
                       .arg(BookVersion);
        return std::nullopt;
    }
    if (root.value(QStringLiteral("game")).toString() != QLatin1String(rulesOf(game).key)) {
        *problem = QStringLiteral("是另一个彩种的投注（%1）")
                       .arg(root.value(QStringLiteral("game")).toString());
        return std::nullopt;
    }
    Book book;
    book.nextId = root.value(QStringLiteral("nextId")).toInt(1);
    const QJsonArray items = root.value(QStringLiteral("bets")).toArray();
    book.bets.reserve(items.size());
    for (const QJsonValue& item : items) {
        const QJsonObject o = item.toObject();
        Bet bet;
        bet.id = o.value(QStringLiteral("id")).toInt();
        bet.period = o.value(QStringLiteral("period")).toString().toLatin1();
        for (const QJsonValue& t : o.value(QStringLiteral("tickets")).toArray())
            bet.tickets << t.toString();
        bet.times = o.value(QStringLiteral("times")).toInt();
        bet.note = o.value(QStringLiteral("note")).toString();
        bet.entered = o.value(QStringLiteral("entered")).toString();
        const QJsonValue amount = o.value(QStringLiteral("amount"));
        if (amount.isDouble())
            bet.amount = qint64(amount.toDouble());
        // Every bet must be one this program could have written.
        bool good = bet.id > 0 && isPeriodText(bet.period) && !bet.tickets.isEmpty() &&
                    bet.times >= 1 && bet.times <= 99 && (amount.isNull() || amount.isDouble());
        for (const QString& t : bet.tickets) {
            const BetTicket ticket = parseBetTicket(t, game, false);
            good = good && ticket.error.isEmpty();
            bet.sets << ticket.sets;
        }
        if (!good) {
            *problem = QStringLiteral("第%1条投注不完整或不正确").arg(book.bets.size() + 1);
            return std::nullopt;
        }
        book.nextId = std::max(book.nextId, bet.id + 1);
        book.bets << bet;
    }
    return book;
}

namespace {

// The book in the folder, read under its lock: an empty one where there is
// no file; nullopt and what is wrong with it when it cannot be read.
std::optional<Book> loadBook(const store::StoreSite& site, Game game, QString* message) {
    const FileContent content = readFileContent(bookPath(site));
    if (content.status == FileContent::Missing)
        return Book();
    if (content.status != FileContent::Read) {
        *message = unreadable(bookPath(site), systemErrorText(content.error));
        return std::nullopt;
    }
    QString problem;
    std::optional<Book> book = parseBook(content.bytes, game, &problem);
    if (!book)
        *message = unreadable(bookPath(site), problem);
    return book;
}

} // namespace

BookRead readBook(const store::StoreSite& site, Game game) {
    BookRead read;
    if (!site.valid() || !QFileInfo(site.dir).isDir())
        return read; // no store yet: no bets
    // A change cut off after its commit is finished first, as for the pool.
    std::optional<FolderLock> lock;
    store::SettleFailure failure;
    if (const store::ReadLock held = store::lockForReading(site, lock, &failure);
        held != store::ReadLock::Held) {
        read.status = held == store::ReadLock::Busy ? BookRead::Busy : BookRead::Unreadable;
        read.message = held == store::ReadLock::Busy ? store::busyMessage()
                                                     : unreadable(failure.file, failure.reason);
        return read;
    }
    std::optional<Book> book = loadBook(site, game, &read.message);
    if (!book) {
        read.status = BookRead::Unreadable;
        return read;
    }
    read.book = std::move(*book);
    return read;
}

BookChange changeBook(const store::StoreSite& site, Game game,
                      const std::function<QString(Book&)>& change) {
    ProgramEndGuard guard; // the end of the program waits for the file
    BookChange result;
    if (!site.valid()) {
        result.status = BookChange::Failed;
        result.message = store::updateErrorMessage(store::UpdateResult::Unwritten);
        return result;
    }
    store::prepareGameFolder(site);
    FolderLock lock(site.dir, true);
    store::SettleFailure settle;
    if (!lock.held() || !store::settleStore(site, &settle)) {
        result.status = BookChange::Failed;
        result.message = lock.busy() ? store::busyMessage()
                                     : unreadable(lock.held() ? settle.file : site.dir,
                                                  lock.held() ? settle.reason : lastFileError());
        return result;
    }
    // The book as it is; one that cannot be read stops the change.
    std::optional<Book> read = loadBook(site, game, &result.message);
    if (!read) {
        result.status = BookChange::Failed;
        return result;
    }
    Book& book = *read;
    if (const QString refusal = change(book); !refusal.isEmpty()) {
        result.status = BookChange::Refused;
        result.message = refusal;
        return result;
    }
    const store::UpdateResult written =
        store::commitStoreWrites(site, {{store::BetsFile, bookText(book, game)}});
    if (written != store::UpdateResult::Written) {
        // (Unfinished: the new book stands, and the message says that the
        // next access finishes it.)
        result.status = BookChange::Failed;
        result.message = store::updateErrorMessage(written);
        return result;
    }
    result.book = book;
    return result;
}

BetTicket parseBetTicket(const QString& typed, Game game, bool withText) {
    BetTicket ticket;
    const QString text = typed.trimmed();
    if (isSetsText(text)) {
        const slip::ParsedSets parsed = slip::parseSets(text, game);
        if (!parsed.error.isEmpty()) {
            ticket.error = QStringLiteral("复式“%1”不正确：%2").arg(text, parsed.error);
            return ticket;
        }
        ticket.sets = parsed.sets;
    } else {
        const ParsedNumber number = parseNumber(text.toLatin1(), game);
        if (number.problem != NumberProblem::None || text.isEmpty()) {
            ticket.error = QStringLiteral("号码“%1”不是%2的号码")
                               .arg(text, QString::fromUtf8(rulesOf(game).menuName));
            return ticket;
        }
        for (const char c : number.codes)
            ticket.sets << (1u << valueOfCode(c));
    }
    if (!withText)
        return ticket;
    // One value at every position is a number, written as printed.
    bool single = true;
    Text codes;
    for (const unsigned set : ticket.sets) {
        single = single && std::popcount(set) == 1;
        codes += valueCode(std::countr_zero(set));
    }
    ticket.text =
        single ? QString::fromLatin1(numberText(codes, game)) : setsText(ticket.sets, game);
    return ticket;
}

namespace {

QList<slip::Sets> setsOf(const Bet& bet, Game game) {
    if (bet.sets.size() == bet.tickets.size())
        return bet.sets;
    QList<slip::Sets> tickets;
    for (const QString& t : bet.tickets)
        tickets << parseBetTicket(t, game).sets;
    return tickets;
}

long long combinationsOf(const QList<slip::Sets>& tickets, Game game) {
    long long all = 0;
    for (const slip::Sets& sets : tickets)
        all += slip::fullSize({game, sets, {}, {}});
    return all;
}

} // namespace

long long combinations(const Bet& bet, Game game) {
    return combinationsOf(setsOf(bet, game), game);
}

long long costOf(const Bet& bet, Game game) {
    return 2 * combinations(bet, game) * bet.times;
}

BetResult resultOf(const Bet& bet, Game game, const Text& drawn) {
    return resultOf(setsOf(bet, game), bet.times, game, drawn);
}

BetResult resultOf(const QList<slip::Sets>& tickets, int times, Game game, const Text& drawn) {
    BetResult result;
    result.prizes = QList<long long>(rulesOf(game).straightRanks, 0);
    if (drawn.isEmpty())
        return result;
    result.drawn = true;
    const std::array<char, 7> draw = ticketOf(drawn);
    for (const slip::Sets& sets : tickets) {
        auto count = [&](const std::array<char, 7>& ticket) {
            if (const int rank = ticketPrize(ticket, draw, game)) {
                ++result.prizes[rank - 1];
                const int prize = fixedPrize(rank, game);
                result.fixedWinnings += qint64(prize) * times;
                result.floating += prize == 0 ? 1 : 0;
            }
        };
        // A number: no walk.
        if (std::all_of(sets.begin(), sets.end(),
                        [](unsigned s) { return std::popcount(s) == 1; })) {
            std::array<char, 7> ticket{};
            for (int p = 0; p < sets.size() && p < 7; ++p)
                ticket[size_t(p)] = valueCode(std::countr_zero(sets[p]));
            count(ticket);
            continue;
        }
        slip::Slip s;
        s.game = game;
        s.sets = sets;
        slip::forEachTicket(s, [&](const Text& codes) {
            count(ticketOf(codes));
            return true;
        });
    }
    return result;
}

QMap<Text, Text> drawsByPeriod(const store::StoreTexts& texts) {
    QMap<Text, Text> draws;
    store::walkDraws(texts, [&](const Text& period, const Text& digits) {
        if (!draws.contains(period))
            draws.insert(period, digits); // the newest of a period written twice
    });
    return draws;
}

Check checkBook(Book book, Game game, const store::StoreTexts& texts) {
    Check check;
    check.game = game;
    check.book = std::move(book);
    const QMap<Text, Text> draws = drawsByPeriod(texts);
    const double perTicket = chanceWinningsPerTicket(game);
    check.results.reserve(check.book.bets.size());
    check.costs.reserve(check.book.bets.size());
    for (const Bet& bet : check.book.bets) {
        // Each bet's tickets read once.
        const QList<slip::Sets> tickets = setsOf(bet, game);
        const long long combos = combinationsOf(tickets, game);
        const BetResult r = resultOf(tickets, bet.times, game, draws.value(bet.period));
        check.results << r;
        const long long cost = 2 * combos * bet.times;
        check.costs << cost;
        Totals& t = check.totals;
        if (!r.drawn) {
            t.pendingStake += cost;
            continue;
        }
        ++t.bets;
        t.stake += cost;
        t.fixedWinnings += r.fixedWinnings;
        t.floating += r.floating;
        t.amounts += bet.amount.value_or(0);
        t.chanceFixedWinnings += perTicket * double(combos * bet.times);
    }
    check.totals.net = check.totals.fixedWinnings + check.totals.amounts - check.totals.stake;
    return check;
}

namespace {

// 五等奖 1 注、六等奖 2 注, or 未中奖.
QString prizesText(const BetResult& r, Game game) {
    QStringList levels;
    for (int rank = 1; rank <= r.prizes.size(); ++rank)
        if (r.prizes[rank - 1] > 0)
            levels << QStringLiteral("%1 %2 注").arg(prizeName(rank, game)).arg(r.prizes[rank - 1]);
    return levels.isEmpty() ? QStringLiteral("未中奖") : levels.join(QStringLiteral("、"));
}

} // namespace

QString resultText(const Bet& bet, const BetResult& r, Game game) {
    if (!r.drawn)
        return QStringLiteral("待开奖");
    if (r.fixedWinnings == 0 && r.floating == 0)
        return QStringLiteral("未中奖");
    QString text = QStringLiteral("中 %1，%2 元").arg(prizesText(r, game)).arg(r.fixedWinnings);
    if (r.floating > 0)
        text +=
            bet.amount
                ? QStringLiteral("，浮动奖 %1 注（已记 %2 元）").arg(r.floating).arg(*bet.amount)
                : QStringLiteral("，浮动奖 %1 注").arg(r.floating);
    return text;
}

QStringList drawNotices(const Check& check, const QList<Text>& newPeriods) {
    QStringList lines;
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        if (!newPeriods.contains(bet.period) || !check.results[i].drawn)
            continue;
        lines << QStringLiteral("第%1期：投注 #%2 %3")
                     .arg(QString::fromLatin1(bet.period))
                     .arg(bet.id)
                     .arg(resultText(bet, check.results[i], check.game));
    }
    return lines;
}

QStringList drawNoticesAfter(const store::StoreSite& site, Game game, const QList<Text>& before,
                             const QList<Text>& after, const store::StoreTexts& texts) {
    if (!QFile::exists(bookPath(site)))
        return {};
    const QSet<Text> known(before.begin(), before.end());
    QList<Text> fresh;
    for (const Text& period : after)
        if (!known.contains(period))
            fresh << period;
    if (fresh.isEmpty())
        return {};
    const BookRead read = readBook(site, game);
    if (!read.ok() || read.book.bets.isEmpty())
        return {};
    return drawNotices(checkBook(read.book, game, texts), fresh);
}

QString listText(const Check& check) {
    QString out;
    out.reserve(check.book.bets.size() * 72);
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        out += QStringLiteral("#%1  第%2期  %3  ×%4  %5 元  %6")
                   .arg(bet.id)
                   .arg(QString::fromLatin1(bet.period), bet.tickets.join(QLatin1Char(' ')))
                   .arg(bet.times)
                   .arg(check.costs[i])
                   .arg(resultText(bet, check.results[i], check.game));
        if (!bet.note.isEmpty())
            out += QStringLiteral("  （%1）").arg(bet.note);
        out += QLatin1Char('\n');
    }
    return out;
}

QString totalsText(const Totals& t) {
    return QStringLiteral("已开奖 %1 笔：投入 %2 元，固定奖金 %3 元，浮动奖 %4 注，记入奖金 %5 元，"
                          "净额 %6 元；随机购买同样注数的期望固定奖金 %7 元。待开奖投入 %8 元。\n")
        .arg(t.bets)
        .arg(t.stake)
        .arg(t.fixedWinnings)
        .arg(t.floating)
        .arg(t.amounts)
        .arg(t.net)
        .arg(t.chanceFixedWinnings, 0, 'f', 2)
        .arg(t.pendingStake);
}

QByteArray checkJson(const Check& check) {
    using report::Json;
    Json bets = Json::array();
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        const BetResult& r = check.results[i];
        Json prizes = Json::array();
        for (const long long count : r.prizes)
            prizes.append(count);
        bets.append(betJson(bet)
                        .add("cost", check.costs[i])
                        .add("drawn", Json::boolean(r.drawn))
                        .add("prizes", prizes)
                        .add("fixedWinnings", r.fixedWinnings)
                        .add("floating", r.floating)
                        .add("amount", amountJson(bet)));
    }
    const Totals& t = check.totals;
    return Json::object()
        .add("game", rulesOf(check.game).key)
        .add("bets", bets)
        .add("totals", Json::object()
                           .add("bets", t.bets)
                           .add("stake", t.stake)
                           .add("fixedWinnings", t.fixedWinnings)
                           .add("floating", t.floating)
                           .add("amounts", t.amounts)
                           .add("net", t.net)
                           .add("chanceFixedWinnings", t.chanceFixedWinnings)
                           .add("pendingStake", t.pendingStake))
        .text();
}

AddedBet addBet(const store::StoreSite& site, Game game, const QStringList& tickets,
                const Text& period, int times, const QString& note) {
    AddedBet added;
    auto refuse = [&](const QString& why) {
        added.change.status = BookChange::Refused;
        added.change.message = why;
        return added;
    };
    Bet& bet = added.bet;
    for (const QString& t : tickets) {
        if (t.trimmed().isEmpty())
            continue;
        const BetTicket ticket = parseBetTicket(t, game);
        if (!ticket.error.isEmpty())
            return refuse(ticket.error);
        bet.tickets << ticket.text;
        bet.sets << ticket.sets;
    }
    if (bet.tickets.isEmpty())
        return refuse(QStringLiteral("没有投注的号码。"));
    if (times < 1 || times > 99)
        return refuse(QStringLiteral("倍数“%1”不正确：倍数为1至99。").arg(times));
    bet.times = times;
    bet.note = note;
    bet.entered = QDateTime::currentDateTime().toString(Qt::ISODate);
    if (!period.isEmpty()) {
        if (!isPeriodText(period))
            return refuse(
                QStringLiteral("期号“%1”不正确：期号为5位数字。").arg(QString::fromLatin1(period)));
        bet.period = period;
    } else {
        // The pool's newest period and one.
        const store::PoolRead read = store::readPool(site);
        if (!read.ok()) {
            added.change.status = BookChange::Failed;
            added.change.message = store::readErrorMessage(read);
            return added;
        }
        const QList<Text> periods = store::drawPeriods(read.texts);
        if (periods.isEmpty())
            return refuse(QStringLiteral("号库中还没有号码：请给出投注的期号。"));
        bet.period = QByteArray::number(periods.last().toInt() + 1).rightJustified(5, '0');
    }
    added.change = changeBook(site, game, [&](Book& b) {
        bet.id = b.nextId++;
        b.bets << bet;
        return QString();
    });
    return added;
}

BookChange removeBet(const store::StoreSite& site, Game game, int id) {
    return changeBook(site, game, [&](Book& b) {
        const qsizetype before = b.bets.size();
        b.bets.removeIf([&](const Bet& bet) { return bet.id == id; });
        return b.bets.size() == before ? QStringLiteral("没有投注 #%1。").arg(id) : QString();
    });
}

BookChange setAmount(const store::StoreSite& site, Game game, int id, long long amount) {
    return changeBook(site, game, [&](Book& b) {
        for (Bet& bet : b.bets)
            if (bet.id == id) {
                bet.amount = amount;
                return QString();
            }
        return QStringLiteral("没有投注 #%1。").arg(id);
    });
}

QByteArray csvOf(const Check& check) {
    QByteArray csv = "id,period,tickets,times,cost,result\n";
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const Bet& bet = check.book.bets[i];
        csv += QByteArray::number(bet.id) + ',' + bet.period + ',' +
               bet.tickets.join(QLatin1Char(' ')).toUtf8() + ',' + QByteArray::number(bet.times) +
               ',' + QByteArray::number(check.costs[i]) + ',' +
               resultText(bet, check.results[i], check.game).remove(QLatin1Char(',')).toUtf8() +
               '\n';
    }
    return csv;
}

NetLine netLine(const Check& check) {
    NetLine line;
    const double perTicket = chanceWinningsPerTicket(check.game);
    double net = 0, chance = 0;
    for (int i = 0; i < check.book.bets.size(); ++i) {
        const BetResult& r = check.results[i];
        if (!r.drawn)
            continue;
        const Bet& bet = check.book.bets[i];
        const double cost = double(check.costs[i]);
        net += double(r.fixedWinnings + bet.amount.value_or(0)) - cost;
        chance += perTicket * cost / 2 - cost;
        line.net << net;
        line.chance << chance;
    }
    return line;
}

} // namespace zv::book
