// The manual: the document carried in the program, and HelpWindow showing it
// from a temporary file that is gone afterwards.
#include "core/base/files.h"
#include "core/base/globals.h"
#include "folder_files.h"
#include "gui/about/aboutwindow.h"
#include "gui/about/showcasewindow.h"
#include "gui/analysis/backtestwindow.h"
#include "gui/analysis/betswindow.h"
#include "gui/analysis/slipwindow.h"
#include "gui/analysis/ticketwindow.h"
#include "gui/analysis/trendwindow.h"
#include "gui/base/gui.h"
#include "gui/help/document.h"
#include "gui/help/helpwindow.h"
#include "gui/main/secondary.h"
#include "gui/widgets/widgets.h"
#include "main_window_fixture.h"
#include "scripted_interaction.h"
#include "top_level.h"

#include "core/help/mhtml.h"
#include "gui/help/manualview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

using namespace zv;

namespace {

struct MimePart {
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
};

// Splits a multipart/related document into its parts.
QList<MimePart> mimeParts(const QByteArray& doc, QByteArray* topType) {
    const qsizetype headerEnd = doc.indexOf("\r\n\r\n");
    const QByteArray header = doc.left(headerEnd);
    *topType = header;
    const QRegularExpression b("boundary=\"([^\"]+)\"");
    const QByteArray boundary = "--" + b.match(QString::fromLatin1(header)).captured(1).toLatin1();
    QList<MimePart> parts;
    const QList<QByteArray> chunks = doc.mid(headerEnd).split('\n');
    QByteArray all = doc.mid(headerEnd);
    qsizetype at = all.indexOf(boundary + "\r\n");
    while (at >= 0) {
        const qsizetype start = at + boundary.size() + 2;
        const qsizetype next = all.indexOf("\r\n" + boundary, start);
        if (next < 0)
            break;
        const QByteArray chunk = all.mid(start, next - start);
        const qsizetype split = chunk.indexOf("\r\n\r\n");
        MimePart part;
        for (const QByteArray& line : chunk.left(split).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            part.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        part.body = chunk.mid(split + 4);
        parts.append(part);
        at = all.indexOf(boundary + "\r\n", next + 2);
        if (all.mid(next + 2, boundary.size() + 2) == boundary + "--")
            break;
    }
    return parts;
}

QByteArray decodeQuotedPrintable(const QByteArray& in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && in.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (in[i] == '=') {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (in[i] != '\r') {
            out += in[i];
        }
    }
    return out;
}

QStringList tempFiles(const QString& dir) {
    return QDir(dir).entryList({"*.tmp.mht"}, QDir::Files | QDir::System);
}

} // namespace

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void documentIsSelfContained();
    void windowShowsTheManualAndLeavesNoFile();
    void mimeHtmlReading();
    void twoOpeningsTwoNames();
    void unwritableTempFolder();
    void plantedLinkIsPassedOver();
    void layoutRuleOnMaximiseAndRestore();
    void clicksReachOnlyTheRightStrip();
    void wheelOverTheTextScrolls();
    void secondRequestBringsTheOpenWindowForward();
    void closingTheMainWindowEndsWithHelpOpen();
    void manualNamesEveryMenuItemAndWindow();
    void noTierClaimsAChance();
    void manualFitsItsWindow();
    void manualQuotesWhatTheWindowsShow();

private:
    std::unique_ptr<QTemporaryDir> m_temp;
};

namespace {

// The manual's text as the help window shows it.
QString manualText() {
    const help::MimeHtml m = help::parseMimeHtml(help::helpDocument());
    QTextDocument document;
    document.setHtml(m.html);
    return document.toPlainText();
}

} // namespace

void HelpTest::init() {
    setProductGlobals();
    m_temp = std::make_unique<QTemporaryDir>();
    setTempDirectory(m_temp->path());
}

void HelpTest::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "HelpWindow")
            delete w;
    setTempDirectory({});
    m_temp.reset();
}

