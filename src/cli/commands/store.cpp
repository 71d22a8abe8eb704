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
        return QStringLiteral("缺少（没有号码）");
    case store::StoreFileState::Unreadable:
        return QStringLiteral("无法读取：") + systemErrorText(state.error);
    case store::StoreFileState::NotEnvelope:
        return QStringLiteral("无法读取：不是本程序的号库文件");
    case store::StoreFileState::Damaged:
        return (state.outOfOrder
                    ? QStringLiteral(
                          "已损坏：第%1条记录的期号与前一条重复或早于前一条（之前的%2条完好）")
                    : QStringLiteral("已损坏：自第%1条记录起不是号码（之前的%2条完好）"))
            .arg(state.damagedRecord)
            .arg(state.damagedRecord - 1);
    case store::StoreFileState::Readable:
        break;
    }
    return QStringLiteral("%1期").arg(draws);
}

// What check advises for a pool whose files do not agree.
QString advice(const store::StoreCheck& check) {
    for (const store::StoreFileState& state : check.files)
        if (state.status == store::StoreFileState::Unreadable ||
            state.status == store::StoreFileState::NotEnvelope)
            return QStringLiteral("有文件无法读取，repair 无法修复：zanvelo-cli restore 恢复备份，"
                                  "或重新导入号库");
    for (const store::StoreFileState& state : check.files)
        if (state.status == store::StoreFileState::Damaged)
            return QStringLiteral("有文件已损坏：zanvelo-cli repair 保留损坏之前的号码，restore "
                                  "恢复备份，或重新导入号库");
    return QStringLiteral("zanvelo-cli repair 把它们截到都有的号码");
}

// "八个文件", or as many as the game's pool has.
QString allFiles(const store::StoreSite& site) {
    static const char* const words[] = {"", "一", "两", "三", "四", "五", "六", "七", "八"};
    return QString::fromUtf8(words[site.files]) + QStringLiteral("个文件");
}

int checkCommand(Context& c, const QStringList& args) {
    if (!args.isEmpty())
        return c.usage(QStringLiteral("check 不接受参数"));
    const store::StoreCheck check = store::checkStore(c.site);
    c.out << QStringLiteral("号库文件夹：") << shownPath(storeDirectory())
          << (isInstalledCopy() ? QStringLiteral("（已安装的程序）\n") : QStringLiteral("\n"));
    // A game other than the classic one keeps its files in a folder of its own.
    if (QFileInfo(c.site.dir) != QFileInfo(storeDirectory()))
        c.out << QString::fromUtf8(rulesOf(c.game).menuName) << QStringLiteral("的文件：")
              << shownPath(c.site.dir) << '\n';
    if (check.busy) {
        c.out << QStringLiteral("另一个程序正在使用号库\n");
        return 1;
    }
    c.out << "install.id  "
          << (!check.idFile ? QStringLiteral("缺少（使用由本机得出的编号）")
              : check.idFile->isEmpty() ? QStringLiteral("已损坏（使用由本机得出的编号）")
                                        : QString::fromLatin1(*check.idFile))
          << '\n';
    for (int file = 0; file < c.site.files; ++file)
        c.out << c.site.fileName(file) << "  "
              << fileState(check.files[size_t(file)], check.draws[size_t(file)]) << '\n';
    // The book of bets beside the pool (我的投注).
    const book::BookRead bets = book::readBook(c.site, c.game);
    c.out << store::BetsFile << "  "
          << (!bets.ok() ? QStringLiteral("无法读取：") + bets.message
              : !QFile::exists(book::bookPath(c.site))
                  ? QStringLiteral("缺少（没有投注）")
                  : QStringLiteral("%1笔投注").arg(bets.book.bets.size()))
          << '\n';
    // The days the sources reported, each line checked.
    const store::DaysRead& days = check.days;
    c.out << store::DaysFile << "  "
          << (days.status == store::DaysRead::Missing ? QStringLiteral("缺少（用内置的日期）")
              : days.status == store::DaysRead::Unreadable
                  ? QStringLiteral("无法读取：") + days.reason +
                        QStringLiteral("（更新时不会覆盖它，也不会保存新的日期）")
                  : QStringLiteral("%1期的日期").arg(days.checked.days.size()))
          << '\n';
    for (const calendar::DayProblem& problem : days.checked.problems)
        c.out << QStringLiteral("  ") << calendar::dayProblemText(problem)
              << QStringLiteral("（已略过）\n");
    c.out << QStringLiteral("备份  ")
          << (check.backup.present
                  ? QStringLiteral("%1期（zanvelo-cli restore 可以恢复）").arg(check.backup.draws)
                  : QStringLiteral("无"))
          << '\n';
    if (check.unsettled) {
        // A cut-off update that cannot be finished: every change waits on it.
        c.out << QStringLiteral("上次未完成的更新无法完成（%1：%2）：请检查号库文件夹的权限\n")
                     .arg(check.unsettled->file, check.unsettled->reason);
        return 1;
    }
    const bool daysOk =
        days.status != store::DaysRead::Unreadable && days.checked.problems.isEmpty();
    if (check.agree) {
        c.out << allFiles(c.site) << QStringLiteral("一致：%1期\n").arg(check.draws[0]);
        return bets.ok() && daysOk ? 0 : 1;
    }
    c.out << allFiles(c.site) << QStringLiteral("不一致（") << advice(check)
          << QStringLiteral("）\n");
    return 1;
}

