/*
 * A modal dialog that shows the help file chosen by the main form in an embedded HtmlView. Each
 * showing and each activation navigates to helpFileName again, so the view starts at the top of
 * the file. The back button steps through the view's history; the return button stops loading and
 * closes the dialog.
 */
#include "tumbler/app/tb_html.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/html_view.h"
#include <QEvent>
#include <QPushButton>

using platform::ui::Guard;

ThtmlView::ThtmlView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("htmlView"));
    setWindowTitle(QStringLiteral("HWR Tumbler - souhrnné informace, přehled parametrů, příklady receptur"));
    // No border icons: title only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setFixedSize(600, 443);

    ViewWB = new platform::ui::HtmlView(this);
    ViewWB->setObjectName(QStringLiteral("ViewWB"));
    ViewWB->setGeometry(0, 0, 600, 415);

    htmlBackBtn = new QPushButton(QStringLiteral("SURF &ZPĚT (je-li kam)"), this);
    htmlBackBtn->setObjectName(QStringLiteral("htmlBackBtn"));
    htmlBackBtn->setGeometry(3, 418, 180, 25);
    htmlBackBtn->setToolTip(QStringLiteral("předchozí zobrazená část dokumentu (zpět)"));

    htmlHomeBtn = new QPushButton(QStringLiteral("SURF NA ZÁ&HLAVÍ "), this);
    htmlHomeBtn->setObjectName(QStringLiteral("htmlHomeBtn"));
    htmlHomeBtn->setGeometry(188, 418, 180, 25);
    htmlHomeBtn->setToolTip(QStringLiteral("začátek dokumentu"));

    htmlExitBtn = new QPushButton(QStringLiteral("návrat k &mixování"), this);
    htmlExitBtn->setObjectName(QStringLiteral("htmlExitBtn"));
    htmlExitBtn->setGeometry(458, 418, 140, 25);
    htmlExitBtn->setToolTip(QStringLiteral("ukončit prohlížení informačního souboru"));
    QFont bold = htmlExitBtn->font();
    bold.setBold(true);
    htmlExitBtn->setFont(bold);

    connect(htmlBackBtn, &QPushButton::clicked, this, Guard([this](bool) { htmlBackBtnClick(); }));
    connect(htmlHomeBtn, &QPushButton::clicked, this, Guard([this](bool) { htmlHomeBtnClick(); }));
    connect(htmlExitBtn, &QPushButton::clicked, this, Guard([this](bool) { htmlExitBtnClick(); }));
}

void ThtmlView::FormActivate()
{
    ViewWB->Navigate(helpFileName);
}

void ThtmlView::htmlBackBtnClick()
{
    // Back returns false when there is no earlier page, and the user is told so instead.
    if (!ViewWB->Back())
        platform::ui::Dialogs().Info(QStringLiteral("...fakt už není kam..."));
}

void ThtmlView::htmlHomeBtnClick()
{
    ViewWB->Navigate(helpFileName);
}

void ThtmlView::htmlExitBtnClick()
{
    // Any loading still in progress is stopped before the dialog closes.
    ViewWB->Stop();
    close();
}

bool ThtmlView::event(QEvent* e)
{
    // Every activation navigates to helpFileName afresh, including a return from another window,
    // so the reader is put back at the file's start.
    if (e->type() == QEvent::WindowActivate)
        platform::ui::Guarded([this] { FormActivate(); });
    return QDialog::event(e);
}

void ThtmlView::showEvent(QShowEvent* e)
{
    // This runs after the base handler, so the file is shown even where no activation event ever
    // arrives.
    QDialog::showEvent(e);
    // Where the window system never activates the window, it still shows the file.
    platform::ui::Guarded([this] { FormActivate(); });
}
