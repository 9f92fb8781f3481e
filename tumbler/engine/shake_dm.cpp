/*
 * Holds the mixer's shared data module: one instance built on first use, with 60-second time-outs,
 * a name list that answers exact lookups through a hash, and the reset of one run's work state.
 */
#include "tumbler/engine/shake_dm.h"

void TNameList::clear()
{
    names_.clear();
    index_.clear();
}

void TNameList::assign(const QStringList& names)
{
    clear();
    names_ = names;
    // Filling from the last name to the first lets the first position win for duplicates, so
    // [A,B,A] maps A to 0.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        index_.insert(names[i], i);
}

TshakeDM::TshakeDM()
{
    sConnect.SetCommandTimeout(60);
    sConnect.SetConnectionTimeout(60);
    dConnect.SetCommandTimeout(60);
    dConnect.SetConnectionTimeout(60);
    dConnect.SetLoginPrompt(false);
}

void TshakeDM::ClearWork()
{
    sourceFieldNames.clear();
    destFieldNames.clear();
    destSlaveFieldNames.clear();
    inListLines.clear();
    editKeyNames.clear();
    insertKeyNames.clear();
    editKeyValues.clear();
    insertKeyValues.clear();
    mixPlan.clear();
    // -1 differs from every mix count, so the resolved plan counts as stale.
    mixPlanCount = -1;
    editKeyPlan = TKeyPlan();
    insertKeyPlan = TKeyPlan();
}

TshakeDM& shakeDM()
{
    // A function-local static is built on the first call and lives until the program ends.
    static TshakeDM dm;
    return dm;
}
