#pragma once
// Installs the scripted dialog service for one test; an unscripted question fails the test.
#include "platform/ui/scripted_dialogs.h"
#include <gtest/gtest.h>
#include <memory>

class ScriptedDialogScope {
public:
    ScriptedDialogScope() : dialogs(std::make_shared<platform::ui::ScriptedDialogs>())
    {
        dialogs->onUnscripted = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        platform::ui::SetDialogs(dialogs);
    }
    ~ScriptedDialogScope() { platform::ui::SetDialogs(nullptr); }
    std::shared_ptr<platform::ui::ScriptedDialogs> dialogs;
};
