#pragma once
// The embedded browser of the help viewers: a QTextBrowser that navigates to a local file
// (designed or Linux path, optional "#" anchor) or an address, goes back through its history
// (failing when there is no earlier page) and stops.
#include <QTextBrowser>
#include <QUrl>

namespace platform::ui {

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    // Shows the address: a file path with an optional "#anchor", or a URL ("file:", "http:"...).
    void Navigate(const QString& address);
    // One page back; false when there is no earlier page.
    bool Back();
    // Stops loading (pages load at once here, so nothing is ever pending).
    void Stop();

    // The URL an address stands for (file paths through the drive mapping).
    static QUrl UrlOf(const QString& address);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace platform::ui
