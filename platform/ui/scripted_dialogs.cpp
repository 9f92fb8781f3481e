/*
 * Implements a test DialogService: each call first appends its kind and text to shown, then
 * answers from its own queue. Confirm, both file dialogs and Login throw UnscriptedDialog once
 * their queue is empty. Info and Error only record.
 */
#include "platform/ui/scripted_dialogs.h"

namespace platform::ui {

// onUnscripted runs before the throw, so a test learns of the gap even if a caller swallows the
// exception.
void ScriptedDialogs::unscripted(const QString& what)
{
    if (onUnscripted)
        onUnscripted(what);
    throw UnscriptedDialog(what.toStdString());
}

void ScriptedDialogs::Info(const QString& text)
{
    shown.append({"info", text});
}

bool ScriptedDialogs::Confirm(const QString& text)
{
    shown.append({"confirm", text});
    if (confirmAnswers.isEmpty())
        unscripted("unscripted question: " + text);
    return confirmAnswers.dequeue();
}

void ScriptedDialogs::Error(const QString& text)
{
    shown.append({"error", text});
}

bool ScriptedDialogs::file(const QString& kind, FileDialogSpec& spec)
{
    shown.append({kind, spec.title});
    fileSpecs.append(spec);
    if (fileAnswers.isEmpty())
        unscripted("unscripted file dialog: " + spec.title);
    const QString answer = fileAnswers.dequeue();
    // An empty queued answer means cancel: spec.fileName is left unchanged and false is returned.
    if (answer.isEmpty())
        return false;
    spec.fileName = answer;
    return true;
}

bool ScriptedDialogs::OpenFile(FileDialogSpec& spec)
{
    return file("open", spec);
}

bool ScriptedDialogs::SaveFile(FileDialogSpec& spec)
{
    return file("save", spec);
}

bool ScriptedDialogs::Login(LoginRequest& req)
{
    shown.append({"login", req.user});
    // Cancels are used up before queued answers, so with loginCancels 1 the first Login returns
    // false and the second dequeues.
    if (loginCancels > 0) {
        --loginCancels;
        return false;
    }
    if (loginAnswers.isEmpty())
        unscripted("unscripted login dialog");
    req = loginAnswers.dequeue();
    return true;
}

QStringList ScriptedDialogs::texts(const QString& kind) const
{
    QStringList out;
    for (const Shown& s : shown)
        if (kind.isEmpty() || s.kind == kind)
            out.append(s.text);
    return out;
}

} // namespace platform::ui
