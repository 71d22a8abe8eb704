#include "core/book/book.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/base/program.h"
#include "core/slip/plays.h"
#include "core/store/messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <bit>
#include <climits>
#include <cmath>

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

QString betTooLarge() {
    return QStringLiteral("一笔投注最多%1注（复式按展开的注数计）").arg(MaxBetCombinations);
}

QString unreadable(const QString& path, const QString& why) {
    return QStringLiteral("我的投注文件无法读取（%1）：%2。没有作任何改动。").arg(path, why);
}

} // namespace
// A bet's first members in every JSON of the book: id, period, play, tickets, times.
Json betJson(const Bet& bet) {
    Json tickets = Json::array();
    for (const QString& t : bet.tickets)
        tickets.append(t);
    return Json::object()
        .add("id", bet.id)
        .add("period", QString::fromLatin1(bet.period))
        .add("play", slip::playRow(bet.play).key)
        .add("tickets", tickets)
        .add("times", bet.times);
}

Json amountJson(const Bet& bet) {
    return bet.amount ? Json(*bet.amount) : Json(nullptr);
}

QString bookPath(const store::StoreSite& site) {
    return site.path(store::BetsFile);
}

QByteArray bookText(const Book& book, Game game) {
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

namespace {

// A whole number of JSON in [low, high]: a double holds every integer up to
// 2^53, which is beyond every cap.
std::optional<long long> wholeNumber(const QJsonValue& value, long long low, long long high) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (!(d >= double(low) && d <= double(high)) || d != std::floor(d))
        return std::nullopt;
    return static_cast<long long>(d);
}

// Whether the object has these members and no others: a member this
// program does not know would be dropped by the next change of the book.
bool hasMembers(const QJsonObject& o, std::initializer_list<const char*> names) {
    if (o.size() != qsizetype(names.size()))
        return false;
    for (const char* name : names)
        if (!o.contains(QLatin1String(name)))
            return false;
    return true;
}

// A bet as the book's file holds it (of its version), or what is wrong with it.
std::optional<Bet> parseBet(const QJsonValue& item, Game game, int version, QString* problem) {
    const QJsonObject o = item.toObject();
    const bool members =
        version == 1
            ? hasMembers(o, {"id", "period", "tickets", "times", "note", "entered", "amount"})
            : hasMembers(o,
                         {"id", "period", "play", "tickets", "times", "note", "entered", "amount"});
    if (!item.isObject() || !members) {
        *problem =
            version == 1
                ? QStringLiteral("应有且只有 id、period、tickets、times、note、entered、amount")
                : QStringLiteral("应有且只有 id、period、play、tickets、times、note、"
                                 "entered、amount");
        return std::nullopt;
    }
    Bet bet;
    if (version > 1) {
        const std::optional<slip::Play> play =
            slip::playFromKey(o.value(QStringLiteral("play")).toString());
        if (!play || !slip::gameHasPlay(game, *play)) {
            *problem = QStringLiteral("玩法“%1”不是这个彩种的玩法")
                           .arg(o.value(QStringLiteral("play")).toString());
            return std::nullopt;
        }
        bet.play = *play;
    }
    const auto id = wholeNumber(o.value(QStringLiteral("id")), 1, INT_MAX - 1);
    const auto times = wholeNumber(o.value(QStringLiteral("times")), 1, MaxBetTimes);
    const QJsonValue period = o.value(QStringLiteral("period"));
    const QJsonValue tickets = o.value(QStringLiteral("tickets"));
    const QJsonValue note = o.value(QStringLiteral("note"));
    const QJsonValue entered = o.value(QStringLiteral("entered"));
    const QJsonValue amount = o.value(QStringLiteral("amount"));
    const auto amountValue = wholeNumber(amount, 0, MaxPrizeAmount);
    if (!id || !times || !period.isString() || !tickets.isArray() || tickets.toArray().isEmpty() ||
        !note.isString() || !entered.isString() || (!amount.isNull() && !amountValue)) {
        *problem = QStringLiteral("id、期号、号码、倍数、备注、时间或奖金不正确");
        return std::nullopt;
    }
    bet.id = int(*id);
    bet.times = int(*times);
    bet.period = period.toString().toLatin1();
    if (!isPeriodText(bet.period)) {
        *problem = QStringLiteral("期号“%1”不是5位数字").arg(period.toString());
        return std::nullopt;
    }
    bet.note = note.toString();
    bet.entered = entered.toString();
    if (amountValue)
        bet.amount = *amountValue;
    long long combos = 0;
    for (const QJsonValue& t : tickets.toArray()) {
        const BetTicket ticket = t.isString() ? parseBetTicket(t.toString(), game, bet.play)
                                              : BetTicket{{}, {}, QStringLiteral("号码不是文字")};
        if (!ticket.error.isEmpty()) {
            *problem = ticket.error;
            return std::nullopt;
        }
        bet.tickets << t.toString();
        bet.picks << ticket.pick;
        combos += slip::fullSize(ticket.pick);
        if (combos > MaxBetCombinations) {
            *problem = betTooLarge();
            return std::nullopt;
        }
    }
    return bet;
}

} // namespace