void HelpTest::documentIsSelfContained() {
    const Bytes doc = help::helpDocument();
    QVERIFY(doc.size() > 100'000);
    QByteArray top;
    const QList<MimePart> parts = mimeParts(doc, &top);
    QVERIFY(top.contains("MIME-Version: 1.0"));
    QVERIFY(top.contains("multipart/related"));
    QVERIFY(top.contains("type=\"text/html\""));
    QVERIFY(parts.size() >= 6);
    const MimePart& page = parts[0];
    QVERIFY(page.headers["content-type"].startsWith("text/html"));
    QCOMPARE(page.headers["content-transfer-encoding"], QByteArray("quoted-printable"));
    const QString html = QString::fromUtf8(decodeQuotedPrintable(page.body));
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(html.contains(QStringLiteral("<title>Zanvelo使用帮助</title>")));
    for (const char* section :
         {"一、第一次打开", "二、号库的更新与下期", "三、推荐号码与表格", "四、四种彩票",
          "五、统计分析", "六、我的投注", "七、备份、恢复与帮助", "八、命令行 zanvelo-cli",
          "九、关于中奖的机会"})
        QVERIFY2(html.contains(QString::fromUtf8(section)), section);
    QVERIFY(html.contains(QStringLiteral("本软件的任何推荐都不能提高中奖的机会")));
    // Every picture the page refers to is a base64 PNG part at that location.
    const QString base =
        QString::fromLatin1(page.headers["content-location"]).section('/', 0, -2) + "/";
    const auto refs = QRegularExpression("<img src=\"([^\"]+)\"").globalMatch(html);
    QStringList referenced;
    for (auto it = refs; it.hasNext();)
        referenced << base + it.next().captured(1);
    QCOMPARE(referenced.size(), parts.size() - 1);
    for (int i = 1; i < parts.size(); ++i) {
        QCOMPARE(parts[i].headers["content-transfer-encoding"], QByteArray("base64"));
        QCOMPARE(parts[i].headers["content-type"], QByteArray("application/octet-stream"));
        QVERIFY(referenced.contains(QString::fromLatin1(parts[i].headers["content-location"])));
        QVERIFY(QByteArray::fromBase64(parts[i].body).startsWith("\x89PNG\r\n\x1a\n"));
    }
}

void HelpTest::windowShowsTheManualAndLeavesNoFile() {
    ui::openHelpWindow();
    auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Zanvelo 使用帮助"));
    // The view read the file whole; the file is gone already.
    QVERIFY(tempFiles(m_temp->path()).isEmpty());
    ui::ManualView* view = window->view();
    QCOMPARE(view->objectName(), QStringLiteral("超文本浏览框1"));
    QCOMPARE(view->title(), QStringLiteral("Zanvelo使用帮助"));
    const QString text = view->toPlainText();
    for (const char* section :
         {"一、第一次打开", "二、号库的更新与下期", "三、推荐号码与表格", "四、四种彩票",
          "五、统计分析", "六、我的投注", "七、备份、恢复与帮助", "八、命令行 zanvelo-cli",
          "九、关于中奖的机会"})
        QVERIFY2(text.contains(QString::fromUtf8(section)), section);
    // Every picture of the page comes out of the document's own parts.
    int pictures = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
                image.isValid()) {
                const QVariant resource =
                    view->document()->resource(QTextDocument::ImageResource, QUrl(image.name()));
                QVERIFY2(resource.canConvert<QImage>() && !resource.value<QImage>().isNull(),
                         qPrintable(image.name()));
                ++pictures;
            }
    QVERIFY2(pictures >= 7, qPrintable(QString::number(pictures)));
    // And the view shows them: its picture holds many colours, not a blank page.
    const QImage shown = view->viewport()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            colours.insert(shown.pixel(x, y));
    QVERIFY2(colours.size() > 50, qPrintable(QString::number(colours.size())));
}

void HelpTest::mimeHtmlReading() {
    // Quoted-printable: soft line breaks, escaped bytes, a lone "=" kept.
    QCOMPARE(help::decodeQuotedPrintable("a=3Db=\r\nc=E4=BD=BF=\nd=zz"),
             QByteArray("a=bc\xE4\xBD\xBF"
                        "d=zz"));
    const QByteArray doc = "MIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
                           " boundary=\"B\"; type=\"text/html\"\r\n\r\npreamble\r\n--B\r\n"
                           "Content-Type: text/html; charset=\"utf-8\"\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n"
                           "Content-Location: http://x.invalid/a/index.htm\r\n\r\n"
                           "<p>=E5=B8=AE</p><img src=3D\"f/p.png\">\r\n--B\r\n"
                           "Content-Type: application/octet-stream\r\n"
                           "Content-Transfer-Encoding: base64\r\n"
                           "Content-Location: http://x.invalid/a/f/p.png\r\n\r\n"
                           "aGVs\r\nbG8=\r\n--B--\r\n";
    const help::MimeHtml m = help::parseMimeHtml(doc);
    QCOMPARE(m.html, QStringLiteral("<p>帮</p><img src=\"f/p.png\">"));
    QCOMPARE(m.location, QUrl("http://x.invalid/a/index.htm"));
    QCOMPARE(m.parts.value(m.location.resolved(QUrl("f/p.png"))), QByteArray("hello"));
    QVERIFY(!help::parseMimeHtml("<html>not a MIME document</html>").valid());
}

