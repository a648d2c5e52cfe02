#pragma once
// The spectral search and the spectral calculator as the shell reaches them: registered tool windows, each
// built with its menu bar on first use, and the front collection that tools hand their results to.
namespace kv {

class Shell;

void RegisterSearchAndCalculator(Shell& shell);

} // namespace kv
