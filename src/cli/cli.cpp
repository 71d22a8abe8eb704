#include "cli/cli.h"

#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/net.h"
#include "core/base/number.h"
#include "core/base/system.h"
#include "core/engine/recommendation.h"
#include "core/engine/statistics.h"
#include "core/game/game.h"
#include "core/pool/draws.h"
#include "core/sources/pagewalk.h"
#include "core/sources/update.h"
#include "core/store/historystore.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <optional>

namespace zv::app {

namespace {

const char* const Usage = R"(Usage: zanvelo-cli [--dir DIR] [--game classic|new] COMMAND [ARGUMENTS]

Works on the number pool of Zanvelo, the same store and key as the desktop
program. --game picks the game: classic (the default: 七星彩 until period
20099, seven digits) or new (since period 20100: six front digits and a back
number 0 to 14, written 12345612 for 123456+12); each has a pool of its own,
the new game's in the folder "new" of the store folder. --dir DIR picks the
store folder. By default it is the program's own
folder for a portable copy, and the user's data folder (~/.local/share/zanvelo)
for an installed one; `check` says which one is in use.
Output is UTF-8; the exit status is 0 on success. A pool file that is there
but cannot be read, or is no pool file of this installation, makes every
command stop with status 1 and a message naming it; a missing file is empty.
When another program holds the pool for more than 5 s, commands give up
with status 1 and change nothing.

Commands:
  list                    the stored draws, newest first
  add PERIOD NUMBER       adds a draw as the newest (5-digit period, 7 digits;
                          new game: 6 front digits and the back number)
  remove-last             removes the newest draw
  fetch [--service URL] [--force]
                          rebuilds the pool from the results service
  export FILE             writes the pool as CSV (period,digits; new game:
                          period,front,back; oldest first); FILE may be - for
                          standard output
  import FILE [--force]   replaces the pool by a CSV file of that form (the
                          header line may be left out), checked whole before
                          anything is written; - reads standard input
  import --builtin [--force]
                          replaces the pool by the game's built-in history
                          (every draw from 04101, or from 20100 for the new game)
  update [--source official|500|all] [--base URL]
                          appends the draws newer than the pool's newest from
                          the public results sources (all: both), each checked
                          before anything is stored; --base replaces the
                          sources' base address (an empty pool gets the whole
                          history they list)
  restore [--force]       brings back the pool that the last fetch, import or
                          repair replaced (the backup set, N.dll.prev); the pool
                          it replaces becomes the backup set in turn
                          Fetch, import and restore refuse to leave fewer draws
                          than the pool holds unless --force is given.
  recommend [--json]      the recommendation grid, as the window shows it after
                          a click on 推荐号码 (exit status 3 below 30 draws)
  omission [--json]       the omission table (遗漏): per position and digit its
                          count, current, longest and average run of draws without it
  backtest [--json]       the recommendation replayed on the pool: each draw from
                          the 31st on predicted from those before it, its hits
                          beside chance and the prizes of its tickets (exit
                          status 3 below 31 draws)
  ticket NUMBER [--json]  checks a ticket against every draw of the pool: the
                          prizes it would have won (对奖)
  check                   each store file's state and whether all eight agree
                          (exit status 1 when they do not)
  repair                  cuts the store files to the draws that all of them
                          hold, keeping the pool as the backup set; refuses
                          (status 1) while a file cannot be read
  --help                  shows this text
  --version               shows the version
)";

struct Cli {
    QTextStream& out;
    QTextStream& err;

    int fail(const QString& message, int status = 1) {
        err << "zanvelo-cli: " << message << '\n';
        return status;
    }
    int failGbk(const Text& message, int status = 1) { return fail(fromGbk(message), status); }