void HelpTest::twoOpeningsTwoNames() {
    // Each opening writes a file of a new name (seen by the view when it opens it).
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        ui::openHelpWindow();
        auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
        names += QFileInfo(window->view()->openedPath()).fileName();
        QVERIFY(tempFiles(m_temp->path()).isEmpty());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCOMPARE(names.size(), 2);
    QVERIFY(names[0] != names[1]);
    QVERIFY(QRegularExpression("^[0-9a-f]+\\.tmp\\.mht$").match(names[0]).hasMatch());
}

void HelpTest::unwritableTempFolder() {
    setTempDirectory(m_temp->path() + "/missing");
    ScriptedInteraction script;
    ui::openHelpWindow();
    QCOMPARE(script.messages.size(), 1);
    QCOMPARE(script.messages[0].text, QStringLiteral("帮助文档打开失败：请重试！"));
    QCOMPARE(script.messages[0].caption, QStringLiteral("错误"));
    QCOMPARE(script.messages[0].flags, 16);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(findWindow("HelpWindow"), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != "HelpWindow" || !w->isVisible());
}

void HelpTest::plantedLinkIsPassedOver() {
    // Links planted at the names the next numbers would give point at a victim file.
    const QString victim = m_temp->filePath("victim.txt");
    QCOMPARE(writeFile(victim, "precious"), 1);
    const QString probe = tempFileName(m_temp->path());
    const uint base = QFileInfo(probe).completeBaseName().toUInt(nullptr, 16);
    for (uint n = base; n < base + 50; ++n)
        QFile::link(victim, m_temp->filePath(QString::number(n, 16) + ".tmp.mht"));
    const QString path = writeNewTempFile(m_temp->path(), ".mht", "manual");
    QVERIFY(!path.isEmpty());
    QVERIFY(!QFileInfo(path).isSymLink());
    QCOMPARE(readFile(path), Bytes("manual"));
    QCOMPARE(readFile(victim), Bytes("precious"));
}

void HelpTest::layoutRuleOnMaximiseAndRestore() {
    ui::openHelpWindow();
    auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
    QWidget* cover = window->findChild<QWidget*>("透明标签1");
    auto check = [&] {
        const QSize outer = window->outerSize();
        QCOMPARE(window->view()->geometry(), QRect(0, 0, outer.width() - 4, outer.height() - 36));
        QCOMPARE(cover->geometry(),
                 QRect(0, 0, window->view()->width() - 18, window->view()->height()));
    };
    QCOMPARE(window->outerSize(), QSize(732, 467));
    check();
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    QTRY_VERIFY(window->outerSize().width() > 732);
    check();
    window->showNormal();
    QTRY_COMPARE(window->outerSize(), QSize(732, 467));
    check();
    // The border is fixed: a resize by other means snaps back.
    window->resize(500, 300);
    QCOMPARE(window->outerSize(), QSize(732, 467));
}

void HelpTest::clicksReachOnlyTheRightStrip() {
    ui::openHelpWindow();
    auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
    QWidget* view = window->view();
    // The view is as wide as the outer width less 4, the window's inside as
    // the outer width less 6: the strip shows up to the window's right edge.
    const QRect strip(QPoint(view->width() - 18, 0),
                      QPoint(window->width() - 1, view->height() - 1));
    for (const QPoint p : {QPoint(10, 10), QPoint(view->width() / 2, view->height() / 2),
                           QPoint(view->width() - 19, view->height() - 1)})
        QCOMPARE(window->childAt(p)->objectName(), QString("透明标签1"));
    for (const QPoint p : {strip.topLeft(), strip.center(), strip.bottomRight()}) {
        QWidget* hit = window->childAt(p);
        QVERIFY(hit == view || view->isAncestorOf(hit));
    }
}

