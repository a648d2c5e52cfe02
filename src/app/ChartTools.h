#pragma once
// The chart editors as the shell reaches them: the chooser is the tool palette's "Create/Edit Chart".
namespace kv {

class Shell;

void RegisterChartEditors(Shell& shell);

} // namespace kv
