#pragma once
// Opening a connection from a preset of the workbench's preset list.
#include <QString>

namespace platform::data {
class Connection;
}

// Builds the string of preset `index` of the preset list into `connection`, applies its
// time-out and login prompt, and opens it. Copies the preset into currentPreset and its
// name into `presetName`. A failure to open is caught: the result is false and the
// connection stays closed (the caller reports it).
bool ConnectPreset(int index, platform::data::Connection& connection, QString& presetName);
