#pragma once
// The dialog service of an unattended run: nothing waits for a click. Messages go to the
// standard error stream, questions are answered No and file dialogs are cancelled.
#include "platform/ui/dialogs.h"

class TUnattendedDialogs : public platform::ui::DialogService {
public:
    void Info(const QString& text) override;
    bool Confirm(const QString& text) override;
    void Error(const QString& text) override;
    bool OpenFile(platform::ui::FileDialogSpec& spec) override;
    bool SaveFile(platform::ui::FileDialogSpec& spec) override;
    bool Login(platform::ui::LoginRequest& req) override;
};