std::optional<Book> parseBook(const QByteArray& text, Game game, QString* problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *problem = QStringLiteral("不是JSON格式（%1）").arg(error.errorString());
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const int version = root.value(QStringLiteral("version")).toInt(-1);
    if ((version != 1 && version != BookVersion) ||
        !root.value(QStringLiteral("version")).isDouble()) {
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
    const auto nextId = wholeNumber(root.value(QStringLiteral("nextId")), 1, INT_MAX);
    const QJsonValue items = root.value(QStringLiteral("bets"));
    if (!hasMembers(root, {"version", "game", "nextId", "bets"}) || !nextId || !items.isArray()) {
        *problem =
            QStringLiteral("不是投注簿：应有且只有 version、game、nextId 和 bets（投注的列表）");
        return std::nullopt;
    }
    const QJsonArray bets = items.toArray();
    if (bets.size() > MaxBookBets) {
        *problem = QStringLiteral("投注超过%1笔的上限").arg(MaxBookBets);
        return std::nullopt;
    }
    Book book;
    book.nextId = int(*nextId);
    book.bets.reserve(bets.size());
    QSet<int> ids;
    for (const QJsonValue& item : bets) {
        QString wrong;
        std::optional<Bet> bet = parseBet(item, game, version, &wrong);
        if (bet && ids.contains(bet->id))
            wrong = QStringLiteral("编号 #%1 已被前面的投注使用").arg(bet->id);
        if (!bet || !wrong.isEmpty()) {
            *problem = QStringLiteral("第%1条投注不正确：%2").arg(book.bets.size() + 1).arg(wrong);
            return std::nullopt;
        }
        ids.insert(bet->id);
        book.nextId = std::max(book.nextId, bet->id + 1);
        book.bets << std::move(*bet);
    }
    return book;
}

namespace {

// The book in the folder, read under its lock: an empty one where there is
// no file; nullopt and what is wrong with it when it cannot be read.
std::optional<Book> loadBook(const store::StoreSite& site, Game game, QString* message) {
    const FileContent content = readFileContent(bookPath(site), MaxBookBytes);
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
    // Nothing is written that a read would refuse.
    const QByteArray text = bookText(book, game);
    if (QString problem; !parseBook(text, game, &problem)) {
        result.status = BookChange::Refused;
        result.message = QStringLiteral("投注未保存：%1。没有作任何改动。").arg(problem);
        return result;
    }
    const store::UpdateResult written = store::commitStoreWrites(site, {{store::BetsFile, text}});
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

BetTicket parseBetTicket(const QString& typed, Game game, slip::Play play) {
    BetTicket ticket;
    const QString text = typed.trimmed();
    ticket.pick.game = game;
    ticket.pick.play = play;
    if (play != slip::Play::Direct) {
        if (const QString problem = slip::parsePick(ticket.pick, text); !problem.isEmpty())
            ticket.error = QStringLiteral("“%1”不正确：%2").arg(text, problem);
        else
            ticket.text = slip::pickText(ticket.pick);
        return ticket;
    }
    slip::Sets& sets = ticket.pick.sets;
    if (isSetsText(text)) {
        const slip::ParsedSets parsed = slip::parseSets(text, game);
        if (!parsed.error.isEmpty()) {
            ticket.error = QStringLiteral("复式“%1”不正确：%2").arg(text, parsed.error);
            return ticket;
        }
        sets = parsed.sets;
    } else {
        const ParsedNumber number = parseNumber(text.toLatin1(), game);
        if (number.problem != NumberProblem::None || text.isEmpty()) {
            ticket.error = QStringLiteral("号码“%1”不是%2的号码")
                               .arg(text, QString::fromUtf8(rulesOf(game).menuName));
            return ticket;
        }
        for (const char c : number.codes)
            sets << (1u << valueOfCode(c));
    }
    // One value at every position is a number, written as printed.
    bool single = true;
    Text codes;
    for (const unsigned set : sets) {
        single = single && std::popcount(set) == 1;
        codes += valueCode(std::countr_zero(set));
    }
    ticket.text = single ? QString::fromLatin1(numberText(codes, game)) : setsText(sets, game);
    return ticket;
}

QList<slip::Slip> ticketPicks(const Bet& bet, Game game) {
    if (bet.picks.size() == bet.tickets.size())
        return bet.picks;
    QList<slip::Slip> tickets;
    for (const QString& t : bet.tickets)
        tickets << parseBetTicket(t, game, bet.play).pick;
    return tickets;
}

long long combinationsOf(const QList<slip::Slip>& tickets) {
    long long all = 0;
    for (const slip::Slip& pick : tickets)
        all += slip::fullSize(pick);
    return all;
}

long long combinations(const Bet& bet, Game game) {
    return combinationsOf(ticketPicks(bet, game));
}

long long costOf(const Bet& bet, Game game) {
    return 2 * combinations(bet, game) * bet.times;
}

AddedBet addBet(const store::StoreSite& site, Game game, const QStringList& tickets,
                const Text& period, int times, const QString& note, const QDateTime& now,
                slip::Play play) {
    AddedBet added;
    auto refuse = [&](const QString& why) {
        added.change.status = BookChange::Refused;
        added.change.message = why;
        return added;
    };
    Bet& bet = added.bet;
    if (!slip::gameHasPlay(game, play))
        return refuse(slip::playRefusal(game, play));
    bet.play = play;
    long long combos = 0;
    for (const QString& t : tickets) {
        if (t.trimmed().isEmpty())
            continue;
        const BetTicket ticket = parseBetTicket(t, game, play);
        if (!ticket.error.isEmpty())
            return refuse(ticket.error);
        bet.tickets << ticket.text;
        bet.picks << ticket.pick;
        combos += slip::fullSize(ticket.pick);
        if (combos > MaxBetCombinations)
            return refuse(betTooLarge() + QStringLiteral("：请分成几笔记入。"));
    }
    if (bet.tickets.isEmpty())
        return refuse(QStringLiteral("没有投注的号码。"));
    if (times < 1 || times > MaxBetTimes)
        return refuse(QStringLiteral("倍数“%1”不正确：倍数为1至%2。").arg(times).arg(MaxBetTimes));
    bet.times = times;
    bet.note = note;
    bet.entered = QDateTime::currentDateTime().toString(Qt::ISODate);
    const calendar::Calendar calendar = store::calendarOf(site);
    if (!period.isEmpty()) {
        if (!isPeriodText(period))
            return refuse(
                QStringLiteral("期号“%1”不正确：期号为5位数字。").arg(QString::fromLatin1(period)));
        const calendar::Draw day = calendar.dayOf(period.toInt());
        if (!day.valid())
            return refuse(
                QStringLiteral("第%1期不是%2的期号。")
                    .arg(QString::fromLatin1(period), QString::fromUtf8(rulesOf(game).menuName)));
        bet.period = period;
        added.drawn = calendar.drawTimeOf(day.date) <= now;
    } else {
        // The draw on sale now.
        const calendar::Draw sale = calendar.onSale(now);
        if (!sale.valid())
            return refuse(QStringLiteral("%1已停止销售：请给出投注的期号。")
                              .arg(QString::fromUtf8(rulesOf(game).menuName)));
        bet.period = sale.periodText();
    }
    added.change = changeBook(site, game, [&](Book& b) {
        bet.id = b.nextId++;
        b.bets << bet;
        return QString();
    });
    return added;
}

std::optional<QStringList> ticketsOfFile(const QByteArray& bytes) {
    QStringList tickets;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray ticket = line.trimmed();
        if (ticket.isEmpty())
            continue;
        if (tickets.size() == MaxTicketLines)
            return std::nullopt;
        tickets << QString::fromUtf8(ticket);
    }
    return tickets;
}

QString tooManyTicketLines(const QString& file) {
    return QStringLiteral("%1 中的号码超过%2行的上限：没有作任何改动。")
        .arg(file)
        .arg(MaxTicketLines);
}

QString amountRefusal() {
    return QStringLiteral("奖金不正确：请输入0至%1的整数元。").arg(MaxPrizeAmount);
}

BookChange removeBet(const store::StoreSite& site, Game game, int id) {
    return changeBook(site, game, [&](Book& b) {
        const qsizetype before = b.bets.size();
        b.bets.removeIf([&](const Bet& bet) { return bet.id == id; });
        return b.bets.size() == before ? QStringLiteral("没有投注 #%1。").arg(id) : QString();
    });
}

BookChange setAmount(const store::StoreSite& site, Game game, int id, long long amount) {
    if (amount < 0 || amount > MaxPrizeAmount) {
        BookChange refused;
        refused.status = BookChange::Refused;
        refused.message = amountRefusal();
        return refused;
    }
    return changeBook(site, game, [&](Book& b) {
        for (Bet& bet : b.bets)
            if (bet.id == id) {
                bet.amount = amount;
                return QString();
            }
        return QStringLiteral("没有投注 #%1。").arg(id);
    });
}

} // namespace zv::book
