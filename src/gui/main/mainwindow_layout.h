// The layout of MainWindow: its controls as a table that reads like the
// layout, each row with the object name that the layout (and the tests) know
// it by, and the place where the window keeps it.
#pragma once

#include "gui/widgets/layout.h"

namespace zv::ui {

// Where MainWindow keeps a control of the table (ControlRow::slot); the cells
// carry their index (ControlRow::index): a tier cell tier * 7 + position - 1,
// a 精选推荐 or 三维推荐 cell and a row's label position - 1.
enum MainWindowSlot : int {
    NoSlot,
    PeriodBox,
    NumberBox,
    RecommendButton,
    AddButton,
    DeleteButton,
    FetchButton,
    PanelButton,
    PoolList,
    PoolSizeLabel,
    LastDrawLabel,
    RowLabel,
    EntryLabel,
    RecommendedBox,
    RandomBox,
    MakerLink,
    ContactLink,
    GridCover,
    NumbersCover,
    GridGroup,
    EntryGroup,
    TierCell,
    SelectedCell,
    DimensionCell,
    CalendarLine,
    UpdateNowButton,
    RecentDraws,
};

extern const char* const CreditLine;
const QList<ControlRow>& mainWindowControls();

} // namespace zv::ui
