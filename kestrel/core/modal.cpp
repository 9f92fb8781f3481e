/*
 * Sends modal showings through one replaceable hook, held in a static built on first use.
 */
#include "kestrel/core/modal.h"

namespace {
ModalHook& Hook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

int ShowModal(QDialog& dlg)
{
    // An empty std::function tests false, so without a hook the real modal loop runs.
    if (Hook())
        return Hook()(dlg);
    return dlg.exec();
}

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }
