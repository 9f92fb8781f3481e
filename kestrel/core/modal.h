#pragma once
// Showing a window modally. Tests put a hook in place so that no modal loop runs.
#include <QDialog>
#include <functional>

using ModalHook = std::function<int(QDialog&)>;

// Runs the hook when one is set, otherwise dlg.exec(). Returns the dialog's result.
int ShowModal(QDialog& dlg);
// nullptr removes the hook.
void SetModalHook(ModalHook hook);
