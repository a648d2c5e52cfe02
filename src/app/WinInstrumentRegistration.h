#pragma once

namespace kv {

class Shell;

// Makes the instrument window reachable from the shell, which enables the Measure buttons.
void RegisterInstrumentWindow(Shell& shell);

} // namespace kv
