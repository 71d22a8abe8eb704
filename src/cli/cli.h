// zanvelo-cli: the pool and the engine from a shell.
#pragma once

#include <QStringList>
#include <QTextStream>

namespace zv::cli {

// Runs one command line (without the program name); returns the exit status.
int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err);

// What --help says (and the man page), made from the commands' declarations;
// the names of the commands ("add", "bets add", ...).
QString usageText();
QStringList commandNames();

} // namespace zv::cli
