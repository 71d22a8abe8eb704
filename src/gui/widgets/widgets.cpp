#include "gui/widgets/widgets.h"

#include "core/base/text.h"
#include "core/slip/plays.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace zv::ui {

TransparentLabel::TransparentLabel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TransparentLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void TransparentLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

void TransparentLabel::setWordWrap(bool wrap) {
    m_wordWrap = wrap;
    update();
}

void TransparentLabel::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    const int flags = int(m_alignment) | (m_wordWrap ? Qt::TextWordWrap : 0);
    QString shown = m_text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    painter.setPen(Qt::black);
    painter.drawText(rect().translated(2, 2), flags, shown);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), flags, shown);
}

void TransparentLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
    emit pressed(event->button(), event->globalPosition().toPoint());
}

void TransparentLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit released(event->button(), event->globalPosition().toPoint());
}

void TransparentLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click is a second press, as the system reports it.
    mousePressEvent(event);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_dragging = true;
        m_offset = mouse->globalPosition().toPoint() - m_window->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_offset);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_dragging = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

EntryValidator::EntryValidator(QLineEdit* box, bool dashes)
    : QValidator(box), m_box(box), m_dashes(dashes) {}

QValidator::State EntryValidator::validate(QString& input, int& pos) const {
    // Full-width digits (a Chinese input method's) are digits: one character
    // for one, so the cursor keeps its place.
    input = halfWidth(input);
    QString kept;
    kept.reserve(input.size());
    int keptPos = pos;
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (m_dashes && c == QLatin1Char('-')))
            kept += c;
        else if (i < pos)
            --keptPos;
    }
    const int maxLength = m_box->property(EntryLimitProperty).toInt();
    const int excess = int(kept.size()) - maxLength;
    if (excess > 0) {
        // The characters just inserted stand before the cursor.
        const int from = std::max(0, keptPos - excess);
        kept.remove(from, keptPos - from);
        keptPos = from;
        if (kept.size() > maxLength)
            kept.truncate(maxLength);
    }
    input = kept;
    pos = std::min(keptPos, int(kept.size()));
    return Acceptable;
}

QSize RowHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(option.fontMetrics.height() + m_extra);
    return size;
}

namespace {

// A fitted control's state: whether it is fitted, and the pixel size it was
// built with.
const char* const FittedProperty = "textFitted";
const char* const BuiltPixelSizeProperty = "builtPixelSize";

// The width a control's text has: a box's contents, a label's.
int textRoom(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
               4;
    }
    return w->contentsRect().width();
}

// The font size of a control as fitted or not: the size it was built with,
// shrunk (down to 7 pixels) while a fitted control's text would be cut off.
void fitFont(QWidget* w) {
    const int built = w->property(BuiltPixelSizeProperty).toInt();
    QFont font = w->font();
    int size = built;
    int stretch = 100;
    if (w->property(FittedProperty).toBool()) {
        // Narrower letters first, then smaller ones: the values of a back
        // number (0 to 14) keep as much of their height as they can.
        const QString text = w->property("text").toString();
        const int room = textRoom(w);
        const int stretches[] = {100, QFont::SemiCondensed, QFont::Condensed};
        auto fits = [&](int tried) {
            font.setStretch(tried);
            return QFontMetrics(font).horizontalAdvance(text) <= room;
        };
        for (; size > 7; --size) {
            font.setPixelSize(size);
            if (const int* found = std::find_if(std::begin(stretches), std::end(stretches), fits);
                found != std::end(stretches)) {
                stretch = *found;
                break;
            }
        }
    }
    if (w->font().pixelSize() != size || w->font().stretch() != stretch) {
        font.setPixelSize(size);
        font.setStretch(stretch);
        w->setFont(font);
    }
}

} // namespace

void setControlText(QWidget* control, const QString& text) {
    control->setProperty("text", text);
    if (control->property(FittedProperty).toBool())
        fitFont(control);
}

void setTextFitted(QWidget* control, bool fitted) {
    if (!control->property(BuiltPixelSizeProperty).isValid())
        control->setProperty(BuiltPixelSizeProperty, control->font().pixelSize());
    control->setProperty(FittedProperty, fitted);
    fitFont(control);
}

void setTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

QComboBox* makePlayChoice(Game game, const QString& name, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    for (const slip::PlayRow& row : slip::allPlays())
        if (slip::gameHasPlay(game, row.play))
            choice->addItem(QString::fromUtf8(row.name), int(row.play));
    return choice;
}

void setEntryLimit(QLineEdit* box, int length) {
    box->setProperty(EntryLimitProperty, length);
    if (box->text().size() > length)
        box->setText(box->text().left(length));
}

void keepTypedInSight(QLineEdit* box, const QWidget* over, int longest) {
    if (!box->property(BuiltPixelSizeProperty).isValid())
        box->setProperty(BuiltPixelSizeProperty, box->font().pixelSize());
    // The room from where the text starts to where `over` begins (the box
    // itself is wide enough never to scroll).
    QStyleOptionFrame option;
    option.initFrom(box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const int textStart = box->x() + contents.left() + 2;
    const QRect covered = over ? over->geometry().intersected(box->geometry()) : QRect();
    const int room =
        (covered.isEmpty() ? box->geometry().right() - 2 : covered.left() - 2) - textStart;
    QFont font = box->font();
    const QString widest(longest, QLatin1Char('8'));
    int size = box->property(BuiltPixelSizeProperty).toInt();
    for (font.setPixelSize(size);
         size > 9 && QFontMetrics(font).horizontalAdvance(widest) + 1 > room;)
        font.setPixelSize(--size);
    box->setFont(font);
}

} // namespace zv::ui
