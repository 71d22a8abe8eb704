// Makes the program's manual: runs the real windows on the built-in history
// of every game, grabs them, and writes one MIME HTML document
// (multipart/related) with the page as quoted-printable UTF-8 and each
// picture as a base64 part. tools/make_manual.sh builds it and runs it under
// a virtual X display:
//   build/tools/make_manual resources/manual/zanvelo-help.mht
#include "../tests/scripted_interaction.h"
#include "core/base/files.h"
#include "core/base/globals.h"
#include "core/base/program.h"
#include "core/game/calendar.h"
#include "core/pool/csv.h"
#include "core/pool/draws.h"
#include "core/sources/update.h"
#include "core/store/historystore.h"
#include "core/store/journal.h"
#include "gui/about/aboutwindow.h"
#include "gui/about/showcasewindow.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/betswindow.h"
#include "gui/analysis/slipwindow.h"
#include "gui/analysis/ticketwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/gui.h"
#include "gui/main/mainwindow.h"
#include "gui/main/startup.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>

using namespace zv;

namespace {

struct Picture {
    QString name; // file name under index_files/
    QByteArray png;
    QSize size;
};

QList<Picture> pictures;

// The widest picture the manual's page holds without a sideways scroll.
constexpr int PageWidth = 600;

QString addPicture(const QString& name, const QImage& full) {
    const QImage image =
        full.width() > PageWidth ? full.scaledToWidth(PageWidth, Qt::SmoothTransformation) : full;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    pictures.append({name, png, image.size()});
    return QStringLiteral("<p class=\"shot\"><img src=\"index_files/%1\" width=\"%2\" "
                          "height=\"%3\" alt=\"\"></p>\n")
        .arg(name)
        .arg(image.width())
        .arg(image.height());
}

void settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

QImage grabWindow(QWidget* w) {
    settle();
    return w->grab().toImage();
}

// Adds a red frame around a part of a picture, to point at it.
QImage mark(QImage image, const QRect& area) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xe0, 0x10, 0x10), 3));
    p.drawRoundedRect(QRectF(area).adjusted(-2, -2, 2, 2), 4, 4);
    return image;
}

