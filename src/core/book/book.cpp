#include "core/book/book.h"

#include "core/book/check.h"

#include "core/base/files.h"
#include "core/base/jsonreader.h"
#include "core/base/limits.h"
#include "core/base/parallel.h"
#include "core/base/program.h"
#include "core/slip/plays.h"
#include "core/store/messages.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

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

// The book's file read token by token (base/jsonreader.h): every member of
// the book and of each bet checked as it comes, none missing, none twice, no
// other. What is wrong goes to `problem`.
class BookReader {
public:
    BookReader(const QByteArray& text, Game game, QString* problem)
        : m_document(text), m_json(text), m_game(game), m_problem(problem) {}

    std::optional<Book> read();

    // A run of the bets of the book, read by one reader: where it ended, and
    // what is wrong with the bet after its bets.
    struct Run {
        QList<Bet> bets;
        QList<bool> plays; // whether each bet named its play
        enum End { ArrayEnd, Stopped, Wrong } end = ArrayEnd;
        const char* arrayEnd = nullptr; // just after the array's ']'
        QString problem;
    };

private:
    using Token = JsonReader::Token;

    bool wrong(const QString& why) {
        if (m_problem->isEmpty())
            *m_problem = why;
        return false;
    }
    bool syntax() { return wrong(QStringLiteral("不是JSON格式（%1）").arg(m_json.error())); }
    Token next() { return m_json.next(); }
    // A whole number in [low, high] as the next value.
    std::optional<long long> whole(long long low, long long high) {
        if (next() != JsonReader::Number || !m_json.wholeNumber() ||
            m_json.number() < double(low) || m_json.number() > double(high))
            return std::nullopt;
        return static_cast<long long>(m_json.number());
    }
    std::optional<QString> text() {
        if (next() != JsonReader::String)
            return std::nullopt;
        return QString::fromUtf8(m_json.text());
    }
    // A string as the next value, shared with the last one of the same
    // member where it is the same (bets entered together share their time,
    // their period and mostly their empty note).
    bool sharedText(QByteArray& lastBytes, QString& last) {
        if (next() != JsonReader::String)
            return false;
        if (m_json.text() != lastBytes) {
            lastBytes = m_json.text().toByteArray();
            last = QString::fromUtf8(lastBytes);
        }
        return true;
    }
    bool bet(Bet& bet, bool& hasPlay);
    bool ticketsRead(Book& book);
    bool readBets(Book& book, QList<bool>& plays);
    // The bets from here to the array's end, or to the bet at `stop` (where a
    // bet starts there); a run told to give up by `cancel` stops as it is.
    void readRun(Run& run, const char* stop, const std::atomic<bool>* cancel);

    // A reader of the bets from `at` in the same document.
    BookReader(const QByteArray& document, const char* at, Game game, QString* problem)
        : m_document(document), m_json(document, at), m_game(game), m_problem(problem) {}

    const QByteArray& m_document;
    JsonReader m_json;
    Game m_game;
    QString* m_problem;
    QByteArray m_noteBytes, m_enteredBytes;
    QString m_note, m_entered;
    Text m_periodText; // the last bet's period, read right
};