void HelpTest::wheelOverTheTextScrolls() {
    ui::openHelpWindow();
    auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
    QVERIFY(window->documentShown());
    QScrollBar* bar = window->view()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), 0);
    // Over the middle of the text, where the cover lies in front of it.
    QWidget* cover = window->findChild<QWidget*>(QStringLiteral("透明标签1"));
    const QPoint at = cover->rect().center();
    QCOMPARE(window->childAt(cover->mapTo(window, at)), cover);
    QWheelEvent down(at, cover->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(cover, &down);
    QVERIFY(bar->value() > 0);
}

void HelpTest::secondRequestBringsTheOpenWindowForward() {
    ui::openHelpWindow();
    QWidget* first = findWindow("HelpWindow");
    first->showMinimized();
    ui::openHelpWindow();
    QCOMPARE(findWindow("HelpWindow"), first);
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += w->objectName() == "HelpWindow";
    QCOMPARE(helpWindows, 1);
    QVERIFY(!first->isMinimized());
    // Closed but not yet deleted (a handler still pumping events): a new one opens.
    first->close();
    ui::openHelpWindow();
    QVERIFY(findWindow("HelpWindow") != first);
    QVERIFY(findWindow("HelpWindow")->isVisible());
}

void HelpTest::closingTheMainWindowEndsWithHelpOpen() {
    MainWindowFixture main;
    ui::openHelpWindow();
    QVERIFY(findWindow("HelpWindow")->isVisible());
    QTest::keyClick(main.window.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main.endCodes, QList<int>{0});       // the process ends with code 0
    QVERIFY(tempFiles(m_temp->path()).isEmpty()); // and leaves no help file behind
}

QTEST_MAIN(HelpTest)
void HelpTest::noTierClaimsAChance() {
    // The tiers are cold digits, no forecast: neither the manual nor any
    // text of the main window says that one raises the chance of a draw.
    const QString text = manualText();
    MainWindowFixture fixture;
    QStringList shown{text};
    for (QLabel* label : fixture.window->findChildren<QLabel*>())
        shown << label->text();
    const QRegularExpression claim(QStringLiteral("概率越大|越容易开出|出的概率|提高.{0,6}机会"));
    for (const QString& words : shown) {
        const QRegularExpressionMatch found = claim.match(words);
        QVERIFY2(!found.hasMatch() ||
                     words.mid(std::max<qsizetype>(0, found.capturedStart() - 12), 12)
                         .contains(QStringLiteral("不")),
                 qPrintable(words.mid(std::max<qsizetype>(0, found.capturedStart() - 20), 60)));
    }
    QCOMPARE(fixture.get<QLabel>("标签15")->text(),
             QStringLiteral("*注：①至⑥是各位的冷号，越靠左越冷；每期开奖都是随机的。"));
}

void HelpTest::manualNamesEveryMenuItemAndWindow() {
    // Every item of the menu bar and of the right-click menu, and the title
    // of every window the program opens, is found in the manual.
    const QString text = manualText();
    MainWindowFixture fixture;
    ScriptedInteraction quiet;
    QStringList missing;
    auto need = [&](const QString& name) {
        if (!text.contains(name))
            missing << name;
    };
    QList<QMenu*> menus{fixture.window->findChild<QMenu*>(QStringLiteral("ShortcutMenu"))};
    for (QAction* top : fixture.window->menuBar()->actions()) {
        need(top->text());
        menus << top->menu();
    }
    QVERIFY(menus.size() == 7);
    for (QMenu* menu : menus)
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                need(item->text());
    // The windows the menus open, their titles without the game's mark.
    const QStringList before = [] {
        QStringList names;
        for (QWidget* w : QApplication::topLevelWidgets())
            names << w->windowTitle();
        return names;
    }();
    for (const char* item : {"号码走势图", "历史回测", "对奖", "选号方案"})
        fixture.menuItem("统计分析", item)->trigger();
    fixture.menuItem("投注", "我的投注")->trigger();
    fixture.menuItem("软件帮助", "使用说明")->trigger();
    // 关于我们 is a modal dialog: its title is read off one made here.
    QStringList titles{fixture.window->windowTitle(), ui::AboutWindow().windowTitle(),
                       ui::ShowcaseWindow().windowTitle()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->windowTitle().isEmpty())
            titles << w->windowTitle();
    QVERIFY2(titles.size() >= 9 && titles.contains(QStringLiteral("Zanvelo 我的投注")),
             qPrintable(titles.join(", ")));
    for (QString title : titles)
        need(title.remove(QRegularExpression(QStringLiteral(" \\(.*\\)$"))));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != fixture.window && w->isWindow() && w->isVisible() &&
            !before.contains(w->windowTitle()))
            w->close();
}

