// Arbitrary bytes as a book of bets: reading never crashes; a book read is
// written back as text that reads as the same book; and whatever the reader
// takes for JSON, Qt's parser takes too.
#include "core/book/book.h"

#include <QJsonDocument>
#include <cstdint>
#include <cstdlib>

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const Game game : {Game::Classic, Game::Pl3}) {
        QString problem;
        const std::optional<book::Book> book = book::parseBook(text, game, &problem);
        if (!book) {
            if (problem.isEmpty())
                std::abort(); // a refusal always says why
            continue;
        }
        QJsonParseError error{};
        QJsonDocument::fromJson(text, &error);
        if (error.error != QJsonParseError::NoError)
            std::abort();
        QString again;
        const std::optional<book::Book> reread =
            book::parseBook(book::bookText(*book, game), game, &again);
        if (!reread || reread->nextId != book->nextId || reread->bets.size() != book->bets.size())
            std::abort();
        for (qsizetype i = 0; i < book->bets.size(); ++i) {
            const book::Bet& a = book->bets[i];
            const book::Bet& b = reread->bets[i];
            if (a.id != b.id || a.period != b.period || a.play != b.play ||
                a.tickets != b.tickets || a.times != b.times || a.note != b.note ||
                a.entered != b.entered || a.amount != b.amount)
                std::abort();
        }
    }
    return 0;
}
