/*
 * The mixer's main window. Start-up runs once, either on the first window activation or from a
 * zero-delay timer after the first show. It decides the home folder and log file, and picks auto
 * mode when the autorun list exists. In user mode the open button fills templateList and enables
 * mixing. In auto mode the list is read, run and the window closed without a click. goBtnClick
 * hands templateList to RunTemplateList, with hooks that drive the status label and the progress
 * bar.
 */
#include "tumbler/app/tb_form.h"
#include "platform/os/day_serial.h"
#include "platform/os/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "tumbler/app/mixer_home.h"
#include "tumbler/app/mixer_log.h"
#include "tumbler/app/tb_html.h"
#include "tumbler/app/tb_picture.h"
#include "tumbler/app/template_list.h"
#include "tumbler/app/unattended_dialogs.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

using platform::ui::Guard;
using platform::ui::Guarded;

namespace {

// A button whose caption wraps onto a second line when it is too wide.
class TWrapButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The caption is cleared from the style option, so the style draws only the button face. The
    // text is then drawn 3 pixels in from the sides and 2 from top and bottom, with word wrap and
    // the "&" mnemonic underline.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        opt.text.clear();
        p.drawControl(QStyle::CE_PushButton, opt);
        // Uses the Active or Disabled button-text colour, so a disabled button still shows a
        // greyed caption.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, text());
    }
};

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& hint, const QRect& geometry, bool wrap = false)
{
    // Only callers passing wrap get TWrapButton; in this form that is the list button.
    QPushButton* b = wrap ? new TWrapButton(caption, parent) : new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setGeometry(geometry);
    return b;
}

} // namespace

TtbForm::TtbForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tbForm"));
    setWindowTitle(QStringLiteral("HWR Tumbler"));
    // Single border, no border icons (so no close box).
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                   | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    mixGB = new QGroupBox(this);
    mixGB->setObjectName(QStringLiteral("mixGB"));
    mixGB->setGeometry(0, 0, 219, 157);

    helpImg = new QLabel(mixGB);
    helpImg->setObjectName(QStringLiteral("helpImg"));
    helpImg->setGeometry(4, 8, 139, 99);
    helpImg->setPixmap(TumblerPicture(139, 99));
    helpImg->setToolTip(QStringLiteral("Dvojklik zobrazí informace o aplikaci a návod k použití"));
    // The form filters the picture's events, so a double click on it reaches helpImgDblClick
    // through eventFilter.
    helpImg->installEventFilter(this);

    openBtn = MakeButton(mixGB, "openBtn", QStringLiteral("&Seznam receptur"),
                         QStringLiteral("načíst seznam předpisů pro mixing dat (soubory *.QBL)"),
                         QRect(148, 8, 65, 32), true);
    goBtn = MakeButton(mixGB, "goBtn", QStringLiteral("&Mixing"),
                       QStringLiteral("spustit mixer a postupně zpracovat receptury ze seznamu"),
                       QRect(148, 42, 65, 32));
    exitBtn = MakeButton(mixGB, "exitBtn", QStringLiteral("e&Xit"),
                         QStringLiteral("ukončit program qB Tumbler"), QRect(148, 76, 65, 32));

    mGauge = new QProgressBar(mixGB);
    mGauge->setObjectName(QStringLiteral("mGauge"));
    mGauge->setGeometry(2, 110, 211, 21);
    mGauge->setRange(0, 100);
    mGauge->setValue(0);

    mSB = new QStatusBar(mixGB);
    mSB->setObjectName(QStringLiteral("mSB"));
    mSB->setGeometry(2, 132, 215, 23);
    mSB->setSizeGripEnabled(false);
    statusLbl_ = new QLabel(QStringLiteral("IDLE"), mSB);
    statusLbl_->setMinimumWidth(50);
    mSB->addWidget(statusLbl_, 1);

    setFixedSize(219, 157);

    connect(openBtn, &QPushButton::clicked, this, Guard([this](bool) { openBtnClick(); }));
    connect(goBtn, &QPushButton::clicked, this, Guard([this](bool) { goBtnClick(); }));
    connect(exitBtn, &QPushButton::clicked, this, Guard([this](bool) { exitBtnClick(); }));
}

QString TtbForm::StatusText() const
{
    return statusLbl_->text();
}

void TtbForm::SetStatusText(const QString& text)
{
    statusLbl_->setText(text);
    // repaint draws the new text at once. During goBtnClick, events are processed only between
    // templates, so an ordinary update would not show.
    statusLbl_->repaint();
}

void TtbForm::FormActivate()
{
    // started is set before anything else. A second activation, or the timer queued by showEvent,
    // then finds it set and does nothing.
    if (started)
        return;
    started = true;
    const TMixerPaths paths = MixerPathsOf(DecideHomeDir());
    homeDir = paths.homeDir;
    logFileName = paths.logFileName;
    autorunListName = paths.autorunListName;
    templateList.clear();
    // Auto mode depends only on whether the autorun list file exists; its contents are read later
    // in StartMixer.
    autoMode = platform::os::FileExists(autorunListName);
    // The unattended dialog service is installed only when the list exists and the program entry
    // asked for it. Later Info, Confirm and file dialogs then answer without waiting.
    if (autoMode && unattendedWhenAuto)
        platform::ui::SetDialogs(std::make_shared<TUnattendedDialogs>());
    StartMixer();
}

