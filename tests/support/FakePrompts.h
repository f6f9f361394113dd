#pragma once

#include "Prompts.h"

#include <QAction>
#include <QMenu>

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

// Records every message box and file chooser and answers from queues, so a
// test never waits on a person. Installs itself for its lifetime.
class FakePrompts : public Prompts
{
public:
    enum Kind { Message, Choice, OpenFile, OpenFiles, SaveFile, Directory, Menu };

    struct Call
    {
        Kind kind;
        QMessageBox::Icon icon;
        QString title;
        QString text; // message text, or the chooser's caption
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts; // choice(); a menu's entries, "-" for a separator
        QString dir;    // choosers
        QString filter; // choosers
        QWidget *parent;
        int escapeIndex = -1; // choice(): the button that Escape presses
    };

    FakePrompts() { Prompts::install(this); }
    ~FakePrompts() override { Prompts::install(nullptr); }

    QList<Call> calls;
    // Answers taken in order; when empty, a message box gives its default
    // button (else the first of its buttons), a choice its default index, a
    // chooser an empty result (cancelled).
    QQueue<QMessageBox::StandardButton> buttonAnswers;
    QQueue<int> choiceAnswers;
    QQueue<QString> fileAnswers;
    QQueue<QStringList> filesAnswers;
    // Positions of the menu entries chosen (counting separators); a menu
    // without an answer, or with one outside its entries, is closed.
    QQueue<int> menuAnswers;
    // When set, picks the action instead (null: closed without a choice),
    // with the menu at hand while it is "open".
    std::function<QAction *(QMenu *)> menuAnswer;
    // Runs inside each call after it is recorded (e.g. to check state while
    // the box would be open).
    std::function<void(const Call &)> onCall;

    QStringList texts() const
    {
        QStringList list;
        for (const Call &c : calls)
            list.append(c.text);
        return list;
    }

    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override
    {
        record({Message, icon, title, text, buttons, {}, {}, {}, parent});
        if (!buttonAnswers.isEmpty())
            return buttonAnswers.dequeue();
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        for (unsigned bit = 1; bit; bit <<= 1) {
            if (buttons & QMessageBox::StandardButton(bit))
                return QMessageBox::StandardButton(bit);
        }
        return QMessageBox::NoButton;
    }

    int choice(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
               const QStringList &buttons, int defaultIndex, int escapeIndex = -1) override
    {
        record({Choice, icon, title, text, {}, buttons, {}, {}, parent, escapeIndex});
        return choiceAnswers.isEmpty() ? defaultIndex : choiceAnswers.dequeue();
    }

    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                         QString *) override
    {
        record({OpenFile, QMessageBox::NoIcon, caption, caption, {}, {}, dir, filter, parent});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    QStringList openFileNames(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                              QString *) override
    {
        record({OpenFiles, QMessageBox::NoIcon, caption, caption, {}, {}, dir, filter, parent});
        return filesAnswers.isEmpty() ? QStringList() : filesAnswers.dequeue();
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                         QString *) override
    {
        record({SaveFile, QMessageBox::NoIcon, caption, caption, {}, {}, dir, filter, parent});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override
    {
        record({Directory, QMessageBox::NoIcon, caption, caption, {}, {}, dir, {}, parent});
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    QAction *menu(QMenu *menu, const QPoint &) override
    {
        QStringList entries;
        for (QAction *a : menu->actions())
            entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
        record({Menu, QMessageBox::NoIcon, menu->title(), menu->title(), {}, entries, {}, {}, menu->parentWidget()});
        QAction *chosen = nullptr;
        if (menuAnswer) {
            chosen = menuAnswer(menu);
        } else {
            const int index = menuAnswers.isEmpty() ? -1 : menuAnswers.dequeue();
            // Entries may have gone while the menu was open.
            chosen = menu->actions().value(index);
        }
        if (!chosen || chosen->isSeparator() || !chosen->isEnabled())
            return nullptr;
        chosen->trigger();
        return chosen;
    }

private:
    void record(const Call &call)
    {
        calls.append(call);
        if (onCall)
            onCall(call);
    }
};
