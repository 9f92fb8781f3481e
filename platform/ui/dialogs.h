#pragma once
// The dialog service: message boxes and file dialogs. The Qt implementation shows real
// windows (caption = application title); the scripted one serves tests.
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::ui {

// A file dialog as the programs describe it. Filter is "desc|*.ext|desc|*.a;*.b";
// filterIndex is 1-based.
struct FileDialogSpec {
    QString title;
    QString filter;
    int filterIndex = 1;
    QString defaultExt;   // without the dot
    QString initialDir;   // designed or Linux path
    QString fileName;
};

struct LoginRequest {
    QString user;
    QString password;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual void Info(const QString& text) = 0;                        // OK button
    virtual bool Confirm(const QString& text) = 0;                     // Yes/No, question icon; true for Yes
    virtual void Error(const QString& text) = 0;                       // the default error box
    virtual bool OpenFile(FileDialogSpec& spec) = 0;                   // false when cancelled; spec.fileName, spec.filterIndex get the choice
    virtual bool SaveFile(FileDialogSpec& spec) = 0;
    virtual bool Login(LoginRequest& req) = 0;                         // false when cancelled
};

// The service in force (the Qt one unless a test installed another).
DialogService& Dialogs();
void SetDialogs(std::shared_ptr<DialogService> service); // nullptr restores the Qt one

// Splits a designed filter string into Qt's "desc (*.a *.b)" entries.
QStringList QtFilters(const QString& filter);

} // namespace platform::ui
