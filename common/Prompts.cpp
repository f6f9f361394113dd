#include "Prompts.h"

#include <QFileDialog>
#include <QMenu>
#include <QPushButton>

namespace {
Prompts *installedPrompts = nullptr;
}

Prompts::~Prompts() = default;

Prompts &Prompts::current()
{
    static DialogPrompts dialogs;
    return installedPrompts ? *installedPrompts : dialogs;
}

void Prompts::install(Prompts *prompts)
{
    installedPrompts = prompts;
}

QAction *Prompts::menu(QMenu *menu, const QPoint &globalPos)
{
    return menu->exec(globalPos);
}

QAction *Prompts::execMenu(QMenu *menu, const QPoint &globalPos)
{
    return current().menu(menu, globalPos);
}

QMessageBox::StandardButton Prompts::information(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return current().message(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompts::warning(QWidget *parent, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    return current().message(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompts::critical(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return current().message(parent, QMessageBox::Critical, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompts::question(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return current().message(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

QString Prompts::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter)
{
    return current().openFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList Prompts::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                      const QString &filter, QString *selectedFilter)
{
    return current().openFileNames(parent, caption, dir, filter, selectedFilter);
}

QString Prompts::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                                 QString *selectedFilter)
{
    return current().saveFileName(parent, caption, dir, filter, selectedFilter);
}

QString Prompts::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return current().existingDirectory(parent, caption, dir);
}

QMessageBox::StandardButton DialogPrompts::message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                   const QString &text, QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

int DialogPrompts::choice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                          const QStringList &buttons, int defaultIndex, int escapeIndex)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        const bool cancels = i == escapeIndex;
        QPushButton *button = box.addButton(buttons.at(i), cancels ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        made.append(button);
        if (i == defaultIndex)
            box.setDefaultButton(button);
        if (cancels)
            box.setEscapeButton(button);
    }
    box.exec();
    return made.indexOf(box.clickedButton());
}

QString DialogPrompts::openFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter);
}

QStringList DialogPrompts::openFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                         const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter);
}

QString DialogPrompts::saveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter, QString *selectedFilter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter);
}

QString DialogPrompts::existingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}
