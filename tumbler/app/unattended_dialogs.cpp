/*
 * Answers every dialog request without waiting. Each call writes one "tumbler: <kind>: <text>"
 * line to standard error. Questions, file dialogs and login return false, as if refused or
 * cancelled.
 */
#include "tumbler/app/unattended_dialogs.h"
#include <cstdio>

namespace {

void Say(const char* kind, const QString& text)
{
    // The text is converted to the local 8-bit encoding before being written to the stream.
    std::fprintf(stderr, "tumbler: %s: %s\n", kind, text.toLocal8Bit().constData());
}

} // namespace

void TUnattendedDialogs::Info(const QString& text) { Say("info", text); }

bool TUnattendedDialogs::Confirm(const QString& text)
{
    Say("question answered No", text);
    return false;
}

void TUnattendedDialogs::Error(const QString& text) { Say("error", text); }

bool TUnattendedDialogs::OpenFile(platform::ui::FileDialogSpec& spec)
{
    Say("file dialog cancelled", spec.title);
    return false;
}

bool TUnattendedDialogs::SaveFile(platform::ui::FileDialogSpec& spec)
{
    Say("file dialog cancelled", spec.title);
    return false;
}

bool TUnattendedDialogs::Login(platform::ui::LoginRequest&)
{
    Say("login cancelled", QString());
    return false;
}
