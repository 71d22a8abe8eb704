#!/usr/bin/env bash
# Installs the build into a folder of its own (DESTDIR) and checks the tree:
# every file in place, the desktop entry and the AppStream metadata valid;
# then runs the installed zanvelo-cli as root and as an ordinary user (its
# pool must go to that user's data folder, nothing beside the program, even
# for root, who may write there) and a copy of it in a folder of its own
# (portable: its pool beside it).
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "install_tree: $*"; failed=1; }

dest=$work/root
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
bin=$dest/usr/bin
for f in "$bin/zanvelo" "$bin/zanvelo-cli" \
         "$dest/usr/share/applications/example.korvane.zanvelo.desktop" \
         "$dest/usr/share/metainfo/example.korvane.zanvelo.metainfo.xml" \
         "$dest/usr/share/icons/hicolor/48x48/apps/zanvelo.png" \
         "$dest/usr/share/icons/hicolor/128x128/apps/zanvelo.png" \
         "$dest/usr/share/icons/hicolor/256x256/apps/zanvelo.png" \
         "$dest/usr/share/man/man1/zanvelo-cli.1" \
         "$dest/usr/share/zanvelo/installed"; do
  [ -e "$f" ] || fail "missing ${f#$dest}"
done
# The man page is made from the Chinese --help, in UTF-8 (help2man in a C
# locale once wrote it as Latin-1 mojibake).
grep -q "号库" "$dest/usr/share/man/man1/zanvelo-cli.1" || fail "the man page lacks the Chinese help"
! grep -q "å" "$dest/usr/share/man/man1/zanvelo-cli.1" || fail "the man page is mojibake"
desktop-file-validate "$dest/usr/share/applications/example.korvane.zanvelo.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --pedantic --no-net "$dest/usr/share/metainfo/example.korvane.zanvelo.metainfo.xml" >"$work/as.log" 2>&1 \
  || { cat "$work/as.log"; fail "the metainfo does not validate"; }

# A copy in a folder of the user's own keeps its pool beside itself.
mkdir "$work/portable"
cp "$bin/zanvelo-cli" "$work/portable/"
"$work/portable/zanvelo-cli" --game classic add 15066 1234567 >/dev/null || fail "the portable copy could not add a draw"
[ -e "$work/portable/0.dll" ] || fail "the portable copy's pool is not beside it"

# The installed copy keeps its pool in the user's data folder because it was
# installed, not because its folder cannot be written: run by whoever runs
# this test (root in CI, who may write into the program's folder) ...
mkdir -p "$work/own-home"
HOME=$work/own-home XDG_DATA_HOME=$work/own-home/data "$bin/zanvelo-cli" --game classic add 15066 1234567 >/dev/null \
  || fail "the installed copy could not add a draw"
[ "$(ls "$work/own-home/data/zanvelo" | grep -c '\.dll$')" = 8 ] || fail "the installed copy's pool is not in the data folder"
[ -z "$(ls "$bin" | grep -v '^zanvelo')" ] || fail "the installed copy wrote beside itself: $(ls "$bin")"

# ... and by an ordinary user. Only root can become another user: elsewhere
# this part is left out.
if [ "$(id -u)" -eq 0 ]; then
  chmod 755 "$work"
  mkdir -m 777 "$work/home"
  as_nobody() {
    HOME=$work/home XDG_DATA_HOME=$work/home/data \
      setpriv --reuid=65534 --regid=65534 --clear-groups "$bin/zanvelo-cli" "$@"
  }
  as_nobody --game classic add 15066 1234567 >/dev/null || fail "the installed copy could not add a draw as nobody"
  [ "$(as_nobody --game classic list)" = "第15066期  1234567" ] || fail "the installed copy does not list the draw"
  [ "$(ls "$work/home/data/zanvelo" | grep -c '\.dll$')" = 8 ] || fail "the pool is not in the user's data folder"
  [ -z "$(ls "$bin" | grep -v '^zanvelo')" ] || fail "something was written beside the installed program: $(ls "$bin")"
  as_nobody check | head -n 1 | grep -qx "号库文件夹：$work/home/data/zanvelo（已安装的程序）" || fail "check does not name the data folder"
else
  echo "install_tree: not root, the run as another user is left out"
fi

if [ $failed -eq 0 ]; then echo "install_tree: 1 passed, 0 failed"; else echo "install_tree: 0 passed, 1 failed"; fi
exit $failed
