#pragma once
// Ties the lighting window to the shell: its menu bar, the picture behind its colour vector graphic, and
// its place on the tool palette ("Lighting").
namespace kv {

class Shell;

void RegisterLightingWindow(Shell& shell);

} // namespace kv
