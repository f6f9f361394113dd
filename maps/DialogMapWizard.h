#pragma once

#include "TxChecker.h"

#include <QDir>
#include <QStringList>
#include <QWizard>
#include <QWizardPage>

class DialogMapExport;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

// The first page: "Next" only with a transmitter chosen.
class IntroPage : public QWizardPage
{
    Q_OBJECT

public:
    using QWizardPage::QWizardPage;
    bool isComplete() const override { return m_complete; }
    void setComplete(bool complete)
    {
        m_complete = complete;
        emit completeChanged();
    }

private:
    bool m_complete = false;
};

// "GPS Logger App": lists the transmitters plugged in as drives, installs,
// updates or removes the app on the chosen one, and ends on the offline map
// export into its "Maps" folder. Application-modal, deleted on close.
class DialogMapWizard : public QWizard
{
    Q_OBJECT

public:
    enum PageId { IntroPageId = 0, ActionPageId = 1, WorkPageId = 2, MapPageId = 3 };

    explicit DialogMapWizard(QWidget *parent = nullptr, int pollIntervalMs = 1000);
    ~DialogMapWizard() override;

    QListWidget *transmitterList() const { return m_list; }
    DialogMapExport *exportView() const { return m_export; }
    QString driveRoot() const { return m_root; }
    QRadioButton *actionButton(int index) const { return m_actions[index]; }
    QGroupBox *actionGroup() const { return m_group; }
    QLabel *placeholderNote() const { return m_placeholderNote; }

    // The app tree the wizard copies, and whether it is the placeholder that
    // a build without the real app carries (then nothing is installed).
    static QString appTree();
    static bool appIsPlaceholder();
    // Tests stand in a tree of their own or take the placeholder for real.
    static void setAppTree(const QString &folder, bool placeholder);

    // Lists what to copy below source and makes the destination folders.
    static void collectAppFiles(const QDir &source, const QString &destination, QStringList *sources,
                                QStringList *destinations);

public slots:
    void driveSelected(int index);
    // Removes the app from the chosen drive and closes the wizard.
    void uninstallApp();

private:
    void addTransmitter(const QString &path, const QString &version, int hw, uint32_t deviceId);
    void removeTransmitter(uint32_t deviceId);
    void pageEntered(int id);
    void checkInstalled();
    void runWork();
    void install(const QString &root);
    void uninstallFrom(const QString &root);

    TxChecker m_checker;
    QString m_root;
    IntroPage *m_intro = nullptr;
    QListWidget *m_list = nullptr;
    QGroupBox *m_group = nullptr;
    QRadioButton *m_actions[4] = {};
    QLabel *m_placeholderNote = nullptr;
    DialogMapExport *m_export = nullptr;
};
