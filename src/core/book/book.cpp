#include "core/book/book.h"

#include "core/book/check.h"

#include "core/base/files.h"
#include "core/base/limits.h"
#include "core/base/program.h"
#include "core/slip/plays.h"
#include "core/store/messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>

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

QString unreadable(const QString& path, const QString& why) {
    return QStringLiteral("我的投注文件无法读取（%1）：%2。没有作任何改动。")
        .arg(shownPath(path), why);
}

} // namespace

QString betTooLarge() {
    return QStringLiteral("一笔投注最多%1注（复式按展开的注数计）").arg(MaxBetCombinations);
}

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
    if (const QString problem = site.folderProblem(); !problem.isEmpty()) {
        read.status = BookRead::Unreadable;
        read.message = unreadable(site.dir, problem);
        return read;
    }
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
        result.message = store::bookUpdateErrorMessage(store::UpdateResult::Unwritten);
        return result;
    }
    if (const QString problem = site.folderProblem(); !problem.isEmpty()) {
        result.status = BookChange::Failed;
        result.message = unreadable(site.dir, problem);
        return result;
    }
    store::prepareGameFolder(site);
    FolderLock lock(site.dir, true);
    store::SettleFailure settle;
    if (!lock.held() || !store::settleStore(site, &settle)) {
        result.status = BookChange::Failed;
        result.message = lock.busy() ? store::bookUpdateErrorMessage(store::UpdateResult::Busy)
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
        result.message = store::bookUpdateErrorMessage(written);
        return result;
    }
    result.book = book;
    return result;
}

BetTicket parseBetTicket(const QString& typed, Game game, slip::Play play, bool withText) {
    BetTicket ticket;
    const QString text = halfWidth(typed).trimmed();
    ticket.pick.game = game;
    ticket.pick.play = play;
    // One bet of a play whose pick is sums or digits, as a slip's file lists
    // them (a number of three digits): a 直选 number of 直选和值, a 组选
    // number of 组选和值 and of 组选3 (whose number must be a 组三).
    const bool oneNumber = text.size() == rulesOf(game).positions &&
                           std::all_of(text.begin(), text.end(),
                                       [](QChar c) { return c.isDigit() && c.unicode() < 0x80; });
    if (oneNumber && (play == slip::Play::DirectSum || play == slip::Play::GroupSum ||
                      play == slip::Play::Group3)) {
        const slip::Play one =
            play == slip::Play::DirectSum ? slip::Play::Direct : slip::Play::Group;
        BetTicket number = parseBetTicket(text, game, one, withText);
        if (number.error.isEmpty() && play == slip::Play::Group3 &&
            QSet<QChar>(text.begin(), text.end()).size() != 2)
            number.error =
                QStringLiteral("“%1”不正确：组选3的单注须有两个相同的数字，如 112").arg(text);
        return number;
    }
    if (play != slip::Play::Direct) {
        if (const QString problem = slip::parsePick(ticket.pick, text); !problem.isEmpty())
            ticket.error = QStringLiteral("“%1”不正确：%2").arg(text, problem);
        else if (withText)
            ticket.text = slip::pickText(ticket.pick);
        return ticket;
    }
    slip::Sets& sets = ticket.pick.sets;
    // A number of plain digits, one a position (most tickets): read at once.
    const GameRules& rules = rulesOf(game);
    if (!rules.backNumber && text.size() == rules.positions &&
        std::all_of(text.begin(), text.end(),
                    [](QChar c) { return c.isDigit() && c.unicode() < 0x80; })) {
        sets.reserve(rules.positions);
        for (const QChar c : text)
            sets << (1u << (c.unicode() - '0'));
        ticket.text = text;
        return ticket;
    }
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
    if (!withText)
        return ticket;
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
        tickets << parseBetTicket(t, game, bet.play, false).pick;
    return tickets;
}

std::optional<PlainNumbers> plainNumbers(const Bet& bet, const GameRules& rules) {
    if (bet.play != slip::Play::Direct || rules.backNumber || rules.positions > 7)
        return std::nullopt;
    for (int p = 0; p < rules.positions; ++p)
        if (rules.alphabets[size_t(p)] < 10)
            return std::nullopt;
    PlainNumbers plain;
    for (const QString& t : bet.tickets) {
        if (t.size() != rules.positions)
            return std::nullopt;
        std::array<char, 7> ticket{};
        for (qsizetype p = 0; p < t.size(); ++p) {
            const char16_t c = t[p].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            ticket[size_t(p)] = char(c);
        }
        plain << ticket;
    }
    return plain;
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
        if (!isPeriodText(game, period))
            return refuse(QStringLiteral("期号“%1”不正确：期号为%2位数字。")
                              .arg(QString::fromLatin1(period))
                              .arg(periodWidth(game)));
        const calendar::Draw day = calendar.dayOf(period.toInt());
        if (!day.valid())
            return refuse(
                QStringLiteral("第%1期不是%2的期号。")
                    .arg(QString::fromLatin1(period), QString::fromUtf8(rulesOf(game).menuName)));
        bet.period = period;
        added.drawn = calendar.drawTimeOf(day.date) <= now;
        added.day = day;
    } else {
        // The draw on sale now.
        const calendar::Draw sale = calendar.onSale(now);
        if (!sale.valid())
            return refuse(QStringLiteral("%1已停止销售：请给出投注的期号。")
                              .arg(QString::fromUtf8(rulesOf(game).menuName)));
        bet.period = sale.periodText();
        added.day = sale;
    }
    added.change = changeBook(site, game, [&](Book& b) {
        // (The next id never passes the cap: a book at its last id says so.)
        if (b.nextId >= MaxBetId)
            return QStringLiteral("投注的编号已经用到%1，不能再记入投注：请把投注簿另存，"
                                  "再从空的投注簿开始。没有作任何改动。")
                .arg(MaxBetId);
        bet.id = b.nextId++;
        b.bets << bet;
        return QString();
    });
    return added;
}

TicketFile readTicketFile(const QByteArray& bytes, Game game, const QString& name) {
    TicketFile file;
    static const QByteArray PlayLine = QByteArrayLiteral("# 玩法：");
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray ticket = line.trimmed();
        if (ticket.isEmpty())
            continue;
        if (ticket.startsWith('#')) {
            if (!ticket.startsWith(PlayLine))
                continue;
            // The play's name, before any remark in brackets.
            QString named = QString::fromUtf8(ticket.mid(PlayLine.size()));
            named.truncate(named.indexOf(QStringLiteral("（")) < 0
                               ? named.size()
                               : named.indexOf(QStringLiteral("（")));
            named = named.trimmed();
            std::optional<slip::Play> play;
            for (const slip::PlayRow& row : slip::allPlays())
                if (named == QString::fromUtf8(row.name))
                    play = row.play;
            if (!play) {
                file.error = QStringLiteral("%1 的玩法“%2”不是本程序的玩法：没有作任何改动。")
                                 .arg(name, printable(named.left(20)));
                return file;
            }
            if (!slip::gameHasPlay(game, *play)) {
                file.error = QStringLiteral("%1 是%2的方案：")
                                 .arg(name, QString::fromUtf8(slip::playRow(*play).name)) +
                             slip::playRefusal(game, *play);
                return file;
            }
            file.play = slip::ticketPlay(*play);
            continue;
        }
        if (file.tickets.size() == MaxTicketLines) {
            file.error = QStringLiteral("%1 中的号码超过%2行的上限：没有作任何改动。")
                             .arg(name)
                             .arg(MaxTicketLines);
            return file;
        }
        file.tickets << QString::fromUtf8(ticket);
    }
    return file;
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

} // namespace zv::book
