#include "DarkStyle.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPointer>
#include <QStyleFactory>

DarkStyle::DarkStyle(const QString &styleSheetPath)
    : DarkStyle(styleBase(), styleSheetPath)
{
}

DarkStyle::DarkStyle(QStyle *style, const QString &styleSheetPath)
    : QProxyStyle(style)
    , sheetPath(styleSheetPath)
{
}

QStyle *DarkStyle::styleBase(QStyle *style)
{
    // A proxy style takes its base as a child, so the shared base goes with
    // the proxy that holds it last; a later call then creates a fresh one
    // instead of handing out a deleted style.
    static QPointer<QStyle> base;
    if (!base)
        base = style ? style : QStyleFactory::create(QStringLiteral("Fusion"));
    return base;
}

QStyle *DarkStyle::keepStyleInForce()
{
    QStyle *kept = QStyleFactory::create(QApplication::style()->objectName());
    if (kept)
        kept->setParent(qApp);
    return kept;
}

void DarkStyle::polish(QPalette &palette)
{
    const QColor grey(127, 127, 127);
    palette.setColor(QPalette::Window, QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
    palette.setColor(QPalette::Base, QColor(42, 42, 42));
    palette.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, QColor(53, 53, 53));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, grey);
    palette.setColor(QPalette::Dark, QColor(35, 35, 35));
    palette.setColor(QPalette::Shadow, QColor(20, 20, 20));
    palette.setColor(QPalette::Button, QColor(53, 53, 53));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, grey);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(42, 130, 218));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 80));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, grey);
}

void DarkStyle::polish(QApplication *app)
{
    // Setting the sheet wraps this style in the style-sheet style, which
    // polishes the application through it once more: that pass must not
    // raise the font again.
    if (!app || polishing)
        return;
    QProxyStyle::polish(app);

    QFont font = app->font();
    font.setPointSizeF(font.pointSizeF() + 1);
    app->setFont(font);

    QFile sheet(sheetPath);
    if (sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The sheet is Latin-1 text; a zero byte ends it.
        const QString text = QString::fromLatin1(sheet.readAll().constData());
        polishing = true;
        app->setStyleSheet(text);
        polishing = false;
    }
}
