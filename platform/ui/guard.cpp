/*
 * Turns a caught exception into the error-box text and runs handlers so that any exception ends in
 * the dialog service's error box with a false result.
 */
#include "platform/ui/guard.h"
#include "platform/data/data_error.h"
#include "platform/ui/dialogs.h"
#include <QDebug>

namespace platform::ui {

QString ErrorText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const platform::data::DataError& err) {
        return err.message();
    } catch (const std::exception& err) {
        return QString::fromUtf8(err.what());
    } catch (...) {
        // Any other thrown type gets a fixed generic text.
        return QStringLiteral("Neznámá chyba");
    }
}

bool Guarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (...) {
        const QString text = ErrorText(std::current_exception());
        try {
            Dialogs().Error(text);
        } catch (...) {
            // The error box itself failed (a test's script, say): never let it escape.
            qWarning().noquote() << "unhandled error:" << text;
        }
        return false;
    }
}

} // namespace platform::ui