void TtbForm::StartMixer()
{
    // Each session in the log begins with "#" before the started entry; FormClose ends it with
    // "*".
    LogEntry(logFileName, kStartMark);
    // In auto mode every button is disabled, and the run is started by calling goBtnClick
    // directly.
    openBtn->setEnabled(!autoMode);
    exitBtn->setEnabled(!autoMode);
    goBtn->setEnabled(false);
    if (!autoMode) {
        setWindowTitle(QStringLiteral("HWR Tumbler [UserMode]"));
        LogEntry(logFileName, StartedEntry(false, platform::os::Now()));
        SetStatusText(QStringLiteral("zvol(te) seznam receptur (*.QBL)"));
        return;
    }
    setWindowTitle(QStringLiteral("HWR Tumbler [AutoMode]"));
    LogEntry(logFileName, StartedEntry(true, platform::os::Now()));
    SetStatusText(QStringLiteral("příprava dat..."));
    // Whatever happens on the way, the unattended run ends by itself.
    Guarded([this] {
        ReadTemplateList(autorunListName, templateList, logFileName);
        goBtnClick();
    });
    // In auto mode exitBtnClick asks nothing, logs the stop and closes. When Guarded returns
    // false, the window is closed directly, so an unattended run still ends.
    if (!Guarded([this] { exitBtnClick(); }))
        close();
}

void TtbForm::openBtnClick()
{
    platform::ui::FileDialogSpec spec;
    spec.filter = QStringLiteral("qB template list (*.qbl)|*.qbl|qB template file (*.qbt)|*.qbt");
    spec.filterIndex = 1;
    // The dialog starts in homeDir\datafiles only when that folder exists.
    const QString dataFiles = MixerPathsOf(homeDir).dataFilesDir;
    if (platform::os::FolderExists(dataFiles))
        spec.initialDir = dataFiles;
    spec.title = QStringLiteral("Vyber(te) seznam šablon (*.QBL)");
    if (platform::ui::Dialogs().OpenFile(spec)) {
        // A file picked under the template filter is read as a list all the same.
        templateList.clear();
        ReadTemplateList(spec.fileName, templateList, logFileName);
        LogEntry(logFileName, SelectedEntry(spec.fileName));
        LogEntry(logFileName, AddedEntry(templateList.size()));
    } else {
        platform::ui::Dialogs().Info(QStringLiteral("Nebyl vybrán žádný soubor."));
    }
    // An empty list leaves the mixing button and the status text as they were.
    if (!templateList.isEmpty()) {
        goBtn->setEnabled(true);
        SetStatusText(QStringLiteral("READY [") + QString::number(templateList.size()) + ']');
    }
}

void TtbForm::goBtnClick()
{
    // The button stays disabled after the run; only openBtnClick enables it again.
    goBtn->setEnabled(false);
    TRunHooks hooks;
    hooks.status = [this](const QString& text) { SetStatusText(text); };
    // Repaints and other pending work, but no clicks: a click now would start a second run
    // or close the window in the middle of this one.
    hooks.processEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    hooks.gauge = [this](int percent) {
        // Only a changed value is set, and it is repainted at once because no events are processed
        // inside a shake.
        if (mGauge->value() != percent) {
            mGauge->setValue(percent);
            mGauge->repaint();
        }
    };
    lastWorst = RunTemplateList(templateList, homeDir, logFileName, shakeFn, hooks);
    SetStatusText(FinalStatusText(lastWorst));
}

void TtbForm::exitBtnClick()
{
    // Only user mode asks for confirmation; auto mode exits at once, whichever dialog service is
    // installed.
    if (!autoMode && !platform::ui::Dialogs().Confirm(QStringLiteral("Tumbler: ukončit činnost?")))
        return;
    templateList.clear();
    LogEntry(logFileName, StoppedEntry(platform::os::Now()));
    close();
}

void TtbForm::FormClose()
{
    // Runs from closeEvent, so the close entry and "*" follow every close, including one after
    // StoppedEntry from exitBtnClick.
    LogEntry(logFileName, CloseEntry(platform::os::Now()));
    LogEntry(logFileName, kCloseMark);
}

void TtbForm::helpImgDblClick()
{
    const QString path = MixerPathsOf(homeDir).helpFileName;
    if (!platform::os::FileExists(path)) {
        platform::ui::Dialogs().Info(QStringLiteral("V aktuálním pracovním adresáři ") + homeDir.toUpper()
                                     + QStringLiteral("\r\n") + QStringLiteral("nebyl nalezen informační soubor ")
                                     + QStringLiteral("TBHELP.HTM") + QStringLiteral(" !"));
        return;
    }
    // The viewer is created once as a child of the form and then reused. Each double click sets
    // the file and shows it modally with exec.
    if (!htmlView)
        htmlView = new ThtmlView(this);
    htmlView->helpFileName = path;
    htmlView->exec();
}

bool TtbForm::event(QEvent* e)
{
    // Only activations before start-up call FormActivate, which also checks started itself.
    if (e->type() == QEvent::WindowActivate && !started)
        Guarded([this] { FormActivate(); });
    return QWidget::event(e);
}

void TtbForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Where the window system never activates the window (no window manager), the start-up
    // runs right after the window was shown.
    if (!started)
        QTimer::singleShot(0, this, [this] { Guarded([this] { FormActivate(); }); });
}

void TtbForm::closeEvent(QCloseEvent* e)
{
    Guarded([this] { FormClose(); });
    e->accept();
}

bool TtbForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == helpImg && e->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { helpImgDblClick(); });
        // Returning true consumes the double click, so the label does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