    // The whole pool (the texts of the files in the mask), or nullopt after
    // the message of a read that failed.
    std::optional<store::StoreTexts> readPool(int* status, unsigned files = store::AllStoreFiles) {
        store::PoolRead read = store::readPool(files);
        if (read.ok())
            return std::move(read.texts);
        *status = failGbk(store::readErrorMessage(read));
        return std::nullopt;
    }
    int usage(const QString& message) { return fail(message + QStringLiteral(" (see --help)"), 2); }

    // Reads a command's own options; false (the usage error given) when the
    // arguments hold anything else.
    bool parseCommand(const QString& command, const QStringList& args,
                      const QList<QCommandLineOption>& options, QCommandLineParser& parser,
                      const QString& takes, int* status) {
        parser.addOptions(options);
        if (parser.parse(QStringList{command} + args) && parser.positionalArguments().isEmpty())
            return true;
        *status = usage(command + QStringLiteral(" takes only ") + takes);
        return false;
    }

    // The --json of recommend, omission and backtest; false (the usage error
    // given) when the arguments hold anything else.
    bool jsonOnly(const QString& command, const QStringList& args, bool* json, int* status) {
        QCommandLineParser parser;
        const QCommandLineOption jsonOption(QStringLiteral("json"));
        if (!parseCommand(command, args, {jsonOption}, parser, QStringLiteral("--json"), status))
            return false;
        *json = parser.isSet(jsonOption);
        return true;
    }

    int recommend(const QStringList& args) {
        bool json = false;
        int status = 0;
        if (!jsonOnly(QStringLiteral("recommend"), args, &json, &status))
            return status;
        const auto texts = readPool(&status, store::PositionFiles);
        if (!texts)
            return status;
        const engine::Recommendation r = engine::recommend(*texts, CurrentGame);
        if (r.positions.isEmpty()) {
            err << fromGbk(engine::shortPoolMessage()) << '\n';
            return 3;
        }
        if (json)
            out << QString::fromUtf8(engine::recommendationJson(r)) << '\n';
        else
            out << engine::recommendationTable(r);
        return 0;
    }

    int omission(const QStringList& args) {
        bool json = false;
        int status = 0;
        if (!jsonOnly(QStringLiteral("omission"), args, &json, &status))
            return status;
        const auto texts = readPool(&status, store::PositionFiles);
        if (!texts)
            return status;
        const engine::OmissionTable table = engine::omissionTable(*texts, CurrentGame);
        if (json)
            out << QString::fromUtf8(engine::omissionJson(table)) << '\n';
        else
            out << engine::omissionText(table);
        return 0;
    }

    int backtest(const QStringList& args) {
        bool json = false;
        int status = 0;
        if (!jsonOnly(QStringLiteral("backtest"), args, &json, &status))
            return status;
        const auto texts = readPool(&status, store::PositionFiles);
        if (!texts)
            return status;
        const engine::Backtest b = engine::backtest(*texts, CurrentGame);
        if (b.tickets == 0) {
            err << fromGbk(engine::shortBacktestPoolMessage()) << '\n';
            return 3;
        }
        if (json)
            out << QString::fromUtf8(engine::backtestJson(b)) << '\n';
        else
            out << engine::backtestText(b);
        return 0;
    }

    int list(const QStringList& args) {
        if (!args.isEmpty())
            return usage(QStringLiteral("list takes no arguments"));
        int status = 0;
        const auto texts = readPool(&status);
        if (!texts)
            return status;
        pool::buildPoolRows(*texts, CurrentGame,
                            [&](const Text& row) { out << fromGbk(row) << '\n'; });
        return 0;
    }

