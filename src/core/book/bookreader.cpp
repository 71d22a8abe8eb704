// The book's file read back: every member checked as it comes, the bets
// read in parts on the cores past a megabyte (book.h's parseBook).
#include "core/book/book.h"

#include "core/base/jsonreader.h"
#include "core/base/limits.h"
#include "core/base/parallel.h"
#include "core/game/calendar.h"
#include "core/slip/plays.h"

#include <QSet>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <thread>

namespace zv::book {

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
    calendar::Calendar m_calendar{m_game};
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
            const auto id = whole(1, MaxBetId - 1);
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
                if (!isPeriodText(m_game, m_periodText))
                    return wrong(QStringLiteral("期号“%1”不是%2位数字")
                                     .arg(QString::fromUtf8(m_periodText))
                                     .arg(periodWidth(m_game)));
                // A period that is none of the game's never had a draw.
                if (!m_calendar.hasPeriod(m_periodText.toInt()))
                    return wrong(QStringLiteral("第%1期不是%2的期号")
                                     .arg(QString::fromUtf8(m_periodText),
                                          QString::fromUtf8(rulesOf(m_game).menuName)));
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
                // As the book writes them: nothing around a ticket.
                if (good && bet.tickets.last() != bet.tickets.last().trimmed())
                    return wrong(QStringLiteral("号码“%1”前后有空格")
                                     .arg(printable(bet.tickets.last().left(40))));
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
            nextId = whole(1, MaxBetId);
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

} // namespace zv::book
