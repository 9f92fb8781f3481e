/*
 * Runs a recipe list for the form. RunTemplateList calls the shake function once per entry, in
 * list order. For each template it writes a shake entry, plus a dump entry when there is dump
 * text, and it closes the run with "end of shake". It keeps the largest result byte, which
 * FinalStatusText turns into the closing status text.
 */
#include "tumbler/app/run_loop.h"
#include "platform/os/paths.h"
#include "platform/ui/guard.h"
#include "tumbler/app/mixer_log.h"
#include "tumbler/util/date_texts.h"
#include <algorithm>

std::uint8_t RunTemplateList(const QStringList& list, const QString& homeDir,
                             const QString& logFileName, const TShakeFn& shake,
                             const TRunHooks& hooks)
{
    std::uint8_t worst = 0;
    // A missing gauge hook is replaced by one that does nothing, so the shake function always gets
    // a callable gauge.
    const TShakeGauge gauge = hooks.gauge ? hooks.gauge : TShakeGauge([](int) {});
    for (const QString& entry : list) {
        if (hooks.status)
            hooks.status(RunningStatusText(entry));
        if (hooks.processEvents)
            hooks.processEvents();
        QString dump;
        int mixed = 0, iCount = 0, eCount = 0;
        std::uint8_t result = 0;
        try {
            result = shake(entry, homeDir, gauge, dump, mixed, iCount, eCount);
        } catch (...) {
            // The driver ends its templates cleanly itself; this only keeps the loop going.
            result = 0xFF;
            // The error text is appended to whatever dump the shake had written before it threw,
            // separated by a comma.
            const QString why = QStringLiteral("error: ") + platform::ui::ErrorText(std::current_exception());
            dump = dump.isEmpty() ? why : dump + QStringLiteral(", ") + why;
        }
        LogEntry(logFileName, ShakeEntry(entry, eCount, iCount, mixed, result));
        if (!dump.isEmpty())
            LogEntry(logFileName, DumpEntry(dump));
        // Results are compared as numbers, not merged as bits. Results 0x08 and 0x40 leave worst
        // at 0x40.
        worst = std::max(worst, result);
    }
    LogEntry(logFileName, kEndOfShake);
    return worst;
}

QString FinalStatusText(std::uint8_t worst)
{
    if (worst == 0)
        return QStringLiteral("...HOTOVO [OK]");
    return QStringLiteral("...HOTOVO [err ") + ByteToHex(worst) + ']';
}

QString RunningStatusText(const QString& entry)
{
    return platform::os::FileNamePart(entry) + QStringLiteral("...");
}
