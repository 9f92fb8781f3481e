/*
 * Runs one template against a data module. It loads the template file and opens its row sets, then
 * walks the rows of sMQuery inside one transaction. For each row it runs the edit step, the insert
 * step, or both. Step results feed the counts, the result bits and an optional dump. The run
 * commits, or rolls back when allwaysRollback is set and a bit is set. An escaping error is rolled
 * back and recorded with its step letter and record number.
 */
#include "tumbler/engine/shake.h"
#include "platform/data/data_error.h"
#include "platform/os/paths.h"
#include "tumbler/engine/shake_open.h"
#include "tumbler/engine/shake_steps.h"
#include "tumbler/engine/template_loader.h"
#include "tumbler/util/date_texts.h"
#include <array>
#include <exception>
#include <memory>

void LogStepResult(TShakeRun& run, TshakeDM& dm, const TShakeRec& rec, char letter, std::uint8_t r)
{
    if (r == stWritten)
        return;
    if (rec.useDump) {
        // With no dump field, edit result 2 on record 17 adds "\r\nE:17 " and then ByteToHex(2).
        QString line = QStringLiteral("\r\n") + QChar::fromLatin1(letter) + u':';
        const QString recNo = QString::number(dm.sMQuery.RecNo());
        if (!rec.dumpFieldName.isEmpty())
            line += dm.sMQuery.Text(rec.dumpFieldName) + QStringLiteral(" [") + recNo + QStringLiteral("] ");
        else
            line += recNo + u' ';
        run.dumpText += line + ByteToHex(r);
    }
    // A not-applicable result is dumped but sets no failure bit.
    if (r != stNotApplicable)
        run.result |= letter == 'E' ? srEditFailed : srInsertFailed;
}

// Rounds recNo*100/recordCount to the nearest whole percent, with halves going to the even
// neighbour, in 64 bits. Record 3 of 8 is 37.5 and gives 38; record 1 of 8 is 12.5 and gives 12.
int ShakeGaugePercent(int recNo, int recordCount)
{
    if (recordCount <= 0)
        return 0;
    const qint64 n = qint64(recNo) * 100;
    qint64 q = n / recordCount;
    const qint64 twice = (n % recordCount) * 2;
    if (twice > recordCount || (twice == recordCount && (q % 2) != 0))
        ++q;
    return int(q);
}

