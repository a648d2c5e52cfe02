#pragma once
// Ties the lighting windows to the shell: the lighting window's menu bar, the picture behind its colour
// vector graphic and its place on the tool palette ("Lighting"); the light-source maker ("Create Light
// Source") and the front collection that takes what it makes.
namespace kv {

class Shell;

void RegisterLightingWindow(Shell& shell);

} // namespace kv
