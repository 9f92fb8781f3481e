#pragma once
// The objects the workbench creates at start-up, in this order, each once; all live until
// the program ends.
#include <QStringList>

class TkskForm;
class TksxSQLdlg;
class TkskhForm;
class TksxMySQLdlg;
class TdImpForm;
class TDM;
class TsbForm;
class ThtmlView;

extern TkskForm* kskForm;
extern TksxSQLdlg* ksxSQLdlg;
extern TkskhForm* kskhForm;
extern TksxMySQLdlg* ksxMySQLdlg;
extern TdImpForm* dImpForm;
extern TDM* DM;
extern TsbForm* sbForm;
extern ThtmlView* htmlView;

// Creates the objects in the designed order (the windows as children of the main window,
// so that they centre on it) and binds the main window's query and table source to the
// data module. Returns the object names in creation order.
QStringList CreateApplicationObjects();
// Releases them in the reverse order (the program's end; tests).
void DestroyApplicationObjects();