bool BookReader::bet(Bet& bet, bool& hasPlay) {
    enum : unsigned {
        Id = 1,
        Period = 2,
        Play = 4,
        Tickets = 8,
        Times = 16,
        Note = 32,
        Entered = 64,
        Amount = 128
    };
    static constexpr std::pair<QByteArrayView, unsigned> names[] = {
        {"id", Id},       {"period", Period}, {"play", Play},       {"tickets", Tickets},
        {"times", Times}, {"note", Note},     {"entered", Entered}, {"amount", Amount}};
    unsigned seen = 0;
    const QString members = QStringLiteral(
        "应有且只有 id、period、play（版本1没有）、tickets、times、note、entered、amount");
    for (Token t = next(); t != JsonReader::ObjectEnd; t = next()) {
        if (t != JsonReader::Key)
            return t == JsonReader::Error ? syntax() : wrong(members);
        unsigned member = 0;
        const QByteArrayView key = m_json.text();
        for (const auto& [name, bit] : names)
            if (key == name)
                member = bit;
        if (member == 0 || (seen & member))
            return wrong(members);
        seen |= member;
        bool good = true;
        switch (member) {
        case Id: {
            const auto id = whole(1, INT_MAX - 1);
            good = id.has_value();
            bet.id = int(id.value_or(0));
            break;
        }
        case Times: {
            const auto times = whole(1, MaxBetTimes);
            good = times.has_value();
            bet.times = int(times.value_or(0));
            break;
        }
        case Period: {
            // (Kept as the last one where it is the same.)
            good = next() == JsonReader::String;
            if (!good)
                break;
            if (m_json.text() != m_periodText || m_periodText.isNull()) {
                m_periodText = m_json.text().toByteArray();
                if (!isPeriodText(m_periodText))
                    return wrong(
                        QStringLiteral("期号“%1”不是5位数字").arg(QString::fromUtf8(m_periodText)));
            }
            bet.period = m_periodText;
            break;
        }
        case Play: {
            const auto key = text();
            const std::optional<slip::Play> play = slip::playFromKey(key.value_or(QString()));
            if (!play || !slip::gameHasPlay(m_game, *play))
                return wrong(
                    QStringLiteral("玩法“%1”不是这个彩种的玩法").arg(key.value_or(QString())));
            bet.play = *play;
            hasPlay = true;
            break;
        }
        case Note:
            good = sharedText(m_noteBytes, m_note);
            bet.note = m_note;
            break;
        case Entered:
            good = sharedText(m_enteredBytes, m_entered);
            bet.entered = m_entered;
            break;
        case Amount: {
            const Token a = next();
            if (a == JsonReader::Null)
                break;
            good = a == JsonReader::Number && m_json.wholeNumber() && m_json.number() >= 0 &&
                   m_json.number() <= double(MaxPrizeAmount);
            if (good)
                bet.amount = static_cast<long long>(m_json.number());
            break;
        }
        case Tickets: {
            good = next() == JsonReader::ArrayBegin;
            for (Token i = good ? next() : JsonReader::Error; good && i != JsonReader::ArrayEnd;
                 i = next()) {
                good = i == JsonReader::String;
                bet.tickets << QString::fromUtf8(m_json.text());
            }
            good = good && !bet.tickets.isEmpty();
            break;
        }
        default:
            break;
        }
        if (!good)
            return m_json.error().isEmpty()
                       ? wrong(QStringLiteral("id、期号、号码、倍数、备注、时间或奖金不正确"))
                       : syntax();
    }
    if ((seen | Play) != (Id | Period | Play | Tickets | Times | Note | Entered | Amount))
        return wrong(members);
    // (Its tickets are read in the play, which may come after them in the
    // file, once the whole book is read: ticketsRead.)
    return true;
}

// Every bet's tickets read in its play, the book in parts on the cores: the
// first bet that has a wrong ticket, or too many combinations, is named. The
// picks of a bet are kept for its check, but for plain numbers (most bets),
// which need none.
bool BookReader::ticketsRead(Book& book) {
    const qsizetype n = book.bets.size();
    std::vector<QString> problems(static_cast<size_t>(n));
    std::atomic<qsizetype> firstWrong{n};
    Bet* bets = book.bets.data(); // (each part changes its own bets alone)
    const Game game = m_game;
    const GameRules& rules = rulesOf(game);
    inParts(n, 4096, [&](qsizetype begin, qsizetype end) {
        for (qsizetype i = begin; i < end && i < firstWrong.load(std::memory_order_relaxed); ++i) {
            if (plainNumbers(bets[i], rules)) // good as they are
                continue;
            long long combos = 0;
            QList<slip::Slip> picks;
            picks.reserve(bets[i].tickets.size());
            for (const QString& t : std::as_const(bets[i].tickets)) {
                BetTicket ticket = parseBetTicket(t, game, bets[i].play, false);
                if (!ticket.error.isEmpty()) {
                    problems[size_t(i)] = ticket.error;
                    break;
                }
                combos += slip::fullSize(ticket.pick);
                if (combos > MaxBetCombinations) {
                    problems[size_t(i)] = betTooLarge();
                    break;
                }
                picks << std::move(ticket.pick);
            }
            bets[i].picks = std::move(picks);
            if (!problems[size_t(i)].isEmpty()) {
                qsizetype first = firstWrong.load();
                while (i < first && !firstWrong.compare_exchange_weak(first, i)) {
                }
                return;
            }
        }
    });
    if (firstWrong.load() == n)
        return true;
    const qsizetype i = firstWrong.load();
    *m_problem = QStringLiteral("第%1条投注不正确：%2").arg(i + 1).arg(problems[size_t(i)]);
    return false;
}