namespace {

QString ErrorMessage(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const platform::data::DataError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

// Nothing shows the row sets while the rows are walked: no change notices per row.
class QuietRowSets {
public:
    // Disables the controls of the four row sets here and re-enables them in the destructor, so
    // they come back on even when the walk throws.
    explicit QuietRowSets(TshakeDM& dm) : sets_{&dm.sMQuery, &dm.dMQuery, &dm.sSQuery, &dm.dSQuery}
    {
        for (platform::data::DataSet* d : sets_)
            d->DisableControls();
    }
    ~QuietRowSets()
    {
        for (platform::data::DataSet* d : sets_)
            d->EnableControls();
    }
    QuietRowSets(const QuietRowSets&) = delete;
    QuietRowSets& operator=(const QuietRowSets&) = delete;

private:
    std::array<platform::data::DataSet*, 4> sets_;
};

} // namespace

std::uint8_t ShakeOn(TshakeDM& dm, const QString& entry, const QString& homeDir, const TShakeGauge& gauge,
                   QString& dumpText, int& mixedCount, int& iCount, int& eCount)
{
    TShakeRun run;
    // finish copies the run into the out parameters on every return, so a failed run still reports
    // its counts and dump.
    auto finish = [&] {
        dumpText = run.dumpText;
        mixedCount = run.mixedCount;
        iCount = run.iCount;
        eCount = run.eCount;
        return run.result;
    };
    auto setGauge = [&](int percent) {
        if (gauge)
            gauge(percent);
    };

    QString path = entry;
    if (!platform::os::FileExists(path))
        path = homeDir + QStringLiteral("\\datafiles\\") + platform::os::FileNamePart(entry);
    auto rec = std::make_unique<TShakeRec>();
    const std::uint8_t load = LoadShakeTemplate(path, *rec);
    // The dump always begins with the load result, so the run loop logs a dump entry for every
    // template.
    run.dumpText = QStringLiteral("load ") + ByteToHex(load);
    if (load != 0) {
        run.result = srNotLoaded;
        return finish();
    }

    const std::uint8_t open = OpenShake(dm, *rec);
    run.dumpText += QStringLiteral(", open ") + ByteToHex(open);
    if (open != 0) {
        run.result = srNotOpened;
        CloseShake(dm);
        return finish();
    }

    char stage = 'T'; // the step running when an error escapes (T: outside the steps)
    int percent = 0;
    setGauge(0);
    try {
        const QuietRowSets quiet(dm);
        // AddFieldListEntries runs inside the try block, so its errors are caught with stage 'T'.
        AddFieldListEntries(dm, *rec);
        dm.dConnect.BeginTrans();
        dm.sMQuery.First();
        while (!dm.sMQuery.Eof()) {
            if (rec->hasEditOn) {
                stage = 'E';
                PrefetchNextEditKey(dm, *rec);
                const std::uint8_t r = EditStep(dm, *rec);
                LogStepResult(run, dm, *rec, 'E', r);
                // Counts are of steps run, not rows written; only written steps add to mixedCount.
                ++run.eCount;
                if (r == stWritten)
                    ++run.mixedCount;
            }
            if (rec->hasInsertOn) {
                stage = 'I';
                const std::uint8_t r = InsertStep(dm, *rec);
                LogStepResult(run, dm, *rec, 'I', r);
                ++run.iCount;
                if (r == stWritten)
                    ++run.mixedCount;
            }
            stage = 'T';
            dm.sMQuery.Next();
            // The percent is taken after Next, and the gauge is told only on a change, so a long
            // walk makes at most about a hundred gauge calls.
            const int p = ShakeGaugePercent(dm.sMQuery.RecNo(), dm.sMQuery.RecordCount());
            if (p != percent) {
                percent = p;
                setGauge(p);
            }
        }
        setGauge(0);
        // Without allwaysRollback, the run commits even after failed steps, keeping the rows that
        // were written.
        if (rec->allwaysRollback && run.result != 0) {
            dm.dConnect.RollbackTrans();
            run.result = srRolledBack;
        } else {
            dm.dConnect.CommitTrans();
        }
    } catch (const std::exception& e) {
        const QString message = ErrorMessage(e);
        const int recNo = dm.sMQuery.Active() ? dm.sMQuery.RecNo() : 0;
        try {
            if (dm.dConnect.Connected() && dm.dConnect.InTransaction())
                dm.dConnect.RollbackTrans();
        } catch (const std::exception&) {
            // Closing the connection below drops the transaction as well.
        }
        // The interrupted step ran and failed: it is counted.
        if (stage == 'E')
            ++run.eCount;
        else if (stage == 'I')
            ++run.iCount;
        // An error outside the steps sets both failure bits.
        run.result |= stage == 'E' ? srEditFailed : stage == 'I' ? srInsertFailed : srEditFailed | srInsertFailed;
        run.dumpText += QStringLiteral("\r\n") + QChar::fromLatin1(stage) + u':' + QString::number(recNo)
            + QStringLiteral(" error: ") + message;
        setGauge(0);
    }
    CloseShake(dm);
    return finish();
}

std::uint8_t Shake(const QString& entry, const QString& homeDir, const TShakeGauge& gauge,
                   QString& dumpText, int& mixedCount, int& iCount, int& eCount)
{
    // Shake runs ShakeOn on the shared shakeDM(); ShakeOn itself accepts any data module.
    return ShakeOn(shakeDM(), entry, homeDir, gauge, dumpText, mixedCount, iCount, eCount);
}
