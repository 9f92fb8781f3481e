#pragma once
// Puts the regional settings of a locale in force for the lifetime of the object.
#include "platform/os/regional.h"
#include <QLocale>

class RegionalScope {
public:
    explicit RegionalScope(const char* locale)
    {
        platform::os::Regional::SetCurrent(platform::os::Regional::FromLocale(QLocale(locale)));
    }
    ~RegionalScope() { platform::os::Regional::ResetToSystem(); }
    RegionalScope(const RegionalScope&) = delete;
    RegionalScope& operator=(const RegionalScope&) = delete;
};
