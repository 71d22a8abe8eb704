#include "gui/help/manualview.h"

#include "core/base/files.h"

#include <QImage>

namespace zv::ui {

ManualView::ManualView(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setReadOnly(true);
    // The middle of the five document font sizes.
    QFont font = this->font();
    font.setPixelSize(16);
    document()->setDefaultFont(font);
}

bool ManualView::openDocument(const QString& path) {
    m_path = path;
    const FileContent file = readFileContent(path);
    if (file.status != FileContent::Read)
        return false;
    help::MimeHtml manual = help::parseMimeHtml(file.bytes);
    if (!manual.valid())
        return false;
    m_document = std::move(manual);
    document()->setBaseUrl(m_document.location);
    setHtml(m_document.html);
    return true;
}

QVariant ManualView::loadResource(int type, const QUrl& name) {
    const QUrl resolved = m_document.location.resolved(name);
    const auto part = m_document.parts.constFind(resolved);
    if (part != m_document.parts.constEnd()) {
        if (type == QTextDocument::ImageResource) {
            QImage image;
            if (image.loadFromData(*part))
                return image;
        }
        return *part;
    }
    // Nothing from outside the document: no file, no network.
    return {};
}

} // namespace zv::ui
