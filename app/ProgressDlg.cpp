#include "ProgressDlg.h"

#include <QCoreApplication>
#include <QProgressDialog>

ProgressDlg::ProgressDlg(QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_dialogParent(dialogParent)
{
}

ProgressDlg::~ProgressDlg()
{
    finish();
}

void ProgressDlg::start(const QString &label, QObject *worker)
{
    finish();
    m_dialog = new QProgressDialog(label, tr("Cancel"), 0, 100, m_dialogParent);
    // The worker is any object with these members, so the names are looked
    // up at run time.
    connect(worker, SIGNAL(progress(int)), this, SLOT(progress(int)));
    connect(m_dialog.data(), SIGNAL(canceled()), worker, SLOT(cancel()));
    m_dialog->setAutoClose(false);
    // Cancel only asks the worker to stop; the dialog stays until finish()
    // rather than hiding itself while the work winds down.
    // (The dialog made that connection by name, so it is undone by name.)
    disconnect(m_dialog.data(), SIGNAL(canceled()), m_dialog.data(), SLOT(cancel()));
    m_dialog->show();
}

void ProgressDlg::finish()
{
    delete m_dialog.data();
}

void ProgressDlg::progress(int percent)
{
    if (!m_dialog)
        return;
    m_dialog->setValue(percent);
    QCoreApplication::processEvents();
}
