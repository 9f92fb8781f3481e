/*
 * Sets Qt's offscreen platform when no platform was chosen explicitly and neither an X11 nor a
 * Wayland display is set.
 */
#include "platform/ui/app_start.h"
#include <QByteArray>
#include <QtGlobal>

namespace platform::ui {

void ChooseHeadlessPlatformIfNeeded()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
}

} // namespace platform::ui
