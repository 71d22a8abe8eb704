// The commands that look after the store files: check and repair.
#include "cli/command.h"

#include "core/base/files.h"
#include "core/book/book.h"
#include "core/store/messages.h"

#include <QFile>
#include <QFileInfo>

namespace zv::cli {

namespace {

QString fileState(const store::StoreFileState& state, int draws) {
    switch (state.status) {
    case store::StoreFileState::Missing:
        return QStringLiteral("missing (no draws)");
    case store::StoreFileState::Unreadable:
        return QStringLiteral("unreadable: ") + systemErrorText(state.error);
    case store::StoreFileState::NotEnvelope:
        return QStringLiteral("unreadable: not a pool file of this installation");
    case store::StoreFileState::Damaged:
        return QStringLiteral("damaged: record %1 on is no draw (%2 whole before it)")
            .arg(state.damagedRecord)
            .arg(state.damagedRecord - 1);
    case store::StoreFileState::Readable:
        break;
    }
    return QStringLiteral("%1 draw%2").arg(draws).arg(draws == 1 ? "" : "s");
}

// What check advises for a pool whose files do not agree.
QString advice(const store::StoreCheck& check) {
    for (const store::StoreFileState& state : check.files)
        if (state.status == store::StoreFileState::Unreadable ||
            state.status == store::StoreFileState::NotEnvelope)
            return QStringLiteral("a file cannot be read: repair cannot mend that; "
                                  "zanvelo-cli restore brings back the backup set, or "
                                  "import the pool anew");
    for (const store::StoreFileState& state : check.files)
        if (state.status == store::StoreFileState::Damaged)
            return QStringLiteral("a file is damaged: zanvelo-cli repair keeps the draws before "
                                  "the damage, restore brings back the backup set, or import "
                                  "the pool anew");
    return QStringLiteral("zanvelo-cli repair cuts them to the draws all of them hold");
}

// "all eight files", or as many as the game's pool has.
QString allFiles(const store::StoreSite& site) {
    static const char* const words[] = {"", "", "", "", "four", "five", "six", "seven", "eight"};
    return QStringLiteral("all %1 files").arg(QLatin1String(words[site.files]));
}

} // namespace

int checkCommand(Context& c, const QStringList& args) {
    if (!args.isEmpty())
        return c.usage(QStringLiteral("check takes no arguments"));
    const store::StoreCheck check = store::checkStore(c.site);
    c.out << "store folder: " << storeDirectory()
          << (isInstalledCopy() ? " (installed copy)\n" : "\n");
    if (check.busy) {
        c.out << "another program is using the pool\n";
        return 1;
    }
    c.out << "install.id  "
          << (!check.idFile ? QStringLiteral("missing (the id is derived from this machine)")
              : check.idFile->isEmpty()
                  ? QStringLiteral("damaged (the id is derived from this machine)")
                  : QString::fromLatin1(*check.idFile))
          << '\n';
    for (int file = 0; file < c.site.files; ++file)
        c.out << c.site.fileName(file) << "  "
              << fileState(check.files[size_t(file)], check.draws[size_t(file)]) << '\n';
    // The book of bets beside the pool (我的投注).
    const book::BookRead bets = book::readBook(c.site, c.game);
    c.out << store::BetsFile << "  "
          << (!bets.ok() ? QStringLiteral("unreadable: ") + bets.message
              : !QFile::exists(book::bookPath(c.site))
                  ? QStringLiteral("missing (no bets)")
                  : QStringLiteral("%1 bet%2")
                        .arg(bets.book.bets.size())
                        .arg(bets.book.bets.size() == 1 ? "" : "s"))
          << '\n';
    c.out << "backup set  "
          << (check.backup.present ? QStringLiteral("%1 draws (zanvelo-cli restore brings it back)")
                                         .arg(check.backup.draws)
                                   : QStringLiteral("none"))
          << '\n';
    if (check.agree) {
        c.out << allFiles(c.site) << " agree: " << check.draws[0] << " draws\n";
        return bets.ok() ? 0 : 1;
    }
    c.out << "the " << allFiles(c.site).mid(4) << " do not agree (" << advice(check) << ")\n";
    return 1;
}

int repairCommand(Context& c, const QStringList& args) {
    if (!args.isEmpty())
        return c.usage(QStringLiteral("repair takes no arguments"));
    const store::StoreCheck check = store::checkStore(c.site);
    if (check.busy)
        return c.fail(store::busyMessage());
    if (check.agree) {
        c.out << allFiles(c.site) << " agree: " << check.draws[0] << " draws; nothing to repair\n";
        return 0;
    }
    store::StoreTexts before;
    unsigned missing = 0;
    if (const auto result = store::repairStore(c.site, &before, &missing);
        result != store::UpdateResult::Written)
        return c.fail(store::updateErrorMessage(result));
    const store::StoreTexts after = store::trimmedToCommonDraws(before, missing);
    for (int file = 0; file < c.site.files; ++file) {
        const QString name = c.site.fileName(file);
        if (store::inMask(missing, file)) {
            c.out << name << ": missing, left as it is\n";
            continue;
        }
        const Text& old = before[size_t(file)];
        const Text dropped = old.mid(after[size_t(file)].size());
        c.out << name << ": kept " << store::drawsIn(file, after[size_t(file)]) << ", dropped "
              << store::drawsIn(file, dropped) << (dropped.isEmpty() ? "" : ": ")
              << fromGbk(dropped) << '\n';
    }
    c.out << "the pool as it was is kept as the backup set (zanvelo-cli restore brings it "
             "back); the pool now holds "
          << textLength(after[1]) << " draws\n";
    if (missing != 0)
        return c.fail(QStringLiteral("missing files cannot be made up: restore the backup set "
                                     "or import the pool anew"));
    return 0;
}

} // namespace zv::cli