int repairCommand(Context& c, const QStringList& args) {
    if (!args.isEmpty())
        return c.usage(QStringLiteral("repair 不接受参数"));
    const store::StoreCheck check = store::checkStore(c.site);
    if (check.busy)
        return c.fail(store::busyMessage());
    if (check.unsettled)
        return c.fail(QStringLiteral("上次未完成的更新无法完成（%1：%2）：号库未作任何改动，"
                                     "请检查号库文件夹的权限")
                          .arg(check.unsettled->file, check.unsettled->reason));
    if (check.agree) {
        c.out << allFiles(c.site) << QStringLiteral("一致：%1期，不需要修复\n").arg(check.draws[0]);
        return 0;
    }
    store::RepairReport report;
    if (const auto result = store::repairStore(c.site, &report);
        result != store::UpdateResult::Written)
        return c.fail(store::updateErrorMessage(result));
    bool missing = false;
    for (int file = 0; file < c.site.files; ++file) {
        const QString name = c.site.fileName(file);
        const store::RepairedFile& r = report[size_t(file)];
        if (r.missing) {
            missing = true;
            c.out << name << QStringLiteral("：缺少，保持原样\n");
            continue;
        }
        c.out << name << QStringLiteral("：保留%1期，去掉%2期").arg(r.kept).arg(r.dropped)
              << (r.droppedText.isEmpty() ? QString()
                                          : QStringLiteral("：") + fromGbk(r.droppedText))
              << '\n';
    }
    c.out << QStringLiteral("原来的号库保留为备份（zanvelo-cli restore 可以恢复）；号库现有%1期\n")
                 .arg(report[1].kept);
    if (missing)
        return c.fail(QStringLiteral("缺少的文件无法补出：请恢复备份或重新导入号库"));
    return 0;
}

} // namespace

QList<Command> storeCommands() {
    return {
        {QStringLiteral("check"),
         QStringLiteral(
             "  check                   每个号库文件的状态，以及它们是否一致（不一致或有文件\n"
             "                          无法读取时退出状态为 1）；days.csv 中不合日历的行也列出\n"),
         false, checkCommand},
        {QStringLiteral("repair"),
         QStringLiteral(
             "  repair                  把号库文件截到它们都有的号码，原号库保留为备份；有文件\n"
             "                          无法读取时拒绝（状态 1）\n"),
         false, repairCommand},
    };
}

} // namespace zv::cli
