#pragma once

#include <QProxyStyle>
#include <QString>

class QApplication;

// The program's dark look: Fusion with a dark palette, a font one point
// larger and the compiled-in application style sheet.
class DarkStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // The sheet's path is a parameter so that a missing one can be named.
    explicit DarkStyle(const QString &styleSheetPath = defaultStyleSheetPath());
    explicit DarkStyle(QStyle *style, const QString &styleSheetPath = defaultStyleSheetPath());

    static QString defaultStyleSheetPath() { return QStringLiteral(":/darkstyle/darkstyle.qss"); }

    // The Fusion style every DarkStyle proxies, created on first use. When
    // the first call passes a style, that one is shared instead.
    static QStyle *styleBase(QStyle *style = nullptr);

    // A style of the kind in force now, owned by the application: installing
    // a style deletes the one it replaces, so a record of the style that was
    // in force must be a style of its own.
    static QStyle *keepStyleInForce();

    void polish(QPalette &palette) override;
    void polish(QApplication *app) override;
    using QProxyStyle::polish;

private:
    QString sheetPath;
    bool polishing = false;
};