void HelpTest::manualFitsItsWindow() {
    // No sideways scroll: every picture and line fits the view's width.
    ui::openHelpWindow();
    auto* window = qobject_cast<ui::HelpWindow*>(findWindow("HelpWindow"));
    QVERIFY(window && window->isVisible());
    QTRY_VERIFY(window->view()->document()->size().height() > 2000);
    QCOMPARE(window->view()->horizontalScrollBar()->maximum(), 0);
    QVERIFY(window->view()->verticalScrollBar()->maximum() > 0);
}

namespace {

// Every text a player reads in a window and its children: labels, buttons,
// choices, boxes' hints, table headers, group titles and the title.
QStringList shownTexts(QWidget* window) {
    QStringList texts{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text().remove(u'&');
        else if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            texts << edit->placeholderText() << (edit->isReadOnly() ? edit->text() : QString());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
        else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        else if (const QVariant text = w->property("text"); text.isValid())
            texts << text.toString(); // the transparent labels
    }
    return texts;
}

} // namespace

void HelpTest::manualQuotesWhatTheWindowsShow() {
    // Every label the manual quotes (“…”) is a text a window shows as it is:
    // a menu path “A → B” item by item, a label or button as its whole text
    // or as the word its line starts with (“下期”).
    const QString text = manualText();
    MainWindowFixture fixture;
    ScriptedInteraction quiet;
    QStringList shown;
    QStringList menuItems;
    QList<QMenu*> menus{fixture.window->findChild<QMenu*>(QStringLiteral("ShortcutMenu"))};
    for (QAction* top : fixture.window->menuBar()->actions()) {
        menuItems << top->text();
        menus << top->menu();
    }
    for (QMenu* menu : menus)
        for (QAction* item : menu->actions())
            menuItems << item->text();
    shown << menuItems;
    // The main window narrow and widened, in the game with a 后区 and in 排列3.
    for (const Game game : {Game::New, Game::Pl3}) {
        QVERIFY(fixture.window->chooseGame(game));
        shown << shownTexts(fixture.window);
        QTest::mouseClick(fixture.get("按钮5"), Qt::LeftButton);
        shown << shownTexts(fixture.window);
        QTest::mouseClick(fixture.get("按钮5"), Qt::LeftButton);
        const std::vector<std::unique_ptr<QWidget>> windows = [game] {
            std::vector<std::unique_ptr<QWidget>> made;
            made.emplace_back(new ui::TrendWindow(game));
            made.emplace_back(new ui::BacktestWindow(game));
            made.emplace_back(new ui::TicketWindow(game));
            made.emplace_back(new ui::SlipWindow(game));
            made.emplace_back(new ui::BetsWindow(game));
            return made;
        }();
        for (const auto& w : windows)
            shown << shownTexts(w.get());
    }
    ui::AboutWindow about;
    ui::ShowcaseWindow showcase;
    shown << shownTexts(&about) << shownTexts(&showcase);
    ui::openHelpWindow();
    shown << findWindow("HelpWindow")->windowTitle();
    // Not labels: the mark before an estimated day, the 是 of a box (Qt's
    // own word) and the line of the slip's figures.
    const QStringList words{QStringLiteral("约"), QStringLiteral("是"),
                            QStringLiteral("复式 F 注，缩水后 M 注，投入 C 元"),
                            QStringLiteral("命中次数/回测次数")};
    QStringList missing;
    const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString q = it.next().captured(1);
        if (words.contains(q))
            continue;
        if (q.contains(QStringLiteral(" → "))) {
            for (const QString& part : q.split(QStringLiteral(" → ")))
                if (!menuItems.contains(part.trimmed()))
                    missing << q;
            continue;
        }
        const bool found = std::any_of(shown.cbegin(), shown.cend(), [&](const QString& t) {
            return t == q || t.startsWith(q + u' ');
        });
        if (!found)
            missing << q;
    }
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
}

#include "test_help.moc"
