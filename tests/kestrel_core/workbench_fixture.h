#pragma once
// The workbench's objects created as at start-up, with scripted dialogs and a modal hook
// that records every window shown modally instead of running its loop.
#include "kestrel/core/app_objects.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/modal.h"
#include "kestrel/core/workbench_state.h"
#include "tests/support/scripted.h"
#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

class WorkbenchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        ResetWorkbenchState();
        SetModalHook([this](QDialog& d) {
            modals << d.objectName();
            return modalAnswer;
        });
        order = CreateApplicationObjects();
        f = kskForm;
    }
    void TearDown() override
    {
        DestroyApplicationObjects();
        SetModalHook(nullptr);
    }
    // Shows the main window, which runs the first activation.
    void ShowMain()
    {
        f->show();
        QCoreApplication::processEvents();
    }
    platform::ui::ScriptedDialogs& dialogs() { return *scope.dialogs; }

    ScriptedDialogScope scope;
    QStringList order;
    QStringList modals;
    int modalAnswer = QDialog::Rejected;
    TkskForm* f = nullptr;
};
