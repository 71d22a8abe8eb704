// The process entry of zanvelo-cli.
#include "cli/cli.h"
#include "cli/command.h"
#include "core/base/files.h"
#include "core/base/system.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cerrno>
#include <cstdio>

int main(int argc, char* argv[]) {
    zv::guardStandardStreams();
    QCoreApplication application(argc, argv);
    // UTF-8 to a pipe or a file; a console window on Windows gets its own
    // wide characters.
    const std::unique_ptr<QIODevice> consoleOut = zv::consoleDevice(1);
    const std::unique_ptr<QIODevice> consoleErr = zv::consoleDevice(2);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (consoleOut)
        out.setDevice(consoleOut.get());
    if (consoleErr)
        err.setDevice(consoleErr.get());
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int status = zv::cli::runCli(arguments, out, err);
    // What could not be written is a failure: a full disk, a closed pipe or
    // a closed stream is never reported as success.
    errno = 0;
    out.flush();
    const bool written =
        out.status() == QTextStream::Ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (written)
        return status;
    const int error = errno;
    zv::cli::fail(err,
                  QStringLiteral("无法写出结果（标准输出）") +
                      (error != 0 ? QStringLiteral("：") + zv::systemErrorText(error) : QString()));
    err.flush();
    return status == 0 ? 1 : status;
}
