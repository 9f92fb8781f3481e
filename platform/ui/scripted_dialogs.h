#pragma once
// A dialog service for tests: records every text shown and answers from queues.
// A question or file dialog with no scripted answer throws UnscriptedDialog.
#include "platform/ui/dialogs.h"
#include <QQueue>
#include <functional>
#include <stdexcept>

namespace platform::ui {

class UnscriptedDialog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptedDialogs : public DialogService {
public:
    struct Shown {
        QString kind; // "info", "confirm", "error", "open", "save", "login"
        QString text; // message text or dialog title
    };
    QList<Shown> shown;

    QQueue<bool> confirmAnswers;
    QQueue<QString> fileAnswers;   // empty string = cancel
    QQueue<LoginRequest> loginAnswers;
    int loginCancels = 0;          // Login() calls to cancel before using loginAnswers
    QList<FileDialogSpec> fileSpecs; // every file dialog as requested
    // Called before UnscriptedDialog is thrown, so a test fails even when a handler guard
    // catches the exception.
    std::function<void(const QString&)> onUnscripted;

    void Info(const QString& text) override;
    bool Confirm(const QString& text) override;
    void Error(const QString& text) override;
    bool OpenFile(FileDialogSpec& spec) override;
    bool SaveFile(FileDialogSpec& spec) override;
    bool Login(LoginRequest& req) override;

    QStringList texts(const QString& kind = {}) const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

private:
    [[noreturn]] void unscripted(const QString& what);
    bool file(const QString& kind, FileDialogSpec& spec);
};

} // namespace platform::ui
