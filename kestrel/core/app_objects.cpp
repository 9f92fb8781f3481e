/*
 * Creates the application's forms, dialogs and data module as globals and tears them down again.
 * CreateApplicationObjects builds them in a fixed order, parenting every form and dialog to
 * kskForm, collects each objectName in creation order, and finally binds the data module to
 * kskForm. DestroyApplicationObjects deletes them in nearly reverse order, unbinding the data
 * module before deleting it, and nulls each pointer so a repeated call finds nothing left to
 * delete.
 */
#include "kestrel/core/app_objects.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/mysql_dialog.h"
#include "kestrel/core/sql_dialog.h"
#include "kestrel/import/dimp_form.h"
#include "kestrel/query/kskh_form.h"
#include "kestrel/tools/html_view.h"
#include "kestrel/tools/sb_form.h"

TkskForm* kskForm = nullptr;
TksxSQLdlg* ksxSQLdlg = nullptr;
TkskhForm* kskhForm = nullptr;
TksxMySQLdlg* ksxMySQLdlg = nullptr;
TdImpForm* dImpForm = nullptr;
TDM* DM = nullptr;
TsbForm* sbForm = nullptr;
ThtmlView* htmlView = nullptr;

QStringList CreateApplicationObjects()
{
    QStringList order;
    auto note = [&order](QObject* o) { order << o->objectName(); };
    // Created first, because every dialog and form below takes it as parent.
    note(kskForm = new TkskForm()); // runs FormCreate
    note(ksxSQLdlg = new TksxSQLdlg(kskForm));
    note(kskhForm = new TkskhForm(kskForm));
    note(ksxMySQLdlg = new TksxMySQLdlg(kskForm));
    note(dImpForm = new TdImpForm(kskForm));
    // The data module gets no parent, so only DM refers to it and it must be deleted explicitly.
    note(DM = new TDM());
    note(sbForm = new TsbForm(kskForm));
    note(htmlView = new ThtmlView(kskForm));
    // Bound only once every object exists.
    kskForm->BindDataModule(*DM);
    return order;
}

void DestroyApplicationObjects()
{
    delete htmlView;
    htmlView = nullptr;
    delete sbForm;
    sbForm = nullptr;
    // The module is released before DM is deleted, so kskForm never holds a deleted module. The
    // null check covers teardown after a partial setup or a second call.
    if (kskForm)
        kskForm->ReleaseDataModule();
    delete DM;
    DM = nullptr;
    delete dImpForm;
    dImpForm = nullptr;
    delete ksxMySQLdlg;
    ksxMySQLdlg = nullptr;
    delete kskhForm;
    kskhForm = nullptr;
    delete ksxSQLdlg;
    ksxSQLdlg = nullptr;
    // kskForm is deleted last. Deleting it earlier would also delete its Qt children and leave the
    // globals above pointing at freed objects.
    delete kskForm;
    kskForm = nullptr;
}
