#pragma once
// The run loop over a recipe list: one shake per entry, each logged, the largest result kept.
#include "tumbler/engine/shake.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The shake function the loop calls (the engine's Shake; tests put their own).
using TShakeFn = std::function<std::uint8_t(const QString& entry, const QString& homeDir,
                                            const TShakeGauge& gauge, QString& dumpText,
                                            int& mixedCount, int& iCount, int& eCount)>;

struct TRunHooks {
    std::function<void(const QString&)> status; // status-bar text
    std::function<void()> processEvents;        // once before each template
    TShakeGauge gauge;                          // progress of the current template
};

// Runs every entry in order and logs its shake entry, its dump entry (when not empty) and,
// after the last, "end of shake". Returns the largest result of the run (0 = all succeeded).
// An error that escapes a shake counts as result 0xFF with the error in the dump entry, so
// an unattended run always comes to its end.
std::uint8_t RunTemplateList(const QStringList& list, const QString& homeDir,
                             const QString& logFileName, const TShakeFn& shake,
                             const TRunHooks& hooks);

// "...HOTOVO [OK]" for 0, else "...HOTOVO [err XX]".
QString FinalStatusText(std::uint8_t worst);
// Status while a template runs: its file name + "...".
QString RunningStatusText(const QString& entry);
