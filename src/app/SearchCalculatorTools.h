#pragma once
// The spectral search and the spectral calculator as the shell reaches them: registered tool windows, each
// built with its menu bar on first use.
namespace kv {

class Shell;

void RegisterSearchAndCalculator(Shell& shell);

} // namespace kv
