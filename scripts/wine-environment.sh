# Sourced by the Windows build and test scripts: wine in the build's own prefix, told there is no
# display and no .NET or HTML engine to install, so that nothing waits for a window.
export WINEPREFIX=$PWD/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset DISPLAY WAYLAND_DISPLAY