void BookReader::readRun(Run& run, const char* stop, const std::atomic<bool>* cancel) {
    for (;;) {
        if (stop && m_json.nextElement() == stop) {
            run.end = Run::Stopped;
            return;
        }
        if (stop && m_json.position() > stop)
            stop = nullptr; // no bet starts there: read on to the end
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            run.end = Run::Stopped;
            return;
        }
        const Token b = next();
        if (b == JsonReader::ArrayEnd) {
            run.end = Run::ArrayEnd;
            run.arrayEnd = m_json.position();
            return;
        }
        Bet one;
        bool hasPlay = false;
        if (b == JsonReader::Error)
            syntax();
        else if (run.bets.size() == MaxBookBets)
            wrong(QStringLiteral("投注超过%1笔的上限").arg(MaxBookBets));
        else if (b != JsonReader::ObjectBegin)
            wrong(QStringLiteral("不是一笔投注"));
        if (!m_problem->isEmpty() || !bet(one, hasPlay)) {
            run.end = Run::Wrong;
            run.problem = *m_problem;
            return;
        }
        run.bets << std::move(one);
        run.plays << hasPlay;
    }
}

bool BookReader::readBets(Book& book, QList<bool>& plays) {
    // A long list is read in two runs at once: the second from a place past
    // its middle where a bet seems to start ("}, {"). It counts only if the
    // first run, reading on, finds a bet starting at just that place; else
    // (the place was inside a text) the first reads on alone.
    const char* from = m_json.position();
    const char* end = m_document.constData() + m_document.size();
    const char* split = nullptr;
    if (end - from >= 1024 * 1024) {
        for (const char* at = from + (end - from) / 2; at < end && !split; ++at) {
            at = static_cast<const char*>(std::memchr(at, '}', size_t(end - at)));
            if (!at)
                break;
            const char* p = at + 1;
            auto space = [&] {
                while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
                    ++p;
            };
            space();
            if (p < end && *p == ',') {
                ++p;
                space();
                if (p < end && *p == '{')
                    split = p;
            }
        }
    }
    Run head, tail;
    QString tailProblem;
    std::atomic<bool> cancel{false};
    std::thread second;
    if (split)
        second = std::thread([&] {
            BookReader(m_document, split, m_game, &tailProblem).readRun(tail, nullptr, &cancel);
        });
    readRun(head, split, nullptr);
    const bool joined = split && head.end == Run::Stopped;
    if (!joined)
        cancel.store(true);
    if (second.joinable())
        second.join();

    // The bets in their order: the ids are checked, the first fault named.
    QSet<int> ids; // (ids come ascending in a book this program wrote: a
                   // set of them is built only once one does not)
    auto take = [&](Run& run) {
        for (qsizetype i = 0; i < run.bets.size(); ++i) {
            Bet& one = run.bets[i];
            if (book.bets.size() == MaxBookBets) {
                run.end = Run::Wrong;
                run.problem = QStringLiteral("投注超过%1笔的上限").arg(MaxBookBets);
                return false;
            }
            if (!book.bets.isEmpty() && one.id <= book.bets.last().id && ids.isEmpty())
                for (const Bet& before : std::as_const(book.bets))
                    ids.insert(before.id);
            if (ids.contains(one.id)) {
                run.end = Run::Wrong;
                run.problem = QStringLiteral("编号 #%1 已被前面的投注使用").arg(one.id);
                return false;
            }
            if (!ids.isEmpty())
                ids.insert(one.id);
            book.bets << std::move(one);
            plays << run.plays[i];
        }
        return run.end != Run::Wrong;
    };
    const bool good = take(head) && (!joined || take(tail));
    if (!good) {
        const Run& wrongRun = head.end == Run::Wrong ? head : tail;
        *m_problem =
            QStringLiteral("第%1条投注不正确：%2").arg(book.bets.size() + 1).arg(wrongRun.problem);
        return false;
    }
    if (joined)
        m_json.resumeAfterArray(tail.arrayEnd);
    return true;
}

