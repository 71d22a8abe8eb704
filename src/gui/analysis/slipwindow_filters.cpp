// The 缩水 filters of the slip window: their rows, and the filters they set.
#include "gui/analysis/slipwindow.h"

#include "gui/widgets/widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace zv::ui {

namespace {

// The filters' rows: name, and the key of the window's object names.
const char* const RangeNames[5] = {"和值", "跨度", "奇数个数", "大数个数", "重号个数"};

// The digits typed in a box, as a mask (each digit once).
unsigned digitsIn(const QLineEdit* box) {
    unsigned digits = 0;
    for (const QChar c : box->text())
        if (c >= u'0' && c <= u'9')
            digits |= 1u << (c.unicode() - u'0');
    return digits;
}

} // namespace

void SlipWindow::makeFilters(QGridLayout* filters, int front) {
    const int highs[5] = {9 * front, 9, front, front, front};
    const int defaults[5][2] = {{0, 9 * front}, {0, 9}, {0, front}, {0, front}, {0, front}};
    for (int f = 0; f < 5; ++f) {
        const QString name = QString::fromUtf8(RangeNames[f]);
        FilterRow& row = m_ranges[size_t(f)];
        row.on = new QCheckBox(name, this);
        row.on->setObjectName(name);
        row.low = new QSpinBox(this);
        row.low->setObjectName(name + QStringLiteral("下限"));
        row.high = new QSpinBox(this);
        row.high->setObjectName(name + QStringLiteral("上限"));
        for (QSpinBox* box : {row.low, row.high}) {
            box->setRange(0, highs[f]);
            connect(box, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
        }
        row.low->setValue(defaults[f][0]);
        row.high->setValue(defaults[f][1]);
        connect(row.on, &QCheckBox::toggled, this, &SlipWindow::slipChanged);
        auto* controls = new QHBoxLayout;
        controls->addWidget(row.low);
        controls->addWidget(new QLabel(QStringLiteral("至"), this));
        controls->addWidget(row.high);
        controls->addStretch();
        filters->addWidget(row.on, f / 3, (f % 3) * 2);
        filters->addLayout(controls, f / 3, (f % 3) * 2 + 1);
    }
    m_maxSameOn = new QCheckBox(QStringLiteral("同号不超过"), this);
    m_maxSameOn->setObjectName(QStringLiteral("同号上限"));
    m_maxSame = new QSpinBox(this);
    m_maxSame->setObjectName(QStringLiteral("同号上限个数"));
    m_maxSame->setRange(1, front);
    m_maxSame->setValue(std::min(2, front));
    connect(m_maxSameOn, &QCheckBox::toggled, this, &SlipWindow::slipChanged);
    connect(m_maxSame, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
    filters->addWidget(m_maxSameOn, 1, 4);
    filters->addWidget(m_maxSame, 1, 5, Qt::AlignLeft);

    // 胆码, 杀码 and 和尾: digits typed; 胆码 with how many of them at least.
    const auto digitsBox = [&](const QString& name, const QString& tip) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        // Digits, full-width ones (a Chinese input method's) read as digits.
        setEntryLimit(box, 10);
        box->setValidator(new EntryValidator(box, false));
        box->setPlaceholderText(tip);
        box->setMaximumWidth(96);
        connect(box, &QLineEdit::textChanged, this, &SlipWindow::slipChanged);
        return box;
    };
    const auto checkBox = [&](const QString& name) {
        auto* on = new QCheckBox(name, this);
        on->setObjectName(name);
        connect(on, &QCheckBox::toggled, this, &SlipWindow::slipChanged);
        return on;
    };
    m_danOn = checkBox(QStringLiteral("胆码"));
    m_dan = digitsBox(QStringLiteral("胆码数字"), QStringLiteral("如 37"));
    m_danLeast = new QSpinBox(this);
    m_danLeast->setObjectName(QStringLiteral("胆码个数"));
    m_danLeast->setRange(1, front);
    m_danLeast->setPrefix(QStringLiteral("至少"));
    m_danLeast->setSuffix(QStringLiteral("个"));
    connect(m_danLeast, &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
    auto* dan = new QHBoxLayout;
    dan->addWidget(m_dan);
    dan->addWidget(m_danLeast);
    dan->addStretch();
    filters->addWidget(m_danOn, 2, 0);
    filters->addLayout(dan, 2, 1);
    m_killOn = checkBox(QStringLiteral("杀码"));
    m_kill = digitsBox(QStringLiteral("杀码数字"), QStringLiteral("如 04"));
    filters->addWidget(m_killOn, 2, 2);
    filters->addWidget(m_kill, 2, 3, Qt::AlignLeft);
    m_tailOn = checkBox(QStringLiteral("和尾"));
    m_tails = digitsBox(QStringLiteral("和尾数字"), QStringLiteral("如 1357"));
    filters->addWidget(m_tailOn, 2, 4);
    filters->addWidget(m_tails, 2, 5, Qt::AlignLeft);

    // 012路: how many digits of each, 连号: whether two differ by one.
    m_roadOn = checkBox(QStringLiteral("012路"));
    auto* road = new QHBoxLayout;
    const int even = front / 3;
    const int roadDefaults[3] = {front - 2 * even, even, even};
    for (int r = 0; r < 3; ++r) {
        m_road[size_t(r)] = new QSpinBox(this);
        m_road[size_t(r)]->setObjectName(QStringLiteral("%1路个数").arg(r));
        m_road[size_t(r)]->setRange(0, front);
        m_road[size_t(r)]->setValue(roadDefaults[r]);
        connect(m_road[size_t(r)], &QSpinBox::valueChanged, this, &SlipWindow::slipChanged);
        if (r > 0)
            road->addWidget(new QLabel(QStringLiteral(":"), this));
        road->addWidget(m_road[size_t(r)]);
    }
    road->addStretch();
    filters->addWidget(m_roadOn, 3, 0);
    filters->addLayout(road, 3, 1);
    m_consecOn = checkBox(QStringLiteral("连号"));
    m_consec = new QComboBox(this);
    m_consec->setObjectName(QStringLiteral("连号取值"));
    m_consec->addItem(QStringLiteral("有连号"), true);
    m_consec->addItem(QStringLiteral("无连号"), false);
    connect(m_consec, &QComboBox::currentIndexChanged, this, &SlipWindow::slipChanged);
    filters->addWidget(m_consecOn, 3, 2);
    filters->addWidget(m_consec, 3, 3, Qt::AlignLeft);

    // 形态: 排列3 alone.
    m_shapeOn = checkBox(QStringLiteral("形态"));
    auto* shapes = new QHBoxLayout;
    const char* const shapeNames[3] = {"组三", "组六", "豹子"};
    for (int i = 0; i < 3; ++i) {
        m_shapes[size_t(i)] = new QCheckBox(QString::fromUtf8(shapeNames[i]), this);
        m_shapes[size_t(i)]->setObjectName(QStringLiteral("形态") +
                                           QString::fromUtf8(shapeNames[i]));
        m_shapes[size_t(i)]->setChecked(i == 1);
        connect(m_shapes[size_t(i)], &QCheckBox::toggled, this, &SlipWindow::slipChanged);
        shapes->addWidget(m_shapes[size_t(i)]);
    }
    shapes->addStretch();
    filters->addWidget(m_shapeOn, 4, 0);
    filters->addLayout(shapes, 4, 1, 1, 3);
    if (front != 3) // not offered: the room goes to the tickets
        for (QCheckBox* box : {m_shapeOn, m_shapes[0], m_shapes[1], m_shapes[2]}) {
            box->setEnabled(false);
            box->hide();
        }
    if (m_newest.isEmpty()) {
        m_ranges[4].on->setEnabled(false);
        m_ranges[4].on->setToolTip(QStringLiteral("号库中还没有号码：重号与最新一期比较。"));
    }
    filters->setColumnStretch(5, 1);
}

slip::Filters SlipWindow::currentFilters(QString* problem) const {
    slip::Filters f;
    QStringList problems;
    std::optional<slip::Range> slip::Filters::*const ranges[5] = {
        &slip::Filters::sum, &slip::Filters::span, &slip::Filters::odd, &slip::Filters::big,
        &slip::Filters::repeat};
    for (size_t i = 0; i < m_ranges.size(); ++i)
        if (m_ranges[i].on->isChecked() && m_ranges[i].on->isEnabled())
            f.*ranges[i] = slip::Range{m_ranges[i].low->value(), m_ranges[i].high->value()};
    if (m_maxSameOn->isChecked())
        f.maxSame = m_maxSame->value();
    // A filter checked but not filled in is left off, and said so.
    if (m_danOn->isChecked()) {
        if (const unsigned digits = digitsIn(m_dan))
            f.dan = slip::Dan{digits, m_danLeast->value()};
        else
            problems << QStringLiteral("胆码未填");
    }
    if (m_killOn->isChecked()) {
        if (const unsigned digits = digitsIn(m_kill))
            f.kill = digits;
        else
            problems << QStringLiteral("杀码未填");
    }
    if (m_tailOn->isChecked()) {
        if (const unsigned digits = digitsIn(m_tails))
            f.sumTails = digits;
        else
            problems << QStringLiteral("和尾未填");
    }
    if (m_shapeOn->isChecked() && m_shapeOn->isEnabled()) {
        const unsigned bits[3] = {slip::Group3Shape, slip::Group6Shape, slip::TripleShape};
        for (size_t i = 0; i < 3; ++i)
            if (m_shapes[i]->isChecked())
                f.shapes |= bits[i];
        if (!f.shapes)
            problems << QStringLiteral("形态未选");
    }
    if (m_roadOn->isChecked()) {
        const slip::Road road{m_road[0]->value(), m_road[1]->value(), m_road[2]->value()};
        const int front = slip::frontPositions(m_game);
        if (road[0] + road[1] + road[2] == front)
            f.road = road;
        else
            problems << QStringLiteral("012路的三个个数之和应为%1").arg(front);
    }
    if (m_consecOn->isChecked())
        f.consec = m_consec->currentData().toBool();
    if (problem)
        *problem = problems.isEmpty()
                       ? QString()
                       : problems.join(QStringLiteral("，")) + QStringLiteral("：这些条件未用。");
    return f;
}

} // namespace zv::ui
