#!/usr/bin/env bash
# A Windows user's whole path, under wine on a private Xvfb server: the installer runs silently
# into a wine prefix of the test's own; the installed files, the Start-menu shortcut and the
# "Apps & features" entry are checked; the installed program starts with its shipped bank and
# shows its window (title, client size, the background picture and text, Space and Right
# changing what is shown); a folder without a bank gives the "错误" box; a bank in a folder with
# a Chinese name and a space opens from the command line; the silent uninstall leaves nothing.
#
# Usage: installer_test.sh SETUP_EXE WORK_DIR
# Exit code 77 (skipped) when a tool it needs is not installed.
set -euo pipefail
setup=$1
work=$2
for tool in wine wineserver Xvfb xdotool xwininfo import compare convert; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f "$setup" ] || { echo "FAIL: no installer at $setup"; exit 1; }
rm -rf "$work" && mkdir -p "$work"

fail() {
    echo "FAIL: $*"
    exit 1
}

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

exec 3>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"

wine wineboot --init >/dev/null 2>&1
wineserver -w

drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/Varnelo"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Varnelo诗词问答"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnelo'

# --- Install -----------------------------------------------------------------------------------
cp "$setup" "$work/setup.exe"
wine "$work/setup.exe" /S >/dev/null 2>&1
wineserver -w
[ -d "$installed" ] || fail "nothing installed into Program Files\\Varnelo"
expected="LICENSE.txt Quillmere.ico Uninstall.exe bg_poetry.bmp db21.mdb varnelo-bank.exe varnelo.exe 说明.txt"
actual=$(cd "$installed" && find . -maxdepth 1 -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
expected_sorted=$(printf '%s\n' $expected | LC_ALL=C sort | tr '\n' ' ')
[ "$actual" = "$expected_sorted" ] || fail "installed files: $actual (expected $expected_sorted)"
echo "installed: $actual"
banks=$(cd "$installed/banks" && find . -type f -printf '%P\n' | LC_ALL=C sort | tr '\n' ' ')
[ "$banks" = "qianjiashi.mdb qianjiashi.txt songci300.mdb songci300.txt tang300.mdb tang300.txt xiaoxue-chuzhong.mdb xiaoxue-chuzhong.txt " ] ||
    fail "installed banks: $banks"
echo "installed banks: $banks"
[ -f "$menu/Varnelo诗词问答.lnk" ] || fail "no Start-menu shortcut Varnelo诗词问答"
strings -a -el "$menu/Varnelo诗词问答.lnk" | grep -qi 'Varnelo\\varnelo.exe' ||
    strings -a "$menu/Varnelo诗词问答.lnk" | grep -qi 'Varnelo\\varnelo.exe' ||
    fail "the shortcut does not start Program Files\\Varnelo\\varnelo.exe"
echo "shortcut: Start menu\\Programs\\Varnelo诗词问答\\Varnelo诗词问答.lnk"
for title in 唐诗三百首 宋词三百首 千家诗 课标必背古诗; do
    [ -f "$menu/$title.lnk" ] || fail "no Start-menu shortcut $title"
done
strings -a -el "$menu/唐诗三百首.lnk" | grep -qi 'banks\\tang300.mdb' ||
    fail "the shortcut 唐诗三百首 does not open banks\\tang300.mdb"
strings -a -el "$menu/课标必背古诗.lnk" | grep -qi 'banks\\xiaoxue-chuzhong.mdb' ||
    fail "the shortcut 课标必背古诗 does not open banks\\xiaoxue-chuzhong.mdb"
echo "bank shortcuts: 唐诗三百首, 宋词三百首, 千家诗, 课标必背古诗"
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
# reg prints through the console's code page, which wine gives no Chinese: the name is read
# from the registry file, where wine writes it with \x escapes.
grep -q '"DisplayName"="Varnelo\\x8bd7\\x8bcd\\x95ee\\x7b54"' "$WINEPREFIX/system.reg" ||
    fail "uninstall entry: DisplayName is not Varnelo诗词问答"
for value in "DisplayName.*Varnelo" "Publisher.*The Varnelo authors" "DisplayVersion.*[0-9]\.[0-9]" \
    "DisplayIcon.*varnelo.exe" "UninstallString.*Uninstall.exe"; do
    grep -q "$value" <<<"$entry" || fail "uninstall entry lacks $value: $entry"
done
echo "Apps & features entry: name, publisher, version, icon, uninstaller"
# "Open with": the program's ProgID is listed for both extensions and opens the file it is given;
# neither extension gets it as its default.
for extension in .mdb .accdb; do
    wine reg query "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" 2>/dev/null |
        grep -q 'Varnelo\.Bank' || fail "Open with: Varnelo.Bank is not listed for $extension"
    if wine reg query "HKLM\\Software\\Classes\\$extension" /ve 2>/dev/null | grep -q Varnelo; then
        fail "Open with: the program became the default for $extension"
    fi
done
wine reg query 'HKLM\Software\Classes\Varnelo.Bank\shell\open\command' /ve 2>/dev/null |
    tr -d '\r' | grep -qi 'Varnelo\\varnelo.exe" "%1"' ||
    fail "Open with: Varnelo.Bank does not open the file with varnelo.exe"
echo "Open with: .mdb and .accdb list Varnelo.Bank, which runs varnelo.exe \"%1\""

# --- The installed program on the command line ------------------------------------------------
help=$(wine "$installed/varnelo.exe" --help 2>&1 | tr -d '\r')
grep -q '^用法：varnelo \[题库.mdb\]' <<<"$help" || fail "--help to a pipe printed: $help"
echo "--help to a pipe: $(head -n1 <<<"$help")"
version=$(wine "$installed/varnelo.exe" --version 2>&1 | tr -d '\r')
[[ "$version" =~ ^varnelo\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed: $version"
set +e
usage=$(wine "$installed/varnelo.exe" --bogus 2>&1)
code=$?
set -e
usage=${usage//$'\r'/}
[ "$code" -eq 2 ] && grep -q '未知的选项“--bogus”' <<<"$usage" || fail "--bogus: exit $code, $usage"
echo "--version: $version; an unknown option: exit 2, $usage"

# --- The window --------------------------------------------------------------------------------
# Waits for a visible top-level window named exactly $1; prints its id.
window_named() {
    local id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}
# Gives the window the keyboard (there is no window manager) and presses keys.
press() {
    xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    xdotool key "${@:2}"
    sleep 1.5
}
shot() { import -window "$1" "$2"; }
# Ends every program of the test's wine prefix.
end_programs() {
    wineserver -k
    wineserver -w 2>/dev/null || true
}
colours() { convert "$1" -format %k info:; }
differing_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }

(cd "$installed" && wine ./varnelo.exe >/dev/null 2>&1 &)
main=$(window_named "Varnelo诗词问答") || fail "no window titled exactly Varnelo诗词问答"
size=$(xwininfo -id "$main" | sed -n 's/^ *Width: *\([0-9]*\)/\1/p; s/^ *Height: *\([0-9]*\)/\1/p' | tr '\n' x)
[ "$size" = "550x620x" ] || fail "client size ${size%x}, not 550x620"
echo "main window: Varnelo诗词问答, client 550x620"
sleep 2
shot "$main" "$work/window.png"
count=$(colours "$work/window.png")
[ "$count" -gt 1000 ] || fail "the window shows only $count colours: no background picture"
dark=$(convert "$work/window.png" -colorspace Gray -threshold 25% -format '%[fx:int(w*h*(1-mean))]' info:)
[ "$dark" -gt 200 ] || fail "no text drawn on the window ($dark dark pixels)"
echo "screenshot: $count colours, $dark dark (text) pixels: $work/window.png"
press "$main" space
shot "$main" "$work/answer.png"
changed=$(differing_pixels "$work/window.png" "$work/answer.png")
[ "$changed" -gt 100 ] || fail "Space changed $changed pixels"
press "$main" Right
shot "$main" "$work/next.png"
changed_next=$(differing_pixels "$work/answer.png" "$work/next.png")
[ "$changed_next" -gt 100 ] || fail "Right changed $changed_next pixels"
echo "Space changed $changed pixels, Right $changed_next"
end_programs

# --- A folder without a bank ------------------------------------------------------------------
alone="$drive_c/没有题库"
mkdir -p "$alone"
cp "$installed/varnelo.exe" "$alone/"
(cd "$alone" && wine ./varnelo.exe >/dev/null 2>&1 &)
window_named "错误" >/dev/null || fail "no box titled 错误 without a bank"
echo "without a bank: the 错误 box"
end_programs

# --- A bank given on the command line, in a folder with a Chinese name and a space -------------
own="$drive_c/我的 题库"
mkdir -p "$own"
cp "$installed/db21.mdb" "$own/唐诗 宋词.mdb"
(cd "$alone" && wine "$installed/varnelo.exe" 'C:\我的 题库\唐诗 宋词.mdb' >/dev/null 2>&1 &)
window_named "Varnelo诗词问答" >/dev/null || fail "no main window with the bank C:\\我的 题库\\唐诗 宋词.mdb"
sleep 2
if xdotool search --onlyvisible --name '^错误$' >/dev/null 2>&1; then
    fail "the bank C:\\我的 题库\\唐诗 宋词.mdb gave the 错误 box"
fi
echo "bank argument in a Chinese folder: window, no error box"
end_programs

# --- Uninstall ---------------------------------------------------------------------------------
wine "$installed/Uninstall.exe" /S >/dev/null 2>&1
wineserver -w
for _ in $(seq 50); do [ -e "$installed" ] || break; sleep 0.2; done
[ ! -e "$installed" ] || fail "left behind: $(find "$installed" | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "left behind: the Start-menu folder"
if wine reg query "$key" >/dev/null 2>&1; then fail "left behind: the uninstall entry"; fi
if wine reg query 'HKLM\Software\Classes\Varnelo.Bank' >/dev/null 2>&1; then
    fail "left behind: the ProgID Varnelo.Bank"
fi
for extension in .mdb .accdb; do
    if wine reg query "HKLM\\Software\\Classes\\$extension\\OpenWithProgids" 2>/dev/null |
        grep -q 'Varnelo\.Bank'; then
        fail "left behind: Varnelo.Bank in the Open with list of $extension"
    fi
done
echo "uninstalled: no files, no shortcut, no entry, no Open with entry left"