std::optional<Book> BookReader::read() {
    const QString members =
        QStringLiteral("不是投注簿：应有且只有 version、game、nextId 和 bets（投注的列表）");
    const Token first = next();
    if (first != JsonReader::ObjectBegin) {
        if (first == JsonReader::Error)
            syntax();
        else
            wrong(QStringLiteral("不是JSON格式（不是一个对象）"));
        return std::nullopt;
    }
    std::optional<long long> version, nextId;
    std::optional<QString> gameKey;
    bool hasBets = false;
    Book book;
    QList<bool> plays; // whether each bet named its play
    for (Token t = next(); t != JsonReader::ObjectEnd; t = next()) {
        if (t == JsonReader::Error) {
            syntax();
            return std::nullopt;
        }
        const QByteArray name = m_json.text().toByteArray();
        if (t != JsonReader::Key || (name == "version" && version) || (name == "game" && gameKey) ||
            (name == "nextId" && nextId) || (name == "bets" && hasBets)) {
            wrong(members);
            return std::nullopt;
        }
        if (name == "version") {
            version = whole(0, INT_MAX);
            if (!version) {
                wrong(QStringLiteral("版本“%1”不是本程序认识的版本%2")
                          .arg(QString::fromUtf8(m_json.text()))
                          .arg(BookVersion));
                return std::nullopt;
            }
        } else if (name == "game") {
            gameKey = text();
            if (!gameKey) {
                wrong(members);
                return std::nullopt;
            }
        } else if (name == "nextId") {
            nextId = whole(1, INT_MAX);
            if (!nextId) {
                wrong(members);
                return std::nullopt;
            }
        } else if (name == "bets") {
            hasBets = true;
            if (next() != JsonReader::ArrayBegin) {
                wrong(members);
                return std::nullopt;
            }
            if (!readBets(book, plays))
                return std::nullopt;
        } else {
            wrong(members);
            return std::nullopt;
        }
    }
    if (next() != JsonReader::End) {
        syntax();
        return std::nullopt;
    }
    if (!version || (*version != 1 && *version != BookVersion)) {
        wrong(QStringLiteral("版本%1不是本程序认识的版本%2")
                  .arg(version ? QString::number(*version) : QString())
                  .arg(BookVersion));
        return std::nullopt;
    }
    if (gameKey != QString::fromLatin1(rulesOf(m_game).key)) {
        wrong(QStringLiteral("是另一个彩种的投注（%1）").arg(gameKey.value_or(QString())));
        return std::nullopt;
    }
    if (!nextId || !hasBets) {
        wrong(members);
        return std::nullopt;
    }
    // Version 1 names no play (every bet 直选); version 2 names each one's.
    for (qsizetype i = 0; i < plays.size(); ++i) {
        if (plays[i] != (*version > 1)) {
            wrong(QStringLiteral("第%1条投注不正确：应有且只有 id、period、%2tickets、times、note、"
                                 "entered、amount")
                      .arg(i + 1)
                      .arg(*version > 1 ? QStringLiteral("play、") : QString()));
            return std::nullopt;
        }
        book.nextId = std::max(book.nextId, book.bets[i].id + 1);
    }
    book.nextId = std::max(book.nextId, int(*nextId));
    if (!ticketsRead(book))
        return std::nullopt;
    return book;
}

} // namespace

std::optional<Book> parseBook(const QByteArray& text, Game game, QString* problem) {
    problem->clear();
    return BookReader(text, game, problem).read();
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

BetTicket parseBetTicket(const QString& typed, Game game, slip::Play play, bool withText) {
    BetTicket ticket;
    const QString text = typed.trimmed();
    ticket.pick.game = game;
    ticket.pick.play = play;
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

} // namespace zv::book
