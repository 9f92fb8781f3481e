/*
 * Implements the dialog service with modal Qt dialogs parented to the active window and titled
 * with the application's display name, or its plain name when that is empty. One service instance
 * is created lazily behind a mutex, and SetDialogs can replace it. File dialogs are driven by a
 * FileDialogSpec: QtFilters converts its pipe-separated filter string, and its 1-based index picks
 * the first filter shown. On acceptance, the chosen file and filter index are written back into
 * the spec. The login dialog prefills the user name and returns both fields only when accepted.
 */
#include "platform/ui/dialogs.h"
#include "platform/os/paths.h"
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <mutex>

namespace platform::ui {

namespace {

QString Caption()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QApplication::applicationName() : t;
}

QWidget* Parent()
{
    // Null when no window of the application is active; the dialogs then have no parent.
    return QApplication::activeWindow();
}

class QtDialogs : public DialogService {
public:
    void Info(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, Caption(), text, QMessageBox::Ok, Parent());
        box.exec();
    }

    bool Confirm(const QString& text) override
    {
        QMessageBox box(QMessageBox::Question, Caption(), text, QMessageBox::Yes | QMessageBox::No, Parent());
        return box.exec() == QMessageBox::Yes;
    }

    void Error(const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, Caption(), text, QMessageBox::Ok, Parent());
        box.exec();
    }

    bool OpenFile(FileDialogSpec& spec) override { return run(spec, QFileDialog::AcceptOpen); }
    bool SaveFile(FileDialogSpec& spec) override { return run(spec, QFileDialog::AcceptSave); }

    bool Login(LoginRequest& req) override
    {
        QDialog dlg(Parent());
        dlg.setWindowTitle(Caption());
        auto* form = new QFormLayout(&dlg);
        auto* user = new QLineEdit(req.user, &dlg);
        // The password field always starts empty, whatever req.password holds.
        auto* pass = new QLineEdit(&dlg);
        pass->setEchoMode(QLineEdit::Password);
        form->addRow(QStringLiteral("Uživatel:"), user);
        form->addRow(QStringLiteral("Heslo:"), pass);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        form->addRow(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        req.user = user->text();
        req.password = pass->text();
        return true;
    }

private:
    static bool run(FileDialogSpec& spec, QFileDialog::AcceptMode mode)
    {
        QFileDialog dlg(Parent(), spec.title);
        dlg.setAcceptMode(mode);
        // Open dialogs accept only existing files, while save dialogs accept any name.
        dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        const QStringList filters = QtFilters(spec.filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // filterIndex is clamped to 1..count, so with three filters 0 selects the first and 7
            // the third; idx - 1 converts it to Qt's 0-based list.
            const int idx = qBound(1, spec.filterIndex, int(filters.size()));
            dlg.selectNameFilter(filters[idx - 1]);
        }
        if (!spec.defaultExt.isEmpty())
            dlg.setDefaultSuffix(spec.defaultExt);
        if (!spec.initialDir.isEmpty())
            dlg.setDirectory(os::MapPath(spec.initialDir));
        if (!spec.fileName.isEmpty())
            dlg.selectFile(os::FileNamePart(spec.fileName));
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return false;
        spec.fileName = dlg.selectedFiles().first();
        // indexOf gives -1 when the selected filter is not in the list; adding one gives 0, which
        // is then raised to 1.
        spec.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
        if (spec.filterIndex < 1)
            spec.filterIndex = 1;
        return true;
    }
};

std::mutex g_mu;
std::shared_ptr<DialogService> g_service;

} // namespace

DialogService& Dialogs()
{
    std::lock_guard lock(g_mu);
    // The Qt service is created on first use, including the first use after SetDialogs(nullptr)
    // cleared it.
    if (!g_service)
        g_service = std::make_shared<QtDialogs>();
    return *g_service;
}

void SetDialogs(std::shared_ptr<DialogService> service)
{
    std::lock_guard lock(g_mu);
    g_service = std::move(service);
}

QStringList QtFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split('|');
    // Parts are taken in pairs, and a trailing description with no pattern is dropped. For
    // example, "Text|*.txt;*.log|All|*.*" gives "Text (*.txt *.log)" and "All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt reads the patterns from the last parentheses; a description that already
        // shows them ("CSV (*.csv)") gets them again so the dialog filters by them.
        out.append(desc + " (" + patterns.simplified() + ")");
    }
    return out;
}

} // namespace platform::ui
