#pragma once
// Slave (detail) rows of a master row: the destination slave rows are deleted by the E step
// and the source slave rows copied anew by both steps.
#include "tumbler/engine/shake_dm.h"
#include "tumbler/engine/shake_rec.h"
#include <QVariant>

// Deletes the destination slave rows whose destSlaveLink equals destLink; true when at least
// one row was deleted. The link value is bound as a parameter of the statement.
bool DeleteDestSlaves(TshakeDM& dm, const TShakeRec& rec, const QVariant& destLink);
// Appends a destination slave row for every source slave row whose srcSlaveLink equals
// srcLink, its link field set to destLink; true when every row was written (or none exist).
bool CopySlaves(TshakeDM& dm, const TShakeRec& rec, const QVariant& srcLink, const QVariant& destLink);
// Fills the appended destination slave row from the current source slave row.
bool CopySlaveRow(TshakeDM& dm, const TShakeRec& rec, const QVariant& destLink);