    int add(const QStringList& args) {
        if (args.size() != 2)
            return usage(QStringLiteral("add takes a period and the number"));
        const pool::Entry entry = pool::parseEntry(gbk(args[0]), gbk(args[1]), CurrentGame);
        if (!entry.error.isEmpty())
            return failGbk(entry.error);
        if (const auto result = store::appendDraw(entry.draw);
            result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        out << fromGbk(pool::addedMessage()) << '\n';
        return 0;
    }

    int removeLast(const QStringList& args) {
        if (!args.isEmpty())
            return usage(QStringLiteral("remove-last takes no arguments"));
        if (const auto result = store::removeLastDraw(); result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        out << fromGbk(pool::removedMessage()) << '\n';
        return 0;
    }

    // Whether a replacement by a pool of that many draws may go on: not when it
    // would leave fewer draws than the pool holds and --force was not given
    // (the status after the message).
    bool mayReplace(const QString& command, int draws, bool force, int* status) {
        const store::PoolRead current = store::readPool(1U << 1);
        if (current.status == store::PoolRead::Busy) {
            *status = failGbk(store::busyMessage());
            return false;
        }
        const int poolDraws = textLength(current.texts[1]);
        if (!force && draws < poolDraws) {
            *status = fail(pool::shrinkRefusal(command, draws, poolDraws));
            return false;
        }
        return true;
    }

    // Replaces the whole pool by the texts, where mayReplace lets it.
    int replacePool(const QString& command, const store::StoreTexts& texts, bool force,
                    const Text& done) {
        int status = 0;
        if (!mayReplace(command, textLength(texts[1]), force, &status))
            return status;
        if (const auto result = store::writeStoreTexts(texts);
            result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        out << fromGbk(done) << '\n';
        return 0;
    }

    int fetch(const QStringList& args) {
        QCommandLineParser parser;
        const QCommandLineOption serviceOption(QStringLiteral("service"), QString(),
                                               QStringLiteral("URL"));
        const QCommandLineOption forceOption(QStringLiteral("force"));
        int status = 0;
        if (!parseCommand(QStringLiteral("fetch"), args, {serviceOption, forceOption}, parser,
                          QStringLiteral("--service URL and --force"), &status))
            return status;
        if (CurrentGame != Game::Classic)
            return usage(QStringLiteral("fetch reads the classic game's yearly pages only"));
        Text service = resultsService();
        if (parser.isSet(serviceOption)) {
            service = parser.value(serviceOption).toUtf8();
            while (service.endsWith('/'))
                service.chop(1);
        }
        const pool::PageWalk walk = pool::walkPages(
            yearOf(currentTime()),
            [&](int year) { return fetchUrl(pool::pageAddress(service, year)); },
            [&](const pool::PageWalk& w) {
                const store::DrawRecord draw = pool::drawJustRead(w);
                out << fromGbk(pool::listRowText(draw.period, draw.digits)) << '\n';
                out.flush();
            });
        if (walk.count == 0)
            return failGbk(pool::fetchErrorMessage());
        return replacePool(QStringLiteral("fetch"), walk.texts, parser.isSet(forceOption),
                           pool::fetchDoneMessage(textLength(walk.texts[1])));
    }

    int restore(const QStringList& args) {
        QCommandLineParser parser;
        const QCommandLineOption forceOption(QStringLiteral("force"));
        int status = 0;
        if (!parseCommand(QStringLiteral("restore"), args, {forceOption}, parser,
                          QStringLiteral("--force"), &status))
            return status;
        const store::BackupSet backup = store::backupSet();
        if (!backup.present)
            return failGbk(pool::noBackupMessage());
        if (!mayReplace(QStringLiteral("restore"), backup.draws, parser.isSet(forceOption),
                        &status))
            return status;
        if (const auto result = store::swapWithBackup(); result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        out << fromGbk(pool::restoredMessage(store::poolSize())) << '\n';
        return 0;
    }

    int exportPool(const QStringList& args) {
        if (args.size() != 1)
            return usage(QStringLiteral("export takes a file name (or -)"));
        int status = 0;
        const auto texts = readPool(&status);
        if (!texts)
            return status;
        const QByteArray csv = pool::exportCsv(*texts, CurrentGame);
        if (args[0] == QLatin1String("-")) {
            // Every write, the flush and the close are checked: a full disk
            // or a closed pipe is a failure, not an export.
            out.flush();
            std::fflush(stdout);
            if (!writeStandardOutput(csv))
                return fail(QStringLiteral("could not write to standard output: ") +
                            lastFileError());
            return 0;
        }
        // Written beside the target and renamed into place when whole: a
        // failed export leaves no part of a file under the target's name.
        QSaveFile file(args[0]);
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit())
            return fail(QStringLiteral("could not write ") + args[0] + QStringLiteral(": ") +
                        file.errorString());
        return 0;
    }

    static QString fileState(const store::StoreFileState& state, int draws) {
        switch (state.status) {
        case store::StoreFileState::Missing:
            return QStringLiteral("missing (no draws)");
        case store::StoreFileState::Unreadable:
            return QStringLiteral("unreadable: ") +
                   QString::fromLocal8Bit(std::strerror(state.error));
        case store::StoreFileState::NotEnvelope:
            return QStringLiteral("unreadable: not a pool file of this installation");
        case store::StoreFileState::Readable:
            break;
        }
        return QStringLiteral("%1 draw%2").arg(draws).arg(draws == 1 ? "" : "s");
    }

    int update(const QStringList& args) {
        QCommandLineParser parser;
        const QCommandLineOption sourceOption(QStringLiteral("source"), QString(),
                                              QStringLiteral("SOURCE"), QStringLiteral("all"));
        const QCommandLineOption baseOption(QStringLiteral("base"), QString(),
                                            QStringLiteral("URL"));
        int status = 0;
        if (!parseCommand(QStringLiteral("update"), args, {sourceOption, baseOption}, parser,
                          QStringLiteral("--source official|500|all and --base URL"), &status))
            return status;
        Text base = parser.value(baseOption).toUtf8();
        while (base.endsWith('/'))
            base.chop(1);
        const auto sources = pool::sourcesFor(parser.value(sourceOption), base);
        if (!sources)
            return usage(QStringLiteral("--source takes official, 500 or all"));
        const auto texts = readPool(&status);
        if (!texts)
            return status;
        const pool::UpdatePlan plan = pool::planUpdate(
            *texts, CurrentGame, *sources, [](const Text& address) { return fetchUrl(address); });
        for (const QString& note : plan.notes)
            err << "zanvelo-cli: " << note << '\n';
        if (!plan.refusal.isEmpty())
            return failGbk(pool::updateRefusedMessage(plan.refusal));
        if (plan.added.isEmpty()) {
            out << fromGbk(pool::upToDateMessage(plan.newest)) << '\n';
            return 0;
        }
        if (const auto result = store::appendDraws(plan.added);
            result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        for (const store::DrawRecord& draw : plan.added)
            out << fromGbk(pool::listRowText(draw.period, draw.digits, CurrentGame)) << '\n';
        out << fromGbk(pool::updatedMessage(int(plan.added.size()), plan.newest)) << '\n';
        return 0;
    }

    int ticket(const QStringList& arguments) {
        QCommandLineParser parser;
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        const QCommandLineOption jsonOption(QStringLiteral("json"));
        parser.addOption(jsonOption);
        if (!parser.parse(QStringList{QStringLiteral("ticket")} + arguments) ||
            parser.positionalArguments().size() != 1)
            return usage(QStringLiteral("ticket takes a number and --json"));
        const ParsedNumber number = parseNumber(gbk(parser.positionalArguments()[0]), CurrentGame);
        if (number.problem != NumberProblem::None)
            return failGbk(pool::numberErrorMessage(number.problem, CurrentGame));
        int status = 0;
        const auto texts = readPool(&status);
        if (!texts)
            return status;
        const engine::TicketCheck check = engine::checkTicket(*texts, number.codes, CurrentGame);
        if (parser.isSet(jsonOption))
            out << QString::fromUtf8(engine::ticketJson(check)) << '\n';
        else
            out << engine::ticketText(check);
        return 0;
    }

    // What check advises for a pool whose files do not agree.
    static QString advice(const store::StoreCheck& check) {
        for (const store::StoreFileState& state : check.files)
            if (state.status == store::StoreFileState::Unreadable ||
                state.status == store::StoreFileState::NotEnvelope)
                return QStringLiteral("a file cannot be read: repair cannot mend that; "
                                      "zanvelo-cli restore brings back the backup set, or "
                                      "import the pool anew");
        return QStringLiteral("zanvelo-cli repair cuts them to the draws all of them hold");
    }

    int check(const QStringList& args) {
        if (!args.isEmpty())
            return usage(QStringLiteral("check takes no arguments"));
        const store::StoreCheck check = store::checkStore();
        out << "store folder: " << storeDirectory()
            << (isInstalledCopy() ? " (installed copy)\n" : "\n");
        if (check.busy) {
            out << "another program is using the pool\n";
            return 1;
        }
        out << "install.id  "
            << (!check.idFile ? QStringLiteral("missing (the id is derived from this machine)")
                : check.idFile->isEmpty()
                    ? QStringLiteral("damaged (the id is derived from this machine)")
                    : QString::fromLatin1(*check.idFile))
            << '\n';
        for (int file = 0; file < store::StoreFileCount; ++file)
            out << QFileInfo(store::storeFilePath(file)).fileName() << "  "
                << fileState(check.files[size_t(file)], check.draws[size_t(file)]) << '\n';
        out << "backup set  "
            << (check.backup.present
                    ? QStringLiteral("%1 draws (zanvelo-cli restore brings it back)")
                          .arg(check.backup.draws)
                    : QStringLiteral("none"))
            << '\n';
        if (check.agree) {
            out << "all eight files agree: " << check.draws[0] << " draws\n";
            return 0;
        }
        out << "the eight files do not agree (" << advice(check) << ")\n";
        return 1;
    }

    int repair(const QStringList& args) {
        if (!args.isEmpty())
            return usage(QStringLiteral("repair takes no arguments"));
        const store::StoreCheck check = store::checkStore();
        if (check.busy)
            return failGbk(store::busyMessage());
        if (check.agree) {
            out << "all eight files agree: " << check.draws[0] << " draws; nothing to repair\n";
            return 0;
        }
        store::StoreTexts before;
        unsigned missing = 0;
        if (const auto result = store::repairStore(&before, &missing);
            result != store::UpdateResult::Written)
            return failGbk(store::updateErrorMessage(result));
        const store::StoreTexts after = store::trimmedToCommonDraws(before, missing);
        for (int file = 0; file < store::StoreFileCount; ++file) {
            const QString name = QFileInfo(store::storeFilePath(file)).fileName();
            if (store::inMask(missing, file)) {
                out << name << ": missing, left as it is\n";
                continue;
            }
            const Text& old = before[size_t(file)];
            const Text dropped = old.mid(after[size_t(file)].size());
            out << name << ": kept " << store::drawsIn(file, after[size_t(file)]) << ", dropped "
                << store::drawsIn(file, dropped) << (dropped.isEmpty() ? "" : ": ")
                << fromGbk(dropped) << '\n';
        }
        out << "the pool as it was is kept as the backup set (zanvelo-cli restore brings it "
               "back); the pool now holds "
            << textLength(after[1]) << " draws\n";
        if (missing != 0)
            return fail(QStringLiteral("missing files cannot be made up: restore the backup set "
                                       "or import the pool anew"));
        return 0;
    }

    int importPool(const QStringList& arguments) {
        QCommandLineParser parser;
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        const QCommandLineOption forceOption(QStringLiteral("force"));
        const QCommandLineOption builtinOption(QStringLiteral("builtin"));
        parser.addOptions({forceOption, builtinOption});
        const bool understood = parser.parse(QStringList{QStringLiteral("import")} + arguments);
        const bool builtin = understood && parser.isSet(builtinOption);
        if (!understood || parser.positionalArguments().size() != (builtin ? 0 : 1))
            return usage(
                QStringLiteral("import takes a file name (or -) or --builtin, and --force"));
        const QStringList args = parser.positionalArguments();
        QByteArray csv;
        if (builtin) {
            csv = pool::builtinHistory(CurrentGame);
        } else if (args[0] == QLatin1String("-")) {
            const FileContent input = readStandardInput();
            if (input.status != FileContent::Read)
                return fail(QStringLiteral("could not read standard input; the pool is unchanged"));
            csv = input.bytes;
        } else {
            const FileContent content = readFileContent(args[0]);
            if (content.status != FileContent::Read)
                return fail(QStringLiteral("could not read ") + args[0] +
                            QStringLiteral("; the pool is unchanged"));
            csv = content.bytes;
        }
        const pool::CsvImport parsed = pool::importCsv(csv, CurrentGame);
        if (parsed.badLine)
            return fail(QStringLiteral("line %1: %2; the pool is unchanged")
                            .arg(parsed.badLine)
                            .arg(parsed.problem));
        return replacePool(QStringLiteral("import"), pool::textsOfDraws(parsed.draws),
                           parser.isSet(forceOption),
                           gbk(QStringLiteral("imported %1 draws").arg(parsed.draws.size())));
    }
};

} // namespace

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    Cli cli{out, err};
    // The options before the command; what follows the command is its own.
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption dirOption(QStringLiteral("dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption gameOption(QStringLiteral("game"), QString(), QStringLiteral("GAME"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(
        QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOptions({dirOption, gameOption, helpOption, versionOption});
    if (!parser.parse(QStringList{QStringLiteral("zanvelo-cli")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return cli.usage(
                QStringLiteral("unknown option ") +
                (unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-")) +
                unknown.first());
        return cli.fail(QStringLiteral("--dir needs a folder and --game a game"), 2);
    }
    if (parser.isSet(helpOption)) {
        out << Usage;
        return 0;
    }
    if (parser.isSet(versionOption)) {
        setProductGlobals();
        out << "zanvelo-cli " << fromGbk(versionText()) << '\n';
        return 0;
    }
    const QString dir = parser.value(dirOption);
    const std::optional<Game> game =
        parser.isSet(gameOption) ? gameFromKey(parser.value(gameOption)) : Game::Classic;
    if (!game)
        return cli.usage(QStringLiteral("--game takes classic or new"));
    CurrentGame = *game;
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return cli.usage(QStringLiteral("no command given"));
    setProductGlobals();
    DataFileExtension = ".dll";
    setRunDirectory(dir);
    InstallationId = store::establishInstallationId(storeDirectory());
    const QString command = args.takeFirst();
    if (command == QLatin1String("recommend"))
        return cli.recommend(args);
    if (command == QLatin1String("list"))
        return cli.list(args);
    if (command == QLatin1String("add"))
        return cli.add(args);
    if (command == QLatin1String("remove-last"))
        return cli.removeLast(args);
    if (command == QLatin1String("fetch"))
        return cli.fetch(args);
    if (command == QLatin1String("export"))
        return cli.exportPool(args);
    if (command == QLatin1String("import"))
        return cli.importPool(args);
    if (command == QLatin1String("check"))
        return cli.check(args);
    if (command == QLatin1String("omission"))
        return cli.omission(args);
    if (command == QLatin1String("backtest"))
        return cli.backtest(args);
    if (command == QLatin1String("repair"))
        return cli.repair(args);
    if (command == QLatin1String("restore"))
        return cli.restore(args);
    if (command == QLatin1String("ticket"))
        return cli.ticket(args);
    if (command == QLatin1String("update"))
        return cli.update(args);
    return cli.usage(QStringLiteral("unknown command ") + command);
}

} // namespace zv::app
