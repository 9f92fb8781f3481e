#pragma once
// The mixer's help viewer: the help file in an embedded browser with back, top and return.
#include <QDialog>

class QPushButton;
namespace platform::ui {
class HtmlView;
}

class ThtmlView : public QDialog {
    Q_OBJECT
public:
    explicit ThtmlView(QWidget* parent = nullptr);

    QString helpFileName; // the file shown, set by the opener

    platform::ui::HtmlView* ViewWB = nullptr;
    QPushButton* htmlBackBtn = nullptr;
    QPushButton* htmlHomeBtn = nullptr;
    QPushButton* htmlExitBtn = nullptr;

    // Every activation shows helpFileName afresh.
    void FormActivate();
    void htmlBackBtnClick();
    void htmlHomeBtnClick();
    void htmlExitBtnClick();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
