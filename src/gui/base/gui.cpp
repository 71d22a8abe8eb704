#include "gui/base/gui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>
#include <QUrl>

#include <memory>

namespace zv {

namespace {

class RealInteraction final : public Interaction {
public:
    Answer messageBox(const QString& text, MessageFlags flags, const QString& caption) override;
    void openUrl(const Text& url) override {
        QDesktopServices::openUrl(QUrl::fromEncoded(url, QUrl::TolerantMode));
    }
    void offer(const QString& text, const QString& caption,
               std::function<void()> accepted) override;
    void notice(const QString& text, const QString& caption) override {
        // Beside the windows, not over them.
        auto* box = new QMessageBox(QMessageBox::Information, caption, text, QMessageBox::Ok);
        box->setObjectName(QStringLiteral("NoticeBox"));
        box->setTextFormat(Qt::PlainText);
        box->setWindowModality(Qt::NonModal);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->show();
    }
    QString openFileName(const QString& caption, const QString& suffix) override {
        return chooseFile(caption, fileDialogStart(), suffix, false);
    }
    QString saveFileName(const QString& caption, const QString& suggested) override {
        return chooseFile(caption, fileDialogStart(suggested), QFileInfo(suggested).suffix(), true);
    }

private:
    static QString chooseFile(const QString& caption, const QString& start, const QString& suffix,
                              bool save) {
        const std::unique_ptr<QFileDialog> dialog(
            makeFileDialog(QApplication::activeWindow(), caption, start, suffix, save));
        const QString chosen =
            dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        noteFileDialogChoice(chosen);
        return chosen;
    }
};

void RealInteraction::offer(const QString& text, const QString& caption,
                            std::function<void()> accepted) {
    // Beside the windows, not over them: a user who does not want it closes
    // it, or goes on without it.
    auto* box = new QMessageBox(QMessageBox::Information, caption, text,
                                QMessageBox::Yes | QMessageBox::No);
    box->setObjectName(QStringLiteral("OfferBox"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setDefaultButton(QMessageBox::Yes);
    QObject::connect(box, &QMessageBox::finished, box, [accepted](int result) {
        if (result == QMessageBox::Yes && accepted)
            accepted();
    });
    box->show();
}

// Qt's own file dialog words the kind of a folder, a file's size and the day
// it changed in the system's language, whatever the translation: these
// columns are worded here.
class ChineseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            return files->isDir(source) ? QVariant() : QVariant(sizeText(files->size(source)));
        case 2:
            if (files->isDir(source))
                return QStringLiteral("文件夹");
            break;
        case 3:
            return QLocale(QLocale::Chinese, QLocale::China)
                .toString(files->lastModified(source), QStringLiteral("yyyy/M/d H:mm"));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    static QString sizeText(qint64 bytes) {
        if (bytes < 1024)
            return QStringLiteral("%1 字节").arg(bytes);
        const char* const units[] = {"KB", "MB", "GB", "TB"};
        double size = double(bytes);
        int unit = -1;
        while (size >= 1024 && unit < 3) {
            size /= 1024;
            ++unit;
        }
        return QStringLiteral("%1 %2").arg(size, 0, 'f', 1).arg(QLatin1String(units[unit]));
    }
};

} // namespace

QFileDialog* makeFileDialog(QWidget* parent, const QString& caption, const QString& start,
                            const QString& suffix, bool save) {
    auto* dialog = new QFileDialog(parent, caption, start, fileDialogFilter(suffix));
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setProxyModel(new ChineseFileColumns(dialog));
    return dialog;
}

QString fileDialogFilter(const QString& suffix) {
    static const QHash<QString, QString> kinds{{QStringLiteral("txt"), QStringLiteral("方案文件")},
                                               {QStringLiteral("csv"), QStringLiteral("表格")}};
    const QString all = QStringLiteral("所有文件 (*)");
    const auto kind = kinds.constFind(suffix.toLower());
    return kind == kinds.cend() ? all
                                : QStringLiteral("%1 (*.%2);;").arg(*kind, suffix.toLower()) + all;
}

namespace {

QMessageBox::Icon iconOf(MessageFlags flags) {
    if (flags.testFlag(MessageFlag::IconInformation))
        return QMessageBox::Information;
    if (flags.testFlag(MessageFlag::IconStop) && flags.testFlag(MessageFlag::IconQuestion))
        return QMessageBox::Warning; // (both bits: the layout's 48)
    if (flags.testFlag(MessageFlag::IconStop))
        return QMessageBox::Critical;
    if (flags.testFlag(MessageFlag::IconQuestion))
        return QMessageBox::Question;
    return QMessageBox::NoIcon;
}

Answer RealInteraction::messageBox(const QString& text, MessageFlags flags,
                                   const QString& caption) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(iconOf(flags), caption, shown);
    box.setTextFormat(Qt::PlainText); // a version file from the network is shown as it is
    box.setWindowModality(Qt::ApplicationModal);
    struct Choice {
        QMessageBox::StandardButton button;
        Answer answer;
    };
    QList<Choice> choices;
    switch (buttonsOf(flags)) {
    case MessageFlag::OkCancel:
        choices = {{QMessageBox::Ok, AnswerOk}, {QMessageBox::Cancel, AnswerCancel}};
        break;
    case MessageFlag::YesNo:
        choices = {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}};
        break;
    default:
        choices = {{QMessageBox::Ok, AnswerOk}};
        break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    box.setDefaultButton((flags & MbDefaultSecond) && choices.size() > 1 ? choices[1].button
                                                                         : choices.front().button);
    const QMessageBox::StandardButton pressed = QMessageBox::StandardButton(box.exec());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.answer;
    return dismissAnswer(flags);
}

} // namespace

namespace {

QString& lastDialogFolder() {
    static QString folder; // (this run's: the next start begins in Documents again)
    return folder;
}

} // namespace

QString fileDialogStart(const QString& suggested) {
    QString folder = lastDialogFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return suggested.isEmpty() ? folder : QDir(folder).filePath(suggested);
}

void noteFileDialogChoice(const QString& chosen) {
    if (!chosen.isEmpty())
        lastDialogFolder() = QFileInfo(chosen).absolutePath();
}

void useWindowInteraction() {
    static RealInteraction real;
    setDefaultInteraction(&real);
}

void setSkinStyle(int style) {
    static const QString systemStyle =
        qApp && qApp->style() ? qApp->style()->name() : QStringLiteral("fusion");
    QString name;
    switch (style) {
    case 1:
    case 3:
        name = QStringLiteral("fusion");
        break;
    case 2:
        name = QStringLiteral("windows");
        break;
    default:
        name = systemStyle;
        break;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(name));
}

void installFontSubstitutions() {
    // The faces Windows has first, then those of Linux (Debian's CJK fonts).
    const QStringList sans{QStringLiteral("SimHei"), QStringLiteral("Microsoft YaHei"),
                           QStringLiteral("Noto Sans CJK SC")};
    const QStringList yahei{QStringLiteral("Microsoft YaHei"), QStringLiteral("SimHei"),
                            QStringLiteral("Noto Sans CJK SC")};
    const QStringList serif{QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                            QStringLiteral("Noto Serif CJK SC")};
    const QStringList kai{QStringLiteral("KaiTi"), QStringLiteral("STKaiti"),
                          QStringLiteral("AR PL UKai CN")};
    QFont::insertSubstitutions(QStringLiteral("黑体"), sans);
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), yahei);
    QFont::insertSubstitutions(QStringLiteral("宋体"), serif);
    QFont::insertSubstitutions(QStringLiteral("楷体"), kai);
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), kai);
}

} // namespace zv
