#!/usr/bin/env bash
# The libraries depend one way: cli -> core, gui -> core. Fails when
#   - a file under core includes a Qt GUI or Widgets header, or anything under
#     gui/ or cli/;
#   - a file under cli includes anything under gui/ or a Qt GUI or Widgets header;
#   - one of the three folders is missing or holds no source (a check that
#     looked at nothing would pass whatever the code does).
set -u
src=$1
status=0
checked=0

# The Qt modules above Qt Core: their headers by module and by class.
qt_gui='#include <(QtGui|QtWidgets|QtPrintSupport)/|#include <Q(Widget|Application|GuiApplication|Painter|Pixmap|Image|Icon|Font|FontMetrics|Color|Palette|Label|LineEdit|PushButton|MainWindow|Dialog|MessageBox|Menu|MenuBar|Action|Screen|Window|DesktopServices|KeyEvent|MouseEvent|PaintEvent|Clipboard|TextDocument|StyleFactory|Style|Layout|BoxLayout|GridLayout)>'

# check FOLDER PATTERN WHAT: every header and source under src/FOLDER, each
# line matching PATTERN reported as WHAT.
check() {
  local folder=$1 pattern=$2 what=$3 files
  if [ ! -d "$src/$folder" ]; then
    echo "layering: the folder $folder/ is missing"
    status=1
    return
  fi
  mapfile -t files < <(find "$src/$folder" -name '*.h' -o -name '*.cpp')
  if ((${#files[@]} == 0)); then
    echo "layering: $folder/ holds no source"
    status=1
    return
  fi
  checked=$((checked + ${#files[@]}))
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    echo "layering: ${hit#"$src"/} ($what)"
    status=1
  done < <(grep -H -n -E "$pattern" "${files[@]}")
}

check core "#include \"(gui|cli)/|$qt_gui" "core includes the windows or the commands"
check cli "#include \"gui/|$qt_gui" "zanvelo-cli includes the windows"
check gui '#include "cli/' "the windows include the commands"

echo "layering: $checked files checked"
[ $status -eq 0 ] && echo "layering: 1 passed, 0 failed" || echo "layering: 0 passed, 1 failed"
exit $status
