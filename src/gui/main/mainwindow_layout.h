#pragma once

#include "gui/widgets/layout.h"

namespace zv::ui {

extern const char* const CreditLine;
const QList<ControlRow>& mainWindowControls();

} // namespace zv::ui
