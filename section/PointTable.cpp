// Opening the working point table and rolling back a failed change to it.
#include "section/PointTable.h"

#include "dao/DaoDatabase.h"
#include "dao/DaoTable.h"
#include "platform/rtl/ScopeGuard.h"

void OpenPoints(TDaoTable& Points)
{
    // The grid hears of the table once, opened with its display formats:
    // told of the open first, it would load every row, and again for the
    // formats.
    Points.DisableControls();
    auto told = guard::on_exit([&Points] { Points.EnableControls(); });
    Points.Open();
}

void ReopenPointsBy(TDaoTable& Points, const String& Order)
{
    try {
        Points.SetSortedByText(Order);
        if (!Points.GetActive()) OpenPoints(Points);
    } catch (const Exception&) {
        // Left closed: the next command that needs the table reports it.
    }
}

void RollbackQuietly(TDaoDatabase& Db)
{
    try {
        if (Db.TransactionDepth() > 0) Db.RollbackTrans();
    } catch (const Exception&) {
        // The first failure is the one the user hears of.
    }
}
