// Small widgets of the program's windows.
#pragma once

#include "core/game/game.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QWidget>

namespace zv::ui {

inline constexpr const char* EntryLimitProperty = "entryLimit";

// A label without a background that catches the mouse presses over the
// controls it covers. Its text, when it has one, is drawn with a drop shadow:
// first in black 2 pixels right and down, then in its own colour.
class TransparentLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TransparentLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setAlignment(Qt::Alignment alignment);
    void setWordWrap(bool wrap);

signals:
    void pressed(Qt::MouseButton button, QPoint globalPos);
    void released(Qt::MouseButton button, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordWrap = false;
};

// The input rule of the entry boxes: only digits and "-" (digits alone where
// `dashes` is false), at most as many characters as the box's property
// EntryLimitProperty says. Whatever comes in (typing, pasting, an input
// method, full-width digits) is held to it: other characters are dropped, and
// characters beyond the limit are cut from the end of what was just inserted.
class EntryValidator : public QValidator {
public:
    explicit EntryValidator(QLineEdit* box, bool dashes = true);
    State validate(QString& input, int& pos) const override;

private:
    QLineEdit* m_box;
    bool m_dashes;
};

// Moves a window while the left button drags one of the widgets it watches.
class WindowDragger : public QObject {
public:
    explicit WindowDragger(QWidget* window) : QObject(window), m_window(window) {}
    void watch(QWidget* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPoint m_offset;
    bool m_dragging = false;
};

// List rows a few pixels taller than the font.
class RowHeightDelegate : public QStyledItemDelegate {
public:
    RowHeightDelegate(int extra, QObject* parent) : QStyledItemDelegate(parent), m_extra(extra) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_extra;
};

// The text of a label, an edit box or a TransparentLabel. A control made
// fitted has its text drawn as large as the control allows, up to the pixel
// size it was built with, so that it is never cut off (a two-digit back
// number); unfitted, it has its own size back.
void setControlText(QWidget* control, const QString& text);
void setTextFitted(QWidget* control, bool fitted);
void setTextColour(QWidget* control, const QColor& colour);
// The longest text an entry box takes (EntryValidator reads it); a longer
// text is cut to it.
void setEntryLimit(QLineEdit* box, int length);
// A box whose whole entry stays in sight as it is typed: its font (the size
// it was built with at most) is the largest at which `longest` characters end
// before the control `over` that covers its right end (null: none does).
void keepTypedInSight(QLineEdit* box, const QWidget* over, int longest);

// The choice of a play (玩法) of the game, by its object name: each play the
// game has, its slip::Play as the item's data.
QComboBox* makePlayChoice(Game game, const QString& name, QWidget* parent);

} // namespace zv::ui
