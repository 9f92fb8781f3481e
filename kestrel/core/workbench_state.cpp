/*
 * Keeps a single function-local static TkskState for the program and resets it by assigning a
 * default-constructed one.
 */
#include "kestrel/core/workbench_state.h"

namespace {
TkskState& Instance()
{
    static TkskState state;
    return state;
}
} // namespace

TkskState& Wb() { return Instance(); }

void ResetWorkbenchState()
{
    Instance() = TkskState{};
}
