#include "kestrel/core/connect_preset.h"
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/workbench_state.h"
#include "platform/data/connection.h"
#include "platform/os/paths.h"
#include <exception>

bool ConnectPreset(int index, platform::data::Connection& connection, QString& presetName)
{
    TkskState& wb = Wb();
    if (index < 0 || index >= wb.presetList.size()) {
        presetName.clear();
        return false;
    }
    wb.currentPreset = wb.presetList[index];
    const TkskPresetRec& p = wb.currentPreset;
    presetName = p.presetName;
    connection.SetConnectionString(PresetConnString(p));
    connection.SetConnectionTimeout(p.conTOut);
    connection.SetLoginPrompt(p.uselLPrompt);
    // A preset names an existing database: the SQLite provider would quietly create a new,
    // empty one in place of a missing file.
    if (p.presetType == kctSQLite && !platform::os::FileExists(p.presetFilename)) {
        connection.Close();
        return false;
    }
    try {
        connection.Open();
    } catch (const std::exception&) {
        connection.Close();
        return false;
    }
    return connection.Connected();
}
