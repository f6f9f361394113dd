#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class DialogAbout;
}
class QTextBrowser;

// Help > About: version, maker, toolkit, the hint about the USB interface
// drivers, and the release notes and licences from the "License" folder.
// Deletes itself when closed.
class DialogAbout : public QDialog
{
    Q_OBJECT

public:
    explicit DialogAbout(QWidget *parent = nullptr);
    ~DialogAbout() override;

    // The folder holding the three documents: "License" beside the program
    // unless set (tests put it elsewhere); an empty text restores that.
    static QString licenseFolder();
    static void setLicenseFolder(const QString &folder);

    // The rich text of the top label.
    static QString description();

private:
    void loadDocument(QTextBrowser *browser, const QString &fileName);

    Ui::DialogAbout *ui;
};
