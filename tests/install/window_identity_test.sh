#!/usr/bin/env bash
# What the window system receives from the installed program, under a private Xvfb server with
# a window manager (openbox): the captions of the error box and the mode dialog exactly as given
# (no application name appended), the main window's title and window class, and each window's
# outer frame centred on the screen. Usage: window_identity_test.sh PREFIX WORK_DIR
# Exit code 77 (skipped) when the X tools are not installed.
set -euo pipefail
prefix=$1
work=$2
for tool in Xvfb openbox xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
program=
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    kill "${wm:-}" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "FAIL: openbox did not start"; exit 1; }

fail() { echo "FAIL: $*"; exit 1; }

# Waits for a mapped window of the program whose _NET_WM_NAME is exactly $1; prints its id.
window_named() {
    local id name
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --pid "$program" 2>/dev/null); do
            name=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')
            if [ "$name" = "$1" ]; then echo "$id"; return 0; fi
        done
        sleep 0.2
    done
    echo "windows of the program:" >&2
    for id in $(xdotool search --pid "$program" 2>/dev/null); do xprop -id "$id" _NET_WM_NAME WM_CLASS >&2 || true; done
    return 1
}

# Checks that the window's outer frame (client area plus _NET_FRAME_EXTENTS) is centred on the
# 1280x1024 screen, within a pixel; retries while the window manager is still placing it.
expect_centred() {
    local id=$1 what=$2 x y w h l r t b fx fy fw fh dx dy
    for _ in $(seq 100); do
        eval "$(xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left X: *\(-\?[0-9]*\)/x=\1/p; s/^ *Absolute upper-left Y: *\(-\?[0-9]*\)/y=\1/p; s/^ *Width: *\([0-9]*\)/w=\1/p; s/^ *Height: *\([0-9]*\)/h=\1/p')"
        read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p')
        if [ -n "${t:-}" ]; then
            fx=$((x - l)); fy=$((y - t)); fw=$((w + l + r)); fh=$((h + t + b))
            dx=$((fx + fw / 2 - 640)); dy=$((fy + fh / 2 - 512))
            if [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] && [ "$t" -gt 0 ]; then
                echo "$what: frame ${fw}x${fh} at $fx,$fy (title bar $t px), centred"
                return 0
            fi
        fi
        sleep 0.2
    done
    fail "$what: frame ${fw:-?}x${fh:-?} at ${fx:-?},${fy:-?} (extents $l $r $t $b) is not centred on 1280x1024"
}

# Gives the window the focus and presses keys, as a user would (through the X server).
press() {
    for _ in $(seq 50); do
        xdotool windowactivate "$1" >/dev/null 2>&1 || true
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
        sleep 0.2
    done
    xdotool key "${@:2}"
}

expect_class() {
    local class
    class=$(xprop -id "$1" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "varnelo", "varnelo"' ] || fail "$2: $class"
}

# A bank that is not there: the missing-file box comes first, captioned exactly "错误".
cd "$work"
"$prefix/bin/varnelo" missing.mdb >"$work/program.log" 2>&1 &
program=$!
box=$(window_named "错误") || fail "no window named exactly 错误"
expect_class "$box" "error box"
echo "error box: _NET_WM_NAME \"错误\""
press "$box" Return

main=$(window_named "Varnelo诗词问答") || fail "no main window named Varnelo诗词问答"
expect_class "$main" "main window"
echo "main window: _NET_WM_NAME \"Varnelo诗词问答\", WM_CLASS varnelo"
expect_centred "$main" "main window"

# F5: the mode dialog, captioned exactly "切换答题模式" and centred.
press "$main" F5
dialog=$(window_named "切换答题模式") || fail "no dialog named exactly 切换答题模式"
expect_class "$dialog" "mode dialog"
echo "mode dialog: _NET_WM_NAME \"切换答题模式\""
expect_centred "$dialog" "mode dialog"
press "$dialog" Escape

# Closing the main window ends the program normally.
for _ in $(seq 50); do xdotool search --onlyvisible --name '^切换答题模式$' >/dev/null 2>&1 || break; sleep 0.1; done
press "$main" alt+F4  # the window manager's close, as from the close box
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$program" 2>/dev/null; then fail "the program did not end when its window was closed"; fi
set +e
wait "$program"
code=$?
set -e
program=
[ "$code" -eq 0 ] || fail "exit code $code after closing the window"
echo "closed: exit code 0"
