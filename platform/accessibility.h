#pragma once

namespace platform {

// Lets screen readers see the panels and labels of this layer: a button panel as a button named
// by its caption, any other panel as a pane, a label as static text named by its text, and the
// stand-in of a spoken label as a client area named by that text. The state (enabled,
// disabled) follows the widget, and Qt reports its changes. Safe to call more than once.
void InstallAccessibleFactory();

}  // namespace platform
