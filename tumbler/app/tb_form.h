#pragma once
// The mixer's main window: start-up, user and auto mode, the recipe list, the run loop, exit.
#include "tumbler/app/run_loop.h"
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class ThtmlView;

class TtbForm : public QWidget {
    Q_OBJECT
public:
    explicit TtbForm(QWidget* parent = nullptr);

    // Program state (nothing is saved).
    bool started = false;
    QString homeDir;
    QString logFileName;
    QString autorunListName;
    QStringList templateList;
    bool autoMode = false;

    // Wiring set by the program entry (tests put their own).
    ThtmlView* htmlView = nullptr;      // help viewer, shown modally
    TShakeFn shakeFn = Shake;           // the engine's driver
    bool unattendedWhenAuto = false;    // auto mode installs the dialog service that never waits
    std::uint8_t lastWorst = 0;         // largest result of the last run

    QGroupBox* mixGB = nullptr;
    QLabel* helpImg = nullptr;
    QPushButton* openBtn = nullptr;
    QPushButton* goBtn = nullptr;
    QPushButton* exitBtn = nullptr;
    QProgressBar* mGauge = nullptr;
    QStatusBar* mSB = nullptr;

    QString StatusText() const;
    void SetStatusText(const QString& text);

    // Handlers.
    void FormActivate(); // the start-up sequence, once
    void openBtnClick();
    void goBtnClick();
    void exitBtnClick();
    void helpImgDblClick();
    void FormClose();

private:
    void StartMixer();
    QLabel* statusLbl_ = nullptr;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
