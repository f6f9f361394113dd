#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QPoint;
class QWidget;

// Every message box and file chooser of the program goes through here, so
// that a test installs answers of its own and never waits on a person.
class Prompts
{
public:
    virtual ~Prompts();

    // The installed prompts, or the real dialogs when none is installed.
    static Prompts &current();
    // Not owned; null goes back to the real dialogs.
    static void install(Prompts *prompts);

    // A modal message box; the button pressed (the escape button when the
    // box is closed otherwise).
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // A modal message box with buttons of the caller's own texts, left to
    // right; the index of the one pressed. The button at escapeIndex, when
    // there is one, cancels the box: Escape and the title bar's close press
    // it. Without it the box cannot be closed otherwise; -1 when it was.
    virtual int choice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                       const QStringList &buttons, int defaultIndex, int escapeIndex = -1) = 0;
    // File choosers: an empty result (list) when cancelled.
    virtual QString openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter, QString *selectedFilter) = 0;
    virtual QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter, QString *selectedFilter) = 0;
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                 const QString &filter, QString *selectedFilter) = 0;
    virtual QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) = 0;
    // A popup menu run modally at a screen position, as QMenu::exec: the
    // chosen action has been triggered and is returned; null when the menu
    // was closed without a choice.
    virtual QAction *menu(QMenu *menu, const QPoint &globalPos);

    // Shorthands through current(), shaped like QMessageBox's and
    // QFileDialog's statics.
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QString getOpenFileName(QWidget *parent, const QString &caption = QString(), const QString &dir = QString(),
                                   const QString &filter = QString(), QString *selectedFilter = nullptr);
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption = QString(),
                                        const QString &dir = QString(), const QString &filter = QString(),
                                        QString *selectedFilter = nullptr);
    static QString getSaveFileName(QWidget *parent, const QString &caption = QString(), const QString &dir = QString(),
                                   const QString &filter = QString(), QString *selectedFilter = nullptr);
    static QString getExistingDirectory(QWidget *parent, const QString &caption = QString(),
                                        const QString &dir = QString());
    static QAction *execMenu(QMenu *menu, const QPoint &globalPos);
};

// The real dialogs.
class DialogPrompts : public Prompts
{
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
    int choice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
               const QStringList &buttons, int defaultIndex, int escapeIndex = -1) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                              QString *selectedFilter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                         QString *selectedFilter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
};
