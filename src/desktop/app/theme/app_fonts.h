#pragma once

namespace kivo {

// Loads the embedded Material Icons font (family "Material Icons") and maps the
// preferred families "Segoe UI", "Georgia" and "Consolas" to the platform's own
// sans-serif, serif and monospace families where they are not installed.
// Call once after the application object exists; a font that cannot be loaded
// is reported as a warning and the interface falls back to the platform fonts.
void installAppFonts();

}  // namespace kivo
