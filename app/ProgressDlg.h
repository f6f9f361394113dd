#pragma once

#include <QObject>
#include <QPointer>

#include <QProgressDialog>
class QWidget;

// A cancellable progress dialog for long work done in the GUI thread by an
// object with a signal progress(int percent) and a slot cancel(). Progress
// lets pending events run, so the dialog repaints and its button works.
class ProgressDlg : public QObject
{
    Q_OBJECT

public:
    explicit ProgressDlg(QWidget *dialogParent, QObject *parent = nullptr);
    ~ProgressDlg() override;

    // Shows a new dialog for the worker, removing one still shown.
    void start(const QString &label, QObject *worker);
    // Removes the dialog.
    void finish();

    QProgressDialog *dialog() const { return m_dialog.data(); }

private slots:
    void progress(int percent);

private:
    QWidget *m_dialogParent;
    QPointer<QProgressDialog> m_dialog;
};
