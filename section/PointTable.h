#pragma once
// Opening the working point table GetPoint and rolling back a failed change
// to it: what the main window's edits and imports share with the processing
// and the section store.

#include "platform/rtl/System.h"

class TDaoDatabase;
class TDaoTable;

// Opens GetPoint with its controls held back, so that the point grid reads
// it once, formatted; a failure is thrown.
void OpenPoints(TDaoTable& Points);
// Opens GetPoint (again) in this order; a failure leaves it closed.
void ReopenPointsBy(TDaoTable& Points, const String& Order);
// Rolls back the transaction open on Db, if any. A failure there is passed
// over: the failure that made the rollback is the one the person hears of.
void RollbackQuietly(TDaoDatabase& Db);
