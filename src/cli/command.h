// The base of zanvelo-cli's commands: what every command is given (the game,
// its store site, the two streams) and the few steps they share.
#pragma once

#include "core/base/text.h"
#include "core/game/game.h"
#include "core/pool/actions.h"
#include "core/slip/slip.h"
#include "core/store/historystore.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDateTime>
#include <QStringList>
#include <QTextStream>
#include <optional>

namespace zv::cli {

// "zanvelo-cli: " and the message on standard error; the status. A command
// line it does not understand is status 2, its message ending in a pointer to
// --help.
int fail(QTextStream& err, const QString& message, int status = 1);
int usage(QTextStream& err, const QString& message);

// What a command works on, fixed before it starts.
struct Context {
    Game game;
    store::StoreSite site; // the game's pool in the store folder
    QTextStream& out;
    QTextStream& err;
    QDateTime now; // the clock of the commands that depend on it (--now), 北京时间

    // "zanvelo-cli: " and the message on standard error; the status.
    int fail(const QString& message, int status = 1);
    int fail(const Text& message, int status = 1) { return fail(fromGbk(message), status); }
    // A command line it does not understand: status 2.
    int usage(const QString& message);
    // The message of a pool too short for an analysis, with what to do
    // about it: the built-in history, or another game; the status.
    int shortPool(const QString& message, const History& history, int status = 3);
    // A pool action's failure or refusal; 0 after printing `done` when it
    // went through.
    int report(const pool::Outcome& outcome, const QString& done);

    // The whole pool (the texts of the files in the mask), or nullopt after
    // the message of a read that failed (its status in *status).
    std::optional<History> readPool(int* status, unsigned files = store::AllStoreFiles);

    // Reads a command's own options: the tokens that start with "--" are its
    // options (--name, --name=value, or --name value), the rest its words in
    // order (a number such as -234567 among them: no option). False (the
    // usage error given) when an option is not one of `options`, or when it
    // is given words and takes none (`positional` false). `takes` names
    // what it does take.
    bool parseOptions(const QString& command, const QStringList& args,
                      const QList<QCommandLineOption>& options, QCommandLineParser& parser,
                      const QString& takes, int* status, bool positional = false);
    // The --json of a command that takes nothing else.
    bool jsonOnly(const QString& command, const QStringList& args, bool* json, int* status);
    // The refusal of a replacement that would shrink the pool without --force.
    int refuseShrinking(const QString& command, const pool::Outcome& outcome);
    // The 缩水 filters given (filterOptions); false after the message of one
    // that is not a filter (status 1).
    bool readFilters(const QCommandLineParser& parser, slip::Filters& filters, int* status);
    // The play of --play (direct when not given); nullopt after the message of
    // one that is none, or that the game does not offer (status 1).
    std::optional<slip::Play> readPlay(const QCommandLineParser& parser, int* status);
    // The K's of a slip from the recommendation ("K" or "K1,K2,..."), or
    // nullopt after the message of an option (named without --) that is not
    // one (status 1).
    std::optional<QList<int>> readKs(const QString& option, const QString& value, int* status);
};

// The 缩水 filters' options: --sum, --span, --odd, --big, --repeat (A-B), --max-same N,
// --dan, --kill, --shape, --road, --consec and --sum-tail.
QList<QCommandLineOption> filterOptions();

// While it lives, Ctrl-C (SIGINT) asks the long work to stop instead of
// killing the process mid-way: the work looks at asked() between its steps.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;
    static bool asked();

private:
    void (*m_before)(int) = nullptr;
};

// A command, declared once in its file under commands/: its name on the
// command line ("add", or "bets add" for a word after another), its lines of
// --help (the synopsis, then what it does, indented as --help shows them),
// whether it may make the --dir folder that is not there yet (the commands
// that write), and what runs it (with the arguments after its name).
struct Command {
    QString name;
    QString help;
    bool makesFolder = false;
    int (*run)(Context& context, const QStringList& args) = nullptr;
};

// The commands of each file under commands/, in the order --help lists them.
QList<Command> poolCommands();
QList<Command> calendarCommands();
QList<Command> analysisCommands();
QList<Command> slipCommands();
QList<Command> betsCommands();
QList<Command> storeCommands();
QList<Command> settingsCommands();

// What a change of the pool brought the book: a line for each bet whose draw
// it brought, what it won (report::drawNotices of the outcome's check).
void tellDrawnBets(Context& c, const pool::Outcome& outcome);

} // namespace zv::cli
