#include "platform/ui/html_view.h"
#include "platform/os/paths.h"
#include <QTextDocument>

namespace platform::ui {

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QUrl HtmlView::UrlOf(const QString& address)
{
    const int hash = address.indexOf('#');
    const QString target = hash < 0 ? address : address.left(hash);
    const QString anchor = hash < 0 ? QString() : address.mid(hash + 1);
    // A scheme of two or more letters is a URL; one letter is a drive ("C:\...").
    const int colon = target.indexOf(':');
    QUrl url;
    if (colon > 1 && !target.left(colon).contains('/') && !target.left(colon).contains('\\'))
        url = QUrl(target);
    else
        url = QUrl::fromLocalFile(platform::os::MapPath(target));
    if (hash >= 0)
        url.setFragment(anchor);
    return url;
}

void HtmlView::Navigate(const QString& address)
{
    const QUrl url = UrlOf(address);
    if (url == source() && url.hasFragment())
        scrollToAnchor(url.fragment()); // the same page and anchor again: show the anchor anew
    else
        setSource(url);
}

bool HtmlView::Back()
{
    if (!isBackwardAvailable())
        return false;
    backward();
    return true;
}

void HtmlView::Stop() {}

QVariant HtmlView::loadResource(int type, const QUrl& name)
{
    if (name.isLocalFile() || name.scheme().isEmpty() || name.scheme() == QLatin1String("qrc"))
        return QTextBrowser::loadResource(type, name);
    if (type == QTextDocument::HtmlResource) {
        // Outside pages are not fetched by this view; it says so instead of a blank page.
        return QStringLiteral("<html><body><p>%1</p></body></html>")
            .arg(name.toString().toHtmlEscaped());
    }
    return {};
}

} // namespace platform::ui
