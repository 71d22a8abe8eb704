#!/usr/bin/env bash
# The layer check itself: it fails on each kind of crossing and on a missing
# folder, and passes on a tree that keeps the rules.
set -u
check=$(dirname "$0")/check_layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failed=0
make_tree() {
  rm -rf "$tree/src"
  mkdir -p "$tree/src/core/base" "$tree/src/gui/main" "$tree/src/cli"
  echo '#include "core/base/text.h"' >"$tree/src/core/base/a.cpp"
  echo '#include "core/base/text.h"' >"$tree/src/gui/main/b.cpp"
  echo '#include "core/base/text.h"' >"$tree/src/cli/c.cpp"
}
expect() { # expect STATUS WHAT
  "$check" "$tree/src" >/dev/null
  local got=$?
  if [ "$got" -ne "$1" ]; then
    echo "check_layers: $2: exit $got, expected $1"
    failed=$((failed + 1))
  fi
}
make_tree
expect 0 "a tree that keeps the rules"
echo '#include "gui/main/b.h"' >>"$tree/src/core/base/a.cpp"
expect 1 "core including the windows"
make_tree
echo '#include <QWidget>' >>"$tree/src/core/base/a.cpp"
expect 1 "core including Qt Widgets"
make_tree
echo '#include <QtGui/QImage>' >>"$tree/src/core/base/a.cpp"
expect 1 "core including Qt GUI"
make_tree
echo '#include "cli/c.h"' >>"$tree/src/core/base/a.cpp"
expect 1 "core including the commands"
make_tree
echo '#include "gui/main/b.h"' >>"$tree/src/cli/c.cpp"
expect 1 "the commands including the windows"
make_tree
rm -rf "$tree/src/cli"
expect 1 "a missing folder"
make_tree
rm "$tree/src/gui/main/b.cpp"
expect 1 "an empty folder"
echo "check_layers_test: $((8 - failed)) passed, $failed failed"
exit $((failed > 0))