QRect areaOf(ui::MainWindow* window, const char* name) {
    QWidget* w = window->findChild<QWidget*>(QString::fromUtf8(name));
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

QByteArray quotedPrintable(const QByteArray& text) {
    QByteArray out;
    int column = 0;
    auto put = [&](const QByteArray& piece) {
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\r\n";
            column = 0;
        } else if (c == '\r') {
            continue;
        } else if ((c >= 33 && c <= 126 && c != '=') ||
                   (c == ' ' && i + 1 < text.size() && text[i + 1] != '\n')) {
            put(QByteArray(1, char(c)));
        } else {
            put("=" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0'));
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

// Loads a game's built-in history into the store, as 载入内置历史号码 does.
void loadBuiltin(Game game) {
    const pool::CsvImport history = pool::importCsv(pool::builtinHistory(game), game);
    store::writePool(store::storeSite(game), History::of(game, history.draws));
}

// Lets the window's work off the GUI thread finish (a tool, not a test: it
// may wait so).
template <typename Done> void waitFor(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60'000)
        settle();
    settle();
}

template <typename W> W* child(QWidget* window, const char* name) {
    return window->findChild<W*>(QString::fromUtf8(name));
}

// A window of its own as the player sees it, at most as wide as the page.
QString windowPicture(const QString& name, QWidget* window) {
    window->show();
    window->raise();
    const QImage shot = grabWindow(window);
    return addPicture(name, shot);
}

} // namespace

int main(int argc, char** argv) {
    // The settings of a player of its own, not the user's who runs the tool.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
    QApplication application(argc, argv);
    app::setUpApplication();
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                    : QStringLiteral("resources/manual/zanvelo-help.mht");
    QTemporaryDir storeDir;
    setRunDirectory(storeDir.path());
    setSkinStyle(1);
    setProductGlobals();
    InstallationId = installationIdFor("manual");
    setProgramEndAction([](int) {});
    // One evening as the pictures show it: the built-in history two months
    // old, the next 排列3 draw at 21:25.
    calendar::setClock(QStringLiteral("2026-12-13 19:30"));
    ScriptedInteraction quiet; // no box of the program's own pops up while grabbing

    QString body;
    auto h2 = [&](const QString& t) { body += "<h2>" + t + "</h2>\n"; };
    auto h3 = [&](const QString& t) { body += "<h3>" + t + "</h3>\n"; };
    auto para = [&](const QString& t) { body += "<p>" + t + "</p>\n"; };
    auto list = [&](const QStringList& items) {
        body += "<ul>\n";
        for (const QString& i : items)
            body += "<li>" + i + "</li>\n";
        body += "</ul>\n";
    };
    auto table = [&](const QList<QStringList>& rows) {
        body += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n";
        for (int r = 0; r < rows.size(); ++r) {
            body += "<tr>";
            for (const QString& cell : rows[r])
                body += (r == 0 ? "<th>" : "<td>") + cell + (r == 0 ? "</th>" : "</td>");
            body += "</tr>\n";
        }
        body += "</table>\n";
    };

    para(QStringLiteral(
        "Zanvelo 是七星彩（2020 年起的新规则和 2004–2020 年的旧规则）、排列3 和排列5 "
        "的选号软件。它保存每种彩票的往期开奖号码（号库），逐位分析往期号码，给出每一位的优先级和推"
        "荐号码；"
        "还有号码走势图与遗漏、历史回测、对奖、选号方案（复式与缩水）和我的投注。"
        "这份说明按一位新玩家第一次使用的顺序介绍整个软件。"));

    h2(QStringLiteral("一、第一次打开"));
    para(QStringLiteral("双击 zanvelo 启动软件，首先出现展示窗口“Zanvelov3.2”："));
    {
        ui::ShowcaseWindow showcase;
        body += windowPicture("image001.png", &showcase);
    }
    para(QStringLiteral(
        "单击“下一步”（或直接关闭这个窗口），主窗口“Zanvelo v3.2”随即打开。第一次打开时号库是空的，"
        "软件会询问是否载入内置历史号码：软件自带每种彩票从第一期起的全部开奖号码和开奖日期，"
        "选“是”即可。以后也可以随时单击菜单“号库 → 载入内置历史号码”。"
        "软件第一次打开的彩种是今天在售的七星彩（2020 起 新规则）；以后打开的是上次使用的彩种。"));
    for (const Game g : allGames())
        loadBuiltin(g);
    auto* window = new ui::MainWindow(Game::New, {app::setUpMainWindow, {}});
    window->show();
    app::setUpMainWindow(window);
    body += addPicture("image002.png", grabWindow(window));
    para(QStringLiteral("主窗口左边是选号结果表格，右边是“推荐号码”按钮、推荐号码和随机号码、往期号"
                        "码的输入框和各个按钮；"
                        "下方一行是下期的开奖日期和号库缺少的期数，最下面是本公司的网址和联系方式，"
                        "单击即可打开。"));

    h2(QStringLiteral("二、号库的更新与下期"));
    para(QStringLiteral("窗口下方的“下期”一行写着在售的一期：期号、开奖日期和星期、截止销售和开奖的"
                        "时间（北京时间），"
                        "以及号库比今天缺少几期（打开软件时的自动更新连不上网站时，括号里会说明）。"
                        "号库缺期或还没有号码时，这一行的右边出现“立即更新”按钮："));
    {
        QImage shot = grabWindow(window);
        body += addPicture("image003.png",
                           mark(shot, areaOf(window, "下期").united(areaOf(window, "立即更新"))));
    }
    para(QStringLiteral(
        "单击“立即更新”或菜单“号库 → "
        "更新到最新一期”，软件从两个公开的开奖结果网站取来新开出的号码，"
        "两边逐期核对一致后才加入号库，并记下每一期的开奖日期。"
        "勾选“号库 → 启动时自动更新开奖号码”，每次打开软件时自动更新。"
        "推算的将来日期（例如春节休市）前面标着“约”，开奖网站给出日期后即以网站为准。"));
    para(QStringLiteral(
        "<b>手工输入：</"
        "b>在右边“第”和“期号码：”之间的框里输入五位期号，输满五位后光标自动跳到下面的号码框，"
        "再输入号码，按回车键或单击“确认输入”。期号框里已经填好了号库最新一期之后的一期"
        "（号库还没有号码时是最近开奖的一期），光标直接在号码框里。中文输入法打出的全角数字也可以。"
        "七星彩新规则先输入六位前区号码，紧接着输入后区号码（0 至 14），例如 123456+12 输入 "
        "12345612。"
        "软件不接受号库里已有的期号、比最新一期更早的期号和还没有开奖的期号；跳过了若干期时会先询问"
        "。"
        "输错了最近的一期，单击“清除上期号”：软件写出要删除的那一期和号码，选“是”才删除，"
        "删除后期号框里就是这一期，再重新输入。"
        "按 Esc 键先清除框里打了一半的号码和期号，框都空了才关闭软件。"
        "号库变了以后，先前的推荐结果会清空，请再单击“推荐号码”。"));
    para(QStringLiteral(
        "<b>展开高级功能：</b>单击“展开高级功能”，窗口右边出现号库的全部号码（最近的一期在最上面，"
        "带开奖日期）和“自动获取并输入往期号码”按钮，后者从开奖结果网站重新读取最近的往期号码，"
        "替换整个号库（只用于七星彩旧规则：其他彩种请用“立即更新”）。再单击“收回高级功能”收起："));
    child<QPushButton>(window, "按钮5")->click();
    body += addPicture("image004.png", grabWindow(window));
    child<QPushButton>(window, "按钮5")->click();

    h2(QStringLiteral("三、推荐号码与表格"));
    para(QStringLiteral(
        "号库中至少要有最近的三十期号码。单击右上方的“推荐号码”，软件逐位分析往期号码，"
        "把结果填入左边的表格和右边的“推荐号码：”“随机号码：”两个框："));
    window->runRecommendation();
    {
        QImage shot = grabWindow(window);
        shot = mark(shot, areaOf(window, "分组框1"));
        body += addPicture(
            "image005.png",
            mark(shot, areaOf(window, "推荐号码框").united(areaOf(window, "随机号码框"))));
    }
    list({QStringLiteral(
              "表格的每一行是号码的一位（七星彩新规则的最后一行是“后区”，号码之间用空格隔开）。"),
          QStringLiteral(
              "① 到 ⑥ 是每一位的冷号：全部往期中出现少于平均、或最近30期中出现不到4次的数字，"
              "越靠左越冷（①最冷，⑥是全部往期中偏少、最近却不少的数字）。表格下面的红字说的也是这个"
              "："
              "冷号只是往期的统计，不是预测，每期开奖都是随机的，越冷的数字下一期也不会更容易开出"
              "。"),
          QStringLiteral("“精选推荐”是从各优先级中进一步挑出的号码，每位的第一个数字组成“推荐号码”"
                         "，其余的可作备选。"),
          QStringLiteral("“随机号码：”是软件随机选出的一注，每次单击“推荐号码”都重新选出。"),
          QStringLiteral(
              "在主窗口上单击右键，菜单里有“记入我的投注”（把刚推荐的号码记为在售一期的投注）、"
              "“软件升级”“Korvane科技官网”“帮助”和“关于”。")});

    h2(QStringLiteral("四、四种彩票"));
    para(QStringLiteral(
        "菜单“彩种”有四项：七星彩（2020 起 新规则）——前区六位，每位 0 至 9，后区一个号码 0 至 14，"
        "每周二、五、日开奖；七星彩（2004–2020 旧规则）——七位，每位 0 至 9，已于第20099期停止；"
        "排列3——三位；排列5——五位，两者每天开奖。每种彩票各有自己的号库和投注记录，"
        "统计分析的各个窗口都按主窗口当前的彩种计算，窗口标题写着彩种。"
        "排列3、排列5 的表格行数少，空出的地方显示近期开奖的号码、和值、跨度和形态："));
    window->chooseGame(Game::Pl3);
    window->runRecommendation();
    body += addPicture("image006.png", grabWindow(window));
    window->chooseGame(Game::New);
    window->runRecommendation();

    h2(QStringLiteral("五、统计分析"));
    h3(QStringLiteral("号码走势图与遗漏"));
    para(QStringLiteral(
        "菜单“统计分析 → 号码走势图”打开“Zanvelo 号码走势图”窗口：每一位最近若干期的号码走势，"
        "下方的遗漏统计表列出每个号码的出现次数、平均遗漏、最大遗漏和当前遗漏（已经连续几期没有开出"
        "）。"
        "上方可以选择位置（第一位至最后一位）："));
    {
        ui::TrendWindow trend(Game::New);
        body += windowPicture("image007.png", &trend);
    }
    h3(QStringLiteral("历史回测"));
    para(QStringLiteral(
        "“统计分析 → 历史回测”打开“Zanvelo 历史回测”窗口：软件把号库里的每一期都当作“下期”，"
        "只用它之前的号码推荐，再和真正开出的号码对比。表格的每一格是“命中次数/"
        "回测次数”和随机选号的期望命中数；"
        "下面是首选号码的各奖级次数、投入和奖金，以及命中累计与随机期望的折线图："));
    {
        ui::BacktestWindow backtest(Game::New);
        backtest.show();
        waitFor([&] { return backtest.finished(); });
        body += windowPicture("image008.png", &backtest);
    }
    h3(QStringLiteral("对奖"));
    para(QStringLiteral(
        "“统计分析 → 对奖”打开“Zanvelo 对奖”窗口：输入一注号码，按回车或单击“对奖”，"
        "软件给出它对最新一期的奖级，以及对号库里每一期会中几次各个奖级、共得多少固定奖金，"
        "投入多少（一注 2 元，一个选号有几注就算几注）。"
        "排列3 在号码旁的玩法里有七种：直选、组选，以及直选和值、直选组合、组选3、组选6（可胆拖）"
        "和组选和值，每种都按它的每一注对奖。中奖的期号很多时，表格列出最近的期号，"
        "鼠标停在格子上可以看到更多："));
    {
        ui::TicketWindow ticket(Game::New);
        ticket.show();
        child<QLineEdit>(&ticket, "对奖号码")->setText(QStringLiteral("757077+10"));
        child<QPushButton>(&ticket, "对奖按钮")->click();
        body += windowPicture("image009.png", &ticket);
    }
    h3(QStringLiteral("选号方案：复式、玩法与缩水"));
    para(QStringLiteral(
        "“统计分析 → 选号方案”打开“Zanvelo "
        "选号方案”窗口。直选时在每一位勾选若干个号码（定位复式），"
        "或单击“按推荐填入”按每位个数取推荐的前几个号码；窗口列出全部号码，并给出“复式 F "
        "注，缩水后 M 注，投入 C 元”。"
        "方案可以“复制”（窗口会说复制了几注）、“保存…”为文件。"
        "“历史回测按推荐选取的方案”回测的是推荐号码的方案：在号库的每一期，"
        "只用它之前的号码推荐，按同样的每位个数、玩法和缩水条件选号，看会中什么奖，"
        "并与随机选号的期望比较（不是你勾选的号码）。关闭窗口后再打开，"
        "同一彩种的玩法、选号和缩水条件都还在，直到退出软件。"));
    para(QStringLiteral(
        "排列3 在“玩法”里还有这些玩法（依照《中国体育彩票排列3游戏规则》），每注 2 元："));
    table(
        {{QStringLiteral("玩法"), QStringLiteral("选号"), QStringLiteral("中奖")},
         {QStringLiteral("直选"), QStringLiteral("每位若干个号码"), QStringLiteral("直选 1040 元")},
         {QStringLiteral("直选和值"), QStringLiteral("一个或几个和值，如 13 或 9,10,11"),
          QStringLiteral("直选 1040 元")},
         {QStringLiteral("直选组合"), QStringLiteral("3 至 10 个不同的数字，每种排列各一注"),
          QStringLiteral("直选 1040 元")},
         {QStringLiteral("组选3"), QStringLiteral("2 至 10 个数字，每对数字 aab 和 abb 各一注"),
          QStringLiteral("开出组三：346 元")},
         {QStringLiteral("组选6"), QStringLiteral("3 至 10 个数字，或胆拖 1+2345"),
          QStringLiteral("开出组六：173 元")},
         {QStringLiteral("组选和值"), QStringLiteral("一个或几个和值"),
          QStringLiteral("组三 346 元，组六 173 元")}});
    para(QStringLiteral(
        "缩水条件勾选后生效，只留下满足全部条件的号码：和值、跨度、奇数个数、大数个数（各有上下限）"
        "，"
        "同号上限，重号（只用于直选），以及胆码（至少出现几个）、杀码（都不出现）、和尾、012路"
        "（除以 3 余 0、1、2 的数字各几个）、连号（有没有相差 1 "
        "的两个数字）和形态（组三、组六、豹子，只用于排列3）。"
        "下图是排列3 的组选6 胆拖，带杀码和和尾："));
    {
        window->chooseGame(Game::Pl3);
        ui::SlipWindow slip(Game::Pl3);
        slip.show();
        child<QComboBox>(&slip, "玩法")->setCurrentText(QStringLiteral("组选6"));
        child<QLineEdit>(&slip, "选号内容")->setText(QStringLiteral("1+234567"));
        child<QCheckBox>(&slip, "杀码")->setChecked(true);
        child<QLineEdit>(&slip, "杀码数字")->setText(QStringLiteral("7"));
        child<QCheckBox>(&slip, "和尾")->setChecked(true);
        child<QLineEdit>(&slip, "和尾数字")->setText(QStringLiteral("0,2,4,6,8"));
        waitFor([&] {
            return !child<QLabel>(&slip, "方案注数")
                        ->text()
                        .startsWith(QStringLiteral("复式 0 注"));
        });
        body += windowPicture("image010.png", &slip);
        window->chooseGame(Game::New);
    }

    h2(QStringLiteral("六、我的投注"));
    para(QStringLiteral(
        "菜单“投注 → 我的投注”打开“Zanvelo 我的投注”窗口，记下买过的每一注："
        "输入号码（复式用 / 分开每位的号码，如 "
        "21/3/54），期号已填好在售的一期，再填倍数，单击“添加”；"
        "也可以“填入推荐号码”“填入随机号码”，或“从方案文件添加…”（选号方案保存的文件）。"
        "开奖后软件自动对奖，表格写出每一注的结果和奖金，下方是合计和盈亏走势图。"
        "一等奖、二等奖是浮动奖金：选中这一注，在“所选投注中了浮动奖，实得奖金（元）：”里填入实际奖金，单击“记入奖金”。"
        "“删除”前会先询问；“导出 CSV…”把全部投注存为表格文件。投注记录保存在号库文件夹里，"
        "每次修改要么全部完成，要么什么都不改。"));
    {
        ui::BetsWindow bets(Game::New);
        bets.show();
        for (const char* number : {"757077+10", "75/05/70/0/7/7+10", "123456+7"}) {
            child<QLineEdit>(&bets, "投注号码")->setText(QString::fromUtf8(number));
            child<QPushButton>(&bets, "添加投注")->click();
        }
        body += windowPicture("image011.png", &bets);
    }

    h2(QStringLiteral("七、备份、恢复与帮助"));
    para(QStringLiteral(
        "替换整个号库（载入内置历史号码、自动获取、从文件导入）之前，原来的号库自动保存为备份；"
        "单击“号库 → 恢复上一个号库”即可找回。号库文件损坏时软件会拒绝读取并说明是哪个文件，"
        "可以恢复上一个号库，或重新载入内置历史号码。"));
    para(QStringLiteral("菜单“升级更新 → 检查更新”查询有没有新版本（连不上网站时会如实说明），"
                        "“Korvane科技官方网站”打开本公司网站；“软件帮助 → "
                        "使用说明”打开本说明（窗口“Zanvelo 使用帮助”），"
                        "“软件帮助 → 关于我们”打开“关于...”窗口："));
    {
        ui::AboutWindow about;
        body += windowPicture("image012.png", &about);
    }

    h2(QStringLiteral("八、命令行 zanvelo-cli"));
    para(QStringLiteral("软件还带有命令行程序 zanvelo-cli，和窗口用同一个号库、同样的计算。不加 "
                        "--game 时使用窗口上次的彩种；"
                        "--game 取 new、classic、pl3 或 pl5。常用的命令："));
    body += QStringLiteral("<pre>zanvelo-cli import --builtin     载入内置历史号码\n"
                           "zanvelo-cli update               更新到最新一期\n"
                           "zanvelo-cli calendar             下期和号库缺的期数\n"
                           "zanvelo-cli recommend            推荐号码\n"
                           "zanvelo-cli list --dates         号库（带开奖日期）\n"
                           "zanvelo-cli backtest             历史回测\n"
                           "zanvelo-cli ticket 1234567       对奖\n"
                           "zanvelo-cli --game pl3 slip --play group6 --pick 1+2345\n"
                           "zanvelo-cli bets add 1234567     记入我的投注\n"
                           "zanvelo-cli bets check           投注对奖\n"
                           "zanvelo-cli check                检查号库文件</pre>\n");
    para(QStringLiteral("zanvelo-cli --help 列出全部命令和选项；Linux 上还有 man zanvelo-cli。"));

    h2(QStringLiteral("九、关于中奖的机会"));
    para(QStringLiteral(
        "<b>请注意：</b>每一期开奖都是随机的，以往的号码不会影响以后的开奖。"
        "历史回测在全部真实历史上的结果是：推荐号码的命中次数始终停留在随机选号的期望附近，"
        "投入 2 元的一注平均拿回的固定奖金也和随机选号一样。本软件的任何推荐都不能提高中奖的机会，"
        "只供参考和娱乐，请理性购彩。"));
    para(QStringLiteral(
        "更多帮助请访问 www.korvane.example，或通过主窗口下方的联系方式与我们联系。"));

    const QString title = fromGbk(ProductName) + QStringLiteral("使用帮助");
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta "
                       "charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>\nbody { font-family: \"Noto Sans CJK SC\", sans-serif; margin: "
                       "16px 24px; color: #222; line-height: 1.6; }\n"
                       "h1 { color: #c02010; font-size: 26px; }\nh2 { color: #0060c0; font-size: "
                       "20px; }\nh3 { color: #0060c0; font-size: 16px; }\n"
                       "table { border-collapse: collapse; }\nth { background: #e8f0ff; }\n"
                       "pre { font-size: 12px; }\n"
                       "p.shot { text-align: center; }\n</style>\n"
                       "</head>\n<body>\n<h1>%1</h1>\n%2</body>\n</html>\n")
            .arg(title, body);

    const QByteArray boundary = "----=_NextPart_Zanvelo_Manual";
    // The pictures' locations, relative to the page's; never fetched (the
    // archive holds every part).
    const QByteArray base = "http://manual.zanvelo.invalid/";
    QByteArray mime =
        "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"" + boundary +
        "\"; type=\"text/html\"\r\n\r\nThis is a multi-part message in MIME format.\r\n\r\n";
    mime += "--" + boundary +
            "\r\nContent-Type: text/html; charset=\"utf-8\"\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\nContent-Location: " +
            base + "index.htm\r\n\r\n";
    mime += quotedPrintable(html.toUtf8()) + "\r\n";
    for (const Picture& p : pictures) {
        mime += "\r\n--" + boundary +
                "\r\nContent-Type: application/octet-stream\r\n"
                "Content-Transfer-Encoding: base64\r\nContent-Location: " +
                base + "index_files/" + p.name.toLatin1() + "\r\n\r\n" + base64Lines(p.png);
    }
    mime += "\r\n--" + boundary + "--\r\n";

    delete window;
    setRunDirectory({});
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(mime) != mime.size() || !out.commit())
        return 1;
    return 0;
}
