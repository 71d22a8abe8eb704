// The HTML view of the manual: Qt's own rich text, showing the program's MIME
// HTML document with the pictures it carries (no browser engine).
#pragma once

#include "core/help/mhtml.h"

#include <QTextBrowser>

namespace zv::ui {

class ManualView : public QTextBrowser {
    Q_OBJECT
public:
    explicit ManualView(QWidget* parent = nullptr);

    // Reads the MIME HTML file whole and shows its page; the file is not
    // needed afterwards. False when it cannot be read or is no such document.
    Q_INVOKABLE bool openDocument(const QString& path);
    QString title() const { return documentTitle(); }
    // The file opened last.
    QString openedPath() const { return m_path; }

protected:
    // The pictures of the page, from the document's own parts.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    help::MimeHtml m_document;
    QString m_path;
};

} // namespace zv::ui
