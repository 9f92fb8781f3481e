#pragma once
// The workbench's objects as at start-up, with scripted dialogs, and the data module's
// connection opened directly on a SQLite file holding table T (57 rows: ID 1..57, NAZEV).
#include "kestrel/core/app_objects.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/modal.h"
#include "kestrel/core/workbench_state.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/support/scratch_dir.h"
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

// Scripted dialogs that can look at the window while a message is shown.
class WatchingDialogs : public platform::ui::ScriptedDialogs {
public:
    std::function<void()> onInfo;
    void Info(const QString& text) override
    {
        if (onInfo)
            onInfo();
        ScriptedDialogs::Info(text);
    }
};

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QApplication::setQuitOnLastWindowClosed(false);
        dialogs = std::make_shared<WatchingDialogs>();
        dialogs->onUnscripted = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        platform::ui::SetDialogs(dialogs);
        ResetWorkbenchState();
        SetModalHook([](QDialog&) { return int(QDialog::Rejected); });
        CreateApplicationObjects();
        f = kskForm;
        DM->kskConnect.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + scratch.file("q.sqlite"));
        DM->kskConnect.Open();
        DM->kskConnect.Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAZEV TEXT)"));
        DM->kskConnect.BeginTrans();
        for (int i = 1; i <= 57; ++i)
            DM->kskConnect.Execute(QStringLiteral("INSERT INTO T (ID, NAZEV) VALUES (?, ?)"),
                                   {i, QStringLiteral("jméno %1").arg(i)});
        DM->kskConnect.CommitTrans();
    }
    void TearDown() override
    {
        DestroyApplicationObjects();
        SetModalHook(nullptr);
        platform::ui::SetDialogs(nullptr);
    }
    // Types the statement into the editor and presses the run button.
    void Run(const QString& text)
    {
        f->qMemo->setPlainText(text);
        f->qGoBtn->setEnabled(true);
        f->qGoBtn->click();
    }
    QStringList Infos() const { return dialogs->texts(QStringLiteral("info")); }
    qint64 Scalar(const QString& sql)
    {
        platform::data::DataSet ds(&DM->kskConnect);
        ds.AddSql(sql);
        ds.Open();
        return ds.Value(0).toLongLong();
    }

    ScratchDir scratch;
    std::shared_ptr<WatchingDialogs> dialogs;
    TkskForm* f = nullptr;
};
